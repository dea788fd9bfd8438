/*
 * Draws the hero's character panel and handles clicks on it. The panel shows twelve equipment
 * squares, skill-type bars, resistance and damage icons, primary and secondary statistics and help
 * marks. LoadCharPanelArt fills file-scope surfaces that DrawCharPanel blits and FreeCharPanelArt
 * releases. DrawCharPanel and HandleCharPanelClick both use kSlotSquares and the "equip" question
 * blocks, so each click lands on what is drawn there. Clicks move items between the cursor and the
 * slots. Tooltips share TooltipSlotFree, so an icon or statistic tip drawn first keeps an item
 * tooltip from drawing over it in the same frame.
 */
#include "interface/char_panel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/input_log.h"
#include "core/text_db.h"
#include "creatures/damage_type.h"
#include "creatures/player.h"
#include "interface/dialogs.h"
#include "interface/game_frame.h"
#include "interface/hud.h"
#include "interface/hud_draw.h"
#include "interface/layout.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/weapon.h"
#include "media/font.h"
#include "media/image.h"
#include "media/screen.h"
#include "media/sound.h"
#include "media/sprite.h"
#include "media/text.h"
#include "media/tooltip.h"
#include "interface/text_popup.h"

namespace {

// Top-left corners of the slots' 32-pixel squares, relative to the panel, indexed by the slot
// number that EquippedAt, FitsEquipSlot and kSlotLabels use.
const HudPoint kSlotSquares[kCharPanelSlots] = {
    {185, 78}, {243, 90}, {127, 90}, {135, 132}, {135, 169}, {185, 41},
    {227, 52}, {185, 189}, {243, 166}, {185, 115}, {243, 128}, {185, 152},
};
// The order in which a click tests the squares; each slot appears once, and the first square that
// handles the click ends the search.
const int32_t kClickOrder[kCharPanelSlots] = {2, 1, 5, 4, 3, 0, 7, 6, 8, 10, 9, 11};

// Each slot's name, the line of its empty square's tooltip, and the faint picture of what it
// takes.
struct SlotLabel {
    const char* name;
    const char* hint;
    const char* picture;
};
// Indexed by slot number; the two ring slots, 3 and 4, share one label and one picture.
const SlotLabel kSlotLabels[kCharPanelSlots] = {
    {"Body", "Body armour goes here.", "ui/gameplay/equip_slot_body.png"},
    {"Off hand", "A shield or a second weapon goes here.", "ui/gameplay/equip_slot_offhand.png"},
    {"Main hand", "Your weapon goes here.", "ui/gameplay/equip_slot_mainhand.png"},
    {"Ring", "A ring goes here.", "ui/gameplay/equip_slot_ring.png"},
    {"Ring", "A ring goes here.", "ui/gameplay/equip_slot_ring.png"},
    {"Head", "A helmet goes here.", "ui/gameplay/equip_slot_head.png"},
    {"Neck", "An amulet goes here.", "ui/gameplay/equip_slot_neck.png"},
    {"Feet", "Boots go here.", "ui/gameplay/equip_slot_feet.png"},
    {"Crossbow", "A crossbow goes here.", "ui/gameplay/equip_slot_crossbow.png"},
    {"Waist", "A belt goes here.", "ui/gameplay/equip_slot_waist.png"},
    {"Hands", "Gloves go here.", "ui/gameplay/equip_slot_hands.png"},
    {"Legs", "Greaves go here.", "ui/gameplay/equip_slot_legs.png"},
};
// An empty slot's picture shows at this share of its opacity: a hint, not an item.
constexpr int32_t kSlotPictureAlphaPercent = 40;

// Surfaces filled by LoadCharPanelArt; skillBars holds one bar each for the warrior, wizard and
// rogue skill types, in that order.
struct CharPanelArt {
    SDL_Surface* background = nullptr;
    SDL_Surface* extendedResist = nullptr;
    SDL_Surface* extendedDamage = nullptr;
    SDL_Surface* skillBars[3] = {};
    SDL_Surface* slotPictures[kCharPanelSlots] = {};
};
CharPanelArt art;

// The small damage-type icons of the panel: resistances and damage.
SDL_Surface* resistIcons[kDamageTypeCount] = {};
SDL_Surface* damageIcons[kDamageTypeCount] = {};
// Indexed by damage type; each name gives the stems of two pictures, dmg_<name>.png for damage and
// dmg_<name>_resist.png for resistance.
const char* const kIconNames[kDamageTypeCount] = {
    "crushing", "slashing", "blast", "piercing", "conflagratory", "hyperborean", "voltaic", "toxic",
    "righteous", "necromatic", "acidic", "putrefying", "transmutative", "aethereal", "aphyxiative",
    "existential"};

const SDL_Color kNameGold = {247, 218, 118, 0};
const SDL_Color kLabelColour = {214, 196, 150, 0};

// The statistics' labels, our own short forms of the statistics' names; the full name shows
// in a tooltip while the pointer rests on the row.
struct StatLabel {
    const char* label;
    const char* name;
};
// Indexed by primary statistic, the index used in hero->primary.
const StatLabel kPrimaryLabels[6] = {
    {"Burliness", "Burliness"}, {"Sagacity", "Sagacity"},         {"Nimbleness", "Nimbleness"},
    {"Caddishness", "Caddishness"}, {"Stubbornness", "Stubbornness"}, {"Savvy", "Savvy"},
};
// Indexed by secondary statistic, the same index as in hero->stat, so index 2 is the melee value.
const StatLabel kSecondaryLabels[24] = {
    {"Life", "Life"},            {"Mana", "Mana"},
    {"Melee", "Melee power"},    {"Magic", "Magic power"},
    {"Critical", "Critical strike"}, {"Haywire", "Haywire"},
    {"Dodge", "Dodge"},          {"Block", "Block"},
    {"Counter", "Counter"},      {"Elements", "Elemental damage reduction"},
    {"Armour", "Armour absorption"}, {"Resist", "Magic resistance"},
    {"Sneak", "Sneakiness"},     {"Life regen", "Life regeneration"},
    {"Mana regen", "Mana regeneration"}, {"Wand", "Wand burn"},
    {"Traps", "Trap level"},     {"Sense", "Trap sense"},
    {"Sight", "Sight"},          {"Smith", "Smithing"},
    {"Tinker", "Tinkering"},     {"Alchemy", "Alchemy"},
    {"Reflect", "Reflection"},   {"Lathe", "Lathe"},
};

// A value centred on x with its label just left of it: the label's right edge clears the
// widest value of the column (three digits), or the value itself when it is wider. Returns
// the label's left edge.
int32_t LabelledNumber(int32_t x, int32_t y, const char* value, const char* label, TTF_Font* labelFont) {
    HudRecordText(value, x, y);
    DrawTextCentered(x, y, value, TickerFont, kTextWhite, nullptr);
    // Example: if "000" is 24 pixels wide, halfValue is 12 and the label's right edge is x - 15; a
    // wider value such as "1000" at 32 pixels moves it to x - 19.
    const int32_t halfValue = std::max(TextWidth(value, TickerFont), TextWidth("000", TickerFont)) / 2;
    const int32_t right = x - std::max<int32_t>(halfValue, 11) - 3;
    // A smaller label stands on the digits' line.
    const int32_t dy = labelFont != TickerFont && labelFont != nullptr && TickerFont != nullptr
                           ? TTF_FontAscent(TickerFont) - TTF_FontAscent(labelFont)
                           : 0;
    HudRecordText(label, right, y + dy);
    DrawTextRightAligned(right, y + dy, label, kLabelColour, nullptr, labelFont);
    // The returned left edge is where DrawCharPanel's hover region for the row begins.
    return right - TextWidth(label, labelFont);
}

// The format takes up to two %i values; with a single %i the extra argument b goes unused. Text
// longer than 31 characters is cut off by snprintf.
int32_t Number(int32_t x, int32_t y, const char* format, int32_t a, int32_t b, const char* label,
               TTF_Font* labelFont) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return LabelledNumber(x, y, text, label, labelFont);
}

