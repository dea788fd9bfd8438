/*
 * A trap lies hidden on a level square and shows itself once the hero comes within trap-sense
 * range. It fires its definition's spell on the hero or a monster that steps in and fails a roll,
 * and it can be disarmed or picked up through Activate. A floor- or wall-mounted trap places an
 * origin blocker some squares away, and its spell is cast from that square. The origin is removed
 * whenever the trap moves, is destroyed or is picked up. Saves keep the origin square, discovered
 * and disarmed, while charges are refilled from the definition on load.
 */
#include "items_fixtures/trap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/class_registry.h"
#include "core/random.h"
#include "core/tweak.h"
#include "creatures/combat.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "creatures/spell.h"
#include "items_fixtures/blockers.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "levels/level.h"
#include "levels/object_queue.h"
#include "media/sound.h"
#include "media/sprite.h"
#include "media/ticker.h"
#include "platform/platform.h"
#include "store_platform/stats.h"

SERIALIZABLE_REGISTRATION(Trap);

namespace {

// The mount kinds come from the definition's trapMount, and kMountNone is also the answer when a
// trap has no definition.
constexpr int32_t kMountFloor = 0;
constexpr int32_t kMountWall = 1;
constexpr int32_t kMountNone = 2;

const ItemDef* OldTrap(int32_t position) {
    return ItemDefAt(position);
}

// The hidden-trap picture every trap wears until it shows its own icon.
Sprite* HiddenTrapSprite() {
    // A missing PNG falls back to the shared fixture placeholder, so a trap always has a sprite.
    Sprite* sprite = SpriteMgr_GetOrLoadPNG("trap_hidden.png", GetResourceFilename("dungeon/trap_hidden.png").c_str(), 1);
    return sprite != nullptr ? sprite : FixturePlaceholderSprite();
}

// The step a mount walk takes from the trap: opposite to the facing (south steps north, west
// steps east, north steps south, east steps west).
void MountStep(int32_t facing, int32_t* dx, int32_t* dy) {
    *dx = 0;
    *dy = 0;
    switch (facing) {
        case 1: *dx = 1; break;
        case 2: *dy = 1; break;
        case 3: *dx = -1; break;
        default: *dy = -1; break;
    }
}

// A null creature counts as zero, so every sum of stats below still works with no hero.
int32_t StatOf(const Hittable* who, int32_t stat) { return who != nullptr ? who->stat[stat] : 0; }

// The level when it is still alive (the current one or one of the game's), else null.
Level* LiveLevel(Level* candidate) {
    if (candidate == nullptr) return nullptr;
    if (candidate == CurrentLevel) return candidate;
    for (Level* known : GameLevels) {
        if (known == candidate) return candidate;
    }
    return nullptr;
}

}  // namespace

// Even a single trap is stackable with count 1. Subtype is the definition's index and charges
// start at the definition's trapCharges.
Trap::Trap(const ItemDef* definition) : Item(definition) {
    type = kItemTrap;
    count = 1;
    stackable = 1;
    if (definition != nullptr) {
        subtype = definition->index;
        charges = definition->trapCharges;
    }
    bob.SetSprite(HiddenTrapSprite());
    bob.playing = false;
    bob.frame = 0;
}

// The reads must follow Save's order: base item, definition, originX, originY, discovered,
// disarmed. Charges are not saved and restart from the definition. A trap in the backpack keeps
// its icon, and only one on a level takes the hidden picture.
Trap::Trap(SaveReader& in) : Item(in) {
    type = kItemTrap;
    const ItemDef* definition = ReadItemDefinition(in, this, OldTrap);
    originX = in.ReadInt32();
    originY = in.ReadInt32();
    discovered = in.ReadBool() ? 1 : 0;
    disarmed = in.ReadBool();
    stackable = 1;
    if (definition != nullptr) charges = definition->trapCharges;
    // The origin blocker is taken to be on the level the trap was loaded onto.
    originLevel = level;
    if (inBackpack == 0) {
        bob.SetSprite(HiddenTrapSprite());
        bob.playing = false;
        bob.frame = 0;
    }
}

// Each write is called before `&& ok`, so a failed write does not skip the later ones, and the
// result is false if any write failed.
bool Trap::Save(SaveWriter& out) {
    bool ok = Item::Save(out);
    ok = WriteItemDefinition(out, this) && ok;
    ok = out.WriteInt32(originX) && ok;
    ok = out.WriteInt32(originY) && ok;
    ok = out.WriteBool(discovered != 0) && ok;
    return out.WriteBool(disarmed) && ok;
}

uint32_t Trap::GetClassHash() {
    return TrapClassHash();
}

