// Splats, protection rings and coffins: their save blocks, pictures, lifetimes and lids.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/class_registry.h"
#include "creatures/player.h"
#include "items_fixtures/coffin.h"
#include "items_fixtures/ring_of_protection.h"
#include "items_fixtures/splat.h"
#include "levels/level_test_map.h"
#include "levels/object_queue.h"

namespace {

// Writes the object's whole save block through the virtual Save, records a test failure if Save
// reports false, and returns the bytes written.
std::vector<uint8_t> SaveBytes(GameObj& obj) {
    SaveWriter out;
    EXPECT_TRUE(obj.Save(out));
    return out.Buffer();
}

// Calls GameObj::Save by its qualified name, which skips virtual dispatch, so only the base
// class's part is written; its length is where a subclass's own words start.
std::vector<uint8_t> BaseBytes(GameObj& obj) {
    SaveWriter out;
    obj.GameObj::Save(out);
    return out.Buffer();
}

// Copies the bytes from offset `from` to the end; `from` must not exceed bytes.size(), which the
// caller makes sure of by asserting the total length first.
std::vector<uint8_t> Tail(const std::vector<uint8_t>& bytes, size_t from) {
    return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end());
}

// Reads the object back through the class registry under its own key and saves it again.
std::vector<uint8_t> ReloadAndSave(GameObj& obj, const std::vector<uint8_t>& bytes) {
    SaveReader in(bytes);
    Serializable* loaded = SerializableRegistry::Instance().CreateFromSave(obj.GetClassHash(), in);
    EXPECT_NE(loaded, nullptr);
    // An empty result makes the caller's comparison fail instead of saving through a null object.
    if (loaded == nullptr) return {};
    EXPECT_FALSE(in.Failed());
    GameObj* again = dynamic_cast<GameObj*>(loaded);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(again->GetClassHash(), obj.GetClassHash());
    std::vector<uint8_t> second = again != nullptr ? SaveBytes(*again) : std::vector<uint8_t>();
    // The object made by the registry is owned here and freed once its bytes are taken.
    delete loaded;
    return second;
}

// Each save must be the base block followed by exactly the class's own bytes, and reading it back
// through the registry and saving again must give the very same bytes.
TEST(FloorFixtures, SaveBlocksAreByteExactAndRoundTripThroughTheRegistry) {
    Splat splat(nullptr, "ichor", 4);
    RingOfProtection ring(nullptr, 3, 0, 1);
    std::vector<uint8_t> coffinSeed;
    {
        GameObj plain;
        // A plain object's base block is the whole input the coffin's reading constructor takes,
        // so the coffin starts from a block that reads without failure.
        coffinSeed = BaseBytes(plain);
    }
    SaveReader coffinIn(coffinSeed);
    Coffin coffin(coffinIn);
    ASSERT_FALSE(coffinIn.Failed());

    struct Case {
        GameObj* obj;
        std::vector<uint8_t> own;
    };
    // The splat writes two little-endian 32-bit words, both 4, matching kind 4 and variant 4 of an
    // ichor splat made with variant 4; the ring writes one word with every bit set (-1 as a signed
    // value) rather than its 3 turns; the coffin adds nothing to the base block.
    const Case cases[] = {
        {&splat, {4, 0, 0, 0, 4, 0, 0, 0}},
        {&ring, {0xFF, 0xFF, 0xFF, 0xFF}},
        {&coffin, {}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = SaveBytes(*c.obj);
        const size_t base = BaseBytes(*c.obj).size();
        // Asserted before Tail so the base length is known to lie inside the buffer.
        ASSERT_EQ(bytes.size(), base + c.own.size()) << c.obj->GetName();
        EXPECT_EQ(Tail(bytes, base), c.own) << c.obj->GetName();
        EXPECT_EQ(ReloadAndSave(*c.obj, bytes), bytes) << c.obj->GetName();
    }
}

// The picture number is the variant plus one in two digits (variant 2 gives 03, variant 5 gives
// 06), and the picture's word follows the kind, so an unknown word such as "xyz" falls back to
// kind 1 and the blood picture.
TEST(FloorFixtures, SplatKindsAndPictureNames) {
    struct Case {
        const char* word;
        int32_t variant;
        int32_t kind;
        const char* picture;
    };
    const Case cases[] = {
        {"blood", 0, 1, "dungeon/mess_blood01.png"},
        {"xyz", 2, 1, "dungeon/mess_blood03.png"},
        {"ichor", 4, 4, "dungeon/mess_ichor05.png"},
        {"ashes", 5, 0, "dungeon/mess_ashes06.png"},
        {"Goo", 0, 1, "dungeon/mess_blood01.png"},  // words compare with case
    };
    for (const Case& c : cases) {
        Splat splat(nullptr, c.word, c.variant);
        EXPECT_EQ(splat.kind, c.kind) << c.word;
        EXPECT_EQ(splat.PictureName(), c.picture) << c.word;
        EXPECT_EQ(splat.blocksMovement, 0);
        EXPECT_EQ(splat.blocksSight, 0);
        EXPECT_EQ(splat.GetName(), "");
    }
}

TEST(FloorFixtures, FreeingASplatSaysSo) {
    // The splat's destructor prints to standard output, so the output is captured around the scope
    // that ends it.
    testing::internal::CaptureStdout();
    { Splat splat(nullptr, "goo", 0); }
    EXPECT_NE(testing::internal::GetCapturedStdout().find("deleting a splat\n"), std::string::npos);
}

class RingTest : public ::testing::Test {
protected:
    // Rings that expire are queued for deletion; flushing the queue after each test frees them and
    // leaves the queue empty for the next test.
    void TearDown() override { DeleteQueuedObjects(); }
    ScopedTestLevel level_{6, 6, SquareType::Floor};
};

TEST_F(RingTest, ARingOfThreeTurnsGoesAtTheEndOfTheThirdTurn) {
    // Heap-allocated because expiry hands the ring to the deletion queue, which frees it.
    RingOfProtection* ring = new RingOfProtection(level_.get(), 3, 0, 1);
    ring->PlaceOnLevel(2, 2, level_.get(), 0);
    for (int32_t turn = 1; turn <= 2; ++turn) {
        ring->Update();
        EXPECT_EQ(QueuedDeletionCountForTests(), 0u) << "turn " << turn;
    }
    // The third Update ends the last of the three turns and queues exactly one deletion; flushing
    // the queue then also takes the ring off square (2,2).
    ring->Update();
    EXPECT_EQ(QueuedDeletionCountForTests(), 1u);
    DeleteQueuedObjects();
    EXPECT_FALSE(level_->HasObjectAt(2, 2));
}

// Nine pieces at offsets -1 to 1 around a centre each block movement but not sight; only the piece
// at dx 0, dy 1 shows the picture, so exactly one of the nine is counted.
TEST_F(RingTest, OnlyThePieceBelowTheCentreShowsThePicture) {
    int32_t showing = 0;
    for (int32_t dx = -1; dx <= 1; ++dx) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            RingOfProtection piece(nullptr, 5, dx, dy);
            EXPECT_EQ(piece.blocksMovement, 1);
            EXPECT_EQ(piece.blocksSight, 0);
            EXPECT_EQ(piece.GetName(), "Ring of Protection");
            if (piece.ShowsPicture()) {
                ++showing;
                EXPECT_EQ(dx, 0);
                EXPECT_EQ(dy, 1);
            }
        }
    }
    EXPECT_EQ(showing, 1);
}

