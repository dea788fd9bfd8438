#include "interface/screen_event_player.h"

#include <SDL.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/input_log.h"
#include "core/key_bindings.h"
#include "interface/cursor.h"
#include "interface/game_frame.h"
#include "interface/ui_services.h"
#include "levels/level.h"
#include "levels/map_view.h"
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

// The sprite flying along the line from the first square toward the second, two frames a
// square, until it has flown its squares.
void PlayMissile(const ScreenEvent& event) {
    if (event.squares.size() < 2) return;
    const int32_t x0 = event.squares[0].first;
    const int32_t y0 = event.squares[0].second;
    const int32_t x1 = event.squares[1].first;
    const int32_t y1 = event.squares[1].second;
    const MapView& view = PlayScreenCamera();
    Bob bob;
    bob.SetSprite(event.sprite);
    bob.playing = true;
    bob.loop = true;
    int32_t done = 0;
    double cx = x0, cy = y0, nx = 0.0, ny = 0.0;
    MissileFlightPoint(x0, y0, x1, y1, 1, &nx, &ny);
    float t = 0.0f;
    BlockingLoopGuard guard;
    while (done < event.flightSquares && guard.Running()) {
        DrawGameScreen();
        PlaceBobAtMapPoint(bob, view, cx * (1.0 - t) + nx * t, cy * (1.0 - t) + ny * t);
        bob.Draw();
        AdvanceFrame();
        bob.Update(guard.TakeElapsedMs());
        t += 0.8f;
        if (t < 1.0f) continue;
        t = 0.0f;
        ++done;
        cx = nx;
        cy = ny;
        MissileFlightPoint(x0, y0, x1, y1, done + 1, &nx, &ny);
    }
}

// The sprite moving from square to square, three frames a step, with what happens at each
// square as it gets there; what a cut-short picture did not reach still happens, in order.
void PlayBeam(const ScreenEvent& event) {
    const size_t count = event.squares.size();
    size_t reached = 0;
    if (count >= 2) {
        const MapView& view = PlayScreenCamera();
        Bob bob;
        bob.SetSprite(event.sprite);
        bob.playing = true;
        bob.loop = true;
        float t = 0.0f;
        BlockingLoopGuard guard;
        while (reached + 1 < count && guard.Running()) {
            const auto& from = event.squares[reached];
            const auto& to = event.squares[reached + 1];
            DrawGameScreen();
            PlaceBobAtMapPoint(bob, view, from.first + (to.first - from.first) * static_cast<double>(t),
                               from.second + (to.second - from.second) * static_cast<double>(t));
            bob.Draw();
            AdvanceFrame();
            bob.Update(guard.TakeElapsedMs());
            t += 0.4f;
            if (t < 1.0f) continue;
            t = 0.0f;
            ++reached;
            if (event.onSquare) event.onSquare(reached);
        }
    }
    if (!event.onSquare) return;
    for (size_t i = reached + 1; i < count; ++i) event.onSquare(i);
}

// The sprite once at its point of the screen.
void PlayScreenPicture(const ScreenEvent& event) {
    Sprite* sprite = event.sprite;
    if (sprite == nullptr || sprite->frameCount <= 0) return;
    Bob bob;
    bob.SetSprite(sprite);
    bob.playing = true;
    bob.loop = false;
    BlockingLoopGuard guard;
    while (!bob.finished && guard.Running()) {
        DrawGameScreen();
        sprite->DrawFrame(event.screenX, event.screenY, bob.frame);
        AdvanceFrame();
        bob.Update(guard.TakeElapsedMs());
    }
}

// The Bob on the play screen, moved on by 16 ms a frame until its last image or its frames are
// spent.
void PlayFall(const ScreenEvent& event) {
    Bob* bob = event.bob;
    if (bob == nullptr) return;
    for (int32_t frame = 0; frame < event.maxFrames && !bob->finished; ++frame) {
        DrawGameScreen();
        AdvanceFrame();
        bob->Update(16);
    }
}

// The move keys of the key-driven walk: the arrows and the four direction bindings.
bool IsMoveKeyEvent(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    const SDLKey sym = event.key.keysym.sym;
    if (sym == SDLK_UP || sym == SDLK_DOWN || sym == SDLK_LEFT || sym == SDLK_RIGHT) return true;
    for (const char* id : {kBindUp, kBindDown, kBindLeft, kBindRight}) {
        if (KeyBindingMatchesKey(id, event.key.keysym)) return true;
    }
    return false;
}

// Move-key presses and releases that broke off a walk, in the order read. Once the walk has
// stopped they go back to the input, so the key walk takes them as a player's fresh keys: a tap
// steps one square, a held key walks on. A release is kept only behind a kept press.
std::vector<SDL_Event> KeptMoveKeys;

// Reads the waiting input; a button release, a key press or a key release interrupts.
void ReadWalkInterrupts(int32_t* interrupted) {
    SDL_Event input;
    while (LoggedPollEvent(&input)) {
        if (input.type == SDL_MOUSEBUTTONUP || input.type == SDL_KEYDOWN || input.type == SDL_KEYUP) *interrupted = 1;
        if (IsMoveKeyEvent(input) && (input.type == SDL_KEYDOWN || !KeptMoveKeys.empty())) KeptMoveKeys.push_back(input);
    }
}

bool SlidesArrived(const ScreenEvent& event) {
    for (const auto& slide : event.slides) {
        if (*slide.first != slide.second) return false;
    }
    return true;
}

