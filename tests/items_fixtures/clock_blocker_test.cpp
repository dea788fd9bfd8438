// Clocks counting down with their room events and ticker lines, timed blockers leaving the
// level and its custom-blocker list, and tileset blockers with indices that do not fit.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "creatures/player.h"
#include "items_fixtures/blockers.h"
#include "levels/branch_db.h"
#include "levels/level_test_map.h"
#include "levels/object_queue.h"
#include "media/ticker.h"

namespace {

using Events = std::set<std::string>;

// Makes its own Player at (1, 1) and installs it as CurrentPlayer; TearDown deletes the queued
// objects before restoring the previous player.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = CurrentPlayer;
        hero_ = new Player();
        hero_->PlaceOnLevel(1, 1, level_.get(), 0);
        CurrentPlayer = hero_;
        ClearTickerLogForTests();
    }
    void TearDown() override {
        DeleteQueuedObjects();
        CurrentPlayer = saved_;
    }
    // Returns the events posted under the clock's room key and then clears all room events, so
    // each call sees only what happened since the previous call.
    Events EventsOf(Clock* clock) {
        auto it = level_->roomEvents.find({clock->roomNumber, clock->roomID});
        Events got = it == level_->roomEvents.end() ? Events() : it->second;
        level_->ClearRoomEvents();
        return got;
    }
    // Puts the clock on (3, 3), gives it the room ID "timer" that the ticker lines name, and lists
    // it among the level's custom blockers.
    Clock* PlaceClock(int32_t initial, int32_t start, int32_t running) {
        Clock* clock = new Clock(level_.get(), -1, "props/clock.png", initial, start, running);
        clock->PlaceOnLevel(3, 3, level_.get(), 0);
        clock->SetRoomID("timer");
        level_->customBlockers.push_back(clock);
        return clock;
    }

    // With no room set on any cell, the hero and the clock share a room; one test moves the hero's
    // cell into room 4 to separate them.
    ScopedTestLevel level_{8, 8, SquareType::Floor};
    Player* hero_ = nullptr;
    Player* saved_ = nullptr;
};

TEST_F(ClockTest, AClockStartedAtThreeTicksDownInTheHerosRoomThenFallsSilent) {
    Clock* clock = PlaceClock(3, -1, 0);
    EXPECT_EQ(EventsOf(clock), Events());  // construction posts nothing
    // Only Start posts "started"; counting down below posts "updated" on each turn and adds
    // "stopped" and "expired" on reaching 0.
    clock->Start();
    EXPECT_EQ(EventsOf(clock), Events({"started"}));
    struct Turn {
        const char* line;
        Events events;
    };
    const Turn turns[] = {
        {"The timer ticks down to 2...", {"updated"}},
        {"The timer ticks down to 1...", {"updated"}},
        {"The timer ticks down to 0!", {"updated", "stopped", "expired"}},
    };
    for (const Turn& t : turns) {
        ClearTickerLogForTests();
        clock->Update();
        const std::vector<std::string> log = TickerLogForTests();
        ASSERT_EQ(log.size(), 1u) << t.line;
        EXPECT_EQ(log[0], t.line);
        EXPECT_EQ(EventsOf(clock), t.events) << t.line;
    }
    EXPECT_TRUE(clock->IsStopped());
    ClearTickerLogForTests();
    for (int i = 0; i < 3; ++i) clock->Update();
    EXPECT_TRUE(TickerLogForTests().empty());
    EXPECT_EQ(EventsOf(clock), Events());
    EXPECT_EQ(clock->value, 0);
    EXPECT_EQ(clock->GetDescription(), " It currently is stopped and reads 0.");
}

TEST_F(ClockTest, ARunningClockAtZeroExpiresOnceAtItsFirstUpdateInsteadOfCountingBelowZero) {
    // Constructed with a start of 0 and running, the clock's first Update goes straight to the 0
    // line and the expiry events; the three Updates after it add nothing.
    Clock* clock = PlaceClock(5, 0, 1);
    EXPECT_EQ(EventsOf(clock), Events());
    EXPECT_TRUE(clock->IsRunning());
    clock->Update();
    EXPECT_EQ(EventsOf(clock), Events({"updated", "stopped", "expired"}));
    EXPECT_EQ(TickerLogForTests(), std::vector<std::string>({"The timer ticks down to 0!"}));
    for (int i = 0; i < 3; ++i) clock->Update();
    EXPECT_EQ(EventsOf(clock), Events());
    EXPECT_EQ(TickerLogForTests().size(), 1u);
}

