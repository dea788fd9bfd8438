/*
 * Draws the inventory window and reports where its parts lie, as offsets from the window's corner
 * that switch between small and large geometry with Layout.largeInterface. DrawInventoryWindow
 * blits the background and marks that area as covered. On a calm shop floor it adds quick sell,
 * then draws each backpack item with its stack count, the sort button in its current state, the
 * close cross and finally the hover tooltip. The recipe book's pictures sit in a table that
 * LoadRecipeBookArt empties and enables, and RecipeBookPicture fills each slot on its first
 * request.
 */
#include "interface/inventory_window.h"

#include <cstdio>

#include "core/input_log.h"
#include "creatures/player.h"
#include "interface/dialogs.h"
#include "interface/hud.h"
#include "interface/hud_belts.h"
#include "interface/hud_draw.h"
#include "interface/hud_surfaces.h"
#include "interface/layout.h"
#include "interface/play_field_cover.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "levels/level.h"
#include "levels/level_cell.h"
#include "media/font.h"
#include "media/image.h"
#include "media/text.h"

namespace {

// One slot for each entry of RecipeBookArtFiles, at the same index; the surfaces are owned here
// and freed by LoadRecipeBookArt.
SDL_Surface* recipePictures[kRecipeBookPictures] = {};

bool Large() {
    return Layout.largeInterface != 0;
}

// False with no player or level, or while the shopkeepers are angry, so quick sell is offered only
// on a calm shop floor.
bool OnPeacefulShopFloor() {
    Player* hero = CurrentPlayer;
    Level* level = CurrentLevel;
    if (hero == nullptr || level == nullptr || level->shopkeepersAngry != 0) return false;
    return level->SquareKind(hero->x, hero->y) == SquareType::ShopFloor;
}

}  // namespace

HudPoint InventoryCellOffset(int32_t gx, int32_t gy) {
    const InventoryCellSquare cell = InventoryCellSquareAt(gx, gy, Large());
    HudPoint p;
    p.x = cell.x;
    p.y = cell.y;
    return p;
}

SDL_Rect InventorySortRect() {
    SDL_Rect r;
    if (Large()) {
        r = {387, 484, 84, 30};
    } else {
        r = {205, 252, 52, 22};
    }
    return r;
}

HudPoint InventoryCloseOffset() {
    HudPoint p;
    p.x = Large() ? 578 : 298;
    p.y = Large() ? 8 : 0;
    return p;
}

HudPoint InventoryQuickSellOffset() {
    HudPoint p;
    p.x = Large() ? 144 : 0;
    p.y = Large() ? 20 : 0;
    return p;
}

void InventoryWindowSize(int32_t* w, int32_t* h) {
    const bool large = Large();
    SDL_Surface* image = large ? Layout.inventoryImageLarge : Layout.inventoryImage;
    // Without a picture, the art's default size still lets the window cover the play field and be
    // laid out.
    if (image != nullptr) {
        *w = image->w;
        *h = image->h;
        return;
    }
    *w = large ? 600 : 320;
    *h = large ? 530 : 280;
}

