// Checking generated levels: data loading for the checks, sample records, the level rules and
// the text dump.
#include "tools/level_gen_check.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "core/random.h"
#include "core/text_db.h"
#include "core/tweak.h"
#include "creatures/hittable.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "creatures/shopkeeper.h"
#include "creatures/spell.h"
#include "items_fixtures/blockers.h"
#include "items_fixtures/breakable.h"
#include "items_fixtures/furniture.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/passages.h"
#include "items_fixtures/quest.h"
#include "items_fixtures/trap.h"
#include "levels/branch_db.h"
#include "levelgen/level_content.h"
#include "levelgen/level_layout.h"
#include "levelgen/monster_spawning.h"
#include "levelgen/monster_tables.h"
#include "levels/level.h"
#include "levels/object_queue.h"
#include "levels/room_templates.h"

namespace {

// Records made by AddSampleMonster. They are kept here as well as in MonsterTable, so that
// RemoveSampleGenerationRecords can take out and delete exactly these and leave loaded records
// alone.
std::vector<MonsterRecord*> gSampleMonsters;
// This is set only when InstallSampleGenerationRecords found QuestBlockerTypes empty and pushed
// its own entry. It tells RemoveSampleGenerationRecords whether a "Sample Shrine" entry is its own
// to erase.
bool gSampleShrine = false;  // the sample shrine kind was added

// Reads the file in binary mode, so line ends reach the parsers unchanged, and copies the whole
// stream into *out through rdbuf. It returns false only when the file cannot be opened, and then
// *out keeps whatever it held before.
bool ReadWhole(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    *out = text.str();
    return true;
}

// Builds one monster record on the heap. Aquatic sets terrain to 1 and excluded sets special to 1;
// otherwise both are 0. The record goes into MonsterTable, where generation sees it, and into
// gSampleMonsters, which owns it for later deletion.
void AddSampleMonster(const std::string& name, const std::string& shown, int32_t level, bool aquatic,
                      bool excluded) {
    MonsterRecord* record = new MonsterRecord();
    record->name = name;
    record->displayName = shown;
    record->level = level;
    record->terrain = aquatic ? 1 : 0;
    record->special = excluded ? 1 : 0;
    MonsterTable.push_back(record);
    gSampleMonsters.push_back(record);
}

// Returns a class name for dumps and diagnostics, or "Object" when none of the listed classes
// matches. The first successful cast wins. A shopkeeper would also pass the Monster test, as
// ObjectDetails shows, so Shopkeeper must stay ahead of Monster, and likewise any more specific
// class must stay ahead of a class it derives from.
const char* ObjectLabel(GameObj* obj) {
    if (dynamic_cast<Shopkeeper*>(obj)) return "Shopkeeper";
    if (dynamic_cast<Monster*>(obj)) return "Monster";
    if (dynamic_cast<Door*>(obj)) return "Door";
    if (dynamic_cast<Stairs*>(obj)) return "Stairs";
    if (dynamic_cast<Lever*>(obj)) return "Lever";
    if (dynamic_cast<Portal*>(obj)) return "Portal";
    if (dynamic_cast<Teleporter*>(obj)) return "Teleporter";
    if (dynamic_cast<Trap*>(obj)) return "Trap";
    if (dynamic_cast<Item*>(obj)) return "Item";
    if (dynamic_cast<Engraving*>(obj)) return "Engraving";
    if (dynamic_cast<Clock*>(obj)) return "Clock";
    if (dynamic_cast<Blocker*>(obj)) return "Blocker";
    if (dynamic_cast<Breakable*>(obj)) return "Breakable";
    if (dynamic_cast<Chest*>(obj)) return "Chest";
    if (dynamic_cast<UberChest*>(obj)) return "UberChest";
    if (dynamic_cast<EvilChest*>(obj)) return "EvilChest";
    if (dynamic_cast<QuestBlocker*>(obj)) return "QuestBlocker";
    if (dynamic_cast<ShopPedestal*>(obj)) return "ShopPedestal";
    if (dynamic_cast<Bookshelf*>(obj)) return "Bookshelf";
    if (dynamic_cast<Dispenser*>(obj)) return "Dispenser";
    if (dynamic_cast<Dirt*>(obj)) return "Dirt";
    if (dynamic_cast<Fountain*>(obj)) return "Fountain";
    if (dynamic_cast<BBQ*>(obj)) return "BBQ";
    if (dynamic_cast<Freezer*>(obj)) return "Freezer";
    if (dynamic_cast<LutefiskStatue*>(obj)) return "LutefiskStatue";
    if (dynamic_cast<ZarnochStatue*>(obj)) return "ZarnochStatue";
    if (dynamic_cast<Statue*>(obj)) return "Statue";
    if (dynamic_cast<Pedestal*>(obj)) return "Pedestal";
    return "Object";
}

// A null item prints as "-". Otherwise it prints the quoted item name followed by x and the count,
// for example a stack of three named Torch gives "Torch"x3 with the quotes.
std::string ItemText(const Item* item) {
    if (item == nullptr) return "-";
    return "\"" + item->GetItemName() + "\"x" + std::to_string(item->count);
}

// Gives the extra fields of one object for a dump line. Only the first matching branch runs, and a
// class with no branch yields an empty string. Every piece begins with a space, so DescribeLevel
// can append the result straight after the coordinates.
std::string ObjectDetails(GameObj* obj) {
    std::ostringstream out;
    if (auto* door = dynamic_cast<Door*>(obj)) {
        out << " orientation=" << door->orientation << " part=" << door->part << " locked=" << door->locked;
    } else if (auto* stairs = dynamic_cast<Stairs*>(obj)) {
        out << (stairs->up != 0 ? " up" : " down");
    } else if (auto* lever = dynamic_cast<Lever*>(obj)) {
        out << " kind=" << lever->kind << " target=" << lever->targetX << ","
            << lever->targetY;
    } else if (auto* tele = dynamic_cast<Teleporter*>(obj)) {
        out << " to=" << tele->partnerX << "," << tele->partnerY;
    } else if (auto* monster = dynamic_cast<Monster*>(obj)) {
        // A monster without a record prints an empty quoted name instead of failing on the null
        // pointer.
        out << " record=\"" << (monster->record != nullptr ? monster->record->name : std::string()) << "\"";
        if (monster->isNamed != 0) out << " named=\"" << monster->customName << "\"";
        // Shopkeepers reach this point through the Monster branch, so their lines carry the record
        // and name as well as the variant and guard square.
        if (auto* keeper = dynamic_cast<Shopkeeper*>(obj)) {
            out << " variant=" << keeper->variant << " alert=" << keeper->guardX << "," << keeper->guardY;
        }
    } else if (auto* item = dynamic_cast<Item*>(obj)) {
        out << " " << ItemText(item);
    } else if (auto* breakable = dynamic_cast<Breakable*>(obj)) {
        out << " index=" << breakable->branchIndex << " holds=" << ItemText(breakable->contents);
    } else if (auto* chest = dynamic_cast<Chest*>(obj)) {
        out << " holds=" << ItemText(chest->content);
    } else if (auto* uber = dynamic_cast<UberChest*>(obj)) {
        out << " holds=" << ItemText(uber->content);
    } else if (auto* pedestal = dynamic_cast<ShopPedestal*>(obj)) {
        out << " stock=" << ItemText(pedestal->stock);
    } else if (auto* blocker = dynamic_cast<Blocker*>(obj)) {
        out << " index=" << blocker->tilesetIndex;
        if (!blocker->spriteName.empty()) out << " image=" << blocker->spriteName;
    } else if (auto* engraving = dynamic_cast<Engraving*>(obj)) {
        // Engravings print a fixed index of -1 and have no tileset index of their own here, unlike
        // blockers.
        out << " index=-1";
        if (!engraving->spriteName.empty()) out << " image=" << engraving->spriteName;
    } else if (auto* dispenser = dynamic_cast<Dispenser*>(obj)) {
        out << " kind=" << dispenser->kind;
    }
    return out.str();
}

}  // namespace

