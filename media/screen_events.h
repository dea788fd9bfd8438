#pragma once
// The screen queue: what the rules below the interface want shown, in the order it happened.
// Rules never draw a frame themselves. Where the play screen has to show something that takes
// frames (a modal reading, an effect on squares, ...), they post a ScreenEvent here and go on;
// the interface plays the queue (PlayScreenEvents, interface/screen_event_player.h) with each
// event's own frames before the next input is read, at the points where the screen catches up
// with the rules:
//   - at the start of a turn, before anything of the turn is done (what the hero's action
//     posted),
//   - after each object's part of the turn (what a monster's action posted),
//   - after the hero's triggered spells, before the room scripts run,
//   - in the play loop, after the input of a pass has been handled,
//   - when the hero leaves a level, before anything else of the change (what a consequence
//     under way had set aside then is dropped: it belongs to the level left).
// What the rules would have done once the picture was over goes into the event's `then`: the
// player applies it after the event's last frame, so the order the player sees is the order of
// the rules. Events that `then` posts are played next, before anything posted after them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class Bob;
class Sprite;

enum class ScreenEventKind {
    // The play screen with `drawOver` painted on it, frame after frame, until a key or a mouse
    // button is released or the process is asked to end (pending input is dropped first).
    Reading,
    // `sprite` played once on every square of `squares`: each frame shows its current image on
    // each of them over the play screen, until its last image.
    SquaresBurst,
    // `sprite` played once on the first square of `squares`, drawn with that square as a picture
    // standing on it (centred vertically when `centreVertically` is set), until its last image;
    // the square lets go of it then.
    SquareEffect,
    // `sprite` (looping; none: the flight is unseen but takes its frames) flies from the first
    // square of `squares` toward the second along the straight line between them, two frames a
    // square, for `flightSquares` squares.
    Missile,
    // `sprite` (looping; none: unseen) moves from each square of `squares` to the next, three
    // frames a step; `onSquare` is applied with the index of each square it reaches (1 on), as
    // it reaches it.
    Beam,
    // `sprite` played once at the screen point (`screenX`, `screenY`) over the play screen,
    // until its last image.
    ScreenPicture,
    // `bob` (its picture set, not looping), where it stands on the play screen, moved on by
    // 16 ms a frame until its last image, at most `maxFrames` frames: a creature's fall.
    Fall,
    // `sprite` played once on `bob` where it stands on the play screen, from its first image even
    // when the Bob shows it already: until its last image, or with `holdMs` of 0 or more for that
    // many milliseconds of clock divided by the animation-speed divisor (the window's events
    // pumped meanwhile). Bounded as every blocking loop (BlockingLoopGuard); the Bob loops again
    // afterwards. A creature's blow, cast or wince, a fixture breaking.
    BobAnimation,
    // `sprite` set on the hero's `bob`, not looping, until its last image, for at most its frames'
    // delays and a second more of clock; with `advanceBob` (the hero on no level, whose frames
    // move nothing of his) the player moves the Bob on by each frame's time. The hero's swing,
    // kick, level-up, drinking, wand wave, drowning and vanishing.
    HeroAnimation,
    // Nothing shown: the input waiting (what was pressed while the pictures and animations
    // before it were shown) is read and dropped, then `then` is applied.
    DropInput,
    // Nothing shown: only `then`, applied in its turn, after the events posted before it.
    FollowOn,
    // The play screen, frame after frame, while each offset of `slides` moves toward its target
    // at the hero's slide speed (the last frame's milliseconds / 15 * 4 * the animation speed
    // divisor, in pixels; nothing the first frame), until every one is there; no frame when they
    // are all there already. With `interrupted` set, the input waiting after each frame is read:
    // a mouse button released or a key pressed or released sets it to 1, and the move keys
    // among them are kept, in order, for the walk to hand back or forget
    // (interface/ui_services.h).
    Slide,
    // The play screen for `maxFrames` frames or, with `durationMs` above 0, frame after frame
    // until the game clock has gone on by `durationMs` since the first one began.
    Frames,
};

struct ScreenEvent {
    ScreenEventKind kind = ScreenEventKind::Reading;
    // Reading: painted over the play screen every frame.
    std::function<void()> drawOver;
    // SquaresBurst, SquareEffect: the picture and the squares it plays on.
    Sprite* sprite = nullptr;
    std::vector<std::pair<int32_t, int32_t>> squares;
    // SquareEffect: the picture centred on its square's height.
    bool centreVertically = false;
    // Missile: the squares flown.
    int32_t flightSquares = 0;
    // Beam: what happens at a square as the picture reaches it (may be empty). Should the
    // picture be cut short, what it did not reach is applied right after, in order.
    std::function<void(size_t)> onSquare;
    // ScreenPicture: the top left corner of the picture on the screen.
    int32_t screenX = 0;
    int32_t screenY = 0;
    // Fall, BobAnimation, HeroAnimation: the Bob (it must outlive the event); Fall: the frames it
    // may take at most. Frames: the frames shown.
    Bob* bob = nullptr;
    int32_t maxFrames = 0;
    // BobAnimation: played for this many milliseconds; below 0, to its last image.
    int32_t holdMs = -1;
    // HeroAnimation: the player moves the Bob on itself.
    bool advanceBob = false;
    // Slide: each offset (it must outlive the event) with its target, and the flag the input
    // read between frames sets (null: no input is read).
    std::vector<std::pair<float*, float>> slides;
    int32_t* interrupted = nullptr;
    // Frames: the game-clock time shown (0: `maxFrames` counts).
    int32_t durationMs = 0;
    // Applied once the event's last frame has been shown (may be empty).
    std::function<void()> then;
};

// Appends the event to the queue.
void PostScreenEvent(ScreenEvent event);
// What a rule does once the pictures waiting now have been shown: applied at once when no
// event waits, else posted behind them as a FollowOn. Inside a `then` the queue holds only what
// that `then` posted, so the rest of a rule follows the pictures its first part posted.
void AfterPostedEvents(std::function<void()> rest);
// Posts a DropInput event: what the player has pressed by the time the events waiting now have
// been shown is dropped, before the next input is read.
void PostInputDrop();
// Takes the oldest event out of the queue; false when there is none.
bool TakeScreenEvent(ScreenEvent* event);
// Events waiting to be played.
size_t PendingScreenEventCountForTests();
// Drops every waiting event, unplayed and without applying its `then` (a game ending, a level
// left behind). What a player has set aside behind the event it is playing goes too: it never
// comes back once the queue has been dropped (ScreenQueueDrops).
void ClearScreenEvents();
// How many times the queue has been dropped so far. A player that sets events aside while it
// applies a `then` posts them again only when the count is still the one it saw before.
uint64_t ScreenQueueDrops();
