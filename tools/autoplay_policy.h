#pragma once
// What autoplay's hero knows and may do, kept apart from the driver so that tests can call it:
// which monsters it sees, which squares it knows, the way over known squares to a goal, the
// squares that lead into the unknown, where it believes the final boss to be, the level boost
// of --hero-level and the use of a backpack item as its right click.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "creatures/monster.h"
#include "creatures/player.h"
#include "creatures/shopkeeper.h"
#include "creatures/spell.h"
#include "interface/layout.h"
#include "interface/screen_event_player.h"
#include "items_fixtures/breakable.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/passages.h"
#include "items_fixtures/skill_item.h"
#include "items_fixtures/weapon.h"
#include "levelgen/level_content.h"
#include "levels/level.h"
#include "levels/tile_effects.h"
#include "shell/click_dispatch.h"
#include "shell/game_input.h"
#include "shell/play_input.h"
#include "shell/turn_engine.h"

namespace autoplay {

using Square = std::pair<int32_t, int32_t>;
using Path = std::vector<Square>;

inline bool Hostile(Monster* m) {
    return m != nullptr && m->dead == 0 && !m->tame && m->pacifyTurns <= 0 && dynamic_cast<Shopkeeper*>(m) == nullptr;
}

inline bool IsBoss(Monster* m) { return m != nullptr && m->customName == kFinalBossDisplayName; }

inline int32_t Distance(int32_t ax, int32_t ay, int32_t bx, int32_t by) { return std::abs(ax - bx) + std::abs(ay - by); }

// In the hero's sight this turn.
inline bool InSight(Level* level, int32_t x, int32_t y) {
    const LevelCell* cell = level->GetCell(x, y);
    return cell != nullptr && (cell->flags & SquareFlag::Visible) != 0;
}

// Seen at some time, or shown by a map: what the hero may know of the square's ground.
inline bool Seen(Level* level, int32_t x, int32_t y) {
    const LevelCell* cell = level->GetCell(x, y);
    return cell != nullptr && (cell->flags & (SquareFlag::Explored | SquareFlag::Visible | SquareFlag::Mapped)) != 0;
}

// The hero knows the square's ground: he has had it in sight, or a map has shown it. The top
// of a wall drawn beside what is in sight (mapped, never explored) shows that wall, not the
// ground of the square it is drawn on.
inline bool GroundKnown(Level* level, int32_t x, int32_t y) {
    const LevelCell* cell = level->GetCell(x, y);
    return cell != nullptr && (cell->flags & (SquareFlag::Explored | SquareFlag::Visible)) != 0;
}

// A square drawn only as the top of a wall (mapped, never explored): the hero sees the wall's
// top there, and no step shows more of it. He goes by the picture the view draws on the square,
// never by the ground beneath it: a marked square with no top drawn shows him nothing, whatever
// it is.
inline bool WallTopShown(Level* level, int32_t x, int32_t y) {
    const LevelCell* cell = level->GetCell(x, y);
    if (cell == nullptr || (cell->flags & SquareFlag::Mapped) == 0 ||
        (cell->flags & (SquareFlag::Explored | SquareFlag::Visible)) != 0) {
        return false;
    }
    return level->TopTile(x, y) != nullptr;
}

// The hero sees the monster now: its square is in sight and it is not hidden from him.
inline bool HeroSees(Level* level, Monster* m) {
    return m != nullptr && InSight(level, m->x, m->y) && !m->HiddenFromHero();
}

// The glyph on the square that sends whoever steps on it elsewhere, or null.
inline Teleporter* TeleporterOn(Level* level, int32_t x, int32_t y) {
    LevelCell* cell = level->GetCell(x, y);
    if (cell == nullptr) return nullptr;
    for (GameObj* obj : cell->contents) {
        if (auto* glyph = dynamic_cast<Teleporter*>(obj)) return glyph;
    }
    return nullptr;
}

// What the hero remembers of a level beyond its seen flags: the squares he has had in sight
// himself (a map read shows the ground, not what lies or stands there), and the glyphs he has
// stepped on with where each sent him (their pairs are not to be known before).
struct HeroMemory {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> looked;
    std::vector<uint8_t> things;    // what stood on each square when he last had it in sight
    std::map<Square, bool> glyphs;  // a glyph stepped on: true when it sent him to its partner

    // What may stand on a square, as the hero saw it there (creatures aside: those he knows
    // only while he sees them).
    enum Thing : uint8_t { kSpottedTrap = 1, kPortal = 2, kGlyph = 4, kShutDoor = 8, kBlocker = 16 };
    static uint8_t ThingsOn(Level* level, int32_t x, int32_t y) {
        const LevelCell* cell = level->GetCell(x, y);
        if (cell == nullptr) return 0;
        uint8_t found = 0;
        for (GameObj* obj : cell->contents) {
            if (obj == nullptr || obj->IsCreature() != 0) continue;
            if (obj->IsSpottedTrap()) found |= kSpottedTrap;
            if (dynamic_cast<Portal*>(obj) != nullptr) found |= kPortal;
            if (dynamic_cast<Teleporter*>(obj) != nullptr) found |= kGlyph;
            if (obj->blocksMovement == 0 || obj->passable != 0) continue;
            if (obj->IsDoorOrLever() != 0) {
                found |= kShutDoor;
            } else if (dynamic_cast<Breakable*>(obj) == nullptr) {
                // A sack or a crate in the way breaks when the hero bumps into it.
                found |= kBlocker;
            }
        }
        return found;
    }

