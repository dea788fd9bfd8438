/*
 * Draws the item belt, the ability belt, the active item and the add-ability arrow or picker, and
 * shows the bottom bar's tooltips. DrawBelts runs once per frame and resets BeltArrowHovered.
 * BeltSlotOrigin gives slot corners to the drawing, the key-label placement and the tooltip hit
 * tests, so they line up in both interface sizes. The state kept between frames is the hovered
 * ability slot, the arrow-hover flag and a cache of doubled icons, which is emptied whenever the
 * sprite table's generation changes. Every draw goes through HudBlit, HudSprite or HudRecordText,
 * so the test recorder sees each piece's name and position even when its picture is missing.
 */
#include "interface/hud_belts.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include "core/input_log.h"
#include "core/tweak.h"
#include "creatures/ability.h"
#include "creatures/experience.h"
#include "creatures/icon_art.h"
#include "creatures/player.h"
#include "creatures/spell.h"
#include "interface/char_panel.h"
#include "interface/game_frame.h"
#include "interface/hud.h"
#include "interface/hud_draw.h"
#include "interface/hud_surfaces.h"
#include "interface/layout.h"
#include "interface/skill_tome.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/skill_item.h"
#include "media/font.h"
#include "media/sprite.h"
#include "media/text.h"
#include "media/tooltip.h"

int32_t BeltHoverSlot = -1;
bool BeltArrowHovered = false;

namespace {

// Skill id looked up in the hero's skill slots; held at a level above 0, it switches the life
// tooltip to its fixed text.
constexpr int32_t kVampireSkill = 13;

bool Large() {
    return Layout.largeInterface != 0;
}

// Edges are inclusive: a rectangle 10 wide at x 100 matches x 100 through 110, which is 11
// columns.
bool InRect(const SDL_Rect& r, int32_t x, int32_t y) {
    return x >= r.x && y >= r.y && x <= r.x + r.w && y <= r.y + r.h;
}

void DrawCount(int32_t count, int32_t x, int32_t y) {
    // A single item or an empty count shows no number.
    if (count <= 1) return;
    char text[16];
    std::snprintf(text, sizeof text, "%i", count);
    const bool large = Large();
    // The number is right-aligned to a point inside the square's lower right, so two-digit counts
    // grow leftwards.
    const int32_t rx = x + (large ? 62 : 30);
    const int32_t ry = y + (large ? 44 : 22);
    HudRecordText(text, rx, ry);
    DrawTextRightAligned(rx, ry, text, kTextWhite, nullptr, large ? MediumFont : SmallFont);
}

void DrawSelectionFrame(int32_t x, int32_t y) {
    if (Large()) {
        HudBlit(Hud.quickbarSelect64, "selection frame", x - 1, y - 1);
    } else {
        HudBlit(Hud.quickbarSelect, "selection frame", x, y);
    }
}

// A large interface draws the ability's own large icon; a non-skill item or one without an ability
// gives a null picture, which HudBlit records but does not draw.
void DrawSkillItem(Item* item, int32_t x, int32_t y, const std::string& what) {
    if (Large()) {
        SkillItem* skill = dynamic_cast<SkillItem*>(item);
        SDL_Surface* picture = skill != nullptr && skill->ability != nullptr ? skill->ability->LargeIconPicture() : nullptr;
        HudBlit(picture, what, x, y);
    } else {
        HudSprite(item->bob.sprite, item->bob.frame, what, x, y);
    }
}

// Returns 0 unless the item is a skill whose spell has a cooldown, so a 0 here means no cooldown
// digits at all.
int32_t SkillCooldown(Item* item) {
    if (item == nullptr || !item->IsSkillItem()) return 0;
    SkillItem* skill = dynamic_cast<SkillItem*>(item);
    if (skill == nullptr || skill->spell == nullptr || !skill->spell->hasCooldown) return 0;
    return skill->spell->cooldownCounter;
}

void DrawAbilityArrow() {
    const bool large = Large();
    const int32_t a = large ? 949 : 626;
    const int32_t p = large ? 70 : 36;
    const int32_t b = large ? 91 : 47;
    const int32_t d = large ? 52 : 21;
    const int32_t top = BottomBarTop();
    int mx = 0;
    int my = 0;
    LoggedGetMouseState(&mx, &my);
    // Worked example in the large interface: with the pointer 1019 pixels right of interfaceX,
    // (1019 - 949) / 70 gives slot 1. Past slot 8, or left of the belt, there is no slot.
    int32_t s = (mx - a - Layout.interfaceX) / p;
    if (mx - a - Layout.interfaceX < 0 || s > 8) s = -1;  // truncation would make -35..-1 slot 0
    // The pointer must also be inside the belt's band, one slot-width tall below the belts' top.
    if (my < top + b || my > top + b + p) s = -1;
    // A slot change is only remembered in this frame, so the arrow appears once the pointer has
    // stayed over the same slot for two frames in a row.
    if (s != BeltHoverSlot) {
        BeltHoverSlot = s;
        return;
    }
    // No arrow while an item hangs on the cursor.
    if (s == -1 || GetCursorItem() != nullptr) return;
    Sprite* arrow = SpriteMgr_GetOrLoadPNG("beltarrow", "ui/gameplay/button_addskill.png", 0);
    // The arrow sits inset by d pixels from the hovered slot's corner.
    const int32_t x = Layout.interfaceX + a + p * s + d;
    const int32_t y = top + b + d;
    HudSprite(arrow, 0, "belt arrow", x, y);
    const int32_t w = arrow != nullptr ? arrow->width : 0;
    const int32_t h = arrow != nullptr ? arrow->height : 0;
    // The hover flag also needs at least one skill slot with a belt-able ability, so the arrow
    // does nothing when there is nothing to pick.
    if (mx >= x && my >= y && mx <= x + w && my <= y + h && CountSkillSlotsWithAbilities() >= 1) {
        BeltArrowHovered = true;
    }
}

// Each source array must hold at least as many entries as its row count.
void FillRows(const int32_t* damage, const int32_t* resist, const int32_t* primary,
              const int32_t* secondary, TooltipStatRows& rows) {
    for (int32_t i = 0; i < kDamageTypeCount; ++i) {
        rows.damage[i] = damage[i];
        rows.resist[i] = resist[i];
    }
    for (int32_t i = 0; i < kPrimaryStatCount; ++i) rows.base[i] = primary[i];
    for (int32_t i = 0; i < kSecondaryStatCount; ++i) rows.secondary[i] = secondary[i];
}

}  // namespace