// A one-pixel dark frame of size x size with its top-left corner at (x, y).
void FrameSquare(int32_t x, int32_t y, int32_t size) {
    if (ScreenSurface == nullptr) return;
    const Uint32 colour = SDL_MapRGB(ScreenSurface->format, 58, 40, 24);
    // Top, bottom, left and right sides; for size 34 the bottom and right lines lie at y + 33 and
    // x + 33.
    SDL_Rect sides[4] = {
        {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(size), 1},
        {static_cast<Sint16>(x), static_cast<Sint16>(y + size - 1), static_cast<Uint16>(size), 1},
        {static_cast<Sint16>(x), static_cast<Sint16>(y), 1, static_cast<Uint16>(size)},
        {static_cast<Sint16>(x + size - 1), static_cast<Sint16>(y), 1, static_cast<Uint16>(size)},
    };
    for (SDL_Rect& side : sides) SDL_FillRect(ScreenSurface, &side, colour);
}

// The picture with every pixel's opacity cut to kSlotPictureAlphaPercent (a 32-bit picture
// with an alpha channel; any other is returned as it is). Takes the picture.
SDL_Surface* FaintCopy(SDL_Surface* picture) {
    // A null picture and any picture that is not 32-bit with alpha come back untouched.
    if (picture == nullptr || picture->format->BytesPerPixel != 4 || picture->format->Amask == 0) return picture;
    // The pixels are changed in place, so the returned surface is the one passed in; the lock
    // allows direct pixel access.
    SDL_LockSurface(picture);
    for (int32_t y = 0; y < picture->h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + y * picture->pitch);
        for (int32_t x = 0; x < picture->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], picture->format, &r, &g, &b, &a);
            // Example: a fully opaque pixel, alpha 255, becomes 255 * 40 / 100 = 102.
            row[x] = SDL_MapRGBA(picture->format, r, g, b, static_cast<Uint8>(a * kSlotPictureAlphaPercent / 100));
        }
    }
    SDL_UnlockSurface(picture);
    return picture;
}

