#include "interface/text_popup.h"

#include <SDL.h>

#include "core/input_log.h"
#include "interface/cursor.h"
#include "interface/game_frame.h"
#include "media/tooltip.h"

void ShowTextPopup(const char* text, int x, int y) {
    for (;;) {
        DrawGameScreen();
        DrawTextPopup(text, x, &y);
        UpdateMouseCursor();
        AdvanceFrame();
        SDL_Event event;
        while (LoggedPollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) return;
            if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) &&
                (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_ESCAPE)) {
                // The press ends the popup once its release has been taken too, so the loop
                // below us never sees half a keystroke.
                if (event.type == SDL_KEYUP) return;
                continue;
            }
            if (event.type == SDL_MOUSEBUTTONUP) return;
        }
    }
}
