/*
 * Draws the in-game HUD as an ordered table of pieces, each a function sharing one HudFrame that
 * carries the pointer position and a tooltipsAllowed flag; a piece that lies over the bottom bar's
 * controls can clear the flag so the tooltip piece later in the same pass shows nothing. DrawHud
 * walks the table in order, or hands each piece to a test runner when one is set. The bar and
 * widget rectangles are derived from Layout and the bottom bar's height, in a normal and a large
 * size. The tooltip hotspot pictures and the rendered bar numbers are cached across frames until
 * FreeHudPictures frees them and resets the cache.
 */
#include "interface/hud.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "media/alpha_blit.h"
#include "media/screen.h"
#include "interface/hud_surfaces.h"
#include "core/text_db.h"
#include "creatures/ability.h"
#include "creatures/experience.h"
#include "creatures/player.h"
#include "creatures/spell.h"
#include "interface/craft_panel.h"
#include "items_fixtures/crafting.h"
#include "interface/toolkit_window_view.h"
#include "interface/game_frame.h"
#include "interface/layout.h"
#include "interface/play_field_cover.h"
#include "interface/play_screen.h"
#include "media/font.h"
#include "media/image.h"
#include "media/text.h"
#include "media/ticker.h"
#include "interface/char_panel.h"
#include "interface/hud_belts.h"
#include "interface/buff_bar.h"
#include "interface/hud_draw.h"
#include "interface/inventory_window.h"
#include "interface/menu_bar.h"
#include "interface/minimap.h"
#include "interface/portrait.h"
#include "media/sprite.h"
#include "platform/vfs.h"

