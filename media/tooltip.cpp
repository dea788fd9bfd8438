/*
 * Draws mouse-following tooltips for plain text, abilities, buffs, weapons, armour and food, plus
 * a fixed-width text popup, and owns the stat and damage icons they show. Each Draw function first
 * measures its content, then PlaceAndFill puts it beside the mouse and fills the black frame, then
 * the text and icon rows are drawn at the placed corner. The frame rectangle and the newest title,
 * with the tick when it changed, are kept in file state for the test getters. LoadStatIcons must
 * run before icons appear; until then, and after FreeStatIcons, every icon slot is null and
 * BlitIcon draws nothing.
 */
#include "media/tooltip.h"

#include <cstdio>
#include <string>
#include <utility>

#include "core/input_log.h"
#include "core/tweak.h"
#include "media/font.h"
#include "media/image.h"
#include "media/screen.h"
#include "media/sprite.h"
#include "media/text.h"

bool TooltipSlotFree = true;

namespace {

// Pairs each stat icon's file with the colour its number is drawn in.
struct IconEntry {
    const char* file;
    SDL_Color colour;
};

const IconEntry kBaseIcons[kTooltipBaseStats] = {
    {"ui/icons/stat_burliness.png", {232, 45, 45, 0}},
    {"ui/icons/stat_sagacity.png", {86, 158, 255, 0}},
    {"ui/icons/stat_nimbleness.png", {255, 220, 24, 0}},
    {"ui/icons/stat_caddishness.png", {248, 137, 29, 0}},
    {"ui/icons/stat_stubborness.png", {208, 106, 255, 0}},
    {"ui/icons/stat_savvy.png", {55, 193, 37, 0}},
};

const IconEntry kSecondaryIcons[kTooltipSecondaryStats] = {
    {"ui/icons/stat_life.png", {255, 150, 150, 0}},
    {"ui/icons/stat_mana.png", {150, 200, 255, 0}},
    {"ui/icons/stat_meleepower.png", {228, 83, 69, 0}},
    {"ui/icons/stat_magicpower.png", {134, 184, 212, 0}},
    {"ui/icons/stat_crit.png", {255, 173, 148, 0}},
    {"ui/icons/stat_haywire.png", {143, 202, 255, 0}},
    {"ui/icons/stat_dodge.png", {228, 202, 133, 0}},
    {"ui/icons/stat_block.png", {226, 155, 86, 0}},
    {"ui/icons/stat_counter.png", {255, 137, 147, 0}},
    {"ui/icons/stat_edr.png", {242, 236, 167, 0}},
    {"ui/icons/stat_armourabsorption.png", {235, 215, 197, 0}},
    {"ui/icons/stat_magicresistance.png", {200, 147, 190, 0}},
    {"ui/icons/stat_sneakiness.png", {208, 237, 130, 0}},
    {"ui/icons/stat_liferegen.png", {250, 125, 125, 0}},
    {"ui/icons/stat_manaregen.png", {130, 185, 255, 0}},
    {"ui/icons/stat_wandburn.png", {151, 95, 255, 0}},
    {"ui/icons/stat_traplevel.png", {233, 132, 59, 0}},
    {"ui/icons/stat_trapsense.png", {215, 198, 38, 0}},
    {"ui/icons/stat_sight.png", {216, 216, 216, 0}},
    {"ui/icons/stat_smithing.png", {198, 100, 86, 0}},
    {"ui/icons/stat_tinkerer.png", {222, 193, 104, 0}},
    {"ui/icons/stat_alchemy.png", {159, 181, 175, 0}},
    {"ui/icons/stat_reflection.png", {151, 95, 255, 0}},
    {"ui/icons/stat_wandburn.png", {151, 95, 255, 0}},  // the same picture as 15
};

// A damage type's file stem under ui/icons/dmg_ and its number colour; the resistance icon uses
// the same stem with _resist.
struct DamageIconEntry {
    const char* name;
    SDL_Color colour;
};

const DamageIconEntry kDamageIcons[kTooltipDamageTypes] = {
    {"crushing", {179, 128, 126, 0}},     {"slashing", {166, 179, 182, 0}},
    {"blast", {251, 210, 99, 0}},         {"piercing", {238, 229, 212, 0}},
    {"conflagratory", {255, 81, 34, 0}},  {"hyperborean", {80, 168, 249, 0}},
    {"voltaic", {170, 229, 236, 0}},      {"toxic", {134, 154, 66, 0}},
    {"righteous", {255, 253, 220, 0}},    {"necromatic", {158, 106, 216, 0}},
    {"acidic", {60, 181, 108, 0}},        {"putrefying", {189, 112, 44, 0}},
    {"transmutative", {255, 198, 250, 0}}, {"aethereal", {189, 182, 255, 0}},
    {"aphyxiative", {127, 125, 140, 0}},  {"existential", {138, 127, 127, 0}},
};

constexpr SDL_Color kSubtitleColour = {247, 247, 152, 0};
constexpr SDL_Color kBodyColour = {180, 180, 180, 0};
constexpr SDL_Color kGameplayColour = {210, 185, 100, 0};
constexpr SDL_Color kManaColour = {150, 200, 255, 0};
constexpr int32_t kLifeIcon = 0;
constexpr int32_t kManaIcon = 1;

// Surfaces filled by LoadStatIcons and released by FreeStatIcons; a null slot is skipped when
// drawing.
SDL_Surface* cooldownIcon = nullptr;
SDL_Surface* baseIcons[kTooltipBaseStats] = {};
SDL_Surface* secondaryIcons[kTooltipSecondaryStats] = {};
SDL_Surface* damageIcons[kTooltipDamageTypes] = {};
SDL_Surface* resistIcons[kTooltipDamageTypes] = {};
Sprite* pipFilled = nullptr;
Sprite* pipEmpty = nullptr;

// The last tooltip title, the logged tick when that title first appeared, and the last black frame
// drawn or recorded.
std::string rememberedTitle;
uint32_t rememberedTicks = 0;
SDL_Rect lastBox = {0, 0, 0, 0};

// Only a change of title restamps the tick, so redrawing the same tooltip every frame keeps the
// time it first appeared.
void Remember(const std::string& title) {
    if (title == rememberedTitle) return;
    rememberedTitle = title;
    rememberedTicks = LoggedGetTicks();
}

int32_t Border() {
    return GetTweakInt("tooltip border size");
}

// Without a screen, layout still runs against 1280 by 720, so placement can be computed with no
// surface.
int32_t ScreenW() {
    return ScreenSurface != nullptr ? ScreenSurface->w : 1280;
}

int32_t ScreenH() {
    return ScreenSurface != nullptr ? ScreenSurface->h : 720;
}

// The box is recorded before the null-screen return, so tests see it headless; negative sizes are
// clamped to 0 before the narrowing casts.
void FillBlack(int32_t x, int32_t y, int32_t w, int32_t h) {
    lastBox.x = static_cast<Sint16>(x);
    lastBox.y = static_cast<Sint16>(y);
    lastBox.w = static_cast<Uint16>(w > 0 ? w : 0);
    lastBox.h = static_cast<Uint16>(h > 0 ? h : 0);
    if (ScreenSurface == nullptr) return;
    SDL_Rect r = lastBox;
    SDL_FillRect(ScreenSurface, &r, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
}

// Places the content box, fills its black frame and returns the content's top-left corner.
TooltipPlacement PlaceAndFill(int32_t w, int32_t h, int32_t extra) {
    // The frame runs border pixels past the content on every side and is 6 wider than the content,
    // giving 3 pixels of text inset left and right.
    int mx = 0;
    int my = 0;
    LoggedGetMouseState(&mx, &my);
    const int32_t b = Border();
    const TooltipPlacement at = PlaceTooltip(w, h, extra, b, mx, my, ScreenW(), ScreenH());
    FillBlack(at.x - b, at.y - b, w + 6 + 2 * b, h + extra + 2 * b);
    return at;
}

void BlitIcon(SDL_Surface* icon, int32_t x, int32_t y) {
    if (icon == nullptr || ScreenSurface == nullptr) return;
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(icon, nullptr, ScreenSurface, &at);
}

// Sixteen bytes hold any int32 in decimal with its sign and terminator.
void DrawNumber(int32_t value, int32_t x, int32_t y, SDL_Color colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    DrawText(x, y, text, colour, nullptr, TickerFont);
}

// With positiveOnly only values above zero count; otherwise any non-zero value, negative included,
// counts.
int32_t CountNonZero(const int32_t* values, int32_t n, bool positiveOnly) {
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) k += positiveOnly ? values[i] > 0 : values[i] != 0;
    return k;
}

// One row of icons: its value array and length, the icons for each index, and whether negatives
// are hidden.
struct RowKind {
    const int32_t* values;
    int32_t count;
    SDL_Surface* const* icons;
    bool positiveOnly;
};

// The four rows of the record in their order.
void GetRows(const TooltipStatRows& rows, bool damagePositiveOnly, RowKind out[4]) {
    out[0] = {rows.damage, kTooltipDamageTypes, damageIcons, damagePositiveOnly};
    out[1] = {rows.resist, kTooltipDamageTypes, resistIcons, false};
    out[2] = {rows.base, kTooltipBaseStats, baseIcons, false};
    out[3] = {rows.secondary, kTooltipSecondaryStats, secondaryIcons, false};
}

// Rows 0 and 1 share the damage colours. index is not checked here, so it must be within that
// row's table; TooltipRowColour does the check for outside callers.
SDL_Color RowColour(int32_t row, int32_t index) {
    if (row <= 1) return kDamageIcons[index].colour;
    if (row == 2) return kBaseIcons[index].colour;
    return kSecondaryIcons[index].colour;
}

// Returns how many rows have at least one entry, and through widest, when given, the most entries
// in any single row.
int32_t NonEmptyRows(const TooltipStatRows& rows, bool damagePositiveOnly, int32_t* widest) {
    RowKind kinds[4];
    GetRows(rows, damagePositiveOnly, kinds);
    int32_t n = 0;
    if (widest != nullptr) *widest = 0;
    for (const RowKind& kind : kinds) {
        const int32_t k = CountNonZero(kind.values, kind.count, kind.positiveOnly);
        if (k > 0) ++n;
        if (widest != nullptr && k > *widest) *widest = k;
    }
    return n;
}

// Draws the non-empty rows, each 18 below the previous line; returns the last line's top.
int32_t DrawIconRows(const TooltipStatRows& rows, bool damagePositiveOnly, int32_t left, int32_t w,
                     int32_t lineY) {
    // Each shown row moves lineY down 18 before drawing, so the caller's lineY is the title line
    // and the result is the last row's top.
    RowKind kinds[4];
    GetRows(rows, damagePositiveOnly, kinds);
    for (int32_t r = 0; r < 4; ++r) {
        const RowKind& kind = kinds[r];
        const int32_t k = CountNonZero(kind.values, kind.count, kind.positiveOnly);
        if (k == 0) continue;
        lineY += 18;
        // Shown entries are packed left by j, not by their index, with even column spacing from
        // TooltipIconColumn.
        const int32_t column = TooltipIconColumn(w, k);
        int32_t j = 0;
        for (int32_t i = 0; i < kind.count; ++i) {
            const int32_t v = kind.values[i];
            if (kind.positiveOnly ? v <= 0 : v == 0) continue;
            BlitIcon(kind.icons[i], left + 3 + j * column, lineY);
            // The number sits 18 pixels right of its icon, from the 3 and 21 offsets.
            DrawNumber(v, left + 21 + j * column, lineY, RowColour(r, i));
            ++j;
        }
    }
    return lineY;
}

// A tooltip with body text is at least 160 wide: a 90-pixel title with a description gives 160.
int32_t TitleWidth(const std::string& title, bool hasBody) {
    int32_t w = TextWidth(title, TickerFont);
    if (hasBody && w < 160) w = 160;
    return w;
}

// Empty text takes no height and never reaches the wrapper.
int32_t Wrapped(const std::string& text, int32_t w) {
    if (text.empty()) return 0;
    return WrappedTextHeight(text.c_str(), TickerFont, w);
}

void DrawWrapped(const std::string& text, int32_t left, int32_t top, int32_t w, SDL_Color colour) {
    if (text.empty()) return;
    // The bottom limit of 1000 below the top leaves the height open; only the right edge at left +
    // w bounds the wrap.
    DrawTextWrapped(text.c_str(), left, top, left + w, top + 1000, TickerFont, colour, nullptr);
}

// The shared layout of the weapon and armour tooltips. With draw false it only measures:
// the height below the content's top.
int32_t LayOutGearTooltip(const ItemTooltipInfo& item, int32_t left, int32_t top, int32_t w,
                          bool draw) {
    // The measuring pass and the drawing pass must step lineY identically, or the frame will not
    // fit what is drawn: NonEmptyRows times 18 matches what DrawIconRows adds.
    if (draw) DrawText(left + 3, top, item.name, kTextWhite, nullptr, TickerFont);
    int32_t lineY = top;
    if (draw) {
        lineY = DrawIconRows(item.rows, true, left, w, top);
    } else {
        lineY += 18 * NonEmptyRows(item.rows, true, nullptr);
    }
    lineY += 18;
    // A negative level drops the pip line; otherwise ten pips 9 pixels apart, the first level of
    // them filled, take 11 pixels.
    if (item.level >= 0) {
        for (int32_t i = 0; draw && i < 10; ++i) {
            Sprite* pip = i < item.level ? pipFilled : pipEmpty;
            if (pip != nullptr) pip->DrawFrame(left + 3 + 9 * i, lineY, 0);
        }
        lineY += 11;
    }
    if (draw) DrawText(left + 3, lineY, item.category, kSubtitleColour, nullptr, TickerFont);
    int32_t bottom = lineY + 16;
    // Gameplay info comes before the description, each 2 below what precedes it and skipped when
    // empty. With no rows, no level and no texts the result is 18 + 16 = 34.
    for (const auto& [text, colour] : {std::make_pair(&item.gameplayInfo, kGameplayColour),
                                       std::make_pair(&item.description, kBodyColour)}) {
        if (text->empty()) continue;
        lineY = bottom + 2;
        if (draw) DrawWrapped(*text, left + 3, lineY, w, colour);
        bottom = lineY + Wrapped(*text, w);
    }
    return bottom - top;
}

void DrawGearTooltip(const ItemTooltipInfo& item) {
    if (item.name.empty()) return;
    Remember(item.name);
    // A row with more than five entries widens the box to at least 256 so its columns stay
    // readable.
    int32_t widest = 0;
    NonEmptyRows(item.rows, true, &widest);
    int32_t w = TitleWidth(item.name, !item.description.empty() || !item.gameplayInfo.empty());
    if (widest > 5 && w < 256) w = 256;
    // Measured at the origin first, since the placement needs the height before anything is drawn.
    const int32_t h = LayOutGearTooltip(item, 0, 0, w, false);
    const TooltipPlacement at = PlaceAndFill(w, h, 5);
    LayOutGearTooltip(item, at.x, at.y, w, true);
}

}  // namespace