// Loads the data files that generation reads, each into a table cleared just before it. Tweaks,
// branches and rooms are required: a missing one prints a note and returns false, and the tables
// loaded before it stay replaced. Spells, monsters, text and items are optional: when unreadable
// their table is simply left empty. The folder gets a slash appended unless it is empty or already
// ends in one, so "data" reads "data/tweakDB.xml" and "" reads from the working directory.
bool LoadGenerationData(const std::string& folder) {
    std::string text;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (!ReadWhole(base + "tweakDB.xml", &text)) {
        std::printf("levelcheck: cannot read %stweakDB.xml\n", base.c_str());
        return false;
    }
    ClearTweakVals();
    LoadTweakValsFromBuffer(text.data(), text.size());
    if (!ReadWhole(base + "branchDB.xml", &text)) {
        std::printf("levelcheck: cannot read %sbranchDB.xml\n", base.c_str());
        return false;
    }
    ClearBranches();
    // The name passed after the buffer is the file name; it does not change which data is loaded.
    branchDBLoadFromBuffer(text.data(), text.size(), "branchDB.xml");
    // The spells come before the rooms, whose actions name the spells they cast.
    ClearSpellTable();
    // The spell table is cleared whether or not spellDB.xml can be read, so a missing file leaves
    // no spells rather than stale ones.
    if (ReadWhole(base + "spellDB.xml", &text)) spellDBLoadFromText(text.data(), text.size(), "spellDB.xml");
    if (!ReadWhole(base + "rooms.xml", &text)) {
        std::printf("levelcheck: cannot read %srooms.xml\n", base.c_str());
        return false;
    }
    ClearRoomTemplates();
    LoadRoomTemplatesFromBuffer(text.data(), text.size(), "rooms.xml");
    // The lookup map is built from the templates just loaded, so it has to come after
    // LoadRoomTemplatesFromBuffer.
    BuildRoomTemplateMap();
    // This must run before ClearMonsterDB while the sample records are still listed in
    // gSampleMonsters.
    RemoveSampleGenerationRecords();  // the sample records must not be freed twice
    ClearMonsterDB();
    // If monDB.xml is missing, MonsterTable stays empty, which is the case where
    // InstallSampleGenerationRecords supplies sample monsters.
    if (ReadWhole(base + "monDB.xml", &text)) monDBLoadFromText(text.data(), text.size(), "monDB.xml");
    ClearTextDB();
    if (ReadWhole(base + "text.xml", &text)) LoadTextDBFromBuffer(text.data(), text.size(), "text.xml");
    ClearItemDB();
    if (ReadWhole(base + "itemDB.xml", &text)) itemDBLoadText(text, "itemDB.xml");
    // The item level tables are rebuilt even when itemDB.xml was absent and the item table is
    // empty.
    BuildItemLevelTables();
    return true;
}

