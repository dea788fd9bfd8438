// The quest log: which quests each tab lists, paging, the abandon buttons' hit test inside the
// list's clip, abandoning with every reference cleared, and whole openings on input scripts.
#include "interface/quest_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "interface/dialogs.h"
#include "interface/hud.h"
#include "interface/game_frame.h"
#include "interface/hud_draw.h"
#include "interface/menu_test_fixture.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/quest.h"
#include "levels/level.h"
#include "media/image.h"
#include "media/screen.h"
#include "platform/vfs.h"
#include "support/platform_fixtures.h"
#include "../media/image_test_support.h"

namespace {

QuestRecord* AddQuest(int32_t stage, const char* description) {
    QuestRecord* quest = new QuestRecord();
    quest->stage = stage;
    quest->description = description;
    ActiveQuests.push_back(quest);
    return quest;
}

class QuestLogTest : public testing::Test {
protected:
    void TearDown() override { ClearActiveQuests(); }
};

TEST_F(QuestLogTest, TabsSplitTheQuestsByStageInActiveOrder) {
    QuestRecord* a = AddQuest(0, "a");
    QuestRecord* b = AddQuest(2, "b");
    QuestRecord* c = AddQuest(1, "c");
    QuestRecord* d = AddQuest(2, "d");
    EXPECT_EQ(QuestLogEntries(0), (std::vector<QuestRecord*>{a, c}));
    EXPECT_EQ(QuestLogEntries(1), (std::vector<QuestRecord*>{b, d}));
    c->stage = 2;
    EXPECT_EQ(QuestLogEntries(1), (std::vector<QuestRecord*>{b, c, d}));
    ClearActiveQuests();
    EXPECT_TRUE(QuestLogEntries(0).empty());
    EXPECT_TRUE(QuestLogEntries(1).empty());
}

// The chosen tab shows as chosen, with the pointer on it or not, in a picture of its own; the
// other tab is at rest or lit under the pointer.
TEST_F(QuestLogTest, TheChosenTabShowsWhetherOrNotThePointerIsOnIt) {
    for (int32_t chosen = 0; chosen < 2; ++chosen) {
        for (const bool over : {false, true}) {
            SCOPED_TRACE("chosen " + std::to_string(chosen) + (over ? ", pointer on it" : ""));
            EXPECT_EQ(QuestLogTabState(chosen, chosen, over), 2);
            EXPECT_EQ(QuestLogTabState(1 - chosen, chosen, over), over ? 1 : 0);
        }
    }
    std::set<std::string> pictures;
    for (int32_t tab = 0; tab < 2; ++tab)
        for (int32_t state = 0; state < 3; ++state) pictures.insert(QuestLogTabPictureForTests(tab, state));
    EXPECT_EQ(pictures.size(), 6u) << "a tab's chosen picture is one of its others";
    EXPECT_STREQ(QuestLogTabPictureForTests(2, 0), "");
}

TEST_F(QuestLogTest, PagingDownStopsAtTheLastPage) {
    const struct {
        int32_t page, count;
        bool down;
    } cases[] = {{0, 0, false}, {0, 4, false}, {0, 5, true}, {1, 5, false}, {1, 9, true}, {2, 9, false}};
    for (const auto& c : cases) EXPECT_EQ(QuestLogCanPageDown(c.page, c.count), c.down) << c.page << "/" << c.count;
}

TEST_F(QuestLogTest, AbandonButtonsAnswerOnlyInsideTheListClip) {
    const struct {
        const char* name;
        int32_t rx, ry;
        std::vector<int32_t> heights;
        int32_t entry;
    } cases[] = {
        {"first button", 100, 130, {30, 30}, 0},
        {"first button's corners", 89, 116, {30, 30}, 0},
        {"far corner", 121, 148, {30, 30}, 0},
        {"left of it", 88, 130, {30, 30}, -1},
        {"second button", 100, 160, {30, 30}, 1},
        {"only the first hit counts", 100, 148, {30, 30}, 0},
        {"below the last button", 100, 190, {30, 30}, -1},
        {"a button partly below the clip, inside it", 100, 447, {300, 30}, 1},
        {"the same button below the clip", 100, 449, {300, 30}, -1},
        {"a button wholly below the clip", 100, 470, {340, 30}, -1},
        {"no entries", 100, 130, {}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(QuestAbandonButtonAt(c.rx, c.ry, c.heights), c.entry) << c.name;
}

TEST_F(QuestLogTest, AbandoningClearsEveryReferenceAndDestroysOnlyThatQuest) {
    // The hero first: a new hero starts with an empty backpack and cursor.
    Player hero;
    Player* savedHero = CurrentPlayer;
    CurrentPlayer = &hero;
    QuestRecord* kept = AddQuest(0, "kept");
    QuestRecord* gone = AddQuest(1, "gone");
    Level* here = new Level(0, 0);
    here->SetSize(10, 10);
    Level* there = new Level(1, 0);
    there->SetSize(10, 10);
    GameLevels.push_back(here);
    GameLevels.push_back(there);
    MonsterRecord record;
    Monster* horde = new Monster(&record);
    horde->quest = gone;
    there->AddObject(horde);
    Monster* other = new Monster(&record);
    other->quest = kept;
    there->AddObject(other);
    Item* onFloor = new Item();
    onFloor->quest = gone;
    here->AddObject(onFloor);
    Item* inPack = new Item();
    inPack->quest = gone;
    InventoryGrid.cells[5] = inPack;
    Item* onCursor = new Item();
    onCursor->quest = gone;
    SetCursorItem(onCursor);
    Item* onBelt = new Item();
    onBelt->quest = gone;
    hero.quickSlots[2] = onBelt;

    AbandonQuest(gone);
    EXPECT_EQ(ActiveQuests, (std::vector<QuestRecord*>{kept}));
    EXPECT_EQ(horde->quest, nullptr);
    EXPECT_EQ(other->quest, kept);
    EXPECT_EQ(onFloor->quest, nullptr);
    EXPECT_EQ(inPack->quest, nullptr);
    EXPECT_EQ(onCursor->quest, nullptr);
    EXPECT_EQ(onBelt->quest, nullptr);
    // A record that is not active is left alone.
    QuestRecord stranger;
    AbandonQuest(&stranger);
    EXPECT_EQ(ActiveQuests.size(), 1u);

    hero.quickSlots[2] = nullptr;
    CurrentPlayer = savedHero;
    delete onBelt;
    ClearCursorItem();
    delete onCursor;
    InventoryGrid.cells[5] = nullptr;
    delete inPack;
    for (Level* level : GameLevels) delete level;
    GameLevels.clear();
}

// The panel stands centred on the screen, raised where it would run onto the bottom bar (on
// 1280 x 720 the centred 480-pixel panel reached 8 pixels onto it), never above the screen's top;
// with the interface hidden, or on a screen tall enough, it keeps the centre.
TEST_F(QuestLogTest, ThePanelLiesAboveTheBottomBarAndInsideTheScreen) {
    struct Case {
        int32_t width, height;
        int32_t hideInterface;
        int32_t wantTop;  // -1: only "above the bar"
    };
    const ScreenLayoutState saved = Layout;
    for (const Case& k : {Case{1280, 720, 0, -1}, Case{1024, 768, 0, -1}, Case{1280, 1024, 0, 512 - 240},
                          Case{1280, 720, 1, 360 - 240}, Case{800, 560, 0, 0}}) {
        SCOPED_TRACE(std::to_string(k.width) + " x " + std::to_string(k.height) + " hidden " +
                     std::to_string(k.hideInterface));
        Layout = ScreenLayoutState();
        Layout.screenWidth = k.width;
        Layout.screenHeight = k.height;
        Layout.hideInterface = k.hideInterface;
        const QuestLogCorner at = QuestLogPlace(502, 480);
        EXPECT_EQ(at.left, k.width / 2 - 251);
        EXPECT_GE(at.top, 0);
        if (k.wantTop >= 0) {
            EXPECT_EQ(at.top, k.wantTop);
        } else {
            EXPECT_LE(at.top + 480, BottomBarTop()) << "the panel runs onto the bottom bar";
            const int32_t centred = k.height / 2 - 240;
            EXPECT_TRUE(at.top == centred || at.top + 480 == BottomBarTop()) << "raised further than the bar asks";
        }
    }
    Layout = saved;
}

class QuestLogWindowTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MenuBarHover = false;
        QuestUIArtLoad();
    }
    void TearDown() override {
        ClearActiveQuests();
        FreeQuestUIArtForTests();
        MenuScreenTest::TearDown();
    }
    // The 502 x 480 panel on 1280 x 720 is at (389, 112), raised off the bottom bar: the first
    // abandon button covers (478..510, 228..260), the completed tab (781..859, 142..161).
};

TEST_F(QuestLogWindowTest, AbandonAsksAndOnlyYeaRemovesTheQuest) {
    QuestRecord* first = AddQuest(0, "Find the lost spoon.");
    AddQuest(2, "Bring back the bees.");
    // Nay keeps it.
    Script("wait 40\nclick 1 490 250\nwait 40\nclick 1 740 458\nwait 40\nkey escape");
    ShowQuestLog();
    ASSERT_EQ(ActiveQuests.size(), 2u);
    EXPECT_EQ(ActiveQuests[0], first);
    // Yea on the completed tab's first entry removes the completed quest.
    Script("wait 40\nclick 1 820 160\nwait 40\nclick 1 490 250\nwait 40\nclick 1 540 458\nwait 40\nkey escape");
    ShowQuestLog();
    EXPECT_EQ(ActiveQuests, (std::vector<QuestRecord*>{first}));
    // Yea on the first tab.
    Script("wait 40\nclick 1 490 250\nwait 40\nclick 1 540 458\nwait 40\nclick 1 490 250\nwait 40\nkey escape");
    ShowQuestLog();
    EXPECT_TRUE(ActiveQuests.empty());
}

// An entry at least as tall as its checkbox and button column moves the next entry's button
// down where it is drawn; a click on that button, as drawn below a one-line entry, abandons
// the second quest (the first button ends at 260, the second is drawn at 291..323).
TEST_F(QuestLogWindowTest, TheNextEntrysButtonAnswersWhereItIsDrawn) {
    QuestRecord* first = AddQuest(0, "Wig.");
    AddQuest(0, "Wag.");
    Script("wait 40\nclick 1 490 305\nwait 40\nclick 1 540 458\nwait 40\nkey escape");
    ShowQuestLog();
    EXPECT_EQ(ActiveQuests, (std::vector<QuestRecord*>{first}));
}

// Each entry's checkbox and abandon button show whole, and nothing of a description hides
// under them: a long description's lines all begin at the same x, and the next entry starts
// below the button of the one before.
TEST_F(QuestLogWindowTest, NoDescriptionHidesUnderTheButtonsNorAButtonUnderTheNextEntry) {
    // The first entry: checkbox at (477, 200), abandon button at (478, 228), 32 x 32.
    std::string words;
    for (int i = 0; i < 40; ++i) words += "Wig ";
    const char* const script = "wait 40\nmove 1200 40\nwait 40\nkey escape";
    // The description's pixels: the log with it, against the log with an empty one.
    AddQuest(0, "");
    Script(script);
    ShowQuestLog();
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> blank(NewScreenSized(1280, 720), SDL_FreeSurface);
    SDL_BlitSurface(ScreenSurface, nullptr, blank.get(), nullptr);
    ClearActiveQuests();
    AddQuest(0, words.c_str());
    Script(script);
    ShowQuestLog();
    // The leftmost pixel of the text in the first line's rows, and in the rows of lines 2 and 3
    // that pass the button. A text pixel is one the black ink darkens plainly (the button's
    // translucent edge lets a trace of what lies under it through).
    auto leftmost = [&](int fromY, int toY) {
        int best = 100000;
        for (int y = fromY; y < toY; ++y) {
            for (int x = 477; x < 837; ++x) {
                const uint32_t a = MenuPixelRgb(ScreenSurface, x, y);
                const uint32_t b = MenuPixelRgb(blank.get(), x, y);
                int darker = 0;
                for (int shift : {0, 8, 16}) darker += int((b >> shift) & 0xFF) - int((a >> shift) & 0xFF);
                if (darker > 150) best = std::min(best, x);
            }
        }
        return best;
    };
    const int firstLine = leftmost(200, 216);
    ASSERT_LT(firstLine, 837) << "no description drawn";
    EXPECT_EQ(leftmost(228, 260), firstLine) << "lines beside the button begin further right: hidden under it";
    // Two short entries: the second must leave the first's button and checkbox whole.
    ClearActiveQuests();
    AddQuest(0, "Wig.");
    AddQuest(0, "Wag.");
    Script(script);
    ShowQuestLog();
    SDL_Surface* button = LoadImage("ui/gameplay/quest_abandon0.png");
    SDL_Surface* box = LoadImage("ui/panel_quest_checkbox_blank.png");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(OpaquePixelsNotShown(box, ScreenSurface, 477, 200), 0);
    EXPECT_EQ(OpaquePixelsNotShown(button, ScreenSurface, 478, 228), 0) << "the next entry covers the first entry's button";
    SDL_FreeSurface(button);
    SDL_FreeSurface(box);
}

// The log over a game folder made here: its background picture is damaged, its first abandon
// button a plain red square, every other picture of it missing. The fonts stay open from the
// game folder of the base fixture.
class QuestLogArtTest : public QuestLogWindowTest {
protected:
    void SetUp() override {
        QuestLogWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        FreeQuestUIArtForTests();  // the game folder's pictures: the log reads this folder's
        PHYSFS_deinit();
        folder_.reset(new ScopedWorkingDir(tmp_.path()));
        ASSERT_TRUE(folder_->ok());
        ASSERT_TRUE(MakeFileWithParents("ui/gameplay/panel_quest_bg.png", "not a picture at all"));
        std::vector<uint8_t> red;
        for (int i = 0; i < 32 * 32; ++i) red.insert(red.end(), {220, 30, 30, 255});
        const media_test::Bytes button = media_test::EncodePng(32, 32, 4, red);
        ASSERT_TRUE(MakeFileWithParents("ui/gameplay/quest_abandon0.png", std::string(button.begin(), button.end())));
        MountDataTree();
    }
    void TearDown() override {
        folder_.reset();  // back in the game folder; the base fixtures let go of this tree
        QuestLogWindowTest::TearDown();
    }