TooltipPlacement PlaceTooltip(int32_t w, int32_t h, int32_t extra, int32_t border, int32_t mx,
                              int32_t my, int32_t screenW, int32_t screenH) {
    // Goes right of the cursor when the whole frame fits, else left: w 160, border 2, mx 1200 on a
    // 1280 screen gives 1392 past the edge, so x = 1200 - 166 - 8 = 1026.
    TooltipPlacement at;
    // The whole box is w + 6 + 2 * border wide and starts border left of the content.
    if (mx + 24 + w + 6 + border <= screenW) {
        at.x = mx + 24;
    } else {
        at.x = mx - (w + 6) - 8;
    }
    at.y = my + 24;
    // Flips above the cursor when the bottom would pass the screen: h 50, extra 5, my 700 on 720
    // gives 779, so y = 645.
    if (at.y + h + extra > screenH) at.y = my - h - 5;
    return at;
}

int32_t TooltipIconColumn(int32_t w, int32_t count) {
    if (count <= 0) return 0;
    // The column is rounded down to an even width: w 256 and 6 entries give 2 * (256 / 12) = 42;
    // no entries give 0.
    return 2 * (w / (2 * count));
}

SDL_Rect LastTooltipBoxForTests() {
    return lastBox;
}

const std::string& LastTooltipTitleForTests() {
    return rememberedTitle;
}

