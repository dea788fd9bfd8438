// The skill tome and the ability belt picker.
#include "interface/skill_tome.h"

#include <SDL.h>

#include <string>

#include "core/input_log.h"
#include "core/key_bindings.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "interface/dialogs.h"
#include "interface/game_frame.h"
#include "interface/hud.h"
#include "interface/hud_belts.h"
#include "interface/hud_draw.h"
#include "interface/layout.h"
#include "interface/menu_bar.h"
#include "interface/play_screen.h"
#include "interface/window_art.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/skill_item.h"
#include "items_fixtures/weapon.h"
#include "levels/object_queue.h"
#include "media/image.h"
#include "media/screen.h"
#include "media/sound.h"
#include "media/surface.h"
#include "media/text.h"
#include "media/tooltip.h"
#include "store_platform/stats.h"
#include "media/alpha_blit.h"

// Holds the rules and geometry behind the skill tome and the ability belt picker: which abilities
// may be learned or put on the belt, what learning one changes on the hero, and where the tome's
// rows and the picker's icons lie. Learning goes through AbilityLearnable and then LearnAbility,
// which raises the skill level through IncrementSkillLevel; CanPutAbilityOnBelt then admits the
// abilities below the new level. The picker is rebuilt from AbilityPickerRows for each draw, hit
// test and pick, so the three agree as long as the hero does not change between them. TomeScroll
// is shared with the tome window and keeps its value between openings.
int32_t TomeScroll = 0;

namespace {


// True when any of the hero's skill slots holds skillId; empty slots never match, even when
// skillId is kNoSkillId.
bool HasSkill(const Player* hero, int32_t skillId) {
    for (int32_t id : hero->skillIds) {
        if (id != kNoSkillId && id == skillId) return true;
    }
    return false;
}

// Polymorph rules of the belt.
bool PolymorphAllows(const Player* hero, const AbilityRecord* ability) {
    // A polymorphed-only ability is refused to an unpolymorphed hero; a polymorphed hero with a
    // known form only gets abilities whose tag equals the form's display name, so abilities tagged
    // for other forms drop out.
    if (ability->polymorphedOnly && hero->isPolymorphed == 0) return false;
    if (hero->isPolymorphed != 0 && hero->polymorphForm != nullptr &&
        ability->polymorphTag != hero->polymorphForm->displayName) {
        return false;
    }
    return true;
}

bool Large() { return Layout.largeInterface != 0; }
// Picker spacing is one icon plus a 4-pixel gap (32 + 4 or 64 + 4); base and offset place the
// first cell from the interface's left edge and from the screen height minus the bottom bar's
// height.
int32_t PickerStep() { return Large() ? 68 : 36; }
int32_t PickerBase() { return Large() ? 949 : 626; }
int32_t PickerOffset() { return Large() ? 91 : 47; }
int32_t PickerIcon() { return Large() ? 64 : 32; }

// Clears every reference the game keeps to an item leaving the belt.
void ForgetBeltItem(Item* item) {
    // Called before the item goes to the deletion queue, so no global is left pointing at it.
    if (item == nullptr) return;
    if (SelectedSkillItem == item) SelectedSkillItem = nullptr;
    if (ActiveItem == item) ActiveItem = nullptr;
    if (TooltipItem == item) TooltipItem = nullptr;
}

}  // namespace

SkillTomePlaces SkillTomeLayout(int32_t height) {
    SkillTomePlaces p;
    p.height = height;
    // 416 is half the 832-pixel width, so the window is centred: on a 1024-wide screen left is 96
    // and the close box starts at 874.
    p.left = Layout.screenWidth / 2 - 416;
    p.top = WindowTopAboveBottomBar(Layout.screenHeight / 2 - 304, height);
    p.close = SDL_Rect{static_cast<Sint16>(p.left + 778), static_cast<Sint16>(p.top + 16), 20, 16};
    p.arrowX = p.left + 784;
    p.upY = p.top + 232;
    p.downY = p.top + 296;
    p.pointsY = p.top + 562;
    return p;
}