// Swaps the cursor item into the slot.
void EquipFromCursor(Item* carried, Item*& slotItem, int32_t slot) {
    // The old item is unequipped after the slot holds the new one, and it then goes to the cursor;
    // an empty slot leaves the cursor empty.
    Item* old = slotItem;
    slotItem = carried;
    PlaySFX(carried->dropSound.c_str());
    if (old != nullptr) old->OnUnequip(slot);
    carried->OnEquip(slot);
    SetCursorItem(old);
}

// Edges are inclusive, so a square of size 32 tests 33 pixels on each side.
bool InSquare(int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t size) {
    return x >= sx && y >= sy && x <= sx + size && y <= sy + size;
}

}  // namespace

// Every pointer is set back to null after freeing, so a second call, or LoadCharPanelArt's own
// call, frees nothing twice.
void FreeCharPanelArt() {
    for (SDL_Surface** picture : {&art.background, &art.extendedResist, &art.extendedDamage, &art.skillBars[0],
                                  &art.skillBars[1], &art.skillBars[2]}) {
        SDL_FreeSurface(*picture);
        *picture = nullptr;
    }
    for (SDL_Surface*& picture : art.slotPictures) {
        SDL_FreeSurface(picture);
        picture = nullptr;
    }
    for (int32_t i = 0; i < kDamageTypeCount; ++i) {
        SDL_FreeSurface(damageIcons[i]);
        SDL_FreeSurface(resistIcons[i]);
        damageIcons[i] = resistIcons[i] = nullptr;
    }
}

void LoadCharPanelArt() {
    FreeCharPanelArt();  // loaded again (a second start-up in one process): the old set goes
    art.background = LoadImage("ui/gameplay/panel_char_bg.png");
    art.extendedResist = LoadImage("ui/gameplay/panel_char_bg_extended_resist.png");
    art.extendedDamage = LoadImage("ui/gameplay/panel_char_bg_extended_dmg.png");
    art.skillBars[0] = LoadImage("ui/gameplay/panel_char_skillbar_warrior.png");
    art.skillBars[1] = LoadImage("ui/gameplay/panel_char_skillbar_wizard.png");
    art.skillBars[2] = LoadImage("ui/gameplay/panel_char_skillbar_rogue.png");
    for (int32_t slot = 0; slot < kCharPanelSlots; ++slot) {
        // Each empty-slot picture is faded once here rather than on every draw.
        art.slotPictures[slot] = FaintCopy(LoadImage(kSlotLabels[slot].picture));
    }
    for (int32_t i = 0; i < kDamageTypeCount; ++i) {
        const std::string stem = std::string("ui/icons/dmg_") + kIconNames[i];
        damageIcons[i] = LoadImage((stem + ".png").c_str());
        resistIcons[i] = LoadImage((stem + "_resist.png").c_str());
    }
}