uint32_t LastTooltipTitleTicksForTests() {
    return rememberedTicks;
}

void LoadStatIcons() {
    // Freeing first lets this be called again without leaking the previous surfaces.
    FreeStatIcons();
    cooldownIcon = LoadImage("ui/icons/cooldown.png");
    for (int32_t i = 0; i < kTooltipBaseStats; ++i) baseIcons[i] = LoadImage(kBaseIcons[i].file);
    for (int32_t i = 0; i < kTooltipSecondaryStats; ++i) {
        // 23 is the same picture as 15: share the surface.
        secondaryIcons[i] = i == 23 ? secondaryIcons[15] : LoadImage(kSecondaryIcons[i].file);
    }
    for (int32_t i = 0; i < kTooltipDamageTypes; ++i) {
        const std::string stem = std::string("ui/icons/dmg_") + kDamageIcons[i].name;
        damageIcons[i] = LoadImage((stem + ".png").c_str());
        resistIcons[i] = LoadImage((stem + "_resist.png").c_str());
    }
}

void FreeStatIcons() {
    SDL_FreeSurface(cooldownIcon);
    cooldownIcon = nullptr;
    for (SDL_Surface*& icon : baseIcons) {
        SDL_FreeSurface(icon);
        icon = nullptr;
    }
    // Clearing slot 23 before the loop frees the shared surface once, through slot 15.
    secondaryIcons[23] = nullptr;  // shared with 15
    for (SDL_Surface*& icon : secondaryIcons) {
        SDL_FreeSurface(icon);
        icon = nullptr;
    }
    for (int32_t i = 0; i < kTooltipDamageTypes; ++i) {
        SDL_FreeSurface(damageIcons[i]);
        SDL_FreeSurface(resistIcons[i]);
        damageIcons[i] = nullptr;
        resistIcons[i] = nullptr;
    }
}

