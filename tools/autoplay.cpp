// autoplay: plays whole games on its own, headless and on the fixed frame clock, through the
// game's own start-up, play loop and turn engine. Each game runs the real game (GameMain) in
// a child process with a fresh user folder; a driver called by the play loop acts with the same
// calls a click or a key makes (a click on a square, an item used from the backpack, the rest
// key, the trapdoor key), and the dialogs and screens that wait for input are answered through
// the logged input as a player's keys and clicks would be.
//
// The policy is plain: fight what stands next to the hero or hunts it, drink or eat when low,
// rest when badly hurt and nothing is in sight (until fit to go on, not to full), pick up what
// lies about, explore toward unexplored squares, take the stairs down (fit) once the level is
// explored (or after a while), and on the last level
// explore until the final boss is seen and go for it. It plays by what the hero knows: the
// squares he has seen and the monsters he sees now (tools/autoplay_policy.h).
//
//   autoplay [--seeds N | --seeds A,B,C | --seed S] [--first-seed S] [--difficulty easy|normal|hard|0..2]
//            [--quick] [--extended] [--start-depth LEVEL] [--hero-level L] [--hero-bonus B] [--turn-limit T]
//            [--permadeath] [--save-at-start] [--user-dir DIR] [--keep-logs DIR]
//            [--game-timeout SECONDS] [--game-wall-timeout SECONDS] [--jobs N] [--frame-ms MS] [--quiet]
//
// --frame-ms is the length of a frame on the fixed frame clock (16 ms by default, 1..1000): the
// same seed played with another length draws another number of frames and must play the same
// game.
//
// --game-timeout is the processor time a game may use (900 s by default): a game that spins
// without ending is stopped there and reported as a hang, however busy the machine is. A game
// that waits without using the processor is caught by the wall clock, --game-wall-timeout
// (by default four times the processor time and a minute more).
//
// Prints one line per level of each game (depth, turns, health, hero level, kills, items) and
// how the game ended: death (cause and square), victory, or stuck (no path, a window it could
// not close, the turn limit). For a set of seeds it then prints a table. Exit code 0 when every
// game ended in a death, a victory or its turn limit; 1 when a game crashed, hung, was stuck
// otherwise or a sanitizer reported; 2 for a bad command line.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/input_log.h"
#include "shell/debug_keys.h"
#include "shell/game_input.h"
#include "shell/level_change.h"
#include "shell/play_loop.h"
#include "shell/saved_games.h"
#include "shell/startup.h"
#include "creatures/monster.h"
#include "creatures/player.h"
#include "creatures/shopkeeper.h"
#include "shell/play_input.h"
#include "interface/screen_event_player.h"
#include "interface/skill_tome.h"
#include "items_fixtures/armour.h"
#include "items_fixtures/breakable.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/passages.h"
#include "items_fixtures/trap.h"
#include "items_fixtures/weapon.h"
#include "creatures/ability.h"
#include "creatures/skill_db.h"
#include "levelgen/level_content.h"
#include "levelgen/level_layout.h"
#include "levels/level.h"
#include "levels/play_flags.h"
#include "media/screen.h"
#include "media/bob.h"
#include "store_platform/stats.h"
#include "store_platform/cloud_worker.h"
#include "tools/autoplay_policy.h"
#include "tools/autoplay_report.h"