// Levels step 80 pixels across: level 0 at left + 136, level 7 at left + 696 and ending at left +
// 760, inside the 760-wide frame that runs from left + 24 to left + 784.
SDL_Rect SkillTomePlaces::AbilityRect(int32_t r, int32_t level) const {
    return SDL_Rect{static_cast<Sint16>(left + 136 + 80 * level), static_cast<Sint16>(RowTop(r) + 64),
                    kTomeAbilitySide, kTomeAbilitySide};
}

SDL_Rect SkillTomePlaces::NameRect(int32_t r, int32_t w, int32_t h) const {
    // Its bottom row the one above the row's frame; the frame and the abilities of the row
    // above end 16 pixels higher (the abilities' squares counting their bottom edge).
    return SDL_Rect{static_cast<Sint16>(left + 40), static_cast<Sint16>(RowTop(r) + 48 - h), static_cast<Uint16>(w),
                    static_cast<Uint16>(h)};
}

bool PointInRect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return left <= x && x <= right && top <= y && y <= bottom;
}

// Only the first slot holding the skill is raised; a null hero or a skill the hero lacks changes
// nothing. SetSkillLevel gets the new level, not a step.
void IncrementSkillLevel(int32_t skillId) {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    for (int32_t i = 0; i < kBuildSkillCount; ++i) {
        if (hero->skillIds[i] != kNoSkillId && hero->skillIds[i] == skillId) {
            hero->SetSkillLevel(i, hero->skillLevels[i] + 1);
            return;
        }
    }
}

bool CanPutAbilityOnBelt(const AbilityRecord* ability, int32_t skillSlot) {
    const Player* hero = CurrentPlayer;
    // A slot outside 0..kBuildSkillCount - 1, a null hero or a null ability is refused before
    // skillIds is indexed.
    if (hero == nullptr || ability == nullptr || skillSlot < 0 || skillSlot >= kBuildSkillCount) return false;
    const int32_t skillId = hero->skillIds[skillSlot];
    if (skillId == kNoSkillId || ability->skillId != skillId || ability->spell == nullptr) return false;
    // Learning the level-L ability lifts the hero to L + 1, so this admits the abilities already
    // learned: at skill level 3, levels 0, 1 and 2 pass and level 3 does not.
    if (hero->GetSkillLevel(skillId) <= ability->level) return false;
    return PolymorphAllows(hero, ability);
}

// The break stops at the first fitting ability, so each slot counts once and the result lies in
// 0..kBuildSkillCount; zero makes DrawAbilityPicker draw nothing.
int32_t CountSkillSlotsWithAbilities() {
    int32_t count = 0;
    for (int32_t slot = 0; slot < kBuildSkillCount; ++slot) {
        for (const AbilityRecord* ability : AbilityList) {
            if (CanPutAbilityOnBelt(ability, slot)) {
                ++count;
                break;
            }
        }
    }
    return count;
}

void SetSkillMasteryAchievement(int32_t skillId) {
    for (const SkillRecord& record : SkillDB) {
        // Each matching record with a non-empty achievement name awards its own achievement.
        if (record.id == skillId && !record.achievement.empty()) AwardAchievement(record.achievement.c_str());
    }
}

bool AbilityLearnable(const AbilityRecord* ability) {
    const Player* hero = CurrentPlayer;
    if (hero == nullptr || ability == nullptr || hero->skillPoints < 1) return false;
    if (!HasSkill(hero, ability->skillId)) return false;
    // The ability must be next in line: at skill level 2 only a level-2 ability qualifies, and
    // learning it moves the hero to level 3 and on to the level-3 ability.
    return hero->GetSkillLevel(ability->skillId) == ability->level;
}

