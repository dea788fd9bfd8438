/*
 * Runs the first new-game screen. It builds one backdrop from the titled menu background, the
 * difficulty panel and, when it can be loaded, the expansion panel laid over it, then hands that
 * backdrop to the menu frame. Each frame restores the panel's area from the clean background and
 * draws the marks again from the caller's current values, so a toggle shows on the next frame.
 * Releases on the panel go through fixed row bands to a difficulty or a toggle and are written
 * straight into the caller's integers. The pictures are held by small owners that free them on
 * every way out.
 */
#include "interface/choose_difficulty.h"

#include <cstring>

#include "core/input_log.h"
#include "interface/menu_frame.h"
#include "interface/new_game_common.h"
#include "interface/screens.h"
#include "platform/vfs.h"

namespace {

// The same path is checked by ExpansionPanelAvailable and loaded by the screen.
const char* const kExpansionPanel = "ui/menus/panel_choosedifficulty_expansion.png";

struct DifficultyRow {
    int32_t top;
    int32_t bottom;
    DifficultyClick click;
};

// Bands are inclusive and tested from the top. The first three overlap, so y = 150 lies in both
// easy and normal and picks easy. Offsets between bands, such as 287..297 or 457..489, do nothing.
// The tops are 64 apart, like the difficulty cross's rows.
const DifficultyRow kRows[] = {
    {78, 158, kDifficultyEasy},
    {142, 222, kDifficultyNormal},
    {206, 286, kDifficultyHard},
    {298, 362, kDifficultyTogglePermadeath},
    {392, 456, kDifficultyToggleQuickie},
    {490, 554, kDifficultyToggleExpansion},
};

// Frees its picture when the screen ends, whichever way out it takes.
struct Picture {
    // The owner is not copyable, so each surface is freed exactly once, in the destructor.
    explicit Picture(SDL_Surface* s) : surface(s) {}
    ~Picture() {
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    SDL_Surface* surface;
};

// Where each option's small cross stands on the panel (its 28 by 28 picture's corner).
const int32_t kOptionCross[3][2] = {{82, 313}, {82, 407}, {61, 503}};
constexpr int32_t kSmallCrossSize = 28;

// An empty box: a dark frame three pixels wide round a slightly shaded inside.
void DrawEmptyBox(SDL_Surface* target, const SDL_Rect& box) {
    // Only the four sides are filled. The inside keeps whatever is already there, which the screen
    // loop has just restored from the clean background.
    const Uint32 frame = SDL_MapRGB(target->format, 40, 26, 14);
    const int32_t t = 3;
    // Top, bottom, left and right strips, each t pixels thick; they overlap at the corners.
    SDL_Rect sides[4] = {
        {box.x, box.y, box.w, static_cast<Uint16>(t)},
        {box.x, static_cast<Sint16>(box.y + box.h - t), box.w, static_cast<Uint16>(t)},
        {box.x, box.y, static_cast<Uint16>(t), box.h},
        {static_cast<Sint16>(box.x + box.w - t), box.y, static_cast<Uint16>(t), box.h},
    };
    for (SDL_Rect& side : sides) SDL_FillRect(target, &side, frame);
}

// The picture stretched (nearest pixel) to size x size at (x, y), alpha dropped.
void BlitStretched(SDL_Surface* picture, SDL_Surface* target, int32_t x, int32_t y, int32_t size) {
    // With no picture nothing is drawn, and the box stays as it was restored.
    if (picture == nullptr || picture->w <= 0 || picture->h <= 0) return;
    SDL_LockSurface(picture);
    for (int32_t dy = 0; dy < size; ++dy)
        for (int32_t dx = 0; dx < size; ++dx) {
            // This picks the nearest source pixel. Stretching 28 to 54, dx = 53 maps to 53 * 28 /
            // 54 = 27, the last column.
            const int32_t sx = dx * picture->w / size;
            const int32_t sy = dy * picture->h / size;
            const Uint8* p = static_cast<const Uint8*>(picture->pixels) + sy * picture->pitch +
                             sx * picture->format->BytesPerPixel;
            Uint32 pixel = 0;
            std::memcpy(&pixel, p, picture->format->BytesPerPixel);
            Uint8 r, g, b;
            SDL_GetRGB(pixel, picture->format, &r, &g, &b);
            // Each target pixel is a 1 x 1 fill of the source colour, so any alpha in the picture
            // is lost.
            SDL_Rect dot = {static_cast<Sint16>(x + dx), static_cast<Sint16>(y + dy), 1, 1};
            SDL_FillRect(target, &dot, SDL_MapRGB(target->format, r, g, b));
        }
    SDL_UnlockSurface(picture);
}

}  // namespace

SDL_Rect DifficultyOptionBox(int32_t option) {
    // Numbers outside 0..2 give an empty rectangle at the origin.
    if (option < 0 || option > 2) return SDL_Rect{0, 0, 0, 0};
    // The 54-pixel box is centred on the 28-pixel cross: inset = (54 - 28) / 2 = 13, so option 0's
    // box is at (69, 300).
    const int32_t inset = (kDifficultyMarkSize - kSmallCrossSize) / 2;
    return SDL_Rect{static_cast<Sint16>(kOptionCross[option][0] - inset),
                    static_cast<Sint16>(kOptionCross[option][1] - inset), kDifficultyMarkSize, kDifficultyMarkSize};
}

void DrawDifficultyMarks(SDL_Surface* target, int32_t px, int32_t py, int32_t difficulty, const bool options[3],
                         SDL_Surface* cross, SDL_Surface* smallCross) {
    if (target == nullptr) return;
    // The difficulty is clamped to 0..2; for example, 5 draws the cross on hard.
    const int32_t d = difficulty < 0 ? 0 : (difficulty > 2 ? 2 : difficulty);
    // The cross is drawn at rows 78, 142 and 206, the tops of the three difficulty bands.
    BlitOnMenu(cross, target, px + 85, py + 78 + 64 * d);
    for (int32_t option = 0; option < 3; ++option) {
        SDL_Rect box = DifficultyOptionBox(option);
        box.x = static_cast<Sint16>(box.x + px);
        box.y = static_cast<Sint16>(box.y + py);
        // An option that is off gets an empty box. One that is on gets the full cross, which is
        // box-sized. Without the full cross it gets the small cross stretched to the box, and with
        // neither picture the box stays blank.
        if (!options[option]) {
            DrawEmptyBox(target, box);
        } else if (cross != nullptr) {
            BlitOnMenu(cross, target, box.x, box.y);
        } else {
            BlitStretched(smallCross, target, box.x, box.y, kDifficultyMarkSize);
        }
    }
}

DifficultyClick DifficultyClickAt(int32_t dx, int32_t dy) {
    // The band is 0..460 inclusive, offset from the panel's left edge.
    if (dx < 0 || dx > 460) return kDifficultyNothing;
    for (const DifficultyRow& row : kRows) {
        if (dy >= row.top && dy <= row.bottom) return row.click;
    }
    return kDifficultyNothing;
}

bool ExpansionPanelAvailable() {
    return VfsExists(kExpansionPanel);
}

// Returns 1 for Done or any key release except Escape, and 0 for Back, Escape, quit, or menu
// backgrounds that could not be set. The choices are edited in place even when 0 is returned.
int32_t ShowChooseDifficultyScreen(int32_t* difficulty, int32_t* permadeath, int32_t* quickie,
                                   int32_t* expansion) {
    const int32_t cx = MenuScreenWidth() / 2;
    const int32_t cy = MenuScreenHeight() / 2;
    Picture panel(LoadMenuPicture("ui/menus/panel_choosedifficulty107.png", 480, 580, "Difficulty"));
    // The expansion panel is drawn over the main panel at the same corner.
    Picture expansionPanel(ExpansionPanelAvailable() ? LoadMenuPicture(kExpansionPanel) : nullptr);
    Picture cross(LoadMenuPicture("ui/menus/difficulty_x.png", 54, 54, "X"));
    Picture smallCross(LoadMenuPicture("ui/menus/difficulty_x_small.png", 28, 28, "x"));
    // The fallback matches the size asked of LoadMenuPicture, so the panel is centred the same way
    // with or without its picture.
    const int32_t pw = panel.surface != nullptr ? panel.surface->w : 480;
    const int32_t ph = panel.surface != nullptr ? panel.surface->h : 580;
    const int32_t px = cx - pw / 2;
    const int32_t py = cy - ph / 2;

    SDL_Surface* backdrop = MakeTitledMenuBackground("ui/menus/title_choosedifficulty.png");
    BlitOnMenu(panel.surface, backdrop, px, py);
    BlitOnMenu(expansionPanel.surface, backdrop, px, py);
    const bool ready = SetMenuBackgrounds(backdrop, true);
    if (backdrop != nullptr) SDL_FreeSurface(backdrop);
    // On failure the screen returns 0 before any event is read, with the choices unchanged.
    if (!ready) return 0;
    // The whole screen is queued once; after that, each frame queues only the panel's area.
    SDL_Rect whole = {0, 0, static_cast<Uint16>(MenuScreenWidth()), static_cast<Uint16>(MenuScreenHeight())};
    QueueMenuRect(whole);
    BackDoneButtons buttons;
    buttons.DrawAtRest();

    int32_t result = -1;
    while (result < 0) {
        PresentMenuFrame();
        int mx = 0;
        int my = 0;
        LoggedGetMouseState(&mx, &my);
        buttons.UpdateHover(mx, my);
        // The panel and the crosses of the current choices.
        if (MenuCleanBackground != nullptr && MenuBackground != nullptr) {
            SDL_Rect area = {static_cast<Sint16>(px), static_cast<Sint16>(py), static_cast<Uint16>(pw),
                             static_cast<Uint16>(ph)};
            SDL_Rect to = area;
            SDL_BlitSurface(MenuCleanBackground, &area, MenuBackground, &to);
            QueueMenuRect(area);
        }
        const bool options[3] = {*permadeath != 0, *quickie != 0, *expansion != 0};
        DrawDifficultyMarks(MenuBackground, px, py, *difficulty, options, cross.surface, smallCross.surface);

        SDL_Event event;
        // Reading stops once a result is set, leaving any later events in the queue.
        while (result < 0 && LoggedPollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) {
                result = 0;
            } else if (event.type == SDL_KEYUP) {
                // Any key released except Escape counts as Done, Return included.
                result = event.key.keysym.sym == SDLK_ESCAPE ? 0 : 1;
            } else if (event.type == SDL_MOUSEBUTTONUP) {
                const int32_t x = event.button.x;
                const int32_t y = event.button.y;
                // Done and Back are tested before the panel, so they win wherever they overlap it.
                if (BackDoneButtons::OnDone(x, y)) {
                    result = 1;
                } else if (BackDoneButtons::OnBack(x, y)) {
                    result = 0;
                } else {
                    switch (DifficultyClickAt(x - px, y - py)) {
                        case kDifficultyEasy: *difficulty = 0; break;
                        case kDifficultyNormal: *difficulty = 1; break;
                        case kDifficultyHard: *difficulty = 2; break;
                        case kDifficultyTogglePermadeath: *permadeath = *permadeath != 0 ? 0 : 1; break;
                        case kDifficultyToggleQuickie: *quickie = *quickie != 0 ? 0 : 1; break;
                        case kDifficultyToggleExpansion: *expansion = *expansion != 0 ? 0 : 1; break;
                        default: break;
                    }
                }
            }
        }
    }
    // Reached on every exit after the backgrounds were set.
    FreeMenuBackgrounds();
    return result;
}