    // Starts the memory of a level: whatever it already shows as seen by sight.
    void Begin(Level* level) {
        width = level->width;
        height = level->height;
        looked.assign(static_cast<size_t>(width * height), 0);
        things.assign(static_cast<size_t>(width * height), 0);
        glyphs.clear();
        Look(level);
    }
    // Notes the squares in sight now.
    void Look(Level* level) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (!InSight(level, x, y)) continue;
                looked[static_cast<size_t>(y * width + x)] = 1;
                things[static_cast<size_t>(y * width + x)] = ThingsOn(level, x, y);
            }
        }
    }
    // Had in sight once. The top of a wall shown beside what is in sight counts: no step
    // shows more of it.
    bool Looked(Level* level, int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        return looked[static_cast<size_t>(y * width + x)] != 0 || WallTopShown(level, x, y);
    }
    // What he saw on the square when he last had it in sight (nothing on ground a map showed).
    uint8_t Things(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return things[static_cast<size_t>(y * width + x)];
    }
    bool Has(int32_t x, int32_t y, Thing thing) const { return (Things(x, y) & thing) != 0; }
    // The hero was on `from` last time and stands on `to` now: a step onto a glyph that sent
    // him on teaches him where it leads, and one that left him standing on it that it leads
    // nowhere.
    void Moved(Level* level, Square from, Square to) {
        if (from == to) return;
        if (TeleporterOn(level, to.first, to.second) != nullptr && std::abs(from.first - to.first) <= 1 &&
            std::abs(from.second - to.second) <= 1) {
            glyphs[to] = false;
            return;
        }
        static const int32_t kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
        static const int32_t kDy[8] = {0, 0, 1, -1, 1, -1, 1, -1};
        for (int d = 0; d < 8; ++d) {
            const Square at(from.first + kDx[d], from.second + kDy[d]);
            const Teleporter* glyph = TeleporterOn(level, at.first, at.second);
            if (glyph != nullptr && glyph->partnerX == to.first && glyph->partnerY == to.second) glyphs[at] = true;
        }
    }
    bool Tried(Square glyph) const { return glyphs.count(glyph) != 0; }
    bool Leads(Square glyph) const {
        const auto found = glyphs.find(glyph);
        return found != glyphs.end() && found->second;
    }
};

// A seen ally on the square that a step swaps places with; an ally the hero does not see is
// not his to know of.
inline bool SeenAllyOn(Level* level, Player* hero, int32_t x, int32_t y) {
    LevelCell* cell = level->GetCell(x, y);
    if (cell == nullptr || !InSight(level, x, y)) return false;
    for (GameObj* obj : cell->contents) {
        if (obj == nullptr || obj == hero || obj->blocksMovement == 0 || obj->passable == 0) continue;
        auto* m = dynamic_cast<Monster*>(obj);
        if (m == nullptr || HeroSees(level, m)) return true;
    }
    return false;
}

// A square the hero may cross on the way somewhere: ground he knows to be walkable (stairs
// only as the goal, zoo floor only when `zoo`) where he last saw nothing that stops him (a
// spotted trap unless `crossTraps`, a portal outside a side dimension, a fixture in the way)
// and where no creature he sees now stands in his way. Closed doors, breakables and hostile
// monsters count as open: they are dealt with when the hero stands before them.
inline bool Crossable(Level* level, Player* hero, const HeroMemory& memory, int32_t x, int32_t y, bool zoo,
                      bool crossTraps) {
    if (!GroundKnown(level, x, y)) return false;
    const int32_t kind = level->SquareKind(x, y);
    if (!IsWalkableSquareType(kind) || kind == SquareType::StairsUp || kind == SquareType::StairsDown) return false;
    if (!zoo && kind == SquareType::ZooFloor) return false;
    const uint8_t things = memory.Things(x, y);
    if ((things & HeroMemory::kSpottedTrap) != 0 && !crossTraps) return false;
    // A portal leads to a side dimension of monsters of any depth: a fight it cannot pick.
    if (level->isSideDimension == 0 && (things & HeroMemory::kPortal) != 0) return false;
    if ((things & HeroMemory::kBlocker) != 0) return false;
    // An ally blocks but lets the hero swap places with it; one he does not see is not his to
    // go round.
    for (GameObj* obj : level->GetCell(x, y)->contents) {
        auto* m = dynamic_cast<Monster*>(obj);
        if (m == nullptr || obj == hero || obj->blocksMovement == 0 || obj->passable != 0) continue;
        if (!Hostile(m) && HeroSees(level, m)) return false;
    }
    return true;
}

// The hostile monsters the hero sees: the one he strikes next to him, the nearest awake one
// within eight squares that hunts him (none of those in `leftBe`), and the final boss.
struct Sighting {
    Monster* adjacent = nullptr;
    Monster* hunting = nullptr;
    Monster* boss = nullptr;
};

// Of the hero's life, the part below which he is low: he flees up the stairs near, and with
// nothing to drink he steps away from two or more.
constexpr int32_t kLowLifePercent = 35;

inline bool LowOnLife(Player* hero) {
    return static_cast<int64_t>(hero->health) * 100 < static_cast<int64_t>(std::max(1, hero->stat[0])) * kLowLifePercent;
}

// A monster whose health bar shows a fifth of its life or less: a blow or two finishes it.
inline bool NearlyFinished(Monster* m) {
    return static_cast<int64_t>(m->health) * 5 <= static_cast<int64_t>(std::max(1, m->stat[0]));
}

inline Sighting LookAround(Level* level, Player* hero, const std::set<const Monster*>* leftBe = nullptr) {
    Sighting s;
    int32_t huntDistance = 1 << 30;
    Monster* bossNext = nullptr;
    Monster* other = nullptr;
    Monster* finishing = nullptr;
    for (GameObj* obj : level->monsters) {
        auto* m = dynamic_cast<Monster*>(obj);
        if (!Hostile(m) || !HeroSees(level, m)) continue;
        if (IsBoss(m)) s.boss = m;
        const int32_t d = Distance(m->x, m->y, hero->x, hero->y);
        if (d == 1) {
            if (IsBoss(m)) {
                bossNext = m;
            } else {
                if (other == nullptr) other = m;
                if (finishing == nullptr && NearlyFinished(m)) finishing = m;
            }
        }
        if (leftBe != nullptr && leftBe->count(m) != 0) continue;
        if (d > 1 && d <= 8 && !m->HasStatus(Monster::kStatusAsleep) && d < huntDistance) {
            s.hunting = m;
            huntDistance = d;
        }
    }
    // The boss next to him is the one he strikes: the fight is won when he falls. Only when the
    // hero is low and another neighbour is all but finished does that one go first: a blow or
    // two ends its blows, which could otherwise end him.
    s.adjacent = bossNext != nullptr ? bossNext : other;
    if (bossNext != nullptr && finishing != nullptr && LowOnLife(hero)) s.adjacent = finishing;
    return s;
}