bool LearnAbility(AbilityRecord* ability) {
    if (!AbilityLearnable(ability)) return false;
    Player* hero = CurrentPlayer;
    // The weapons come off around the level-up so that their bonuses are recounted.
    Item* held[3] = {hero->secondHandWeapon, hero->firstHandWeapon, hero->reference19};
    const int32_t slots[3] = {kSlotSecondHand, kSlotFirstHand, kSlotAmmunition};
    for (int32_t i = 0; i < 3; ++i) {
        if (held[i] != nullptr) held[i]->OnUnequip(slots[i]);
    }
    IncrementSkillLevel(ability->skillId);
    for (int32_t i = 0; i < 3; ++i) {
        if (held[i] != nullptr) held[i]->OnEquip(slots[i]);
    }
    // The point is spent only after AbilityLearnable passed, which required at least one point.
    --hero->skillPoints;
    PlaySFX("prayer");
    hero->RecalculateStats();
    bool higher = false;
    // When no ability of this skill has a higher level, this one completes the skill and its
    // achievement is awarded.
    for (const AbilityRecord* other : AbilityList) {
        if (other != nullptr && other->skillId == ability->skillId && other->level > ability->level) higher = true;
    }
    if (!higher) SetSkillMasteryAchievement(ability->skillId);
    // Only a spell-casting ability that the polymorph rules allow gets a belt item; it goes into
    // the first empty slot, and with every slot full no item is made.
    if (ability->spell != nullptr && PolymorphAllows(hero, ability)) {
        for (Item*& slot : hero->abilitySlots) {
            if (slot != nullptr) continue;
            slot = new SkillItem(ability);
            break;
        }
    }
    return true;
}

void ScrollTome(int32_t delta) {
    // Clamped after the step: at 2, a step of +1 gives 3 and is cut back to 2; a step of -1 at 0
    // stays 0.
    TomeScroll += delta;
    if (TomeScroll < 0) TomeScroll = 0;
    if (TomeScroll > kTomeScrollMax) TomeScroll = kTomeScrollMax;
}

int32_t TomeArrowPicture(bool up, bool hovered, bool held) {
    // The blocked direction wins over hover, so an arrow at its end shows picture 3 even under a
    // pressed pointer.
    if (up ? TomeScroll <= 0 : TomeScroll >= kTomeScrollMax) return 3;
    if (hovered) return held ? 2 : 1;
    return 0;
}