HudPoint BeltSlotOrigin(bool abilities, int32_t slot) {
    const bool large = Large();
    const int32_t top = BottomBarTop();
    HudPoint p;
    if (!abilities) {
        // Example for the small item belt: slot 2 starts at interfaceX + 134 + 72 = interfaceX +
        // 206, at the bar's top + 56.
        p.x = Layout.interfaceX + (large ? 133 + 68 * slot : 134 + 36 * slot);
        p.y = top + (large ? 104 : 56);
    } else {
        p.x = Layout.interfaceX + (large ? 949 + 70 * slot : 626 + 36 * slot);
        p.y = top + (large ? 91 : 47);
    }
    return p;
}

void DrawItemIcon(Item* item, int32_t x, int32_t y, const std::string& what) {
    if (item == nullptr) return;
    if (Large()) {
        HudBlit(LargeIconPicture(item->iconSprite, item->bob.frame), what, x, y);
    } else {
        HudSprite(item->cursorSprite, item->bob.frame, what, x, y);
    }
}

namespace {

// The doubled pictures made so far, by sprite and frame, for the sprite table's generation in
// which they were made: a sprite taken in an older generation may be gone.
struct LargeIconKey {
    const Sprite* sprite;
    int32_t frame;
    // std::less gives a total order over unrelated sprite pointers, which a plain < on them does
    // not promise.
    bool operator<(const LargeIconKey& o) const {
        return sprite != o.sprite ? std::less<const Sprite*>()(sprite, o.sprite) : frame < o.frame;
    }
};
std::map<LargeIconKey, SDL_Surface*> largeIcons;
unsigned largeIconGeneration = 0;

}  // namespace

void ForgetLargeIconPictures() {
    for (auto& entry : largeIcons) SDL_FreeSurface(entry.second);
    largeIcons.clear();
}