SDL_Surface* DamageTypeIcon(int32_t type) {
    if (type < 0 || type >= kTooltipDamageTypes) return nullptr;
    return damageIcons[type];
}

// Any negative or out-of-range index, or an unknown row, gives null rather than reading past a
// table.
SDL_Surface* TooltipRowIcon(int32_t row, int32_t index) {
    if (index < 0) return nullptr;
    switch (row) {
    case kTooltipRowDamage: return index < kTooltipDamageTypes ? damageIcons[index] : nullptr;
    case kTooltipRowResist: return index < kTooltipDamageTypes ? resistIcons[index] : nullptr;
    case kTooltipRowBase: return index < kTooltipBaseStats ? baseIcons[index] : nullptr;
    case kTooltipRowSecondary: return index < kTooltipSecondaryStats ? secondaryIcons[index] : nullptr;
    default: return nullptr;
    }
}

SDL_Color TooltipRowColour(int32_t row, int32_t index) {
    // Out-of-range requests fall back to white instead of reaching RowColour.
    const int32_t sizes[4] = {kTooltipDamageTypes, kTooltipDamageTypes, kTooltipBaseStats, kTooltipSecondaryStats};
    if (row < 0 || row > 3 || index < 0 || index >= sizes[row]) return kTextWhite;
    return RowColour(row, index);
}

