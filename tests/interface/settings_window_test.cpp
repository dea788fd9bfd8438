// The in-game settings window: slider arithmetic, the click boxes, and whole openings driven
// by input scripts (sliders, toggles, help texts and every way out).
#include "interface/settings_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "shell/config.h"
#include "shell/game_lifecycle.h"
#include "shell/play_loop.h"
#include "shell/saved_games.h"
#include "core/text_db.h"
#include "creatures/player.h"
#include "interface/cursor.h"
#include "interface/hud_draw.h"
#include "interface/interface_size.h"
#include "interface/menu_test_fixture.h"
#include "interface/play_screen.h"
#include "interface/screens.h"
#include "levels/level.h"
#include "levels/tutorial.h"
#include "media/screen.h"
#include "media/sprite.h"
#include "platform/platform.h"

namespace {

// The table's pairs fit volume = offset × 100 / 290 and offset = volume × 290 / 100, each
// truncated. For example, 288 gives 99 (99.3) and 290 gives 100. By the same formulas volume 99
// becomes offset 287 and then volume 98, so a round trip can lose one step.
TEST(SettingsSliderTest, OffsetsAndVolumesConvertByTruncation) {
    const struct {
        int32_t offset;
        int32_t volume;
    } toVolume[] = {{0, 0}, {1, 0}, {3, 1}, {5, 1}, {145, 50}, {288, 99}, {289, 99}, {290, 100}};
    for (const auto& c : toVolume) EXPECT_EQ(SliderVolumeFromOffset(c.offset), c.volume) << c.offset;
    const struct {
        int32_t volume;
        int32_t offset;
    } toOffset[] = {{0, 0}, {1, 2}, {50, 145}, {99, 287}, {100, 290}};
    for (const auto& c : toOffset) EXPECT_EQ(SliderOffsetFromVolume(c.volume), c.offset) << c.volume;
}

// Each toggle's box is 18 × 18 from its relative corner, and only points strictly inside it count.
// For toggle 0 at (146, 15), x 147..163 and y 16..32 hit, while x 146, x 164 and y 15 miss. The
// left column has boxes at y 24, 44 and 64 (toggles 0–2). The right column at x 383 has only y 44
// and 64 (toggles 3 and 4), so (383, 24) gives −1.
TEST(SettingsTogglesTest, ClickBoxesAreStrictlyInside) {
    const struct {
        int32_t rx, ry, toggle;
    } cases[] = {
        {155, 24, 0}, {147, 16, 0}, {163, 32, 0}, {146, 24, -1}, {164, 24, -1}, {155, 15, -1},
        {155, 44, 1}, {155, 64, 2}, {155, 34, -1}, {383, 44, 3}, {383, 64, 4}, {383, 24, -1},
        {392, 64, -1}, {374, 64, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(SettingsToggleAt(c.rx, c.ry), c.toggle) << c.rx << "," << c.ry;
    // The index order matches the clicks in the scripts below: box 2 flips AutoLoot and box 3
    // flips use2XUI.
    const char* keys[] = {"AutoClick", "WASDActive", "AutoLoot", "use2XUI", "DisableClickToMove"};
    for (int32_t i = 0; i < kSettingsToggleCount; ++i) EXPECT_STREQ(GetSettingsTogglesForTests()[i].key, keys[i]);
}

// Loads the shipped text file's help entries (and clears them when it goes).
struct ShippedTextDB {
    // Clears the text DB before loading so entries left by an earlier test cannot mix with the
    // shipped ones. A missing file leaves xml empty, and the load's result on it decides loaded.
    ShippedTextDB() {
        std::ifstream in(std::string(VAULTMERE_SOURCE_DIR) + "/data/game/text.xml", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string xml = ss.str();
        ClearTextDB();
        loaded = LoadTextDBFromBuffer(xml.data(), xml.size(), "text.xml");
    }
    ~ShippedTextDB() { ClearTextDB(); }
    bool loaded = false;
};

// The names are compared as one vector, so both the set of help areas and their order are fixed:
// the five toggles, then the two sliders.
TEST(SettingsHelpTest, HelpAreasNameOnlyThisWindowsControlsAndStayClearOfClickBoxes) {
    ShippedTextDB db;
    ASSERT_TRUE(db.loaded);
    const std::vector<TextBlock>& blocks = GetQuestionBlocks("config");
    std::vector<std::string> names;
    for (const TextBlock& b : blocks) names.push_back(b.name);
    EXPECT_EQ(names, (std::vector<std::string>{"autoclick", "wasd", "autoloot", "largeui", "clicktomove", "music",
                                              "sound"}));
    // Every click box of the window outside a tutorial: x, y, right, bottom (relative).
    const SDL_Rect boxes[] = {
        {146, 15, 18, 18}, {146, 35, 18, 18}, {146, 55, 18, 18}, {374, 35, 18, 18}, {374, 55, 18, 18},
        {418, 18, 176, 24}, {418, 48, 176, 24}, {235, 84, 290, 18}, {235, 116, 290, 18},
        {38, 146, 140, 40}, {190, 146, 140, 40}, {374, 146, 140, 40}, {608, 0, 22, 22},
    };
    for (const TextBlock& b : blocks) {
        EXPECT_GT(b.w, 0) << b.name;
        EXPECT_GT(b.h, 0) << b.name;
        EXPECT_GE(b.x, 0) << b.name;
        // Only the horizontal extent is held to the panel; vertically a block only has to have a
        // positive height.
        EXPECT_LE(b.x + b.w, kSettingsPanelWidth) << b.name;
        for (const SDL_Rect& r : boxes) {
            // The comparisons are strict, so a help area whose edge only touches a box still
            // counts as overlapping. A block ending at x 145 clears the toggle box at 146; one
            // ending at 146 does not.
            const bool apart = b.x + b.w < r.x || r.x + r.w < b.x || b.y + b.h < r.y || r.y + r.h < b.y;
            EXPECT_TRUE(apart) << b.name << " overlaps the box at " << r.x << "," << r.y;
        }
    }
}

// Each test gets a 10 × 10 level with a player named Ada at (4, 4), set in the globals the window
// reads, plus the shipped help texts. AutoLoot and use2XUI are saved here and put back in TearDown
// because the toggle tests flip them.
class SettingsWindowTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        // A skipped or failed base setup leaves no screen to draw on, so nothing below may run.
        if (IsSkipped() || HasFatalFailure()) return;
        text_.reset(new ShippedTextDB());
        level_ = new Level(0, 0);
        level_->SetSize(10, 10);
        GameLevels.push_back(level_);
        CurrentLevel = level_;
        hero_ = new Player();
        CurrentPlayer = hero_;
        hero_->PlaceOnLevel(4, 4, level_, 0);
        hero_->name = "Ada";
        hero_->saveName = "Ada.sav";
        hero_->permadeath = 0;
        TutorialFlag = false;
        SaveOnLeaveFlag = false;
        MenuBarHover = false;
        // Every sound request is appended to Sounds() by name; the slider tests count these.
        SetSFXRequestObserverForTests(&CountSound);
        Sounds().clear();
        savedAutoLoot_ = AutoLoot;
        saved2x_ = use2XUI;
    }
    void TearDown() override {
        SetSFXRequestObserverForTests(nullptr);
        AutoLoot = savedAutoLoot_;
        use2XUI = saved2x_;
        TutorialFlag = false;
        SaveOnLeaveFlag = false;
        // level_ and hero_ are never deleted here. Their cleanup is left to EndCurrentGame, which
        // is called only while CurrentPlayer or GameLevels still holds something.
        if (CurrentPlayer != nullptr || !GameLevels.empty()) EndCurrentGame();
        CurrentLevel = nullptr;
        SaveSlots.clear();
        text_.reset();
        MenuScreenTest::TearDown();
    }
    // A function-local static, because CountSound is handed over as a plain function pointer and
    // so cannot reach a fixture member. SetUp empties it.
    static std::vector<std::string>& Sounds() {
        static std::vector<std::string> sounds;
        return sounds;
    }
    static void CountSound(const char* name) { Sounds().push_back(name); }
    static int Count(const char* name) {
        int n = 0;
        for (const std::string& s : Sounds()) n += s == name ? 1 : 0;
        return n;
    }
    // The window returns 1 for the ways that leave the game (save and quit, the tutorial's leave
    // button, a confirmed just quit). It returns 0 for the ways back to play, as the tests below
    // expect.
    int32_t Run(const std::string& script) {
        Script(script);
        return ShowSettingsScreen();
    }
    bool UserFileExists(const char* name) const { return FileExists(user_.file(name)); }

    // The 630 x 200 panel centred on 1280 x 720.
    static constexpr int kX = 325;
    // kX = (1280 − 630) / 2 and kY = (720 − 200) / 2. Script clicks are these plus a box's
    // relative position. For example, AutoLoot's box centre (155, 64) is clicked at (480, 324),
    // and use2XUI's (383, 44) at (708, 304).
    static constexpr int kY = 260;
    // Slider tracks start at x 560; the music band is y 344..362, the sound band 376..394.
    static constexpr int kTrack = 560;
    // Loaded per test, and reset in TearDown before the base class is torn down.
    std::unique_ptr<ShippedTextDB> text_;
    Level* level_ = nullptr;
    Player* hero_ = nullptr;
    int32_t savedAutoLoot_ = 0;
    int32_t saved2x_ = 0;
};

// Each press lands on one band at x = kTrack + offset. kTrack is 325 + 235, the tracks' box edge,
// and y 376 is the sound band's top edge (260 + 116). So the last two cases check that presses on
// an edge are ignored, as toggle clicks are.
TEST_F(SettingsWindowTest, SliderPressesSetTheVolumes) {
    const struct {
        const char* name;
        int32_t offset;
        int32_t y;
        int32_t sound, music;
    } cases[] = {
        {"sound, 5 pixels in", 5, 385, 0, 100},
        {"sound, last pixel", 289, 385, 99, 100},
        {"sound, middle", 145, 385, 50, 100},
        {"music, 5 pixels in", 5, 353, 100, 0},
        {"music, last pixel", 289, 353, 100, 99},
        {"on the track's start: nothing", 0, 385, 100, 100},
        {"on the band's edge: nothing", 100, 376, 100, 100},
    };
    for (const auto& c : cases) {
        // Both volumes start at 100 in every case, so the slider that was not pressed must still
        // read 100 afterwards.
        SetConfiguredSFXVolume(100);
        SetConfiguredMusicVolume(100);
        const std::string x = std::to_string(kTrack + c.offset);
        // Escape closes the window without leaving the game, hence the result 0.
        EXPECT_EQ(Run("wait 40\nclick 1 " + x + " " + std::to_string(c.y) + "\nwait 40\nkey escape"), 0) << c.name;
        EXPECT_EQ(ConfiguredSFXVolume(), c.sound) << c.name;
        EXPECT_EQ(ConfiguredMusicVolume(), c.music) << c.name;
    }
}

TEST_F(SettingsWindowTest, DraggingTheSoundSliderSpeaksAndTheMusicSliderIsSilent) {
    SetConfiguredSFXVolume(100);
    SetConfiguredMusicVolume(100);
    Run("wait 40\nbuttondown 1 660 385\nmove 700 385\nmove 740 385\nmove 740 300\nbuttonup 1 760 385\n"
        "wait 40\nkey escape");
    // Two moves inside the band and the release speak; the move out of the band does not.
    EXPECT_EQ(Count("tutorialrespond"), 3);
    // The release at x 760 lies 200 pixels along the track. So the volume is the release's, 68 by
    // the truncating formula, not that of the last move at 740.
    EXPECT_EQ(ConfiguredSFXVolume(), SliderVolumeFromOffset(200));
    Sounds().clear();
    // The same drag on the music band, with every move inside the band, requests no sound at all.
    Run("wait 40\nbuttondown 1 660 353\nmove 700 353\nmove 740 353\nbuttonup 1 760 353\nwait 40\nkey escape");
    EXPECT_EQ(Count("tutorialrespond"), 0);
    EXPECT_EQ(ConfiguredMusicVolume(), SliderVolumeFromOffset(200));
}

TEST_F(SettingsWindowTest, TogglesFlipAndTheLargeInterfaceRelaysTheScreenAtOnce) {
    // 1920 x 1080 holds the large interface: the panel lies at (645, 440).
    UseScreen(1920, 1080);
    AutoLoot = 0;
    use2XUI = 0;
    // Lays the screen out for the small interface, so smallX is the value the second pair of
    // clicks must restore. On this screen (800, 504) is AutoLoot's box and (1028, 484) is
    // use2XUI's.
    ApplyInterfaceSizeSetting();
    const int32_t smallX = Layout.interfaceX;
    EXPECT_EQ(Run("wait 40\nclick 1 800 504\nclick 1 1028 484\nwait 40\nkey escape"), 0);
    EXPECT_EQ(AutoLoot, 1);
    EXPECT_EQ(use2XUI, 1);
    EXPECT_EQ(Layout.largeInterface, 1);
    // The bar is 1600 wide: half the screen less half the bar is 960 − 800 = 160.
    EXPECT_EQ(Layout.interfaceX, 960 - 800);
    EXPECT_NE(Layout.interfaceX, smallX);
    // Twice is off again.
    Run("wait 40\nclick 1 800 504\nclick 1 1028 484\nwait 40\nkey escape");
    EXPECT_EQ(AutoLoot, 0);
    EXPECT_EQ(use2XUI, 0);
    EXPECT_EQ(Layout.largeInterface, 0);
    EXPECT_EQ(Layout.interfaceX, smallX);
}

TEST_F(SettingsWindowTest, TheLargeInterfaceIsNotOfferedWhereItWouldPushControlsOffTheScreen) {
    // At 1280 x 720 the large bottom bar (1600 wide) would start 160 pixels left of the screen.
    AutoLoot = 0;
    use2XUI = 0;
    Layout.largeInterface = 0;
    UpdateScreenLayout();
    // 128 = (1280 − 1024) / 2. AutoLoot is clicked before use2XUI, so it flips before the refused
    // click opens its help text.
    EXPECT_EQ(Run("wait 40\nclick 1 480 324\nclick 1 708 304\nwait 40\nkey escape"), 0);
    EXPECT_EQ(AutoLoot, 1) << "the other settings still flip";
    EXPECT_EQ(use2XUI, 0);
    EXPECT_EQ(Layout.largeInterface, 0);
    EXPECT_EQ(Layout.interfaceX, 128);
    // The click opened a help text that says why: the next release only closes it, so the
    // following click on Auto loot does not flip it back.
    Run("wait 40\nclick 1 708 304\nclick 1 480 324\nwait 40\nkey escape");
    EXPECT_EQ(AutoLoot, 1);
    EXPECT_EQ(use2XUI, 0);
    EXPECT_EQ(Layout.interfaceX, 128);
}

TEST_F(SettingsWindowTest, TheVeiledLargeInterfaceBoxNamesTheScreenItNeeds) {
    use2XUI = 0;
    ApplyInterfaceSizeSetting();
    // With use2XUI off on the fixture's 1280 × 720 screen, the box is not offered, and its help
    // text names the size it needs.
    EXPECT_FALSE(LargeInterfaceOffered());
    const std::string text = LargeInterfaceTooBigText();
    EXPECT_NE(text.find("1600 by 766"), std::string::npos) << text;
    // Switched on where it fits (a larger screen), it can always be switched off again.
    use2XUI = 1;
    // This check runs before UseScreen, so it is still the 1280 × 720 screen that offers the box
    // here.
    EXPECT_TRUE(LargeInterfaceOffered());
    UseScreen(1920, 1080);
    use2XUI = 0;
    EXPECT_TRUE(LargeInterfaceOffered());
}

TEST_F(SettingsWindowTest, AnOpenHelpTextSwallowsPressesAndOnlyTheNextReleaseClosesIt) {
    SetConfiguredSFXVolume(100);
    AutoLoot = 0;
    // A release on the AutoLoot label opens its help; the press on the slider and the release
    // on the check box are swallowed (the release only closes the text).
    Run("wait 40\nclick 1 360 323\nwait 40\nbuttondown 1 600 385\nbuttonup 1 480 324\nwait 40\nkey escape");
    EXPECT_EQ(ConfiguredSFXVolume(), 100);
    EXPECT_EQ(AutoLoot, 0);
    // With the help closed the same click flips it.
    Run("wait 40\nclick 1 360 323\nwait 40\nclick 1 480 324\nclick 1 480 324\nwait 40\nkey escape");
    EXPECT_EQ(AutoLoot, 1);
}

TEST_F(SettingsWindowTest, ExitButtonsInEachKindOfGame) {
    const struct {
        const char* name;
        int32_t permadeath;
        bool tutorial;
        const char* input;
        int32_t result;
        bool saveOnLeave;
    } cases[] = {
        {"save and quit", 0, false, "wait 40\nclick 1 433 426", 1, true},
        {"save and continue", 0, false, "wait 40\nclick 1 585 426", 0, false},
        {"return", 0, false, "wait 40\nclick 1 769 426", 0, false},
        {"close cross", 0, false, "wait 40\nclick 1 945 270", 0, false},
        {"permadeath: save and quit", 1, false, "wait 40\nclick 1 585 426", 1, true},
        {"permadeath: return", 1, false, "wait 40\nclick 1 769 426", 0, false},
        {"tutorial: leave", 0, true, "wait 40\nclick 1 498 426", 1, false},
        {"tutorial: the first button is not there", 0, true, "wait 40\nclick 1 400 426\nwait 40\nclick 1 702 426", 0,
         false},
        {"escape", 0, false, "wait 40\nkey escape", 0, false},
    };
    for (const auto& c : cases) {
        hero_->permadeath = c.permadeath;
        TutorialFlag = c.tutorial;
        // Set to 1 in each case, so the check below shows whether the window cleared it; only
        // leaving a tutorial does.
        TutorialContinueFlag = 1;
        SaveOnLeaveFlag = false;
        EXPECT_EQ(Run(c.input), c.result) << c.name;
        EXPECT_EQ(SaveOnLeaveFlag, c.saveOnLeave) << c.name;
        EXPECT_EQ(TutorialContinueFlag, c.tutorial && c.result == 1 ? 0 : 1) << c.name;
    }
}

TEST_F(SettingsWindowTest, SaveAndContinueWritesTheSaveAndAWholeThumbnail) {
    // Save and continue writes the save under the hero's saveName and a bitmap_ file beside it,
    // and returns 0.
    EXPECT_EQ(Run("wait 40\nclick 1 585 426"), 0);
    EXPECT_TRUE(UserFileExists("Ada.sav"));
    ASSERT_TRUE(UserFileExists("bitmap_Ada.sav"));
    ASSERT_NE(SaveThumbnailSurface, nullptr);
    EXPECT_EQ(SaveThumbnailSurface->w, 360);
    EXPECT_EQ(SaveThumbnailSurface->h, 240);
    // A dead hero cannot save: the click does nothing and the window stays.
    RemoveFile(user_.file("Ada.sav").c_str());
    hero_->dead = 1;
    EXPECT_EQ(Run("wait 40\nclick 1 585 426\nwait 40\nkey escape"), 0);
    EXPECT_FALSE(UserFileExists("Ada.sav"));
}

TEST_F(SettingsWindowTest, TheThumbnailShowsTheLevelWithoutTheMousePointer) {
    Sprite pointer;
    // The real pointer picture is loaded, so a pointer drawn into the thumbnail would change its
    // pixels.
    ASSERT_TRUE(pointer.Load("ui/cursor.spr", nullptr, -1, 0, 0));
    Sprite* const savedPointer = CursorSprite;
    Sprite* const savedCurrent = CurrentCursor;
    CursorSprite = &pointer;
    CurrentCursor = &pointer;
    CursorVisible = true;
    // The thumbnail with the mouse far from the hero, then with it in the middle of the
    // thumbnail (over the hero): the two pictures are the same.
    auto thumbnailWithMouseAt = [](int x, int y) {
        // The long wait lets the scripted move be delivered. The loop drains every queued event so
        // the pointer stands at (x, y) before the capture.
        Script("move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 100000\n");
        SDL_Event e;
        while (LoggedPollEvent(&e)) {
        }
        CaptureSaveThumbnail();
        std::vector<uint32_t> pixels;
        for (int j = 0; j < SaveThumbnailSurface->h; ++j)
            for (int i = 0; i < SaveThumbnailSurface->w; ++i) pixels.push_back(MenuPixelRgb(SaveThumbnailSurface, i, j));
        return pixels;
    };
    const SDL_Rect source = SaveThumbnailSourceRect();
    // (2, h − 2) is the screen's lower-left corner. The second position lies 150 and 100 pixels
    // inside the capture's source rectangle.
    const std::vector<uint32_t> away = thumbnailWithMouseAt(2, ScreenSurface->h - 2);
    const int mx = source.x + 150;
    const int my = source.y + 100;
    const std::vector<uint32_t> over = thumbnailWithMouseAt(mx, my);
    // Put back before any ASSERT below could end the test with the globals still pointing at the
    // local sprite.
    CursorSprite = savedPointer;
    CurrentCursor = savedCurrent;
    ASSERT_EQ(away.size(), over.size());
    int differing = 0;
    for (size_t i = 0; i < away.size(); ++i) differing += away[i] != over[i];
    EXPECT_EQ(differing, 0) << "pixels of the pointer in the thumbnail";
    // The pointer is drawn again on the play screen afterwards.
    EXPECT_TRUE(CursorVisible);
}

TEST_F(SettingsWindowTest, JustQuitDeletesOnlyAfterTwoYeasAndOnlyThisHerosAutosave) {
    // The question boxes' yea lies at (540, 458), nay at (740, 458); the notice's OK at (640, 458).
    const struct {
        const char* name;
        const char* answers;
        bool autosaveIsOurs;
        int32_t result;
        bool saveGone, autosaveGone;
    } cases[] = {
        {"yea, yea", "click 1 540 458\nwait 40\nclick 1 540 458\nwait 40\nclick 1 640 458", true, 1, true, true},
        {"yea, yea, another hero's autosave", "click 1 540 458\nwait 40\nclick 1 540 458\nwait 40\nclick 1 640 458",
         false, 1, true, false},
        {"nay", "click 1 740 458", true, 0, false, false},
        {"yea, nay", "click 1 540 458\nwait 40\nclick 1 740 458", true, 0, false, false},
    };
    for (const auto& c : cases) {
        hero_->permadeath = 1;
        hero_->name = "Ada";
        // Each case saves afresh as Ada.sav and autosave.sav, because a case that deletes them
        // leaves nothing for the next.
        ASSERT_TRUE(SaveGame("Ada.sav"));
        // Another hero's autosave: one of the same name and build, under his own save name.
        if (!c.autosaveIsOurs) hero_->saveName = "Ada_1.sav";
        ASSERT_TRUE(SaveGame("autosave.sav"));
        // Restored, so the window takes Ada.sav as this hero's own save.
        hero_->saveName = "Ada.sav";
        SaveOnLeaveFlag = true;
        EXPECT_EQ(Run(std::string("wait 40\nclick 1 433 426\nwait 40\n") + c.answers), c.result) << c.name;
        EXPECT_EQ(!UserFileExists("Ada.sav"), c.saveGone) << c.name;
        EXPECT_EQ(!UserFileExists("bitmap_Ada.sav"), c.saveGone) << c.name;
        EXPECT_EQ(!UserFileExists("autosave.sav"), c.autosaveGone) << c.name;
        // SaveOnLeaveFlag ends up false exactly when the save was deleted.
        EXPECT_EQ(SaveOnLeaveFlag, !c.saveGone) << c.name;
    }
}

}  // namespace
