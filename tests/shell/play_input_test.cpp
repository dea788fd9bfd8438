// The play-screen routines: footsteps, entering squares (shop music, theft, ambient lines,
// what lies there), acting on a clicked square, the belt, the minimap buttons, the drags of the
// inventory, the crafting panel and the lutefisk window, and the colour-key test.
#include "shell/play_input_fixture.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "core/random.h"
#include "interface/minimap.h"
#include "items_fixtures/item_db.h"
#include "levels/object_queue.h"
#include "media/music.h"
#include "media/screen.h"
#include "shell/level_change.h"
#include "support/source_files.h"

namespace {

using namespace play_input_test;

// Counts what the hero's entry does to it.
class EnteredCounter : public GameObj {
public:
    // Counts each time the hero's entry reaches this object. When moveHeroTo is set, it moves the
    // hero to column moveHeroTo of row 1 during that call, so the test can show that objects after
    // it on the square are no longer told.
    void PlayerEntered() override {
        ++entries;
        if (moveHeroTo >= 0) CurrentPlayer->PlaceOnLevel(moveHeroTo, 1, CurrentLevel, 1);
    }
    int32_t entries = 0;
    // -1 leaves the hero where it is; any other value is the column the hero is moved to on entry.
    int32_t moveHeroTo = -1;
};

// Records the order in which Activate is asked.
std::vector<std::string> Asked;
// A test object that appends its name to the shared Asked list on each Activate call and returns a
// fixed answer. The blocking flag becomes blocksMovement, and the door-or-lever value is what
// IsDoorOrLever reports.
class Actor : public GameObj {
public:
    Actor(std::string name, bool blocking, int32_t doorOrLever, int32_t answer)
        : name_(std::move(name)), door_(doorOrLever), answer_(answer) {
        blocksMovement = blocking ? 1 : 0;
    }
    int32_t Activate() override {
        // Asked is shared by every Actor, so its order is the order in which ActivateSquareObjects
        // reached them.
        Asked.push_back(name_);
        return answer_;
    }
    int32_t IsDoorOrLever() override { return door_; }

private:
    std::string name_;
    int32_t door_;
    int32_t answer_;
};

// The fixture copies the text database's random lines when it is built and restores them in
// TearDown, so a test that replaces or clears them leaves the next test unaffected.
class PlayRoutinesTest : public PlayInputTest {
protected:
    void TearDown() override {
        GetTextDB().randomLines = savedLines_;
        PlayInputTest::TearDown();
    }
    void Enter(int32_t x, int32_t y) {
        // The hero is put on the square first and the entry handler runs afterwards, so the
        // handler sees the hero's new square.
        hero->PlaceOnLevel(x, y, level, 0);
        HandlePlayerEnteredSquare();
    }
    std::vector<std::string> savedLines_ = GetTextDB().randomLines;
};

TEST_F(PlayRoutinesTest, EveryEnteredSquareOffersOneRandomLineAndNoLinesOfferNothing) {
    GetTextDB().randomLines = {"A drip.", "A creak.", "A sigh."};
    // Seeding with 5 before entering and again before the expected draw replays the same first
    // number. The test expects the line taken from that draw.
    CSRand(5);
    const size_t before = AmbientMessagesForTests().size();
    Enter(6, 5);
    ASSERT_EQ(AmbientMessagesForTests().size(), before + 1);
    CSRand(5);
    // 32767 / 3 + 1 is 10923, so any CRand result from 0 to 32767 maps to index 0, 1 or 2. For
    // example, 32767 / 10923 is 2.
    const int32_t index = CRand() / (32767 / 3 + 1);
    EXPECT_EQ(AmbientMessagesForTests().back(), GetTextDB().randomLines[static_cast<size_t>(index)]);

    // With the list empty, entering a square adds no message.
    GetTextDB().randomLines.clear();
    const size_t now = AmbientMessagesForTests().size();
    Enter(7, 5);
    EXPECT_EQ(AmbientMessagesForTests().size(), now);
}

TEST_F(PlayRoutinesTest, EnteringASquareSetsTheRoomAndTellsWhatLiesThereUntilTheHeroIsMovedAway) {
    level->GetCell(6, 5)->room = 4;
    // The three counters are placed in the order first, mover, last. The test expects entry to
    // reach them in that order and to stop once mover has moved the hero to (2, 1).
    auto* first = new EnteredCounter();
    auto* mover = new EnteredCounter();
    auto* last = new EnteredCounter();
    first->PlaceOnLevel(6, 5, level, 0);
    mover->PlaceOnLevel(6, 5, level, 0);
    last->PlaceOnLevel(6, 5, level, 0);
    mover->moveHeroTo = 2;
    Enter(6, 5);
    EXPECT_EQ(hero->currentRoom, 4);
    EXPECT_EQ(first->entries, 1);
    EXPECT_EQ(mover->entries, 1);
    EXPECT_EQ(last->entries, 0) << "the hero was moved away before its turn";
}

// Inside a monster zoo the brawl tune is held against the dungeon rotation until the level
// changes, as a shop's is.
TEST_F(PlayRoutinesTest, EnteringAMonsterZooHoldsItsTuneUntilTheLevelChanges) {
    level->GetCell(6, 5)->type = SquareType::ZooFloor;
    // The zoo flag is cleared before and after the test because it is global state that would
    // otherwise carry into later tests.
    HeroInMonsterZoo = false;
    Enter(6, 5);
    EXPECT_TRUE(HeroInMonsterZoo);
    EXPECT_TRUE(HeldTrackFlag);
    Enter(7, 5);
    EXPECT_TRUE(HeldTrackFlag) << "leaving the zoo floor does not end the brawl";
    HeroInMonsterZoo = false;
}

TEST_F(PlayRoutinesTest, ShopMusicPlaysOnceOnEntryAndLeavingPaidUpGoesBackToTheDungeonTunes) {
    level->GetCell(6, 5)->type = SquareType::ShopFloor;
    level->GetCell(7, 5)->type = SquareType::ShopFloor;
    Enter(6, 5);
    EXPECT_EQ(CurrentMusicIntroForTests(), "tunes/shop-open.ogg");
    EXPECT_EQ(CurrentMusicLoopForTests(), "tunes/shop-repeat.ogg");
    EXPECT_TRUE(HeldTrackFlag);
    EXPECT_EQ(HeroInShopFlag, 1);
    // A marker tune shows whether a later entry restarts the music. If it is still the intro after
    // the next entry, nothing new was started.
    PlayMusic("tunes/marker.ogg", "");
    Enter(7, 5);
    EXPECT_EQ(CurrentMusicIntroForTests(), "tunes/marker.ogg") << "the shop tune starts once";
    // (8, 5) is plain floor, so this step leaves the shop with nothing unpaid.
    Enter(8, 5);
    EXPECT_EQ(HeroInShopFlag, 0);
    EXPECT_FALSE(HeldTrackFlag);
    // rfind with position 0 only matches at the start, so this checks that the intro path begins
    // with "tunes/".
    EXPECT_EQ(CurrentMusicIntroForTests().rfind("tunes/", 0), 0u);
    EXPECT_NE(CurrentMusicIntroForTests(), "tunes/marker.ogg") << "a dungeon tune is forced";
    EXPECT_EQ(level->shopkeepersAngry, 0);

    // Angry keepers: no shop music on the way back in.
    level->shopkeepersAngry = 1;
    PlayMusic("tunes/marker.ogg", "");
    Enter(7, 5);
    EXPECT_EQ(CurrentMusicIntroForTests(), "tunes/marker.ogg");
    EXPECT_EQ(HeroInShopFlag, 0);
}

TEST_F(PlayRoutinesTest, LeavingTheShopFloorWithUnpaidGoodsIsTheft) {
    // The theft case runs with its own 1280 x 720 32-bit surface as the screen and with scripted
    // input. The previous surface is put back and this one freed at the end.
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 1280, 720, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(screen, nullptr);
    SDL_Surface* savedScreen = ScreenSurface;
    ScreenSurface = screen;
    level->GetCell(6, 5)->type = SquareType::ShopFloor;
    auto* goods = Own<CountingItem>(0);
    goods->unpaid = 1;
    Enter(6, 5);
    // The unpaid goods go into the backpack grid only after entering the shop square, so the hero
    // is carrying them when stepping off onto (7, 5).
    InventoryGrid.cells[0] = goods;
    // The script waits 40 ms and then presses return. With fixed 16 ms frames, that answers
    // whatever the theft step waits on before play resumes.
    ASSERT_TRUE(OpenInputScriptText("wait 40\nkey return\n"));
    SetFixedFrameTime(16);
    Enter(7, 5);
    EXPECT_EQ(level->shopkeepersAngry, 1);
    EXPECT_EQ(goods->unpaid, 0) << "the angry keepers count everything as paid";
    EXPECT_EQ(CurrentMusicIntroForTests(), "tunes/thief-open.ogg");
    EXPECT_EQ(CurrentMusicLoopForTests(), "tunes/thief-repeat.ogg");
    EXPECT_TRUE(HeldTrackFlag);
    EXPECT_EQ(HeroInShopFlag, 0);
    ScreenSurface = savedScreen;
    SDL_FreeSurface(screen);
}

TEST_F(PlayRoutinesTest, ActingOnASquareTriesBlockersThenTheRestThenDoorsAndLevers) {
    struct Case {
        const char* what;
        int32_t doorAnswer;
        int32_t floorAnswer;
        std::vector<std::string> asked;
        int turns;
    };
    // Each case gives the door's and the rug's answers, the names expected in Asked and the turns
    // expected. A nonzero answer stops the search and spends one turn.
    const Case cases[] = {
        {"nothing acts", 0, 0, {"monster", "rug", "door"}, 0},
        {"the item acts first after the blocker", 1, 1, {"monster", "rug"}, 1},
        {"the door is last", 1, 0, {"monster", "rug", "door"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Asked.clear();
        TurnCount = 0;
        // The objects are placed as door, rug, monster, which is the reverse of the expected
        // asking order. This shows that the order comes from blocking and door-ness, not from
        // placement. Each pass builds and deletes its own three objects.
        auto* door = new Actor("door", true, 1, c.doorAnswer);
        auto* rug = new Actor("rug", false, 0, c.floorAnswer);
        auto* monster = new Actor("monster", true, 0, 0);
        door->PlaceOnLevel(6, 5, level, 0);
        rug->PlaceOnLevel(6, 5, level, 0);
        monster->PlaceOnLevel(6, 5, level, 0);
        ActivateSquareObjects(6, 5);
        EXPECT_EQ(Asked, c.asked);
        EXPECT_EQ(TurnCount, c.turns);
        delete door;
        delete rug;
        delete monster;
    }
    // A key walk under way: the click only empties the queue.
    MoveKeyQueue.push_front(Key(SDLK_d));
    Asked.clear();
    auto* rug = new Actor("rug", false, 0, 1);
    rug->PlaceOnLevel(6, 5, level, 0);
    ActivateSquareObjects(6, 5);
    EXPECT_TRUE(Asked.empty());
    EXPECT_TRUE(MoveKeyQueue.empty());
    delete rug;
}

TEST_F(PlayRoutinesTest, BeltClicksTakeSwapStackAndStow) {
    auto* arrows = Own<CountingItem>(0);
    arrows->type = 1;
    arrows->stackable = 1;
    arrows->count = 5;
    auto* more = Own<CountingItem>(0);
    more->type = 1;
    more->stackable = 1;
    more->count = 3;
    auto* potion = Own<CountingItem>(0);
    potion->type = 3;
    // The belt's left edge is at x 262 and slots are 36 pixels apart. Adding 5 puts each click
    // inside slot 0 or slot 1.
    const int slot0x = 262 + 5;
    const int slot1x = 262 + 36 + 5;
    const int y = 660;
    // x 261 is one pixel left of the belt, so the click is not handled.
    EXPECT_FALSE(HandleBeltClick(261, y));
    EXPECT_TRUE(HandleBeltClick(262 + 324, 684)) << "edges count as inside";

    hero->quickSlots[0] = arrows;
    // A click on a filled slot with nothing held lifts the slot's item onto the cursor. A click on
    // an empty slot while holding puts it down.
    EXPECT_TRUE(HandleBeltClick(slot0x, y));
    EXPECT_EQ(GetCursorItem(), arrows);
    EXPECT_EQ(hero->quickSlots[0], nullptr);
    EXPECT_TRUE(HandleBeltClick(slot1x, y));
    EXPECT_EQ(hero->quickSlots[1], arrows);
    EXPECT_EQ(GetCursorItem(), nullptr);

    // A stack of the same kind takes the held count over.
    auto* extra = new CountingItem(0);
    extra->type = 1;
    extra->stackable = 1;
    extra->count = 2;
    SetCursorItem(extra);
    EXPECT_TRUE(HandleBeltClick(slot1x, y));
    EXPECT_EQ(arrows->count, 7);
    EXPECT_EQ(GetCursorItem(), nullptr);
    AdvanceTurn();  // the emptied stack goes with the turn's deletions

    hero->quickSlots[0] = more;
    SetCursorItem(potion);
    // SelectedSkillItem points at the item about to leave the belt. The swap is expected to clear
    // it.
    SelectedSkillItem = more;
    EXPECT_TRUE(HandleBeltClick(slot0x, y));
    EXPECT_EQ(hero->quickSlots[0], potion);
    EXPECT_EQ(GetCursorItem(), more) << "different kinds swap";
    EXPECT_EQ(SelectedSkillItem, nullptr);

    // Shift stows into the backpack.
    ClearCursorItem();
    // Shift is set only around the click and reset straight after, so no later click sees it held.
    SDL_SetModState(KMOD_LSHIFT);
    EXPECT_TRUE(HandleBeltClick(slot0x, y));
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(hero->quickSlots[0], nullptr);
    EXPECT_TRUE(potion->inBackpack);
    EXPECT_EQ(GetCursorItem(), nullptr);
    // The potion now sits in the backpack grid, so the grid is emptied for the next test.
    InventoryGrid.Clear();
}

TEST_F(PlayRoutinesTest, TheBeltNeverMixesPaidAndUnpaidGoods) {
    const int slot0x = 262 + 5;
    const int y = 660;
    struct Case {
        int32_t beltUnpaid;
        int32_t heldUnpaid;
        bool alt;      // take one from the belt stack onto the held one
        bool joins;
    };
    // There are four unpaid pairings, each tried without and then with Alt. Stacks join only when
    // the belt item and the held item have the same unpaid value.
    const Case cases[] = {{0, 0, false, true}, {1, 1, false, true}, {0, 1, false, false}, {1, 0, false, false},
                          {0, 0, true, true},  {1, 1, true, true},  {0, 1, true, false},  {1, 0, true, false}};
    for (const Case& c : cases) {
        const std::string label = std::string(c.alt ? "alt, " : "") + "belt unpaid " + std::to_string(c.beltUnpaid) +
                                  ", held unpaid " + std::to_string(c.heldUnpaid);
        auto* belt = Own<CountingItem>(0);
        belt->type = 1;
        belt->stackable = 1;
        belt->count = 4;
        belt->unpaid = c.beltUnpaid;
        // held is a plain new because a plain join queues it for deletion, while a swap leaves it
        // on the belt or the cursor.
        auto* held = new CountingItem(0);
        held->type = 1;
        held->stackable = 1;
        held->count = 2;
        held->unpaid = c.heldUnpaid;
        hero->quickSlots[0] = belt;
        SetCursorItem(held);
        SDL_SetModState(c.alt ? KMOD_LALT : KMOD_NONE);
        EXPECT_TRUE(HandleBeltClick(slot0x, y)) << label;
        SDL_SetModState(KMOD_NONE);
        if (c.joins && !c.alt) {
            // A plain join counts the held stack over: 4 + 2 = 6 on the belt. DeleteQueuedObjects
            // then frees the emptied held item, so the queue is empty at the check below.
            EXPECT_EQ(belt->count, 6) << label;
            EXPECT_EQ(hero->quickSlots[0], belt) << label;
            EXPECT_EQ(GetCursorItem(), nullptr) << label;
            EXPECT_EQ(belt->unpaid, c.beltUnpaid) << label;
            DeleteQueuedObjects();
        } else if (c.joins) {
            // Alt moves one from the belt onto the held stack: 4 - 1 = 3 and 2 + 1 = 3.
            EXPECT_EQ(belt->count, 3) << label;
            EXPECT_EQ(held->count, 3) << label;
            EXPECT_EQ(GetCursorItem(), held) << label;
        } else {
            // Unlike goods change places; nothing is counted over.
            EXPECT_EQ(belt->count, 4) << label;
            EXPECT_EQ(held->count, 2) << label;
            EXPECT_EQ(belt->unpaid, c.beltUnpaid) << label;
            EXPECT_EQ(held->unpaid, c.heldUnpaid) << label;
            EXPECT_TRUE(PlayerHasUnpaidItem()) << label;
        }
        EXPECT_EQ(QueuedDeletionCountForTests(), 0u) << label;
        // held is deleted only if it is still on the belt or the cursor. After a plain join it has
        // already been freed with the queue.
        if (hero->quickSlots[0] == held || GetCursorItem() == held) delete held;
        // The slot and the cursor are emptied so the next case starts from an empty belt and hand.
        hero->quickSlots[0] = nullptr;
        ClearCursorItem();
    }
}

TEST_F(PlayRoutinesTest, MinimapButtonsStopAtTheSmallestAndLargestSize) {
    // Each click lands on a corner or the middle of the button as it lies at the size then
    // shown (the buttons move left as the map grows).
    struct Click {
        bool enlarge;
        // dx and dy are offsets from 0 to 13 into the button, which reach its corners and middle.
        int dx, dy;
        int32_t size;
    };
    // The map starts at size 0. Three enlarge clicks reach 3 and a fourth stays at 3. Three shrink
    // clicks return to 0 and a fourth stays at 0.
    const Click clicks[] = {
        {true, 6, 6, 1},  {true, 0, 13, 2},  {true, 13, 0, 3},  {true, 6, 6, 3},
        {false, 6, 6, 2}, {false, 13, 13, 1}, {false, 0, 0, 0}, {false, 6, 6, 0},
    };
    for (const Click& c : clicks) {
        // The button's rectangle is taken again before each click from the size shown at that
        // moment, because the buttons shift as the map's size changes.
        const SDL_Rect r = c.enlarge ? MinimapEnlargeButtonRect(Layout.minimapSize, 1280)
                                     : MinimapShrinkButtonRect(Layout.minimapSize, 1280);
        EXPECT_TRUE(InsideMinimap(r.x + c.dx, r.y + c.dy));
        EXPECT_TRUE(HandleMinimapSizeClick(r.x + c.dx, r.y + c.dy));
        EXPECT_EQ(Layout.minimapSize, c.size);
    }
    // This click on the map's corner is still reported as handled, while the size stays at 0.
    EXPECT_TRUE(HandleMinimapSizeClick(1280 - 20, 5)) << "on the map's top-right corner";
    EXPECT_EQ(Layout.minimapSize, 0);
    EXPECT_TRUE(HandleMinimapSizeClick(1280 - 5, 5));
    EXPECT_EQ(Layout.minimapSize, 0);
    const SDL_Rect below = MinimapShrinkButtonRect(0, 1280);
    EXPECT_FALSE(HandleMinimapSizeClick(below.x + 6, below.y + 14)) << "under the buttons, off the map";
    EXPECT_EQ(Layout.minimapSize, 0);
    // x 1169 on row 5 is not taken as a size click.
    EXPECT_FALSE(HandleMinimapSizeClick(1280 - 111, 5));
    EXPECT_EQ(hero->x, 5) << "no debug run: the map does not move the hero";
}

// The screenshot script's map picture enlarges the minimap with its "+" button: each click it
// gives after revealing the level (the debug keys Shift-L) lands on the button where it then
// stands, so every one makes the map a size larger.
TEST_F(PlayRoutinesTest, TheScreenshotScriptsMapClicksHitTheEnlargeButton) {
    // The script is cut from the reveal line up to the next "screenshot". Every "click 1 x y" line
    // in between is checked against the enlarge button as it stands after the clicks before it.
    const std::string script = ReadSourceFile("scripts/take_screenshots.sh");
    const size_t reveal = script.find("key l shift\n");
    ASSERT_NE(reveal, std::string::npos) << "the play session reveals the level";
    const size_t shot = script.find("screenshot", reveal);
    ASSERT_NE(shot, std::string::npos);
    std::istringstream lines(script.substr(reveal, shot - reveal));
    std::string line;
    int clicks = 0;
    ASSERT_EQ(Layout.screenWidth, 1280);
    Layout.minimapSize = 0;
    // Both Layout.minimapSize and MinimapSize are reset here and again at the end, so the walk
    // starts from the smallest map and leaves no size behind.
    MinimapSize = 0;
    while (std::getline(lines, line)) {
        int x = 0, y = 0;
        // Lines that are not left clicks fail the two-number scan and are skipped.
        if (std::sscanf(line.c_str(), "click 1 %d %d", &x, &y) != 2) continue;
        ++clicks;
        const int32_t before = Layout.minimapSize;
        const SDL_Rect grow = MinimapEnlargeButtonRect(before, 1280);
        // The check uses a half-open rectangle: x from grow.x up to but not including grow.x +
        // grow.w, and the same for y.
        EXPECT_TRUE(x >= grow.x && x < grow.x + grow.w && y >= grow.y && y < grow.y + grow.h)
            << line << " misses the button at " << grow.x << ", " << grow.y;
        EXPECT_TRUE(HandleMinimapSizeClick(x, y)) << line;
        EXPECT_EQ(Layout.minimapSize, before + 1) << line;
    }
    EXPECT_EQ(clicks, 2);
    Layout.minimapSize = 0;
    MinimapSize = 0;
}

TEST_F(PlayRoutinesTest, TheInventoryWindowDragsFromItsFrameAndKeepsItsTopOnScreen) {
    Layout.inventoryOpen = 1;
    // The panel sits at (750, 20). A press 100 pixels in lands on the grid and starts no drag,
    // while a press 5 pixels in lands on the frame and starts one.
    HandlePlayMouseDown(750 + 100, 20 + 100, false);  // on the grid: no drag
    EXPECT_FALSE(InventoryDrag.dragging);
    HandlePlayMouseDown(750 + 5, 20 + 5, false);
    ASSERT_TRUE(InventoryDrag.dragging);
    // The pointer moves 300 left and 100 up. x goes to 750 - 300 = 450, and y would be 20 - 100 =
    // -80 but is held at 0.
    DragInventoryPanel(750 + 5 - 300, 20 + 5 - 100);
    EXPECT_EQ(Layout.inventoryX, 450);
    EXPECT_EQ(Layout.inventoryY, 0);
    // The release reaches the drag state through the normal event path.
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1000, 400);
    HandleGameEvent();
    EXPECT_FALSE(InventoryDrag.dragging);
}

// The crafting panel and the open lutefisk window move while the pointer drags their title
// strips through the play screen's input; a press elsewhere drags neither, and a press and
// release on the window's close box, which reaches into its strip, closes the window.
TEST_F(PlayRoutinesTest, ThePanelAndTheLutefiskWindowDragByTheirTitleStripsAndTheCloseBoxCloses) {
    ToolkitLayout layout;
    ToolkitWindow& window = OpenLutefiskWindow(&layout, 900, 300);
    CraftPanel.open = true;  // 640 x 504 at (100, 40), clear of the window and above the bottom bar
    CraftPanel.x = 100;
    CraftPanel.y = 40;
    // Each drag pushes a press, one motion and a release, then calls HandleGameEvent once. The
    // test expects the whole sequence to have been handled after that call.
    const auto drag = [](int fromX, int fromY, int toX, int toY) {
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, fromX, fromY);
        SDL_Event motion = {};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.type = SDL_MOUSEMOTION;
        // Motion coordinates are stored as Uint16, so they are cast.
        motion.motion.x = static_cast<Uint16>(toX);
        motion.motion.y = static_cast<Uint16>(toY);
        ASSERT_EQ(SDL_PushEvent(&motion), 0);
        PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, toX, toY);
        HandleGameEvent();
    };
    struct Case {
        const char* what;
        int fromX, fromY, toX, toY;
        int windowX, windowY, panelX, panelY;
    };
    // Shifts add straight onto the start positions. For example, (910, 305) to (960, 345) moves
    // the window from (900, 300) to (950, 340). In the last case the panel's y would be 50 + 340 =
    // 390 but stops at 88.
    const Case cases[] = {
        {"the window's strip", 910, 305, 960, 345, 950, 340, 100, 40},
        {"the window below its strip", 960, 370, 1000, 400, 950, 340, 100, 40},
        {"the window's strip beside the close box", 950 + 220, 345, 950 + 230, 355, 960, 350, 100, 40},
        {"the panel's strip", 300, 50, 350, 70, 960, 350, 150, 60},
        {"the panel left of its strip", 160, 70, 200, 120, 960, 350, 150, 60},
        {"the panel's strip, far across the screen", 350, 70, 550, 50, 960, 350, 350, 40},
        {"the panel's strip, back again", 550, 50, 300, 50, 960, 350, 100, 40},
        {"the panel's strip at its start place", 300, 50, 500, 60, 960, 350, 300, 50},
        // Dragged down, it stops with its foot on the bottom bar's top (592 - 504).
        {"the panel's strip, down onto the bottom bar", 500, 60, 500, 400, 960, 350, 300, 88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drag(c.fromX, c.fromY, c.toX, c.toY);
        EXPECT_EQ(window.x, c.windowX);
        EXPECT_EQ(window.y, c.windowY);
        EXPECT_EQ(CraftPanel.x, c.panelX);
        EXPECT_EQ(CraftPanel.y, c.panelY);
        // Every case leaves both the window and the panel open, and every release ends both drags.
        EXPECT_TRUE(window.open);
        EXPECT_TRUE(CraftPanel.open);
        EXPECT_FALSE(ToolkitWindowDragging) << "the release ends the drag";
        EXPECT_FALSE(CraftPanel.dragging) << "the release ends the drag";
    }
    // The close box's left edge lies inside the strip: pressed and released there, it closes.
    drag(960 + 230, 350 + 8, 960 + 230, 350 + 8);
    EXPECT_FALSE(window.open);
    EXPECT_EQ(window.x, 960);
    // A closed window's strip starts no drag.
    drag(970, 355, 1000, 380);
    EXPECT_EQ(window.x, 960);
    EXPECT_EQ(window.y, 350);
}

TEST(ColorKeyPixel, ReadsEachPixelSizeByItsOwnBytesOnly) {
    struct Case {
        int bpp;
        Uint32 masks[3];
    };
    const Case cases[] = {
        {8, {0, 0, 0}},
        {16, {0xF800, 0x07E0, 0x001F}},
        {24, {0xFF0000, 0x00FF00, 0x0000FF}},
        {32, {0xFF0000, 0x00FF00, 0x0000FF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        const int w = 5;
        const int h = 3;
        // A buffer exactly as long as the pixels, so that a wide read of the last pixel would
        // run past it (the sanitizer build catches that).
        const int bytes = c.bpp / 8;
        // Every pixel starts as 0x11 bytes, so only the pixel set below can equal the key.
        std::vector<Uint8> pixels(static_cast<size_t>(w * h * bytes), 0x11);
        // The pitch is w * bytes, so there is no row padding and the last pixel ends at the
        // buffer's end.
        SDL_Surface* s = SDL_CreateRGBSurfaceFrom(pixels.data(), w, h, c.bpp, w * bytes, c.masks[0], c.masks[1],
                                                  c.masks[2], 0);
        ASSERT_NE(s, nullptr);
        // Each key has 0x22 in every byte of the pixel's width, so it matches the memset bytes
        // whatever the byte order.
        const Uint32 key = c.bpp == 8 ? 0x22 : c.bpp == 16 ? 0x2222 : c.bpp == 24 ? 0x222222 : 0x22222222;
        ASSERT_EQ(SDL_SetColorKey(s, SDL_SRCCOLORKEY, key), 0);
        // The last pixel starts at (5 * 3 - 1) * bytes. At 24 bits that is 14 * 3 = 42.
        Uint8* last = pixels.data() + (w * h - 1) * bytes;
        std::memset(last, 0x22, static_cast<size_t>(bytes));
        EXPECT_TRUE(IsColorKeyPixel(s, w - 1, h - 1));
        EXPECT_FALSE(IsColorKeyPixel(s, 0, 0));
        // x equal to w is one past the right edge, and -1 is left of it. Both must report false.
        EXPECT_FALSE(IsColorKeyPixel(s, w, 0)) << "outside the surface";
        EXPECT_FALSE(IsColorKeyPixel(s, -1, 2));
        // With the colour key turned off, even the matching pixel is not counted.
        SDL_SetColorKey(s, 0, 0);
        EXPECT_FALSE(IsColorKeyPixel(s, w - 1, h - 1)) << "no colour key";
        SDL_FreeSurface(s);
    }
    // A null surface reports false.
    EXPECT_FALSE(IsColorKeyPixel(nullptr, 0, 0));
}

}  // namespace
