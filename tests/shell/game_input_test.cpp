// The in-game input loop: window activation drives the drawn pointer.
#include <gtest/gtest.h>

#include "core/input_log.h"
#include "shell/game_input.h"
#include "shell/play_loop.h"
#include "creatures/player.h"
#include "interface/cursor.h"
#include "levels/level.h"

namespace {

// Gives each test a 12 by 12 level whose squares 1 to 10 on each axis are floor, with a hero on
// (5, 5), set as the current level and player; the video subsystem is started for each test and
// shut down after it.
class GameInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInputLogForTests();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        level_ = new Level(0, 0);
        level_->SetSize(12, 12);
        for (int y = 1; y < 11; ++y)
            for (int x = 1; x < 11; ++x) level_->GetCell(x, y)->type = SquareType::Floor;
        CurrentLevel = level_;
        hero_ = new Player();
        CurrentPlayer = hero_;
        hero_->PlaceOnLevel(5, 5, level_, 0);
        LeaveGameFlag = false;
    }
    // Clears the globals before deleting what they point at, and shows the pointer again so that a
    // hidden pointer does not carry over into the next test.
    void TearDown() override {
        CursorVisible = true;
        LeaveGameFlag = false;
        CurrentPlayer = nullptr;
        delete hero_;
        CurrentLevel = nullptr;
        delete level_;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ResetInputLogForTests();
    }
    // Sets the type both on the event and on its active part, as SDL's activation events carry it
    // twice.
    static void PushActivation(Uint8 state, Uint8 gain) {
        SDL_Event event;
        event.type = SDL_ACTIVEEVENT;
        event.active.type = SDL_ACTIVEEVENT;
        event.active.state = state;
        event.active.gain = gain;
        ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
    }

    Level* level_ = nullptr;
    Player* hero_ = nullptr;
};

TEST_F(GameInputTest, EveryActivationEventSetsThePointerFromItsGain) {
    struct Case {
        const char* what;
        Uint8 state;
        Uint8 gain;
    };
    const Case cases[] = {
        {"pointer leaves the window", SDL_APPMOUSEFOCUS, 0},
        {"pointer comes back", SDL_APPMOUSEFOCUS, 1},
        {"window minimised", SDL_APPACTIVE, 0},
        {"window shown again", SDL_APPACTIVE, 1},
        {"input focus lost", SDL_APPINPUTFOCUS, 0},
        {"input focus back", SDL_APPINPUTFOCUS, 1},
        {"all lost at once", SDL_APPMOUSEFOCUS | SDL_APPINPUTFOCUS | SDL_APPACTIVE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the pointer in the opposite state, so only the event can pass the
        // check: gain 0 starts visible and must end hidden.
        CursorVisible = c.gain == 0;
        PushActivation(c.state, c.gain);
        HandleGameEvent();
        EXPECT_EQ(CursorVisible, c.gain != 0);
        EXPECT_FALSE(LeaveGameFlag);
    }
    // The last event of a frame wins.
    PushActivation(SDL_APPMOUSEFOCUS, 0);
    // Both events are queued before one HandleGameEvent call; ending visible shows that the later
    // gain of 1 was handled after the earlier 0.
    PushActivation(SDL_APPMOUSEFOCUS, 1);
    HandleGameEvent();
    EXPECT_TRUE(CursorVisible);
}

}  // namespace