TEST_F(RingTest, ARingReadFromASaveGoesAtItsFirstUpdate) {
    // Though saved with 50 turns, the copy read back is expected to go at its first Update; it is
    // heap-allocated because the deletion queue frees it, flushed in TearDown.
    RingOfProtection original(nullptr, 50, 0, 1);
    SaveWriter out;
    ASSERT_TRUE(original.Save(out));
    SaveReader in(out.Buffer());
    RingOfProtection* loaded = new RingOfProtection(in);
    loaded->PlaceOnLevel(1, 1, level_.get(), 0);
    EXPECT_TRUE(loaded->ShowsPicture());
    loaded->Update();
    EXPECT_EQ(QueuedDeletionCountForTests(), 1u);
}

TEST(FloorFixtures, ACoffinOpensOnlyForAnOrthogonalNeighbour) {
    ScopedTestLevel level(5, 5, SquareType::Floor);
    Player hero;
    Player* saved = CurrentPlayer;
    // The coffin is judged against the hero installed as CurrentPlayer; the previous pointer is
    // put back at the end of the test.
    CurrentPlayer = &hero;
    std::vector<uint8_t> seed;
    {
        GameObj plain;
        seed = BaseBytes(plain);
    }
    SaveReader in(seed);
    Coffin coffin(in);
    coffin.x = 2;
    coffin.y = 2;
    struct Case {
        int32_t heroX, heroY;
        int32_t result;
        int32_t frame;
    };
    // From the coffin at (2,2): (3,3) is a diagonal neighbour and (2,4) is two squares away, so
    // both leave it shut with result 0; (1,2) and (2,1) share a side and open it, returning 1 and
    // showing frame 1.
    const Case cases[] = {{3, 3, 0, 0}, {2, 4, 0, 0}, {1, 2, 1, 1}, {2, 1, 1, 1}};
    for (const Case& c : cases) {
        // Reset for each case so a lid opened by an earlier case does not carry its frame into the
        // next.
        coffin.bob.frame = 0;
        hero.x = c.heroX;
        hero.y = c.heroY;
        EXPECT_EQ(coffin.Activate(), c.result) << c.heroX << "," << c.heroY;
        EXPECT_EQ(coffin.bob.frame, c.frame) << c.heroX << "," << c.heroY;
    }
    CurrentPlayer = saved;
}

}  // namespace