// The pips are borrowed, not owned: nothing here frees them.
void SetTooltipLevelPips(Sprite* filled, Sprite* empty) {
    pipFilled = filled;
    pipEmpty = empty;
}

void DrawTooltip(const char* title, const char* subtitle, const char* body) {
    if (title == nullptr || title[0] == '\0') return;
    Remember(title);
    const bool hasBody = body != nullptr && body[0] != '\0';
    const bool hasSubtitle = subtitle != nullptr && subtitle[0] != '\0';
    // A subtitle at least as wide as the title sets the width, even past the 160 minimum.
    int32_t w = TitleWidth(title, hasBody);
    if (hasSubtitle) {
        const int32_t sw = TextWidth(subtitle, TickerFont);
        if (sw >= w) w = sw;
    }
    // The height is the title's 16, the wrapped body, and 16 more for a subtitle; the frame adds 3
    // below.
    int32_t h = 16;
    if (hasBody) h += WrappedTextHeight(body, TickerFont, w);
    if (hasSubtitle) h += 16;
    const TooltipPlacement at = PlaceAndFill(w, h, 3);
    DrawText(at.x + 3, at.y, title, kTextWhite, nullptr, TickerFont);
    int32_t lastLine = at.y;
    if (hasSubtitle) {
        lastLine = at.y + TextHeight(title, TickerFont);
        DrawText(at.x + 3, lastLine, subtitle, kSubtitleColour, nullptr, TickerFont);
    }
    if (hasBody) {
        // The body starts 18 below the subtitle line, or below the title when there is none.
        DrawTextWrapped(body, at.x + 3, lastLine + 18, at.x + w + 3, lastLine + 18 + h, TickerFont,
                        kBodyColour, nullptr);
    }
}

void DrawAbilityTooltip(const AbilityTooltipInfo& ability, bool compact) {
    if (ability.name.empty()) return;
    Remember(ability.name);
    const int32_t w = TitleWidth(ability.name, !ability.description.empty());
    // Compact mode drops the stat rows from both the height and the drawing, keeping the two in
    // step.
    const int32_t rows = compact ? 0 : NonEmptyRows(ability.rows, false, nullptr);
    const int32_t description = Wrapped(ability.description, w);
    const int32_t h = 16 + (ability.hasSpell ? 18 : 0) + 18 * rows + description;
    const TooltipPlacement at = PlaceAndFill(w, h, 5);
    DrawText(at.x + 3, at.y, ability.name, kTextWhite, nullptr, TickerFont);
    int32_t lineY = at.y;
    if (ability.hasSpell) {
        lineY += 18;
        if (ability.cooldownBased) {
            BlitIcon(cooldownIcon, at.x + 3, lineY);
            DrawNumber(ability.cooldown, at.x + 21, lineY - 1, kTextWhite);
        } else {
            BlitIcon(secondaryIcons[kManaIcon], at.x + 3, lineY);
            // The mana cost is drawn negated, so a cost of 12 reads -12 in the mana colour.
            DrawNumber(-ability.manaCost, at.x + 21, lineY - 1, kManaColour);
        }
    }
    if (!compact) lineY = DrawIconRows(ability.rows, false, at.x, w, lineY);
    DrawWrapped(ability.description, at.x + 3, lineY + 18, w, kBodyColour);
}