namespace {

// Full widths of the health, mana and experience bars at each size; ComputeHudBarWidths scales
// fills against these, while MakeRect uses them only when the bar's picture is missing.
constexpr int32_t kBarWidth = 400;
constexpr int32_t kBarWidthLarge = 674;
constexpr int32_t kExpBarWidth = 382;
constexpr int32_t kExpBarWidthLarge = 671;
// Bottom bar heights used by BottomBarHeight when no bottom bar picture is loaded.
constexpr int32_t kDefaultBarHeight = 128;
constexpr int32_t kDefaultBarHeightLarge = 216;
// Side of the square hover test around each tooltip hotspot; the test includes both edges, so 13
// pixels answer across.
constexpr int32_t kHotspotSize = 12;

// A nonzero largeInterface selects the large positions, sizes and pictures everywhere below.
bool Large() {
    return Layout.largeInterface != 0;
}

// A picture's own size wins over w and h, which serve only when the picture is null.
SDL_Rect MakeRect(int32_t x, int32_t y, SDL_Surface* picture, int32_t w, int32_t h) {
    SDL_Rect r;
    r.x = static_cast<Sint16>(x);
    r.y = static_cast<Sint16>(y);
    r.w = static_cast<Uint16>(picture != nullptr ? picture->w : w);
    r.h = static_cast<Uint16>(picture != nullptr ? picture->h : h);
    return r;
}

// Edges included.
bool Inside(const SDL_Rect& r, int32_t x, int32_t y) {
    // A box at x 0 with w 60 therefore accepts x 60 as well as x 0.
    return x >= r.x && y >= r.y && x <= r.x + r.w && y <= r.y + r.h;
}

// Does nothing without a picture or a screen; the destination only carries the position, its size
// left at zero.
void Blit(SDL_Surface* picture, SDL_Rect* source, int32_t x, int32_t y) {
    if (picture == nullptr || ScreenSurface == nullptr) return;
    SDL_Rect at;
    at.x = static_cast<Sint16>(x);
    at.y = static_cast<Sint16>(y);
    at.w = 0;
    at.h = 0;
    BlitPicture(picture, source, ScreenSurface, &at);
}

// Blits the columns from..from+width of a bar picture to (x, y).
void BlitBarPart(SDL_Surface* picture, int32_t from, int32_t width, int32_t x, int32_t y) {
    // An empty or negative width draws nothing, so a bar filled to 0 leaves only the bottom bar's
    // art.
    if (picture == nullptr || width <= 0) return;
    SDL_Rect source;
    source.x = static_cast<Sint16>(from);
    source.y = 0;
    source.w = static_cast<Uint16>(width);
    source.h = static_cast<Uint16>(picture->h);
    Blit(picture, &source, x, y);
}

// hotspotTried is set before loading, so a picture that fails to load is not tried again every
// frame; FreeHudPictures clears it so the next use loads afresh.
SDL_Surface* hotspotPictures[2] = {nullptr, nullptr};
bool hotspotTried = false;

SDL_Surface* HotspotPicture(bool hover) {
    if (!hotspotTried) {
        hotspotTried = true;
        hotspotPictures[0] = LoadImage("ui/gameplay/tooltip_hotspot0.png");
        hotspotPictures[1] = LoadImage("ui/gameplay/tooltip_hotspot1.png");
    }
    return hotspotPictures[hover ? 1 : 0];
}

// The number pair "a / b" of one bar, rendered again only when its text or the font
// changes, so that a frame draws it without making anything.
struct BarLabel {
    // Text longer than 47 characters is cut by the snprintf in DrawBarNumbers, and the cut text is
    // what is compared and stored.
    char text[48] = "";
    TTF_Font* font = nullptr;
    // The FontGeneration value at render time; a different value later forces a new render even
    // with the same text and font pointer.
    unsigned generation = 0;
    SDL_Surface* shadow = nullptr;  // black
    SDL_Surface* light = nullptr;   // white
};

// One cached label per bar; kBarLabelCount sizes the array.
enum BarLabelIndex { kHealthLabel, kManaLabel, kExperienceLabel, kBarLabelCount };
BarLabel barLabels[kBarLabelCount];

std::string BarNumbersText(int32_t a, int32_t b) {
    return std::to_string(a) + " / " + std::to_string(b);
}

// Centred on the bar, in black one pixel down and right, then in white; raised by `raise`.
void DrawBarNumbers(BarLabel& label, const SDL_Rect& bar, const std::string& shown, TTF_Font* font,
                    int32_t raise) {
    // Without a font nothing is drawn and the cached surfaces stay as they were.
    if (font == nullptr) return;
    char text[sizeof label.text];
    // Cut to the same buffer size as label.text so that the comparison below is between
    // equal-length copies.
    std::snprintf(text, sizeof text, "%s", shown.c_str());
    // Renders again when the text, the font or the font generation differ; otherwise the two
    // surfaces from an earlier frame are reused.
    if (std::strcmp(text, label.text) != 0 || font != label.font ||
        FontGeneration() != label.generation) {
        if (label.shadow != nullptr) SDL_FreeSurface(label.shadow);
        if (label.light != nullptr) SDL_FreeSurface(label.light);
        label.shadow = TTF_RenderUTF8_Blended(font, text, kTextBlack);
        label.light = TTF_RenderUTF8_Blended(font, text, kTextWhite);
        std::memcpy(label.text, text, sizeof text);
        label.font = font;
        label.generation = FontGeneration();
    }
    // Example: a bar at x 56, w 400 gives cx 256; a 60-pixel-wide text draws white at x 226 and
    // its black copy at 227, one pixel lower.
    const int32_t cx = bar.x + bar.w / 2;
    const int32_t y = bar.y - raise;
    if (label.shadow != nullptr) Blit(label.shadow, nullptr, cx + 1 - label.shadow->w / 2, y + 1);
    if (label.light != nullptr) Blit(label.light, nullptr, cx - label.light->w / 2, y);
}

const char* const kExperienceLabelText = "XP";
const SDL_Color kExperienceLabelColour = {238, 228, 198, 0};

// Where the experience number was last drawn (its white text), or an empty box before.
SDL_Rect ExperienceNumberRect(bool large) {
    // Depends on the surface DrawHudBars left behind: before the experience number is first drawn
    // there is no surface and the box is empty.
    const BarLabel& label = barLabels[kExperienceLabel];
    if (label.light == nullptr) return SDL_Rect{0, 0, 0, 0};
    const SDL_Rect bar = GetExperienceBarRect();
    const int32_t cx = bar.x + bar.w / 2;
    // The 3-pixel lift in the small size mirrors the raise DrawHudBars passes for the experience
    // label.
    return SDL_Rect{static_cast<Sint16>(cx - label.light->w / 2), static_cast<Sint16>(bar.y - (large ? 0 : 3)),
                    static_cast<Uint16>(label.light->w), static_cast<Uint16>(label.light->h)};
}

// ---- the pieces ----------------------------------------------------------------------------

void DrawBottomBarPiece(HudFrame& frame) {
    DrawBottomBar(frame.mouseX, frame.mouseY);
    const int32_t top = BottomBarTop();
    // The covered strip runs from the bar's top to the screen's bottom, its width falling back to
    // kDefaultBottomBarWidth when the layout gives none.
    const int32_t width = Layout.bottomBarWidth > 0 ? Layout.bottomBarWidth : kDefaultBottomBarWidth;
    CoverPlayField(Layout.interfaceX, top, width, Layout.screenHeight - top);
}

void DrawHudBarsPiece(HudFrame&) {
    DrawHudBars();
}

void DrawMenuBarPiece(HudFrame&) {
    DrawMenuBar();
}

void DrawPortraitPiece(HudFrame&) {
    DrawPortrait();
}

// The minimap draws its map and marks, the ticker, then its level label and size buttons
// beside the map, the room name and the zoo count.
void DrawMinimapPiece(HudFrame&) {
    DrawMinimap();
    // The map's rectangle at the top right corner; at the see-through size a creature under it
    // shows through and keeps the pointer on the play field.
    int32_t w = 0;
    int32_t h = 0;
    MinimapRectSize(&w, &h);
    // The covered box is one pixel wider and taller than the map's size, and
    // MinimapShowsCreatureAt is handed on with it.
    CoverPlayField(Layout.screenWidth - w, 0, w + 1, h + 1, MinimapShowsCreatureAt);
}

void DrawBeltsPiece(HudFrame&) {
    DrawBelts();
}

void DrawInventoryWindowPiece(HudFrame& frame) {
    // Turns tooltips off for the rest of this pass when the inventory window says so; the tooltip
    // piece comes later in the table and sees it.
    if (!DrawInventoryWindow()) frame.tooltipsAllowed = false;
}

void DrawCharPanelPiece(HudFrame&) {
    // A closed equipment panel neither draws nor covers anything.
    if (Layout.equipmentOpen == 0) return;
    DrawCharPanel(Layout.equipmentX, Layout.equipmentY);
    int32_t w = 0;
    int32_t h = 0;
    CharPanelDrawnSize(&w, &h);
    CoverWithHudWindow(Layout.equipmentX, Layout.equipmentY, w, h);
}

void DrawHudTooltipsPiece(HudFrame& frame) {
    // Skips when an earlier piece cleared the flag or when TooltipSlotFree is false.
    if (!frame.tooltipsAllowed || !TooltipSlotFree) return;
    // A window over the bottom bar hides the bar's controls with their tooltips.
    if (UnderWindow(frame.mouseX, frame.mouseY)) return;
    // When ShowHudTooltips refuses, the buff bar is not asked; when the buff bar shows a tooltip
    // the flag is cleared for any later reader.
    if (!ShowHudTooltips(frame.mouseX, frame.mouseY)) {
        frame.tooltipsAllowed = false;
        return;
    }
    if (ShowBuffBarTooltip(frame.mouseX, frame.mouseY)) frame.tooltipsAllowed = false;
}

void DrawZooBannerPiece(HudFrame&) {
    // The banner shows while ZooBannerMs stays positive and its picture exists.
    if (ZooBannerMs <= 0 || ZooBannerImage == nullptr) return;
    const SDL_Rect at = PlayFieldBannerRect(ZooBannerImage->w, ZooBannerImage->h);
    Blit(ZooBannerImage, nullptr, at.x, at.y);
}

void DrawBuffBarPiece(HudFrame&) {
    DrawBuffBar();
}

void DrawToolkitWindowsPiece(HudFrame& frame) {
    DrawToolkitWindows(frame.mouseX, frame.mouseY);
}

void DrawCraftPanelPiece(HudFrame& frame) {
    DrawCraftPanel(frame.mouseX, frame.mouseY);
    // The panel lies over the bar: the controls it hides show no tooltip.
    if (!CraftPanel.open) return;
    const CraftPanelBox bounds = CraftPanelBounds();
    const int32_t rx = frame.mouseX - CraftPanel.x;
    const int32_t ry = frame.mouseY - CraftPanel.y;
    // The test is half-open: with the panel at x 100 and bounds.w 200, mouse x 299 is inside and
    // 300 is not.
    if (rx >= 0 && ry >= 0 && rx < bounds.w && ry < bounds.h) frame.tooltipsAllowed = false;
}

// Order is drawing order, later pieces over earlier ones; the windows and panels come before the
// tooltip piece so the tooltipsAllowed flags they clear are seen, and the zoo banner is drawn
// last, over all of them.
const HudPiece kHudPieces[] = {
    {"bottom bar", DrawBottomBarPiece},
    {"status bars", DrawHudBarsPiece},
    {"menu bar", DrawMenuBarPiece},
    {"portrait", DrawPortraitPiece},
    {"buff bar", DrawBuffBarPiece},
    {"minimap, ticker and room name", DrawMinimapPiece},
    {"belts and active item", DrawBeltsPiece},
    {"toolkit windows", DrawToolkitWindowsPiece},
    {"inventory window", DrawInventoryWindowPiece},
    {"crafting panel", DrawCraftPanelPiece},
    {"character panel", DrawCharPanelPiece},
    {"HUD tooltips", DrawHudTooltipsPiece},
    {"zoo banner", DrawZooBannerPiece},
};

}  // namespace