std::vector<std::vector<AbilityRecord*>> AbilityPickerRows() {
    std::vector<std::vector<AbilityRecord*>> rows;
    for (int32_t slot = 0; slot < kBuildSkillCount; ++slot) {
        std::vector<AbilityRecord*> row;
        for (AbilityRecord* ability : AbilityList) {
            if (CanPutAbilityOnBelt(ability, slot)) row.push_back(ability);
        }
        // Rows are the non-empty slots in slot order, so row index r differs from the slot number
        // when an earlier slot has no fitting ability.
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

namespace {

// Screen position of the k-th ability of picker row r (of n rows) for belt slot b.
void PickerCell(int32_t b, int32_t r, int32_t n, int32_t k, int32_t* x, int32_t* y) {
    *x = (b + k) * PickerStep() + PickerBase() + Layout.interfaceX;
    *y = Layout.screenHeight - BottomBarHeight() + PickerOffset() - (n - r) * PickerStep();
}

}  // namespace

// Cell k of row r sits (b + k) steps right of the picker base, and rows stack upwards with row 0
// highest: small interface, b = 2, k = 1, n = 3, r = 0 gives x = 3 * 36 + 626 = 734 past the
// interface's left edge and y = 61 pixels above the bottom bar's top. The first hit in row order
// is returned.
AbilityRecord* AbilityPickerAt(int32_t beltSlot, int32_t mx, int32_t my) {
    const auto rows = AbilityPickerRows();
    const int32_t n = static_cast<int32_t>(rows.size());
    for (int32_t r = 0; r < n; ++r) {
        for (int32_t k = 0; k < static_cast<int32_t>(rows[r].size()); ++k) {
            int32_t x = 0, y = 0;
            PickerCell(beltSlot, r, n, k, &x, &y);
            if (PointInRect(mx, my, x, y, x + PickerIcon(), y + PickerIcon())) return rows[r][k];
        }
    }
    return nullptr;
}

void PutAbilityInBeltSlot(int32_t beltSlot, AbilityRecord* ability) {
    Player* hero = CurrentPlayer;
    if (hero == nullptr || ability == nullptr || beltSlot < 0 || beltSlot >= kBeltSlotCount) return;
    // The slot is emptied before the old item is forgotten and queued, so the belt never holds an
    // item already queued for deletion; the deletion itself waits for the queue.
    Item* old = hero->abilitySlots[beltSlot];
    hero->abilitySlots[beltSlot] = nullptr;
    if (old != nullptr) {
        ForgetBeltItem(old);
        QueueObjectDeletion(old);
    }
    SkillItem* item = new SkillItem(ability);
    hero->abilitySlots[beltSlot] = item;
    // The new item is selected and used at once, so a pick acts immediately.
    SelectedSkillItem = item;
    item->Use();
}

void PickAbilityForBeltSlot(int32_t beltSlot) {
    int mx = 0, my = 0;
    // The current pointer position is used, not the position of the click event.
    LoggedGetMouseState(&mx, &my);
    AbilityRecord* ability = AbilityPickerAt(beltSlot, mx, my);
    if (ability != nullptr) PutAbilityInBeltSlot(beltSlot, ability);
    // The picker closes whether or not an ability was hit.
    Layout.abilityPickerOpen = 0;
}

void DrawAbilityPicker(int32_t beltSlot) {
    // Nothing is drawn when no skill slot has a belt-ready ability.
    if (CountSkillSlotsWithAbilities() <= 0) return;
    int mx = 0, my = 0;
    LoggedGetMouseState(&mx, &my);
    // Loaded on the first draw and kept for the process; each interface size has its own
    // highlight.
    static AutoSurface select, selectLarge;
    if (!select) select.Reset(LoadImage("ui/ability_quickbar_select.png"));
    if (!selectLarge) selectLarge.Reset(LoadImage("ui/ability_quickbar_select64.png"));
    const auto rows = AbilityPickerRows();
    const int32_t n = static_cast<int32_t>(rows.size());
    for (int32_t r = 0; r < n; ++r) {
        for (int32_t k = 0; k < static_cast<int32_t>(rows[r].size()); ++k) {
            int32_t x = 0, y = 0;
            PickerCell(beltSlot, r, n, k, &x, &y);
            AbilityRecord* ability = rows[r][k];
            HudRecord("ability picker", x, y);
            if (ScreenSurface != nullptr) {
                SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
                // The icon picture is cut to its top-left PickerIcon square before blitting.
                SDL_Rect part = {0, 0, static_cast<Uint16>(PickerIcon()), static_cast<Uint16>(PickerIcon())};
                BlitPicture(Large() ? ability->LargeIconPicture() : ability->IconPicture(), &part, ScreenSurface, &at);
            }
            if (PointInRect(mx, my, x, y, x + PickerIcon(), y + PickerIcon())) {
                DrawPicture(Large() ? selectLarge.get() : select.get(), x, y);
            }
        }
    }
}

void ShowAbilityPickerTooltip(int32_t beltSlot) {
    int mx = 0, my = 0;
    LoggedGetMouseState(&mx, &my);
    AbilityRecord* ability = AbilityPickerAt(beltSlot, mx, my);
    if (ability == nullptr) return;
    DrawAbilityTooltip(MakeAbilityTooltipInfo(*ability), false);
    // Marks the tooltip slot as taken after this draw.
    TooltipSlotFree = false;
}