bool DrawInventoryWindow() {
    if (Layout.inventoryOpen == 0) return true;
    const bool large = Large();
    const int32_t wx = Layout.inventoryX;
    const int32_t wy = Layout.inventoryY;
    HudBlit(large ? Layout.inventoryImageLarge : Layout.inventoryImage, "inventory background", wx, wy);
    int32_t ww = 0;
    int32_t wh = 0;
    InventoryWindowSize(&ww, &wh);
    CoverWithHudWindow(wx, wy, ww, wh);
    if (OnPeacefulShopFloor()) {
        // The Shift state is read every frame, so the quick-sell picture changes as soon as the
        // key is pressed or released.
        const bool shift = (LoggedGetModState() & KMOD_SHIFT) != 0;
        const HudPoint q = InventoryQuickSellOffset();
        HudBlit(Hud.inventoryQuickSell[shift ? 1 : 0], shift ? "quick sell 1" : "quick sell 0", wx + q.x, wy + q.y);
    }
    for (int32_t i = 0; i < kInventoryCells; ++i) {
        Item* item = InventoryGrid.cells[i];
        if (item == nullptr) continue;
        // Cells are stored row by row: with eight columns, cell 10 is column 2, row 1.
        const HudPoint cell = InventoryCellOffset(i % kInventoryColumns, i / kInventoryColumns);
        const int32_t x = wx + cell.x;
        const int32_t y = wy + cell.y;
        DrawItemIcon(item, x, y, "backpack " + std::to_string(i));
        // A count is shown only for stacks above one, right-aligned 30/22 pixels (large: 62/44)
        // from the cell's corner.
        if (item->count > 1) {
            char text[16];
            std::snprintf(text, sizeof text, "%i", item->count);
            const int32_t rx = x + (large ? 62 : 30);
            const int32_t ry = y + (large ? 44 : 22);
            HudRecordText(text, rx, ry);
            DrawTextRightAligned(rx, ry, text, kTextWhite, nullptr, large ? MediumFont : SmallFont);
        }
    }
    int mx = 0;
    int my = 0;
    const Uint8 buttons = LoggedGetMouseState(&mx, &my);
    const SDL_Rect sort = InventorySortRect();
    const int32_t sx = wx + sort.x;
    const int32_t sy = wy + sort.y;
    int32_t state = 0;
    // The edges count as inside, so the hit box is one pixel wider and taller than sort.w x
    // sort.h. State 0 is normal, 1 hovered and 2 hovered with the left button held; it picks the
    // picture and the recorded name.
    if (mx >= sx && my >= sy && mx <= sx + sort.w && my <= sy + sort.h) {
        state = (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0 ? 2 : 1;
    }
    HudBlit(large ? Hud.inventorySort2x[state] : Hud.inventorySort[state], "sort " + std::to_string(state), sx, sy);
    const HudPoint close = InventoryCloseOffset();
    HudRecord("close button", wx + close.x, wy + close.y);
    DrawCloseButton(wx + close.x, wy + close.y);
    // Inverts the tooltip result: false means a backpack tooltip was shown this frame.
    return !ShowInventoryHoverTooltip(wx, wy);
}

bool ShowInventoryHoverTooltip(int32_t x, int32_t y) {
    int mx = 0;
    int my = 0;
    LoggedGetMouseState(&mx, &my);
    // The pointer is made relative to the window's corner before the grid lookup.
    Item* item = GetInventoryItemAt(mx - x, my - y);
    if (item == nullptr) return false;
    ShowItemTooltip(item, std::string(), 1);
    return true;
}

std::vector<std::string> RecipeBookArtFiles() {
    std::vector<std::string> files = {
        "ui/icons/icon_check.png",
        "ui/icons/icon_x.png",
        "ui/crafting/craft_skill_bg.png",
        "ui/crafting/recipes_grid_widget.png",
        "ui/crafting/recipes_grid_widget_highlight.png",
        "ui/crafting/recipes_overlay_layout_grid.png",
        "ui/crafting/recipes_overlay_layout_list.png",
        "ui/crafting/recipes_layoutbut_grid0.png",
        "ui/crafting/recipes_layoutbut_grid1.png",
        "ui/crafting/recipes_layoutbut_list0.png",
        "ui/crafting/recipes_layoutbut_list1.png",
    };
    // The order fixes each index: panel pictures 0..10, arrows 11..18 (four up, then four down),
    // tool pairs 19..32, and ingredient widgets 33..40, which makes 41 and matches
    // kRecipeBookPictures.
    for (const char* way : {"up", "down"}) {
        for (int32_t i = 0; i < 4; ++i) {
            files.push_back(std::string("ui/gameplay/skilltome_arrowbutton_") + way + std::to_string(i) + ".png");
        }
    }
    for (const char* tool : {"alchemy_kit", "distilling_kit", "ingot_grinder", "ingot_press", "tinkerer_kit",
                             "travel_anvil", "n-dimensional_lathe"}) {
        files.push_back(std::string("ui/crafting/recipes_tools_") + tool + "0.png");
        files.push_back(std::string("ui/crafting/recipes_tools_") + tool + "1.png");
    }
    for (int32_t i = 1; i <= 4; ++i) {
        files.push_back("ui/crafting/recipes_" + std::to_string(i) + "ingredient_widget.png");
    }
    for (int32_t i = 1; i <= 4; ++i) {
        files.push_back("ui/crafting/recipes_" + std::to_string(i) + "ingredient_widget_highlight.png");
    }
    return files;
}

namespace {

// Set by LoadRecipeBookArt: from then on each picture is read at its first use and kept. Of
// the whole book only the tools' pictures are ever drawn, so the rest never take memory.
bool recipeBookNamed = false;
bool recipePictureRead[kRecipeBookPictures] = {};  // read once, even when it gave nothing

}  // namespace

void LoadRecipeBookArt() {
    // Pictures read before are let go: the next use reads the files as they are now.
    for (SDL_Surface*& picture : recipePictures) {
        SDL_FreeSurface(picture);
        picture = nullptr;
    }
    // Clearing the flags lets every picture be tried again, including ones that failed to load
    // before.
    for (bool& read : recipePictureRead) read = false;
    recipeBookNamed = true;
}

SDL_Surface* RecipeToolPicture(int32_t tool) {
    // The tools' pairs follow the eleven panel pictures and the eight arrow pictures.
    constexpr int32_t kFirstToolPicture = 19;
    constexpr int32_t kTools = 7;
    if (tool < 0 || tool >= kTools) return nullptr;
    // Tool t's first picture is at 19 + 2t and its second at the next index; tool 3 gives 25.
    return RecipeBookPicture(kFirstToolPicture + 2 * tool);
}

SDL_Surface* RecipeBookPicture(int32_t index) {
    if (index < 0 || index >= kRecipeBookPictures || !recipeBookNamed) return nullptr;
    // The flag is set before reading, so a file that fails to load is tried only once; afterwards
    // null is returned until LoadRecipeBookArt runs again.
    if (!recipePictureRead[index]) {
        recipePictureRead[index] = true;
        // The whole name list is rebuilt, but only on the first use of each picture.
        const std::vector<std::string> files = RecipeBookArtFiles();
        recipePictures[index] = LoadImage(files[static_cast<size_t>(index)].c_str());
    }
    return recipePictures[index];
}
