// The level's part of a save: the golden bytes of a small level, the room records and their
// legacy template table, streams of older versions, doors rebuilt from their square flags,
// the re-link of chest levers, hostile counts and objects that cannot be saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/class_registry.h"
#include "core/command_state.h"
#include "core/save_stream.h"
#include "creatures/player.h"
#include "items_fixtures/furniture.h"
#include "items_fixtures/passages.h"
#include "levelgen/level_layout.h"
#include "levelgen/level_load.h"
#include "levels/branch_db.h"
#include "levels/game_obj.h"
#include "levels/level.h"
#include "levels/level_save.h"
#include "levels/room_templates.h"
#include "media/image.h"
#include "tests/levels/save_bytes.h"

// A placed class the registry has never heard of.
class UnrecordedOrnament : public GameObj {};

namespace {

// Room templates loaded before every test. Hall is the template that saved rooms name. First is
// what an unknown or left-out legacy template gives in the legacy test. The other names are what
// that test expects certain legacy indices to give.
const char* const kTemplates =
    "<roomdb>"
    "<room name='First' width='1' height='1'><row text='.'/></room>"
    "<room name='Hall' width='3' height='2'><row text='...'/><row text='...'/></room>"
    "<room name='Starting Room' width='1' height='1'><row text='.'/></room>"
    "<room name='Ninja Hall 2' width='1' height='1'><row text='.'/></room>"
    "<room name='Mini Ninja Room 1' width='1' height='1'><row text='.'/></room>"
    "<room name='Basic block' width='1' height='1'><row text='.'/></room>"
    "<room name='Goo Ambush 1' width='1' height='1'><row text='.'/></room>"
    "</roomdb>";

// Counts lines that start with the prefix, since rfind(prefix, 0) == 0 only matches at position 0.
// A last line with no newline still counts, because getline returns it. For example, "loading
// square: 0 0\nother\n" with prefix "loading square: " gives 1.
int CountLines(const std::string& text, const std::string& prefix) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

// SetUp saves the hero and the debug flags and clears them; TearDown puts them back. TearDown also
// deletes every level left in GameLevels, so tests can push levels there and let the fixture own
// them.
class LevelSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedHero_ = CurrentPlayer;
        savedDebugFlags_ = CmdLine.debugFlags;
        // With the loads debug bit off, a load prints no per-square lines. The golden test counts
        // zero of them until it sets kDebugLoads itself.
        CmdLine.debugFlags = 0;
        CurrentPlayer = nullptr;
        ClearRoomTemplates();
        // An assert in SetUp stops the test before its body, so no test runs without the seven
        // templates.
        ASSERT_TRUE(LoadRoomTemplatesFromBuffer(kTemplates, std::strlen(kTemplates), "test rooms"));
        // Built after the load, so the map holds every template from kTemplates.
        BuildRoomTemplateMap();
    }
    void TearDown() override {
        // Levels are freed here whether a test or LoadLevel put them in GameLevels. CurrentLevel
        // is cleared so no test starts with a pointer to a freed level.
        for (Level* level : GameLevels) delete level;
        GameLevels.clear();
        CurrentLevel = nullptr;
        CurrentPlayer = savedHero_;
        CmdLine.debugFlags = savedDebugFlags_;
        ClearRoomTemplates();
    }

    // Reads one level record from the bytes; the level ends up in GameLevels when its squares
    // were reached. Captures what the load prints.
    Level* LoadLevel(const std::vector<uint8_t>& bytes, SaveVersion version, std::string* output,
                     SaveReader** keepReader = nullptr) {
        // The reader stays in the fixture so a test can still ask Failed, Error and Remaining
        // after the load. Its version must be set before LoadLevel, because the fields read depend
        // on it.
        reader_.reset(new SaveReader(bytes));
        reader_->version = version;
        Level* level = Level::LevelForLoading();
        // Everything the load prints is captured, including any "save stream: " message of a
        // failed read.
        testing::internal::CaptureStdout();
        ::LoadLevel(*level, *reader_);
        const std::string printed = testing::internal::GetCapturedStdout();
        if (output != nullptr) *output = printed;
        // A level that never reached GameLevels has no owner, so it is freed here and null is
        // returned. A non-null result is owned by GameLevels and freed in TearDown.
        if (std::find(GameLevels.begin(), GameLevels.end(), level) == GameLevels.end()) {
            delete level;
            level = nullptr;
        }
        // The pointer stays owned by reader_ and is valid only until the next LoadLevel call
        // replaces it.
        if (keepReader != nullptr) *keepReader = reader_.get();
        return level;
    }

    // The 3 x 2 level of the golden test: one room, a door-only square, a marked blocked wall,
    // an explored square with a mine, one plain object and one script counter.
    Level* MakeSmallLevel() {
        // The second argument becomes the depth 2 that the golden bytes write after width and
        // height, and that the unsavable-object message names as floor 2.
        Level* level = new Level(0, 2);
        level->branchId = 0;
        // Three columns of two squares give the six square records and the six "loading square"
        // lines.
        level->SetSize(3, 2);
        GameLevels.push_back(level);
        RoomRecord* room = new RoomRecord(0);
        room->active = 1;
        // Right 3 and bottom 2 show up as the last two coordinate words before "Hall" in the
        // golden room record.
        room->right = 3;
        room->bottom = 2;
        room->roomTemplate = FindRoomTemplate("Hall");
        level->rooms.push_back(room);
        level->roomNames.push_back("Great Hall");
        level->roomCount = 1;
        // The square keeps type Door and door flags 3, which are written. The Door placed on it
        // below is not written, so the square's object count stays 0.
        level->GetCell(0, 0)->type = SquareType::Door;
        level->GetCell(0, 0)->doorFlags = 3;
        (new Door(1, 2, 1))->PlaceOnLevel(0, 0, level, 0);
        level->GetCell(1, 1)->type = SquareType::Floor;
        level->GetCell(1, 1)->flags = SquareFlag::Explored | SquareFlag::Mapped;
        // In the square's record this mine is written as 7 and then 3, and on load its value comes
        // back as 7.
        level->AddSpellMine(1, 1, nullptr, 3, nullptr, 7);
        level->GetCell(2, 0)->type = SquareType::Wall;
        // Written as blocked 1 and marked 1; the marked word exists only from 1.0.10 on.
        level->GetCell(2, 0)->flags = SquareFlag::Blocked | SquareFlag::MarkedWall;
        level->GetCell(2, 1)->type = SquareType::Floor;
        (new GameObj())->PlaceOnLevel(2, 1, level, 0);
        level->previousRoom = 0;
        // Saved in the room-script state as key (0, 1) with count 4, after previousRoom 0 and a
        // counter count of 1.
        level->scriptSuccesses[std::make_pair(0, 1)] = 4;
        return level;
    }

    // Writes one square record of 37 bytes: room byte 0, then nine words. Those are type, door
    // flags, blocked, stair 0, explored, visible 0, lit 0, mapped and marked. The marked word is
    // always included, so this is the current layout.
    static SaveBytes& Square(SaveBytes& b, int type, int door, int blocked, int explored, int mapped, int marked) {
        return b.u8(0).i32(type).i32(door).i32(blocked).i32(0).i32(explored).i32(0).i32(0).i32(mapped).i32(marked);
    }
    // Adds 12 bytes: no objects, no mines, and the square's end marker.
    static SaveBytes& EmptyEnd(SaveBytes& b) { return b.i32(0).i32(0).i32(0xBAADF00D); }  // K, M, marker

    // Owns the reader of the most recent LoadLevel call.
    std::unique_ptr<SaveReader> reader_;
    uint32_t savedDebugFlags_ = 0;
    Player* savedHero_ = nullptr;
};