const char* CharPanelSlotNameForTests(int32_t slot) {
    return slot >= 0 && slot < kCharPanelSlots ? kSlotLabels[slot].name : "";
}

const char* CharPanelSlotHintForTests(int32_t slot) {
    return slot >= 0 && slot < kCharPanelSlots ? kSlotLabels[slot].hint : "";
}

HudPoint CharPanelSlotOffsetForTests(int32_t slot) {
    // An out-of-range slot gets a point far outside any panel.
    if (slot < 0 || slot >= kCharPanelSlots) return HudPoint{-1000, -1000};
    return kSlotSquares[slot];
}

bool EquipSlotClick(int32_t x, int32_t y, int32_t sx, int32_t sy, Item*& slotItem, int32_t slot) {
    // Coordinates are relative to the panel. A false return lets the caller go on to the next
    // square.
    if (x < sx || x > sx + 32 || y < sy || y > sy + 32) return false;
    Item* carried = GetCursorItem();
    if (carried != nullptr) {
        // An item that does not fit this slot is refused, and the click falls through to the other
        // squares.
        if (!carried->FitsEquipSlot(slot)) return false;
        EquipFromCursor(carried, slotItem, slot);
        return true;
    }
    // A click with an empty cursor on an empty slot does nothing here.
    if (slotItem == nullptr) return false;
    Item* taken = slotItem;
    PlaySFX(taken->pickUpSound.c_str());
    taken->OnUnequip(slot);
    slotItem = nullptr;
    SetCursorItem(taken);
    return true;
}

void HandleCharPanelClick(int32_t x, int32_t y) {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    // Stops at the first square that handles the click.
    for (int32_t slot : kClickOrder) {
        if (EquipSlotClick(x, y, kSlotSquares[slot].x, kSlotSquares[slot].y, hero->EquippedAt(slot), slot)) return;
    }
    // A carried item dropped outside every square goes to the lowest-numbered slot it fits,
    // swapping out what is there; if no slot fits, the click does nothing more.
    if (Item* carried = GetCursorItem()) {
        for (int32_t slot = 0; slot < kCharPanelSlots; ++slot) {
            if (!carried->FitsEquipSlot(slot)) continue;
            EquipFromCursor(carried, hero->EquippedAt(slot), slot);
            return;
        }
        return;
    }
    // Help marks are 14-pixel squares 100 pixels right and down from their blocks, as
    // DrawCharPanel draws them; the popup's position is turned into screen coordinates by adding
    // the panel's.
    for (const TextBlock& block : GetQuestionBlocks("equip")) {
        const int32_t qx = block.x + 100;
        const int32_t qy = block.y + 100;
        if (x >= qx && y >= qy && x <= qx + 14 && y <= qy + 14) {
            ShowTextPopup(block.text.c_str(), Layout.equipmentX + qx, Layout.equipmentY + qy);
            return;
        }
    }
}

int32_t CharPanelDamage(int32_t type) {
    Player* hero = CurrentPlayer;
    if (hero == nullptr || type < 0 || type >= kDamageTypeCount) return 0;
    // Example: a bonus of 2, melee skill damage of 1 and weapons of 5 and 3 of that type give 11.
    int32_t total = hero->damageBonus[type] + hero->meleeSkillDamage[type];
    for (const Weapon* weapon : {hero->firstHandWeapon, hero->secondHandWeapon}) {
        if (weapon != nullptr) total += weapon->damage[type];
    }
    return total;
}

int32_t CharPanelResistanceCount() {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return 0;
    int32_t n = 0;
    // Counts every nonzero resistance, negative ones too, the same test the drawing loop uses to
    // skip a type.
    for (int32_t t = 0; t < kDamageTypeCount; ++t) n += hero->resistance[t] != 0;
    return n;
}

int32_t CharPanelDamageCount() {
    int32_t n = 0;
    // Only positive damage counts, matching the drawing loop.
    for (int32_t t = 0; t < kDamageTypeCount; ++t) n += CharPanelDamage(t) > 0;
    return n;
}

