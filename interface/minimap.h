#pragma once
// The minimap in the top-right corner: the explored part of the current level at one of four
// sizes (Layout.minimapSize 0..3, c = size + 1 pixels per square), the objects' icons, the
// level number, the two size buttons, the message ticker, the room name and the zoo count.
// At the largest size the map's squares are see-through and only the rim of its background is
// drawn, so that the creatures of the play field under it still show.
#include <SDL.h>

#include <cstdint>

#include "interface/hud_draw.h"

class Level;
class Sprite;

// The map surfaces hold at most this many squares in each direction.
constexpr int32_t kMinimapSquares = 100;
constexpr int32_t kMinimapIconKinds = 22;
extern const char* const kMinimapIconKindNames[kMinimapIconKinds];

// The size of the map's rectangle in the top-right corner of the screen at the current size:
// its picture's, or 100 pixels a step of size and a 10-pixel frame while that is not loaded.
// The HUD marks this rectangle as covering the play field, and the clicks test it.
void MinimapRectSize(int32_t* w, int32_t* h);
// At the largest, see-through size, true when the play-field square under the screen point
// (x, y) holds a living creature the hero sees: it shows through the map, and the pointer and
// a click there belong to the play field, not the map. False at the other, opaque sizes.
bool MinimapShowsCreatureAt(int32_t x, int32_t y);

// The icon of a kind (index into kMinimapIconKindNames) and size 0..3; null when not loaded.
Sprite* MinimapIconForTests(int32_t kind, int32_t size);

// Writes the palette indices of the level's seen squares into a 100 c x 100 c picture of
// `pitch` bytes a row (cleared to 0 first): plain floor 2, wall 4, shop floor 5, zoo floor 3,
// every other kind and every unseen square 0. Squares beyond 100 x 100 are left out.
void BuildMinimapPixelsForTests(const Level& level, int32_t c, uint8_t* pixels, int32_t pitch);
// The point where an object on square (x, y) draws its icon, for the size and screen width.
HudPoint MinimapIconPoint(int32_t size, int32_t x, int32_t y, int32_t screenWidth);
// Where the "LEVEL N" label of a text `textWidth` pixels wide is drawn (HudBackedText): left
// of the map's background and of the leftmost marks, level with the map's top row, so that
// neither the label nor its backing covers a square of the map or a mark drawn on one.
HudPoint MinimapLevelLabelPoint(int32_t size, int32_t textWidth, int32_t screenWidth);
// The size buttons, each 14 pixels square: left of the map and of its leftmost marks, under
// the "LEVEL N" label, the enlarge button left of the shrink button, so that neither covers a
// square of the map or a mark drawn on one. Each is drawn at its rectangle and takes the
// pointer inside it.
constexpr int32_t kMinimapButtonSide = 14;
SDL_Rect MinimapEnlargeButtonRect(int32_t size, int32_t screenWidth);
SDL_Rect MinimapShrinkButtonRect(int32_t size, int32_t screenWidth);
// Whether the point lies on that button (its rectangle, the right and bottom edges excluded).
bool MinimapEnlargeHover(int32_t mx, int32_t my, int32_t size, int32_t screenWidth);
bool MinimapShrinkHover(int32_t mx, int32_t my, int32_t size, int32_t screenWidth);

// Draws the minimap, the ticker, the room name and the zoo count.
void DrawMinimap();
// Reads the minimap's pictures when they are not yet read and makes its picture of the
// current level as the hero sees it, at the current size, for the screen surface: a level
// change calls it once the hero stands on the new level, so that the first frame there only
// copies that picture (already run-length coded for the screen, which it leaves as it was).
// Does nothing without a level, a hero or a screen surface.
void PrepareMinimap();
// True when the minimap's kept map of a level is run-length coded (for the screen surface,
// the only one it is blitted to), so that its next blit only copies runs.
bool MinimapMapCodedForScreenForTests();
// How many times the minimap has converted its map of a level to the screen's format (by a
// frame or PrepareMinimap) since the program started: once for every change of the squares
// it shows, of its size or of the screen.
uint64_t MinimapMapConversionsForTests();
// Frees the map surfaces and the backgrounds and buttons (they are made again on first use).
void FreeMinimapForTests();