    TempDir tmp_;
    std::unique_ptr<ScopedWorkingDir> folder_;
};

// Opened three times, the log reports its damaged picture once (missing ones are not reported
// at all) and works each time without it: drawn at the fallback size, with the good picture in
// its place, a tab click and the close cross answered.
TEST_F(QuestLogArtTest, ADamagedPictureIsReportedOnceAndTheLogStillWorksWithoutIt) {
    AddQuest(0, "Find the lost spoon.");
    SDL_Surface* button = LoadImage("ui/gameplay/quest_abandon0.png");
    ASSERT_NE(button, nullptr);
    // The fallback 502 x 480 panel stands at (389, 112): the first abandon button at (478, 228),
    // the completed tab at (781..859, 142..161), the close cross at (871..891, 112..132).
    const struct {
        const char* name;
        const char* script;
        bool buttonShown;
    } openings[] = {
        {"closed by Escape", "wait 40\nmove 1200 40\nwait 40\nkey escape", true},
        {"on the completed tab, which is empty",
         "wait 40\nclick 1 820 150\nwait 40\nmove 1200 40\nwait 40\nkey escape", false},
        {"closed by its cross", "wait 40\nmove 1200 40\nwait 40\nclick 1 880 122", true},
    };
    std::string printed;
    for (const auto& opening : openings) {
        SCOPED_TRACE(opening.name);
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
        Script(opening.script);
        testing::internal::CaptureStdout();
        ShowQuestLog();
        printed += testing::internal::GetCapturedStdout();
        const int hidden = OpaquePixelsNotShown(button, ScreenSurface, 478, 228);
        if (opening.buttonShown) {
            EXPECT_EQ(hidden, 0);
        } else {
            EXPECT_GT(hidden, 0);
        }
    }
    SDL_FreeSurface(button);
    EXPECT_EQ(ActiveQuests.size(), 1u);
    size_t reports = 0;
    const std::string report = "Could not load resource";
    for (size_t at = printed.find(report); at != std::string::npos; at = printed.find(report, at + 1)) ++reports;
    EXPECT_EQ(reports, 1u) << printed;
    EXPECT_NE(printed.find("Could not load resource 'ui/gameplay/panel_quest_bg.png'"), std::string::npos) << printed;
}

}  // namespace