namespace {

using autoplay::Distance;
using autoplay::GameResult;
using autoplay::Hostile;
using autoplay::InSight;
using autoplay::IsBoss;
using autoplay::Path;
using autoplay::TeleporterOn;
using autoplay::LevelRecord;
using autoplay::ParseReport;
using autoplay::PrintGame;
using autoplay::PrintTable;

struct Options {
    std::vector<uint32_t> seeds;
    int32_t difficulty = 1;
    bool quick = false;
    bool extended = false;
    bool permadeath = false;
    bool saveAtStart = false;
    int32_t startDepth = 0;
    int32_t heroLevel = 0;
    int32_t heroBonus = 0;
    int32_t turnLimit = 20000;
    int32_t gameTimeout = 900;      // processor seconds of one game
    int32_t gameWallTimeout = 0;    // wall-clock seconds of one game; 0: from gameTimeout
    int32_t jobs = 1;  // games played at the same time, each in its own process
    int32_t frameMs = 16;  // one frame on the fixed frame clock
    std::string userDir;
    std::string keepLogs;
    bool quiet = false;
};

// ---------------------------------------------------------------------------------------
// The child: one game of the real program, driven from inside its play loop.

Options Opt;
int ResultFd = -1;
uint32_t GameSeed = 0;

void Emit(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    std::string text = std::string(line) + "\n";
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = write(ResultFd, p, left);
        if (n <= 0 && errno != EINTR) return;
        if (n > 0) {
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
}

struct DriverState {
    bool started = false;
    bool finished = false;  // the end was reported; the game winds down by itself
    bool gameSeen = false;  // a hero has been in play
    Level* level = nullptr;  // compared only: a side dimension is deleted once left
    int32_t levelDepth = 0;  // shown depth (1 = the first level)
    bool levelSide = false;  // a side dimension reached through a portal
    int32_t levelStartTurn = 0;
    int32_t levelStartKills = 0;
    int32_t picked = 0;
    int32_t idlePasses = 0;
    int32_t pollsIdle = 0;
    int32_t lastTurns = -1;
    int32_t answers = 0;
    int32_t menuAnswers = 0;
    autoplay::RestPolicy rest;  // whether a rest is under way
    int32_t restStreak = 0;
    int32_t restStartHealth = 0;
    bool restingUseless = false;
    std::string lastAction;
    // Squares that did not answer as expected, with the tries spent on them, per level.
    std::map<std::pair<int32_t, int32_t>, int32_t> tries;
    std::set<std::pair<int32_t, int32_t>> given;  // given up: never a target or a way again
    // Squares whose things are left lying (the pack is full, or they never came up): no
    // longer a target, but still a way.
    std::set<std::pair<int32_t, int32_t>> leftLying;
    bool crossTraps = false;  // no other way on: spotted traps count as open ground
    bool offGlyph = false;    // stepped off a glyph to find the way back through it
    bool fetching = false;    // on the way to pick up what lies on fetchGoal
    std::pair<int32_t, int32_t> fetchGoal;
    int32_t fetchSteps = 0;
    autoplay::BossMemory boss;  // where the final boss was last seen on this level
    // What the hero remembers of each level of the dungeon by depth (a side dimension: -1,
    // begun anew each time), and where he stood at the last pass.
    std::map<int32_t, autoplay::HeroMemory> memories;
    autoplay::HeroMemory* memory = nullptr;
    std::pair<int32_t, int32_t> lastSquare{-1, -1};
    bool lookedRound = false;   // rested a turn for want of anything seen that leads on
    int32_t refusedAt = -1;     // the turn at which a use was refused (nothing more is tried then)
    autoplay::CrowdRules crowd;  // the steps back from crowds and the waits for them, per level
    autoplay::Pursuit pursuit;   // the monster gone for and those left be, per level
    autoplay::FinalFightMeasure fight;  // the final fight, from the passes on the last level
};
DriverState D;

int32_t Kills() { return GetStatInt("STAT_MONSTERS_KILLED"); }

int32_t CarriedItems(const Player& hero) {
    int32_t n = 0;
    for (Item* item : InventoryGrid.cells) n += item != nullptr ? 1 : 0;
    for (Item* item : hero.quickSlots) n += item != nullptr ? 1 : 0;
    return n;
}

void EmitLevelLine() {
    Player* hero = CurrentPlayer;
    if (hero == nullptr || D.level == nullptr) return;
    Emit("LEVEL %d %d %d %d %d %d %d %d %d", D.levelDepth, HeroInputTurns - D.levelStartTurn, hero->health,
         hero->stat[0], hero->level, Kills() - D.levelStartKills, D.picked, CarriedItems(*hero), D.levelSide ? 1 : 0);
}

[[noreturn]] void Stuck(const std::string& reason) {
    EmitLevelLine();
    Player* hero = CurrentPlayer;
    Emit("END stuck %d %d %d %d %s", D.levelDepth, HeroInputTurns,
         hero != nullptr ? hero->x : -1, hero != nullptr ? hero->y : -1, reason.c_str());
    std::fflush(stdout);
    // _exit runs no exit handler: the cloud copies of the last save are waited for here.
    WaitForCloudWork();
    _exit(0);
}

std::string SeedLine() { return "seed " + std::to_string(GameSeed) + "\n"; }

// The logged input asks here whenever the game wants input and no script plays. The play loop's
// own passes are answered by the driver; anything else that waits long without a turn passing
// is a window or a screen, answered as a player would.
std::string AnswerWaitingWindow() {
    if (D.gameSeen && CurrentPlayer == nullptr) {
        // The game is over and the title menu is up: leave it as a player does.
        if (++D.menuAnswers > 6) Stuck("a window it could not close: the title menu");
        return SeedLine() + "wait 100\nkey escape\nwait 100\nclick 1 535 458\n";
    }
    if (HeroInputTurns != D.lastTurns) {
        D.lastTurns = HeroInputTurns;
        D.pollsIdle = 0;
        D.answers = 0;
    }
    if (++D.pollsIdle < 150) return "";
    D.pollsIdle = 0;
    ++D.answers;
    // The window that would not close is kept as a picture in the user folder.
    if (D.answers == 40) return SeedLine() + "screenshot\n";
    if (D.answers > 40) Stuck("a window it could not close");
    // The message boxes sit in the middle of the screen with their two buttons below the
    // text: the second ("No") first, then the first, then the keys and a plain click.
    const int32_t cx = ScreenSurface != nullptr ? ScreenSurface->w / 2 : 640;
    const int32_t cy = ScreenSurface != nullptr ? ScreenSurface->h / 2 : 360;
    const auto click = [](int32_t x, int32_t y) {
        return "click 1 " + std::to_string(x) + " " + std::to_string(y) + "\n";
    };
    const std::string answers[] = {click(cx + 105, cy + 98), click(cx - 105, cy + 98), "key return\n", "key escape\n",
                                   click(cx, cy)};
    return SeedLine() + "wait 20\n" + answers[(D.answers - 1) % 5];
}

// ---- what the hero sees and may do

// A live monster on the square that the hero sees (one hidden from him is not his to know of).
Monster* MonsterOn(Level* level, int32_t x, int32_t y) {
    LevelCell* cell = level->GetCell(x, y);
    if (cell == nullptr) return nullptr;
    for (GameObj* obj : cell->contents) {
        if (auto* m = dynamic_cast<Monster*>(obj)) {
            if (m->dead == 0 && autoplay::HeroSees(level, m)) return m;
        }
    }
    return nullptr;
}

// What the hero saw on the square when he last had it in sight.
bool Remembered(int32_t x, int32_t y, autoplay::HeroMemory::Thing thing) { return D.memory->Has(x, y, thing); }

// A square the hero may cross on the way somewhere (zoo floor too when `zoo`), unless he has
// given it up.
bool Passable(Level* level, Player* hero, int32_t x, int32_t y, bool zoo) {
    if (D.given.count({x, y}) != 0) return false;
    return autoplay::Crossable(level, hero, *D.memory, x, y, zoo, D.crossTraps);
}

bool Known(Level* level, int32_t x, int32_t y) { return autoplay::Seen(level, x, y); }

// The way over known squares the hero may cross (zoo floor too when `zoo`).
template <typename Goal>
Path Route(Level* level, Player* hero, bool zoo, Goal goal) {
    return autoplay::Route(
        level, hero, *D.memory, [&](int32_t x, int32_t y) { return Passable(level, hero, x, y, zoo); }, goal);
}

bool Frontier(Level* level, Player* hero, int32_t x, int32_t y) {
    return autoplay::Frontier(level, *D.memory, x, y,
                              [&](int32_t px, int32_t py) { return Passable(level, hero, px, py, false); });
}

// An item lying free on the square (not for sale). A trap is an item too, but a click on it
// tries to disarm it: it never comes up (and a hidden one is not for the hero to know of).
bool LooseItemOn(Level* level, int32_t x, int32_t y) {
    if (level->SquareKind(x, y) == SquareType::ShopFloor) return false;
    LevelCell* cell = level->GetCell(x, y);
    if (cell == nullptr) return false;
    for (GameObj* obj : cell->contents) {
        if (obj != nullptr && obj->IsItem() && obj->blocksMovement == 0 && dynamic_cast<Trap*>(obj) == nullptr) return true;
    }
    return false;
}

// What closes the hero in, for a stuck report: each neighbour's square kind and what blocks it.
std::string Surroundings(Level* level, Player* hero) {
    static const int32_t kDx[4] = {1, -1, 0, 0};
    static const int32_t kDy[4] = {0, 0, 1, -1};
    static const char* const kSide[4] = {"east", "west", "south", "north"};
    std::string text = "around the hero:";
    for (int d = 0; d < 4; ++d) {
        const int32_t x = hero->x + kDx[d];
        const int32_t y = hero->y + kDy[d];
        text += std::string(" ") + kSide[d] + " kind " + std::to_string(level->SquareKind(x, y));
        if (LevelCell* cell = level->GetCell(x, y)) {
            if (!Known(level, x, y)) text += " unseen";
            if (D.given.count({x, y}) != 0) text += " given up";
            for (GameObj* obj : cell->contents) {
                if (obj == nullptr) continue;
                const std::string name = obj->GetName();
                text += " [" + (name.empty() ? std::string(typeid(*obj).name()) : name) +
                        (obj->blocksMovement != 0 ? " blocking" : "") +
                        (obj->IsSpottedTrap() ? " trap" : "") + "]";
            }
        }
        text += ";";
    }
    return text;
}

// The level as the policy sees it, written to the game's log with a stuck report: '@' the hero,
// '>' and '<' stairs, '#' wall or rock, '.' known open ground, ',' ground never seen, 'x' given
// up, 'o' a blocking object, 'z' zoo floor, '~' other ground that cannot be walked.
void LogLevelMap(Level* level, Player* hero) {
    for (int32_t y = 0; y < level->height; ++y) {
        std::string row;
        for (int32_t x = 0; x < level->width; ++x) {
            const int32_t kind = level->SquareKind(x, y);
            char c = '~';
            if (x == hero->x && y == hero->y) {
                c = '@';
            } else if (kind == SquareType::StairsDown) {
                c = '>';
            } else if (kind == SquareType::StairsUp) {
                c = '<';
            } else if (kind == SquareType::Rock || kind == SquareType::Wall) {
                c = '#';
            } else if (D.given.count({x, y}) != 0) {
                c = 'x';
            } else if (kind == SquareType::ZooFloor) {
                c = 'z';
            } else if (IsWalkableSquareType(kind)) {
                c = !Known(level, x, y) ? ',' : Passable(level, hero, x, y, true) ? '.' : 'o';
            }
            row += c;
        }
        std::printf("autoplay map %3d %s\n", y, row.c_str());
    }
    // What stands on the squares it would not cross.
    for (int32_t y = 0; y < level->height; ++y) {
        for (int32_t x = 0; x < level->width; ++x) {
            if (!IsWalkableSquareType(level->SquareKind(x, y)) || !Known(level, x, y) || Passable(level, hero, x, y, true)) continue;
            std::string names;
            for (GameObj* obj : level->GetCell(x, y)->contents) {
                if (obj == nullptr || obj == hero) continue;
                const std::string name = obj->GetName();
                names += " [" + (name.empty() ? std::string(typeid(*obj).name()) : name) + "]";
            }
            std::printf("autoplay map object at (%d, %d):%s\n", x, y, names.c_str());
        }
    }
}

// ---- actions, each the call a click or a key makes

// A left click on the square: attack, open, pick up, use, or walk there.
void ClickSquare(int32_t x, int32_t y, const char* what) {
    D.lastAction = std::string(what) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    ActivateSquareObjects(x, y);
}

// One step along a path: what stands on the next square is dealt with first. A square that
// keeps refusing is given up.
void StepAlong(Player* hero, const std::vector<std::pair<int32_t, int32_t>>& path, const char* why) {
    const int32_t nx = path.front().first;
    const int32_t ny = path.front().second;
    if (Remembered(nx, ny, autoplay::HeroMemory::kSpottedTrap) || autoplay::SeenAllyOn(CurrentLevel, hero, nx, ny)) {
        // A click would try to disarm a trap and a walk stops before it or an ally: a move key
        // steps on (and swaps places with the ally).
        static const char* const kKeys[3][3] = {{"", "up", ""}, {"left", "", "right"}, {"", "down", ""}};
        const char* key = kKeys[ny - hero->y + 1][nx - hero->x + 1];
        D.lastAction = std::string("key step to (") + std::to_string(nx) + ", " + std::to_string(ny) + ")";
        if (++D.tries[{nx, ny}] > 6) D.given.insert({nx, ny});
        OpenInputScriptText(SeedLine() + "key " + key + "\n");
        return;
    }
    const int32_t tried = ++D.tries[{nx, ny}];
    if (tried > 12) D.given.insert({nx, ny});
    if (tried > 3 && MonsterOn(CurrentLevel, nx, ny) == nullptr && !Remembered(nx, ny, autoplay::HeroMemory::kShutDoor)) {
        // A click keeps using what stands there: walk onto it instead.
        D.lastAction = std::string("walk (") + why + ") to (" + std::to_string(nx) + ", " + std::to_string(ny) + ")";
        hero->WalkPathTo(nx, ny);
        return;
    }
    ClickSquare(nx, ny, why);
}

bool HealingItem(Item* item) {
    if (item == nullptr || item->def == nullptr) return false;
    if (dynamic_cast<Potion*>(item) != nullptr) {
        const std::string& name = item->def->name;
        return name.find("Mend") != std::string::npos || name.find("Heal") != std::string::npos ||
               name.find("Health") != std::string::npos || name.find("Restor") != std::string::npos ||
               name.find("Knit") != std::string::npos;
    }
    return dynamic_cast<Food*>(item) != nullptr && item->def->hp > 0;
}

// Drinks or eats the first healing thing of the belt or the backpack, as its right click does.
// In a fight only a potion helps at once: food heals over many turns.
bool UseHealing(Player* hero, bool fighting) {
    std::vector<Item*> carried;
    for (Item* item : hero->quickSlots) carried.push_back(item);
    for (Item* item : InventoryGrid.cells) carried.push_back(item);
    for (Item* item : carried) {
        if (!HealingItem(item)) continue;
        const bool potion = dynamic_cast<Potion*>(item) != nullptr;
        if (!potion && (fighting || hero->IsDigesting())) continue;
        D.lastAction = "use " + item->def->name;
        if (autoplay::UseFromBackpack(item)) return true;
    }
    return false;
}

// Spends a skill point as a click in the skill tome does: the learnable ability of the lowest
// level, so the build grows evenly.
bool LearnSomething(Player* hero) {
    if (hero->skillPoints < 1) return false;
    AbilityRecord* best = nullptr;
    for (AbilityRecord* ability : AbilityList) {
        if (AbilityLearnable(ability) && (best == nullptr || ability->level < best->level)) best = ability;
    }
    if (best == nullptr) return false;
    D.lastAction = "learn " + best->name;
    return LearnAbility(best);
}

int32_t DamageSum(const Item* item) {
    int32_t sum = 0;
    if (item != nullptr && item->def != nullptr) {
        for (int32_t d : item->def->damage) sum += d;
    }
    return sum;
}

// Puts on what is better than what is worn, as a right click in the backpack does: body
// armour of more protection, a melee weapon of more damage. Each item is tried once.
bool EquipBetter(Player* hero) {
    static std::set<const Item*> tried;
    for (Item* item : InventoryGrid.cells) {
        if (item == nullptr || item->def == nullptr || tried.count(item) != 0) continue;
        bool better = false;
        if (auto* armour = dynamic_cast<Armour*>(item)) {
            const int32_t slot = armour->Slot();
            if (slot == 0 || slot == 5 || slot == 6 || slot == 7 || (slot >= 9 && slot <= 11)) {
                const Item* worn = hero->EquippedAt(slot);
                better = worn == nullptr || (worn->def != nullptr && item->def->ac > worn->def->ac);
            }
        } else if (auto* weapon = dynamic_cast<Weapon*>(item)) {
            const int32_t kind = weapon->Kind();
            const Item* held = hero->firstHandWeapon;
            better = kind >= 0 && kind < kWeaponCrossbow && DamageSum(item) > DamageSum(held) + (held == nullptr ? -1 : 0);
        }
        if (!better) continue;
        tried.insert(item);
        D.lastAction = "equip " + item->def->name;
        autoplay::UseFromBackpack(item);
        return true;
    }
    return false;
}

void Rest(Player* hero) {
    D.lastAction = "rest";
    // The rest key: one turn, and the next wandering monster comes ten turns sooner.
    hero->wanderingMonsterTurns += 10;
    AdvanceTurn();
}

// Rests a turn when the rest policy asks for one (`atTheStairs`: the stairs down are the next
// goal). A rest that brings no life back in 60 turns is given up on this level.
bool RestIfHurt(Player* hero, bool threatened, bool atTheStairs) {
    if (D.restingUseless || !D.rest.Rest(hero->health, hero->stat[0], threatened, atTheStairs)) {
        D.restStreak = 0;
        return false;
    }
    if (D.restStreak == 0) D.restStartHealth = hero->health;
    if (++D.restStreak % 60 == 0) {
        if (hero->health <= D.restStartHealth) D.restingUseless = true;
        D.restStartHealth = hero->health;
    }
    Rest(hero);
    return true;
}

// ---- the driver

void Setup(Player* hero) {
    AnimationSpeedDivisor = 8;  // the animation-speed key pressed three times
    autoplay::RaiseHeroLevel(hero, Opt.heroLevel);
    for (int32_t d = 0; d < Opt.startDepth; ++d) {
        const Level* before = CurrentLevel;
        TrapdoorKeyAction(1);
        if (CurrentLevel == before) break;
    }
    // The skill points go into the tome at once, and the hero starts whole.
    while (LearnSomething(hero)) {
    }
    // A test's strong hero: every primary statistic raised by the same flat bonus.
    for (int32_t& bonus : hero->primaryBonus) bonus += Opt.heroBonus;
    hero->RecalculateStats();
    hero->health = hero->stat[0];
    hero->mana = hero->stat[1];
    if (Opt.saveAtStart) {
        // What the autosave and the settings window's save and quit write.
        if (hero->saveName.empty()) {
            ReadSaveIndex(nullptr);
            hero->saveName = MakeUniqueSaveFileName(hero->name.c_str());
        }
        if (SaveGame(kAutosaveFileName)) Emit("SAVED %s", kAutosaveFileName);
        if (SaveGame(hero->saveName.c_str())) Emit("SAVED %s", hero->saveName.c_str());
    }
}

void NoteLevel(Level* level, Player* hero) {
    const bool side = level->isSideDimension != 0;
    // A side dimension counts at the depth it was entered from.
    const int32_t depth = (side ? level->returnDepth : level->depth) + 1;
    const std::pair<int32_t, int32_t> here(hero->x, hero->y);
    if (level == D.level && depth == D.levelDepth && side == D.levelSide) {
        D.memory->Moved(level, D.lastSquare, here);
        D.memory->Look(level);
        D.lastSquare = here;
        return;
    }
    if (D.level != nullptr) EmitLevelLine();
    D.level = level;
    D.levelDepth = depth;
    D.levelSide = side;
    D.levelStartTurn = HeroInputTurns;
    D.levelStartKills = Kills();
    D.picked = 0;
    D.tries.clear();
    D.given.clear();
    D.leftLying.clear();
    D.crossTraps = false;
    D.offGlyph = false;
    D.fetching = false;
    D.boss = autoplay::BossMemory();
    const int32_t key = side ? -1 : level->depth;
    auto known = D.memories.find(key);
    if (known == D.memories.end() || side || known->second.width != level->width || known->second.height != level->height) {
        D.memories[key].Begin(level);
    } else {
        known->second.Look(level);
    }
    D.memory = &D.memories[key];
    D.lastSquare = here;
    D.lookedRound = false;
    D.rest = autoplay::RestPolicy();
    D.restStreak = 0;
    D.restingUseless = false;
}

// Turns spent on a level before the stairs down, once known, come before unexplored squares.
constexpr int32_t kExploreTurnsPerLevel = 250;

void Act(Player* hero, Level* level) {
    const int32_t maxHealth = std::max(1, hero->stat[0]);
    // What is near: hostiles next to the hero, and the awake ones in sight (but those he has
    // left be), and the one he goes for.
    const std::set<const Monster*> leftBe = D.pursuit.LeftBe(level, HeroInputTurns);
    const autoplay::Sighting sighting = autoplay::LookAround(level, hero, &leftBe);
    Monster* adjacent = sighting.adjacent;
    Monster* hunting = sighting.hunting;
    autoplay::Square chase(-1, -1);
    const bool chasing = D.pursuit.Goal(level, hero, hunting, &chase);
    const bool chasedInSight = chasing && InSight(level, chase.first, chase.second) &&
                               MonsterOn(level, chase.first, chase.second) == D.pursuit.Target();
    const bool threatened = adjacent != nullptr || hunting != nullptr || chasedInSight;
    // A plain click on a thing on the floor puts it in the hand; the hand must be empty for the
    // next one. What it holds goes into the pack as a click on the bag does; with the pack full
    // it goes back on the floor and is left there.
    if (Item* held = GetCursorItem()) {
        if (AddItemToInventory(held, 0)) {
            ClearCursorItem();
        } else {
            ClearCursorItem();
            DropItemToFloor(held, hero->x, hero->y);
            D.leftLying.insert({hero->x, hero->y});
        }
    }
    // Free actions between fights: skill points and better things to wear.
    if (!threatened && (LearnSomething(hero) || EquipBetter(hero))) return;
    const std::vector<Item*> carried = autoplay::CarriedItems(hero, InventoryGrid.cells);
    // What the hero drinks or uses this turn may be refused (nothing happens, no turn passes):
    // then he does something else this turn.
    const bool mayUse = D.refusedAt != HeroInputTurns;
    const auto use = [&](Item* item, const std::string& what) {
        D.lastAction = what + " " + item->GetName();
        if (autoplay::UseFromBackpack(item)) return true;
        D.refusedAt = HeroInputTurns;
        return false;
    };
    const bool hardFight = threatened && autoplay::HardFight(level, hero);
    if (threatened && mayUse) {
        if (Item* potion = autoplay::MendingPotion(hero, carried, hardFight)) {
            if (use(potion, "drink")) return;
        }
    } else if (!threatened && hero->health * 100 < maxHealth * 50 && UseHealing(hero, false)) {
        return;
    }
    // Low, nothing left to drink and a staircase up close by: up it goes, to rest on the level
    // above (what hunts the hero stays below).
    if (threatened && autoplay::LowOnLife(hero) && level->isSideDimension == 0) {
        auto up = Route(level, hero, false, [&](int32_t x, int32_t y) { return level->SquareKind(x, y) == SquareType::StairsUp; });
        if (!up.empty() && up.size() <= 12) {
            StepAlong(hero, up, "flee up the stairs");
            return;
        }
    }
    if (threatened && mayUse && D.refusedAt != HeroInputTurns) {
        if (Item* potion = autoplay::FightPotion(hero, carried, hardFight)) {
            if (use(potion, "drink")) return;
        }
    }
    // Abilities, wands and missiles, aimed with the right click.
    autoplay::Shot shot;
    if (threatened && D.refusedAt != HeroInputTurns) shot = autoplay::ChooseShot(level, hero, carried);
    const auto fire = [&]() {
        D.lastAction = std::string(shot.what) + " " + shot.item->GetName() + " at (" + std::to_string(shot.at.first) + ", " +
                       std::to_string(shot.at.second) + ")";
        if (autoplay::UseAt(shot.item, shot.at)) return true;
        D.refusedAt = HeroInputTurns;
        return false;
    };
    if (shot.item != nullptr && shot.hits >= 2 && fire()) return;
    // A crowd in the open: back to a corridor, where they come one or two at a time. Low on life
    // with nothing to drink, two are a crowd, and a square away from them does as well.
    const auto away = D.crowd.Retreat(
        level, hero, *D.memory, [&](int32_t x, int32_t y) { return Passable(level, hero, x, y, true); }, threatened,
        autoplay::LowWithNothingToDrink(hero, carried));
    if (!away.empty()) {
        StepAlong(hero, away, "retreat to a corridor");
        return;
    }
    if (shot.item != nullptr && D.refusedAt != HeroInputTurns && fire()) return;
    if (adjacent != nullptr) {
        ClickSquare(adjacent->x, adjacent->y, "attack");
        return;
    }
    // At a corridor with a crowd coming: they come to him there, one or two at a time.
    if (adjacent == nullptr && D.crowd.Hold(level, hero)) {
        Rest(hero);
        D.lastAction = "hold the corridor";
        return;
    }
    if (chasing) {
        // A zoo is no place to walk into for a fight: what hunts him from it comes out to him.
        const bool inZoo = level->SquareKind(hero->x, hero->y) == SquareType::ZooFloor;
        auto path = Route(level, hero, inZoo, [&](int32_t x, int32_t y) { return autoplay::Square(x, y) == chase; });
        if (!path.empty()) {
            D.pursuit.Stepped(HeroInputTurns, path.size());
            StepAlong(hero, path, "approach");
            return;
        }
        D.pursuit.NoWay(HeroInputTurns);
    }
    // Nothing in sight and badly hurt: rest until fit to go on (walking heals as well).
    if (RestIfHurt(hero, threatened, false)) return;
    // Things to pick up in sight. The square chosen stays the goal until its things are picked
    // up: what is in sight changes with every step, and two things that take turns being the
    // nearest in sight kept the hero stepping to and fro.
    const auto wanted = [&](int32_t x, int32_t y) { return D.leftLying.count({x, y}) == 0 && LooseItemOn(level, x, y); };
    // What lies on the goal is known again only once the square is in sight.
    if (D.fetching && InSight(level, D.fetchGoal.first, D.fetchGoal.second) &&
        !wanted(D.fetchGoal.first, D.fetchGoal.second)) {
        D.fetching = false;
    }
    std::vector<std::pair<int32_t, int32_t>> path;
    if (D.fetching) {
        path = Route(level, hero, false, [&](int32_t x, int32_t y) { return std::make_pair(x, y) == D.fetchGoal; });
        // A goal that cannot be reached in a good many steps is left where it lies.
        if (path.empty() || ++D.fetchSteps > 40) {
            D.leftLying.insert(D.fetchGoal);
            D.fetching = false;
            path.clear();
        }
    }
    if (!D.fetching) {
        path = Route(level, hero, false, [&](int32_t x, int32_t y) { return InSight(level, x, y) && wanted(x, y); });
        if (!path.empty() && path.size() <= 12) {
            D.fetching = true;
            D.fetchGoal = path.back();
            D.fetchSteps = 0;
        }
    }
    if (!path.empty() && path.size() <= 12) {
        if (path.size() == 1) {
            const auto square = path.front();
            if (++D.tries[square] > 4) {
                // Told in the log: what lies there that would not come up.
                std::string names;
                for (GameObj* obj : level->GetCell(square.first, square.second)->contents) {
                    if (obj != nullptr) names += " [" + obj->GetName() + "]";
                }
                std::printf("autoplay: left lying at (%d, %d):%s\n", square.first, square.second, names.c_str());
                D.leftLying.insert(square);
            }
            ClickSquare(square.first, square.second, "pick up");
            ++D.picked;
            return;
        }
        StepAlong(hero, path, "fetch");
        return;
    }
    const bool lastLevel = level->depth >= LastDungeonDepth();
    const int32_t turnsHere = HeroInputTurns - D.levelStartTurn;
    // Healthy, and a modest look round this level done: on to the stairs down once they are
    // known, rather than clearing every square (exploring goes on while they are not).
    const bool longEnough = turnsHere > kExploreTurnsPerLevel && autoplay::RestPolicy::Fit(hero->health, maxHealth);
    if (!longEnough) {
        path = Route(level, hero, false, [&](int32_t x, int32_t y) { return Frontier(level, hero, x, y); });
        if (!path.empty()) {
            StepAlong(hero, path, "explore");
            return;
        }
    }
    // The last level: the final boss, once seen; a side dimension: its portal back, once seen.
    // Until then the hero explores to find them, the zoos too.
    const bool seeking = lastLevel || level->isSideDimension != 0;
    if (lastLevel) {
        path = autoplay::BossRoute(level, hero, *D.memory, &D.boss,
                                   [&](int32_t x, int32_t y) { return Passable(level, hero, x, y, true); });
        if (!path.empty()) {
            StepAlong(hero, path, "go for the final boss");
            return;
        }
    } else if (level->isSideDimension != 0) {
        path = Route(level, hero, true, [&](int32_t x, int32_t y) { return Remembered(x, y, autoplay::HeroMemory::kPortal); });
        if (!path.empty()) {
            StepAlong(hero, path, "portal back");
            return;
        }
    }
    if (seeking) {
        for (bool zoo : {false, true}) {
            path = Route(level, hero, zoo, [&](int32_t x, int32_t y) { return Frontier(level, hero, x, y); });
            if (!path.empty()) {
                StepAlong(hero, path, lastLevel ? "explore for the final boss" : "explore for the portal back");
                return;
            }
        }
    }
    for (bool zoo : {false, true}) {
        if (seeking) break;
        path = Route(level, hero, zoo, [&](int32_t x, int32_t y) { return level->SquareKind(x, y) == SquareType::StairsDown; });
        if (!path.empty()) {
            // A level he does not know is no place to arrive hurt: a rest first.
            if (RestIfHurt(hero, threatened, true)) return;
            StepAlong(hero, path, "stairs down");
            return;
        }
    }
    if (longEnough) {
        path = Route(level, hero, false, [&](int32_t x, int32_t y) { return Frontier(level, hero, x, y); });
        if (!path.empty()) {
            StepAlong(hero, path, "explore");
            return;
        }
    }
    path = Route(level, hero, true, [&](int32_t x, int32_t y) { return Frontier(level, hero, x, y); });
    if (!path.empty()) {
        StepAlong(hero, path, "explore a zoo");
        return;
    }
    // Nothing seen yet that leads on: a level just arrived on shows itself after a turn, so
    // the hero rests one, once per level.
    if (!D.lookedRound) {
        D.lookedRound = true;
        Rest(hero);
        D.lastAction = "look round";
        return;
    }
    if (TeleporterOn(level, hero->x, hero->y) != nullptr && !D.offGlyph) {
        // Standing on a glyph the way back through it is a step off and on again.
        path = Route(level, hero, true, [&](int32_t x, int32_t y) { return Passable(level, hero, x, y, true); });
        if (!path.empty()) {
            D.offGlyph = true;
            StepAlong(hero, path, "step off the glyph");
            return;
        }
    }
    if (!D.crossTraps) {
        // Every way on crosses a spotted trap: walk over them from now on.
        D.crossTraps = true;
        D.lastAction = "look again, traps and all";
        return;
    }
    LogLevelMap(level, hero);
    if (lastLevel) Stuck("no path: the final boss cannot be found or reached; " + Surroundings(level, hero));
    if (level->isSideDimension != 0) Stuck("no path: no way back out of the side dimension; " + Surroundings(level, hero));
    Stuck("no path: no unexplored square and no stairs down can be reached; " + Surroundings(level, hero));
}

// One line per action in the game's log (kept with --keep-logs): the turn, the hero's health,
// the action and the hostile creatures next to the hero, to tell afterwards what a death came of.
void Trace(Player* hero, Level* level) {
    if (CurrentPlayer != hero || CurrentLevel != level) return;
    std::string near;
    for (GameObj* obj : level->monsters) {
        auto* m = dynamic_cast<Monster*>(obj);
        if (!Hostile(m) || Distance(m->x, m->y, hero->x, hero->y) > 2) continue;
        near += " [" + m->GetName() + " " + std::to_string(m->health) + "/" + std::to_string(m->stat[0]) + "]";
    }
    std::printf("autoplay: depth %d turn %d health %d/%d level %d at (%d, %d): %s;%s\n", D.levelDepth, HeroInputTurns, hero->health,
                hero->stat[0], hero->level, hero->x, hero->y, D.lastAction.c_str(), near.c_str());
}

// Follows the final fight on the last level at each pass (FinalFightMeasure).
void NoteFinalFight(Level* level, Player* hero, bool dead) {
    if (level->depth < LastDungeonDepth() || level->isSideDimension != 0) return;
    autoplay::BossTurn now;
    now.turn = HeroInputTurns;
    now.health = hero->health;
    now.maxHealth = hero->stat[0];
    now.seen = dead || autoplay::LookAround(level, hero).boss != nullptr;
    now.begins = autoplay::FinalFightBegins(level, hero);
    now.dead = dead;
    D.fight.Note(now);
}

// The final boss fell (the game shows the victory screen at its next pass).
bool TellVictory() {
    Player* hero = CurrentPlayer;
    if (!VictoryFlag || hero == nullptr || CurrentLevel == nullptr) return false;
    EmitLevelLine();
    // The pass after the killing turn ends the fight (the blows of that turn count).
    NoteFinalFight(CurrentLevel, hero, true);
    if (D.fight.Ended()) {
        const GameResult::Fight f = D.fight.Result();
        Emit("FIGHT %d %d %d %d %d", f.turns, f.startHealth, f.lost, f.lowest, f.maxHealth);
    }
    Emit("END victory %d %d %d %d %d", D.levelDepth, HeroInputTurns, hero->x, hero->y, hero->score);
    D.finished = true;
    return true;
}

void Drive() {
    Player* hero = CurrentPlayer;
    Level* level = CurrentLevel;
    // Once the end is told, the closing screens are answered like any waiting window.
    if (hero == nullptr || level == nullptr || D.finished) return;
    D.pollsIdle = 0;
    D.gameSeen = true;
    if (!D.started) {
        D.started = true;
        Setup(hero);
        return;
    }
    NoteLevel(level, hero);
    // The square the hero stands on let it in: the refusals counted on it are forgotten (a
    // corridor crossed many times is no refusing square).
    D.tries.erase({hero->x, hero->y});
    // A pass that finds the boss fallen is noted once, as his fall (TellVictory): noted first as
    // a pass like any other, the boss no longer counts as seen there, and the life the killing
    // turn cost would be lost from the fight when he was out of sight at the pass before.
    if (!VictoryFlag) NoteFinalFight(level, hero, false);
    if (TellVictory()) return;
    if (hero->dead != 0) {
        EmitLevelLine();
        Emit("END death %d %d %d %d %s%s", D.levelDepth, HeroInputTurns, hero->x, hero->y, D.levelSide ? "(in a side dimension) " : "",
             hero->deathCause.empty() ? "(no cause)" : hero->deathCause.c_str());
        D.finished = true;
        // Any click now leads to the death screen.
        OpenInputScriptText(SeedLine() + "wait 100\nclick 1 400 300\n");
        return;
    }
    if (HeroInputTurns >= Opt.turnLimit) {
        // The game is left as the settings window's save and quit leaves it: the hero's save
        // is written, the game torn down and the title menu left, so that the memory the game
        // used counts the save.
        EmitLevelLine();
        Emit("END stuck %d %d %d %d turn limit", D.levelDepth, HeroInputTurns, hero->x, hero->y);
        D.finished = true;
        SaveOnLeaveFlag = true;
        LeaveGameFlag = true;
        return;
    }
    // A key step or a script of ours is still under way: the game goes on with it first.
    if (InputScriptActive() || !MoveKeyQueue.empty() || StepFlags[0] || StepFlags[1] || StepFlags[2] || StepFlags[3]) {
        return;
    }
    const int32_t turns = HeroInputTurns;
    const int32_t x = hero->x;
    const int32_t y = hero->y;
    Act(hero, level);
    // As after a click or a key: the action's pictures are shown and what waited behind them
    // (the rest of the action, its turn) is done before its outcome is read.
    PlayScreenEvents();
    Trace(hero, level);
    if (TellVictory()) return;
    if (CurrentPlayer != hero || HeroInputTurns != turns || CurrentLevel != level || hero->x != x || hero->y != y) {
        D.idlePasses = 0;
    } else if (++D.idlePasses > 80) {
        Stuck("no progress: " + D.lastAction);
    }
}

std::string ExeFolder() {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string folder = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
    return folder.substr(0, folder.find_last_of('/') + 1);
}

int RunChild(uint32_t seed, const std::string& userDir, const std::string& logPath, int fd) {
    ResultFd = fd;
    GameSeed = seed;
    setenv("VAULTMERE_USER_DIR", userDir.c_str(), 1);
    setenv("VAULTMERE_FRAME_MS", std::to_string(Opt.frameMs).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    unsetenv("VAULTMERE_INPUT_SCRIPT");
    unsetenv("VAULTMERE_INPUT_RECORD");
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log < 0) log = open("/dev/null", O_WRONLY);
    if (log >= 0) {
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        close(log);
    }
    if (chdir((ExeFolder() + "game").c_str()) != 0) {
        Emit("END stuck 0 0 -1 -1 no game folder beside the program");
        return 2;
    }
    OpenInputScriptText(SeedLine());
    SetInputScriptSource(AnswerWaitingWindow);
    PlayLoopDriver = Drive;
    std::vector<std::string> args = {"vaultmere",
                                     "-no-initial-config",
                                     "-nomusic",
                                     "-nosound",
                                     "-player-random-build",
                                     "-player-name=Autoplay",
                                     "-player-difficulty=" + std::to_string(Opt.difficulty),
                                     "-player-quickie=" + std::to_string(Opt.quick ? 1 : 0),
                                     "-player-extended=" + std::to_string(Opt.extended ? 1 : 0),
                                     "-player-permadeath=" + std::to_string(Opt.permadeath ? 1 : 0)};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const int rc = GameMain(static_cast<int>(args.size()), argv.data());
    if (!D.finished) Emit("END stuck 0 %d -1 -1 the game ended without a death or a victory", HeroInputTurns);
    Emit("EXIT %d", rc);
    return rc;
}

// ---------------------------------------------------------------------------------------
// The parent: one child per seed, its report read back, and the table.

bool SanitizerReported(const std::string& logPath) {
    FILE* f = std::fopen(logPath.c_str(), "rb");
    if (f == nullptr) return false;
    std::string text;
    char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, got);
    std::fclose(f);
    return text.find("ERROR: AddressSanitizer") != std::string::npos ||
           text.find("ERROR: LeakSanitizer") != std::string::npos || text.find("runtime error:") != std::string::npos;
}

void RemoveTree(const std::string& path) {
    const std::string command = "rm -rf '" + path + "'";
    if (path.find('\'') == std::string::npos && std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "autoplay: could not remove %s\n", path.c_str());
    }
}

