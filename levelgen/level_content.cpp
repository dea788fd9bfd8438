// Level content generation: the level-wide content, treasure and consumable rolls, treasure
// and money placement, lever closets and random fixtures.
#include "levelgen/level_content.h"

#include <initializer_list>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "core/random.h"
#include "core/tweak.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "items_fixtures/blockers.h"
#include "items_fixtures/furniture.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_pickers.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/armour.h"
#include "items_fixtures/weapon.h"
#include "items_fixtures/passages.h"
#include "items_fixtures/quest.h"
#include "levels/branch_db.h"
#include "levelgen/level_layout.h"
#include "levelgen/square_pickers.h"
#include "levels/level.h"
#include "levels/object_queue.h"
#include "levels/room_templates.h"

namespace {

// Redraws of a definition picker that must skip some definitions.
constexpr int32_t kMaxDefinitionDraws = 200;
// Picks of PickRandomOpenSquare for a square it cannot judge alone.
constexpr int32_t kMaxOpenSquarePicks = 64;

// Gives 0 when no level is current, so MakeArtifact then draws its power as if at depth 0.
int32_t CurrentDepth() { return CurrentLevel != nullptr ? CurrentLevel->depth : 0; }

// Null when GetCell has no cell at the square or the cell's room has no template; the two flag
// tests below then answer false.
const RoomTemplate* TemplateAt(const Level& level, int32_t x, int32_t y) {
    const LevelCell* cell = level.GetCell(x, y);
    return cell != nullptr ? level.GetRoomTemplate(cell->room) : nullptr;
}

// A square with no template counts as allowing blockers; only a template with a nonzero noblockers
// flag keeps them off.
bool NoBlockersAt(const Level& level, int32_t x, int32_t y) {
    const RoomTemplate* t = TemplateAt(level, x, y);
    return t != nullptr && t->noblockers != 0;
}

bool NoTreasureAt(const Level& level, int32_t x, int32_t y) {
    const RoomTemplate* t = TemplateAt(level, x, y);
    return t != nullptr && t->notreasure != 0;
}

// An open square (PickRandomOpenSquare) that also passes `extra`; false after the bounded picks.
template <class Extra>
bool PickOpenSquareWhere(const char* what, Level& level, int32_t* x, int32_t* y, Extra extra) {
    // Stops early when PickRandomOpenSquare answers 0. After a failed search *x and *y still hold
    // the last pick, so callers must rely on the return value, not the coordinates.
    for (int32_t pick = 0; pick < kMaxOpenSquarePicks; ++pick) {
        if (PickRandomOpenSquare(x, y, &level) == 0) break;
        if (extra(*x, *y)) return true;
    }
    NoteSearchGivenUp(what);
    return false;
}

// A definition drawn again while `reject` holds; null when the picker has nothing or every
// bounded draw was rejected.
template <class Picker, class Reject>
const ItemDef* DrawDefinition(Picker pick, Reject reject) {
    // A null from the picker ends the search at once, since drawing again would not help.
    // Otherwise up to 200 draws, so a picker whose every definition is rejected gives null instead
    // of looping.
    for (int32_t draw = 0; draw < kMaxDefinitionDraws; ++draw) {
        const ItemDef* def = pick();
        if (def == nullptr) return nullptr;
        if (!reject(def)) return def;
    }
    return nullptr;
}

// Each entry has the same chance; an empty list gives null and takes no draw.
const ItemDef* UniformDef(const std::vector<ItemDef*>& list) {
    if (list.empty()) return nullptr;
    return list[static_cast<size_t>(RandomInt(static_cast<int32_t>(list.size())))];
}

// base + RandomInt(n) for each n, drawn from left to right.
int32_t SumOfDraws(int32_t base, std::initializer_list<int32_t> ranges) {
    // The range-for runs the draws in a fixed order, so a seed gives the same sum everywhere. For
    // example, SumOfDraws(10, {20, 10}) is 10 plus RandomInt(20) plus RandomInt(10).
    for (int32_t n : ranges) base += RandomInt(n);
    return base;
}

// Marks the item stackable and caps the count at the definition's maxStack when that is 1 or more;
// a count of 25 with maxStack 20 becomes 20. A maxStack below 1 leaves the count uncapped.
void LimitStack(Item* item, int32_t count) {
    item->stackable = 1;
    item->count = count;
    if (item->def != nullptr && item->def->maxStack >= 1) item->count = std::min(item->count, item->def->maxStack);
}

// Both ends are inclusive, and the tweaks are read again on every call.
bool InRange(int32_t r, const char* minName, const char* maxName) {
    return r >= GetTweakInt(minName) && r <= GetTweakInt(maxName);
}

// Rings, necklaces and slot 4 form one class: the armour roll rejects them and the ring roll keeps
// only them.
bool IsRingClass(const ItemDef* def) {
    return def->slot == kArmourRing || def->slot == 4 || def->slot == kArmourNeck;
}

// Weapons exclude special and throwing definitions, and armour excludes special ones. If no
// definition survives, the result is null and no artifact is made.
Item* MakeArtifact(bool weapon) {
    Item* item = nullptr;
    if (weapon) {
        const ItemDef* def = DrawDefinition([] { return RandomWeaponDefByLevel(0, 0); }, [](const ItemDef* d) {
            return d->special || d->itemClass == kWeaponThrowing;
        });
        if (def != nullptr) item = new Weapon(def);
    } else {
        const ItemDef* def = DrawDefinition([] { return RandomArmourDefByLevel(0); }, [](const ItemDef* d) { return d->special; });
        if (def != nullptr) item = new Armour(def);
    }
    if (item == nullptr) return nullptr;
    // The power grows with a quarter of the depth, rounded down; at depth 10, floor(2.5) is 2, so
    // the power is 1 + RandomInt(2).
    const int32_t power = 1 + RandomInt(static_cast<int32_t>(std::floor(CurrentDepth() * 0.25)));
    return MakeItemArtifact(item, power);
}

// The uber chest of RollRoomFurniture with its artifact and its lever.
void PlaceUberChest(Level& level, int32_t x, int32_t y) {
    // The chest is placed before the lever search, so its own square already holds an object and
    // the HasObjectAt test keeps the lever off it.
    UberChest* chest = new UberChest();
    chest->PlaceOnLevel(x, y, &level, 0);
    const int32_t depth = level.depth;
    Item* item = nullptr;
    // Half the chests get a weapon artifact and half an armour one, both made at power depth + 1.
    if (MTOneChanceIn(2)) {
        const ItemDef* def = RandomEquipmentDefByLevel(depth + 1, 1, 0);
        if (def != nullptr) {
            Weapon* weapon = new Weapon(def);
            MakeItemArtifact(weapon, depth + 1);
            Buff* bonus = weapon->artifactRecord.grantedBuff.get();
            // Clears the damage of the artifact's granted buff, so the chest weapon's extra damage
            // is only the bonus added next, which sits in the weapon's own damage words.
            if (bonus != nullptr) std::fill(std::begin(bonus->damage), std::end(bonus->damage), 0);
            // Index 0 is righteous and 1 aethereal, each with an even chance. The amount is 2 *
            // depth + 2, so depth 5 gives 12.
            weapon->AddChestBonus(MTOneChanceIn(2) ? 0 : 1, 2 * depth + 2);
            item = weapon;
        }
    } else {
        const ItemDef* def = RandomEquipmentDefByLevel(depth + 1, 1, 1);
        if (def != nullptr) {
            item = MakeItemArtifact(new Armour(def), depth + 1);
        }
    }
    // When no definition was found, the chest is left holding null.
    chest->content = item;
    int32_t lx = 0;
    int32_t ly = 0;
    const bool found = DrawSquareUntil("uber chest lever square", 0, 0, level.width, level.height, &lx, &ly,
                                       [&level](int32_t sx, int32_t sy) {
                                           return level.SquareKind(sx, sy) == SquareType::Floor &&
                                                  !level.HasObjectAt(sx, sy) && level.IsClearFloor3x3(sx, sy);
                                       });
    // Without a square for the lever, the chest stays on the level with no lever.
    if (!found) return;
    Lever* lever = new Lever();
    // The lever aims at the chest's square and also holds the chest pointer itself.
    lever->kind = 3;
    lever->targetX = x;
    lever->targetY = y;
    lever->linked = chest;
    lever->PlaceOnLevel(lx, ly, &level, 0);
}

// Diagnostics for data the content needs.
void MissingData(const char* what) {
    // __LINE__ here is this line, so every content report carries the same line number; only
    // `what` tells them apart.
    ReportGenerationError("levelContent", __LINE__, what);
}

// Set once the empty shrine table has been reported, cleared when the table holds kinds
// again: the diagnostic comes once for as long as the table stays empty, not with every level.
bool gEmptyShrineTableReported = false;

void PlaceQuestBlocker(Level& level) {
    // The report is sent only on the first empty check in a row. It is cleared once the table has
    // kinds again, or through ResetContentReports.
    if (QuestBlockerTypes.empty()) {
        if (!gEmptyShrineTableReported) MissingData("there are no quest shrine kinds; levels get no quest shrine");
        gEmptyShrineTableReported = true;
        return;
    }
    gEmptyShrineTableReported = false;
    const int32_t kind = RandomInt(static_cast<int32_t>(QuestBlockerTypes.size()));
    QuestBlocker* blocker = new QuestBlocker(kind);
    int32_t x = 0;
    int32_t y = 0;
    // Squares that are a pending move target are refused too, because objects queued during
    // generation have not reached their squares yet.
    if (!PickOpenSquareWhere("quest blocker square", level, &x, &y, [&](int32_t cx, int32_t cy) {
            return !NoBlockersAt(level, cx, cy) && !level.HasObjectAt(cx, cy) && !IsQueuedMoveTarget(&level, cx, cy);
        })) {
        // The blocker was built before the search, so a failed search must delete it; the level
        // then has no quest blocker.
        delete blocker;
        return;
    }
    // The level points at the blocker before it moves; it reaches its square only when the move
    // queue runs.
    level.questBlocker = blocker;
    QueueObjectMove(blocker, x, y, &level);
}

void PlaceFood(Level& level) {
    // For example, a minimum of 5 at depth 3 wants 17 foods and allows 10 * 17 + 100 = 270 picks.
    // The extra 100 picks still leave room when `wanted` is zero or negative.
    const int32_t wanted = GetTweakInt("minimum food per level") + 4 * level.depth;
    const int32_t maxPicks = 10 * std::max(wanted, 0) + 100;
    int32_t counted = 0;
    for (int32_t pick = 0; pick < maxPicks && counted < wanted; ++pick) {
        int32_t x = 0;
        int32_t y = 0;
        PickRandomOpenSquare(&x, &y, &level);
        // Squares in no-treasure rooms neither get food nor count toward `wanted`.
        if (NoTreasureAt(level, x, y)) continue;
        if (level.SquareKind(x, y) == SquareType::Floor) {
            const ItemDef* def = PickRandomFoodOrBoozeDef();
            if (def != nullptr) (new Food(def))->PlaceOnLevel(x, y, &level, 0);
        }
        // Counts every other pick, even a non-floor square or a pick with no definition. `counted`
        // is therefore accepted picks, not foods placed.
        ++counted;
    }
    if (counted < wanted) NoteSearchGivenUp("food square");
}

}  // namespace

