// The hero's melee strikes at a monster and the hero's throws.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/tweak.h"
#include "creatures/ability.h"
#include "creatures/combat.h"
#include "creatures/combat_feedback.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "creatures/spell.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/weapon.h"
#include "levels/level.h"
#include "levels/level_cell.h"
#include "levels/object_queue.h"
#include "levels/tile_effects.h"
#include "media/effect_animation.h"
#include "media/eye_candy.h"
#include "media/screen_events.h"
#include "media/sound.h"
#include "media/sprite.h"
#include "media/ticker.h"

namespace {

constexpr int32_t kThrowingSkill = 5;
constexpr int32_t kThrownGroup = 5;
constexpr int32_t kUnarmedGroup = 6;
// Sides of the hero's attack animations.
constexpr int32_t kSideLeft = 0;
constexpr int32_t kSideRight = 1;
constexpr int32_t kSideFront = 2;
constexpr int32_t kSideBack = 3;
// Directions of a monster's hurt sprites.
constexpr int32_t kHurtRight = 0;
constexpr int32_t kHurtLeft = 1;
constexpr int32_t kHurtUp = 2;
constexpr int32_t kHurtDown = 3;


// The weapon class 0..3 that picks the hero's attack set, or -1 for the default set.
int32_t AttackGroup(Player* hero) {
    for (Item* item : {hero->SecondHand(), hero->FirstHand()}) {
        Weapon* weapon = dynamic_cast<Weapon*>(item);
        if (weapon == nullptr) continue;
        const int32_t weaponClass = GetWeaponClass(weapon->Kind());
        if (weaponClass >= 0 && weaponClass <= 3) return weaponClass;
    }
    return -1;
}

bool HoldsFruitfulStaff(Player* hero) {
    for (Item* item : {hero->SecondHand(), hero->FirstHand()}) {
        if (item != nullptr && item->def != nullptr && item->def->name == "Fruitful Staff") return true;
    }
    return false;
}

// The last piece thrown ends the stack.
void RunOutOfThrown(Item* stack) {
    if (stack->count > 0) return;
    QueueObjectDeletion(stack);
    AddText("You have run out of throwing weaponry!", true);
}

// Strike `strike` of the `strikes` of an attack on the monster: the hero's swing, the monster's
// wince, then the blow. Each step follows the picture of the one before; the next strike is
// posted right after the blow, and after the last the attack buffs are spent.
void HeroStrike(Player* hero, Monster* monster, int32_t strike, int32_t strikes, std::string sound) {
    if (strike >= strikes) {
        UseUpAttackBuffs();
        // What was pressed while the strikes were shown does not strike again.
        PostInputDrop();
        return;
    }
    const int32_t group = AttackGroup(hero);
    const int32_t set = group >= 0 ? group : kUnarmedGroup;
    if (group < 0 && hero->FirstHand() == nullptr) sound = hero->GetAttackSoundName();
    int32_t side = kSideBack;
    int32_t hurt = kHurtDown;
    if (hero->x == monster->x + 1) {
        hero->facing = 1;
        side = kSideLeft;
        hurt = kHurtRight;
    } else if (hero->x == monster->x - 1) {
        hero->facing = 3;
        side = kSideRight;
        hurt = kHurtLeft;
    } else if (hero->y == monster->y - 1) {
        hero->facing = 0;
        side = kSideFront;
        hurt = kHurtUp;
    } else {
        hero->facing = 2;
    }
    PlaySFX(sound.c_str());
    const auto blow = [hero, monster, strike, strikes, sound](Sprite* previous) {
        if (previous != nullptr) monster->bob.SetSprite(previous);
        if (!monster->noticed && IsInView(monster)) {
            SpawnFollowingEyeCandy(&monster->bob, EyeCandyIcons.alert, 1, 0);
        }
        monster->noticed = true;
        monster->statusFlags = 0;
        monster->pacifyTurns = 0;
        monster->attentionTurns = 0;
        ResolveMeleeAttack(hero, monster);
        if (monster->dead != 0 && HoldsFruitfulStaff(hero)) {
            static const char* const kFruits[] = {"Apple", "Plum", "Pear"};
            const ItemDef* def = FindItemDefByName(kFruits[RandomInt(3)]);
            if (def != nullptr) {
                Food* fruit = new Food(def);
                GrantCombatAchievement("ACHIEVEMENT_FRUIT");
                fruit->PlaceOnLevel(monster->x, monster->y, monster->level, 0);
            }
        }
        HeroStrike(hero, monster, strike + 1, strikes, sound);
    };
    const auto wince = [hero, monster, hurt, blow]() {
        hero->SetIdleAnimation();
        monster->TakeArt();
        Sprite* previous = monster->bob.sprite;
        // The monster's own cry as it winces (its family's hit sound); the slain stay quiet.
        if (monster->dead == 0 && monster->record != nullptr && !monster->record->hitSound.empty()) {
            PlaySFX(monster->record->hitSound.c_str());
        }
        if (monster->hurtSprites[hurt] == nullptr) {
            blow(previous);
            return;
        }
        PostBobForTime(&monster->bob, monster->hurtSprites[hurt], GetTweakInt("monster hurt anim time"),
                       [blow, previous]() { blow(previous); });
    };
    Sprite* swing = hero->heroAnimations[HeroAttackAnim(set, side)];
    if (swing == nullptr) {
        wince();
        return;
    }
    PostBobToEnd(&hero->bob, swing, wince);
}

}  // namespace

