// Eating, drinking and zapping: Food, Potion, Mushroom and Wand uses.
#include <algorithm>
#include <functional>
#include <string>

#include "creatures/combat.h"
#include "creatures/shopkeeper.h"
#include "creatures/skill_db.h"
#include "creatures/ability.h"
#include "creatures/player.h"
#include "creatures/spell.h"
#include "interface/ui_services.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_kinds.h"
#include "levels/level.h"
#include "levels/object_queue.h"
#include "levels/tutorial.h"
#include "media/screen_events.h"
#include "media/sound.h"
#include "media/ticker.h"
#include "store_platform/stats.h"

// Every item message in this file goes through this pointer, which starts as ShowDialog and can be
// pointed at another function with the same signature; the chest code calls it as well.
ItemDialogFn ShowItemDialog = ShowDialog;

namespace {

// Any level above zero in this skill makes the hero refuse ordinary food he eats himself; booze is
// exempt.
constexpr int32_t kVampireSkill = 13;

// Returns CurrentPlayer only when `obj` is that very object, so null input, a monster or an absent
// player all give null.
Player* HeroOf(GameObj* obj) {
    return obj != nullptr && static_cast<GameObj*>(CurrentPlayer) == obj ? CurrentPlayer : nullptr;
}

// The shopkeeper the target is on the current level, or null.
Shopkeeper* ShopkeeperOf(GameObj* target) {
    // Membership in the current level's shopkeeper list is checked before the cast, so a
    // Shopkeeper object not listed on this level is not treated as one.
    if (target == nullptr || CurrentLevel == nullptr) return nullptr;
    const std::vector<GameObj*>& keepers = CurrentLevel->shopkeepers;
    if (std::find(keepers.begin(), keepers.end(), target) == keepers.end()) return nullptr;
    return dynamic_cast<Shopkeeper*>(target);
}

// Only a keeper whose hostile flag is zero counts; a hostile keeper can be fed or given potions
// like any other monster.
bool IsPeacefulShopkeeper(GameObj* target) {
    Shopkeeper* keeper = ShopkeeperOf(target);
    return keeper != nullptr && keeper->hostile == 0;
}

// One item of the stack is used up; the last one leaves the pack and belt and is deleted.
void UseUpOne(Item* item) {
    // A stack of 3 becomes 2 and stays put; a count of 1 or less takes the removal path below.
    if (item->count >= 2) {
        --item->count;
        return;
    }
    // The item leaves the grid, the quickbar and the cursor before its deletion is queued, so no
    // interface slot keeps a pointer to it.
    RemoveItemFromGrid(item);
    RemoveItemFromQuickbar(item);
    ForgetCursorItem(item);
    item->count = 0;
    QueueObjectDeletion(item);
}

// The hero's eating or drinking is posted; his idle picture, then `then`, follow it.
void PlayHeroAnimation(Player* hero, int32_t anim, std::function<void()> then) {
    // The lambda holds its own copy of `then`; the idle picture is set before `then` runs. `hero`
    // must not be null.
    hero->PostAnimationToEnd(hero->heroAnimations[anim], [hero, then]() {
        hero->SetIdleAnimation();
        if (then) then();
    });
}

// With no target, the spell is cast at the hero's own square.
void CastFromHero(Spell* spell, GameObj* target) {
    Player* hero = CurrentPlayer;
    if (spell == nullptr || hero == nullptr) return;
    const int32_t tx = target != nullptr ? target->x : hero->x;
    const int32_t ty = target != nullptr ? target->y : hero->y;
    CastSpell(spell, hero->x, hero->y, tx, ty, hero, false, true);
}

}  // namespace

// Food --------------------------------------------------------------------------------------

int32_t Food::Use() { return UseOn(CurrentPlayer, CurrentPlayer); }

int32_t Food::UseOn(GameObj* target, GameObj* user) {
    // Returns 1 although nothing is eaten.
    if (unpaid != 0) {
        ShowItemDialog("Hey, whaddaya think this is, a deli? Pay for your food before eating it!", "ui/dialog_but_ok",
                       nullptr);
        return 1;
    }
    Player* hero = HeroOf(target);
    const bool booze = IsBooze();
    // The name is copied because the deferred lambda below captures it by value.
    const std::string name = def != nullptr ? def->name : std::string();
    // The vampire refusal applies only when the hero feeds himself; the "Cheese" substring picks
    // the message.
    if (hero != nullptr && HeroOf(user) == hero && !booze && hero->GetSkillLevel(kVampireSkill) > 0) {
        ShowItemDialog(name.find("Cheese") != std::string::npos
                           ? "You crave the blood of innocents, not this processed cheese of mortals!"
                           : "You crave the blood of innocents, not this food of mortals!",
                       "ui/dialog_but_ok", nullptr);
        return 0;
    }
    // A missing definition gives 0 to both pools.
    const int32_t hp = def != nullptr ? def->hp : 0;
    const int32_t mp = def != nullptr ? def->mp : 0;
    // A monster is fed at once with no animation; if it is not Hittable, the item is still spent.
    if (target != nullptr && target->IsMonster() != 0) {
        if (IsPeacefulShopkeeper(target)) return 0;
        PlaySFX(booze ? "drink" : "eat");
        Hittable* fed = dynamic_cast<Hittable*>(target);
        if (fed != nullptr) {
            fed->foodRegenLeft += hp;
            fed->boozeRegenLeft += mp;
        }
        UseUpOne(this);
        return 1;
    }
    // A target that is neither a monster nor the hero is refused with 0.
    if (hero == nullptr) return 0;
    PlaySFX(booze ? "drink" : "eat");
    // What the meal does comes once the hero has been seen to eat or drink it.
    PlayHeroAnimation(hero, booze ? kHeroDrink : kHeroEat,
                      [this, hero, target, hp, mp, name]() { Consume(hero, target, hp, mp, name); });
    return 1;
}