void PlaceFinalBoss(Level& level) {
    // With the extended-content flag set the record is found by its name, otherwise by its display
    // name; either way the boss is shown under kFinalBossDisplayName.
    MonsterRecord* record = ExtendedContentFlag() ? monDBFindByName(kFinalBossRecordName)
                                                  : monDBFindByDisplayName(kFinalBossDisplayName);
    if (record == nullptr) {
        MissingData(ExtendedContentFlag() ? "no monster record \"Tougher Lord Zarnoch\"; the last level has no final boss"
                                          : "no monster record shown as \"Lord Zarnoch\"; the last level has no final boss");
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    // A floor square no living creature stands on or is on its way to (a horde's members are
    // queued onto their squares while the level is made). Items, fixtures and corpses, placed
    // or on their way, do not keep it off a square.
    auto living = [](const GameObj* obj) {
        // Only Hittable objects whose dead field is zero count as living.
        const auto* creature = dynamic_cast<const Hittable*>(obj);
        return creature != nullptr && creature->dead == 0;
    };
    auto free = [&level, living](int32_t sx, int32_t sy) {
        // A creature queued to arrive blocks the square just as one already standing there does.
        if (level.SquareKind(sx, sy) != SquareType::Floor || IsQueuedMoveTargetOf(&level, sx, sy, living)) return false;
        const auto& contents = level.GetCell(sx, sy)->contents;
        return std::none_of(contents.begin(), contents.end(), living);
    };
    if (!DrawSquareUntil("final boss square", 0, 0, level.width, level.height, &x, &y, free)) {
        MissingData("no floor square free of creatures for the final boss; the last level has no final boss");
        return;
    }
    Monster* boss = new Monster(record);
    boss->isNamed = 1;
    boss->customName = kFinalBossDisplayName;
    boss->PlaceOnLevel(x, y, &level, 0);
}

namespace {

// Each pair is tried once: if a pick fails or the squares do not suit, that pair is skipped and
// not retried, so the tweak is an upper bound.
void PlaceTeleporters(Level& level) {
    const int32_t pairs = GetTweakInt("number of teleporters");
    for (int32_t i = 0; i < pairs; ++i) {
        auto allowsBlockers = [&](int32_t cx, int32_t cy) { return !NoBlockersAt(level, cx, cy); };
        int32_t ax = 0;
        int32_t ay = 0;
        int32_t bx = 0;
        int32_t by = 0;
        if (!PickOpenSquareWhere("teleporter square", level, &ax, &ay, allowsBlockers)) continue;
        if (!PickOpenSquareWhere("teleporter square", level, &bx, &by, allowsBlockers)) continue;
        // Both ends need clear floor around them and must differ, so no teleporter leads to its
        // own square.
        if (level.SquareKind(ax, ay) != SquareType::Floor || level.SquareKind(bx, by) != SquareType::Floor ||
            !level.IsClearFloor3x3(ax, ay) || !level.IsClearFloor3x3(bx, by) || (ax == bx && ay == by)) {
            continue;
        }
        (new Teleporter(bx, by))->PlaceOnLevel(ax, ay, &level, 0);
        (new Teleporter(ax, ay))->PlaceOnLevel(bx, by, &level, 0);
    }
}

}  // namespace

// Lets the empty-shrine-table report be sent again on the next level that finds the table empty.
void ResetContentReports() { gEmptyShrineTableReported = false; }

bool GenLevelContent(Level* level, int32_t width, int32_t height) {
    if (level == nullptr) return false;
    // CurrentLevel is swapped in inside the generation scope and the previous one restored before
    // the scope ends, so nested generation does not leave the wrong level current.
    BeginGenerationScope();
    Level* previous = CurrentLevel;
    CurrentLevel = level;
    // The level stays current for the whole generation: the item pickers draw near its depth.
    const bool accepted = GenRoomLayout(*level, width, height);

    // The water list is rebuilt from scratch after the layout, so squares from an earlier
    // generation do not remain.
    level->waterSquares.clear();
    for (int32_t x = 0; x < level->width; ++x) {
        for (int32_t y = 0; y < level->height; ++y) {
            if (level->SquareKind(x, y) == SquareType::Water) level->waterSquares.emplace_back(x, y);
        }
    }
    // The quest blocker is placed before the fixtures, so it gets first choice of open squares.
    PlaceQuestBlocker(*level);

    // Each draw is its own statement: the order of the operands of + is unspecified, and the
    // same seed must give the same level with every compiler and build.
    int32_t fixtures = GetTweakInt("minimum blockers") + RandomInt(GetTweakInt("blocker number b"));
    // For example, minimums of 10, b 5, a 3 at depth 4 give 10 + RandomInt(5) + 8 + RandomInt(3).
    // A quick game then divides the total by 10 with integer division, so any total under 10
    // becomes 0 fixtures.
    fixtures += 2 * level->depth;
    fixtures += RandomInt(GetTweakInt("blocker number a"));
    if (QuickGameFlag()) fixtures /= 10;
    for (int32_t i = 0; i < fixtures; ++i) RollRoomFurniture(level);

    // Coins grow with depth: the per-level tweak times depth + 1, spread over 30 piles.
    PlaceZorkmids(*level, GetTweakInt("zorkmids per level") * (level->depth + 1), 30);
    PlaceFood(*level);
    if (level->depth == LastDungeonDepth()) PlaceFinalBoss(*level);
    PlaceTeleporters(*level);
    // Runs after every fixture, food item and teleporter has been placed.
    OpenFloorCutByFixtures(*level);
    CurrentLevel = previous;
    EndGenerationScope();
    // Content is placed whether or not the layout was accepted; the layout's answer is returned
    // only at the end.
    return accepted;
}

Item* RollTreasure(bool artifact, int32_t) {
    // The roll is drawn even for an artifact, so every call takes one draw first and the sequence
    // after it stays the same.
    const int32_t r = RandomInt(GetTweakInt("treasure roll size"));
    if (artifact) return MakeArtifact(MTOneChanceIn(2));
    // The ranges are tested in this order, and the first one holding r wins. An r outside all of
    // them falls through to the plain weapon at the end, which does not reject special
    // definitions.
    if (InRange(r, "weapon roll min", "weapon roll max")) {
        const ItemDef* def = DrawDefinition([] { return RandomWeaponDefByLevel(0, 0); }, [](const ItemDef* d) { return d->special; });
        if (def == nullptr) return nullptr;
        Item* item = new Weapon(def);
        // Throwing weapons come as a stack of 10 + RandomInt(20) + RandomInt(10), capped by
        // maxStack.
        if (def->itemClass == kWeaponThrowing) LimitStack(item, SumOfDraws(10, {20, 10}));
        return item;
    }
    if (InRange(r, "armour roll min", "armour roll max")) {
        const ItemDef* def = DrawDefinition([] { return RandomArmourDefByLevel(0); }, [](const ItemDef* d) {
            return d->special || IsRingClass(d);
        });
        return def != nullptr ? new Armour(def) : nullptr;
    }
    if (InRange(r, "ring roll min", "ring roll max")) {
        const ItemDef* def = DrawDefinition([] { return RandomArmourDefByLevel(0); }, [](const ItemDef* d) {
            return d->special || !IsRingClass(d);
        });
        return def != nullptr ? new Armour(def) : nullptr;
    }
    if (InRange(r, "ammo roll min", "ammo roll max")) {
        // Half of the ammunition results are throwing weapons by level, and half are a uniform
        // pick from the ammunition list.
        const ItemDef* def = MTOneChanceIn(2) ? RandomThrowingWeaponDefByLevel() : UniformDef(ItemDefLists.ammunition);
        if (def == nullptr) return nullptr;
        Item* item = new Weapon(def);
        LimitStack(item, SumOfDraws(1, {10, 5, 2}));
        return item;
    }
    if (InRange(r, "potion roll min", "potion roll max")) {
        const ItemDef* def = PickRandomPotionDef();
        return def != nullptr ? new Potion(def) : nullptr;
    }
    if (InRange(r, "lockpick roll min", "lockpick roll max")) {
        Item* item = new Misc(0);
        LimitStack(item, SumOfDraws(1, {10, 5, 2}));
        return item;
    }
    if (InRange(r, "mushroom roll min", "mushroom roll max")) {
        const ItemDef* def = RandomMushroomDef();
        return def != nullptr ? new Mushroom(def) : nullptr;
    }
    if (InRange(r, "wand roll min", "wand roll max")) {
        const ItemDef* def = PickRandomWandDef();
        return def != nullptr ? new Wand(def) : nullptr;
    }
    if (InRange(r, "food roll min", "food roll max")) {
        const ItemDef* def = PickRandomFoodOrBoozeDef();
        return def != nullptr ? new Food(def) : nullptr;
    }
    const ItemDef* def = RandomWeaponDefByLevel(0, 0);
    return def != nullptr ? new Weapon(def) : nullptr;
}

Item* RollConsumableLoot() {
    // p above 66 gives food, 34 to 66 a potion, below 34 a throwing-weapon stack.
    const int32_t p = CRand() / 328;
    if (p > 66) {
        const ItemDef* def = PickRandomFoodOrBoozeDef();
        return def != nullptr ? new Food(def) : nullptr;
    }
    if (p >= 34) {
        const ItemDef* def = PickRandomPotionDef();
        return def != nullptr ? new Potion(def) : nullptr;
    }
    const ItemDef* def = DrawDefinition([] { return RandomThrowingWeaponDefByLevel(); },
                                        [](const ItemDef* d) { return d->special; });
    if (def == nullptr) return nullptr;
    Item* item = new Weapon(def);
    // Each CRand call is its own statement, so the draws come in a fixed order. With draws of
    // 16390, 13108 and 16384, the count is 1 + 10 + 2 + 1 = 14 before capping.
    int32_t count = 1 + CRand() / 1639;
    count += CRand() / 6554;
    count += CRand() >> 14;
    LimitStack(item, count);
    return item;
}

void RollRoomFurniture(Level* level) {
    if (level == nullptr) return;
    BranchRecord* branch = level->GetBranchRecord();
    // A branch with no blocker list gets no fixture at all, not even a fountain or a chest.
    if (branch == nullptr || branch->blockers.empty()) return;
    int32_t x = 0;
    int32_t y = 0;
    if (!PickOpenSquareWhere("fixture square", *level, &x, &y, [&](int32_t cx, int32_t cy) { return !NoBlockersAt(*level, cx, cy); })) {
        return;
    }
    GameObj* fixture = nullptr;
    // Each chance is tested only when all earlier ones failed, so later fixtures are rarer than
    // their own tweak suggests. The square is already chosen before any test.
    if (MTOneChanceIn(static_cast<uint32_t>(GetTweakInt("fountain chance")))) {
        fixture = new Fountain();
    } else if (MTOneChanceIn(static_cast<uint32_t>(GetTweakInt("dispenser chance")))) {
        fixture = new Dispenser(static_cast<int32_t>(MTRandomInt(5)));
    } else if (MTOneChanceIn(static_cast<uint32_t>(GetTweakInt("uberchest chance")))) {
        // The uber chest places itself and its lever, so it returns here instead of using the
        // placement below.
        PlaceUberChest(*level, x, y);
        return;
    } else if (MTOneChanceIn(static_cast<uint32_t>(GetTweakInt("evilchest chance")))) {
        fixture = new EvilChest();
    } else if (MTOneChanceIn(static_cast<uint32_t>(GetTweakInt("bbq chance")))) {
        fixture = new BBQ();
    } else if (MTOneChanceIn(static_cast<uint32_t>(GetTweakInt("freezer chance")))) {
        fixture = new Freezer();
    } else {
        const int32_t index = RandomInt(static_cast<int32_t>(branch->blockers.size()));
        // A blocker index with no record places nothing.
        if (branch->GetBlocker(index) == nullptr) return;
        fixture = new Blocker(level, index);
    }
    fixture->PlaceOnLevel(x, y, level, 0);
}

void PlaceTreasure(Level& level, bool noChest) {
    // The item is rolled before any square is sought, so each failed search below must delete it.
    Item* item = RollTreasure(false);
    if (item == nullptr) return;
    BranchRecord* branch = level.GetBranchRecord();
    // Every treasure square must be above the bottom row, with no wall below it, and passable.
    auto base = [&](int32_t x, int32_t y) {
        return y < level.height - 1 && level.SquareKind(x, y + 1) != SquareType::Wall &&
               level.IsSquarePassable(nullptr, x, y, true);
    };
    auto draw = [&](int32_t* outX, int32_t* outY, auto fits) {
        return DrawSquareUntil("treasure square", 0, 0, level.width, level.height, outX, outY,
                               [&](int32_t x, int32_t y) { return base(x, y) && fits(x, y); });
    };
    int32_t x = 0;
    int32_t y = 0;
    // One call in three (unless noChest is set) puts the item in a chest that blocks movement.
    if (MTOneChanceIn(3) && !noChest) {
        if (!draw(&x, &y, [&](int32_t cx, int32_t cy) {
                return !NoTreasureAt(level, cx, cy) && level.SquareKind(cx, cy) == SquareType::Floor &&
                       !level.HasObjectAt(cx, cy) && level.IsClearFloor3x3(cx, cy);
            })) {
            delete item;
            return;
        }
        Chest* chest = new Chest(&level);
        chest->content = item;
        chest->blocksMovement = 1;
        chest->RefreshPicture();  // the closed picture while it holds something
        chest->PlaceOnLevel(x, y, &level, 0);
        return;
    }
    // A loose item is chosen one time in five, or always when the branch has no breakables; shop
    // floor is refused for it.
    const bool loose = MTOneChanceIn(5);
    const bool haveBreakables = branch != nullptr && !branch->breakables.empty();
    if (loose || !haveBreakables) {
        if (!draw(&x, &y, [&](int32_t cx, int32_t cy) {
                return level.SquareKind(cx, cy) != SquareType::ShopFloor && level.IsClearFloor3x3(cx, cy) &&
                       !level.HasObjectAt(cx, cy);
            })) {
            delete item;
            return;
        }
        item->PlaceOnLevel(x, y, &level, 0);
        return;
    }
    // The breakable kind is drawn before the square, so the draw is taken even if no square is
    // found.
    const int32_t index = static_cast<int32_t>(MTRandomInt(static_cast<uint32_t>(branch->breakables.size())));
    if (!draw(&x, &y, [&](int32_t cx, int32_t cy) {
            return level.SquareKind(cx, cy) == SquareType::Floor && !level.HasObjectAt(cx, cy) &&
                   level.IsClearFloor3x3(cx, cy) && !NoTreasureAt(level, cx, cy);
        })) {
        delete item;
        return;
    }
    Breakable* breakable = new Breakable(&level, index, 1, 0);
    breakable->contents = item;
    breakable->blocksMovement = 1;
    breakable->PlaceOnLevel(x, y, &level, 0);
}

void PlaceZorkmids(Level& level, int32_t total, int32_t piles) {
    // A quick game keeps a quarter of the piles, at least 1; 30 piles become 7.
    if (QuickGameFlag()) piles /= 4;
    if (piles < 1) piles = 1;
    if (total < 0) total = 0;
    std::vector<int32_t> amounts(static_cast<size_t>(piles), 0);
    // Each coin goes to a random pile, so piles differ in size and their amounts add up to
    // `total`.
    for (int32_t i = 0; i < total; ++i) ++amounts[static_cast<size_t>(RandomInt(piles))];
    for (int32_t amount : amounts) {
        int32_t x = 0;
        int32_t y = 0;
        // When no square is found, that pile's coins are not placed, so the level can hold less
        // than `total`.
        if (!PickOpenSquareWhere("zorkmid square", level, &x, &y,
                                 [&](int32_t cx, int32_t cy) { return !NoTreasureAt(level, cx, cy); })) {
            continue;
        }
        (new Zorkmids(amount))->PlaceOnLevel(x, y, &level, 0);
    }
}

void AddLeverCloset(Level& level) {
    for (int32_t closet = 0; closet < 3; ++closet) {
        int32_t failures = 0;
        bool found = false;
        int32_t x = 0;
        int32_t y = 0;
        int32_t cx = 0;
        // A column fails cheaply (1) when it is not wall above, at and below, or its room bans
        // blockers. It costs 2 when the walls fit but neither side has two rock squares backed by
        // floor, so each closet gets at most 50 failure points of tries.
        while (failures < 50 && !found) {
            x = 3 + RandomInt(level.width - 6);
            y = 3 + RandomInt(level.height - 6);
            const RoomTemplate* t = TemplateAt(level, x, y);
            if (level.SquareKind(x, y) != SquareType::Wall || level.SquareKind(x, y - 1) != SquareType::Wall ||
                level.SquareKind(x, y + 1) != SquareType::Wall || t == nullptr || t->noblockers != 0) {
                ++failures;
                continue;
            }
            if (level.SquareKind(x - 1, y) == SquareType::Rock && level.SquareKind(x - 2, y) == SquareType::Rock &&
                level.SquareKind(x + 1, y) == SquareType::Floor) {
                cx = x - 1;
                found = true;
            } else if (level.SquareKind(x + 1, y) == SquareType::Rock &&
                       level.SquareKind(x + 2, y) == SquareType::Rock &&
                       level.SquareKind(x - 1, y) == SquareType::Floor) {
                cx = x + 1;
                found = true;
            } else {
                failures += 2;
            }
        }
        if (!found) continue;
        // The lever square comes first: a closet nobody could open is not dug at all.
        int32_t leverX = 0;
        int32_t leverY = 0;
        bool leverFound = false;
        // Scans a box from -5 to +4 around the closet square, column by column, and takes the
        // first clear floor square found.
        for (int32_t dx = -5; dx <= 4 && !leverFound; ++dx) {
            for (int32_t dy = -5; dy <= 4 && !leverFound; ++dy) {
                int32_t lx = cx + dx;
                int32_t ly = y + dy;
                if (lx > 0 && ly >= 1 && level.IsInside(lx, ly) && level.IsClearFloor3x3(lx, ly) &&
                    level.SquareKind(lx, ly) == SquareType::Floor && !level.HasObjectAt(lx, ly) &&
                    !(lx == cx && ly == y)) {
                    leverX = lx;
                    leverY = ly;
                    leverFound = true;
                }
            }
        }
        if (!leverFound) {
            NoteSearchGivenUp("lever closet lever square");
            continue;
        }
        // The wall square x, y is recorded as a lever wall. The closet's two squares become floor,
        // and rock in the 3 by 4 box around them becomes wall, so the closet is sealed.
        level.leverWalls.insert({x, y});
        level.GetCell(cx, y)->type = SquareType::Floor;
        level.GetCell(cx, y + 1)->type = SquareType::Floor;
        for (int32_t wx = cx - 1; wx <= cx + 1; ++wx) {
            for (int32_t wy = y - 1; wy <= y + 2; ++wy) {
                LevelCell* cell = level.GetCell(wx, wy);
                if (cell != nullptr && cell->type == SquareType::Rock) cell->type = SquareType::Wall;
            }
        }
        Item* item = RollTreasure(false);
        if (item != nullptr) item->PlaceOnLevel(cx, y, &level, 0);
        Lever* lever = new Lever();
        // The lever aims at the wall square x, y, not at the closet square where the treasure
        // lies.
        lever->kind = 1;
        lever->targetX = x;
        lever->targetY = y;
        lever->PlaceOnLevel(leverX, leverY, &level, 0);
    }
}
