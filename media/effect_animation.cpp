#include "media/effect_animation.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/input_log.h"
#include "media/bob.h"
#include "media/screen_events.h"
#include "media/sprite.h"

namespace {

std::vector<std::pair<Bob*, Sprite*>>& Queue() {
    static std::vector<std::pair<Bob*, Sprite*>> queue;
    return queue;
}

// A Bob that goes away leaves the queue with it.
const bool QueueWatchesBobs = AddBobDestroyedHandler(UnqueueAnimations);

}  // namespace

bool BobCanFinish(const Bob* bob) { return bob->sprite != nullptr && bob->sprite->frameCount > 0; }

void StartBobOnce(Bob* bob, Sprite* sprite) {
    // SetSprite alone would leave a finished Bob finished on a sprite it already shows.
    bob->finished = false;
    bob->playing = true;
    bob->loop = false;
    bob->SetSprite(sprite);
    if (bob->sprite == sprite) {
        bob->frame = 0;
        bob->frameTimer = 0;
    }
}

BlockingLoopGuard::BlockingLoopGuard() : startTicks(LoggedGetTicks()), lastTicks(startTicks) {}

bool BlockingLoopGuard::Running() {
    if (frames >= kBlockingLoopCapFrames) return false;
    if (LoggedGetTicks() - startTicks >= kBlockingLoopCapMs) return false;
    ++frames;
    return true;
}

int32_t BlockingLoopGuard::TakeElapsedMs() {
    const uint32_t now = LoggedGetTicks();
    const uint32_t elapsed = now - lastTicks;
    lastTicks = now;
    return static_cast<int32_t>(std::min<uint32_t>(elapsed, 60000));
}

void QueueAnimation(Bob* bob, Sprite* sprite) {
    if (bob == nullptr) return;
    Queue().emplace_back(bob, sprite);
}

void UnqueueAnimations(Bob* bob) {
    auto& queue = Queue();
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [bob](const std::pair<Bob*, Sprite*>& entry) { return entry.first == bob; }),
                queue.end());
}

void StartQueuedAnimations() {
    // Swapped out first: starting an animation never adds to the batch being started.
    std::vector<std::pair<Bob*, Sprite*>> batch;
    batch.swap(Queue());
    for (auto& entry : batch) StartBobOnce(entry.first, entry.second);
}

void ClearQueuedAnimations() { Queue().clear(); }

int32_t QueuedAnimationCountForTests() { return static_cast<int32_t>(Queue().size()); }

void PostBobToEnd(Bob* bob, Sprite* sprite, std::function<void()> then) { PostBobForTime(bob, sprite, -1, std::move(then)); }

void PostBobForTime(Bob* bob, Sprite* sprite, int32_t ms, std::function<void()> then) {
    if (bob == nullptr) {
        if (then) then();
        return;
    }
    if (ms < 0 && !bob->locked && (sprite == nullptr || sprite->frameCount <= 0)) {
        // Nothing to show and nothing to wait for: the Bob takes the empty picture at once.
        StartBobOnce(bob, sprite);
        bob->loop = true;
        if (then) then();
        return;
    }
    ScreenEvent shown;
    shown.kind = ScreenEventKind::BobAnimation;
    shown.bob = bob;
    shown.sprite = sprite;
    shown.holdMs = ms < 0 ? -1 : ms;
    shown.then = std::move(then);
    PostScreenEvent(std::move(shown));
}
