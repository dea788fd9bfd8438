// The play screen while the final boss falls: his fall, posted to the screen queue, plays to its
// end within the frames allowed, and the frame held afterwards waits for a mouse release or a
// quit only.
#include <gtest/gtest.h>
#include <SDL.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/input_log.h"
#include "creatures/player.h"
#include "interface/screen_event_player.h"
#include "interface/ui_services.h"
#include "levels/level.h"
#include "media/bob.h"
#include "media/screen.h"
#include "media/screen_events.h"
#include "tests/interface/frame_test_support.h"

namespace {

// No screen, hero or level: the frames draw nothing and only the animation and the input move.
class FinalBossScreenTest : public testing::Test {
protected:
    void SetUp() override {
        savedScreen_ = ScreenSurface;
        savedPlayer_ = CurrentPlayer;
        savedLevel_ = CurrentLevel;
        ScreenSurface = nullptr;
        CurrentPlayer = nullptr;
        CurrentLevel = nullptr;
        ResetInputLogForTests();
        SetFixedFrameTime(16);
        ClearScreenEvents();
    }
    void TearDown() override {
        ClearScreenEvents();
        ResetInputLogForTests();
        SetFixedFrameTime(0);
        ScreenSurface = savedScreen_;
        CurrentPlayer = savedPlayer_;
        CurrentLevel = savedLevel_;
    }
    SDL_Surface* savedScreen_ = nullptr;
    Player* savedPlayer_ = nullptr;
    Level* savedLevel_ = nullptr;
};

// A fall posted to the screen queue plays to its end within the frames allowed, one picture a
// frame of 16 ms, and what follows it comes after its last frame.
TEST_F(FinalBossScreenTest, TheFallPlaysToItsEndWithinTheFramesAllowedThenWhatFollows) {
    // Four frames of 16 ms: one frame of the fall shows the next picture.
    std::unique_ptr<Sprite> dying(MakeSolidSprite(8, 8, 200, 0, 0, 4, 16));
    Bob bob;
    bob.SetSprite(dying.get());
    bob.loop = false;
    bob.playing = true;
    std::vector<int32_t> framesSeenAfter;
    // The milliseconds the queue took to play a fall allowed maxFrames frames.
    const auto fall = [&](int32_t maxFrames) {
        ScreenEvent event;
        event.kind = ScreenEventKind::Fall;
        event.bob = &bob;
        event.maxFrames = maxFrames;
        event.then = [&]() { framesSeenAfter.push_back(bob.frame); };
        PostScreenEvent(std::move(event));
        const Uint32 before = LoggedGetTicks();
        PlayScreenEvents();
        return LoggedGetTicks() - before;
    };
    EXPECT_EQ(fall(2), 32u);
    EXPECT_EQ(bob.frame, 2) << "two frames allowed, two pictures on";
    EXPECT_FALSE(bob.finished);
    EXPECT_EQ(fall(600), 16u) << "the last picture reached ends the fall";
    EXPECT_EQ(bob.frame, 3);
    EXPECT_TRUE(bob.finished);
    EXPECT_EQ(fall(600), 0u) << "a finished fall takes no further frame";
    EXPECT_EQ(framesSeenAfter, (std::vector<int32_t>{2, 3, 3})) << "what follows comes after the last frame";
    EXPECT_EQ(PendingScreenEventCountForTests(), 0u);
}

TEST_F(FinalBossScreenTest, TheHeldFrameEndsAtAMouseReleaseOrAQuitButNotAtAKeyOrAPress) {
    // What follows the event that ends the wait stays unread; a key or a press before it is
    // passed over.
    const char* const scripts[] = {
        "key escape\nbuttondown 1 10 10\nwait 50\nbuttonup 1 10 10\nkey a\n",
        "key space\nbuttondown 3 10 10\nquit\nkey a\n",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        ASSERT_TRUE(OpenInputScriptText(script));
        WaitForVictoryClick();
        std::vector<Uint8> left;
        SDL_Event event;
        while (LoggedPollEvent(&event)) {
            left.push_back(event.type);
            if (event.type == SDL_KEYDOWN) {
                EXPECT_EQ(event.key.keysym.sym, SDLK_a);
            }
        }
        EXPECT_EQ(left, (std::vector<Uint8>{SDL_KEYDOWN, SDL_KEYUP}));
        ResetInputLogForTests();
        SetFixedFrameTime(16);
    }
}

}  // namespace