void InstallSampleGenerationRecords() {
    if (MonsterTable.empty()) {
        for (int32_t level = 0; level < kMonsterLevelCount; ++level) {
            const std::string n = std::to_string(level);
            AddSampleMonster("Sample Crawler " + n, "Crawler " + n, level, false, false);
            AddSampleMonster("Sample Brute " + n, "Brute " + n, level, false, false);
            if (level % 3 == 0) AddSampleMonster("Sample Eel " + n, "Eel " + n, level, true, false);
        }
        // Two excluded final-boss records follow, at levels 9 and 14. These equal the last depth
        // that CheckGeneratedLevel uses without and with extended content. The first is named by
        // the display name and the second by the record name, matching the two lookups that
        // CheckGeneratedLevel makes.
        AddSampleMonster(kFinalBossDisplayName, kFinalBossDisplayName, 9, false, true);
        AddSampleMonster(kFinalBossRecordName, kFinalBossDisplayName, 14, false, true);
    }
    // A shrine is added only when no quest blocker kinds were loaded, and gSampleShrine records
    // that it was.
    if (QuestBlockerTypes.empty()) {
        QuestBlockerType shrine;
        shrine.name = "Sample Shrine";
        QuestBlockerTypes.push_back(shrine);
        gSampleShrine = true;
    }
    InitMonsterTables();
}

// Undoes InstallSampleGenerationRecords. Each sample record is removed from MonsterTable by
// pointer before it is deleted, so the table is never left holding a freed record. With nothing
// installed, the loop and the shrine step do nothing, and the monster tables are still rebuilt
// from what remains.
void RemoveSampleGenerationRecords() {
    for (MonsterRecord* record : gSampleMonsters) {
        MonsterTable.erase(std::remove(MonsterTable.begin(), MonsterTable.end(), record), MonsterTable.end());
        delete record;
    }
    gSampleMonsters.clear();
    if (gSampleShrine) {
        // The shrine is found by name and only the first match is erased.
        auto sample = std::find_if(QuestBlockerTypes.begin(), QuestBlockerTypes.end(),
                                   [](const QuestBlockerType& type) { return type.name == "Sample Shrine"; });
        if (sample != QuestBlockerTypes.end()) QuestBlockerTypes.erase(sample);
        gSampleShrine = false;
    }
    InitMonsterTables();
}