// Breadth-first search from the hero to the first square `goal` accepts (which need not be
// passable itself); the path without the hero's square, or empty. Only seen squares that
// `passable` accepts are crossed. A glyph square leads to its partner square only (stepping on
// it is the way there), and only once the hero has been sent there by it.
template <typename Passable, typename Goal>
Path Route(Level* level, Player* hero, const HeroMemory& memory, Passable passable, Goal goal) {
    const int32_t w = level->width;
    const int32_t h = level->height;
    std::vector<int32_t> from(static_cast<size_t>(w * h), -2);
    std::deque<int32_t> queue;
    const int32_t start = hero->y * w + hero->x;
    from[static_cast<size_t>(start)] = -1;
    queue.push_back(start);
    static const int32_t kDx[4] = {1, -1, 0, 0};
    static const int32_t kDy[4] = {0, 0, 1, -1};
    while (!queue.empty()) {
        const int32_t at = queue.front();
        queue.pop_front();
        const int32_t x = at % w;
        const int32_t y = at / w;
        if (at != start && goal(x, y)) {
            Path path;
            for (int32_t p = at; p != start; p = from[static_cast<size_t>(p)]) path.emplace_back(p % w, p / w);
            std::reverse(path.begin(), path.end());
            return path;
        }
        if (at != start && !passable(x, y)) continue;
        if (at != start && memory.Has(x, y, HeroMemory::kGlyph)) {
            // Where it sent him: he landed there.
            const Teleporter* glyph = memory.Leads(Square(x, y)) ? TeleporterOn(level, x, y) : nullptr;
            if (glyph != nullptr && level->IsInside(glyph->partnerX, glyph->partnerY)) {
                const int32_t n = glyph->partnerY * w + glyph->partnerX;
                if (from[static_cast<size_t>(n)] == -2) {
                    from[static_cast<size_t>(n)] = at;
                    queue.push_back(n);
                }
            }
            continue;
        }
        for (int d = 0; d < 4; ++d) {
            const int32_t nx = x + kDx[d];
            const int32_t ny = y + kDy[d];
            if (!level->IsInside(nx, ny)) continue;
            const int32_t n = ny * w + nx;
            if (from[static_cast<size_t>(n)] != -2) continue;
            if (!GroundKnown(level, nx, ny)) continue;
            from[static_cast<size_t>(n)] = at;
            queue.push_back(n);
        }
    }
    return {};
}

// A seen square the hero may cross with a neighbour he has never had in sight (a map shows
// its ground, not what is on it), or a glyph he has never stepped on: a step there shows more.
// What the unseen squares are, and where a glyph leads, are not his to know.
template <typename Passable>
bool Frontier(Level* level, const HeroMemory& memory, int32_t x, int32_t y, Passable passable) {
    if (!GroundKnown(level, x, y) || !passable(x, y)) return false;
    static const int32_t kDx[4] = {1, -1, 0, 0};
    static const int32_t kDy[4] = {0, 0, 1, -1};
    for (int d = 0; d < 4; ++d) {
        const int32_t nx = x + kDx[d];
        const int32_t ny = y + kDy[d];
        if (level->IsInside(nx, ny) && (!Seen(level, nx, ny) || !memory.Looked(level, nx, ny))) return true;
    }
    return memory.Has(x, y, HeroMemory::kGlyph) && !memory.Tried(Square(x, y));
}

// Where the hero believes the final boss to be: where he saw it last.
struct BossMemory {
    bool known = false;
    Square at;
};

// The way over seen squares to where the final boss was last seen; empty while it has not
// been seen (the hero explores to find it). Seeing it again moves the goal with it; reaching
// the square without seeing it there forgets it.
template <typename Passable>
Path BossRoute(Level* level, Player* hero, const HeroMemory& seen, BossMemory* memory, Passable passable) {
    if (Monster* boss = LookAround(level, hero).boss) {
        memory->known = true;
        memory->at = Square(boss->x, boss->y);
    } else if (memory->known && Distance(hero->x, hero->y, memory->at.first, memory->at.second) <= 1) {
        memory->known = false;
    }
    if (!memory->known) return {};
    const Square goal = memory->at;
    return Route(level, hero, seen, passable, [&](int32_t x, int32_t y) { return Square(x, y) == goal; });
}

// The level a memory of the hero's belongs to: a level other than the last one's (a side
// dimension counts at the depth it was entered from) starts the memory afresh.
class LevelWatch {
public:
    // True when `level` is not the level of the last call.
    bool Changed(Level* level) {
        const bool side = level->isSideDimension != 0;
        const int32_t depth = side ? level->returnDepth : level->depth;
        if (level == level_ && depth == depth_ && side == side_) return false;
        level_ = level;
        depth_ = depth;
        side_ = side;
        return true;
    }

private:
    const Level* level_ = nullptr;
    int32_t depth_ = -1;
    bool side_ = false;
};

