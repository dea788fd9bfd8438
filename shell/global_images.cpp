/*
 * Loads the pictures the play screen shares into GlobalImages, once. Plain surfaces come through
 * Image, surfaces the HUD or Layout already hold come through Shared, and sprites come through
 * SprFile, Png and Series. LoadGlobalImages first loads the stat icons, minimap icons and glints.
 * It then hands some of what it loads to other holders: the tooltip pips, the experience medal of
 * EyeCandyIcons and the status-overlay Bobs through Point. A surface whose holder is still null
 * when this runs is loaded a second time here and kept by GlobalImages.
 */
#include "shell/global_images.h"

#include <string>

#include "creatures/status_overlays.h"
#include "interface/craft_panel.h"
#include "interface/game_frame.h"
#include "interface/hud.h"
#include "interface/hud_surfaces.h"
#include "interface/layout.h"
#include "items_fixtures/item.h"
#include "levels/level_draw.h"
#include "media/display_settings.h"
#include "media/eye_candy.h"
#include "media/image.h"
#include "media/sprite.h"
#include "media/tooltip.h"
#include "platform/platform.h"

// Every field stays null (and guideArrow unset) until LoadGlobalImages has run.
GlobalImageSet GlobalImages;

namespace {

// A picture loaded as it is; missing art gives the missing-art line and a 1 x 1 placeholder,
// so that nobody is handed a null surface.
SDL_Surface* Image(const char* name) {
    const std::string file = GetResourceFilename(name);
    SDL_Surface* surface = WarnIfArtMissing(name) ? LoadImage(file.c_str()) : nullptr;
    // Reached both when the art is reported missing and when LoadImage fails. The placeholder is a
    // 32-bit software surface with alpha in the top byte, so callers can blit it like any loaded
    // picture.
    if (surface == nullptr) surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    return surface;
}

// The picture the HUD already holds for the same file, when it holds one; else one loaded
// here. The HUD's holders keep (and at exit free) what they loaded: the play screen draws
// from them, and a second copy of the same pixels would only take memory.
SDL_Surface* Shared(SDL_Surface* held, const char* name) {
    return held != nullptr ? held : Image(name);
}

// Each call makes a new heap Sprite; the pointer goes into GlobalImages and nothing here frees it.
// The numerals pass 1 as nativeSize; every other caller takes the default 0.
Sprite* SprFile(const char* file, int32_t nativeSize = 0) {
    Sprite* sprite = new Sprite();
    sprite->Load(file, nullptr, -1, 0, nativeSize);
    return sprite;
}

// The doubled flag is passed through as given: the quality stars use 0, the experience medal uses
// 1.
Sprite* Png(const char* file, int32_t doubled) {
    Sprite* sprite = new Sprite();
    sprite->LoadPNG(file, doubled);
    return sprite;
}

// Loads count frames of the base name as one animated sprite, with the delay as given: burning
// uses 4 frames at 100, the hero glow 3 at 150.
Sprite* Series(const char* base, int32_t count, int32_t delay) {
    Sprite* sprite = new Sprite();
    sprite->LoadPNGSeries(base, 0, count, delay, 1);
    return sprite;
}

// The Bob is given its sprite before it is registered, so it is never registered with a null
// sprite.
void Point(Bob& bob, Sprite* sprite) {
    bob.SetSprite(sprite);
    RegisterSharedBob(&bob);
}

}  // namespace

