#include "interface/screen_event_player.h"

#include <SDL.h>

#include <utility>
#include <vector>

#include "core/input_log.h"
#include "interface/cursor.h"
#include "interface/game_frame.h"
#include "levels/level.h"
#include "levels/tile_effects.h"
#include "media/bob.h"
#include "media/effect_animation.h"
#include "media/screen_events.h"
#include "media/sprite.h"
#include "media/tooltip.h"
#include "shell/shell_services.h"

namespace {

// The play screen with the content on it until a key or mouse button is released (or the
// process is asked to end).
void PlayReading(const ScreenEvent& event) {
    FlushInput();
    for (;;) {
        // No tooltip of a square under the text: it would show round the text's edge.
        TooltipSlotFree = false;
        DrawGameScreen();
        if (event.drawOver) event.drawOver();
        UpdateMouseCursor();
        AdvanceFrame();
        SDL_Event input;
        while (LoggedPollEvent(&input)) {
            if (input.type == SDL_KEYUP || input.type == SDL_MOUSEBUTTONUP || input.type == SDL_QUIT) return;
        }
        if (TerminationRequested()) return;
    }
}

// The sprite once, its current image on every square each frame.
void PlaySquaresBurst(const ScreenEvent& event) {
    Sprite* sprite = event.sprite;
    if (sprite == nullptr) return;
    Bob bob;
    bob.SetSprite(sprite);
    bob.playing = true;
    bob.loop = false;
    BlockingLoopGuard guard;
    while (!bob.finished && guard.Running()) {
        DrawGameScreen();
        for (const auto& square : event.squares) DrawSpriteFrameAtTile(square.first, square.second, sprite, bob.frame);
        AdvanceFrame();
        bob.Update(guard.TakeElapsedMs());
    }
}

// The picture standing on its square, drawn and animated with the square, until its last image.
void PlaySquareEffect(const ScreenEvent& event) {
    Sprite* sprite = event.sprite;
    if (sprite == nullptr || sprite->frameCount <= 0 || event.squares.empty()) return;
    Bob bob;
    bob.SetSprite(sprite);
    bob.playing = true;
    bob.loop = false;
    bob.finished = false;
    bob.centreVertically = event.centreVertically;
    LinkBobToTile(&bob, event.squares.front().first, event.squares.front().second);
    BlockingLoopGuard guard;
    while (!bob.finished && guard.Running()) {
        DrawGameScreen();
        AdvanceFrame();
    }
}

void Play(const ScreenEvent& event) {
    switch (event.kind) {
        case ScreenEventKind::Reading:
            PlayReading(event);
            break;
        case ScreenEventKind::SquaresBurst:
            PlaySquaresBurst(event);
            break;
        case ScreenEventKind::SquareEffect:
            PlaySquareEffect(event);
            break;
    }
}

}  // namespace

void PlayScreenEvents() {
    ScreenEvent event;
    while (TakeScreenEvent(&event)) {
        // Set aside what waits behind it: the events its consequence posts come first.
        std::vector<ScreenEvent> later;
        ScreenEvent waiting;
        while (TakeScreenEvent(&waiting)) later.push_back(std::move(waiting));
        Play(event);
        if (event.then) event.then();
        for (ScreenEvent& next : later) PostScreenEvent(std::move(next));
    }
}