// The monster the hero goes for when nothing stands next to him. Once he goes for one he keeps
// to it while he sees it, whatever its distance, and goes on to where he saw it last when it
// steps out of sight: a monster that counted as hunting him from one square and not from the
// next (a step round a wall that took him further off, a corner that hid it) had him step to
// and fro between the two for good. He leaves a monster be when a dozen steps toward it in a
// row bring him no nearer (it keeps its distance, or stands where he cannot get to it), or no
// way he knows leads to it: for a while it draws him no more, though he still fights it when
// it comes next to him. What he remembers belongs to the level he stands on.
// A monster is remembered by its address only while it is on the level's list: the list is read
// again at every call and what left it is forgotten, so a monster made later at a dead one's
// address is never taken for it (where the allocator puts a new monster may differ from run to
// run, and the same seed must play the same game). Forgetting changes no choice: what he goes
// for out of sight he goes for by the square he saw it on, dead or alive, as a player would.
class Pursuit {
public:
    static constexpr int32_t kPatience = 12;  // steps in a row that bring him no nearer
    static constexpr int32_t kLeaveBe = 150;  // turns a monster left be draws him no more

    // The monsters left be at this turn (for LookAround).
    std::set<const Monster*> LeftBe(Level* level, int32_t turn) {
        Arrive(level);
        ForgetTheGone(level);
        std::set<const Monster*> left;
        for (const auto& entry : leftBe_) {
            if (entry.second > turn) left.insert(entry.first);
        }
        return left;
    }
    // The square the hero goes to this turn: the monster LookAround found hunting him (a new
    // target), else the one he went for before, where it stands in his sight or where he saw it
    // last. False when he goes for none.
    bool Goal(Level* level, Player* hero, Monster* hunting, Square* goal) {
        Arrive(level);
        ForgetTheGone(level);
        if (hunting != nullptr && hunting != target_) {
            target_ = hunting;
            chasing_ = true;
            lastSeen_ = Square(hunting->x, hunting->y);
            progress_ = Progress();
        }
        if (!chasing_) return false;
        Monster* m = const_cast<Monster*>(target_);  // on the level's list (ForgetTheGone)
        if (m != nullptr && HeroSees(level, m)) {
            if (!Hostile(m)) {
                // He sees it is no foe any more (dead, tamed, calmed).
                Stop();
                return false;
            }
            lastSeen_ = Square(m->x, m->y);
        } else if (Square(hero->x, hero->y) == lastSeen_) {
            // Where he saw it last, and it is not in sight: it is gone.
            Stop();
            return false;
        }
        *goal = lastSeen_;
        return true;
    }
    // A step toward the goal was taken along a way `steps` long at this turn.
    void Stepped(int32_t turn, size_t steps) {
        if (!chasing_) return;
        if (steps < progress_.best) {
            progress_.best = steps;
            progress_.stale = 0;
        } else if (++progress_.stale >= kPatience) {
            LeaveBe(turn);
        }
    }
    // No way the hero knows leads to the goal.
    void NoWay(int32_t turn) {
        if (chasing_) LeaveBe(turn);
    }
    const Monster* Target() const { return target_; }

private:
    // The progress of the chase under way: a monster gone for again starts afresh.
    struct Progress {
        size_t best = static_cast<size_t>(-1);  // the shortest way to it so far
        int32_t stale = 0;                       // steps in a row no shorter than that
    };
    void ForgetTheGone(Level* level) {
        if (target_ == nullptr && leftBe_.empty()) return;
        std::set<const GameObj*> listed(level->monsters.begin(), level->monsters.end());
        if (target_ != nullptr && listed.count(target_) == 0) target_ = nullptr;
        for (auto it = leftBe_.begin(); it != leftBe_.end();) {
            it = listed.count(it->first) == 0 ? leftBe_.erase(it) : std::next(it);
        }
    }
    void Stop() {
        target_ = nullptr;
        chasing_ = false;
        progress_ = Progress();
    }
    void LeaveBe(int32_t turn) {
        if (target_ != nullptr) leftBe_[target_] = turn + kLeaveBe;
        Stop();
    }
    void Arrive(Level* level) {
        if (!level_.Changed(level)) return;
        Stop();
        leftBe_.clear();
    }

    LevelWatch level_;
    const Monster* target_ = nullptr;  // null while he goes to where a monster gone was seen
    bool chasing_ = false;
    Square lastSeen_{-1, -1};
    Progress progress_;
    std::map<const Monster*, int32_t> leftBe_;  // until which turn
};

// When the hero stops to rest, with nothing in sight that threatens him. Walking heals as fast
// as the rest key, and the rest key brings the next wandering monster ten turns sooner: the hero
// rests only when hurt enough that going on would be rash, and only until he is fit to go on,
// not to full. Before the stairs down, with nothing left to explore on the way, he rests until
// he is fit for a level he does not know.
struct RestPolicy {
    static constexpr int32_t kStartBelow = 50;  // percent of full life below which a rest begins
    static constexpr int32_t kFit = 70;         // a rest goes on until this percent; the stairs want it
    bool resting = false;

    static bool Fit(int32_t health, int32_t maxHealth) {
        return static_cast<int64_t>(health) * 100 >= static_cast<int64_t>(std::max(1, maxHealth)) * kFit;
    }
    // True when the hero rests this turn. `threatened`: a hostile monster he sees stands next to
    // him or hunts him. `atTheStairs`: the stairs down are his next goal.
    bool Rest(int32_t health, int32_t maxHealth, bool threatened, bool atTheStairs) {
        if (threatened) {
            resting = false;
            return false;
        }
        if (static_cast<int64_t>(health) * 100 < static_cast<int64_t>(std::max(1, maxHealth)) * kStartBelow) {
            resting = true;
        }
        if (atTheStairs && !Fit(health, maxHealth)) resting = true;
        if (Fit(health, maxHealth)) resting = false;
        return resting;
    }
};

// The debug level boost by as many levels as make the hero's level `wanted`: the level-up
// itself brings the last one (and its skill point and full heal).
inline void RaiseHeroLevel(Player* hero, int32_t wanted) {
    if (wanted <= hero->level) return;
    const int32_t add = wanted - hero->level - 1;
    hero->level += add;
    hero->skillPoints += add;
    hero->LevelUp();
    // The screen shows the level-up at once: the hero has his new level from here on.
    PlayScreenEvents();
}