void DrawBuffTooltip(const BuffTooltipInfo& buff) {
    if (buff.name.empty()) return;
    Remember(buff.name);
    const int32_t w = TitleWidth(buff.name, !buff.description.empty());
    const int32_t rows = NonEmptyRows(buff.rows, false, nullptr);
    const int32_t description = Wrapped(buff.description, w);
    const TooltipPlacement at = PlaceAndFill(w, 16 + 18 * rows + description, 5);
    DrawText(at.x + 3, at.y, buff.name, kTextWhite, nullptr, TickerFont);
    // Title, stat rows, then description, with the height summed the same way before placing.
    const int32_t lineY = DrawIconRows(buff.rows, false, at.x, w, at.y);
    DrawWrapped(buff.description, at.x + 3, lineY + 18, w, kBodyColour);
}

void DrawWeaponTooltip(const ItemTooltipInfo& item) {
    DrawGearTooltip(item);
}

void DrawArmourTooltip(const ItemTooltipInfo& item) {
    DrawGearTooltip(item);
}

void DrawFoodTooltip(const FoodTooltipInfo& food) {
    if (food.name.empty()) return;
    Remember(food.name);
    // A food with at least one spell point is a drink; the use line's width can widen the box past
    // the title.
    const char* use = food.spellPoints >= 1 ? "Drink To Slowly Restore Spell Points"
                                            : "Eat To Slowly Restore Health";
    int32_t w = TitleWidth(food.name, true);
    const int32_t useWidth = TextWidth(use, TickerFont);
    if (useWidth > w) w = useWidth;
    const int32_t description = Wrapped(food.description, w);
    // Title, use line, the mana and life line, 18 for the line after, then the wrapped
    // description.
    const int32_t h = 16 + 18 + 18 + 18 + description;
    const TooltipPlacement at = PlaceAndFill(w, h, 5);
    DrawText(at.x + 3, at.y, food.name, kTextWhite, nullptr, TickerFont);
    int32_t lineY = at.y + 18;
    DrawText(at.x + 3, lineY, use, kSubtitleColour, nullptr, TickerFont);
    lineY += 18;
    BlitIcon(secondaryIcons[kManaIcon], at.x + 3, lineY);
    DrawNumber(food.spellPoints, at.x + 21, lineY - 1, kManaColour);
    // Life sits at half the content width, beside mana on the same line.
    BlitIcon(secondaryIcons[kLifeIcon], at.x + 3 + w / 2, lineY);
    DrawNumber(food.health, at.x + 21 + w / 2, lineY - 1, kSecondaryIcons[kLifeIcon].colour);
    DrawWrapped(food.description, at.x + 3, lineY + 18, w, kBodyColour);
}

void DrawTextPopup(const char* text, int x, int* y) {
    // A null text draws an empty frame rather than being skipped.
    if (text == nullptr) text = "";
    const int32_t b = Border();
    const int32_t h = WrappedTextHeight(text, TickerFont, 200);
    // The popup is always 200 wide; if it would pass the screen's bottom it moves up by its own
    // height, and the moved y is written back to the caller.
    if (*y + h > ScreenH()) *y -= h;
    FillBlack(x - b, *y - b, 200 + 2 * b, h + 2 * b);
    DrawTextWrapped(text, x, *y, x + 200, *y + h, TickerFont, kTextWhite, nullptr);
}

void RememberTooltipTitle(const std::string& title) { Remember(title); }

// Records a frame for the test getters without filling, for boxes drawn by other means.
void RecordTooltipBox(int32_t x, int32_t y, int32_t w, int32_t h) {
    lastBox.x = static_cast<Sint16>(x);
    lastBox.y = static_cast<Sint16>(y);
    lastBox.w = static_cast<Uint16>(w > 0 ? w : 0);
    lastBox.h = static_cast<Uint16>(h > 0 ? h : 0);
}