std::unique_ptr<Level> GenerateLevelForCase(const LevelGenCase& genCase, bool* accepted) {
    Player* previousHero = CurrentPlayer;
    Player hero;
    hero.quickie = genCase.quick ? 1 : 0;
    hero.extendedContent = genCase.extended ? 1 : 0;
    CurrentPlayer = &hero;
    // Both generators take the same seed, and the Gaussian cache and generated artifacts are
    // cleared, so nothing left from a previous case changes the outcome.
    CSRand(genCase.seed);
    MTSeed(genCase.seed);
    ResetGaussianCache();
    ResetGeneratedArtifacts();
    std::unique_ptr<Level> level(new Level(0, genCase.depth));
    // Quick games use a 75 by 75 grid and others 100 by 100.
    const int32_t side = genCase.quick ? 75 : 100;
    const bool ok = GenLevelContent(level.get(), side, side);
    if (accepted != nullptr) *accepted = ok;
    CurrentPlayer = previousHero;
    return level;
}

// Runs the level rules for one case and returns one readable line per broken rule, or an empty
// list when every rule holds. The last depth is 9, or 14 with extended content. A missing start
// square ends the checks early, since the reachability checks need a valid start.
std::vector<std::string> CheckGeneratedLevel(const Level& level, const LevelGenCase& genCase, bool accepted) {
    std::vector<std::string> problems;
    const int32_t last = genCase.extended ? 14 : 9;
    auto problem = [&](const std::string& text) { problems.push_back(text); };
    if (!accepted) problem("the layout did not finish within its bounded tries");
    // Moves still queued after generation mean some deferred placement was never applied.
    if (static_cast<int32_t>(QueuedMoveCount()) != 0) problem("queued moves were left over");

    int32_t upStairs = 0;
    int32_t downStairs = 0;
    int32_t startX = -1;
    int32_t startY = -1;
    for (GameObj* obj : level.objects) {
        auto* stairs = dynamic_cast<Stairs*>(obj);
        if (stairs == nullptr) continue;
        if (stairs->up != 0) {
            ++upStairs;
            if (level.SquareKind(obj->x, obj->y) != SquareType::StairsUp) problem("an up staircase stands off its square");
            // On levels below depth 0, the start is the first up staircase in object order.
            if (startX < 0) {
                startX = obj->x;
                startY = obj->y;
            }
        } else {
            ++downStairs;
            if (level.SquareKind(obj->x, obj->y) != SquareType::StairsDown) problem("a down staircase stands off its square");
        }
    }
    // For example, in a normal game depth 9 must have up stairs and no down stairs, and depth 0
    // must have down stairs and no up stairs.
    if (genCase.depth == 0 && upStairs != 0) problem("up stairs at depth 0");
    if (genCase.depth > 0 && upStairs == 0) problem("no up stairs below depth 0");
    if (genCase.depth < last && downStairs == 0) problem("no down stairs above the last level");
    if (genCase.depth >= last && downStairs != 0) problem("down stairs on the last level");

    int32_t bosses = 0;
    for (GameObj* obj : level.objects) {
        auto* monster = dynamic_cast<Monster*>(obj);
        // A boss is counted by its custom name on a named monster, not by its record.
        if (monster != nullptr && monster->isNamed != 0 && monster->customName == kFinalBossDisplayName) ++bosses;
    }
    // The boss is demanded on the last level only when the data has its record, so data without a
    // final boss does not fail. Extended games look the record up by record name and others by
    // display name. A boss above the last level is reported either way.
    const bool bossRecord = genCase.extended ? monDBFindByName(kFinalBossRecordName) != nullptr
                                             : monDBFindByDisplayName(kFinalBossDisplayName) != nullptr;
    if (genCase.depth == last && bossRecord && bosses != 1) problem("the last level lacks its one final boss");
    if (genCase.depth != last && bosses != 0) problem("a final boss above the last level");

    for (GameObj* obj : level.objects) {
        const LevelCell* cell = level.GetCell(obj->x, obj->y);
        // Each object must sit on an in-grid cell, its cell pointer must be that cell, and the
        // cell's contents must list it.
        if (cell == nullptr || obj->cell != cell ||
            std::find(cell->contents.begin(), cell->contents.end(), obj) == cell->contents.end()) {
            problem(std::string(ObjectLabel(obj)) + " at " + std::to_string(obj->x) + "," + std::to_string(obj->y) +
                    " is not on a square of the grid");
        }
    }
    // Locks and traps: every chest lever finds its uber chest, every mounted trap its origin on
    // the grid, and every door stands as three linked parts.
    for (GameObj* obj : level.objects) {
        const std::string where = " at " + std::to_string(obj->x) + "," + std::to_string(obj->y);
        if (auto* lever = dynamic_cast<Lever*>(obj)) {
            // Levers of any kind other than 3 are skipped. For the rest, any uber chest among the
            // target square's contents satisfies the rule.
            if (lever->kind != 3) continue;
            bool found = false;
            if (const LevelCell* target = level.GetCell(lever->targetX, lever->targetY)) {
                for (GameObj* candidate : target->contents) found = found || candidate->IsUberChest();
            }
            if (!found) problem("the chest lever" + where + " has no uber chest on its target square");
        } else if (auto* trap = dynamic_cast<Trap*>(obj)) {
            // Traps with mount 2, or with no definition or no origin name, are not checked. For
            // the others, the origin square must hold a Blocker whose sprite name equals the
            // definition's trapOrigin.
            if (trap->Mount() == 2 || trap->def == nullptr || trap->def->trapOrigin.empty()) continue;
            bool found = false;
            if (const LevelCell* origin = level.GetCell(trap->originX, trap->originY)) {
                for (GameObj* candidate : origin->contents) {
                    auto* blocker = dynamic_cast<Blocker*>(candidate);
                    found = found || (blocker != nullptr && blocker->spriteName == trap->def->trapOrigin);
                }
            }
            if (!found) problem("the trap" + where + " has no origin inside the grid");
        } else if (auto* door = dynamic_cast<Door*>(obj)) {
            // Only the middle part checks the door, so each three-part door is checked once.
            if (door->part != 1) continue;
            Door* first = door->previous;
            Door* last = door->next;
            // A nonzero orientation lays the parts along x. For example, a middle part at 10,5
            // needs its first part at 9,5 and its last at 11,5; with orientation 0 they must be at
            // 10,4 and 10,6. The links are checked in both directions and the part numbers must be
            // 0 and 2.
            const int32_t dx = door->orientation != 0 ? 1 : 0;
            const int32_t dy = door->orientation != 0 ? 0 : 1;
            const bool linked = first != nullptr && last != nullptr && first->next == door && last->previous == door &&
                                first->part == 0 && last->part == 2;
            const bool placed = linked && first->x == door->x - dx && first->y == door->y - dy &&
                                last->x == door->x + dx && last->y == door->y + dy;
            if (!placed) problem("the door" + where + " does not stand as three linked parts");
        }
    }
    // The monster list must be a subset of the object list. The reverse is not checked.
    for (GameObj* monster : level.monsters) {
        if (std::find(level.objects.begin(), level.objects.end(), monster) == level.objects.end()) {
            problem("a listed monster is not among the level's objects");
        }
    }

    // A staircase is a wall square with one way out: some neighbour must be open ground that no
    // fixture for good stands on (a door opens, a breakable smashes, a creature moves or dies).
    for (GameObj* obj : level.objects) {
        if (dynamic_cast<Stairs*>(obj) == nullptr) continue;
        // Only the four orthogonal neighbours count as ways out, not diagonals.
        static const int32_t kAround[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        bool wayOut = false;
        for (const auto& step : kAround) {
            const int32_t nx = obj->x + step[0];
            const int32_t ny = obj->y + step[1];
            wayOut = wayOut || (IsWalkableGround(level, nx, ny) && !HasFixedBlocker(level, nx, ny));
        }
        if (!wayOut) {
            problem("the staircase at " + std::to_string(obj->x) + "," + std::to_string(obj->y) + " has no way out");
        }
    }

    // Depth 0 has no up stairs, so its start comes from the level's own start square. A deeper
    // level without up stairs still has -1,-1 here and is reported by the next check.
    if (genCase.depth == 0) {
        startX = level.startX;
        startY = level.startY;
    }
    if (!IsWalkableGround(level, startX, startY)) {
        problem("the start square " + std::to_string(startX) + "," + std::to_string(startY) + " is not walkable");
        // Returning here keeps startAt below from being computed from an unwalkable square.
        return problems;
    }
    // Every walkable square lies in the start's part of the ground; and walking round the
    // fixtures for good, every square of it not under one still does.
    const std::vector<int32_t> parts = LabelFloorParts(level, false);
    const std::vector<int32_t> openParts = LabelFloorParts(level, true);
    const size_t startAt = static_cast<size_t>(startX + startY * level.width);
    auto reachable = [&](size_t at) { return parts[at] == parts[startAt]; };
    // The nonzero test matters: if the start square itself carries a fixture, its label is 0, and
    // without this test every other square labelled 0 would wrongly count as reached.
    auto reachedAround = [&](size_t at) { return openParts[at] != 0 && openParts[at] == openParts[startAt]; };
    int32_t unreachable = 0;
    int32_t firstX = -1;
    int32_t firstY = -1;
    int32_t cutOff = 0;
    for (int32_t y = 0; y < level.height; ++y) {
        for (int32_t x = 0; x < level.width; ++x) {
            const size_t at = static_cast<size_t>(x + y * level.width);
            // The post-increment records only the first unreachable square. Because the scan runs
            // row by row, that is the topmost one, and the leftmost within its row.
            if (parts[at] != 0 && !reachable(at) && unreachable++ == 0) {
                firstX = x;
                firstY = y;
            }
            // A cut-off square is reachable over plain ground but not when going round fixtures.
            if (openParts[at] != 0 && reachable(at) && !reachedAround(at)) ++cutOff;
        }
    }
    if (unreachable != 0) {
        problem(std::to_string(unreachable) + " walkable squares cannot be reached from the start, the first at " +
                std::to_string(firstX) + "," + std::to_string(firstY));
    }
    // The blame scan below runs only when some square is actually cut off.
    if (cutOff == 0) return problems;
    static const int32_t kSides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int32_t y = 0; y < level.height; ++y) {
        for (int32_t x = 0; x < level.width; ++x) {
            // Each walkable square under a fixture is blamed when one neighbour is reached around
            // the fixtures and another is cut off. Several fixtures can be named, and each line
            // repeats the same total count.
            if (!HasFixedBlocker(level, x, y) || !IsWalkableGround(level, x, y)) continue;
            bool besideReached = false;
            bool besideCut = false;
            for (const auto& step : kSides) {
                const int32_t nx = x + step[0];
                const int32_t ny = y + step[1];
                // Neighbours outside the grid are skipped before they are used as an index.
                if (!level.IsInside(nx, ny)) continue;
                const size_t at = static_cast<size_t>(nx + ny * level.width);
                if (openParts[at] == 0) continue;
                besideReached = besideReached || reachedAround(at);
                besideCut = besideCut || (reachable(at) && !reachedAround(at));
            }
            if (!besideReached || !besideCut) continue;
            std::string kind = "fixture";
            // The label comes from the last object in the cell that blocks movement and is not
            // passable; if there is none, the word stays "fixture".
            for (GameObj* obj : level.GetCell(x, y)->contents) {
                if (obj->blocksMovement != 0 && obj->passable == 0) kind = ObjectLabel(obj);
            }
            for (GameObj* obj : level.objects) {
                auto* trap = dynamic_cast<Trap*>(obj);
                // A trap whose origin is this square takes over the label, so the line names the
                // trap rather than the blocker. For example: "the origin of the trap at 8,3, at
                // 12,7 cuts ...".
                if (trap != nullptr && trap->Mount() != 2 && trap->originX == x && trap->originY == y) {
                    kind = "origin of the trap at " + std::to_string(trap->x) + "," + std::to_string(trap->y) + ",";
                }
            }
            problem("the " + kind + " at " + std::to_string(x) + "," + std::to_string(y) +
                    " cuts the walkable floor in parts (" + std::to_string(cutOff) +
                    " squares behind fixtures are out of reach)");
        }
    }
    return problems;
}

