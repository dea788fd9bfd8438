// Room object records read from their attributes and spawned onto a level: the object made,
// its square, label, movable flag and blocking flags, what is printed, and the percent roll.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "items_fixtures/blockers.h"
#include "items_fixtures/furniture.h"
#include "items_fixtures/passages.h"
#include "levelgen/room_object_spawn.h"
#include "levels/level_test_map.h"
#include "levels/object_queue.h"
#include "levels/room_object_records.h"

namespace {

// Value the scripted percent draw returns. A test sets it to choose exactly which draw a record's
// roll sees.
int gDraw = 0;
int ScriptedDraw() { return gDraw; }

class RoomObjectSpawn : public ::testing::Test {
protected:
    // Swaps the percent draw for ScriptedDraw and starts it at 0. The percent test below shows
    // that draw 0 passes even at percent 0, so spawns in the other tests are not cut by the roll.
    void SetUp() override {
        savedDraw_ = RoomRecordPercentDraw;
        RoomRecordPercentDraw = ScriptedDraw;
        gDraw = 0;
    }
    void TearDown() override {
        // Puts back the draw saved in SetUp, then deletes the objects queued for deletion during
        // the test.
        RoomRecordPercentDraw = savedDraw_;
        DeleteQueuedObjects();
    }
    static std::unique_ptr<RoomObjectRecord> Read(const std::string& tag, const RoomAttributeMap& map) {
        // Each read gets a fresh context. Stderr must stay empty, and the tag is named when it
        // does not.
        RoomReadContext ctx;
        testing::internal::CaptureStderr();
        std::unique_ptr<RoomObjectRecord> record(ReadRoomObjectRecord(tag, map, ctx));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "") << tag;
        return record;
    }
    // Spawns at origin (2, 1); the one object on the square, the result and stdout.
    GameObj* Spawn(RoomObjectRecord& record, bool* result, std::string* out) {
        // Only the spawn's own printing is captured, so out holds exactly what SpawnRoomObject
        // wrote for this record.
        testing::internal::CaptureStdout();
        *result = SpawnRoomObject(record, 2, 1, level_.get());
        *out = testing::internal::GetCapturedStdout();
        // The object is looked for at origin plus the record's offset. The last entry on that
        // square is taken as the one just spawned, and nullptr is returned when the square is
        // missing or empty.
        const LevelCell* cell = level_->GetCell(2 + record.x, 1 + record.y);
        return cell != nullptr && !cell->contents.empty() ? cell->contents.back() : nullptr;
    }

    // A 10 by 10 floor level. With origin (2, 1), the offsets used below, up to (6, 4), stay
    // inside it.
    ScopedTestLevel level_{10, 10, SquareType::Floor};
    // Holds the real draw from SetUp until TearDown puts it back.
    int (*savedDraw_)() = nullptr;
};

