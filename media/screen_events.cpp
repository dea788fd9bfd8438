/*
 * Keeps posted ScreenEvents in a first-in, first-out deque (a function-local static made on first
 * use), plus a count of how many times it has been cleared. TakeScreenEvent moves the oldest event
 * out. AfterPostedEvents queues its function as a FollowOn only when something is already waiting.
 */
#include "media/screen_events.h"

#include <deque>
#include <utility>

namespace {

std::deque<ScreenEvent>& Queue() {
    static std::deque<ScreenEvent> queue;
    return queue;
}

uint64_t gDrops = 0;

}  // namespace

void PostScreenEvent(ScreenEvent event) { Queue().push_back(std::move(event)); }

void AfterPostedEvents(std::function<void()> rest) {
    // An empty function is neither run nor queued.
    if (!rest) return;
    if (Queue().empty()) {
        rest();
        return;
    }
    ScreenEvent follow;
    follow.kind = ScreenEventKind::FollowOn;
    follow.then = std::move(rest);
    PostScreenEvent(std::move(follow));
}

void PostInputDrop() {
    ScreenEvent drop;
    drop.kind = ScreenEventKind::DropInput;
    PostScreenEvent(std::move(drop));
}

bool TakeScreenEvent(ScreenEvent* event) {
    auto& queue = Queue();
    if (queue.empty()) return false;
    *event = std::move(queue.front());
    queue.pop_front();
    return true;
}

size_t PendingScreenEventCountForTests() { return Queue().size(); }

void ClearScreenEvents() {
    Queue().clear();
    ++gDrops;
}

uint64_t ScreenQueueDrops() { return gDrops; }
