#pragma once
// The toolkit windows on the play screen: their pictures, their places, drawing, dragging and
// clicks. Only the open lutefisk cube's window is drawn and answers the mouse (the crafting
// panel stands for the other toolkits); the records and what their slots and buttons do are
// in items_fixtures/toolkit_window.h.
#include <cstdint>

#include "items_fixtures/toolkit_window.h"

// True while the lutefisk window is being dragged.
extern bool ToolkitWindowDragging;

// Frees the windows' pictures (loaded on first use); they load again when next drawn, and the
// windows are placed again (also declared in interface/ui_services.h for the item database).
void FreeToolkitWindowArt();

void DrawToolkitWindows(int32_t mouseX, int32_t mouseY);
// How many windows hold their pictures now: once the windows are placed, only an open window
// that has been drawn or clicked (a closed one lets them go at the next draw).
int32_t ToolkitWindowsHoldingPicturesForTests();
// A press at a screen point: on the open lutefisk window's title strip (outside its close box)
// it starts a drag and answers true; anywhere else it ends any drag and answers false.
bool BeginToolkitWindowDrag(int32_t x, int32_t y);
// Moves the dragged window by the pointer's movement since the last call.
void DragToolkitWindow(int32_t x, int32_t y);
// A mouse release at a screen point: ends a drag, or hands the click to the open lutefisk
// window; true when either took it.
bool ClickToolkitWindows(int32_t x, int32_t y);
// The click on one window, relative to it; false outside the window.
bool ClickToolkitWindow(ToolkitWindow& window, int32_t x, int32_t y);
