// The play screen once the final boss has fallen: the held frame until the player clicks.
#include <SDL.h>

#include "core/input_log.h"
#include "interface/cursor.h"
#include "interface/high_score_screen.h"
#include "interface/ui_services.h"
#include "interface/game_frame.h"
#include "levels/play_flags.h"

void WaitForVictoryClick() {
    // The run is over and won: recorded now, before the player clicks on to the victory
    // screen, so that a program killed on its pictures loses nothing of the run.
    if (!TutorialFlag) CompleteVictoryRecord();
    for (;;) {
        DrawGameScreen();
        UpdateMouseCursor();
        AdvanceFrame();
        SDL_Event event;
        while (LoggedPollEvent(&event)) {
            if (event.type == SDL_MOUSEBUTTONUP) return;
            if (event.type == SDL_QUIT) {
                // The window's close button ends the program; the won run is recorded when
                // the request is served, at the next poll for input.
                RequestTermination();
                return;
            }
        }
    }
}