// One game under way: its child process, the pipe its report comes through and its folders.
struct RunningGame {
    uint32_t seed = 0;
    pid_t child = -1;
    int fd = -1;
    std::string report;
    std::chrono::steady_clock::time_point begin;
    std::string userDir;
    std::string logPath;
    bool ownDir = false;
};

// Starts the game of one seed in its own child process; false (with `failed` filled) when no
// user folder can be made.
bool StartGame(uint32_t seed, RunningGame* game, GameResult* failed) {
    game->seed = seed;
    game->userDir = Opt.userDir;
    game->ownDir = false;
    if (game->userDir.empty()) {
        char pattern[] = "/tmp/autoplay.XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            failed->seed = seed;
            failed->kind = "stuck";
            failed->detail = "no temporary user folder";
            return false;
        }
        game->userDir = pattern;
        game->ownDir = true;
    }
    game->logPath = (Opt.keepLogs.empty() ? game->userDir : Opt.keepLogs) + "/autoplay_seed" + std::to_string(seed) + ".log";
    int fds[2];
    if (pipe(fds) != 0) std::exit(2);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // The processor-time limit: SIGXCPU at the limit, SIGKILL a little later should the
        // signal be caught or ignored.
        const rlimit cpu = {static_cast<rlim_t>(Opt.gameTimeout), static_cast<rlim_t>(Opt.gameTimeout) + 5};
        setrlimit(RLIMIT_CPU, &cpu);
        // A normal exit, so that the game's exit handlers (and a leak checker) run.
        std::exit(RunChild(seed, game->userDir, game->logPath, fds[1]) == 0 ? 0 : 3);
    }
    close(fds[1]);
    game->child = child;
    game->fd = fds[0];
    game->begin = std::chrono::steady_clock::now();
    return true;
}