int32_t Trap::GetClassIndex() {
    return GetRegisteredClassIndex("Trap");
}

uint32_t Trap::TrapClassHash() {
    return GetRegisteredClassHash("Trap");
}

int32_t Trap::Mount() const { return def != nullptr ? def->trapMount : kMountNone; }
int32_t Trap::TrapLevel() const { return def != nullptr ? def->level : 0; }

void Trap::CopyStateFrom(GameObj* other) {
    Item::CopyStateFrom(other);
    if (Trap* trap = dynamic_cast<Trap*>(other)) {
        disarmed = trap->disarmed;
        discovered = trap->discovered;
    }
}

// This is Manhattan distance. Example: hero at (3,4) and trap at (5,5) gives 2+1 = 3, which is
// sensed when the hero's trap sense is at least 3.
bool Trap::WithinHeroSense() const {
    const Player* hero = CurrentPlayer;
    if (hero == nullptr) return false;
    return std::abs(hero->x - x) + std::abs(hero->y - y) <= hero->stat[kStatTrapSense];
}

std::string Trap::GetName() {
    // An empty name hides the trap from hover text unless it is disarmed, unpaid shop goods or
    // sensed.
    if (!disarmed && unpaid == 0 && !WithinHeroSense()) return std::string();
    // The kind's own name: a stack dropped from the pack is still one trap on the floor.
    return def != nullptr ? def->name : std::string();
}

const char* Trap::GetActionVerb() {
    if (!WithinHeroSense()) return "";
    const int32_t heroTrapLevel = StatOf(CurrentPlayer, kStatTrapLevel);
    // This is the same test Activate uses to pick a trap up without a roll. Example: an unmounted
    // level-2 trap and a hero at trap level 3 gives "Pick Up Trap".
    if (disarmed || (TrapLevel() < heroTrapLevel && Mount() == kMountNone)) return "Pick Up Trap";
    return "Disarm Trap";
}

void Trap::Destroy() {
    RemoveOrigin(level);
    QueueObjectDeletion(this);
}

// Unlike Destroy, Remove marks the trap removed, and MonsterEntered and Activate then ignore it.
void Trap::Remove() {
    RemoveOrigin(level);
    QueueObjectDeletion(this);
    removed = true;
}

// Only the first blocker on the origin square that has tileset index -1 and the definition's
// origin picture is destroyed. Unmounted traps have nothing to remove.
void Trap::RemoveOrigin(Level* from) {
    if (from == nullptr || def == nullptr || Mount() == kMountNone) return;
    LevelCell* square = from->GetCell(originX, originY);
    if (square == nullptr) return;
    for (GameObj* obj : square->contents) {
        Blocker* blocker = dynamic_cast<Blocker*>(obj);
        if (blocker != nullptr && blocker->tilesetIndex == -1 && blocker->spriteName == def->trapOrigin) {
            blocker->Destroy();
            return;
        }
    }
}

void Trap::PlaceOnLevel(int32_t newX, int32_t newY, Level* newLevel, int32_t flag) {
    // An origin left behind would fire for nobody, and a second one would come with the next
    // placing: the old one goes whenever the trap moves.
    if (Mount() != kMountNone) RemoveOrigin(level != nullptr ? level : LiveLevel(originLevel));
    // originLevel is set again only when a new origin blocker is actually made below.
    originLevel = nullptr;
    Item::PlaceOnLevel(newX, newY, newLevel, flag);
    // A trap put in the backpack, or given no level, gets no origin.
    if (newLevel == nullptr || def == nullptr || inBackpack) return;
    int32_t dx = 0;
    int32_t dy = 0;
    MountStep(def->trapFacing, &dx, &dy);
    int32_t mx = newX;
    int32_t my = newY;
    // The walk starts on the trap's own square and stops on the first rock or wall. Example:
    // facing 1 gives dx=1, so for a trap at (4,7) with floor at (4,7) and (5,7) and wall at (6,7),
    // the origin is (6,7).
    if (Mount() == kMountWall) {
        for (;;) {
            const int32_t kind = newLevel->SquareKind(mx, my);
            // Off the grid, or a staircase before any wall: the trap cannot be mounted.
            if (kind < 0 || kind == SquareType::StairsUp || kind == SquareType::StairsDown) {
                QueueObjectDeletion(this);
                removed = true;
                return;
            }
            if (kind == SquareType::Rock || kind == SquareType::Wall) break;
            mx += dx;
            my += dy;
        }
    } else if (Mount() == kMountFloor) {
        // The first step is taken whenever it stays inside the grid. After that the walk goes on
        // over floor squares and stops early with a 1-in-3 chance at each step, so the origin
        // lands a random distance down the corridor.
        if (newLevel->IsInside(newX + dx, newY + dy)) {
            mx = newX + dx;
            my = newY + dy;
            while (newLevel->SquareKind(mx + dx, my + dy) == SquareType::Floor) {
                mx += dx;
                my += dy;
                if (MTOneChanceIn(3)) break;
            }
        }
    } else {
        return;
    }
    // An unmounted trap returned earlier, so only mounted traps change the stored origin.
    originX = mx;
    originY = my;
    // A definition without an origin picture fires from the square all the same, with nothing
    // drawn there.
    if (def->trapOrigin.empty()) return;
    Blocker* origin = new Blocker(newLevel, 0, def->trapOrigin.c_str());
    // originLevel records where the blocker went, so RemoveOrigin can still find it after the trap
    // has left that level.
    QueueObjectMove(origin, mx, my, newLevel);
    originLevel = newLevel;
}