TEST_F(RoomObjectSpawn, EachTagMakesItsObjectPlacedLabelledAndFlagged) {
    // A case gives the tag and attributes to read, a check on the dynamic type and fields, the
    // expected stdout, and the expected movable and blocking flags. A blocking value of -1 skips
    // that check. The last field says whether the object must appear in the level's customBlockers
    // list.
    struct Case {
        const char* tag;
        RoomAttributeMap attributes;
        std::function<bool(GameObj*)> isKind;
        const char* out;
        int32_t movable, blocksMovement, blocksSight;
        bool onBlockerList;
    };
    const Case cases[] = {
        {"customblocker",
         {{"x", "1"}, {"y", "2"}, {"id", "urn"}, {"can_push", "0"}, {"passable", "1"}, {"png", "props/urn.png"},
          {"name", "Urn"}, {"description", "Old."}},
         [](GameObj* o) {
             // The png, name and description attributes become the blocker's sprite, name and
             // description. can_push 0 and passable 1 show up as movable 0 and blocksMovement 0.
             auto* b = dynamic_cast<Blocker*>(o);
             return b != nullptr && b->spriteName == "props/urn.png" && b->GetName() == "Urn" &&
                    b->GetDescription() == "Old.";
         },
         "", 0, 0, 0, true},
        {"customblocker",
         {{"x", "2"}, {"y", "2"}, {"visblock", "1"}, {"pngSprite", "props/fire"}, {"pngFirst", "1"}, {"pngNum", "3"},
          {"pngRate", "80"}},
         [](GameObj* o) {
             // The four series attributes fill the animation fields one for one. visblock 1 gives
             // blocksSight 1, and without passable the blocker blocks movement.
             auto* b = dynamic_cast<Blocker*>(o);
             return b != nullptr && b->seriesName == "props/fire" && b->seriesFirst == 1 && b->seriesCount == 3 &&
                    b->seriesDelay == 80;
         },
         "", 1, 1, 1, true},
        {"customengraving", {{"x", "3"}, {"y", "2"}, {"png", "props/rune.png"}, {"name", "Rune"}},
         [](GameObj* o) {
             // An engraving blocks neither movement nor sight, and it is not put on
             // customBlockers.
             auto* e = dynamic_cast<Engraving*>(o);
             return e != nullptr && e->spriteName == "props/rune.png" && e->name == "Rune";
         },
         "", 1, 0, 0, false},
        // Without a breaking picture the intact one serves for breaking too.
        {"custombreakable", {{"x", "4"}, {"y", "2"}, {"png", "pot.png"}, {"broken", "shards.png"}, {"hitsNeededToBreak", "3"}},
         [](GameObj* o) {
             // With no breaking attribute, breakingRecord takes the intact image and an empty
             // series. hitsNeededToBreak is read as 3, and branchIndex stays -1.
             auto* b = dynamic_cast<Breakable*>(o);
             return b != nullptr && b->hitsNeededToBreak == 3 && b->branchIndex == -1 &&
                    b->intactRecord.image == "pot.png" && b->breakingRecord.image == "pot.png" &&
                    b->breakingRecord.series.empty() && b->brokenRecord.image == "shards.png";
         },
         "", 1, 1, 0, false},  // a breakable lets the eye through
        {"custombreakable",
         {{"x", "5"}, {"y", "3"}, {"png", "pot.png"}, {"breaking", "cracks.png"}, {"broken", "shards.png"}},
         [](GameObj* o) {
             // Without hitsNeededToBreak, one hit is needed. A given breaking picture is used as
             // it stands, between the intact and broken ones.
             auto* b = dynamic_cast<Breakable*>(o);
             return b != nullptr && b->hitsNeededToBreak == 1 && b->intactRecord.image == "pot.png" &&
                    b->breakingRecord.image == "cracks.png" && b->brokenRecord.image == "shards.png";
         },
         "", 1, 1, 0, false},
        {"clock", {{"x", "5"}, {"y", "2"}, {"id", "t"}, {"png", "clock.png"}, {"initial", "9"}},
         [](GameObj* o) {
             // With only initial given, the clock shows 9 and is stopped.
             auto* c = dynamic_cast<Clock*>(o);
             return c != nullptr && c->value == 9 && c->IsStopped();
         },
         "", 1, 1, 0, true},
        {"clock", {{"x", "6"}, {"y", "2"}, {"png", "clock.png"}, {"initial", "9"}, {"remaining", "4"}, {"started", "1"}},
         [](GameObj* o) {
             // remaining sets the shown value (4 out of an initial 9), and started 1 leaves the
             // clock running. Spawning this one prints a fixed line on stdout. Like the clock
             // before it, it lands on customBlockers; this one has no id, so the listing does not
             // depend on one.
             auto* c = dynamic_cast<Clock*>(o);
             return c != nullptr && c->value == 4 && c->initialValue == 9 && c->IsRunning();
         },
         "time remaining was read!\n", 1, 1, 0, true},
        {"lever", {{"x", "1"}, {"y", "4"}, {"activated", "1"}, {"id", "lv"}},
         [](GameObj* o) {
             auto* l = dynamic_cast<Lever*>(o);
             // The activated state is printed at spawn as "activated: 1". The blocking flags are
             // not compared, because -1 is given for both.
             return l != nullptr && l->IsActivated();
         },
         "activated: 1\n", 1, -1, -1, false},  // the lever's own flags come with its class
        {"pedestal", {{"x", "2"}, {"y", "4"}, {"name", "Guide"}, {"text", "Hello."}},
         [](GameObj* o) {
             auto* p = dynamic_cast<Pedestal*>(o);
             // name and text become the pedestal's name and text. The element cases that follow
             // pick their class by the type attribute; for the fountain, can_push 256 ends up as
             // movable 0.
             return p != nullptr && p->GetName() == "Guide" && p->text == "Hello.";
         },
         "", 1, 1, 0, false},
        {"element", {{"x", "3"}, {"y", "4"}, {"type", "fountain"}, {"can_push", "256"}},
         [](GameObj* o) { return dynamic_cast<Fountain*>(o) != nullptr; }, "", 0, 1, 1, false},
        {"element", {{"x", "4"}, {"y", "4"}, {"type", "dirt"}},
         [](GameObj* o) { return dynamic_cast<Dirt*>(o) != nullptr; }, "", 1, 0, 0, false},
        {"element", {{"x", "5"}, {"y", "4"}, {"type", "portal"}},
         [](GameObj* o) { return dynamic_cast<Portal*>(o) != nullptr; }, "", 1, 0, 0, false},
    };
    // For each case, the object must stand at origin plus offset, point at the test level and
    // carry the record's id as roomID.
    for (const Case& c : cases) {
        std::unique_ptr<RoomObjectRecord> record = Read(c.tag, c.attributes);
        ASSERT_NE(record, nullptr) << c.tag;
        bool result = false;
        std::string out;
        GameObj* obj = Spawn(*record, &result, &out);
        EXPECT_TRUE(result) << c.tag;
        ASSERT_NE(obj, nullptr) << c.tag;
        EXPECT_TRUE(c.isKind(obj)) << c.tag;
        EXPECT_EQ(obj->x, 2 + record->x) << c.tag;
        EXPECT_EQ(obj->y, 1 + record->y) << c.tag;
        EXPECT_EQ(obj->level, level_.get()) << c.tag;
        EXPECT_EQ(obj->roomID, record->id) << c.tag;
        EXPECT_EQ(obj->movable, c.movable) << c.tag;
        // A negative expectation marks a flag set by the object's class, so it is not compared.
        if (c.blocksMovement >= 0) {
            EXPECT_EQ(obj->blocksMovement, c.blocksMovement) << c.tag;
        }
        if (c.blocksSight >= 0) {
            EXPECT_EQ(obj->blocksSight, c.blocksSight) << c.tag;
        }
        EXPECT_EQ(out, c.out) << c.tag;
        bool listed = false;
        // Scans customBlockers for this exact pointer, not for an equal object.
        for (GameObj* b : level_->customBlockers) listed = listed || b == obj;
        EXPECT_EQ(listed, c.onBlockerList) << c.tag;
    }
}