// Runs after the eating or drinking animation; UseUpOne comes last so `def` is still read from a
// live item.
void Food::Consume(Player* hero, GameObj* target, int32_t hp, int32_t mp, const std::string& name) {
    hero->foodRegenLeft += hp;
    hero->boozeRegenLeft += mp;
    // The booze hooks fire only when mp > 0 and the food hooks only when hp > 0; the consumable
    // hooks always fire.
    if (mp > 0) ApplyOnHitEffects(hero, hero, HitHook::Booze);
    if (hp > 0) ApplyOnHitEffects(hero, hero, HitHook::Food);
    ApplyOnHitEffects(hero, hero, HitHook::Consumable);
    if (CurrentTutorial != nullptr) NotifyTutorial(3, name);
    if (name == "Diggle Egg") {
        AddToStat("STAT_DIGGLE_EGGS_EATEN", 1);
        // The achievement fires only when the count equals exactly 100, so it comes on the
        // hundredth egg.
        if (GetStatInt("STAT_DIGGLE_EGGS_EATEN") == 100) AwardAchievement("ACHIEVEMENT_HIGH_CHOLESTEROL");
    } else if (name == "Deep Omelette") {
        AddToStat("STAT_DEEP_OMELETTES_EATEN", 1);
        if (GetStatInt("STAT_DEEP_OMELETTES_EATEN") == 100) AwardAchievement("ACHIEVEMENT_MONSTERS_WITH_OMELETTES");
    } else if (name == "Root of T'Char") {
        AwardAchievement("ACHIEVEMENT_ROOT_OF_TCHAR");
    } else if (name == "Lutefisk") {
        AwardAchievement("ACHIEVEMENT_LUTEFISK");
    }
    if (def != nullptr && def->meat) {
        // Each veganism ability the hero has casts Fallen Vegan once, so two such abilities cast
        // it twice; an unknown spell name casts nothing.
        for (const AbilityRecord* ability : AbilityList) {
            if (ability != nullptr && ability->veganism && PlayerHasAbilityLevel(ability)) {
                CastFromHero(spellDBFindByName("Fallen Vegan"), hero);
            }
        }
    }
    // The food's own spell is aimed at the target, which here is the hero.
    if (def != nullptr && def->spell != nullptr) CastFromHero(def->spell, target);
    UseUpOne(this);
}

// Potion ------------------------------------------------------------------------------------

std::string Potion::GetGameplayInfo() const { return std::string(); }

int32_t Potion::Use() {
    // Returns 1 whatever UseOn reports.
    UseOn(CurrentPlayer, CurrentPlayer);
    return 1;
}

int32_t Potion::UseOn(GameObj* target, GameObj* user) {
    // A null target or one that cannot be hit is refused with 0.
    if (target == nullptr || !target->IsHittable()) return 0;
    if (IsPeacefulShopkeeper(target)) return 0;
    Player* hero = HeroOf(target);
    // Only the hero drinks with an animation and gets the spell; any other Hittable target just
    // spends the potion through AfterDrinking.
    if (hero != nullptr) {
        if (unpaid != 0) {
            ShowItemDialog("Hey, whaddaya think this is, an open bar? Pay for your potion before you drink it!",
                           "ui/dialog_but_ok", nullptr);
            return 0;
        }
        PlaySFX("drink");
        // The potion acts once the hero has been seen to drink it.
        PlayHeroAnimation(hero, kHeroDrink, [this, hero, target, user]() {
            SetItemTypeKnown(this);
            if (def != nullptr && def->spell != nullptr) {
                // The caster is `user` when it is Hittable, otherwise the hero.
                Hittable* caster = dynamic_cast<Hittable*>(user);
                CastSpell(def->spell, hero->x, hero->y, target->x, target->y, caster != nullptr ? caster : hero, false,
                          true);
            }
            AfterDrinking();
        });
        return 1;
    }
    AfterDrinking();
    return 1;
}

// Resets the current player's animation to a looping idle whoever the target was, then spends one
// potion.
void Potion::AfterDrinking() {
    if (CurrentPlayer != nullptr) {
        CurrentPlayer->bob.loop = true;
        CurrentPlayer->SetIdleAnimation();
    }
    UseUpOne(this);
    if (CurrentTutorial != nullptr) NotifyTutorial(13, 0);
}