HudPoint CharPanelResistanceIcon(int32_t n, int32_t rows) {
    HudPoint p;
    // Up to eight icons stand in one column at x 53. More go in columns of eight, 32 apart from x
    // 33. Example: n 9 of 10 rows gives (65, 74).
    if (rows <= 8) {
        p.x = 53;
        p.y = 54 + 18 * n;
    } else {
        p.x = 33 + 32 * (n / 8);
        p.y = 56 + 18 * (n % 8);
    }
    return p;
}

// Without a loaded background the panel's constant size is used.
void CharPanelDrawnSize(int32_t* w, int32_t* h) {
    *w = art.background != nullptr ? art.background->w : kCharPanelWidth;
    *h = art.background != nullptr ? art.background->h : kCharPanelHeight;
}

SDL_Rect CharPanelRect() {
    int32_t w = 0;
    int32_t h = 0;
    CharPanelDrawnSize(&w, &h);
    return SDL_Rect{static_cast<Sint16>(Layout.equipmentX), static_cast<Sint16>(Layout.equipmentY),
                    static_cast<Uint16>(w), static_cast<Uint16>(h)};
}

void DrawCharPanel(int32_t x, int32_t y) {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    int mx = 0;
    int my = 0;
    // Screen coordinates, compared below against x and y plus panel offsets.
    LoggedGetMouseState(&mx, &my);
    HudBlit(art.background, "panel background", x, y);
    const int32_t resistRows = CharPanelResistanceCount();
    const int32_t damageRows = CharPanelDamageCount();
    // The extension pictures appear at the same counts at which the icon layouts split into
    // columns: over 8 resistances, over 6 damage types.
    if (resistRows > 8) HudBlit(art.extendedResist, "panel extended resistances", x, y);
    if (damageRows > 6) HudBlit(art.extendedDamage, "panel extended damage", x, y + 200);
    // Every equipment square is framed, so that an empty one shows where it takes an item.
    for (int32_t slot = 0; slot < kCharPanelSlots; ++slot) {
        // The frame is 34 wide and starts one pixel up and left, so it surrounds the 32-pixel
        // square.
        FrameSquare(x + kSlotSquares[slot].x - 1, y + kSlotSquares[slot].y - 1, 34);
    }
    for (int32_t slot = 0; slot < kCharPanelSlots; ++slot) {
        Item* item = hero->EquippedAt(slot);
        if (item == nullptr) {
            // An empty square shows faintly what it takes.
            HudBlit(art.slotPictures[slot], "empty slot " + std::to_string(slot), x + kSlotSquares[slot].x,
                    y + kSlotSquares[slot].y);
            continue;
        }
        HudSprite(item->iconSprite, 0, "slot " + std::to_string(slot), x + kSlotSquares[slot].x,
                  y + kSlotSquares[slot].y);
    }
    DrawCloseButton(x + kCharPanelCross.x, y + kCharPanelCross.y);
    // Row lines for the three skill types; each point adds one bar, 4 pixels right of the last,
    // from x + 146.
    const int32_t rowsY[3] = {273, 289, 306};
    const char* const skillTypeLabels[3] = {"Warrior", "Wizard", "Rogue"};
    for (int32_t type = 0; type < 3 && type < kSkillTypeCount; ++type) {
        HudRecordText(skillTypeLabels[type], x + 142, y + rowsY[type]);
        DrawTextRightAligned(x + 142, y + rowsY[type] - 3, skillTypeLabels[type], kLabelColour, nullptr, LabelFont);
        for (int32_t k = 0; k < hero->skillTypePoints[type]; ++k) {
            HudBlit(art.skillBars[type], "skill bar " + std::to_string(type), x + 146 + 4 * k, y + rowsY[type]);
        }
    }
    // Tips are indexed by damage type; a type beyond the list shows no tip.
    const std::vector<TextBlock>& resistTips = GetTooltipBlocks("resistances");
    const std::vector<TextBlock>& damageTips = GetTooltipBlocks("damages");
    const char* tip = nullptr;
    int32_t n = 0;
    for (int32_t t = 0; t < kDamageTypeCount; ++t) {
        const int32_t value = hero->resistance[t];
        if (value == 0) continue;
        // n counts only the icons shown, so the icons pack without gaps.
        const HudPoint p = CharPanelResistanceIcon(n++, resistRows);
        HudBlit(resistIcons[t], "resistance " + std::to_string(t), x + p.x, y + p.y);
        char text[16];
        std::snprintf(text, sizeof text, "%i", value);
        DrawText(x + p.x + 18, y + p.y, text, DamageTypeColour[t], nullptr, TickerFont);
        if (InSquare(mx, my, x + p.x, y + p.y, 16) && static_cast<size_t>(t) < resistTips.size()) {
            // A later match overwrites tip, so a damage icon under the pointer wins over a
            // resistance icon.
            tip = resistTips[t].text.c_str();
        }
    }
    n = 0;
    for (int32_t t = 0; t < kDamageTypeCount; ++t) {
        const int32_t value = CharPanelDamage(t);
        if (value <= 0) continue;
        // One column of six below the resistances; more spread into columns of six.
        const int32_t ix = x + 53 + (damageRows > 6 ? 58 * (n / 6) : 0);
        const int32_t iy = y + 210 + 18 * (n % 6) - (damageRows > 6 ? 0 : 0);
        ++n;
        HudBlit(damageIcons[t], "damage " + std::to_string(t), ix, iy);
        char text[16];
        std::snprintf(text, sizeof text, "%i", value);
        DrawText(ix + 18, iy, text, DamageTypeColour[t], nullptr, TickerFont);
        if (InSquare(mx, my, ix, iy, 16) && static_cast<size_t>(t) < damageTips.size()) {
            tip = damageTips[t].text.c_str();
        }
    }
    {
        // The melee bonus stands on the rogue row's line, right-aligned with the last column of
        // secondaries: below the damage rows there is no room for a labelled line between the
        // rogue row and the primaries.
        char text[16];
        std::snprintf(text, sizeof text, "+%i", hero->stat[2]);
        const int32_t rx = x + kCharPanelSecondaryX[2] + 15;
        const int32_t ty = y + rowsY[2] - 3;
        HudRecordText(text, rx, ty);
        DrawTextRightAligned(rx, ty, text, kTextWhite, nullptr, TickerFont);
        // The label's right edge stays at least 22 pixels plus 4 left of the value's right edge.
        const int32_t labelRight = rx - std::max(TextWidth(text, TickerFont), 22) - 4;
        HudRecordText("Melee bonus", labelRight, ty + 2);
        DrawTextRightAligned(labelRight, ty + 2, "Melee bonus", kLabelColour, nullptr, LabelFont);
    }
    DrawTextCentered(x + kCharPanelWidth / 2, y + 6, hero->name.c_str(), MediumFont, kNameGold, nullptr);
    // The last two primaries swap places: Savvy (5) on row 4, Stubbornness (4) on row 5.
    const int32_t primaryOrder[6] = {0, 1, 2, 3, 5, 4};
    // Secondary statistic indices per column, top to bottom; column 0 row 0 is stat 2, Melee.
    const int32_t columns[3][6] = {{2, 4, 8, 3, 5, 11}, {10, 7, 6, 9, 12, 18}, {17, 16, 23, 19, 21, 20}};
    // The secondaries' columns stand 99 pixels apart on a panel 440 wide, so that each value
    // has room for a legible label on its left.
    const int32_t* const columnX = kCharPanelSecondaryX;
    const char* hoverName = nullptr;
    // The row under the pointer: from a label's left edge to the right of its value.
    auto hover = [&](int32_t left, int32_t right, int32_t top, const char* name) {
        // Each row's region is 18 pixels tall, top included, bottom excluded; when regions meet,
        // the last matching call wins.
        if (mx >= left && mx <= right && my >= top && my < top + 18) hoverName = name;
    };
    for (int32_t r = 0; r < 6; ++r) {
        const StatLabel& primary = kPrimaryLabels[primaryOrder[r]];
        // The primaries stand 3 pixels lower than the secondaries of the same row.
        const int32_t py = y + 331 + 18 * r;
        // The primaries' labels are lettered like the secondaries': in the panel's 14-point face
        // the longest of them ("Stubbornness") ran into the panel's left edge.
        hover(Number(x + 130, py, "%i", hero->primary[primaryOrder[r]], 0, primary.label, LabelFont), x + 142, py,
              primary.name);
        for (int32_t c = 0; c < 3; ++c) {
            const StatLabel& secondary = kSecondaryLabels[columns[c][r]];
            const int32_t sy = y + 328 + 18 * r;
            const int32_t left = Number(x + columnX[c], sy, "%i", hero->stat[columns[c][r]], 0, secondary.label,
                                        LabelFont);
            hover(left, x + columnX[c] + 15, sy, secondary.name);
        }
    }
    // Life shows current health over stat[0], for example "35/40"; mana uses stat[1] the same way.
    hover(Number(x + 125, y + 446, "%i/%i", hero->health, hero->stat[0], "Life", TickerFont), x + 160, y + 446,
          "Life: now and at most");
    // Mana and its regeneration stand 40 pixels further right than life's pair would leave
    // them, clear of the wider regeneration label.
    hover(Number(x + 277, y + 446, "%i/%i", hero->mana, hero->stat[1], "Mana", TickerFont), x + 312, y + 446,
          "Mana: now and at most");
    hover(Number(x + 137, y + 464, "%i", hero->stat[13], 0, kSecondaryLabels[13].label, LabelFont), x + 152,
          y + 464, kSecondaryLabels[13].name);
    hover(Number(x + 289, y + 464, "%i", hero->stat[14], 0, kSecondaryLabels[14].label, LabelFont), x + 304,
          y + 464, kSecondaryLabels[14].name);
    // The level is shown plus one, so a stored 0 reads 1.
    hover(Number(x + 40, y + 303, "%i", hero->level + 1, 0, "Lv", LabelFont), x + 55, y + 303, "Experience level");
    // An icon's tip takes precedence over a statistic's name.
    if (hoverName != nullptr && tip == nullptr) tip = hoverName;
    // The help marks lie where the click handler looks for them.
    for (const TextBlock& block : GetQuestionBlocks("equip")) {
        const int32_t qx = x + block.x + 100;
        const int32_t qy = y + block.y + 100;
        HudRecord("help mark " + block.name, qx, qy);
        DrawText(qx + 3, qy, "?", kTextGold, nullptr, TickerFont);
    }
    // Draws only if no earlier tooltip took the slot this frame, then takes it.
    if (tip != nullptr && TooltipSlotFree) {
        HudRecord(std::string("tooltip ") + tip, mx, my);
        DrawTooltip(tip, nullptr, nullptr);
        TooltipSlotFree = false;
    }
    for (int32_t slot = 0; slot < kCharPanelSlots; ++slot) {
        const int32_t sx = x + kSlotSquares[slot].x;
        const int32_t sy = y + kSlotSquares[slot].y;
        // An item's tooltip comes first and may take the slot; only an empty square then shows its
        // slot's name and hint.
        ShowEquippedItemTooltip(mx, my, sx, sy, hero->EquippedAt(slot));
        // An empty square names its slot.
        if (TooltipSlotFree && hero->EquippedAt(slot) == nullptr && InSquare(mx, my, sx, sy, 32)) {
            HudRecord(std::string("tooltip ") + kSlotLabels[slot].name, mx, my);
            DrawTooltip(kSlotLabels[slot].name, nullptr, kSlotLabels[slot].hint);
            TooltipSlotFree = false;
        }
    }
}

int32_t ShowEquippedItemTooltip(int32_t x, int32_t y, int32_t sx, int32_t sy, Item* item) {
    // Always returns 0; the tooltip is the only effect.
    if (TooltipSlotFree && item != nullptr && InSquare(x, y, sx, sy, 32)) ShowItemTooltip(item, std::string(), 1);
    return 0;
}

int32_t ShowBeltItemTooltip(int32_t x, int32_t y, int32_t sx, int32_t sy, Item* item) {
    // Belt squares are 64 pixels in the large interface and 32 otherwise.
    const int32_t size = Layout.largeInterface != 0 ? 64 : 32;
    if (TooltipSlotFree && item != nullptr && InSquare(x, y, sx, sy, size)) ShowItemTooltip(item, std::string(), 1);
    return 0;
}