// The roll was won, so the spawn answers true although nothing is made.
TEST_F(RoomObjectSpawn, NamesThatMatchNothingAreReportedWithTheTemplateAndMakeNothing) {
    // Each case names a trap, a monster or an element type that does not exist. Element types are
    // matched by case, so "Fountain" fails where "fountain" succeeded above. The diagnostic quotes
    // an empty room name and the unmatched name.
    struct Case {
        const char* tag;
        RoomAttributeMap attributes;
        const char* out;
    };
    const Case cases[] = {
        {"trap", {{"x", "1"}, {"y", "1"}, {"name", "Nope Plate"}}, "roomScript: room '': no trap named 'Nope Plate'\n"},
        {"monster", {{"x", "1"}, {"y", "1"}, {"name", "Nobody"}}, "roomScript: room '': no monster named 'Nobody'\n"},
        {"element", {{"x", "1"}, {"y", "1"}, {"type", "Fountain"}},
         "roomScript: room '': no element type named 'Fountain'\n"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<RoomObjectRecord> record = Read(c.tag, c.attributes);
        ASSERT_NE(record, nullptr);
        bool result = false;
        std::string out;
        // The square stays empty, yet the spawn still answers true.
        EXPECT_EQ(Spawn(*record, &result, &out), nullptr) << c.tag;
        EXPECT_TRUE(result) << c.tag;
        EXPECT_EQ(out, c.out) << c.tag;
    }
}

TEST_F(RoomObjectSpawn, ACustomObjectWithoutAWholePictureIsRefusedOnceAndMakesNothing) {
    struct Case {
        const char* tag;
        RoomAttributeMap attributes;
        // Lists the absent parts among pngSprite, pngFirst, pngNum and pngRate, in that order, or
        // "png" when no picture attribute is given at all.
        const char* missing;  // named in the diagnostic
    };
    const Case cases[] = {
        {"customblocker", {{"x", "1"}, {"y", "1"}, {"pngSprite", "d/gate"}, {"pngFirst", "0"}}, "pngNum, pngRate"},
        {"customengraving",
         {{"x", "1"}, {"y", "1"}, {"pngSprite", "d/rune"}, {"pngFirst", "0"}, {"pngNum", "4"}},
         "pngRate"},
        {"clock", {{"x", "1"}, {"y", "1"}, {"pngNum", "4"}, {"pngRate", "100"}, {"initial", "3"}},
         "pngSprite, pngFirst"},
        {"custombreakable", {{"x", "1"}, {"y", "1"}, {"pngRate", "100"}, {"broken", "d/rubble.png"}},
         "pngSprite, pngFirst, pngNum"},
        {"customblocker", {{"x", "1"}, {"y", "1"}}, "png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        RoomReadContext ctx;
        // Both streams are captured and joined, so the refusal is found on whichever stream it is
        // printed.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        std::unique_ptr<RoomObjectRecord> record(ReadRoomObjectRecord(c.tag, c.attributes, ctx));
        const std::string read = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
        ASSERT_NE(record, nullptr);
        const std::string refusal = std::string(c.tag) + " is left out: its picture needs " + c.missing;
        EXPECT_NE(read.find(refusal), std::string::npos) << read;
        // find and rfind give the same position only when the refusal appears exactly once.
        EXPECT_EQ(read.find(refusal), read.rfind(refusal)) << "said once";
        // Spawning, on any number of levels, shows no box for a file named "".
        for (int i = 0; i < 3; ++i) {
            // Each of the three spawns gives nullptr and result false, with nothing on either
            // stream, so the refusal made while reading is not printed again.
            testing::internal::CaptureStderr();
            bool result = true;
            std::string out;
            EXPECT_EQ(Spawn(*record, &result, &out), nullptr);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(result);
            EXPECT_EQ(out + err, "");
        }
    }
}

TEST_F(RoomObjectSpawn, PercentZeroPlacesOnlyTheLowestDrawsAndAClockNeverRolls) {
    std::unique_ptr<RoomObjectRecord> blocker =
        Read("customblocker", {{"x", "1"}, {"y", "1"}, {"png", "a.png"}, {"percent", "0"}});
    int32_t passed = 0;
    // Sweeps every draw from 0 to 32767. At percent 0, 328 draws pass; at percent 50, 51 × 328 =
    // 16728 pass.
    for (gDraw = 0; gDraw < 32768; ++gDraw) passed += blocker->RollPercent() ? 1 : 0;
    EXPECT_EQ(passed, 328);
    std::unique_ptr<RoomObjectRecord> half =
        Read("customblocker", {{"x", "1"}, {"y", "1"}, {"png", "a.png"}, {"percent", "50"}});
    passed = 0;
    for (gDraw = 0; gDraw < 32768; ++gDraw) passed += half->RollPercent() ? 1 : 0;
    EXPECT_EQ(passed, 51 * 328);

    // The highest draw fails the blocker's roll at percent 0, so its spawn gives nullptr and
    // false. A clock with the same draw and percent is still placed, and the result is true.
    gDraw = 32767;
    bool result = true;
    std::string out;
    EXPECT_EQ(Spawn(*blocker, &result, &out), nullptr);
    EXPECT_FALSE(result);
    std::unique_ptr<RoomObjectRecord> clock =
        Read("clock", {{"x", "3"}, {"y", "3"}, {"png", "c.png"}, {"initial", "2"}, {"percent", "0"}});
    EXPECT_NE(Spawn(*clock, &result, &out), nullptr);
    EXPECT_TRUE(result);
}

}  // namespace