int32_t Monster::Activate() {
    Player* hero = CurrentPlayer;
    return hero != nullptr ? hero->AttackMonster(this) : 0;
}

int32_t Player::AttackMonster(Monster* monster) {
    if (monster == nullptr || monster->dead != 0 || dead != 0) return 0;
    if (std::abs(monster->x - x) + std::abs(monster->y - y) != 1) return 0;
    std::string sound = "swing";
    if (SpellLevel.delayMonsterSpawning != nullptr) SpellLevel.delayMonsterSpawning(0);
    RemovePlayerInvisibility();
    // Summed wide and bounded, so neither a wrapped sum nor a huge one reaches the loop.
    int64_t extra = 0;
    for (const Buff* buff : buffs) {
        if (buff != nullptr) extra += std::max(buff->multiBuff, 0);
    }
    int32_t strikes = static_cast<int32_t>(std::min<int64_t>(extra, kMaxStrikesPerAttack));
    if (strikes == 0) strikes = 1;
    if (strikes > 1) PlaySFX("combo");

    HeroStrike(this, monster, 0, strikes, sound);
    return 1;
}

void Player::ThrowWeaponAt(Monster* target, Item* stack) {
    if (target == nullptr || stack == nullptr) return;
    Level* onLevel = GameObj::level;
    PlaySFX("bow");
    int32_t side = kSideBack;
    if (target->x > x) {
        facing = 3;
        side = kSideRight;
    } else if (target->x < x) {
        facing = 1;
        side = kSideLeft;
    } else if (target->y > y) {
        facing = 0;
        side = kSideFront;
    } else {
        facing = 2;
    }
    // The weapon leaves the hand once the toss has been seen.
    const auto thrown = [this, target, stack, onLevel]() {
        SetIdleAnimation();
        const ItemDef* def = stack->def;
        const std::string missileName = def != nullptr ? def->thrown : std::string();
        std::printf("attempting to shoot missile: %s\n", missileName.c_str());
        Sprite* missile = missileName.empty() ? nullptr : SpriteMgr_GetOrLoad(missileName.c_str());
        RemovePlayerInvisibility();

        if (missile != nullptr) {
            const MissileFlight flight = PlanMissileFlight(x, y, target->x, target->y);
            const int32_t fromX = x;
            const int32_t fromY = y;
            // The missile is seen to arrive before it strikes.
            PostMissileFlight(x, y, target->x, target->y, flight, missile, [this, target, stack, onLevel, def, flight,
                                                                            fromX, fromY]() {
                const int32_t stopX = flight.stopX;
                const int32_t stopY = flight.stopY;
                --stack->count;
                if (def->hitSpell != nullptr) {
                    if (!def->hitSpell->sfx.empty()) PlaySFX(def->hitSpell->sfx.c_str());
                    CastSpell(def->hitSpell, fromX, fromY, stopX, stopY, this, false, false);
                }
                // The rest follows the hit spell's own pictures.
                AfterPostedEvents([this, target, stack, onLevel, def, stopX, stopY]() {
                    // Only a missile that reaches the monster's square hits it.
                    if (stopX == target->x && stopY == target->y) {
                        ThrownObject = stack;
                        ResolveThrownAttack(this, target);
                        ThrownObject = nullptr;
                    }
                    int32_t recovery = 0;
                    for (AbilityRecord* ability : AbilityList) {
                        if (ability != nullptr && ability->skillId == kThrowingSkill && PlayerHasAbilityLevel(ability)) {
                            recovery += ability->recovery;
                        }
                    }
                    UseUpAttackBuffs();
                    const bool lands = PercentRoll() < GetTweakInt("hit ammo drop percent") + recovery;
                    if (lands && onLevel != nullptr && onLevel->SquareKind(stopX, stopY) == SquareType::Floor &&
                        !onLevel->IsSquareBlocked(stopX, stopY, false, false)) {
                        Weapon* piece = new Weapon(def);
                        piece->stackable = 1;
                        piece->count = 1;
                        piece->unpaid = stack->unpaid;  // shop goods thrown stay the shop's
                        QueueObjectMove(piece, stopX, stopY, onLevel);
                    }
                    PostInputDrop();
                    RunOutOfThrown(stack);
                });
            });
            return;
        }
        RunOutOfThrown(stack);
    };
    Sprite* toss = heroAnimations[HeroAttackAnim(kThrownGroup, side)];
    if (toss == nullptr) {
        thrown();
        return;
    }
    PostBobToEnd(&bob, toss, thrown);
}