void Trap::ShowOwnIcon() {
    if (iconSprite != nullptr) {
        bob.SetSprite(iconSprite);
        bob.playing = false;
        // The icon frame is used only when it lies inside the icon sprite's frame range. Otherwise
        // the current frame stays.
        if (def != nullptr && def->iconNo >= 0 && def->iconNo < iconSprite->frameCount) bob.frame = def->iconNo;
    }
}

void Trap::Draw(const MapView& view) {
    if (unpaid == 0) {
        // Once sensed, the trap stays discovered and is drawn from then on, even out of range.
        // Unpaid shop traps are always drawn.
        if (discovered == 0 && !WithinHeroSense()) return;
        discovered = 1;
        // The trap's own icon replaces the hidden picture only for traps below the hero's trap
        // level.
        if (TrapLevel() < StatOf(CurrentPlayer, kStatTrapLevel)) ShowOwnIcon();
    }
    Item::Draw(view);
}

void Trap::DrawOverlay(const MapView& view) {
    if (discovered == 0 || unpaid != 0 || level == nullptr) return;
    const int32_t below = level->SquareKind(x, y + 1);
    // The outline is drawn only for a discovered trap whose square below is rock or wall.
    if (below != SquareType::Rock && below != SquareType::Wall) return;
    if (PlaceBob(view)) bob.DrawOutline();
}

void Trap::PlayerEntered() {
    if (unpaid != 0) return;
    const Player* hero = CurrentPlayer;
    // The hero's avoidance is half the sum. Example: sense 10, level 6 and sneakiness 20 give 18,
    // so any roll above 18 fires the trap. The trap is marked discovered either way.
    const int32_t avoid =
        (StatOf(hero, kStatTrapSense) + StatOf(hero, kStatTrapLevel) + StatOf(hero, kStatSneakiness)) / 2;
    const int32_t roll = static_cast<int32_t>(MTRandomInt(100));
    PlaySFX("click");
    discovered = 1;
    if (roll > avoid) Trigger();
}

void Trap::MonsterEntered(GameObj* who) {
    if (unpaid != 0 || removed) return;
    Monster* monster = dynamic_cast<Monster*>(who);
    // Monsters set off traps only when both they and the trap are on the current level, on an
    // explored square, and have no terrain record.
    if (monster == nullptr || level == nullptr || level != CurrentLevel || monster->level != CurrentLevel) return;
    const LevelCell* square = level->GetCell(monster->x, monster->y);
    if (square == nullptr || !square->HasFlag(SquareFlag::Explored)) return;
    if (monster->record != nullptr && monster->record->terrain != 0) return;
    // Unlike the hero's, the monster's sum is not halved. The spell is cast with CurrentPlayer as
    // caster, and the trap wears even when it is avoided.
    const int32_t avoid =
        monster->stat[kStatTrapSense] + monster->stat[kStatTrapLevel] + monster->stat[kStatSneakiness];
    const int32_t roll = static_cast<int32_t>(MTRandomInt(100));
    PlaySFX("click");
    discovered = 1;
    if (roll > avoid) {
        const std::string name = def != nullptr ? def->trapSpellName : std::string();
        Spell* spell = spellDBFindByName(name.c_str());
        if (spell == nullptr) {
            ShowErrorBox("Couldn't find trap spell " + name);
        } else {
            const bool mounted = Mount() != kMountNone;
            CastSpell(spell, mounted ? originX : monster->x, mounted ? originY : monster->y, monster->x, monster->y,
                      CurrentPlayer, false, true);
        }
    }
    Wear();
}

void Trap::Wear() {
    const int32_t trigger = def != nullptr ? def->trapTrigger : kMountNone;
    // A trigger of 0 means single use. A trigger of 1 spends a charge and removes the trap at
    // zero. Any other trigger value never wears out.
    if (trigger == 0) {
        Remove();
    } else if (trigger == 1) {
        --charges;
        if (charges <= 0) Remove();
    }
}

