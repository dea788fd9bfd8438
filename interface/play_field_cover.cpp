/*
 * Keeps one list of screen rectangles that cover the play field and answers whether a point lies
 * on the field or under a window. Boxes marked by the HUD each frame carry id 0 and are dropped
 * together by ClearPlayFieldCovers. Each PlayFieldWindowCover holds its own box under a nonzero
 * id, keeps it until it is destroyed, and can move it. A box with a showsThrough test leaves
 * uncovered the points that test accepts.
 */
#include "interface/play_field_cover.h"

#include <algorithm>
#include <vector>

namespace {

struct CoverBox {
    uint32_t id = 0;  // 0: marked by this frame's HUD
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    bool window = false;  // a window, which hides the bottom bar's controls under it as well
    bool (*showsThrough)(int32_t, int32_t) = nullptr;  // points of a see-through picture left uncovered
};

// All the functions share this list; the order of boxes does not change any answer.
std::vector<CoverBox> Covers;
// Starting at 1 keeps id 0 for the per-frame HUD boxes.
uint32_t NextWindowId = 1;

CoverBox* WindowBox(uint32_t id) {
    for (CoverBox& box : Covers) {
        if (box.id == id) return &box;
    }
    return nullptr;
}

}  // namespace

void ClearPlayFieldCovers() {
    // Only the per-frame boxes are removed; window covers stay until their owner is destroyed.
    Covers.erase(std::remove_if(Covers.begin(), Covers.end(), [](const CoverBox& box) { return box.id == 0; }),
                 Covers.end());
}

void CoverPlayField(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Boxes with zero or negative width or height are not recorded.
    if (w <= 0 || h <= 0) return;
    Covers.push_back(CoverBox{0, x, y, w, h, false, nullptr});
}

void CoverPlayField(int32_t x, int32_t y, int32_t w, int32_t h, bool (*showsThrough)(int32_t, int32_t)) {
    if (w <= 0 || h <= 0) return;
    Covers.push_back(CoverBox{0, x, y, w, h, false, showsThrough});
}

void CoverWithHudWindow(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return;
    Covers.push_back(CoverBox{0, x, y, w, h, true, nullptr});
}

static bool InsideBox(const CoverBox& box, int32_t x, int32_t y) {
    if (box.w <= 0 || box.h <= 0) return false;
    // Compared in 64 bits: a box near the largest coordinates does not wrap.
    const int64_t right = static_cast<int64_t>(box.x) + box.w;
    const int64_t bottom = static_cast<int64_t>(box.y) + box.h;
    // The box is half-open: with x = 10 and w = 5, points 10 to 14 are inside and 15 is not.
    if (x < box.x || y < box.y || x >= right || y >= bottom) return false;
    return box.showsThrough == nullptr || !box.showsThrough(x, y);
}

bool OnPlayField(int32_t x, int32_t y) {
    for (const CoverBox& box : Covers) {
        if (InsideBox(box, x, y)) return false;
    }
    return true;
}

bool UnderWindow(int32_t x, int32_t y) {
    for (const CoverBox& box : Covers) {
        if (box.window && InsideBox(box, x, y)) return true;
    }
    return false;
}

PlayFieldWindowCover::PlayFieldWindowCover(int32_t x, int32_t y, int32_t w, int32_t h) : id_(NextWindowId++) {
    // Skips 0 when the counter wraps, so a window id never equals the per-frame id.
    if (NextWindowId == 0) NextWindowId = 1;
    Covers.push_back(CoverBox{id_, x, y, w, h, true, nullptr});
}

PlayFieldWindowCover::~PlayFieldWindowCover() {
    // Removes every box carrying this cover's id.
    Covers.erase(std::remove_if(Covers.begin(), Covers.end(), [this](const CoverBox& box) { return box.id == id_; }),
                 Covers.end());
}

void PlayFieldWindowCover::Move(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Resizes the box in place; if no box holds this id, nothing happens.
    if (CoverBox* box = WindowBox(id_)) {
        box->x = x;
        box->y = y;
        box->w = w;
        box->h = h;
    }
}
