// The hero's smaller actions: acting on a square, the unarmed attack sound, the creature
// forms of a polymorph and the relinking of summoned creatures after a load.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/event_log.h"
#include "core/presentation_random.h"
#include "core/random.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "items_fixtures/crafting.h"
#include "creatures/skill_db.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/skill_item.h"
#include "levels/level.h"
#include "media/sprite.h"

namespace {

// A sprite of the form's record; null for an empty name.
Sprite* FormSprite(const std::string& name) {
    // An empty name in the form's record leaves that animation null instead of loading a sprite;
    // any other name is loaded through LoadHueSprite with -1.
    if (name.empty()) return nullptr;
    return LoadHueSprite(name, -1);
}

}  // namespace

// Every object on the current level's monster list that stands on the square is activated in list
// order, and the first activation that returns non-zero ends the action. When none does, or there
// is no current level, the hero swings at the square with an empty hit sound.
void Player::ActOnSquare(int32_t sx, int32_t sy) {
    if (CurrentLevel != nullptr) {
        // Copied: an activation may change the list.
        const std::vector<GameObj*> monsters = CurrentLevel->monsters;
        for (GameObj* obj : monsters) {
            if (obj == nullptr || obj->x != sx || obj->y != sy) continue;
            if (obj->Activate() != 0) return;
        }
    }
    PlayerSwingAt(sx, sy, "");
}

std::string Player::GetAttackSoundName() {
    // The name is the stem followed by a number from PresentationRandomInt(3) + 1; for example, a
    // draw of 1 for a female hero gives "unarmed_female2".
    const char* stem = female != 0 ? "unarmed_female" : "unarmed";
    const int32_t number = PresentationRandomInt(3) + 1;
    char text[32];
    std::snprintf(text, sizeof(text), "%s%i", stem, number);
    return text;
}

// While a form is held, a second polymorph does nothing. A null form draws a random MonsterTable
// entry, and an empty table or a null entry leaves the hero unchanged.
void Player::StartPolymorph(const MonsterRecord* form) {
    if (isPolymorphed != 0) return;
    if (form == nullptr) {
        if (MonsterTable.empty()) return;
        form = MonsterTable[static_cast<size_t>(RandomInt(static_cast<int32_t>(MonsterTable.size())))];
        if (form == nullptr) return;
    }
    std::printf("Player polymorphed into a %s\n", form->name.c_str());
    LogEvent(("Player polymorphed into a " + form->name).c_str());
    isPolymorphed = 1;
    polymorphForm = form;
    // This must follow the assignment of polymorphForm, because LoadPolymorphAnimations reads it
    // and returns early while it is null.
    LoadPolymorphAnimations();
    // The hero's own belt is moved aside whole, so the form starts with nine empty ability slots
    // that only its own abilities fill.
    for (int32_t slot = 0; slot < kBeltSlotCount; ++slot) {
        stashedAbilitySlots[slot] = abilitySlots[slot];
        abilitySlots[slot] = nullptr;
    }
    // The form's own abilities: polymorph abilities of the hero's skills whose tag is the
    // form's display name, the name by which every polymorph finds its form.
    for (AbilityRecord* ability : AbilityList) {
        if (ability == nullptr || !ability->polymorphedOnly || ability->polymorphTag != form->displayName) continue;
        if (!PlayerHasAbilityLevel(ability) || ability->spell == nullptr) continue;
        // Each matching ability takes the first free slot. Once all nine are taken, further
        // abilities get no SkillItem at all.
        for (Item*& slot : abilitySlots) {
            if (slot != nullptr) continue;
            slot = new SkillItem(ability);
            break;
        }
    }
}

void Player::EndPolymorph() {
    std::printf("Player restored from polymorph\n");
    LogEvent("Player restored from polymorph");
    // The hero's own animation set replaces the form's sprites before the form is forgotten.
    LoadAnimations(this);
    isPolymorphed = 0;
    polymorphForm = nullptr;
    SelectedSkillItem = nullptr;
    SelectedAbility = nullptr;
    for (int32_t slot = 0; slot < kBeltSlotCount; ++slot) {
        // ActiveItem is cleared before the form's skill item is deleted, so it never names a freed
        // item.
        if (ActiveItem == abilitySlots[slot]) ActiveItem = nullptr;
        delete abilitySlots[slot];
        abilitySlots[slot] = stashedAbilitySlots[slot];
        stashedAbilitySlots[slot] = nullptr;
    }
    const int32_t square = CurrentLevel != nullptr ? CurrentLevel->SquareKind(x, y) : -1;
    // Regaining human form on water, lava or goo kills the hero. The death cause is set first so
    // that it completes the "killed ..." text.
    if (square == SquareType::Water || square == SquareType::Lava || square == SquareType::Goo) {
        deathCause = female != 0 ? "by suddenly regaining her human form and drowning"
                                 : "by suddenly regaining his human form and drowning";
        Drown();
    }
}