namespace {
// When set, DrawHud passes each piece and the frame to this runner instead of calling the piece's
// draw.
HudPieceRunner pieceRunner = nullptr;
}  // namespace

void SetHudPieceRunnerForTests(HudPieceRunner runner) {
    pieceRunner = runner;
}

void DrawHud(HudFrame& frame) {
    for (const HudPiece& piece : kHudPieces) {
        if (pieceRunner != nullptr) {
            pieceRunner(piece, frame);
        } else {
            piece.draw(frame);
        }
    }
}

// ---- bottom bar ----------------------------------------------------------------------------

int32_t BottomBarHeight() {
    // The loaded bar picture's height wins, so every position below derived from BottomBarTop
    // follows the art.
    SDL_Surface* bar = CurrentBottomBarImage();
    if (bar != nullptr) return bar->h;
    return Large() ? kDefaultBarHeightLarge : kDefaultBarHeight;
}

int32_t BottomBarTop() {
    return Layout.screenHeight - BottomBarHeight();
}

int32_t WindowTopAboveBottomBar(int32_t wantedTop, int32_t height) {
    // With the interface hidden the bar is not counted: windows may reach the screen's bottom.
    const int32_t barTop = Layout.hideInterface != 0 ? Layout.screenHeight : BottomBarTop();
    // Example: screen 720 high, bar 128, so barTop 592; a 300-high window wanted at 400 moves up
    // to 292, and one taller than 592 is clamped to 0.
    return std::max<int32_t>(0, std::min(wantedTop, barTop - height));
}