TEST_F(LevelSaveTest, ASmallLevelWritesItsGoldenBytesAndReadsBackTheSame) {
    Level* level = MakeSmallLevel();
    SaveWriter out;
    ASSERT_TRUE(level->Save(out));

    SaveBytes b;
    // Each room is written as its name and key, then its record. Going by the record tests below,
    // the record's words after the neighbour keys are active, shop-or-zoo, room id, left, top,
    // right and bottom, then the template name and the extra word.
    b.i32(1).str("Great Hall").i32(0);                                // one room, its name and key
    b.i32(0).i32(1).i32(0).i32(0).i32(0).i32(0).i32(3).i32(2).str("Hall").i32(0);
    // Width 3, height 2, depth 2 and branch 0.
    b.i32(3).i32(2).i32(2).i32(0);                                    // width, height, depth, branch
    const size_t firstSquare = b.size();
    // Squares are written with x in the outer loop: (0,0), (0,1), (1,0), (1,1), (2,0), (2,1).
    EmptyEnd(Square(b, SquareType::Door, 3, 0, 0, 0, 0));            // (0,0): the door is left out
    // 37 bytes of square fields plus 12 bytes of object count, mine count and marker.
    EXPECT_EQ(b.size() - firstSquare, 37u + 12u);
    EmptyEnd(Square(b, 0, 0, 0, 0, 0, 0));                            // (0,1)
    EmptyEnd(Square(b, 0, 0, 0, 0, 0, 0));                            // (1,0)
    // No objects, one mine with its 7 and 3, then the end marker.
    Square(b, SquareType::Floor, 0, 0, 1, 1, 0).i32(0).i32(1).i32(7).i32(3).i32(0xBAADF00D);  // (1,1)
    EmptyEnd(Square(b, SquareType::Wall, 0, 1, 0, 0, 1));             // (2,0)
    // One object, named by its registered class hash; its fields follow on the next line.
    Square(b, SquareType::Floor, 0, 0, 0, 0, 0).i32(1).i32(GetRegisteredClassHash("GameObj"));  // (2,1)
    // Within the object's fields, depth 2, x 2 and y 1 are the words the load checks against the
    // level and its grid.
    b.i32(0).f32(0.0f).f32(0.0f).i32(0).i32(2).i32(2).i32(1).i32(0).i32(1).i32(1).i32(0).i32(1).i32(-1).str("");
    // Square (2,1)'s mine count of 0 and its end marker close the squares.
    b.i32(0).i32(0xBAADF00D);
    // The layout is previousRoom, counter count, each counter as two key words and its value, then
    // the marker.
    b.i32(0).i32(1).i32(0).i32(1).i32(4).i32(0xDEADBEEF);            // room-script state
    // isSideDimension, returnDepth, returnX and returnY, all zero here.
    b.i32(0).i32(0).i32(0).i32(0);                                    // not a side dimension
    // An empty string means the two buffers match byte for byte.
    EXPECT_EQ(FirstByteDifference(out.Buffer(), b.bytes), "");

    std::string printed;
    Level* loaded = LoadLevel(out.Buffer(), kCurrentSaveVersion, &printed);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(reader_->Failed()) << reader_->Error();
    // Nothing is left after the level, so the load consumed exactly what Save wrote.
    EXPECT_EQ(reader_->Remaining(), 0u);
    EXPECT_EQ(CountLines(printed, "loading square: "), 0) << "only the loads debug bit asks for a line per square";
    ASSERT_EQ(loaded->rooms.size(), 1u);
    EXPECT_EQ(loaded->roomNames, std::vector<std::string>{"Great Hall"});
    EXPECT_EQ(loaded->rooms[0]->roomTemplate, FindRoomTemplate("Hall"));
    EXPECT_EQ(loaded->depth, 2);
    EXPECT_EQ(loaded->GetCell(2, 0)->flags, SquareFlag::Blocked | SquareFlag::MarkedWall);
    ASSERT_EQ(loaded->GetCell(2, 1)->contents.size(), 1u);
    EXPECT_EQ(loaded->GetCell(2, 1)->contents[0]->level, loaded);
    ASSERT_EQ(loaded->spellMines.size(), 1u);
    // The loaded mine is attached to the loaded level's own square, not to the saved one.
    EXPECT_EQ(loaded->spellMines[0]->cell, loaded->GetCell(1, 1));
    EXPECT_EQ(loaded->spellMines[0]->value, 7);
    EXPECT_EQ(loaded->previousRoom, 0);
    EXPECT_EQ(loaded->scriptSuccesses.at(std::make_pair(0, 1)), 4);

    SaveWriter again;
    ASSERT_TRUE(loaded->Save(again));
    // Saving the loaded level gives the same bytes, so a round trip is stable.
    EXPECT_EQ(again.Buffer(), out.Buffer());

    // With the loads debug bit every square is named as it is read, x before y.
    CmdLine.debugFlags = kDebugLoads;
    ASSERT_NE(LoadLevel(out.Buffer(), kCurrentSaveVersion, &printed), nullptr);
    // The first three lines show y varying fastest, which matches the write order of the squares.
    EXPECT_EQ(printed.rfind("loading square: 0 0\nloading square: 0 1\nloading square: 1 0\n", 0), 0u) << printed;
    EXPECT_EQ(CountLines(printed, "loading square: "), 6);
}

