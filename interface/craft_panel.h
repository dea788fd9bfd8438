#pragma once
// The crafting panel on the play screen: its art, drawing, clicks and dragging. Its state
// (CraftPanel), the recipes and the crafting itself are in items_fixtures/crafting.h.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// Lets the panel read its pictures: they are read when the open panel is first drawn or
// measured, and kept until the next call, which lets them go and reads them again at the next use.
void LoadCraftPanelArt();
// Draws the open panel; the mouse position is that of the frame. With the pointer over a row's
// ingredient or output box, the item's name shows in a tooltip (when no other tooltip has been
// drawn this frame).
void DrawCraftPanel(int32_t mouseX, int32_t mouseY);
// A click at a screen point: true when the open panel took it (the point lies on it).
bool ClickCraftPanel(int32_t x, int32_t y);
// A press at a screen point: 1 when it lies on the open panel's title strip (a drag starts).
int32_t BeginCraftPanelDrag(int32_t x, int32_t y);
void DragCraftPanel(int32_t x, int32_t y);

// Where the panel's parts lie, relative to its top-left corner; each box is where its control
// is drawn and where it answers clicks. The tool tabs stand in one column from 64, the six
// recipe rows from 60, and the craft button frames the middle row's output (the recipe it
// makes); where it meets the scroll column, the scroll buttons lie on top and take the clicks.
struct CraftPanelBox {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
};
CraftPanelBox CraftPanelBounds();
CraftPanelBox CraftPanelTabBox(int32_t tab);
// The tabs drawn: one per toolkit window but the lutefisk cube's, as many as the background holds.
int32_t CraftPanelTabCount();
CraftPanelBox CraftPanelCloseBox();
// The scroll buttons: 0 top, 1 page up, 2 up, 3 down, 4 page down, 5 bottom.
CraftPanelBox CraftPanelScrollBox(int32_t button);
CraftPanelBox CraftPanelCraftButtonBox();
CraftPanelBox CraftPanelOutputBox(int32_t row);
// The filter buttons under the title: 0 ingredients at hand, 1 skill, 2 secret recipes.
CraftPanelBox CraftPanelFilterBox(int32_t filter);
// The recipe rows drawn (each 88 pixels high from 60).
int32_t CraftPanelVisibleRows();

// Draw calls of the panel and the toolkit windows are recorded here while set (tests): the
// picture's name and the point it was put at.
struct CraftDrawCall {
    std::string what;
    int32_t x = 0;
    int32_t y = 0;
};
extern std::vector<CraftDrawCall>* CraftDrawRecorder;
// The hero's value in a row's skill readout, right-aligned at `right` in the medium font: white
// in a solid dark outline, which reads on the plain rows' stone and the chosen row's gold alike
// (the value the recipe needs is gold).
constexpr SDL_Color kSkillReadoutValueColour = {255, 255, 255, 0};
constexpr SDL_Color kSkillReadoutValueEdge = {0, 0, 0, 0};
constexpr int kSkillReadoutValueEdgeWidth = 2;
void DrawSkillReadoutValue(const char* value, int32_t right, int32_t y, SDL_Surface* surface);
// The value the recipe needs, right of the hero's, centred at `centre` in the medium font: gold
// in the same solid dark outline, so it reads on the chosen row's gold too.
constexpr SDL_Color kNeededSkillValueColour = {248, 218, 118, 0};
void DrawNeededSkillValue(const char* value, int32_t centre, int32_t y, SDL_Surface* surface);
// Records (when a recorder is set) and blits the picture at (x, y).
void CraftBlit(const char* what, SDL_Surface* picture, int32_t x, int32_t y);
