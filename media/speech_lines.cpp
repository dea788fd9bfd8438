#include "media/speech_lines.h"

#include <vector>

#include "media/eye_candy.h"
#include "media/screen.h"
#include "media/ticker.h"

namespace {

// A gap of this many pixels is kept between stacked lines.
constexpr int32_t kLineGap = 2;

std::vector<ScreenBox> placedLines;

// Every move goes above a taken place, so each is passed at most once.
void MoveAboveTaken(ScreenBox* box, const std::vector<ScreenBox>& taken) {
    for (size_t moves = 0; moves <= taken.size(); ++moves) {
        const ScreenBox* blocking = nullptr;
        for (const ScreenBox& other : taken) {
            if (BoxesOverlap(*box, other)) blocking = &other;
        }
        if (blocking == nullptr) break;
        box->y = blocking->y - box->h - kLineGap;
    }
}

}  // namespace

void ClearSpeechLines() { placedLines.clear(); }

const std::vector<ScreenBox>& SpeechLinesOfThisFrame() { return placedLines; }

SDL_Rect PlaceSpeechLine(int32_t centreX, int32_t y, int32_t w, int32_t h) {
    ScreenBox box;
    box.x = centreX - w / 2;
    box.y = y;
    box.w = w < 0 ? 0 : w;
    box.h = h < 0 ? 0 : h;
    const ScreenBox wanted = box;
    std::vector<ScreenBox> taken = RisingPicturePaths();
    taken.insert(taken.end(), placedLines.begin(), placedLines.end());
    MoveAboveTaken(&box, taken);
    // A line the rising numbers would push under the ticker's strip is not seen at all: it
    // keeps clear of the other lines only and lets the numbers pass over it.
    const int32_t screenHeight = ScreenSurface != nullptr ? ScreenSurface->h : 0;
    if (box.y < TickerStripHeight(screenHeight) && box.y != wanted.y) {
        box = wanted;
        MoveAboveTaken(&box, placedLines);
    }
    placedLines.push_back(box);
    SDL_Rect r;
    r.x = static_cast<Sint16>(box.x);
    r.y = static_cast<Sint16>(box.y);
    r.w = static_cast<Uint16>(box.w);
    r.h = static_cast<Uint16>(box.h);
    return r;
}