// Fills every room with monsters while CurrentLevel points at this level, then restores the
// previous level. Spawning is initialised before the rooms are filled. The moves deferred while
// filling are applied only once every room is done, which leaves the move queue empty for the
// check in CheckGeneratedLevel.
void PopulateLevelRooms(Level& level) {
    Level* saved = CurrentLevel;
    CurrentLevel = &level;
    InitMonsterSpawning();
    for (RoomRecord* room : level.rooms) PopulateRoomWithMonsters(&level, room);
    ApplyDeferredObjectMoves();
    CurrentLevel = saved;
}

// Reports each square holding two or more living creatures. The squares are grouped in an ordered
// map keyed by x then y, so the output order is stable from run to run. The names are joined with
// commas, for example "2 creatures share the square 4,9: the hero, Brute 3".
std::vector<std::string> SharedCreatureSquares(const Level& level) {
    std::map<std::pair<int32_t, int32_t>, std::vector<std::string>> bySquare;
    for (GameObj* obj : level.objects) {
        auto* creature = dynamic_cast<Hittable*>(obj);
        if (creature == nullptr || creature->dead != 0) continue;
        // The hero is titled by his animation only; a diagnostic names him plainly.
        bySquare[{obj->x, obj->y}].push_back(obj->IsPlayer() ? std::string("the hero") : creature->GetName());
    }
    std::vector<std::string> problems;
    for (const auto& square : bySquare) {
        if (square.second.size() < 2) continue;
        std::string names;
        for (const std::string& name : square.second) names += (names.empty() ? "" : ", ") + name;
        problems.push_back(std::to_string(square.second.size()) + " creatures share the square " +
                           std::to_string(square.first.first) + "," + std::to_string(square.first.second) + ": " +
                           names);
    }
    return problems;
}

