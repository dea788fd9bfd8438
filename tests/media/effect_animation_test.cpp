// The animation queue and one Bob's sprite played once from the screen queue: posting draws
// nothing; the screen plays it to the end (restarting a sprite already shown) or for its time,
// never hangs on a Bob that cannot finish, and applies what follows it after its last frame.
#include "media/effect_animation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/input_log.h"
#include "interface/game_frame.h"
#include "interface/screen_event_player.h"
#include "media/bob.h"
#include "media/screen_events.h"
#include "media/sprite.h"

namespace {

// A sprite of one 1 x 1 frame shown for 1000 ms.
std::unique_ptr<Sprite> OneFrameSprite() {
    std::unique_ptr<Sprite> sprite(new Sprite());
    sprite->InitFromSurface(SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0xff0000, 0xff00, 0xff, 0));
    return sprite;
}

class EffectAnimationTest : public testing::Test {
protected:
    void SetUp() override {
        SetFixedFrameTime(10);
        ClearQueuedAnimations();
        ClearScreenEvents();
    }
    void TearDown() override {
        SetFixedFrameTime(0);
        ClearQueuedAnimations();
        ClearScreenEvents();
        AnimationSpeedDivisor = 1;
    }
    // Milliseconds of the fixed clock that the call took.
    template <typename Call>
    static Uint32 Timed(Call call) {
        const Uint32 start = LoggedGetTicks();
        call();
        return LoggedGetTicks() - start;
    }
};

TEST_F(EffectAnimationTest, QueuedAnimationsStartTogetherAndLeaveWithTheirBob) {
    std::unique_ptr<Sprite> sprite = OneFrameSprite();
    Bob first;
    first.finished = true;
    first.playing = false;
    std::unique_ptr<Bob> second(new Bob());
    QueueAnimation(&first, sprite.get());
    QueueAnimation(second.get(), sprite.get());
    QueueAnimation(second.get(), sprite.get());
    EXPECT_EQ(QueuedAnimationCountForTests(), 3);
    UnqueueAnimations(second.get());
    EXPECT_EQ(QueuedAnimationCountForTests(), 1) << "both pairs of that Bob went";
    QueueAnimation(second.get(), sprite.get());
    second.reset();
    EXPECT_EQ(QueuedAnimationCountForTests(), 1) << "a destroyed Bob leaves the queue";

    StartQueuedAnimations();
    EXPECT_EQ(QueuedAnimationCountForTests(), 0);
    EXPECT_EQ(first.sprite, sprite.get());
    EXPECT_TRUE(first.playing);
    EXPECT_FALSE(first.loop);
    EXPECT_FALSE(first.finished);
}

TEST_F(EffectAnimationTest, PlayingToTheEndWaitsForTheBobAndRestartsAShownSprite) {
    std::unique_ptr<Sprite> sprite = OneFrameSprite();
    Bob bob;
    // The frame advances it, as it advances a Bob on a square in view.
    RegisterSharedBob(&bob);
    const Uint32 first = Timed([&] {
        PostBobToEnd(&bob, sprite.get());
        PlayScreenEvents();
    });
    EXPECT_TRUE(bob.finished);
    EXPECT_TRUE(bob.loop) << "looping again afterwards";
    EXPECT_GE(first, 1000u);
    EXPECT_LT(first, 1100u);
    const Uint32 again = Timed([&] {
        PostBobToEnd(&bob, sprite.get());
        PlayScreenEvents();
    });
    EXPECT_GE(again, 1000u) << "the same sprite plays once more";
    UnregisterSharedBob(&bob);
}