SDL_Surface* LargeIconPicture(Sprite* sprite, int32_t frame) {
    if (sprite == nullptr) return nullptr;
    // When the sprite table's generation has moved on, every cached picture is freed, because a
    // cached sprite pointer may now name a freed or reused sprite.
    if (largeIconGeneration != SpriteMgr_Generation()) {
        ForgetLargeIconPictures();
        largeIconGeneration = SpriteMgr_Generation();
    }
    const LargeIconKey key{sprite, frame};
    auto found = largeIcons.find(key);
    // Misses are cached as well, null ones included, so a missing frame is looked up only once per
    // generation.
    if (found != largeIcons.end()) return found->second;
    sprite->Resolve();
    SDL_Surface* picture = nullptr;
    // Only an existing, loaded frame inside the frame count is doubled; anything else caches null.
    if (sprite->frames != nullptr && frame >= 0 && frame < sprite->frameCount && sprite->frames[frame] != nullptr) {
        SDL_Surface* small = sprite->frames[frame];
        // Doubled as often as the picture still fits the square; the doublings end when its
        // shorter side has grown by the same factor.
        int32_t factor = 1;
        while (small->w * factor * 2 <= kLargeItemIconSide && small->h * factor * 2 <= kLargeItemIconSide) factor *= 2;
        // Worked examples: a 32×32 frame gets factor 2 (64 fits, 128 does not) and a shorter side
        // of 64; 16×16 gets factor 4; 64×64 keeps factor 1. For 20×30 the factor is 2, since 40
        // and 60 fit but 80 does not, and the shorter side is 40.
        picture = NewIconAtLeast(small, std::min(small->w, small->h) * factor);
    }
    largeIcons[key] = picture;
    return picture;
}

void DrawCooldownDigits(int32_t turns, int32_t x, int32_t y) {
    if (turns < 1) return;
    if (turns > 99) turns = 99;
    const bool large = Large();
    // The slot is shaded first, so the digits read over the dimmed icon.
    HudBlit(large ? Hud.dither64 : Hud.dither32, "cooldown shade", x, y);
    const int32_t dy = large ? y + 18 : y;
    const int32_t cx = large ? x + 35 : x + 18;
    // A missing digit picture counts as 8 pixels wide, so the layout holds without art.
    auto width = [](int32_t digit) { return Hud.digits[digit] != nullptr ? Hud.digits[digit]->w : 8; };
    // Example: 37 puts its 3 to the left of cx and its 7 starting at cx, so the pair meets at the
    // centre; a single digit is centred on cx.
    if (turns >= 10) {
        const int32_t tens = turns / 10;
        const int32_t ones = turns % 10;
        HudBlit(Hud.digits[tens], "digit " + std::to_string(tens), cx - width(tens), dy);
        HudBlit(Hud.digits[ones], "digit " + std::to_string(ones), cx, dy);
    } else {
        HudBlit(Hud.digits[turns], "digit " + std::to_string(turns), cx - width(turns) / 2, dy);
    }
}

void DrawBeltKeyNumber(const char* key, int32_t x, int32_t y, SDL_Surface* surface) {
    DrawTextOutlined(x, y, key, kTextWhite, kBeltKeyNumberEdge, kBeltKeyNumberEdgeWidth, surface, SmallFont);
}

std::string ItemBeltKeyLabel(int32_t slot) {
    // The fixed prefix followed by slot + 1, so slot 0 reads with 1.
    return "\xE2\x87\xA7" + std::to_string(slot + 1);
}

HudPoint ItemBeltKeyLabelOrigin(int32_t slot) {
    const int32_t side = Large() ? kLargeItemIconSide : 32;
    const std::string label = ItemBeltKeyLabel(slot);
    // Without a font, a 14×12 label size is assumed, so the placement still works in tests.
    const int32_t width = SmallFont != nullptr ? TextWidth(label.c_str(), SmallFont) : 14;
    const int32_t height = SmallFont != nullptr ? TextHeight(label.c_str(), SmallFont) : 12;
    // Over the square: under it the life bar follows too closely.
    HudPoint p = BeltSlotOrigin(false, slot);
    // Centred on the square horizontally and raised by the label's height, so its bottom touches
    // the square's top.
    p.x += side / 2 - width / 2;
    p.y -= height;
    return p;
}