// A backpack or belt item used as its right click uses it: when the use takes the hero's
// action, the world has its turn. True when it did.
inline bool UseFromBackpack(Item* item) {
    if (item->Use() == 0) return false;
    AdvanceTurn();
    return true;
}

// ---- fighting as a player would: abilities, wands, missiles, potions, and a corridor to fight
// a crowd from. All of it reads only what the hero sees, and every use goes through the right
// click a player gives.

// Squares apart along the longer axis.
inline int32_t Reach(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    return std::max(std::abs(ax - bx), std::abs(ay - by));
}

// The squared distance between two squares: what the radius of a burst or a blast is measured
// by (a burst around the caster strikes the squares nearer than its radius, a blast the squares
// within its radius of where it lands).
inline int64_t SquaredDistance(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    const int64_t dx = ax - bx;
    const int64_t dy = ay - by;
    return dx * dx + dy * dy;
}

// The awake hostile monsters the hero sees within `within` squares (along the longer axis): a
// sleeping one is better left asleep.
inline std::vector<Monster*> SeenHostiles(Level* level, Player* hero, int32_t within) {
    std::vector<Monster*> seen;
    for (GameObj* obj : level->monsters) {
        auto* m = dynamic_cast<Monster*>(obj);
        if (!Hostile(m) || !HeroSees(level, m) || Reach(m->x, m->y, hero->x, hero->y) > within) continue;
        if (m->HasStatus(Monster::kStatusAsleep)) continue;
        seen.push_back(m);
    }
    return seen;
}

// The spell deals damage (an ability's or a wand's description tells the player as much).
inline bool Harms(const Spell* spell) {
    if (spell == nullptr) return false;
    for (const SpellEffect& effect : spell->effects) {
        for (int32_t i = 0; i < kDamageTypeCount; ++i) {
            if (effect.damageAmounts[i] > 0 || effect.damageAmountsF[i] > 0.0f) return true;
        }
    }
    return false;
}

// The spell has an effect of the kind (a word of the spell database: "heal", "spellpoints").
inline bool HasEffect(const Spell* spell, const char* kind) {
    if (spell == nullptr) return false;
    const int32_t code = SpellEffectKindFromWord(kind);
    for (const SpellEffect& effect : spell->effects) {
        if (effect.kind == code) return true;
    }
    return false;
}

// The hero wears a buff the spell gave (its buffs carry the spell's name).
inline bool Wears(Player* hero, const Spell* spell) {
    if (spell == nullptr) return false;
    for (const Buff* buff : hero->buffs) {
        if (buff != nullptr && buff->name == spell->name) return true;
    }
    return false;
}

// The ability can be used now: no cooldown running, and mana enough for it.
inline bool Ready(Player* hero, const Spell* spell) {
    if (spell == nullptr || spell->cooldownCounter >= 1) return false;
    return spell->hasCooldown || GetSpellManaCost(spell) <= hero->mana;
}

// The squares a missile flies over from the hero to the square (one a step along the longer
// axis, as every missile, bolt and thrown weapon flies) are ground in sight, with nothing
// standing in the way.
inline bool ClearShot(Level* level, Player* hero, int32_t tx, int32_t ty) {
    const int32_t steps = Reach(hero->x, hero->y, tx, ty);
    for (int32_t k = 1; k <= steps; ++k) {
        int32_t x = 0;
        int32_t y = 0;
        MissilePathStep(hero->x, hero->y, tx, ty, k, &x, &y);
        if (x == tx && y == ty) return InSight(level, x, y);
        if (!InSight(level, x, y) || !IsWalkableSquareType(level->SquareKind(x, y))) return false;
        for (GameObj* obj : level->GetCell(x, y)->contents) {
            if (obj == nullptr || obj == hero || obj->blocksMovement == 0) continue;
            auto* m = dynamic_cast<Monster*>(obj);
            if (m != nullptr && m->dead != 0) continue;
            if (m == nullptr || HeroSees(level, m)) return false;
        }
    }
    return false;
}

// A right click at the square aims the item: the item, its square, how many hostiles it is
// expected to strike, and a word for the log.
struct Shot {
    Item* item = nullptr;
    Square at{-1, -1};
    int32_t hits = 0;
    const char* what = "";
};

// The belt's and the backpack's items.
template <typename Cells>
std::vector<Item*> CarriedItems(Player* hero, const Cells& backpack) {
    std::vector<Item*> carried;
    for (Item* item : hero->quickSlots) {
        if (item != nullptr) carried.push_back(item);
    }
    for (Item* item : backpack) {
        if (item != nullptr) carried.push_back(item);
    }
    return carried;
}