// A square saved on its own writes the record it has in its level's save, in the format of the
// writer's version (1.0.10 added the marked-wall word): bare squares whole, a door's square
// without its door, a square with a mine with the mine.
TEST_F(LevelSaveTest, ASquareSavedAloneWritesTheRecordItHasInItsLevel) {
    Level* level = MakeSmallLevel();
    LevelCell* rock = level->GetCell(0, 1);
    // kNoRoomIndex is written as the room byte 255, as the "rock outside the rooms" case expects.
    rock->room = kNoRoomIndex;
    rock->stairIndex = 2;
    // Visible and lit are written as their own words, unlike in the golden level where they were
    // never set.
    rock->flags = SquareFlag::Visible | SquareFlag::Lit;
    struct Case {
        const char* name;
        int32_t x, y;
        int type, room, door, blocked, stair, explored, visible, lit, mapped, marked;
        std::vector<int64_t> rest;  // the count of objects, of mines, the mines and the end marker
    };
    const Case cases[] = {
        {"door only", 0, 0, SquareType::Door, 0, 3, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0xBAADF00D}},
        {"rock outside the rooms", 0, 1, 0, 255, 0, 0, 2, 0, 1, 1, 0, 0, {0, 0, 0xBAADF00D}},
        {"marked wall", 2, 0, SquareType::Wall, 0, 0, 1, 0, 0, 0, 0, 0, 1, {0, 0, 0xBAADF00D}},
        {"a mine", 1, 1, SquareType::Floor, 0, 0, 0, 0, 1, 0, 0, 1, 0, {0, 1, 7, 3, 0xBAADF00D}},
    };
    // The 1.0.9 writer leaves out the marked word, so each record there is 4 bytes shorter.
    for (const SaveVersion version : {kSaveV1_0_9, kCurrentSaveVersion}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(version.patch));
            SaveBytes b;
            b.u8(static_cast<uint8_t>(c.room)).i32(c.type).i32(c.door).i32(c.blocked).i32(c.stair);
            b.i32(c.explored).i32(c.visible).i32(c.lit).i32(c.mapped);
            if (version.AtLeast(kSaveV1_0_10)) b.i32(c.marked);
            for (int64_t word : c.rest) b.i32(word);
            SaveWriter out;
            out.version = version;
            // The writer's version alone decides the layout of the record.
            ASSERT_TRUE(level->GetCell(c.x, c.y)->Save(out));
            EXPECT_EQ(FirstByteDifference(out.Buffer(), b.bytes), "");
        }
    }
}