// Gives one map letter per square. A blocked floor square shows as X instead of a dot; blocked
// squares of any other kind keep their usual letter. Walls that carry the MarkedWall flag show as
// !, and unknown kinds show as ?.
char SquareLetter(uint8_t kind, uint8_t flags) {
    if ((flags & SquareFlag::Blocked) != 0 && kind == SquareType::Floor) return 'X';
    switch (kind) {
        case SquareType::Rock: return ':';
        case SquareType::Floor: return '.';
        case SquareType::Wall: return (flags & SquareFlag::MarkedWall) != 0 ? '!' : '#';
        case SquareType::StairsUp: return '<';
        case SquareType::StairsDown: return '>';
        case SquareType::FloorVariant: return ',';
        case SquareType::Door: return '+';
        case SquareType::Water: return 'w';
        case SquareType::Lava: return 'l';
        case SquareType::Goo: return 'g';
        case SquareType::Ice: return 'i';
        case SquareType::ShopFloor: return '$';
        case SquareType::ZooFloor: return 'z';
        default: return '?';
    }
}

// Writes the full text dump of a level, in this order: a header, one letter row per grid row,
// rooms with their bounds and neighbour ids, lever walls, one line per object, stair squares, the
// closest stair distance, room titles, and nonzero door bits. The grid is walked row by row, so
// its lines appear in reading order.
std::string DescribeLevel(const Level& level) {
    std::ostringstream out;
    out << "level depth=" << level.depth << " size=" << level.width << "x" << level.height << " branch=" << level.branchId
        << " rooms=" << level.roomCount << " shops=" << level.shopsPlaced << " start=" << level.startX << ","
        << level.startY << "\n";
    for (int32_t y = 0; y < level.height; ++y) {
        std::string row;
        for (int32_t x = 0; x < level.width; ++x) {
            const LevelCell* cell = level.GetCell(x, y);
            row += SquareLetter(cell->type, cell->flags);
        }
        out << row << "\n";
    }
    for (const RoomRecord* room : level.rooms) {
        out << "room " << room->roomId << " \"" << (room->roomTemplate != nullptr ? room->roomTemplate->name : "")
            << "\" " << room->left << "," << room->top << "-" << room->right << "," << room->bottom << " neighbours";
        for (const RoomRecord* n : room->neighbours) out << " " << n->roomId;
        out << "\n";
    }
    for (const auto& wall : level.leverWalls) out << "lever wall " << wall.first << "," << wall.second << "\n";
    for (GameObj* obj : level.objects) {
        out << ObjectLabel(obj) << " " << obj->x << "," << obj->y << ObjectDetails(obj) << "\n";
    }
    // The staircases with the index a level change matches them by, and how close the
    // nearest two lie (they are meant to be at least 20 squares apart: 400 squared).
    std::vector<std::pair<int32_t, int32_t>> stairs;
    for (int32_t y = 0; y < level.height; ++y) {
        for (int32_t x = 0; x < level.width; ++x) {
            const LevelCell* cell = level.GetCell(x, y);
            if (cell->type != SquareType::StairsUp && cell->type != SquareType::StairsDown) continue;
            out << "stair square " << x << "," << y << (cell->type == SquareType::StairsUp ? " up" : " down")
                << " index=" << static_cast<int32_t>(cell->stairIndex) << "\n";
            stairs.emplace_back(x, y);
        }
    }
    // The distance is squared Euclidean and taken over every pair, and it is printed only when at
    // least two stair squares exist. For example, stairs at 10,10 and 22,26 give dx -12 and dy
    // -16, so 144 + 256 = 400, exactly 20 squares.
    if (stairs.size() >= 2) {
        int32_t closest = -1;
        for (size_t i = 0; i < stairs.size(); ++i) {
            for (size_t j = i + 1; j < stairs.size(); ++j) {
                const int32_t dx = stairs[i].first - stairs[j].first;
                const int32_t dy = stairs[i].second - stairs[j].second;
                if (closest < 0 || dx * dx + dy * dy < closest) closest = dx * dx + dy * dy;
            }
        }
        out << "stairs closest pair squared distance=" << closest << "\n";
    }
    for (size_t i = 0; i < level.roomNames.size(); ++i) out << "title " << i << " \"" << level.roomNames[i] << "\"\n";
    for (int32_t y = 0; y < level.height; ++y) {
        for (int32_t x = 0; x < level.width; ++x) {
            const LevelCell* cell = level.GetCell(x, y);
            // Door bits are listed only for squares where they are nonzero.
            if (cell->doorFlags == 0) continue;
            out << "door bits " << x << "," << y << "=" << static_cast<int32_t>(cell->doorFlags) << "\n";
        }
    }
    return out.str();
}

