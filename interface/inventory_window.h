#pragma once
// The inventory window over the play screen: the backpack grid with its items, the sort and
// close buttons and, on a peaceful shop's floor, the quick-sell button. Its corner is
// (Layout.inventoryX, Layout.inventoryY); it is open while Layout.inventoryOpen is set.
// LoadRecipeBookArt (hud.h) names the crafting panel's pictures; each is read at its first use.
#include <SDL.h>

#include <cstdint>

#include "interface/hud_draw.h"
#include <string>
#include <vector>

struct ItemDef;

constexpr int32_t kRecipeBookPictures = 41;

// Top-left corner of backpack cell (gx, gy) relative to the window's corner.
HudPoint InventoryCellOffset(int32_t gx, int32_t gy);
// The sort button's and the close button's rectangles and the quick-sell button's corner,
// relative to the window's corner.
SDL_Rect InventorySortRect();
HudPoint InventoryCloseOffset();
HudPoint InventoryQuickSellOffset();

// The size of the window's picture of the current interface size; the default size of the art
// (320 x 280, large 600 x 530) while the picture is not loaded.
void InventoryWindowSize(int32_t* w, int32_t* h);
// Draws the open window and marks it as covering the play field; false when it showed a backpack item's tooltip (true when closed).
bool DrawInventoryWindow();
// The tooltip of the backpack item under the pointer, for the window at (x, y); true when
// one was shown.
bool ShowInventoryHoverTooltip(int32_t x, int32_t y);

// The 41 files of the recipe book's art, in order, and their pictures (same order), each read
// at its first use once LoadRecipeBookArt has named them (null before, or when unreadable).
std::vector<std::string> RecipeBookArtFiles();
SDL_Surface* RecipeBookPicture(int32_t index);
// The first picture of a crafting tool's pair (tool 0..6, in the order of the tool names);
// null for another index or before the art is loaded.
SDL_Surface* RecipeToolPicture(int32_t tool);