SDL_Rect GetHealthBarRect() {
    const bool large = Large();
    SDL_Surface* picture = large ? Hud.lifeBar2x : Hud.lifeBar;
    // The y works out to the bar's top plus 92 (172 large): for a 720-high screen and a 128-high
    // bar, 720 + 92 - 128 = 684.
    return MakeRect(Layout.interfaceX + (large ? 63 : 56),
                    Layout.screenHeight + (large ? 172 : 92) - BottomBarHeight(), picture,
                    large ? kBarWidthLarge : kBarWidth, large ? 28 : 16);
}

SDL_Rect GetManaBarRect() {
    const bool large = Large();
    SDL_Surface* picture = large ? Hud.manaBar0_2x : Hud.manaBar0;
    return MakeRect(Layout.interfaceX + (large ? 864 : 568),
                    Layout.screenHeight + (large ? 172 : 92) - BottomBarHeight(), picture,
                    large ? kBarWidthLarge : kBarWidth, large ? 28 : 16);
}

SDL_Rect GetExperienceBarRect() {
    const bool large = Large();
    SDL_Surface* picture = large ? Hud.expBar2x : Hud.expBar;
    return MakeRect(Layout.interfaceX + (large ? 865 : 576),
                    Layout.screenHeight + (large ? 159 : 83) - BottomBarHeight(), picture,
                    large ? kExpBarWidthLarge : kExpBarWidth, large ? 12 : 8);
}