void DrawBelts() {
    BeltArrowHovered = false;
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    const bool large = Large();
    // Each item belt slot's key under its square, with or without an item in it.
    for (int32_t i = 0; i < kBeltSlotCount; ++i) {
        const std::string key = ItemBeltKeyLabel(i);
        const HudPoint at = ItemBeltKeyLabelOrigin(i);
        HudRecordText(key, at.x, at.y);
        DrawBeltKeyNumber(key.c_str(), at.x, at.y, nullptr);
    }
    for (int32_t i = 0; i < kBeltSlotCount; ++i) {
        Item* item = hero->quickSlots[i];
        if (item == nullptr) continue;
        const HudPoint p = BeltSlotOrigin(false, i);
        const std::string what = "item belt " + std::to_string(i);
        DrawItemIcon(item, p.x, p.y, what);
        DrawCount(item->count, p.x, p.y);
        // The active item is drawn again, then framed.
        if (item == ActiveItem) {
            DrawItemIcon(item, p.x, p.y, what);
            DrawSelectionFrame(p.x, p.y);
        }
    }
    for (int32_t i = 0; i < kBeltSlotCount; ++i) {
        Item* item = hero->abilitySlots[i];
        const HudPoint p = BeltSlotOrigin(true, i);
        if (item != nullptr) {
            const std::string what = "ability belt " + std::to_string(i);
            DrawSkillItem(item, p.x, p.y, what);
            if (item == ActiveItem) {
                DrawSkillItem(item, p.x, p.y, what);
                DrawSelectionFrame(p.x, p.y);
            }
            // Cooldown digits are drawn last, so they cover the icon and the selection frame.
            DrawCooldownDigits(SkillCooldown(item), p.x, p.y);
        }
        if (!large) {
            char key[4];
            // The modulo maps a slot number of 10 to the key "0".
            std::snprintf(key, sizeof key, "%i", (i + 1) % 10);
            HudRecordText(key, p.x + 24, p.y + 22);
            DrawBeltKeyNumber(key, p.x + 24, p.y + 22, nullptr);
        }
    }
    if (ActiveItem != nullptr) {
        const SDL_Rect r = GetActiveItemRect();
        // A skill item in the active square uses the skill drawing, so in the large interface it
        // shows the ability's icon.
        if (ActiveItem->IsSkillItem()) {
            DrawSkillItem(ActiveItem, r.x, r.y, "active item");
        } else {
            DrawItemIcon(ActiveItem, r.x, r.y, "active item");
        }
    }
    // The picker opened from a skill slot stands over the bar in place of the add arrow.
    if (Layout.abilityPickerOpen == 0) {
        DrawAbilityArrow();
    } else {
        DrawAbilityPicker(Layout.abilityPickerSlot);
    }
}

AbilityTooltipInfo MakeAbilityTooltipInfo(const AbilityRecord& ability) {
    AbilityTooltipInfo info;
    info.name = ability.name;
    info.description = ability.description;
    // Without a spell, the cost and cooldown fields keep their defaults and hasSpell stays false;
    // the stat rows are filled either way.
    if (ability.spell != nullptr) {
        info.hasSpell = true;
        info.cooldownBased = ability.spell->hasCooldown;
        info.cooldown = ability.spell->downtime;
        info.manaCost = GetSpellManaCost(ability.spell);
    }
    FillRows(ability.damage, ability.resist, ability.primaryMods, ability.secondaryMods, info.rows);
    return info;
}

std::string LifeTooltipText() {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return "";
    // Only the first skill slot holding that id counts: at level 0 the loop stops and the normal
    // regeneration text follows.
    for (int32_t k = 0; k < kBuildSkillCount; ++k) {
        if (hero->skillIds[k] != kVampireSkill) continue;
        if (hero->skillLevels[k] > 0) {
            return "You gain no health because you are a vampire. Go eat some people or something.";
        }
        break;
    }
    // Example: a tweak of 10 with a regeneration stat of 3 gives "every 7 rounds"; any result of 1
    // or less, negatives included, reads "every round".
    const int32_t r = GetTweakInt("hpregenturns") - hero->stat[kStatLifeRegen];
    if (r > 1) return "You gain one point of life every " + std::to_string(r) + " rounds.";
    return "You gain one point of life every round.";
}

