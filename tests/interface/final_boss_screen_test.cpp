// The play screen while the final boss falls: its death animation plays to its end within the
// frames allowed, and the frame held afterwards waits for a mouse release or a quit only.
#include <gtest/gtest.h>
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "core/input_log.h"
#include "creatures/player.h"
#include "interface/ui_services.h"
#include "levels/level.h"
#include "media/bob.h"
#include "media/screen.h"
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
    }
    void TearDown() override {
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

TEST_F(FinalBossScreenTest, TheDeathAnimationPlaysToItsEndWithinTheFramesAllowed) {
    // Four frames of 16 ms: one frame of the loop shows the next picture.
    std::unique_ptr<Sprite> dying(MakeSolidSprite(8, 8, 200, 0, 0, 4, 16));
    Bob bob;
    bob.SetSprite(dying.get());
    bob.loop = false;
    bob.playing = true;
    PlayDeathAnimation(bob, 2);
    EXPECT_EQ(bob.frame, 2) << "two frames allowed, two pictures on";
    EXPECT_FALSE(bob.finished);
    PlayDeathAnimation(bob, 600);
    EXPECT_EQ(bob.frame, 3);
    EXPECT_TRUE(bob.finished);
    // A finished animation takes no further frame.
    const Uint32 before = LoggedGetTicks();
    PlayDeathAnimation(bob, 600);
    EXPECT_EQ(LoggedGetTicks(), before);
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
