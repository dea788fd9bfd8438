// Opening and closing the game font.
#include "media/font.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

TTF_Font* LargeFont = nullptr;
TTF_Font* MediumFont = nullptr;
TTF_Font* AltMediumFont = nullptr;
TTF_Font* TickerFont = nullptr;
TTF_Font* LabelFont = nullptr;
TTF_Font* CaptionFont = nullptr;
TTF_Font* SmallFont = nullptr;

const char* const kFontFile = "fonts/Austin.ttf";
// Far more than any font of the game: a larger file is not a font to open.
constexpr uint64_t kMaxFontBytes = 64u << 20;

namespace {

struct FontSlot {
    TTF_Font** handle;
    int points;
};

const FontSlot kFontSlots[] = {
    {&LargeFont, 32}, {&MediumFont, 18}, {&AltMediumFont, 18}, {&TickerFont, 14}, {&LabelFont, 12},
    {&CaptionFont, 10}, {&SmallFont, 8},
};

// SDL_ttf counts its users: every TTF_Init is one more, every TTF_Quit one less, and the
// library (with every face still open, whoever opened it) goes when the count reaches zero.
// The game holds one reference of its own from the first load to the exit, and gives back only
// that one: another user of SDL_ttf in the process (the art maker's labels) keeps its faces.
bool ttfReferenceHeld = false;
unsigned fontGeneration = 1;

// The exit handler: the faces still open are closed before the game's reference goes. Only
// the handles are touched here; the text caches are static objects with their own destructors.
void CloseFontsAndQuitTTF() {
    for (const FontSlot& slot : kFontSlots) {
        if (*slot.handle != nullptr) {
            TTF_CloseFont(*slot.handle);
            *slot.handle = nullptr;
        }
    }
    if (ttfReferenceHeld) TTF_Quit();
    ttfReferenceHeld = false;
}

}  // namespace

bool LoadFonts() {
    if (!ttfReferenceHeld) {
        if (TTF_Init() == -1) {
            ShowErrorBox(std::string("Couldn't initialize TTF: ") + SDL_GetError());
            return false;
        }
        static const bool exitHandlerRegistered = (atexit(CloseFontsAndQuitTTF), true);
        (void)exitHandlerRegistered;
        ttfReferenceHeld = true;
    }

    FreeFonts();  // a second load replaces the handles instead of leaking them
    const std::string file = GetResourceFilename(kFontFile);
    ++fontGeneration;
    // Looked at before the library opens it: a named pipe there would block the start for ever.
    const std::string problem = FileReadProblem(file, kMaxFontBytes);
    if (!problem.empty()) {
        ShowErrorBox("Couldn't load font '" + file + "': " + file + " " + problem);
        return false;
    }
    for (const FontSlot& slot : kFontSlots) {
        *slot.handle = TTF_OpenFont(file.c_str(), slot.points);
        if (*slot.handle == nullptr) {
            // The game cannot start without its font: the player is told on a desktop too.
            ShowErrorBox("Couldn't load font '" + file + "' at " + std::to_string(slot.points) +
                         " points: " + TTF_GetError());
            FreeFonts();
            return false;
        }
    }
    return true;
}

unsigned FontGeneration() {
    return fontGeneration;
}

void FreeFonts() {
    ++fontGeneration;
    ClearTextCache();
    for (const FontSlot& slot : kFontSlots) {
        if (*slot.handle != nullptr) {
            TTF_CloseFont(*slot.handle);
            *slot.handle = nullptr;
        }
    }
}