void LoadGlobalImages() {
    GlobalImageSet& g = GlobalImages;
    LoadStatIcons();
    LoadMinimapIcons();
    LoadGlints();
    g.quickbarSelect = Shared(Hud.quickbarSelect, "ui/ability_quickbar_select.png");
    g.quickbarSelect64 = Shared(Hud.quickbarSelect64, "ui/ability_quickbar_select64.png");
    g.closeButton[0] = Image("ui/button_xclose0.png");
    g.closeButton[1] = Image("ui/button_xclose1.png");
    for (int32_t i = 0; i < 3; ++i) {
        g.copperCloseButton[i] = Image(("ui/gameplay/xclose_copper" + std::to_string(i) + ".png").c_str());
    }
    // Index i holds the numeral i + 1, so numerals[0] is numeral_1 and numerals[9] is numeral_10;
    // zero is loaded on its own into numeralZero.
    for (int32_t i = 0; i < 10; ++i) g.numerals[i] = SprFile(("ui/numeral_" + std::to_string(i + 1) + ".spr").c_str(), 1);
    g.numeralQuestion = SprFile("ui/numeral_question.spr", 1);
    g.numeralExclamation = SprFile("ui/numeral_exclamation.spr", 1);
    g.numeralZero = SprFile("ui/numeral_0.spr", 1);
    g.spells = SprFile("ui/spells.spr");
    g.gotoMark = SprFile("ui/goto_b.spr");
    g.noGotoMark = SprFile("ui/no_goto_r.spr");
    g.qualityStarFull = Png("ui/quality_star_full.png", 0);
    g.qualityStarEmpty = Png("ui/quality_star_empty.png", 0);
    // Runs once both stars are loaded, so the tooltip is never handed a null pip.
    SetTooltipLevelPips(g.qualityStarFull, g.qualityStarEmpty);
    g.helpfulArrow = SprFile("ui/helpful_arrow.spr");
    g.helpfulArrowColourBlind = SprFile("ui/helpful_arrow_cb.spr");

    g.questExclaim = SprFile("ui/quest_exclaim.spr");
    g.daze = SprFile("sprites/sfx/daze.spr");
    g.burning = Series("sprites/sfx/burnC/burnC", 4, 100);
    g.oil = SprFile("sprites/sfx/oil.spr");
    g.oilSlick = SprFile("sprites/sfx/oilslick.spr");
    g.bleeding = SprFile("sprites/sfx/bleeding.spr");
    g.sleep = SprFile("sprites/sfx/sleep.spr");
    g.hearts = SprFile("sprites/sfx/hearts.spr");
    g.waterWalking = SprFile("sprites/sfx/water_walking.spr");
    g.xpMedal = Png("ui/icons/xp_medal.png", 1);
    // EyeCandyIcons takes the same Sprite pointer, not a copy of its pixels.
    EyeCandyIcons.experienceMedal = g.xpMedal;
    g.heroGlow = Series("sprites/sfx/hero_glow/hero_glow", 3, 150);
    Point(StatusOverlays.heroGlow, g.heroGlow);

    g.buffBorder = SpriteTable("buffborder", "sprites/sfx/buffborder.spr").sprite;
    g.buffBrittle = SpriteMgr_GetOrLoadPNG("buffbrittle", "ui/icons/buff_brittle.png", 0);
    g.buffAttacks = SpriteMgr_GetOrLoadPNG("buffattacks", "ui/icons/buff_attacks.png", 0);
    g.buffManaCounter = SpriteMgr_GetOrLoadPNG("buffmanacounter", "ui/icons/buff_manacost.png", 0);

    LoadLevelDrawArt();  // the liquids tileset, and the shades sprite of the map

    Point(StatusOverlays.daze, g.daze);
    Point(StatusOverlays.burning, g.burning);
    Point(StatusOverlays.bleeding, g.bleeding);
    Point(StatusOverlays.sleep, g.sleep);
    Point(StatusOverlays.hearts, g.hearts);
    Point(StatusOverlays.questMark, g.questExclaim);
    Point(StatusOverlays.oil, g.oil);
    Point(StatusOverlays.waterWalking, g.waterWalking);
    Point(StatusOverlays.walkDestination, g.gotoMark);
    // The setting is read once here; changing enableColourBlind later does not re-point the arrow
    // through this code.
    g.guideArrow.SetSprite(enableColourBlind != 0 ? g.helpfulArrowColourBlind : g.helpfulArrow);

    g.dither32 = Shared(Hud.dither32, "ui/32x32_dither.png");
    g.dither64 = Shared(Hud.dither64, "ui/64x64_dither.png");
    for (int32_t i = 0; i < 10; ++i) {
        g.digits[i] = Shared(Hud.digits[i], ("ui/digit_" + std::to_string(i) + ".png").c_str());
    }
    g.scrollBackground = Image("ui/scroll_bg.png");
    g.tileOverlay[0] = Image("ui/tile_overlay2_64.png");
    g.tileOverlay[1] = Image("ui/tile_overlay1_64.png");
    g.tileOverlay[2] = Image("ui/tile_overlay0_64.png");
    // The inventory backgrounds are the inventory window's own (Layout): they keep the
    // blending the window draws them with.
    const bool ownInventory = Layout.inventoryImage == nullptr;
    const bool ownInventory2x = Layout.inventoryImageLarge == nullptr;
    g.inventory = Shared(Layout.inventoryImage, "ui/gameplay/inventory.png");
    g.inventory2x = Shared(Layout.inventoryImageLarge, "ui/gameplay/2x_inventory.png");
    for (int32_t i = 0; i < 3; ++i) {
        g.inventorySort[i] =
            Shared(Hud.inventorySort[i], ("ui/gameplay/inventory_sort" + std::to_string(i) + ".png").c_str());
    }
    for (int32_t i = 0; i < 3; ++i) {
        g.inventorySort2x[i] =
            Shared(Hud.inventorySort2x[i], ("ui/gameplay/2x_inventory_sort" + std::to_string(i) + ".png").c_str());
    }
    g.inventoryQuickSell[0] = Shared(Hud.inventoryQuickSell[0], "ui/gameplay/inventory_quicksell0.png");
    g.inventoryQuickSell[1] = Shared(Hud.inventoryQuickSell[1], "ui/gameplay/inventory_quicksell1.png");
    g.recipesBackground = Image("ui/crafting/recipes_bg.png");
    // Alpha blending with RLE acceleration is switched on only for a background loaded here; a
    // surface the inventory window owns keeps the settings the window gave it.
    if (ownInventory) SDL_SetAlpha(g.inventory, SDL_SRCALPHA | SDL_RLEACCEL, 0);
    if (ownInventory2x) SDL_SetAlpha(g.inventory2x, SDL_SRCALPHA | SDL_RLEACCEL, 0);
    LoadCharPanelArt();
    g.gameOver = Image("ui/gameover.png");
    LoadCraftPanelArt();
}