// Where a spell of the kind would strike the most of the hostiles seen, and how many; none (0)
// when it strikes none the hero means to.
inline std::pair<Square, int32_t> Aim(Level* level, Player* hero, const Spell* spell,
                                      const std::vector<Monster*>& hostiles) {
    const Square none(-1, -1);
    Monster* nearest = nullptr;
    for (Monster* m : hostiles) {
        if (nearest == nullptr || Distance(m->x, m->y, hero->x, hero->y) < Distance(nearest->x, nearest->y, hero->x, hero->y)) {
            nearest = m;
        }
    }
    switch (spell->targetType) {
        case SpellTarget::Area: {
            int32_t hits = 0;
            bool boss = false;
            const int64_t within = static_cast<int64_t>(spell->radius) * spell->radius;
            for (Monster* m : hostiles) {
                if (SquaredDistance(m->x, m->y, hero->x, hero->y) >= within) continue;
                ++hits;
                boss = boss || IsBoss(m);
            }
            // A burst around the hero is for a crowd, or for the final boss.
            if (hits >= 2 || (hits == 1 && boss)) return {Square(hero->x, hero->y), hits};
            return {none, 0};
        }
        case SpellTarget::Adjacent:
            for (Monster* m : hostiles) {
                if (Distance(m->x, m->y, hero->x, hero->y) == 1) return {Square(m->x, m->y), 1};
            }
            return {none, 0};
        case SpellTarget::Missile:
        case SpellTarget::BeamMissile:
        case SpellTarget::Beam:
        case SpellTarget::Target:
        case SpellTarget::TargetMonster: {
            Monster* best = nullptr;
            for (Monster* m : hostiles) {
                if (!ClearShot(level, hero, m->x, m->y)) continue;
                if (best == nullptr || Distance(m->x, m->y, hero->x, hero->y) < Distance(best->x, best->y, hero->x, hero->y)) {
                    best = m;
                }
            }
            if (best == nullptr) return {none, 0};
            return {Square(best->x, best->y), 1};
        }
        case SpellTarget::Fireball: {
            // Aimed at a monster far enough off that the blast spares the hero.
            Square at = none;
            int32_t most = 0;
            const int64_t within = static_cast<int64_t>(spell->radius) * spell->radius;
            for (Monster* t : hostiles) {
                if (SquaredDistance(t->x, t->y, hero->x, hero->y) <= within || !ClearShot(level, hero, t->x, t->y)) continue;
                int32_t hits = 0;
                for (Monster* m : hostiles) hits += SquaredDistance(m->x, m->y, t->x, t->y) <= within ? 1 : 0;
                if (hits > most) {
                    most = hits;
                    at = Square(t->x, t->y);
                }
            }
            return {at, most};
        }
        default:
            return {none, 0};
    }
}

// What the hero fires or casts this turn, if anything: a spell striking two or more first; a
// wand when the fight is a hard one (the final boss, a crowd, or his life low); an ability on
// the neighbour he fights; a protective ability when the fight begins; a missile ability at the
// nearest; then, with nothing next to him, a thrown weapon or bolt at what comes for him.
inline Shot ChooseShot(Level* level, Player* hero, const std::vector<Item*>& carried) {
    const std::vector<Monster*> hostiles = SeenHostiles(level, hero, 8);
    if (hostiles.empty()) return Shot();
    bool boss = false;
    bool adjacent = false;
    int32_t near = 0;
    for (Monster* m : hostiles) {
        boss = boss || IsBoss(m);
        adjacent = adjacent || Distance(m->x, m->y, hero->x, hero->y) == 1;
        near += Reach(m->x, m->y, hero->x, hero->y) <= 4 ? 1 : 0;
    }
    const bool hurt = static_cast<int64_t>(hero->health) * 2 < static_cast<int64_t>(std::max(1, hero->stat[0]));
    const bool hard = boss || near >= 3 || hurt;
    Shot spread, wand, single, guard, missile;
    for (Item* slot : hero->abilitySlots) {
        auto* skill = dynamic_cast<SkillItem*>(slot);
        if (skill == nullptr || skill->spell == nullptr || !Ready(hero, skill->spell)) continue;
        const Spell* spell = skill->spell;
        if (!Harms(spell)) {
            if (spell->targetType == SpellTarget::Self && !spell->buffTemplates.empty() && adjacent && guard.item == nullptr &&
                !Wears(hero, spell)) {
                guard = Shot{skill, Square(hero->x, hero->y), 0, "ability"};
            }
            continue;
        }
        const auto aim = Aim(level, hero, spell, hostiles);
        if (aim.second == 0) continue;
        const Shot shot{skill, aim.first, aim.second, "ability"};
        if (aim.second >= 2 || spell->targetType == SpellTarget::Area || spell->targetType == SpellTarget::Fireball) {
            if (aim.second > spread.hits) spread = shot;
        } else if (spell->targetType == SpellTarget::Adjacent) {
            if (single.item == nullptr) single = shot;
        } else if (missile.item == nullptr) {
            missile = shot;
        }
    }
    for (Item* item : carried) {
        if (auto* w = dynamic_cast<Wand*>(item)) {
            if (w->def == nullptr || !Harms(w->def->spell) || (w->charges <= 0) || w->unpaid != 0) continue;
            const auto aim = Aim(level, hero, w->def->spell, hostiles);
            if (aim.second > wand.hits) wand = Shot{w, aim.first, aim.second, "wand"};
        }
    }
    if (spread.item != nullptr && spread.hits >= 2) return spread;
    if (wand.item != nullptr && (hard || wand.hits >= 2)) return wand;
    if (spread.item != nullptr) return spread;
    if (single.item != nullptr) return single;
    if (guard.item != nullptr) return guard;
    if (missile.item != nullptr) return missile;
    if (adjacent) return Shot();
    // A thrown weapon, or bolts with a crossbow held, at the nearest monster in a clear line.
    for (Item* item : carried) {
        auto* weapon = dynamic_cast<Weapon*>(item);
        if (weapon == nullptr || weapon->unpaid != 0 || weapon->count < 1) continue;
        const int32_t kind = weapon->Kind();
        if (kind != kWeaponThrowing && !(kind == kWeaponAmmunition && hero->crossbow != nullptr)) continue;
        Monster* best = nullptr;
        for (Monster* m : hostiles) {
            if (!ClearShot(level, hero, m->x, m->y)) continue;
            if (best == nullptr || Distance(m->x, m->y, hero->x, hero->y) < Distance(best->x, best->y, hero->x, hero->y)) {
                best = m;
            }
        }
        if (best != nullptr) return Shot{weapon, Square(best->x, best->y), 1, "shoot"};
    }
    return Shot();
}

// The screen point at the middle of the square as the view shows it now; false when the
// square lies off the view or under the interface (no click there reaches it).
inline bool SquareOnScreen(Square at, int32_t* px, int32_t* py) {
    const int32_t tileW = Layout.view.tileWidth > 0 ? Layout.view.tileWidth : 64;
    const int32_t tileH = Layout.view.tileHeight > 0 ? Layout.view.tileHeight : 64;
    const int32_t x = (at.first - Layout.view.originX) * tileW - Layout.view.pixelX + tileW / 2;
    const int32_t y = (at.second - Layout.view.originY) * tileH - Layout.view.pixelY + tileH / 2;
    if (x < 0 || y < 0 || x >= Layout.screenWidth || y >= BottomBarTopEdge() || InsideMinimap(x, y)) return false;
    int32_t sx = 0;
    int32_t sy = 0;
    if (!ScreenToSquare(x, y, &sx, &sy) || sx != at.first || sy != at.second) return false;
    *px = x;
    *py = y;
    return true;
}