// Reads what the child has written; true once its pipe is closed.
bool ReadReport(RunningGame* game) {
    char chunk[4096];
    const ssize_t n = read(game->fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) return false;
    if (n <= 0) return true;
    game->report.append(chunk, static_cast<size_t>(n));
    return false;
}

int64_t WallTimeoutSeconds() {
    return Opt.gameWallTimeout > 0 ? Opt.gameWallTimeout : 4LL * Opt.gameTimeout + 60;
}

int64_t MillisecondsLeft(const RunningGame& game) {
    const auto spent = std::chrono::steady_clock::now() - game.begin;
    return WallTimeoutSeconds() * 1000 - std::chrono::duration_cast<std::chrono::milliseconds>(spent).count();
}

// Collects the child (killed first when it hung) and turns its report into the game's result.
GameResult FinishGame(RunningGame* game, bool hung) {
    if (hung) kill(game->child, SIGKILL);
    close(game->fd);
    int status = 0;
    rusage usage = {};
    while (wait4(game->child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const double cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // Killed by the processor-time limit: SIGXCPU, or SIGKILL once the hard limit is reached.
    const bool outOfTime = WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU ||
                                                   (WTERMSIG(status) == SIGKILL && cpuSeconds >= Opt.gameTimeout));
    GameResult r = ParseReport(game->seed, game->report);
    if (hung) {
        r.kind = "hang";
        r.detail = "no end within " + std::to_string(WallTimeoutSeconds()) + " s of wall clock";
    } else if (outOfTime) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "no end within %d s of processor time (%.1f s used)", Opt.gameTimeout,
                      cpuSeconds);
        r.kind = "hang";
        r.detail = detail;
    } else if (WIFSIGNALED(status)) {
        r.detail = "signal " + std::to_string(WTERMSIG(status)) + (r.kind.empty() ? "" : " after " + r.kind);
        r.kind = "crash";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && r.kind != "stuck") {
        r.kind = "crash";
        r.detail = "exit code " + std::to_string(WEXITSTATUS(status));
    }
    r.sanitizer = SanitizerReported(game->logPath);
    if (game->ownDir) RemoveTree(game->userDir);
    return r;
}