void Trap::Trigger() {
    Player* hero = CurrentPlayer;
    // Walking is interrupted so the hero stops on the trap square.
    if (hero != nullptr) {
        hero->SetIdleAnimation();
        hero->walkInterrupted = 1;
        hero->glowBob.UnlinkFromTiles();
    }
    const std::string name = def != nullptr ? def->trapSpellName : std::string();
    Spell* spell = spellDBFindByName(name.c_str());
    if (spell == nullptr) {
        // A trap whose spell is gone from the data casts nothing but still wears and counts.
        ShowErrorBox("Couldn't find trap spell " + name);
    } else {
        if (!spell->sfx.empty()) PlaySFX(spell->sfx.c_str());
        if (hero != nullptr) {
            const std::string cause = CauseByA(def != nullptr ? def->name : std::string());
            const bool mounted = Mount() != kMountNone;
            CastSpellWithCause(spell, mounted ? originX : hero->x, mounted ? originY : hero->y, hero->x, hero->y, hero,
                               cause.c_str());
        }
    }
    Wear();
    AddToStat("STAT_TRAPS_TRIGGERED", 1);
    // The achievement is awarded only when the count equals kTrapAchievementCount exactly, so
    // later triggers do not award it again.
    if (GetStatInt("STAT_TRAPS_TRIGGERED") == kTrapAchievementCount) AwardAchievement("ACHIEVEMENT_HE_CHOOSE_POORLY");
}

void Trap::PickUp() {
    Level* from = level;
    // The level is saved first because a successful pick-up clears it. The origin goes only when
    // the trap really left the level.
    if (Item::Activate() != 0 && level == nullptr) RemoveOrigin(from);
}

int32_t Trap::Activate() {
    Player* hero = CurrentPlayer;
    // Nothing happens while the hero stands on the trap's own square.
    if (removed || hero == nullptr || (hero->x == x && hero->y == y && hero->GameObj::level == level)) return 0;
    if (unpaid != 0) {
        // Unpaid shop traps are just picked up, with no roll and no experience.
        PickUp();
        return 1;
    }
    if (discovered == 0 && !WithinHeroSense()) return 0;
    const int32_t heroLevel = hero->stat[kStatTrapLevel];
    const int32_t trapLevel = TrapLevel();
    // A lower-level unmounted trap is picked up safely. Experience is given only once, and never
    // for crafted traps.
    if (trapLevel < heroLevel && Mount() == kMountNone) {
        if (!crafted && !disarmed) {
            hero->AddExperience(GetTweakInt("trap XP scale") * (trapLevel + 1), 0);
        }
        disarmed = true;
        PickUp();
        return 1;
    }
    if (trapLevel > heroLevel) {
        // A trap far above the hero's level offers no chance at all, never a negative one.
        const int32_t chance = std::max(0, (heroLevel - trapLevel + 10) * 10);
        const int32_t shown = chance / 2;
        char text[96];
        std::snprintf(text, sizeof text, "Try to disarm the trap? You have a %i percent chance of success.", shown);
        // A nonzero answer only reveals the trap's icon and leaves it armed.
        if (ShowItemDialog(text, "ui/dialog_but_yea", "ui/dialog_but_nay") != 0) {
            ShowOwnIcon();
            return 1;
        }
        if (static_cast<int32_t>(MTRandomInt(100)) >= shown) Trigger();
        else Disarm();
        return 1;
    }
    // Equal levels, or a mounted trap below the hero's level, are disarmed with no roll.
    Disarm();
    return 1;
}

void Trap::Disarm() {
    Player* hero = CurrentPlayer;
    // The disarmed flag keeps the message and experience to the first disarm.
    if (!disarmed) {
        AddText("You disarm the trap!", true);
        if (!crafted && hero != nullptr) hero->AddExperience(GetTweakInt("trap XP scale") * (TrapLevel() + 1), 0);
        disarmed = true;
    }
    // Lower-level unmounted traps are destroyed half the time and picked up otherwise. Every other
    // trap is removed.
    if (TrapLevel() < StatOf(hero, kStatTrapLevel) && Mount() == kMountNone) {
        if (MTOneChanceIn(2)) {
            AddText("The trap is destroyed when you disarm it.", true);
            Remove();
        } else {
            PickUp();
        }
    } else {
        Remove();
    }
    AddToStat("STAT_TRAPS_DISARMED", 1);
    if (GetStatInt("STAT_TRAPS_DISARMED") == kTrapAchievementCount) AwardAchievement("ACHIEVEMENT_PENITENT_MAN");
}