std::string ManaTooltipText() {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return "";
    const int32_t r = GetTweakInt("spregenturns") - hero->stat[kStatManaRegen];
    if (r > 1) return "You gain one point of mana every " + std::to_string(r) + " rounds.";
    return "You gain one point of mana every round.";
}

std::string PortraitTooltipText(int32_t health, int32_t maxHealth, const std::string& name) {
    // A max health of 0 or less counts as fraction 0, giving the last text. Example: 30 of 100 is
    // 0.3, giving "You've felt better."
    const double f = maxHealth > 0 ? static_cast<double>(health) / maxHealth : 0.0;
    if (f >= 0.5) return "It's-a me, " + name + "!";
    if (f >= 0.25) return "You've felt better.";
    return "Oh boy, this is gonna hurt, isn't it?";
}

bool ShowHudTooltips(int32_t mx, int32_t my) {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return true;
    // The belt slots are checked first; the loop stops as soon as a belt tooltip takes the tooltip
    // slot.
    for (int32_t i = 0; i < kBeltSlotCount && TooltipSlotFree; ++i) {
        const HudPoint p = BeltSlotOrigin(false, i);
        ShowBeltItemTooltip(mx, my, p.x, p.y, hero->quickSlots[i]);
        if (!TooltipSlotFree) return false;
    }
    if (InRect(GetActiveItemRect(), mx, my)) {
        if (ActiveItem == nullptr) {
            DrawTooltip("Active Item", nullptr,
                        "Your currently selected item or skill goes here. To select an item from your "
                        "belt (to your left), right-click it. To select a spell from the spell belt (to "
                        "your right), left-click it. To use your currently active item or skill, "
                        "right-click on a target.");
        } else if (SkillItem* skill = dynamic_cast<SkillItem*>(ActiveItem);
                   skill != nullptr && skill->ability != nullptr) {
            DrawAbilityTooltip(MakeAbilityTooltipInfo(*skill->ability), false);
        } else {
            ShowItemTooltip(ActiveItem, std::string(), 1);
        }
        return false;
    }
    if (InRect(GetHealthBarRect(), mx, my)) {
        DrawTooltip("Life", nullptr, LifeTooltipText().c_str());
        return false;
    }
    if (InRect(GetDigestButtonRect(), mx, my)) {
        DrawTooltip("Digest Button", nullptr,
                    "Click this button to wait until you have finished digesting any food or booze "
                    "that you have consumed.");
        return false;
    }
    if (InRect(GetManaBarRect(), mx, my)) {
        DrawTooltip("Mana", nullptr, ManaTooltipText().c_str());
        return false;
    }
    if (InRect(GetExperienceReadoutRect(), mx, my)) {
        // A negative requirement means the table has no further level.
        const int32_t needed = ExperienceForLevel(hero->level);
        const std::string body =
            needed < 0 ? "You have reached the highest level there is; no more experience can raise it."
                       : "You have " + std::to_string(hero->experience) + " out of " + std::to_string(needed) +
                             " of the experience needed to gain your next level.";
        DrawTooltip("Experience", nullptr, body.c_str());
        return false;
    }
    // The gold square gives way to the digest button where the two overlap, even though the digest
    // check above already returned.
    if (InRect(GetGoldRect(), mx, my) && !InRect(GetDigestButtonRect(), mx, my)) {
        const std::string body = "You carry " + std::to_string(hero->zorkmids) +
                                 (hero->zorkmids == 1 ? " gold piece." : " gold pieces.");
        DrawTooltip("Gold", nullptr, body.c_str());
        return false;
    }
    if (InRect(GetPortraitRect(), mx, my)) {
        const std::string score = "Your score: " + std::to_string(hero->score);
        DrawTooltip("Our Hero", score.c_str(),
                    PortraitTooltipText(hero->health, hero->stat[kStatLife], hero->name).c_str());
        return false;
    }
    // True means no tooltip was shown here, so later HUD pieces may still show one.
    return true;
}
