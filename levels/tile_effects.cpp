/*
 * Turns squares of the current level into on-screen animations and into the squares a missile or a
 * line passes. Flights are planned here and played elsewhere: PlanMissileFlight steps
 * MissilePathStep until StopsFlight, and its result goes to PostMissileFlight, which hands start,
 * target and square count to the screen queue. Pixel positions come from the MapView camera: tile
 * minus camera origin, times tile size, minus the pixel scroll. Every level lookup reads the
 * CurrentLevel global.
 */
#include "levels/tile_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "interface/ui_services.h"
#include "levels/level.h"
#include "levels/map_view.h"
#include "media/bob.h"
#include "media/screen_events.h"
#include "media/sprite.h"

namespace {

// WalkTileLine samples the line at each hundredth of the difference; samples that round to the
// square already reached are dropped.
constexpr int32_t kLineSubSteps = 100;

// Whole square of a coordinate computed in floating point; the small lift keeps 5.9999 from
// a division that should give 6 on square 6.
int32_t WholeSquare(double v) { return static_cast<int32_t>(std::floor(v + 1e-6)); }

// Half-up rounding of a coordinate of a line walk.
int32_t RoundHalfUp(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

// A flight ends on a square the level reports as blocked or whose kind is wall. The target is
// tested like any other square, so a blocked target is still where the flight stops.
bool StopsFlight(const Level* level, int32_t x, int32_t y) {
    return level->IsSquareBlocked(x, y, false, true) || level->SquareKind(x, y) == SquareType::Wall;
}

// A series with a ".png" name is one picture whatever its frame count.
bool HasFrames(const char* file, int frameCount) {
    // Any positive frame count is enough; with none, only a ".png" name counts. For example
    // "spark.png" with 0 frames plays, but "spark" with 0 does not.
    if (frameCount >= 1) return true;
    const size_t length = std::strlen(file);
    return length >= 4 && std::strcmp(file + length - 4, ".png") == 0;
}

}  // namespace

void DrawSpriteFrameAtTile(int32_t tileX, int32_t tileY, Sprite* sprite, int32_t frame) {
    if (sprite == nullptr) return;
    const MapView& view = PlayScreenCamera();
    // Centres on the tile: with tileWidth 32, a tile two right of the origin, a 48-pixel sprite
    // and no scroll, x = 64 - 24 + 16 = 56.
    const int32_t sx = (tileX - view.originX) * view.tileWidth - sprite->width / 2 + view.tileWidth / 2 - view.pixelX;
    // Row + 1 gives the tile's bottom edge, and subtracting the sprite height puts the sprite's
    // bottom there. Rows are spaced by tileWidth here.
    const int32_t sy = (tileY - view.originY + 1) * view.tileWidth - sprite->height - view.pixelY;
    sprite->DrawFrame(sx, sy, frame);
}

void PlayEffectAtTile(int tileX, int tileY, const char* file, int frameCount, int delayMs, bool centreVertically,
                      bool wait, std::function<void()> then) {
    Level* level = CurrentLevel;
    Sprite* sprite = nullptr;
    // A sprite is fetched only when all of these hold. Otherwise both branches below are skipped
    // and `then` runs at once.
    if (level != nullptr && file != nullptr && file[0] != '\0' && HasFrames(file, frameCount)) {
        const LevelCell* cell = level->GetCell(tileX, tileY);
        if (cell != nullptr && cell->HasFlag(SquareFlag::Visible)) {
            sprite = SpriteMgr_GetOrLoadSeries(file, file, frameCount, 0, delayMs, 1);
        }
    }
    if (sprite != nullptr && wait) {
        ScreenEvent effect;
        effect.kind = ScreenEventKind::SquareEffect;
        effect.sprite = sprite;
        effect.squares.emplace_back(tileX, tileY);
        effect.centreVertically = centreVertically;
        // Moved into the event, so only the queue calls it, after the picture's last image.
        effect.then = std::move(then);
        PostScreenEvent(std::move(effect));
        return;
    }
    if (sprite != nullptr) {
        std::unique_ptr<Bob> bob(new Bob());
        bob->SetSprite(sprite);
        bob->playing = true;
        bob->loop = false;
        bob->finished = false;
        bob->centreVertically = centreVertically;
        bob->deleteWhenDone = true;
        // The level takes the Bob; loop off with deleteWhenDone lets it be dropped after one play.
        level->AdoptEffectBob(std::move(bob), tileX, tileY);
    }
    if (then) then();
}

void MissilePathStep(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step, int32_t* outX, int32_t* outY) {
    const int32_t dx = x1 - x0;
    const int32_t dy = y1 - y0;
    const bool alongX = std::abs(dx) > std::abs(dy);
    const int32_t major = alongX ? dx : dy;
    const int32_t minor = alongX ? dy : dx;
    const int32_t dir = major >= 0 ? 1 : -1;
    // |major| is never below |minor|, so major is 0 only when both differences are 0, and the
    // guard avoids dividing by zero. For example (0,0) to (5,2), step 3: x is major, minorAt =
    // 2*3/5 = 1.2, giving square (3, 1). Equal differences take the y branch.
    const double minorAt = major == 0 ? 0.0 : static_cast<double>(minor) * step / std::abs(major);
    if (alongX) {
        *outX = x0 + dir * step;
        *outY = WholeSquare(y0 + minorAt);
    } else {
        *outX = WholeSquare(x0 + minorAt);
        *outY = y0 + dir * step;
    }
}

void PlaceBobAtMapPoint(Bob& bob, const MapView& view, double px, double py) {
    bob.x = static_cast<int32_t>(view.tileWidth * px - (view.originX * view.tileWidth + view.pixelX)) -
            bob.FrameWidth() / 2 + view.tileWidth / 2;
    bob.y = static_cast<int32_t>(view.tileHeight * py - (view.originY * view.tileHeight + view.pixelY)) -
            bob.FrameHeight() / 2 + view.tileHeight / 2;
}

// Chooses the axis as MissilePathStep does, but the minor coordinate keeps its fraction, so a
// sprite can sit between squares.
void MissileFlightPoint(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step, double* px, double* py) {
    const int32_t dx = x1 - x0;
    const int32_t dy = y1 - y0;
    if (std::abs(dx) > std::abs(dy)) {
        *px = x0 + (dx >= 0 ? step : -step);
        *py = y0 + static_cast<double>(dy) * step / std::abs(dx);
    } else {
        *px = x0 + static_cast<double>(dx) * step / std::abs(dy);
        *py = y0 + (dy >= 0 ? step : -step);
    }
}

MissileFlight PlanMissileFlight(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    MissileFlight flight;
    flight.stopX = x1;
    flight.stopY = y1;
    const Level* level = CurrentLevel;
    // There is one step per square along the longer axis. For example (0,0) to (4,0) with a wall
    // at (2,0): step 1 reaches (1,0), step 2 reaches (2,0) and stops, so squares = 2 and the stop
    // is (2,0).
    const int32_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    if (level == nullptr || steps <= 0) return flight;
    for (int32_t done = 1; done <= steps; ++done) {
        MissilePathStep(x0, y0, x1, y1, done, &flight.stopX, &flight.stopY);
        flight.squares = done;
        if (StopsFlight(level, flight.stopX, flight.stopY)) break;
    }
    return flight;
}

void PostMissileFlight(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const MissileFlight& flight, Sprite* sprite,
                       std::function<void()> then) {
    // A plan of no square (same square, or no level) posts nothing.
    if (flight.squares <= 0) {
        if (then) then();
        return;
    }
    ScreenEvent missile;
    missile.kind = ScreenEventKind::Missile;
    missile.sprite = sprite;
    missile.squares.emplace_back(x0, y0);
    missile.squares.emplace_back(x1, y1);
    missile.flightSquares = flight.squares;
    missile.then = std::move(then);
    PostScreenEvent(std::move(missile));
}

void WalkTileLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const std::function<bool(int32_t, int32_t)>& visit) {
    const Level* level = CurrentLevel;
    int32_t lastX = x0;
    int32_t lastY = y0;
    // Worked example, (0,0) to (3,1): the square first changes at i = 17 to (1,0), at i = 50 to
    // (2,1) and at i = 84 to (3,1), the target, where the walk ends.
    for (int32_t i = 1; i <= kLineSubSteps; ++i) {
        const int32_t tx = RoundHalfUp(x0 + static_cast<double>(x1 - x0) * i / kLineSubSteps);
        const int32_t ty = RoundHalfUp(y0 + static_cast<double>(y1 - y0) * i / kLineSubSteps);
        if (tx == lastX && ty == lastY) continue;
        lastX = tx;
        lastY = ty;
        // With no current level the walk ends at its first new square, and nothing is visited.
        if (level == nullptr || !level->IsInside(tx, ty)) return;
        if (!visit(tx, ty)) return;
        if (tx == x1 && ty == y1) return;
    }
}