TEST_F(EffectAnimationTest, BlockingPlayersEndForBobsThatCannotFinish) {
    std::unique_ptr<Sprite> sprite = OneFrameSprite();
    std::unique_ptr<Sprite> other = OneFrameSprite();
    Sprite empty;
    struct Case {
        const char* what;
        Sprite* sprite;
        bool locked;
    } const cases[] = {
        {"no sprite", nullptr, false},
        {"no frames", &empty, false},
        {"nobody advances it", sprite.get(), false},
        {"locked on another sprite", sprite.get(), true},
    };
    for (const Case& c : cases) {
        Bob bob;
        if (c.locked) {
            bob.SetSprite(other.get());
            bob.locked = true;
        }
        const Uint32 took = Timed([&] {
            PostBobToEnd(&bob, c.sprite);
            PlayScreenEvents();
        });
        EXPECT_LE(took, kBlockingLoopCapMs + 10) << c.what;
    }
}

TEST_F(EffectAnimationTest, PlayingForATimeHonoursTheSpeedDivisor) {
    std::unique_ptr<Sprite> sprite = OneFrameSprite();
    Bob bob;
    AnimationSpeedDivisor = 2;
    const Uint32 took = Timed([&] {
        PostBobForTime(&bob, sprite.get(), 1000);
        PlayScreenEvents();
    });
    EXPECT_GE(took, 500u);
    EXPECT_LT(took, 520u);
    EXPECT_TRUE(bob.loop);
}

// Posting a Bob's picture draws no frame and changes nothing of the Bob: the screen shows it in
// its turn, after the pictures posted before it, with its own frames (to its last image, or for
// its time), and applies what follows it once the last of them has been shown, before what was
// posted after it. Without a Bob nothing waits: what follows is applied at once.
TEST_F(EffectAnimationTest, APostedBobPictureWaitsForTheScreenAndWhatFollowsItWaitsForThePicture) {
    std::unique_ptr<Sprite> sprite = OneFrameSprite();
    std::unique_ptr<Sprite> earlier = OneFrameSprite();
    struct Case {
        const char* what;
        int32_t holdMs;  // below 0: to the end
        int32_t divisor;
        Uint32 pictureMs;
    };
    const Case cases[] = {
        {"to its last image", -1, 1, 1000},
        {"for a time", 300, 1, 300},
        {"for a time, twice as fast", 300, 2, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationSpeedDivisor = c.divisor;
        Bob bob;
        bob.SetSprite(earlier.get());
        RegisterSharedBob(&bob);
        std::vector<std::string> log;
        Uint32 pictureEnd = 0;
        ScreenEvent before;
        before.kind = ScreenEventKind::FollowOn;
        before.then = [&log]() { log.push_back("before"); };
        PostScreenEvent(before);
        const Uint32 start = LoggedGetTicks();
        const auto after = [&]() {
            pictureEnd = LoggedGetTicks();
            log.push_back(std::string("after the picture") + (bob.sprite == sprite.get() ? "" : ": another sprite"));
        };
        if (c.holdMs < 0) {
            PostBobToEnd(&bob, sprite.get(), after);
        } else {
            PostBobForTime(&bob, sprite.get(), c.holdMs, after);
        }
        AfterPostedEvents([&log]() { log.push_back("posted later"); });
        EXPECT_EQ(LoggedGetTicks(), start) << "posting draws no frame";
        EXPECT_EQ(bob.sprite, earlier.get()) << "the Bob shows its picture in its turn";
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(PendingScreenEventCountForTests(), 3u);
        PlayScreenEvents();
        EXPECT_EQ(log, (std::vector<std::string>{"before", "after the picture", "posted later"}));
        EXPECT_GE(pictureEnd - start, c.pictureMs);
        EXPECT_LT(pictureEnd - start, c.pictureMs + 20);
        EXPECT_TRUE(bob.loop);
        UnregisterSharedBob(&bob);
    }
    bool applied = false;
    PostBobToEnd(nullptr, sprite.get(), [&applied]() { applied = true; });
    EXPECT_TRUE(applied) << "no Bob: nothing to wait for";
    EXPECT_EQ(PendingScreenEventCountForTests(), 0u);
}

}  // namespace