SDL_Rect GetExperienceReadoutRect() {
    const SDL_Rect bar = GetExperienceBarRect();
    const SDL_Rect number = ExperienceNumberRect(Large());
    // Before the experience number is first drawn the readout is the bar alone.
    if (number.w == 0) return bar;
    // The 4 pixels match the gap DrawHudBars leaves between the label and the number, so the union
    // takes in the label too.
    const int32_t labelW = SmallFont != nullptr ? TextWidth(kExperienceLabelText, SmallFont) + 4 : 0;
    const int32_t left = std::min<int32_t>(bar.x, number.x - labelW);
    const int32_t top = std::min<int32_t>(bar.y, number.y);
    const int32_t right = std::max<int32_t>(bar.x + bar.w, number.x + number.w);
    const int32_t bottom = std::max<int32_t>(bar.y + bar.h, number.y + number.h);
    return SDL_Rect{static_cast<Sint16>(left), static_cast<Sint16>(top), static_cast<Uint16>(right - left),
                    static_cast<Uint16>(bottom - top)};
}

SDL_Rect GetActiveItemRect() {
    const bool large = Large();
    const int32_t size = large ? 64 : 32;
    return MakeRect(Layout.interfaceX + (large ? 867 : 578), BottomBarTop() + (large ? 87 : 43),
                    nullptr, size, size);
}

SDL_Rect GetPortraitRect() {
    const bool large = Large();
    return MakeRect(Layout.interfaceX + (large ? 752 : 464), BottomBarTop() + (large ? 100 : 20),
                    PortraitPicture(0, kPortraitStare, 0), 96, 96);
}

SDL_Rect GetGoldRect() {
    const bool large = Large();
    return MakeRect(Layout.interfaceX + (large ? 28 : 4), BottomBarTop() + (large ? 68 : 54), nullptr,
                    large ? 88 : 112, large ? 96 : 36);
}

SDL_Rect GetDigestButtonRect() {
    return MakeRect(Layout.interfaceX, BottomBarTop() + 96, nullptr, 60, 24);
}

void DrawDigestButton(int32_t mouseX, int32_t mouseY) {
    const SDL_Rect r = GetDigestButtonRect();
    SDL_Surface* picture = Hud.digestInactive;
    // The button shows its inactive picture unless the hero is digesting; then it switches to the
    // hover picture under the pointer.
    if (CurrentPlayer != nullptr && CurrentPlayer->IsDigesting()) {
        picture = Inside(r, mouseX, mouseY) ? Hud.digest1 : Hud.digest0;
    }
    Blit(picture, nullptr, r.x, r.y);
}