// Uses the item at the square as a player does: a right click on the item in the belt, the
// skill bar or the backpack makes it the one in hand, and a right click on the square uses it.
// True when a turn passed.
inline bool UseAt(Item* item, Square at) {
    int32_t px = 0;
    int32_t py = 0;
    if (item == nullptr || !SquareOnScreen(at, &px, &py)) return false;
    const int32_t before = HeroInputTurns;
    if (item->Use() != 0 && dynamic_cast<SkillItem*>(item) == nullptr) {
        // A use that took the action itself (nothing to aim).
        AdvanceTurn();
        return true;
    }
    HandlePlayScreenClick(px, py, true);
    return HeroInputTurns != before;
}

// A hard fight: the final boss in sight, or three or more awake hostiles within four squares.
inline bool HardFight(Level* level, Player* hero) {
    for (GameObj* obj : level->monsters) {
        auto* m = dynamic_cast<Monster*>(obj);
        if (IsBoss(m) && Hostile(m) && HeroSees(level, m)) return true;
    }
    return SeenHostiles(level, hero, 4).size() >= 3;
}

// A potion that mends the hero's life, to drink in a fight: below 40 % of his life, below half
// of it in a hard fight (where the next blows come faster than he can deal with them).
inline Item* MendingPotion(Player* hero, const std::vector<Item*>& carried, bool hardFight) {
    const int64_t below = hardFight ? 50 : 40;
    if (static_cast<int64_t>(hero->health) * 100 >= static_cast<int64_t>(std::max(1, hero->stat[0])) * below) return nullptr;
    for (Item* item : carried) {
        auto* potion = dynamic_cast<Potion*>(item);
        if (potion != nullptr && potion->def != nullptr && potion->unpaid == 0 && HasEffect(potion->def->spell, "heal")) {
            return potion;
        }
    }
    return nullptr;
}

// Low on life with no potion that mends it: what sends the hero away from two or more.
inline bool LowWithNothingToDrink(Player* hero, const std::vector<Item*>& carried) {
    return LowOnLife(hero) && MendingPotion(hero, carried, true) == nullptr;
}

// What to drink in a fight beyond mending: a potion of a buff the hero does not wear when the
// fight is a hard one (the final boss or a crowd), and mana when his abilities want it. A drunk
// potion casts its spell on the drinker's square: only a spell on the caster himself gives him
// its buff (a chant for an ally finds no monster there and does nothing).
inline Item* FightPotion(Player* hero, const std::vector<Item*>& carried, bool hardFight) {
    bool wantsMana = false;
    for (Item* slot : hero->abilitySlots) {
        auto* skill = dynamic_cast<SkillItem*>(slot);
        if (skill == nullptr || skill->spell == nullptr || skill->spell->hasCooldown || !Harms(skill->spell)) continue;
        if (GetSpellManaCost(skill->spell) > hero->mana) wantsMana = true;
    }
    for (Item* item : carried) {
        auto* potion = dynamic_cast<Potion*>(item);
        if (potion == nullptr || potion->def == nullptr || potion->def->spell == nullptr || potion->unpaid != 0) continue;
        const Spell* spell = potion->def->spell;
        if (wantsMana && HasEffect(spell, "spellpoints")) return potion;
        if (hardFight && spell->targetType == SpellTarget::Self && !spell->buffTemplates.empty() && !Harms(spell) &&
            !Wears(hero, spell)) {
            return potion;
        }
    }
    return nullptr;
}

// A square where few can reach the hero: ground he knows to be walkable with at most two
// walkable neighbours (ground he does not know counts as walkable), and no zoo floor.
inline bool Narrow(Level* level, int32_t x, int32_t y) {
    if (!GroundKnown(level, x, y) || level->SquareKind(x, y) == SquareType::ZooFloor) return false;
    static const int32_t kDx[4] = {1, -1, 0, 0};
    static const int32_t kDy[4] = {0, 0, 1, -1};
    int32_t open = 0;
    for (int d = 0; d < 4; ++d) {
        const int32_t nx = x + kDx[d];
        const int32_t ny = y + kDy[d];
        if (!level->IsInside(nx, ny)) continue;
        if (!GroundKnown(level, nx, ny) || IsWalkableSquareType(level->SquareKind(nx, ny))) ++open;
    }
    return open <= 2;
}

// Three or more hostiles seen within three squares while the hero stands in the open (or on a
// zoo's floor): the way over known squares, free of the monsters he sees and of the square his
// last step back left (`left`: a step onto it undoes that step), to the nearest narrow square
// within ten steps where at most one of them stands next to him. Empty when there is no crowd,
// he stands narrow already, or no such square is known.
// `low`: the hero is low on life with nothing to drink. Then two make a crowd, a narrow square
// with two of them next to him is no shelter, and a square no hostile he sees stands within
// three squares of is as good a goal as a corridor.
template <typename Passable>
Path RetreatRoute(Level* level, Player* hero, const HeroMemory& memory, Passable passable, Square left = Square(-1, -1),
                  bool low = false) {
    const std::vector<Monster*> crowd = SeenHostiles(level, hero, 3);
    if (crowd.size() < (low ? 2u : 3u)) return {};
    const auto nextTo = [&](int32_t x, int32_t y) {
        int32_t next = 0;
        for (Monster* m : crowd) next += Distance(m->x, m->y, x, y) == 1 ? 1 : 0;
        return next;
    };
    if (Narrow(level, hero->x, hero->y) && (!low || nextTo(hero->x, hero->y) <= 1)) return {};
    const std::vector<Monster*> seen = low ? SeenHostiles(level, hero, 8) : std::vector<Monster*>();
    const auto occupied = [&](int32_t x, int32_t y) {
        for (Monster* m : crowd) {
            if (m->x == x && m->y == y) return true;
        }
        return false;
    };
    const auto safe = [&](int32_t x, int32_t y) {
        for (Monster* m : seen) {
            if (Reach(m->x, m->y, x, y) <= 3) return false;
        }
        return true;
    };
    const auto open = [&](int32_t x, int32_t y) { return passable(x, y) && !occupied(x, y) && Square(x, y) != left; };
    Path path = Route(level, hero, memory, open, [&](int32_t x, int32_t y) {
        if (!open(x, y)) return false;
        if (low && safe(x, y)) return true;
        return Narrow(level, x, y) && nextTo(x, y) <= 1;
    });
    if (path.size() > 10) return {};
    return path;
}