// Sums up the three tile layers as three 64-bit hashes. Each layer holds one pointer per square in
// row-major order. Each pointer is turned into its name within the branch record, and each name
// plus a newline is hashed. A null pointer, or a square past the end of a shorter layer, adds "-",
// and a pointer the branch does not hold adds "?".
std::string DescribeTileLayers(const Level& level) {
    // A tile is named by where the branch keeps it, so the hashes do not depend on addresses.
    std::map<const BranchTileRange*, std::string> names;
    if (const BranchRecord* branch = level.GetBranchRecord()) {
        // The map is keyed by the address of each entry inside the branch record, so it is valid
        // only while that record's containers are unchanged.
        for (const auto& entry : branch->tiles) names[&entry.second] = entry.first;
        for (size_t i = 0; i < branch->floors.size(); ++i) names[&branch->floors[i]] = "floor[" + std::to_string(i) + "]";
        for (size_t i = 0; i < branch->wallDecor.size(); ++i) {
            names[&branch->wallDecor[i]] = "wallDecor[" + std::to_string(i) + "]";
        }
    }
    auto hashLayer = [&](const std::vector<BranchTileRange*>& layer) {
        // Each byte is xored into the hash and then multiplied by the 64-bit prime, wrapping
        // modulo 2 to the 64th as unsigned arithmetic does.
        uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
        auto add = [&hash](const std::string& text) {
            for (unsigned char ch : text) {
                hash ^= ch;
                hash *= 1099511628211ull;
            }
        };
        for (int32_t y = 0; y < level.height; ++y) {
            for (int32_t x = 0; x < level.width; ++x) {
                const size_t at = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(level.width);
                const BranchTileRange* tile = at < layer.size() ? layer[at] : nullptr;
                if (tile == nullptr) {
                    add("-\n");
                    continue;
                }
                auto found = names.find(tile);
                add((found != names.end() ? found->second : std::string("?")) + "\n");
            }
        }
        // The buffer has room for 16 hex digits and the terminator, and %016llx pads with zeros,
        // so every hash is 16 characters long.
        char text[17];
        std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(hash));
        return std::string(text);
    };
    return "tile layers base=" + hashLayer(level.baseTileMap) + " wall=" + hashLayer(level.wallTileMap) +
           " top=" + hashLayer(level.topTileMap) + "\n";
}