void DrawBottomBar(int32_t mouseX, int32_t mouseY) {
    const int32_t top = BottomBarTop();
    Blit(CurrentBottomBarImage(), nullptr, Layout.interfaceX, top);
    DrawDigestButton(mouseX, mouseY);
    // Hotspot positions come from the text database's blocks, relative to the bar's top-left
    // corner, with a separate block set for the large size.
    for (const TextBlock& block : GetQuestionBlocks(Large() ? "bottomthing2x" : "bottomthing")) {
        const int32_t x = Layout.interfaceX + block.x;
        const int32_t y = top + block.y;
        const bool hover = mouseX >= x && mouseY >= y && mouseX <= x + kHotspotSize &&
                           mouseY <= y + kHotspotSize;
        Blit(HotspotPicture(hover), nullptr, x, y);
    }
    if (CurrentPlayer != nullptr) DrawGoldAndCash(CurrentPlayer->zorkmids);
}

int32_t CashPileIndex(int32_t gold) {
    // Example: 750 gold falls below 1000 and picks index 2.
    if (gold < 100) return 0;
    if (gold < 500) return 1;
    if (gold < 1000) return 2;
    if (gold < 2000) return 3;
    if (gold < 4000) return 4;
    return 5;
}

void DrawGoldAndCash(int32_t gold) {
    const bool large = Large();
    const int32_t top = BottomBarTop();
    char text[16];
    std::snprintf(text, sizeof text, "%i", gold);
    const int32_t cx = Layout.interfaceX + (large ? 65 : 83);
    const int32_t y = top + (large ? 141 : 61);
    HudRecordText(text, cx, y);
    DrawMediumTextCenteredGold(cx, y, text);
    const int32_t index = CashPileIndex(gold);
    // The sprite name counts from 1 and the file from 0: index 2 loads items/cash2.png under the
    // name cash3_scale or cash3_noscale.
    const std::string name = "cash" + std::to_string(index + 1) + (large ? "_scale" : "_noscale");
    const std::string file = "items/cash" + std::to_string(index) + ".png";
    // At 0 the smallest pile still says what the number counts, but only from its own picture:
    // where the art is missing an empty purse shows no stand-in.
    if (gold == 0 && SpriteMgr_Find(name.c_str()) == nullptr && !VfsExists(file)) return;
    Sprite* pile = SpriteMgr_GetOrLoad(name.c_str(), file.c_str(), nullptr, 0, large ? 0 : 1);
    HudSprite(pile, 0, name, Layout.interfaceX + (large ? 33 : 6), top + (large ? 71 : 56));
}

// ---- status bars ---------------------------------------------------------------------------

HudBarWidths ComputeHudBarWidths(int32_t health, int32_t maxHealth, int32_t mana, int32_t maxMana,
                                 int32_t experience, int32_t experienceNeeded, int32_t spellCost,
                                 bool large) {
    const int32_t W = large ? kBarWidthLarge : kBarWidth;
    const int32_t Wx = large ? kExpBarWidthLarge : kExpBarWidth;
    // A value beyond its maximum (or below 0) fills the bar (or nothing), never more.
    auto fill = [](int32_t value, int32_t maximum, int32_t full) -> int32_t {
        // A maximum of 0 or less gives an empty bar, which also guards the division below.
        if (maximum <= 0 || value <= 0) return 0;
        // Example: 30 of 120 health on a 400-wide bar gives 100 pixels; 150 of 120 gives 500, held
        // to 400. Fractions are cut, so 1 of 401 gives 0.
        const double pixels = static_cast<double>(value) / maximum * full;
        return pixels >= full ? full : static_cast<int32_t>(pixels);
    };
    HudBarWidths widths;
    widths.health = fill(health, maxHealth, W);
    widths.mana = fill(mana, maxMana, W);
    // Past the last threshold nothing more is needed: the bar stays full.
    widths.experience = experienceNeeded < 0 ? Wx : fill(experience, experienceNeeded, Wx);
    // The cost preview appears only when the spell can be paid from current mana, scaled against
    // the maximum like the mana fill.
    if (spellCost > 0 && spellCost <= mana) widths.manaCost = fill(spellCost, maxMana, W);
    return widths;
}

std::string ExperienceNumbersText(int32_t experience, int32_t needed) {
    // Matches the full bar ComputeHudBarWidths gives for a negative need.
    if (needed < 0) return "max";
    return std::to_string(experience) + " / " + std::to_string(needed);
}