// Each offset moved toward its target by the distance the last frame's time allows, then a
// frame, until all are there.
void PlaySlide(const ScreenEvent& event) {
    int32_t elapsed = 0;
    while (!SlidesArrived(event)) {
        const float move = static_cast<float>(elapsed) / 15.0f * 4.0f *
                           static_cast<float>(AnimationSpeedDivisor > 0 ? AnimationSpeedDivisor : 1);
        for (const auto& slide : event.slides) {
            float& offset = *slide.first;
            offset = offset < slide.second ? std::min(slide.second, offset + move) : std::max(slide.second, offset - move);
        }
        const Uint32 before = LoggedGetTicks();
        DrawGameScreen();
        AdvanceFrame();
        elapsed = static_cast<int32_t>(LoggedGetTicks() - before);
        if (event.interrupted != nullptr) ReadWalkInterrupts(event.interrupted);
    }
}

// The play screen for a count of frames or for a time of the game clock.
void PlayFrames(const ScreenEvent& event) {
    if (event.durationMs > 0) {
        const Uint32 start = LoggedGetTicks();
        while (LoggedGetTicks() - start < static_cast<Uint32>(event.durationMs)) {
            DrawGameScreen();
            AdvanceFrame();
        }
        return;
    }
    for (int32_t frame = 0; frame < event.maxFrames; ++frame) {
        DrawGameScreen();
        AdvanceFrame();
    }
}

// The sprite once on the Bob where it stands: to its last image, or for its time of clock (the
// window's events pumped meanwhile). The Bob loops again afterwards.
void PlayBobAnimation(const ScreenEvent& event) {
    Bob* bob = event.bob;
    if (bob == nullptr) return;
    StartBobOnce(bob, event.sprite);
    BlockingLoopGuard guard;
    if (event.holdMs < 0) {
        // A Bob without frames to show never finishes: nothing is waited for.
        while (BobCanFinish(bob) && !bob->finished && guard.Running()) {
            DrawGameScreen();
            AdvanceFrame();
        }
    } else {
        const int32_t divisor = AnimationSpeedDivisor > 0 ? AnimationSpeedDivisor : 1;
        const Uint32 wanted = static_cast<Uint32>(event.holdMs / divisor);
        const Uint32 start = LoggedGetTicks();
        while (LoggedGetTicks() - start < wanted && guard.Running()) {
            SDL_PumpEvents();
            DrawGameScreen();
            AdvanceFrame();
        }
    }
    bob->loop = true;
}

// The sprite on the hero's Bob, not looping, until its last image or until its frames' delays
// and a second more of clock have passed. The hero's picture advances with his level; off a
// level the player moves it on by each frame's time.
void PlayHeroAnimation(const ScreenEvent& event) {
    Bob* bob = event.bob;
    Sprite* sprite = event.sprite;
    if (bob == nullptr || sprite == nullptr) return;
    bob->SetSprite(sprite);
    bob->loop = false;
    bob->playing = true;
    bob->finished = false;
    Uint32 length = 0;
    for (int32_t i = 0; i < sprite->frameCount && sprite->delays != nullptr; ++i) length += sprite->delays[i];
    const Uint32 start = LoggedGetTicks();
    while (!bob->finished && LoggedGetTicks() - start <= length + 1000u) {
        const Uint32 before = LoggedGetTicks();
        DrawGameScreen();
        AdvanceFrame();
        if (event.advanceBob) bob->Update(static_cast<int32_t>(LoggedGetTicks() - before));
    }
}

// Reads the waiting input and passes over all of it.
void DropInput() {
    SDL_Event input;
    while (LoggedPollEvent(&input)) {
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
        case ScreenEventKind::Missile:
            PlayMissile(event);
            break;
        case ScreenEventKind::Beam:
            PlayBeam(event);
            break;
        case ScreenEventKind::ScreenPicture:
            PlayScreenPicture(event);
            break;
        case ScreenEventKind::Fall:
            PlayFall(event);
            break;
        case ScreenEventKind::BobAnimation:
            PlayBobAnimation(event);
            break;
        case ScreenEventKind::HeroAnimation:
            PlayHeroAnimation(event);
            break;
        case ScreenEventKind::DropInput:
            DropInput();
            break;
        case ScreenEventKind::FollowOn:
            break;
        case ScreenEventKind::Slide:
            PlaySlide(event);
            break;
        case ScreenEventKind::Frames:
            PlayFrames(event);
            break;
    }
}

}  // namespace

void HandBackWalkMoveKeys() {
    for (const SDL_Event& event : KeptMoveKeys) UnreadInputEvent(event);
    KeptMoveKeys.clear();
}

void ForgetWalkMoveKeys() { KeptMoveKeys.clear(); }

void PlayScreenEvents() {
    ScreenEvent event;
    while (TakeScreenEvent(&event)) {
        // Set aside what waits behind it: the events its consequence posts come first.
        std::vector<ScreenEvent> later;
        ScreenEvent waiting;
        while (TakeScreenEvent(&waiting)) later.push_back(std::move(waiting));
        const uint64_t drops = ScreenQueueDrops();
        Play(event);
        if (event.then) event.then();
        // A consequence that dropped the queue (the game ended, the level was left) takes what
        // waited behind it along: none of it is shown or applied afterwards.
        if (ScreenQueueDrops() != drops) continue;
        for (ScreenEvent& next : later) PostScreenEvent(std::move(next));
    }
}
