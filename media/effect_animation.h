#pragma once
// Effect animations that need no level: the queue of animation starts that a turn collects
// and fires together, and one Bob's sprite played once, posted to the screen queue
// (ScreenEventKind::BobAnimation) for the screen to play. Every loop that plays a picture ends
// after kBlockingLoopCapMs of clock time or kBlockingLoopCapFrames frames, so a Bob that never
// finishes (no sprite, no frames, a locked sprite, a Bob nobody advances) cannot hang the game.
//
// The tile-bound animations (effects at a tile, missiles, explosion lines) are in
// levels/tile_effects.h; bursts, cones and beams, which end by applying a spell, are with the
// spells (creatures/spell.h).
#include <cstdint>
#include <functional>

class Bob;
class Sprite;

constexpr uint32_t kBlockingLoopCapMs = 10000;
constexpr int32_t kBlockingLoopCapFrames = 2000;

// Counts the frames and clock time of one blocking loop; Running() turns false at the cap.
class BlockingLoopGuard {
public:
    BlockingLoopGuard();
    // False once the loop has run kBlockingLoopCapFrames times or kBlockingLoopCapMs have
    // passed; otherwise counts one more frame and answers true.
    bool Running();
    // Milliseconds of clock time since the last call (the first call: since construction).
    int32_t TakeElapsedMs();

private:
    uint32_t startTicks;
    uint32_t lastTicks;
    int32_t frames = 0;
};

// Appends (bob, sprite) to the queue; neither is owned.
void QueueAnimation(Bob* bob, Sprite* sprite);
// Drops every queued pair of the Bob (its owner is going away).
void UnqueueAnimations(Bob* bob);
// Starts every queued pair in order (playing, not looping, not finished, the sprite set), then
// empties the queue.
void StartQueuedAnimations();
// Empties the queue.
void ClearQueuedAnimations();
// Pairs waiting in the queue.
int32_t QueuedAnimationCountForTests();

// Starts the sprite once on the Bob (playing, not looping, not finished) from its first image,
// even when the Bob shows it already (SetSprite alone keeps a sprite it has).
void StartBobOnce(Bob* bob, Sprite* sprite);
// A Bob that can finish: it has a sprite with frames.
bool BobCanFinish(const Bob* bob);
// Posts the sprite played once on the Bob until its last image; `then` is applied once it has
// been shown. The Bob must outlive the event. Without a Bob, or with a sprite that has nothing
// to show (none, no frames) on a Bob that takes it, nothing is posted and `then` is applied at
// once.
void PostBobToEnd(Bob* bob, Sprite* sprite, std::function<void()> then = nullptr);
// As PostBobToEnd, the sprite shown for ms of clock divided by the animation-speed divisor.
void PostBobForTime(Bob* bob, Sprite* sprite, int32_t ms, std::function<void()> then = nullptr);
