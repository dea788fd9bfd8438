#pragma once
// Animations bound to the squares of the current level: a frame drawn on a tile, an effect
// played at a tile, a projectile flying between two squares and an explosion running along a
// line. The rules decide at once where a flight ends; what takes frames (waited effects,
// flights, lines) is posted to the screen queue and played by the interface.
#include <cstdint>
#include <functional>

class Bob;
class Sprite;
struct MapView;

// Draws the frame horizontally centred on the tile, its bottom edge on the tile's bottom edge,
// through the play screen's camera.
void DrawSpriteFrameAtTile(int32_t tileX, int32_t tileY, Sprite* sprite, int32_t frame);

// Plays the numbered animation `file` (frameCount frames from number 0, delayMs each) at a
// tile the hero sees now. Without wait the square takes the picture and drops it when it has
// played, and `then` is applied at once; with wait the picture goes to the screen queue
// (media/screen_events.h) and `then` waits in it until the picture's last image. Nothing is
// shown for an unseen tile, an empty name, or a series without frames: `then` is applied at once.
void PlayEffectAtTile(int tileX, int tileY, const char* file, int frameCount, int delayMs, bool centreVertically,
                      bool wait, std::function<void()> then = nullptr);

// Centres the Bob's frame on the point (px, py) of the map, in squares (fractions lie between
// squares), as the camera shows it.
void PlaceBobAtMapPoint(Bob& bob, const MapView& view, double px, double py);

// Where a missile from (x0, y0) toward (x1, y1) comes down: the first blocked square (the hero
// not counted) or wall on the way, else the target (also when start and target are the same
// square, or there is no level: no square flown then).
struct MissileFlight {
    int32_t stopX = 0;
    int32_t stopY = 0;
    int32_t squares = 0;  // squares flown, the stop the last
};
MissileFlight PlanMissileFlight(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Posts the flight to the screen queue (media/screen_events.h): the sprite flies from (x0, y0)
// toward (x1, y1), one square every two frames, until it is over the flight's stop; `then`
// waits in the queue until its last frame. A flight of no square shows nothing and applies
// `then` at once.
void PostMissileFlight(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const MissileFlight& flight, Sprite* sprite,
                       std::function<void()> then);

// The point a missile from (x0, y0) toward (x1, y1) has reached after `step` squares, in squares
// with fractions (the line's exact point, not rounded to a square).
void MissileFlightPoint(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step, double* px, double* py);

// The squares of a line from (x0, y0) to (x1, y1), walked in 100 sub-steps of the difference
// with each coordinate rounded half up; the start square is not visited. Each new square is
// handed to `visit`, which answers false to end the walk after it; the walk also ends at the
// target. Squares outside the level end the walk without a visit.
void WalkTileLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const std::function<bool(int32_t, int32_t)>& visit);

// The squares a missile from (x0, y0) toward (x1, y1) passes, in order, each truncated to a
// whole square (the start not included, the target last).
void MissilePathStep(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step, int32_t* outX, int32_t* outY);