TEST_F(LevelSaveTest, OlderStreamsReadOnlyTheFieldsTheirVersionHas) {
    struct Case {
        const char* label;
        SaveVersion version;
        bool markedWall;   // squares carry the MarkedWall word
        bool scriptState;  // field 8
        bool sideFields;   // field 9
        bool minesKept;
    };
    const Case cases[] = {
        {"1.0.7", kSaveV1_0_7, false, false, false, false},
        {"1.0.9", kSaveV1_0_9, false, true, true, false},
        {"1.0.10", kSaveV1_0_10, true, true, true, true},
        {"1.0.11", SaveVersion{1, 0, 11}, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SaveBytes b;
        // No rooms; width 1, height 1, depth 4 and branch 0.
        b.i32(0).i32(1).i32(1).i32(4).i32(0);  // no rooms; 1 x 1 at depth 4
        // A square without its marked word: explored 1 and mapped 1, with the other words 0.
        b.u8(0).i32(SquareType::Floor).i32(0).i32(0).i32(0).i32(1).i32(0).i32(0).i32(1);
        if (c.markedWall) b.i32(1);
        // The mine is always read, so the stream stays aligned. The 1.0.7 and 1.0.9 cases expect
        // it to be dropped, not kept.
        b.i32(0).i32(1).i32(5).i32(2).i32(0xBAADF00D);  // one mine
        if (c.scriptState) b.i32(3).i32(0).i32(0xDEADBEEF);
        if (c.sideFields) b.i32(1).i32(2).i32(10).i32(11);
        // A sentinel after the level. Reading it back proves the load took exactly the words of
        // that version, no more and no fewer.
        b.i32(0x12345678);  // what follows the level
        Level* level = LoadLevel(b.bytes, c.version, nullptr);
        ASSERT_NE(level, nullptr);
        ASSERT_FALSE(reader_->Failed()) << reader_->Error();
        EXPECT_EQ(reader_->ReadInt32(), 0x12345678);
        EXPECT_EQ(level->GetCell(0, 0)->HasFlag(SquareFlag::MarkedWall), c.markedWall);
        EXPECT_TRUE(level->GetCell(0, 0)->HasFlag(SquareFlag::Mapped));
        EXPECT_EQ(level->spellMines.size(), c.minesKept ? 1u : 0u);
        EXPECT_EQ(level->GetCell(0, 0)->mines.size(), c.minesKept ? 1u : 0u);
        // Streams without script state leave previousRoom at -1.
        EXPECT_EQ(level->previousRoom, c.scriptState ? 3 : -1);
        EXPECT_EQ(level->isSideDimension, c.sideFields ? 1 : 0);
        EXPECT_EQ(level->returnDepth, c.sideFields ? 2 : 0);
        EXPECT_EQ(level->returnX, c.sideFields ? 10 : 0);
        EXPECT_EQ(level->returnY, c.sideFields ? 11 : 0);
    }
}

TEST_F(LevelSaveTest, ALoadedLevelTakesTheBranchOfItsDepthOrKeepsTheSavedOne) {
    std::vector<BranchRecord*> savedBranches;
    // The game's branches are swapped out so only the two test branches exist, and they are
    // swapped back at the end.
    savedBranches.swap(Branches);
    // Two branches with a tileset each: 4 holds depths 0..2, 7 holds 3..5.
    auto addBranch = [](int32_t id, int32_t minDepth, int32_t maxDepth) {
        BranchRecord* branch = new BranchRecord();
        branch->id = id;
        branch->minDepth = minDepth;
        branch->maxDepth = maxDepth;
        branch->tilesetImage = new ImageRecord();
        // A 2 x 2 surface only gives each branch a distinct tileset pointer to compare against.
        branch->tilesetImage->surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 32, 0, 0, 0, 0);
        Branches.push_back(branch);
        return branch->tilesetImage->surface;
    };
    SDL_Surface* shallowTiles = addBranch(4, 0, 2);
    SDL_Surface* deepTiles = addBranch(7, 3, 5);
    struct Case {
        int32_t depth, savedBranch, branch;
        SDL_Surface* tileset;
    };
    const Case cases[] = {
        {1, 7, 4, shallowTiles},  // the depth's branch wins over the saved one
        {4, 7, 7, deepTiles},
        {20, 7, 7, deepTiles},    // no branch holds the depth: the saved branch and its tileset stay
        {20, 4, 4, shallowTiles},
        {20, 99, 99, nullptr},    // a saved branch that no longer exists: no tileset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << ", saved branch " << c.savedBranch);
        SaveBytes b;
        // The saved branch word is what the load falls back to when no branch holds the depth.
        b.i32(0).i32(1).i32(1).i32(c.depth).i32(c.savedBranch);  // no rooms; 1 x 1
        EmptyEnd(Square(b, SquareType::Floor, 0, 0, 0, 0, 0));
        b.i32(-1).i32(0).i32(0xDEADBEEF);  // room-script state
        b.i32(0).i32(0).i32(0).i32(0);     // not a side dimension
        Level* level = LoadLevel(b.bytes, kCurrentSaveVersion, nullptr);
        ASSERT_NE(level, nullptr);
        ASSERT_FALSE(reader_->Failed()) << reader_->Error();
        EXPECT_EQ(level->depth, c.depth);
        EXPECT_EQ(level->branchId, c.branch);
        EXPECT_EQ(level->tilesetImage, c.tileset);
    }
    // The loaded levels are freed before ClearBranches frees the test branches, then the game's
    // table is put back.
    for (Level* level : GameLevels) delete level;
    GameLevels.clear();
    ClearBranches();
    Branches.swap(savedBranches);
}