TEST_F(ClockTest, AHeroInAnotherRoomSeesNoLineAndResetRestoresTheValueWithoutStarting) {
    // The hero's cell is put in room 4, away from the clock's room, so no line is logged; the
    // value still drops from 4 to 3.
    level_->GetCell(1, 1)->room = 4;
    Clock* clock = PlaceClock(4, -1, 1);
    clock->Update();
    EXPECT_TRUE(TickerLogForTests().empty());
    EXPECT_EQ(clock->value, 3);
    clock->Stop();
    // Reset puts back the initial 4 and leaves the clock stopped; the events gathered over the
    // test are "updated" and "stopped".
    clock->Reset();
    EXPECT_EQ(clock->value, 4);
    EXPECT_TRUE(clock->IsStopped());
    EXPECT_EQ(EventsOf(clock), Events({"updated", "stopped"}));
}

TEST_F(ClockTest, ATimedBlockerGoesAfterItsLastTurnAndLeavesTheBlockerList) {
    // Built with 2, the wall survives its first Update and queues its deletion on the second; the
    // pillar, built with 0, queues nothing after one Update.
    Blocker* wall = new Blocker(level_.get(), 2, "props/wall.png");
    wall->PlaceOnLevel(4, 4, level_.get(), 0);
    level_->customBlockers.push_back(wall);
    Blocker* pillar = new Blocker(level_.get(), 0, "props/pillar.png");
    pillar->PlaceOnLevel(5, 5, level_.get(), 0);
    level_->customBlockers.push_back(pillar);

    wall->Update();
    pillar->Update();
    EXPECT_EQ(QueuedDeletionCountForTests(), 0u);
    wall->Update();
    EXPECT_EQ(QueuedDeletionCountForTests(), 1u);
    DeleteQueuedObjects();
    EXPECT_FALSE(level_->HasObjectAt(4, 4));
    // The deletion sweep takes the wall both off the square and out of customBlockers.
    EXPECT_EQ(level_->customBlockers, std::vector<GameObj*>({pillar}));

    // Destroy takes it off the list at once, before the deletion point.
    pillar->Destroy();
    EXPECT_TRUE(level_->customBlockers.empty());
    DeleteQueuedObjects();
    EXPECT_FALSE(level_->HasObjectAt(5, 5));
}

TEST(TilesetBlocker, AnIndexOutsideTheBranchListGivesADiagnosticAndNoPicture) {
    ClearBranches();
    // Defines a single branch with one passable blocker, so index 0 is the only index that fits.
    const std::string xml =
        "<branchDB><branch id='0' name='Test' depth='0'><leveldata min='0' max='99'/>"
        "<blocker png='props/a.png' passable='1'/></branch></branchDB>";
    ASSERT_TRUE(branchDBLoadFromBuffer(xml.data(), xml.size(), "test branches"));
    ScopedTestLevel level(4, 4, SquareType::Floor);
    ASSERT_NE(level->GetBranchRecord(), nullptr);
    ASSERT_EQ(level->GetBranchRecord()->blockers.size(), 1u);

    Blocker fits(level.get(), 0);
    EXPECT_EQ(fits.blocksMovement, 0);  // the entry is passable
    EXPECT_EQ(fits.blocksSight, 0);
    EXPECT_EQ(fits.coversSquareAbove, 1);

    // Indices 1, -5 and 1000 are each outside the one-entry list: each prints a diagnostic, leaves
    // the sprite null and blocks movement.
    for (int32_t index : {1, -5, 1000}) {
        testing::internal::CaptureStdout();
        Blocker outside(level.get(), index);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("outside the 1 blockers"), std::string::npos) << index;
        EXPECT_EQ(outside.bob.sprite, nullptr) << index;
        EXPECT_EQ(outside.blocksMovement, 1) << index;
    }
    // Clears the test branch so later tests do not find it loaded.
    ClearBranches();
}

}  // namespace