// What the hero remembers of his steps back from a crowd: the square he left with the last
// one (a step back onto it would undo it, and the crowd following him gets its blows for
// nothing), and whether a step was refused (he stood where he was: something he does not see
// in the way): a refused step cost a turn and gained nothing, so he stands and fights until the
// crowd is gone.
class RetreatMemory {
public:
    // A step back is taken from `from` towards `to`.
    void Stepped(Square from, Square to) {
        from_ = from;
        to_ = to;
        pending_ = true;
    }
    // The hero stands on `now` at his next turn; `crowd`: a crowd still about him.
    void Look(Square now, bool crowd) {
        if (pending_) {
            pending_ = false;
            if (now == from_) {
                refused_ = true;
                left_ = Square(-1, -1);
            } else {
                left_ = now == to_ ? from_ : Square(-1, -1);
            }
        }
        if (!crowd) {
            refused_ = false;
            left_ = Square(-1, -1);
        }
    }
    bool MayRetreat() const { return !refused_; }
    Square Left() const { return left_; }

private:
    Square from_{-1, -1};
    Square to_{-1, -1};
    Square left_{-1, -1};
    bool pending_ = false;
    bool refused_ = false;
};

// The hero stands on a narrow square with three or more awake hostiles he sees within three
// squares and none next to him yet: they come to him one or two at a time if he waits there,
// and all at once if he walks out to them.
inline bool HoldTheCorridor(Level* level, Player* hero) {
    if (!Narrow(level, hero->x, hero->y)) return false;
    const std::vector<Monster*> crowd = SeenHostiles(level, hero, 3);
    if (crowd.size() < 3) return false;
    for (Monster* m : crowd) {
        if (Distance(m->x, m->y, hero->x, hero->y) == 1) return false;
    }
    return true;
}

// Steps back from crowds on one level: monsters that never follow him do not keep the hero
// going to and fro.
constexpr int32_t kRetreatStepsPerLevel = 60;
// Turns in a row the hero waits at a corridor for a crowd that does not come.
constexpr int32_t kHoldTurns = 6;

// The crowd rules as the driver plays them each turn: a step back to a corridor from a crowd in
// the open, and a wait at the corridor for a crowd coming. What they remember (the square the
// last step back left, a refused step, the steps back and the waits spent) belongs to the level
// the hero stands on: another level, or another side dimension, starts them afresh.
class CrowdRules {
public:
    // The first crowd rule of the turn, after the shots that strike two or more: the way back to
    // a corridor when a crowd stands about the hero in the open and he is `threatened`, else
    // empty. A way returned is the step the hero takes this turn.
    // `low`: the hero is low on life with nothing to drink (RetreatRoute).
    template <typename Passable>
    Path Retreat(Level* level, Player* hero, const HeroMemory& seen, Passable passable, bool threatened,
                 bool low = false) {
        Arrive(level);
        const Square here(hero->x, hero->y);
        const bool crowd = SeenHostiles(level, hero, 3).size() >= (low ? 2u : 3u);
        memory_.Look(here, crowd);
        if (!crowd) holdTurns_ = 0;
        if (!threatened || retreatSteps_ >= kRetreatStepsPerLevel || !memory_.MayRetreat()) return {};
        Path away = RetreatRoute(level, hero, seen, passable, memory_.Left(), low);
        if (away.empty()) return {};
        ++retreatSteps_;
        memory_.Stepped(here, away.front());
        return away;
    }
    // The last crowd rule, when no shot is fired and nothing stands next to the hero: true when
    // he waits a turn at his corridor for the crowd to come to him.
    bool Hold(Level* level, Player* hero) {
        Arrive(level);
        if (holdTurns_ >= kHoldTurns || !HoldTheCorridor(level, hero)) return false;
        ++holdTurns_;
        return true;
    }

private:
    // The level of this turn: a level other than the last one's (a side dimension counts at the
    // depth it was entered from) starts the memory afresh.
    void Arrive(Level* level) {
        if (!level_.Changed(level)) return;
        memory_ = RetreatMemory();
        retreatSteps_ = 0;
        holdTurns_ = 0;
    }

    LevelWatch level_;
    RetreatMemory memory_;
    int32_t retreatSteps_ = 0;  // steps back from a crowd on this level
    int32_t holdTurns_ = 0;     // turns waited in a row for a crowd at a corridor
};

// The final fight begins when the hero sees the final boss within two squares of him, or sees
// him wounded: a boss struck from afar by spells, wands or missiles is fought as much as one
// met blade to blade.
inline bool FinalFightBegins(Level* level, Player* hero) {
    for (GameObj* obj : level->monsters) {
        auto* m = dynamic_cast<Monster*>(obj);
        if (!IsBoss(m) || !Hostile(m) || m->health <= 0 || !HeroSees(level, m)) continue;
        if (Distance(m->x, m->y, hero->x, hero->y) <= 2 || m->health < m->stat[0]) return true;
    }
    return false;
}

}  // namespace autoplay
