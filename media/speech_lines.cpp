#include "media/speech_lines.h"

#include <vector>

#include "media/eye_candy.h"

namespace {

// A gap of this many pixels is kept between stacked lines.
constexpr int32_t kLineGap = 2;

std::vector<ScreenBox> placedLines;

}  // namespace

void ClearSpeechLines() { placedLines.clear(); }

SDL_Rect PlaceSpeechLine(int32_t centreX, int32_t y, int32_t w, int32_t h) {
    ScreenBox box;
    box.x = centreX - w / 2;
    box.y = y;
    box.w = w < 0 ? 0 : w;
    box.h = h < 0 ? 0 : h;
    std::vector<ScreenBox> taken = RisingPicturePaths();
    taken.insert(taken.end(), placedLines.begin(), placedLines.end());
    // Every move goes above a taken place, so each is passed at most once.
    for (size_t moves = 0; moves <= taken.size(); ++moves) {
        const ScreenBox* blocking = nullptr;
        for (const ScreenBox& other : taken) {
            if (BoxesOverlap(box, other)) blocking = &other;
        }
        if (blocking == nullptr) break;
        box.y = blocking->y - box.h - kLineGap;
    }
    placedLines.push_back(box);
    SDL_Rect r;
    r.x = static_cast<Sint16>(box.x);
    r.y = static_cast<Sint16>(box.y);
    r.w = static_cast<Uint16>(box.w);
    r.h = static_cast<Uint16>(box.h);
    return r;
}