// Plays every seed, up to `jobs` games at a time, and hands each result to `done` as it ends.
template <typename Done>
void PlayAll(const std::vector<uint32_t>& seeds, int32_t jobs, Done done) {
    std::vector<RunningGame> running;
    size_t next = 0;
    while (next < seeds.size() || !running.empty()) {
        while (next < seeds.size() && static_cast<int32_t>(running.size()) < jobs) {
            RunningGame game;
            GameResult failed;
            if (StartGame(seeds[next++], &game, &failed)) {
                running.push_back(game);
            } else {
                done(failed);
            }
        }
        std::vector<pollfd> polls;
        int64_t wait = 1000;
        for (const RunningGame& game : running) {
            polls.push_back(pollfd{game.fd, POLLIN, 0});
            wait = std::min(wait, std::max<int64_t>(0, MillisecondsLeft(game)));
        }
        const int ready = poll(polls.data(), polls.size(), static_cast<int>(wait));
        if (ready < 0 && errno != EINTR) std::exit(2);
        for (size_t i = running.size(); i-- > 0;) {
            const bool readable = ready > 0 && (polls[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
            const bool closed = readable && ReadReport(&running[i]);
            const bool hung = !closed && MillisecondsLeft(running[i]) <= 0;
            if (!closed && !hung) continue;
            done(FinishGame(&running[i], hung));
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

bool ParseSeeds(const std::string& text, uint32_t first, std::vector<uint32_t>* out) {
    if (text.find(',') == std::string::npos) {
        const int32_t n = std::atoi(text.c_str());
        if (n <= 0) return false;
        for (int32_t i = 0; i < n; ++i) out->push_back(first + static_cast<uint32_t>(i));
        return true;
    }
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.empty()) continue;
        out->push_back(static_cast<uint32_t>(std::strtoul(item.c_str(), nullptr, 10)));
    }
    return !out->empty();
}

// A whole number and nothing else; false for "abc", "12x" or an empty text.
bool ParseNumber(const char* text, int32_t* out) {
    if (text == nullptr || *text == '\0') return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
    *out = static_cast<int32_t>(value);
    return true;
}

int Usage() {
    std::printf(
        "usage: autoplay [--seeds N | --seeds A,B,C | --seed S] [--first-seed S] [--difficulty easy|normal|hard]\n"
        "                [--quick] [--extended] [--start-depth LEVEL] [--hero-level L] [--hero-bonus B] [--turn-limit T]\n"
        "                [--permadeath] [--save-at-start] [--user-dir DIR] [--keep-logs DIR]\n"
        "                [--game-timeout CPU_SECONDS] [--game-wall-timeout SECONDS] [--jobs N] [--frame-ms MS]\n"
        "                [--quiet]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string seedsText = "1";
    uint32_t firstSeed = 1;
    int32_t number = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seeds" && hasValue) {
            seedsText = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            seedsText = std::string(argv[++i]) + ",";
        } else if (arg == "--first-seed" && hasValue) {
            firstSeed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--difficulty" && hasValue) {
            const std::string d = argv[++i];
            Opt.difficulty = d == "easy" ? 0 : d == "normal" || d == "medium" ? 1 : d == "hard" ? 2 : ParseNumber(d.c_str(), &number) ? number : -1;
            if (Opt.difficulty < 0 || Opt.difficulty > 2) return Usage();
        } else if (arg == "--quick") {
            Opt.quick = true;
        } else if (arg == "--extended") {
            Opt.extended = true;
        } else if (arg == "--permadeath") {
            Opt.permadeath = true;
        } else if (arg == "--save-at-start") {
            Opt.saveAtStart = true;
        } else if (arg == "--start-depth" && hasValue) {
            if (!ParseNumber(argv[++i], &number)) return Usage();
            Opt.startDepth = std::max(0, number - 1);
        } else if (arg == "--hero-level" && hasValue) {
            if (!ParseNumber(argv[++i], &Opt.heroLevel)) return Usage();
        } else if (arg == "--hero-bonus" && hasValue) {
            if (!ParseNumber(argv[++i], &number)) return Usage();
            Opt.heroBonus = std::max(0, number);
        } else if (arg == "--turn-limit" && hasValue) {
            if (!ParseNumber(argv[++i], &number)) return Usage();
            Opt.turnLimit = std::max(1, number);
        } else if (arg == "--jobs" && hasValue) {
            if (!ParseNumber(argv[++i], &number)) return Usage();
            Opt.jobs = std::max(1, number);
        } else if (arg == "--frame-ms" && hasValue) {
            if (!ParseNumber(argv[++i], &number) || number < 1 || number > 1000) return Usage();
            Opt.frameMs = number;
        } else if (arg == "--game-timeout" && hasValue) {
            if (!ParseNumber(argv[++i], &number)) return Usage();
            Opt.gameTimeout = std::max(1, number);
        } else if (arg == "--game-wall-timeout" && hasValue) {
            if (!ParseNumber(argv[++i], &number)) return Usage();
            Opt.gameWallTimeout = std::max(1, number);
        } else if (arg == "--user-dir" && hasValue) {
            Opt.userDir = argv[++i];
        } else if (arg == "--keep-logs" && hasValue) {
            Opt.keepLogs = argv[++i];
        } else if (arg == "--quiet") {
            Opt.quiet = true;
        } else {
            return Usage();
        }
    }
    if (!ParseSeeds(seedsText, firstSeed, &Opt.seeds)) return Usage();
    if (!Opt.userDir.empty() && Opt.seeds.size() != 1) {
        std::printf("autoplay: --user-dir takes one seed\n");
        return 2;
    }
    if (!Opt.keepLogs.empty()) mkdir(Opt.keepLogs.c_str(), 0755);
    std::vector<GameResult> results;
    bool failed = false;
    PlayAll(Opt.seeds, Opt.jobs, [&](const GameResult& r) {
        if (!Opt.quiet || r.Failure()) PrintGame(r);
        for (const std::string& name : r.saved) std::printf("  saved at the start: %s\n", name.c_str());
        failed = failed || r.Failure();
        results.push_back(r);
    });
    // The games end in any order when several run at once: the table lists them by seed.
    std::stable_sort(results.begin(), results.end(), [](const GameResult& a, const GameResult& b) { return a.seed < b.seed; });
    PrintTable(results);
    return failed ? 1 : 0;
}