// Every hero animation entry is overwritten from the form's record. Walking reuses the idle
// sprites, and the seven weapon groups share four attacks. One cast sprite serves casting, wand
// waves and scroll reading, and one death sprite serves all six death kinds.
void Player::LoadPolymorphAnimations() {
    const MonsterRecord* form = polymorphForm;
    if (form == nullptr) return;
    // Record directions: idle right, left, up, down; hits left, right, up, down; attacks up,
    // right, down, left.
    Sprite* idleUp = FormSprite(form->idleSprite[2]);
    Sprite* idleDown = FormSprite(form->idleSprite[3]);
    Sprite* idleLeft = FormSprite(form->idleSprite[1]);
    Sprite* idleRight = FormSprite(form->idleSprite[0]);
    heroAnimations[kHeroIdleUp] = heroAnimations[kHeroWalkUp] = idleUp;
    heroAnimations[kHeroIdleDown] = heroAnimations[kHeroWalkDown] = idleDown;
    heroAnimations[kHeroIdleLeft] = heroAnimations[kHeroWalkLeft] = idleLeft;
    heroAnimations[kHeroIdleRight] = heroAnimations[kHeroWalkRight] = idleRight;
    heroAnimations[kHeroHitLeft] = FormSprite(form->hitSprite[0]);
    heroAnimations[kHeroHitRight] = FormSprite(form->hitSprite[1]);
    heroAnimations[kHeroHitUp] = FormSprite(form->hitSprite[2]);
    heroAnimations[kHeroHitDown] = FormSprite(form->hitSprite[3]);
    Sprite* attackBack = FormSprite(form->attackSprite[0]);
    Sprite* attackRight = FormSprite(form->attackSprite[1]);
    Sprite* attackFront = FormSprite(form->attackSprite[2]);
    Sprite* attackLeft = FormSprite(form->attackSprite[3]);
    // For example, group 2 on side 1 fills entry kHeroAttackFirst + 9 with the form's right
    // attack.
    for (int32_t group = 0; group < kHeroWeaponGroups; ++group) {
        heroAnimations[HeroAttackAnim(group, 0)] = attackLeft;
        heroAnimations[HeroAttackAnim(group, 1)] = attackRight;
        heroAnimations[HeroAttackAnim(group, 2)] = attackFront;
        heroAnimations[HeroAttackAnim(group, 3)] = attackBack;
    }
    Sprite* cast = FormSprite(form->castSpellSprite);
    for (HeroAnim anim : {kHeroCastDown, kHeroCastUp, kHeroCastLeft, kHeroCastRight, kHeroWandWaveL,
                          kHeroWandWaveR, kHeroReadScroll}) {
        heroAnimations[anim] = cast;
    }
    Sprite* death = FormSprite(form->dieSprite);
    for (HeroAnim anim : {kHeroDieR, kHeroDieL, kHeroPoisonR, kHeroPoisonL, kHeroDisintegratedL,
                          kHeroDisintegratedR}) {
        heroAnimations[anim] = death;
    }
    heroAnimations[kHeroEat] = FormSprite(form->eatSprite);
    heroAnimations[kHeroDrink] = FormSprite(form->drinkSprite);
    heroAnimations[kHeroVanishR] = FormSprite(form->vanishSprite);
    heroAnimations[kHeroLongIdle] = FormSprite(form->longidleSprite);
    // Sleeping shows the form's downward idle sprite.
    heroAnimations[kHeroSleep] = idleDown;
    heroAnimations[kHeroLevelUp] = FormSprite(female != 0 ? form->levelupFSprite : form->levelupMSprite);
    // The new idle sprite for the current facing shows at once.
    SetIdleAnimation();
}

void Player::RefreshCraftableRecipes() {
    RebuildCraftableRecipes(this);
}

void RelinkPlayerSummons() {
    Player* hero = CurrentPlayer;
    if (hero == nullptr || CurrentLevel == nullptr) return;
    // Charmed monsters of the current level are appended in level-list order. Ones already in the
    // list are skipped, so a repeated call adds no duplicates and keeps the existing order.
    for (GameObj* obj : CurrentLevel->monsters) {
        Monster* monster = dynamic_cast<Monster*>(obj);
        if (monster == nullptr || !monster->charmedByHero) continue;
        std::vector<Monster*>& summoned = hero->summonedCreatures;
        if (std::find(summoned.begin(), summoned.end(), monster) == summoned.end()) summoned.push_back(monster);
    }
}