void FreeHudPictures() {
    // SDL_FreeSurface accepts null, so slots never loaded are freed without a check.
    for (SDL_Surface*& picture : hotspotPictures) {
        SDL_FreeSurface(picture);
        picture = nullptr;
    }
    hotspotTried = false;
    for (BarLabel& label : barLabels) {
        SDL_FreeSurface(label.shadow);
        SDL_FreeSurface(label.light);
        label = BarLabel();
    }
}

void DrawHudBars() {
    Player* hero = CurrentPlayer;
    if (hero == nullptr || ScreenSurface == nullptr) return;
    const bool large = Large();
    // Past the table's last threshold (-1) the bar is full and reads "max"; below the top a
    // table not yet filled needs nothing shown.
    int32_t needed = ExperienceForLevel(hero->level);
    // Below the table's top a -1 becomes 0: the fill then returns 0 (maximum 0), so the bar stays
    // empty and the text reads "<experience> / 0" instead of "max".
    if (needed < 0 && hero->level < kExperienceTableSize) needed = 0;
    int32_t cost = 0;
    // Spells with a cooldown leave the cost at 0, so no preview is drawn for them.
    if (SelectedAbility != nullptr && SelectedAbility->spell != nullptr &&
        !SelectedAbility->spell->hasCooldown) {
        cost = GetSpellManaCost(SelectedAbility->spell);
    }
    const HudBarWidths widths = ComputeHudBarWidths(hero->health, hero->stat[kStatLife], hero->mana,
                                                    hero->stat[kStatMana], hero->experience, needed, cost,
                                                    large);

    const SDL_Rect healthRect = GetHealthBarRect();
    BlitBarPart(large ? Hud.lifeBar2x : Hud.lifeBar, 0, widths.health, healthRect.x, healthRect.y);

    // The mana bar empties from its left end; the cost preview covers its rightmost pixels.
    const SDL_Rect manaRect = GetManaBarRect();
    // Example: a 400-wide bar with a 100-pixel fill blits source columns 300 to 399 at bar x +
    // 300; a 40-pixel cost then overdraws columns 360 to 399 with the second picture.
    BlitBarPart(large ? Hud.manaBar0_2x : Hud.manaBar0, manaRect.w - widths.mana, widths.mana,
                manaRect.x + manaRect.w - widths.mana, manaRect.y);
    BlitBarPart(large ? Hud.manaBar1_2x : Hud.manaBar1, manaRect.w - widths.manaCost,
                widths.manaCost, manaRect.x + manaRect.w - widths.manaCost, manaRect.y);

    const SDL_Rect expRect = GetExperienceBarRect();
    BlitBarPart(large ? Hud.expBar2x : Hud.expBar, 0, widths.experience, expRect.x, expRect.y);

    DrawBarNumbers(barLabels[kHealthLabel], healthRect, BarNumbersText(hero->health, hero->stat[kStatLife]),
                   TickerFont, 0);
    DrawBarNumbers(barLabels[kManaLabel], manaRect, BarNumbersText(hero->mana, hero->stat[kStatMana]), TickerFont, 0);
    // The raise of 3 in the small size is the one ExperienceNumberRect assumes when it rebuilds
    // this text's box.
    DrawBarNumbers(barLabels[kExperienceLabel], expRect, ExperienceNumbersText(hero->experience, needed), SmallFont,
                   large ? 0 : 3);
    // The experience number floats under the belts, and with an empty bar nothing else says
    // what it counts: a short label stands left of it.
    const SDL_Rect number = ExperienceNumberRect(large);
    // The label waits until a number has been drawn, and its right edge stands 4 pixels left of
    // the number.
    if (number.w > 0 && SmallFont != nullptr) {
        const int32_t right = number.x - 4;
        HudRecordText(kExperienceLabelText, right, number.y);
        DrawTextRightAligned(right, number.y, kExperienceLabelText, kExperienceLabelColour, nullptr, SmallFont);
    }
}
