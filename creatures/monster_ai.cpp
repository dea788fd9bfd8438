// The monster's turn: timed states, the corpse timer, tame allies, sleeping, noticing the
// hero, fleeing and wandering, insults, spells, melee, theft and the step toward the hero.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/random.h"
#include "shell/shell_services.h"
#include "core/text_db.h"
#include "creatures/combat.h"
#include "creatures/combat_feedback.h"
#include "creatures/creature_names.h"
#include "creatures/line_of_fire.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "creatures/spell.h"
#include "interface/ui_services.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_pickers.h"
#include "levels/field_of_view.h"
#include "levels/level.h"
#include "levels/level_cell.h"
#include "levels/object_queue.h"
#include "levels/path_finding.h"
#include "levels/tile_effects.h"
#include "media/effect_animation.h"
#include "media/eye_candy.h"
#include "media/screen_events.h"
#include "media/sound.h"
#include "media/sprite.h"
#include "media/ticker.h"

namespace {

// The order matches idleSprites (left, right, up, down), so these values index that array
// directly.
enum IdleDir { kIdleLeft = 0, kIdleRight = 1, kIdleUp = 2, kIdleDown = 3 };
// The order differs from IdleDir: right comes before left here, matching the attack sprite arrays,
// so the two kinds of value must not be swapped for one another.
enum StrikeDir { kStrikeRight = 0, kStrikeLeft = 1, kStrikeUp = 2, kStrikeDown = 3 };

// The skill number that GetSkillLevel is asked about in the attention step; at level 1 or more it
// gives the hero's presence an extra roll to be noticed.
constexpr int32_t kNoticeSkill = 26;
// Most squares round the hero looked at to see that a crowd has closed it in.
constexpr int32_t kClosedPocketSquares = 64;

// Only the direction is kept: 7 gives 1, -3 gives -1, 0 gives 0. The approach and ally steps use
// it to turn an offset into a one-square move.
int32_t Sign(int32_t value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

// Invisible when any of the hero's buffs carries the invisible flag. No hero counts as visible, so
// callers need no null check of their own.
bool HeroIsInvisible(const Player* hero) {
    if (hero == nullptr) return false;
    for (const Buff* buff : hero->buffs) {
        if (buff != nullptr && buff->invisible) return true;
    }
    return false;
}

// Truncated toward zero: (3, 4) gives 5 and (1, 1) gives 1. Blindness and the spell reach in
// CastRandomSpell compare against these whole numbers.
int32_t EuclideanDistance(int32_t dx, int32_t dy) {
    return static_cast<int32_t>(std::sqrt(static_cast<float>(dx * dx + dy * dy)));
}

// No square root, so the limits are squared: 25 covers an offset of (3, 4) (25) but not (3, 5)
// (34).
int32_t SquaredDistance(const GameObj* a, const GameObj* b) {
    const int32_t dx = a->x - b->x;
    const int32_t dy = a->y - b->y;
    return dx * dx + dy * dy;
}

int32_t ManhattanDistance(const GameObj* a, const GameObj* b) { return std::abs(a->x - b->x) + std::abs(a->y - b->y); }

void FloatAlert(Monster* monster) { SpawnFollowingEyeCandy(&monster->bob, EyeCandyIcons.alert, 1, 0); }

}  // namespace

// ---------------------------------------------------------------- small operations

bool Monster::IsAdjacentTo(const GameObj* other) const {
    // Only the four orthogonal neighbours count: a diagonal offset of (1, 1) is not adjacent, and
    // neither is the same square.
    if (other == nullptr) return false;
    return (other->x == x && std::abs(other->y - y) == 1) || (other->y == y && std::abs(other->x - x) == 1);
}

bool Monster::CanSeePlayer() {
    Player* hero = CurrentPlayer;
    if (hero == nullptr || level == nullptr) return false;
    if (SquaredDistance(this, hero) > 25) return false;
    // A clear missile line is needed as well as distance, so a wall between them hides the hero
    // even at range 1.
    if (!MissilePathClear(x, y, hero->x, hero->y, level)) return false;
    return IsInView(this);
}

void Monster::ShowIdle(int32_t dx, int32_t dy) {
    int32_t slot = -1;
    // With both offsets non-zero the vertical slot wins because it is assigned last; with both
    // zero, slot stays -1.
    if (dx < 0) slot = kIdleLeft;
    if (dx > 0) slot = kIdleRight;
    if (dy < 0) slot = kIdleUp;
    if (dy > 0) slot = kIdleDown;
    ShowIdleSlot(slot);
}

// Only a corpse takes spores, and only an unpaid count of 0, type kItemMisc and subtype 1 qualify.
int32_t Monster::AcceptsItem(Item* item) {
    // Unpaid spores are the shop's: what sprouts of them would be the hero's own.
    return dead != 0 && item != nullptr && item->type == kItemMisc && item->subtype == 1 && item->unpaid == 0 ? 1 : 0;
}

int32_t Monster::UseItemOn(Item* item) {
    if (AcceptsItem(item) == 0) return 0;
    // One item is used from the stack; the item is queued for deletion rather than deleted, once
    // its count reaches 0.
    if (--item->count <= 0) QueueObjectDeletion(item);
    sprouts = true;
    // Update counts this down on each corpse turn: from 5, the mushroom appears on the fifth turn
    // after use.
    sproutTurns = 5;
    return 1;
}

std::string Monster::GetDescription() {
    std::string text = record != nullptr ? record->infoText : std::string();
    // Every sentence below ends in a space; an info text that does not gets one, so the next
    // sentence never runs into its full stop.
    if (!text.empty() && text.back() != ' ') text += ' ';
    // The attitude sentence is for the living only, and the first matching case wins: a pacified
    // insolent monster reads as peaceful.
    if (health > 0) {
        if (HasStatus(kStatusPacified)) {
            text += "It is peaceful and not attacking you at the moment. ";
        } else if (insolent) {
            text += "Oh, no! This monster is insolent! ";
        } else if (tame) {
            text += "This monster is a tame monster, and fights alongside you. ";
        } else if (noticed) {
            text += "This monster is trying to kill you! ";
        } else {
            text += "This monster has not noticed your presence. ";
        }
    }
    if (HasStatus(kStatusConfused)) text += "This monster is confused. ";
    if (isBurning) text += "This monster is on fire. ";
    if (isBleeding) text += "This monster is bleeding. ";
    if (blindTurns > 0) text += "This monster is blinded. ";
    if (HasStatus(kStatusAfraid)) text += "This monster is afraid and running in fear. ";
    if (HasStatus(kStatusAsleep)) text += "This monster is asleep. ";
    if (HasStatus(kStatusLockedDown)) text += "This monster is rooted to the ground. ";
    if (stunTurns > 0) text += "This monster is paralyzed and unable to move or act. ";
    if (!hordeMembers.empty()) text += "This monster is the commander of " + hordeName + ". ";
    return text;
}

std::string Monster::GetInjuryText() const {
    if (health < 1 || dead) return "It is dead. ";
    const int32_t maximum = stat[kStatLife];
    // A maximum of 0 or less has no share to speak of.
    if (maximum <= 0) return std::string();
    // Example: 20 of 100 gives 0.2, so "very injured"; 100 of 100 falls through to the empty
    // string.
    const float share = static_cast<float>(health) / static_cast<float>(maximum);
    if (share < 0.15f) return "It is critically injured. ";
    if (share < 0.25f) return "It is very injured. ";
    if (share < 0.5f) return "It is somewhat injured. ";
    // Any share of 0.5 or more that is not full health lands here, including health above the
    // maximum.
    if (health != maximum) return "It is lightly injured. ";
    return std::string();
}

// ---------------------------------------------------------------- placement and steps

void Monster::PlaceOnLevel(int32_t newX, int32_t newY, Level* newLevel, int32_t quiet) {
    // The base placement comes first, so level is the new level when the monster is listed in it.
    GameObj::PlaceOnLevel(newX, newY, newLevel, quiet);
    if (level != nullptr) level->ListMonster(this);
    // A quiet placement sets off no spell mines and tells no other object of the arrival.
    if (quiet != 0 || cell == nullptr) return;
    TriggerSpellMines();
    // Alone on the square (as after most steps): nobody to tell, and no copy to make.
    if (cell == nullptr || (cell->contents.size() == 1 && cell->contents[0] == this)) return;
    // Copied: a trap may change what stands on the square.
    const std::vector<GameObj*> others = cell->contents.ToVector();
    for (GameObj* obj : others) {
        if (obj != this) obj->MonsterEntered(this);
    }
}

void Monster::AdvanceAnimation(int32_t elapsedMs) {
    // Art not taken yet: the Bob's time is kept for the first draw, all of it (64 bits do not
    // run out), so a looping animation keeps its phase however long nobody looks.
    if (!ArtTaken() && bob.playing && elapsedMs > 0) unshownMs_ += elapsedMs;
    // The base class advances the Bob first; a pending move is only carried out afterwards.
    Hittable::AdvanceAnimation(elapsedMs);
    // A pending move waits while any Bob is still on the monster's cell, so the step is not shown
    // in the middle of an animation there.
    if (!hasPendingMove || (cell != nullptr && !cell->bobs.empty())) return;
    hasPendingMove = false;
    // The square is checked again because it may have been taken while the move waited; a blocked
    // one drops the move.
    if (level != nullptr && !level->IsSquareBlocked(pendingMoveX, pendingMoveY, true, true)) {
        PlaceOnLevel(pendingMoveX, pendingMoveY, level, 0);
    }
}

bool Monster::TryStep(int32_t targetX, int32_t targetY, bool atOnceFromSharedSquare) {
    if (level == nullptr) return false;
    bool enters = false;
    // Terrain 1 may enter only water squares, whatever stands there; every other terrain asks the
    // level and needs the square unblocked for this monster.
    if (record->terrain == 1) {
        enters = level->SquareKind(targetX, targetY) == SquareType::Water;
    } else {
        enters = level->IsSquarePassableForMonster(this, targetX, targetY, record->terrain) &&
                 !level->IsSquareBlockedFor(targetX, targetY, this);
    }
    if (!enters) return false;
    // The move is immediate when no Bob plays on the monster's cell; otherwise it is stored for
    // AdvanceAnimation to carry out later.
    if (cell == nullptr || cell->bobs.empty() || (atOnceFromSharedSquare && level->IsSquareBlockedFor(x, y, this))) {
        PlaceOnLevel(targetX, targetY, level, 0);
    } else {
        hasPendingMove = true;
        pendingMoveX = targetX;
        pendingMoveY = targetY;
    }
    return true;
}

// ---------------------------------------------------------------- the turn

void Monster::Update() {
    Player* hero = CurrentPlayer;
    // A corpse's health is kept at 0 before the shared update and the trigger ticks run.
    if (dead) health = 0;
    Hittable::Update();
    if (speechCooldown > 0) --speechCooldown;
    // Read once, so every step of this turn treats the hero's invisibility the same way.
    const bool heroInvisible = HeroIsInvisible(hero);
    TickSpellTriggers();
    UpdateBuffs();

    if (dead) {
        ++corpseTurns;
        // Example: a corpseTimer of 3 queues the corpse for deletion on its fourth turn dead.
        if (corpseTurns > record->corpseTimer) QueueObjectDeletion(this);
        // The mushroom is created on the corpse's square and the corpse goes with it, whatever is
        // left of its timer.
        if (sprouts && --sproutTurns <= 0) {
            sprouts = false;
            Item* mushroom = CreateItem(RandomMushroomDef());
            if (mushroom != nullptr) QueueObjectMove(mushroom, x, y, level);
            QueueObjectDeletion(this);
        }
        return;
    }

    // Tameness with a count runs out here; passable is reset to 0 when it does. A tameTurns of 0
    // never ends tameness this way.
    if (tameTurns > 0 && --tameTurns == 0) {
        tame = false;
        passable = 0;
    }
    if (isBurning) {
        // One percent of maximum life, at least 1: life 250 burns for 2 a turn, life 50 for 1.
        const int32_t amount = static_cast<int32_t>(std::max(static_cast<float>(stat[kStatLife]) * 0.01f, 1.0f));
        TakeDamage(amount, nullptr, "by fire", kDamageConflagratory, 0);
        if (--burnTurns <= 0) isBurning = false;
    }
    if (isBleeding) {
        const int32_t amount = static_cast<int32_t>(std::max(static_cast<float>(stat[kStatLife]) * 0.01f, 1.0f));
        TakeDamage(amount, nullptr, "by blood loss", kDamagePiercing, 0);
        if (--bleedTurns <= 0) isBleeding = false;
    }
    // A monster that burned or bled to death has no turn left.
    if (dead) return;
    if (tame) {
        TakeAllyTurn();
        return;
    }

    // A hero holding an ability whose friendly taxa equal the record's taxa pacifies it;
    // pacifiedByAbility then keeps the noticing roll below from ending that peace.
    if (!HasStatus(kStatusPacified)) {
        for (AbilityRecord* ability : AbilityList) {
            if (ability == nullptr || ability->friendlyTaxa.empty() || !PlayerHasAbilityLevel(ability)) continue;
            if (ability->friendlyTaxa == record->taxa) {
                statusFlags |= kStatusPacified;
                pacifiedByAbility = true;
            }
        }
    }

    // When the last lockdown turn runs out every status bit is cleared, not only the lockdown bit.
    if (lockdownTurns > 0 && --lockdownTurns == 0) statusFlags = 0;
    // Negative counts also become 0 here, since max(count - 1, 0) never stays below 0.
    if (countdownTurns != 0) countdownTurns = std::max(countdownTurns - 1, 0);
    if (stunTurns != 0) {
        // A stunned monster ends its turn here, so its confusion and sleep counters wait until the
        // stun has worn off.
        stunTurns = std::max(stunTurns - 1, 0);
        return;
    }
    if (confusionTurns > 0 && --confusionTurns == 0) statusFlags = 0;
    if (sleepTurns > 0 && --sleepTurns == 0) statusFlags = 0;

    // The asleep flag with sleepTurns at 0 is a sleep until something wakes it: the counter above
    // never clears it. A discovered zoo wakes every sleeper it reaches.
    if (HasStatus(kStatusAsleep) && cell != nullptr) {
        const bool inView = IsInView(this);
        if (inView) AddAmbientMessage("You hear a distant snoring.");
        if (ZooDiscovered) {
            statusFlags = 0;
            pacifyTurns = 0;
            if (inView) FloatAlert(this);
        }
        return;
    }
    if (alwaysNotices) noticed = true;
    if (hero == nullptr) return;

    // Movement choice.
    int32_t dx = 0;
    int32_t dy = 0;
    bool moved = false;
    const bool lockedDown = HasStatus(kStatusLockedDown);
    bool flee = HasStatus(kStatusAfraid);
    if (!flee) {
        // Confusion and cowardice each give a coin flip to flee; a blind monster flees whenever
        // the hero stands beyond its blindSight (distance truncated).
        flee = (HasStatus(kStatusConfused) && MTOneChanceIn(2)) || (record->chicken && MTOneChanceIn(2)) ||
               (blindTurns > 0 && EuclideanDistance(hero->x - x, hero->y - y) > blindSight);
        // statusFlags equal to kStatusPacified means pacified and nothing else. Such a monster, an
        // unnoticing one, one facing an invisible hero and any chicken all wander instead of
        // approaching.
        if (!flee && (statusFlags == kStatusPacified || !noticed || heroInvisible || record->chicken)) {
            if (pacifyTurns > 0) --pacifyTurns;
            if (pacifyTurns == 0) {
                // Example: sneakiness 30 gives a chance of 40 against a roll below 100; sneakiness
                // 60 gives -20, clamped to 0.
                const int32_t chance = (50 - hero->stat[kStatSneakiness]) * 2;
                if (RandomInt(100) < std::max(chance, 0) && !heroInvisible && !pacifiedByAbility) {
                    noticed = true;
                    if (IsInView(this) && HasStatus(kStatusPacified)) FloatAlert(this);
                    statusFlags = 0;
                }
            }
            if (!lockedDown) {
                // Four outcomes pick a direction; any other leaves the monster where it stands
                // this turn.
                switch (RandomInt(5)) {
                    case 0: dx = -1; break;
                    case 1: dx = 1; break;
                    case 2: dy = -1; break;
                    case 3: dy = 1; break;
                    default: break;
                }
                ShowIdle(dx, dy);
            }
            // Set even when locked down, so the approach below is skipped.
            moved = true;
        }
    }
    if (flee) {
        if (!lockedDown) {
            // Both axes point away from the hero, so a flight can step diagonally. Example: hero
            // at (3, 5), monster at (5, 4): dx 1, dy -1, target (6, 3).
            dx = hero->x < x ? 1 : (hero->x > x ? -1 : 0);
            dy = hero->y < y ? 1 : (hero->y > y ? -1 : 0);
            ShowIdle(dx, 0);
            ShowIdle(0, dy);
        }
        moved = true;
        // Fear ends once its counter drops below 1, and ending it clears every status bit.
        if (HasStatus(kStatusAfraid) && --fearTurns < 1) {
            statusFlags = 0;
            AddText(NameAtSentenceStart(record->displayName, IsOneOfAKind(record)) +
                        " is no longer afraid, and turns to fight!",
                    true);
        }
    }

    // Attack phase.
    if (!HasStatus(kStatusAfraid) && !HasStatus(kStatusPacified) && !heroInvisible) {
        // The insult is stored in speechText; the cooldown of 5, counted down at the top of
        // Update, spaces them out.
        if (MTOneChanceIn(25) && speechCooldown == 0) {
            speechCooldown = 5;
            speechText = PickRandomWord(GetTextDB().insults);
        }
        if (!record->spells.empty() && noticed && CanSeePlayer()) {
            // Example: a spellPercentage of 30 casts on rolls 0 to 29. Only a spell that reports
            // the turn used ends it; otherwise the monster may still attack.
            if (RandomInt(100) < record->spellPercentage && CastRandomSpell()) return;
        }
        // A copy is walked so that changes the attack makes to the hero's list cannot disturb the
        // loop; the hero's allies are struck before the hero.
        const std::vector<Monster*> allies = hero->summonedCreatures;
        for (Monster* ally : allies) {
            if (ally != nullptr && ally->dead == 0 && IsAdjacentTo(ally)) {
                AttackCreature(ally);
                return;
            }
        }
        if (IsAdjacentTo(hero)) {
            AttackCreature(hero);
            return;
        }
    }

    // Approach.
    if (!moved && lockdownTurns <= 0 && !lockedDown) {
        dx = Sign(hero->x - x);
        dy = Sign(hero->y - y);
        if (dx != 0 && dy != 0) {
            bool vertical = false;
            // With a wall directly below, the monster goes up whenever dy is -1 and flips a coin
            // otherwise. Example: hero at (2, 7) from (5, 5) gives dx -1, dy 1, and one of them is
            // dropped.
            if (level != nullptr && level->SquareKind(x, y + 1) == SquareType::Wall) {
                vertical = dy == -1 || MTOneChanceIn(2);
            } else {
                vertical = MTOneChanceIn(2);
            }
            if (vertical) {
                dx = 0;
            } else {
                dy = 0;
            }
        }
        ShowIdle(dx, dy);
    }

    // Attention.
    if (!noticed) {
        const int32_t d2 = SquaredDistance(this, hero);
        // The noticing range is squared to match SquaredDistance: aggressiveness 4 gives 16, so a
        // hero at offset (3, 2), at 13, can be noticed.
        const int32_t reach = record->aggressiveness * record->aggressiveness;
        bool notices = false;
        if (d2 < reach) {
            // With the hero's noticing skill a first roll comes before the usual one.
            if (hero->GetSkillLevel(kNoticeSkill) >= 1) notices = MTOneChanceIn(25);
            if (!notices) notices = MTOneChanceIn(15);
        }
        if (notices) {
            if (IsInView(this)) FloatAlert(this);
            noticed = true;
            statusFlags = 0;
            pacifyTurns = 0;
            attentionTurns = 0;
        }
    } else if (!relentless && ++attentionTurns > record->span && MTOneChanceIn(2)) {
        noticed = false;
        attentionTurns = 0;
    }

    // Step.
    if (level == nullptr || lockdownTurns > 0 || (dx == 0 && dy == 0)) return;
    // The target is clamped to the level, so an edge square can produce a step onto the monster's
    // own square.
    const int32_t targetX = std::min(std::max(x + dx, 0), level->width - 1);
    const int32_t targetY = std::min(std::max(y + dy, 0), level->height - 1);
    // Only land monsters go on to the path search; a water monster whose step failed stays put.
    if (TryStep(targetX, targetY) || record->terrain == 1) return;
    const int32_t distance = ManhattanDistance(this, hero);
    // The path search only runs within a Manhattan distance of 2 to 9 from the hero.
    if (distance < 2 || distance > 9) return;
    // When the hero stands in a small pocket the crowd has closed (every square beside it
    // taken, at the least), no path can reach it: the search would only wander every
    // square this monster can reach before it failed.
    if (PathSurelyMissing(x, y, hero->x, hero->y, this, kClosedPocketSquares)) return;
    int32_t length = 0;
    aiNode** path = FindPath(x, y, hero->x, hero->y, &length, this);
    // path[0] is taken as the start square, so at least two nodes are needed for a step. The
    // caller owns the array and frees it below.
    if (path != nullptr && length >= 2) {
        AStarSquare* next = dynamic_cast<AStarSquare*>(path[1]);
        // The searched step leaves a square another object blocks at once.
        if (next != nullptr) TryStep(next->x, next->y, true);
    }
    delete[] path;
}

// ---------------------------------------------------------------- allies

void Monster::TakeAllyTurn() {
    Player* hero = CurrentPlayer;
    // Sleeping allies and allies off a level skip their turn entirely.
    if (dead || HasStatus(kStatusAsleep) || level == nullptr) return;
    if (allyTarget != nullptr && allyTarget->dead != 0) allyTarget = nullptr;
    if (allyTarget != nullptr) {
        Monster* targetMonster = dynamic_cast<Monster*>(allyTarget);
        const bool answers = targetMonster == nullptr || targetMonster->IsAllyTarget();
        if (IsAdjacentTo(allyTarget) && answers) {
            AttackCreature(allyTarget);
            return;
        }
        // A target more than 10 squares away (Manhattan) is dropped, and a nearer one is searched
        // for.
        if (ManhattanDistance(this, allyTarget) > 10) allyTarget = nullptr;
    }
    if (allyTarget == nullptr) {
        // Only monsters at a squared distance below 64 qualify: (5, 5) at 50 does, (8, 0) at 64
        // does not. Tame monsters, corpses and any whose IsAllyTarget is false are skipped.
        int32_t best = 64;
        for (GameObj* obj : level->monsters) {
            Monster* other = dynamic_cast<Monster*>(obj);
            if (other == nullptr || other == this || other->tame || other->dead != 0 || !other->IsAllyTarget()) continue;
            if (!MissilePathClear(x, y, other->x, other->y, level)) continue;
            const int32_t d2 = SquaredDistance(this, other);
            // Strictly nearer only: of equal candidates the first listed stays.
            if (d2 < best) {
                best = d2;
                allyTarget = other;
            }
        }
    }
    // With no target, the ally follows the hero.
    const GameObj* goal = allyTarget != nullptr ? static_cast<const GameObj*>(allyTarget) : hero;
    if (goal == nullptr) return;
    int32_t dx = Sign(goal->x - x);
    int32_t dy = Sign(goal->y - y);
    ShowIdle(dx, dy);
    if (dx != 0 && dy != 0) {
        if (MTOneChanceIn(2)) {
            dx = 0;
        } else {
            dy = 0;
        }
    }
    const int32_t targetX = x + dx;
    const int32_t targetY = y + dy;
    bool enters = false;
    if (record->terrain == 1) {
        enters = level->SquareKind(targetX, targetY) == SquareType::Water;
    } else {
        enters = level->IsSquarePassableForMonster(this, targetX, targetY, record->terrain) &&
                 !level->IsSquareBlocked(targetX, targetY, true, true);
    }
    // Unlike TryStep, the ally's step is never deferred while a Bob plays.
    if (enters && (dx != 0 || dy != 0)) PlaceOnLevel(targetX, targetY, level, 0);
}

// ---------------------------------------------------------------- attacks, spells, theft

void Monster::AttackCreature(Hittable* target) {
    Player* hero = CurrentPlayer;
    if (target == nullptr) return;
    // Compared as GameObj pointers, so the hero is recognised whatever Hittable pointer reached
    // this call.
    const bool atHero = hero != nullptr && static_cast<GameObj*>(target) == static_cast<GameObj*>(hero);
    if (atHero) {
        if (SpellLevel.delayMonsterSpawning != nullptr) SpellLevel.delayMonsterSpawning(0);
        // The hero's walk is interrupted and any slide settled before the blow is shown.
        hero->InterruptWalk();
        // The blow lands on the hero's square, not between two.
        hero->SettleSlide();
    }
    int32_t strike = kStrikeRight;
    int32_t idle = kIdleRight;
    // The vertical offset is checked first, and right is the default: a target on the monster's
    // own row to the right, or on its square, is struck to the right.
    if (target->y < y) {
        strike = kStrikeUp;
        idle = kIdleUp;
    } else if (target->y > y) {
        strike = kStrikeDown;
        idle = kIdleDown;
    } else if (target->x < x) {
        strike = kStrikeLeft;
        idle = kIdleLeft;
    }
    // The sprite arrays are read just below, so the art is taken first; before that they may still
    // be empty.
    TakeArt();
    // ReturnToIdle shows restSprite once the turn is over, so the monster keeps facing the target
    // it struck.
    if (idleSprites[idle] != nullptr) restSprite = idleSprites[idle];
    if (IsInView(this) && attackSprites[strike] != nullptr) {
        if (!record->attackSound.empty()) PlaySFX(record->attackSound.c_str());
        // The blow lands once it has been seen, after what the hero's settling slide posted.
        PostBobToEnd(&bob, attackSprites[strike], [this, target, atHero]() {
            if (restSprite != nullptr) bob.SetSprite(restSprite);
            LandBlow(target, atHero);
        });
        return;
    }
    // Unseen, or without an attack sprite, the blow lands at once with no animation.
    LandBlow(target, atHero);
}

void Monster::LandBlow(Hittable* target, bool atHero) {
    Player* hero = CurrentPlayer;
    // Resetting the count keeps the monster from losing interest while it fights.
    attentionTurns = 0;
    if (!dead && health > 0) {
        ResolveMeleeAttack(this, target);
        // actedLastTurn lets ReturnToIdle put back the rest sprite; a monster killed during its
        // own attack keeps its death instead.
        if (!dead) actedLastTurn = true;
    }
    if (!atHero || hero == nullptr) return;
    for (const OnHitSpell& onHit : record->onHitSpells) {
        // A spell without its chance never goes off.
        if (onHit.oneChanceIn <= 0 || !MTOneChanceIn(static_cast<uint32_t>(onHit.oneChanceIn))) continue;
        Spell* spell = spellDBFindByName(onHit.spell.c_str());
        if (spell == nullptr) continue;
        CastSpell(spell, x, y, hero->x, hero->y, this, false, false);
        break;
    }
    // The theft comes once the on-hit spell has been shown and has struck.
    AfterPostedEvents([this]() {
        // Checked again inside the callback because the monster may have died while the posted
        // events played.
        if (!dead && record->steal != 0 && PercentRoll() < record->stealPercentage) TryToSteal();
    });
}

// The result tells Update whether the turn is used up: true ends it, false lets the monster go on
// to melee.
bool Monster::CastRandomSpell() {
    // A muted monster keeps its spells to itself.
    for (const Buff* buff : buffs) {
        if (buff != nullptr && buff->mute) return false;
    }
    if (record->spells.empty()) return false;
    Spell* spell = record->spells[static_cast<size_t>(RandomInt(static_cast<int32_t>(record->spells.size())))];
    // A null entry in the list still uses up the turn, with nothing cast.
    if (spell == nullptr) return true;
    Player* hero = CurrentPlayer;
    // Told once what the spell did has been shown.
    auto announce = [this, spell]() {
        AfterPostedEvents([this, spell]() {
            if (spell->monsterText.empty()) return;
            const std::string name = GetName();
            // An unseen caster reads "Something " with two spaces before the text, as it always has.
            const std::string subject = name.empty() ? "Something " : NameAtSentenceStart(name, HasProperName(this));
            AddText(subject + " " + spell->monsterText, true);
        });
    };
    // The spell goes off once the monster has been seen to cast it.
    auto castAnimation = [this](std::function<void()> cast) {
        if (!record->spellSound.empty()) PlaySFX(record->spellSound.c_str());
        TakeArt();
        const auto afterCasting = [this, cast]() {
            if (idleSprites[kIdleDown] != nullptr) bob.SetSprite(idleSprites[kIdleDown]);
            cast();
        };
        if (castSprite == nullptr) {
            afterCasting();
            return;
        }
        PostBobToEnd(&bob, castSprite, afterCasting);
    };
    switch (spell->aiHint) {
        case 0:
            if (hero == nullptr) return true;
            castAnimation([this, spell, announce]() {
                // The hero is read again when the animation ends, because the cast happens later
                // than this turn's check.
                Player* target = CurrentPlayer;
                if (target == nullptr) return;
                CastSpell(spell, x, y, target->x, target->y, this, false, false);
                announce();
            });
            return true;
        case 1:
            castAnimation([this, spell, announce]() {
                CastSpell(spell, x, y, x, y, this, false, false);
                announce();
            });
            return true;
        case 4:
        case 2:
            // Within a truncated distance below 6: offset (4, 4) gives 5 and qualifies, (6, 0)
            // does not. Hint 4 takes the first living monster, and the caster itself is not
            // skipped; hint 2 takes a corpse dead for more than one turn.
            for (GameObj* obj : level != nullptr ? level->monsters : std::vector<GameObj*>()) {
                Monster* other = dynamic_cast<Monster*>(obj);
                if (other == nullptr || EuclideanDistance(other->x - x, other->y - y) >= 6) continue;
                const bool fits = spell->aiHint == 4 ? other->dead == 0 : (other->dead != 0 && other->corpseTurns > 1);
                if (!fits) continue;
                CastSpell(spell, x, y, other->x, other->y, this, false, false);
                announce();
                return true;
            }
            // Even with no fitting monster found, the turn counts as used.
            return true;
        case 3: {
            // At open ground: cast twice at a free square nearby; the monster still acts.
            int32_t ox = x;
            int32_t oy = y;
            if (SpellLevel.findOpenSquareNear != nullptr && SpellLevel.findOpenSquareNear(&ox, &oy, x, y, level) != 0) {
                CastSpell(spell, x, y, ox, oy, this, false, false);
                CastSpell(spell, x, y, ox, oy, this, false, false);
                announce();
            }
            return false;
        }
        default:
            return true;
    }
}

void Monster::TryToSteal() {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    const bool inView = IsInView(hero);
    // A dodge roll first, then a block roll, each against a hero statistic, before anything is
    // taken.
    if (PercentRoll() < hero->stat[kStatDodge]) {
        if (inView) {
            SpawnFollowingEyeCandy(&hero->bob, EyeCandyIcons.dodge, 1, 0);
            PlaySFX("evade");
        }
        AddText("You avoid having something stolen from you!", true);
        return;
    }
    if (PercentRoll() < hero->stat[kStatBlock]) {
        if (inView) {
            PlaySFX("metal_get");
            SpawnFollowingEyeCandy(&hero->bob, EyeCandyIcons.block, 1, 0);
        }
        AddText("You block an attempted theft!", true);
        return;
    }
    int32_t order[kBeltSlotCount];
    for (int32_t i = 0; i < kBeltSlotCount; ++i) order[i] = i;
    // The belt slots are shuffled (Fisher-Yates), so the first occupied slot in this order is a
    // uniformly random occupied one.
    for (int32_t i = kBeltSlotCount - 1; i > 0; --i) {
        const int32_t j = RandomInt(i + 1);
        std::swap(order[i], order[j]);
    }
    for (int32_t slot : order) {
        Item* item = hero->quickSlots[slot];
        if (item == nullptr) continue;
        hero->quickSlots[slot] = nullptr;
        ForgetTooltipItem(item);
        SpawnFollowingEyeCandy(&hero->bob, EyeCandyIcons.theft, 1, 0);
        AddText("A creature has stolen a " + item->GetName() + " from your belt!", true);
        if (item->stackable != 0 && item->count >= 100) GrantCombatAchievement("ACHIEVEMENT_KLEPTOMANIA");
        // The stolen item now belongs to the monster: it is saved with it and deleted with it.
        carriedItems.push_back(item);
        // The thief flees for 10 turns. With every slot empty, nothing is taken and no message is
        // shown.
        statusFlags |= kStatusAfraid;
        fearTurns = 10;
        return;
    }
}
