#pragma once
// What the interface draws over the play field. Each frame the HUD's windows, panels and bars
// mark the screen rectangles they cover as they are drawn; a modal window drawn over the game
// screen marks its own for as long as it is open. The pointer over any of them is not over the
// play field, so the squares hidden under them show no tooltip.
#include <SDL.h>

#include <cstdint>

// Forgets the rectangles the last frame's HUD marked (not those of open modal windows); the
// game screen's drawing calls it before the HUD is drawn.
void ClearPlayFieldCovers();
// Marks a rectangle of w x h at (x, y) drawn over the play field this frame; an empty one marks
// nothing.
void CoverPlayField(int32_t x, int32_t y, int32_t w, int32_t h);
// The same for a see-through picture: the points where `showsThrough` answers true stay on
// the play field.
void CoverPlayField(int32_t x, int32_t y, int32_t w, int32_t h, bool (*showsThrough)(int32_t x, int32_t y));
// Marks the rectangle of a HUD window (the inventory, a panel) drawn this frame. Such a window
// may lie over the bottom bar as well: the bar's controls under it show no tooltip either.
void CoverWithHudWindow(int32_t x, int32_t y, int32_t w, int32_t h);
// True when (x, y) lies inside none of the marked rectangles.
bool OnPlayField(int32_t x, int32_t y);
// True when (x, y) lies inside a HUD window marked this frame or an open modal window; the
// bottom bar's own tooltips ask it, since the bar is under those windows.
bool UnderWindow(int32_t x, int32_t y);

// A modal window over the game screen: its rectangle counts from construction until the object
// goes out of scope. Move follows a window that moves or changes size.
class PlayFieldWindowCover {
public:
    PlayFieldWindowCover(int32_t x, int32_t y, int32_t w, int32_t h);
    ~PlayFieldWindowCover();
    PlayFieldWindowCover(const PlayFieldWindowCover&) = delete;
    PlayFieldWindowCover& operator=(const PlayFieldWindowCover&) = delete;

    void Move(int32_t x, int32_t y, int32_t w, int32_t h);

private:
    uint32_t id_;
};
