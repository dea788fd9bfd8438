// The screen queue and its player: rules post what the screen shows and draw no frame; the
// player shows each event with its frames, in the order the rules posted them, and applies what
// follows an event after its last frame.
#include "interface/screen_event_player.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/input_log.h"
#include "items_fixtures/reading_stands.h"
#include "media/screen_events.h"
#include "tests/interface/menu_test_fixture.h"

namespace {

class ScreenEventPlayerTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        ClearScreenEvents();
    }
    void TearDown() override {
        ClearScreenEvents();
        MenuScreenTest::TearDown();
    }
    // An event with no picture to show (no frame), noting when its consequence is applied.
    static ScreenEvent Noting(std::vector<std::string>* log, const std::string& name,
                              std::function<void()> more = nullptr) {
        ScreenEvent event;
        event.kind = ScreenEventKind::SquaresBurst;
        event.then = [log, name, more]() {
            log->push_back(name);
            if (more) more();
        };
        return event;
    }
};

TEST_F(ScreenEventPlayerTest, EventsPlayInTheirOrderAndWhatAConsequencePostsComesBeforeLaterEvents) {
    std::vector<std::string> log;
    PostScreenEvent(Noting(&log, "missile", [&log]() {
        // The impact the arrival brings is shown before what the rules posted after the missile.
        PostScreenEvent(Noting(&log, "impact", [&log]() { PostScreenEvent(Noting(&log, "fall")); }));
    }));
    PostScreenEvent(Noting(&log, "notice"));
    EXPECT_EQ(PendingScreenEventCountForTests(), 2u);
    EXPECT_TRUE(log.empty()) << "nothing is applied before it is shown";
    PlayScreenEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"missile", "impact", "fall", "notice"}));
    EXPECT_EQ(PendingScreenEventCountForTests(), 0u);
    PlayScreenEvents();
    EXPECT_EQ(log.size(), 4u) << "each event plays once";
}

// The rest of a rule follows the pictures its first part posted: at once when none waits,
// behind them when some do, and inside a consequence behind what that consequence posted,
// still before the events posted later.
TEST_F(ScreenEventPlayerTest, WhatFollowsThePicturesWaitsBehindTheOnesPostedBeforeIt) {
    std::vector<std::string> log;
    AfterPostedEvents([&log]() { log.push_back("nothing waits: at once"); });
    EXPECT_EQ(log, (std::vector<std::string>{"nothing waits: at once"}));
    EXPECT_EQ(PendingScreenEventCountForTests(), 0u);
    log.clear();
    PostScreenEvent(Noting(&log, "flight", [&log]() {
        PostScreenEvent(Noting(&log, "hit spell"));
        AfterPostedEvents([&log]() { log.push_back("strike"); });
    }));
    AfterPostedEvents([&log]() { log.push_back("turn"); });
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(PendingScreenEventCountForTests(), 2u);
    PlayScreenEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"flight", "hit spell", "strike", "turn"}));
}

// A consequence that drops the queue (the game ends under it) takes along what waited behind
// it, whether it drops the queue itself or through what it posted: nothing of that game is
// shown or applied afterwards, not even by a later play. What is posted after the drop belongs
// to what comes next and plays.
TEST_F(ScreenEventPlayerTest, AConsequenceThatDropsTheQueueTakesWhatWaitedBehindItAlong) {
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>*)> post;
        std::vector<std::string> applied;
    };
    const Case cases[] = {
        {"the consequence ends the game",
         [](std::vector<std::string>* log) {
             PostScreenEvent(Noting(log, "fatal blow", [] { ClearScreenEvents(); }));
             PostScreenEvent(Noting(log, "next monster's spell"));
             AfterPostedEvents([log]() { log->push_back("rest of the turn"); });
         },
         {"fatal blow"}},
        {"what the consequence posted ends it",
         [](std::vector<std::string>* log) {
             PostScreenEvent(Noting(log, "flight", [log]() {
                 PostScreenEvent(Noting(log, "strike", [] { ClearScreenEvents(); }));
                 PostScreenEvent(Noting(log, "second strike"));
             }));
             PostScreenEvent(Noting(log, "next monster's spell"));
         },
         {"flight", "strike"}},
        {"what is posted after the drop plays",
         [](std::vector<std::string>* log) {
             PostScreenEvent(Noting(log, "fatal blow", [log]() {
                 ClearScreenEvents();
                 PostScreenEvent(Noting(log, "farewell"));
             }));
             PostScreenEvent(Noting(log, "next monster's spell"));
         },
         {"fatal blow", "farewell"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        c.post(&log);
        PlayScreenEvents();
        EXPECT_EQ(log, c.applied);
        EXPECT_EQ(PendingScreenEventCountForTests(), 0u) << "nothing of the ended game waits";
        PlayScreenEvents();
        EXPECT_EQ(log, c.applied) << "nor comes back at the next play";
        ClearScreenEvents();
    }
}

TEST_F(ScreenEventPlayerTest, ABookPedestalPostsItsReadingWhichHoldsTheScreenUntilAKeyIsReleased) {
    Pedestal book;
    book.text = "Read me.";
    Script("wait 100\nkey escape\n");
    const Uint32 start = LoggedGetTicks();
    EXPECT_EQ(book.Activate(), 1);
    EXPECT_EQ(LoggedGetTicks(), start) << "the rules ran no frame";
    ASSERT_EQ(PendingScreenEventCountForTests(), 1u);
    // The text shown is the text the rules read, whatever happens to the book meanwhile.
    book.text.clear();
    SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
    PlayScreenEvents();
    EXPECT_GE(LoggedGetTicks() - start, 100u) << "the reading waited for the key";
    EXPECT_LT(LoggedGetTicks() - start, 200u) << "and ended with its release";
    EXPECT_EQ(PendingScreenEventCountForTests(), 0u);
    // The scroll lies over the middle of the otherwise black screen.
    EXPECT_NE(MenuPixelRgb(ScreenSurface, 640, 360), 0u);
}

}  // namespace