TEST_F(LevelSaveTest, RoomRecordsWriteTheirGoldenBytesAndRelinkNeighboursByKey) {
    Level level(0, 0);
    for (int32_t id : {0, 1, 2}) {
        RoomRecord* room = new RoomRecord(id);
        room->roomTemplate = FindRoomTemplate("Hall");
        room->left = id;
        room->top = 2;
        room->right = id + 3;
        room->bottom = 4;
        level.rooms.push_back(room);
        level.roomNames.push_back("room " + std::to_string(id));
    }
    // Room 1's neighbours are written as their keys 0 and 2 in the record below.
    level.rooms[1]->neighbours = {level.rooms[0], level.rooms[2]};
    level.rooms[1]->shopOrZoo = true;
    level.rooms[1]->extra = 9;

    SaveWriter none;
    ASSERT_TRUE(level.rooms[0]->Save(none));
    // A record saved alone starts at its neighbour count. The level writes the name and key before
    // it.
    EXPECT_EQ(none.Buffer(), SaveBytes().i32(0).i32(0).i32(0).i32(0).i32(0).i32(2).i32(3).i32(4).str("Hall").i32(0).bytes);
    SaveWriter two;
    ASSERT_TRUE(level.rooms[1]->Save(two));
    EXPECT_EQ(two.Buffer(),
              SaveBytes().i32(2).i32(0).i32(2).i32(0).i32(1).i32(1).i32(1).i32(2).i32(4).i32(4).str("Hall").i32(9).bytes);

    // Keys that name rooms come back as those rooms; a key no room has comes back null.
    SaveBytes b;
    // Three rooms, each written as name, key and record.
    b.i32(3);
    // Room "a" has key 70 and names keys 71 and 99. Key 99 belongs to no room, so that neighbour
    // comes back null.
    b.str("a").i32(70).i32(2).i32(71).i32(99).i32(1).i32(0).i32(0).i32(0).i32(0).i32(1).i32(1).str("Hall").i32(0);
    b.str("b").i32(71).i32(1).i32(70).i32(0).i32(0).i32(1).i32(0).i32(0).i32(1).i32(1).str("Hall").i32(0);
    // Room "c" has key 72, no neighbours, and room id word 2, which the load keeps.
    b.str("c").i32(72).i32(0).i32(0).i32(0).i32(2).i32(0).i32(0).i32(1).i32(1).str("Hall").i32(0);
    SaveReader in(b.bytes);
    Level* read = Level::LevelForLoading();
    std::unique_ptr<Level> owner(read);
    ReadLevelRooms(read, in);
    ASSERT_FALSE(in.Failed());
    ASSERT_EQ(read->rooms.size(), 3u);
    EXPECT_EQ(read->roomCount, 3);
    EXPECT_EQ(read->roomNames, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(read->rooms[0]->neighbours, (std::vector<RoomRecord*>{read->rooms[1], nullptr}));
    EXPECT_EQ(read->rooms[1]->neighbours, std::vector<RoomRecord*>{read->rooms[0]});
    EXPECT_TRUE(read->rooms[2]->neighbours.empty());
    EXPECT_EQ(read->rooms[2]->roomId, 2);
}

TEST_F(LevelSaveTest, LegacyTemplateIndicesFollowTheFixedTableAndUnknownNamesFallBackLoudly) {
    struct Case {
        const char* label;
        SaveVersion version;
        int32_t index;        // for versions before 1.0.10
        const char* name;     // for 1.0.10
        const char* expected;  // the template the record gets
        bool diagnostic;
    };
    const Case cases[] = {
        {"1.0.9 index 191", kSaveV1_0_9, 191, nullptr, "Mini Ninja Room 1", false},
        {"1.0.8 index 191 is five too high", kSaveV1_0_8, 191, nullptr, "Basic block", false},
        {"1.0.8 below 191 is as stored", kSaveV1_0_8, 190, nullptr, "Ninja Hall 2", false},
        {"first entry", kSaveV1_0_6, 0, nullptr, "Starting Room", false},
        {"last entry", kSaveV1_0_9, 233, nullptr, "Goo Ambush 1", false},
        {"left-out entry 22", kSaveV1_0_9, 22, nullptr, "First", true},
        {"left-out entry 98", kSaveV1_0_9, 98, nullptr, "First", true},
        {"left-out entry 217", kSaveV1_0_9, 217, nullptr, "First", true},
        {"left-out entry 218", kSaveV1_0_9, 218, nullptr, "First", true},
        {"past the table", kSaveV1_0_9, 234, nullptr, "First", true},
        {"negative", kSaveV1_0_9, -1, nullptr, "First", true},
        {"a template that is gone", kSaveV1_0_10, 0, "Room From A Mod", "First", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SaveBytes b;
        // A record read directly: no neighbours, active 1, shop-or-zoo 1, room id 5 and a 1 x 1
        // box. The template follows as a legacy index before 1.0.10 or as a name from it.
        b.i32(0).i32(1).i32(1).i32(5).i32(0).i32(0).i32(1).i32(1);
        if (c.name != nullptr) {
            b.str(c.name);
        } else {
            b.i32(c.index);
        }
        // The extra word exists from 1.0.7 on; earlier records leave extra at 0.
        const bool hasExtra = c.version.AtLeast(kSaveV1_0_7);
        if (hasExtra) b.i32(6);
        // A sentinel proving that the record read neither too few nor too many words.
        b.i32(0x77);
        SaveReader in(b.bytes);
        in.version = c.version;
        RoomRecord record(0);
        testing::internal::CaptureStdout();
        record.Load(in);
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_NE(record.roomTemplate, nullptr);
        // Indices 0 to 233 are read through the fixed table, where 1.0.8 reads 191 differently
        // from 1.0.9 but 190 as stored. Left-out entries, out-of-range indices and unknown names
        // all fall back to First and print a "RoomRecord: " line.
        EXPECT_EQ(record.roomTemplate->name, c.expected);
        EXPECT_EQ(printed.find("RoomRecord: ") != std::string::npos, c.diagnostic) << printed;
        EXPECT_EQ(record.extra, hasExtra ? 6 : 0);
        EXPECT_EQ(in.ReadInt32(), 0x77);
    }
}

TEST_F(LevelSaveTest, DoorsComeBackFromTheirSquareFlagsOpenAndLockedAsTheyWere) {
    struct Case {
        const char* label;
        uint8_t doorFlags;
        bool sideBySide;
        bool open;
        bool locked;
        int32_t kicksBefore;  // failed kicks on each part before the save; a load starts again at 0
    };
    // Going by these cases, bit 1 puts the door parts side by side, bit 2 locks them, and bit 4
    // opens them; 0 gives a closed door along y.
    const Case cases[] = {
        {"side by side, open", 1 | 4, true, true, false, 0},
        {"side by side, locked", 1 | 2, true, false, true, 0},
        {"side by side, locked after two failed kicks", 1 | 2, true, false, true, 2},
        {"along y, closed", 0, false, false, false, 0},
        {"along y, open and unlocked after a kick", 4, false, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Level* level = new Level(0, 1);
        level->SetSize(7, 5);
        GameLevels.push_back(level);
        // The door square sits in the middle of solid wall, with a square free on each side in
        // both directions.
        for (LevelCell& cell : level->squares) cell.type = SquareType::Wall;
        level->GetCell(3, 2)->type = SquareType::Door;
        level->GetCell(3, 2)->doorFlags = c.doorFlags;
        testing::internal::CaptureStdout();
        // Builds door objects from the square's flags; what it prints is captured and dropped.
        FixBadDoors(*level);
        testing::internal::GetCapturedStdout();
        for (GameObj* obj : level->objects) {
            // Kicks are set on every part to show they are not carried through the save.
            if (Door* door = dynamic_cast<Door*>(obj)) door->kicks = c.kicksBefore;
        }
        SaveWriter out;
        ASSERT_TRUE(level->Save(out));
        Level* loaded = LoadLevel(out.Buffer(), kCurrentSaveVersion, nullptr);
        ASSERT_NE(loaded, nullptr);
        int32_t doors = 0;
        // Checks the door square and its two neighbours along the door's axis. Every object there
        // must be a Door, and there must be three in all.
        for (int32_t offset = -1; offset <= 1; ++offset) {
            const int32_t x = c.sideBySide ? 3 + offset : 3;
            const int32_t y = c.sideBySide ? 2 : 2 + offset;
            for (GameObj* obj : loaded->GetCell(x, y)->contents) {
                Door* door = dynamic_cast<Door*>(obj);
                ASSERT_NE(door, nullptr);
                ++doors;
                EXPECT_EQ(door->open, c.open);
                EXPECT_EQ(door->locked != 0, c.locked);
                EXPECT_EQ(door->orientation, c.sideBySide ? 1 : 0);
                EXPECT_EQ(door->kicks, 0);
            }
        }
        EXPECT_EQ(doors, 3);
        SaveWriter again;
        ASSERT_TRUE(loaded->Save(again));
        // Equal bytes even when kicks were 2 before the first save, so kicks never reach the
        // stream.
        EXPECT_EQ(again.Buffer(), out.Buffer());
        for (Level* l : GameLevels) delete l;
        GameLevels.clear();
    }
}

TEST_F(LevelSaveTest, ChestLeversAreLinkedToTheLastUberChestOnTheirTarget) {
    Level level(0, 0);
    level.SetSize(4, 4);
    UberChest* first = new UberChest();
    UberChest* second = new UberChest();
    first->PlaceOnLevel(2, 2, &level, 0);
    // Both chests share (2,2); the lever is expected to take the second, the last one placed.
    second->PlaceOnLevel(2, 2, &level, 0);
    GameObj* keep = new GameObj();
    keep->PlaceOnLevel(3, 3, &level, 0);
    struct LeverCase {
        int32_t kind, tx, ty;
        GameObj* expected;
    };
    const LeverCase cases[] = {
        {3, 2, 2, second},  // the last uber chest of the square
        {3, 9, 9, keep},    // target outside the grid: keeps its link
        {3, 3, 3, keep},    // no uber chest there: keeps its link
        {1, 2, 2, keep},    // a wall lever is not a chest lever
    };
    std::vector<Lever*> levers;
    for (const LeverCase& c : cases) {
        Lever* lever = new Lever();
        lever->kind = c.kind;
        lever->targetX = c.tx;
        lever->targetY = c.ty;
        // Every lever starts linked to keep, so a lever the relink leaves alone still points at
        // keep.
        lever->linked = keep;
        // The levers stand on column 0, rows 0 to 3, away from the chest square.
        lever->PlaceOnLevel(0, static_cast<int32_t>(levers.size()), &level, 0);
        levers.push_back(lever);
    }
    RelinkChestLevers(&level);
    for (size_t i = 0; i < levers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(levers[i]->linked, cases[i].expected);
    }
}

TEST_F(LevelSaveTest, ObjectsLandOnTheLevelTheyWereReadWithWhenTwoLevelsShareDepthAndBranch) {
    Level* a = new Level(0, 1);
    a->SetSize(4, 4);
    GameLevels.push_back(a);
    Level* b = new Level(0, 1);
    b->SetSize(4, 4);
    b->branchId = a->branchId;
    GameLevels.push_back(b);
    (new GameObj())->PlaceOnLevel(1, 1, a, 0);
    (new GameObj())->PlaceOnLevel(2, 3, b, 0);
    SaveWriter out;
    ASSERT_TRUE(a->Save(out));
    // Both levels go into one writer and are read back in the same order.
    ASSERT_TRUE(b->Save(out));
    // The originals are freed first, so after the loads GameLevels can hold only the two read
    // levels.
    for (Level* level : GameLevels) delete level;
    GameLevels.clear();

    SaveReader in(out.Buffer());
    Level* readA = Level::LevelForLoading();
    testing::internal::CaptureStdout();
    ::LoadLevel(*readA, in);
    Level* readB = Level::LevelForLoading();
    ::LoadLevel(*readB, in);
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(in.Failed()) << in.Error();
    ASSERT_EQ(GameLevels, (std::vector<Level*>{readA, readB}));
    ASSERT_EQ(readA->objects.size(), 1u);
    ASSERT_EQ(readB->objects.size(), 1u);
    // Each level's only object sits on that level's own square, although the two levels share
    // depth and branch.
    EXPECT_EQ(readA->GetCell(1, 1)->contents, readA->objects);
    EXPECT_EQ(readB->GetCell(2, 3)->contents, readB->objects);
}

TEST_F(LevelSaveTest, HostileCountsAndClassKeysFailTheReaderWithoutAllocating) {
    // A valid 1 x 1 level; each case overwrites one word of it.
    const auto build = [](int32_t rooms, int32_t neighbours, int32_t width, int32_t height, int32_t objects,
                          uint32_t key, int32_t mines, int32_t counters, int32_t objectDepth = 0,
                          int32_t objectX = 0, int32_t objectY = 0) {
        SaveBytes b;
        b.i32(rooms);
        // A room record follows only when the count is 1. Any other count must be refused before
        // anything is read for it.
        if (rooms == 1) b.str("r").i32(0).i32(neighbours).i32(1).i32(0).i32(0).i32(0).i32(0).i32(1).i32(1).str("Hall").i32(0);
        b.i32(width).i32(height).i32(0).i32(0);
        // One square of type 1 with every flag word 0, including the marked word.
        b.u8(0).i32(1).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0);
        b.i32(objects);
        if (objects == 1) {
            // objectDepth, objectX and objectY are the words the load checks against the level's
            // depth and its grid.
            b.i32(key).i32(0).f32(0).f32(0).i32(0).i32(objectDepth).i32(objectX).i32(objectY);
            b.i32(0).i32(1).i32(1).i32(0).i32(1).i32(-1).str("");
        }
        b.i32(mines).i32(0xBAADF00D);
        // previousRoom -1, the counter count, the marker, then four zero side-dimension words.
        b.i32(-1).i32(counters).i32(0xDEADBEEF).i32(0).i32(0).i32(0).i32(0);
        return b.bytes;
    };
    const uint32_t plain = GetRegisteredClassHash("GameObj");
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // The sound case is the baseline: the same builder with valid words loads one object without
    // failing.
    const Case cases[] = {
        {"sound", build(1, 0, 1, 1, 1, plain, 0, 0), nullptr},
        {"room count", build(0x7FFFFFFF, 0, 1, 1, 0, 0, 0, 0), "count"},
        {"negative room count", build(-3, 0, 1, 1, 0, 0, 0, 0), "negative count"},
        {"neighbour count", build(1, 100000000, 1, 1, 0, 0, 0, 0), "count"},
        {"width", build(0, 0, 100000, 1, 0, 0, 0, 0), "squares"},
        {"negative height", build(0, 0, 1, -1, 0, 0, 0, 0), "squares"},
        {"grid larger than the file", build(0, 0, 1000, 1000, 0, 0, 0, 0), "larger than the rest"},
        {"object count", build(0, 0, 1, 1, 50000000, 0, 0, 0), "count"},
        {"unknown class key", build(0, 0, 1, 1, 1, 0x13572468, 0, 0), "unknown class key"},
        {"mine count", build(0, 0, 1, 1, 0, 0, 0x40000000, 0), "count"},
        {"script counter count", build(0, 0, 1, 1, 0, 0, 0, 0x10000000), "count"},
        // An object nothing would own, or one off the grid, would be gone at the next save.
        {"object of a level that is not there", build(1, 0, 1, 1, 1, plain, 0, 0, 7), "belongs to no level"},
        {"object x far off the grid", build(1, 0, 1, 1, 1, plain, 0, 0, 0, 100000, 0), "outside the 1 x 1 grid"},
        {"object x and y off the grid", build(1, 0, 1, 1, 1, plain, 0, 0, 0, -3, 100000), "outside the 1 x 1 grid"},
        {"object y just past the grid", build(1, 0, 1, 1, 1, plain, 0, 0, 0, 0, 1), "outside the 1 x 1 grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string printed;
        Level* level = LoadLevel(c.bytes, kCurrentSaveVersion, &printed);
        if (c.message == nullptr) {
            ASSERT_FALSE(reader_->Failed()) << reader_->Error();
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(level->objects.size(), 1u);
        } else {
            // Each hostile case must fail the reader with the named fragment in its error and
            // print a "save stream: " line.
            EXPECT_TRUE(reader_->Failed());
            EXPECT_NE(reader_->Error().find(c.message), std::string::npos) << reader_->Error();
            EXPECT_NE(printed.find("save stream: "), std::string::npos) << printed;
        }
        for (Level* l : GameLevels) delete l;
        GameLevels.clear();
    }
}

TEST_F(LevelSaveTest, AnObjectWithoutASaveRecordOfItsClassStopsTheSaveAndIsNamed) {
    Level* level = MakeSmallLevel();
    // Doors are never written, registered or not.
    EXPECT_EQ(FindUnsavableObject(level), nullptr);
    UnrecordedOrnament* ornament = new UnrecordedOrnament();
    // UnrecordedOrnament was never registered, so it has no save record, unlike the Door and
    // GameObj already on the level.
    ornament->PlaceOnLevel(1, 0, level, 0);
    EXPECT_EQ(FindUnsavableObject(level), ornament);
    EXPECT_EQ(MissingSaveRecordClass(ornament), "UnrecordedOrnament");
    SaveWriter out;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(level->Save(out));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("a UnrecordedOrnament on floor 2 at (1, 0) has no save record"), std::string::npos) << printed;
    // The refused save leaves nothing in the writer.
    EXPECT_EQ(out.BytesWritten(), 0u);
}

// A level refused part way takes back only its own bytes: what the writer held before it
// (the game's header and the levels saved earlier) stays as it was, and the writer goes on
// from there as if the refused level had never been started.
TEST_F(LevelSaveTest, ARefusedLevelLeavesTheEarlierBytesOfTheWriterAsTheyWere) {
    Level* level = MakeSmallLevel();
    (new GameObj())->PlaceOnLevel(0, 0, level, 0);
    UnrecordedOrnament* ornament = new UnrecordedOrnament();
    // Square (2,1) is written last, so the refusal comes after every other square's bytes were
    // already in the writer.
    ornament->PlaceOnLevel(2, 1, level, 0);  // the last square written

    // A writer with little room made in advance, so that the refused level grows it.
    SaveWriter out(16);
    std::vector<uint8_t> before;
    for (int32_t i = 0; i < 3000; ++i) {
        ASSERT_TRUE(out.WriteInt32(i * 7919));
        const uint32_t word = static_cast<uint32_t>(i * 7919);
        // Each word is expected low byte first, the same order the writer uses.
        for (int k = 0; k < 4; ++k) before.push_back(static_cast<uint8_t>((word >> (8 * k)) & 0xFFu));
    }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(level->Save(out));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(out.BytesWritten(), before.size());
    EXPECT_EQ(out.Buffer(), before);

    // Without the ornament the same level follows the earlier bytes exactly as it does alone.
    delete ornament;
    SaveWriter alone;
    ASSERT_TRUE(level->Save(alone));
    // The same writer, after the refusal, gets exactly the bytes that a writer of its own got for
    // the level.
    ASSERT_TRUE(level->Save(out));
    std::vector<uint8_t> expected = before;
    const std::vector<uint8_t> levelBytes = alone.Buffer();
    expected.insert(expected.end(), levelBytes.begin(), levelBytes.end());
    EXPECT_EQ(out.Buffer(), expected);
}

TEST_F(LevelSaveTest, LegacyStreamsNameClassesByTheirIndexInTheOldTable) {
    Level* level = new Level(0, 0);
    level->SetSize(1, 1);
    GameLevels.push_back(level);
    (new GameObj())->PlaceOnLevel(0, 0, level, 0);
    SaveWriter out;
    // The 1.0.6 layout has no marked word and names classes by their index in the old table.
    out.version = kSaveV1_0_6;
    ASSERT_TRUE(level->Save(out));
    // R, size, depth, branch, then the square's 37 - 4 bytes (no MarkedWall word) and K.
    const std::vector<uint8_t>& bytes = out.Buffer();
    // 4 (room count) + 16 (width, height, depth, branch) + 33 (square without the marked word) + 4
    // (object count) = 57, the offset of the class word.
    const size_t keyAt = 4 + 16 + 33 + 4;
    ASSERT_GT(bytes.size(), keyAt + 4);
    // Only the low byte of the class word is checked: 22 for GameObj.
    EXPECT_EQ(bytes[keyAt], 22);  // "GameObj" in the legacy table
    for (Level* l : GameLevels) delete l;
    GameLevels.clear();
    // Read back with the same version, the legacy index gives the object back.
    Level* read = LoadLevel(bytes, kSaveV1_0_6, nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(reader_->Failed()) << reader_->Error();
    EXPECT_EQ(read->objects.size(), 1u);
}

}  // namespace