// Mushroom ----------------------------------------------------------------------------------

int32_t Mushroom::Use() { return UseOn(CurrentPlayer, CurrentPlayer); }

int32_t Mushroom::UseOn(GameObj* target, GameObj*) {
    Player* hero = HeroOf(target);
    // Offered to anyone else it is neither eaten nor spent (the turn still passes).
    if (hero == nullptr) return 1;
    if (unpaid != 0) {
        ShowItemDialog("Hey, whaddaya think this is, a deli? Pay for your food before eating it!", "ui/dialog_but_ok",
                       nullptr);
        return 0;
    }
    PlaySFX("eat");
    // The spell pointer is read before UseUpOne, so the cast does not depend on the item after it
    // has been spent.
    PlayHeroAnimation(hero, kHeroEat, [this, target]() {
        Spell* spell = def != nullptr ? def->spell : nullptr;
        UseUpOne(this);
        CastFromHero(spell, target);
    });
    return 1;
}

// Wand --------------------------------------------------------------------------------------

int32_t Wand::Use() {
    // Use only arms the wand as the active item and clears the other selections; it returns 0, and
    // the zap comes later through UseOn or UseAtSquare.
    ActiveItem = this;
    SelectedAbility = nullptr;
    SelectedSkillItem = nullptr;
    if (CurrentTutorial != nullptr) NotifyTutorial(4, def != nullptr ? def->name : std::string());
    return 0;
}

int32_t Wand::UseOn(GameObj* target, GameObj* user) {
    if (target == nullptr) return 0;
    return Zap(target->x, target->y, target, user, false);
}

int32_t Wand::UseAtSquare(int32_t sx, int32_t sy, GameObj* user) { return Zap(sx, sy, nullptr, user, true); }

int32_t Wand::Zap(int32_t tx, int32_t ty, GameObj* target, GameObj* user, bool atSquare) {
    const bool unlimited = IsUnlimited();
    // An unlimited wand at zero charges can still zap a creature but not a square: with charges 0,
    // UseOn goes on while UseAtSquare returns 0.
    if (charges <= 0 && (atSquare || !unlimited)) return 0;
    // A shopkeeper target receives the wand through its UseItemOn, before the unpaid check.
    if (!atSquare && ShopkeeperOf(target) != nullptr) return target->UseItemOn(this);
    if (unpaid != 0) {
        ShowItemDialog("Hey, it's a store not a firing range - buy before you try... and all sales are final!",
                       "ui/dialog_but_ok", nullptr);
        return 0;
    }
    Player* hero = HeroOf(user);
    // The zap goes off once the hero has been seen to wave the wand.
    const auto zap = [this, hero, tx, ty, unlimited, atSquare]() {
        if (hero != nullptr) {
            SetItemTypeKnown(this);
            Spell* spell = def != nullptr ? def->spell : nullptr;
            if (spell != nullptr) {
                if (!spell->sfx.empty()) PlaySFX(spell->sfx.c_str());
                CastSpell(spell, hero->x, hero->y, tx, ty, hero, false, true);
            }
        }
        if (CurrentPlayer != nullptr) {
            CurrentPlayer->bob.loop = true;
            CurrentPlayer->SetIdleAnimation();
            RemovePlayerInvisibility();
        }
        // An unlimited wand aimed at a creature spends nothing; otherwise charges drop, and 1 → 0
        // posts the burn-out.
        if (unlimited && !atSquare) return;
        --charges;
        if (charges > 0) return;
        // The wand burns out once the last zap has been shown and has struck.
        AfterPostedEvents([this]() { BurnOut(); });
    };
    if (hero != nullptr) {
        // A target at or left of the hero (tx - x ≤ 0) sets facing 1 and the left wave; otherwise
        // facing 3 and the right wave.
        hero->facing = tx - hero->x < 1 ? 1 : 3;
        hero->PostAnimationToEnd(hero->heroAnimations[hero->facing == 1 ? kHeroWandWaveL : kHeroWandWaveR], zap);
    } else {
        // With no hero user the closure runs at once, so no spell is cast and only the charge
        // bookkeeping happens.
        zap();
    }
    return 1;
}

void Wand::BurnOut() {
    AddText("The wand burns out!", true);
    RemoveItemFromGrid(this);
    RemoveItemFromQuickbar(this);
    QueueObjectDeletion(this);
    // Without a burnt-out kind in the database nothing is left behind.
    Item* husk = CreateItemByName("Burnt Out Wand");
    // The husk goes into the inventory first, then onto the floor under the hero, and is deleted
    // when neither is possible.
    if (husk != nullptr && !AddItemToInventory(husk, 0)) {
        if (CurrentPlayer != nullptr && CurrentLevel != nullptr) {
            DropItemToFloor(husk, CurrentPlayer->x, CurrentPlayer->y);
        } else {
            delete husk;
        }
    }
}
