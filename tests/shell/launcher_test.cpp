// The launcher's click handling: check boxes, sliders, the resolution picker, the buttons and
// the mod screen.
#include "shell/launcher.h"

#include <string>

#include "shell/config.h"
#include "shell/mods.h"
#include "media/display_settings.h"
#include "platform/platform.h"
#include "tests/core/user_config_fixture.h"

namespace {

// Fills a static table of up to 16 rectangles and a pointer list ending in null, then hands the
// list to BuildVideoModeListFrom. Static storage keeps the pointers valid after this returns.
void SetModes(const std::vector<std::pair<int, int>>& sizes) {
    static SDL_Rect rects[16];
    static SDL_Rect* list[17];
    size_t i = 0;
    // Stops at 16 entries, so the terminator always fits in the seventeenth slot.
    for (; i < sizes.size() && i < 16; ++i) {
        rects[i].x = 0;
        rects[i].y = 0;
        rects[i].w = static_cast<Uint16>(sizes[i].first);
        rects[i].h = static_cast<Uint16>(sizes[i].second);
        list[i] = &rects[i];
    }
    // The null pointer closes the list. An empty vector gives a list whose first slot is already
    // null, so there are no modes.
    list[i] = nullptr;
    BuildVideoModeListFrom(list);
}

class LauncherTest : public UserConfigTest {};

}  // namespace

// Each case is one release on a fresh state. Exactly the setting it names must flip, or none if it
// names null, and the action returned must match. The first three cases hit the middle and the
// corners (195, 306) and (215, 325) of the fullscreen box. The case at (216, 316) is one pixel
// past its right edge and flips nothing.
TEST_F(LauncherTest, CheckBoxesAndButtonsAnswerOnTheirAreas) {
    struct Case {
        int x, y;
        int32_t* setting;
        LauncherAction action;
    } cases[] = {
        {205, 316, &useFullscreen, LauncherAction::None},  {195, 306, &useFullscreen, LauncherAction::None},
        {215, 326 - 1, &useFullscreen, LauncherAction::None}, {205, 336, &smoothScaling, LauncherAction::None},
        {205, 356, &enableColourBlind, LauncherAction::None}, {553, 384, &enableMusic, LauncherAction::None},
        {553, 406, &enableSound, LauncherAction::None},       {400, 440, nullptr, LauncherAction::Start},
        {596, 460, nullptr, LauncherAction::Start},           {300, 444, nullptr, LauncherAction::Mods},
        {100, 444, nullptr, LauncherAction::Quit},            {20, 20, nullptr, LauncherAction::None},
        {216, 316, nullptr, LauncherAction::None},
    };
    for (const Case& c : cases) {
        LauncherState state;
        int32_t* watched[] = {&useFullscreen, &smoothScaling, &enableColourBlind, &enableMusic, &enableSound};
        int32_t before[5];
        // Snapshots all five settings, so a release that flips the wrong one is caught too.
        for (int i = 0; i < 5; ++i) before[i] = *watched[i];
        EXPECT_EQ(LauncherRelease(state, c.x, c.y), c.action) << c.x << "," << c.y;
        for (int i = 0; i < 5; ++i) {
            const bool flipped = *watched[i] != before[i];
            EXPECT_EQ(flipped, watched[i] == c.setting) << c.x << "," << c.y << " setting " << i;
            // Toggling must keep each setting at 0 or 1, never step it past 1.
            EXPECT_TRUE(*watched[i] == 0 || *watched[i] == 1);
        }
    }
}

// The music slider is the row at y 384 and the sound slider the row at y 406. The volume is the
// position along kSliderLength as a percentage: the midpoint gives 50 and a quarter gives 25.
TEST_F(LauncherTest, SlidersSetTheVolumesWhileDragged) {
    LauncherState state;
    LauncherPress(state, kSliderLeft + kSliderLength / 2, 384, false);
    EXPECT_EQ(ConfiguredMusicVolume(), 50);
    // With the drag flag set, the press keeps moving the slider even far off its row. Positions
    // past either end clamp to 0 or 100.
    LauncherPress(state, kSliderLeft - 40, 300, true);  // dragged out to the left
    EXPECT_EQ(ConfiguredMusicVolume(), 0);
    LauncherPress(state, kSliderLeft + kSliderLength + 40, 300, true);
    EXPECT_EQ(ConfiguredMusicVolume(), 100);
    // A release away from every control ends the drag and returns None.
    EXPECT_EQ(LauncherRelease(state, 20, 20), LauncherAction::None);
    LauncherPress(state, kSliderLeft + kSliderLength / 4, 406, false);
    EXPECT_EQ(ConfiguredSFXVolume(), 25);
    EXPECT_EQ(ConfiguredMusicVolume(), 100);
    LauncherRelease(state, 20, 20);
    // After the release no slider is held, so a drag-flagged press changes no volume.
    LauncherPress(state, 300, 300, true);  // not dragging: nothing moves
    EXPECT_EQ(ConfiguredSFXVolume(), 25);
}

TEST_F(LauncherTest, ThePickerScrollsAndPicksAndStaysShutWithoutModes) {
    LauncherState state;
    // With no modes, a click on the picker box at (480, 336) leaves it shut.
    SetModes({});
    currentResolution = 0;
    LauncherRelease(state, 480, 336);
    EXPECT_FALSE(state.pickerOpen) << "no list to open";

    SetModes({{1600, 900}, {1280, 720}, {1024, 600}});
    ASSERT_EQ(VideoModeCount, 3);
    LauncherRelease(state, 480, 336);
    ASSERT_TRUE(state.pickerOpen);
    // The arrow at (560, 415) scrolls down. With three modes all rows already show, so the top row
    // stays 0.
    LauncherRelease(state, 560, 415);  // down: all three already shown
    EXPECT_EQ(state.pickerTop, 0);
    // Rows start at y 348 and are 18 pixels tall. y 389 is the third row, which is mode index 2
    // when the top is 0, and picking it closes the picker.
    LauncherRelease(state, 480, 348 + 18 * 2 + 5);
    EXPECT_EQ(currentResolution, 2);
    EXPECT_FALSE(state.pickerOpen);
    LauncherRelease(state, 480, 336);
    // y 407 is the fourth row, but there is no fourth mode, so the click only closes the picker.
    LauncherRelease(state, 480, 348 + 18 * 3 + 5);  // the fourth row shows no mode: closes
    EXPECT_FALSE(state.pickerOpen);
    EXPECT_EQ(currentResolution, 2);

    SetModes({{1920, 1080}, {1856, 1080}, {1600, 900}, {1280, 720}, {1152, 648}, {1024, 600}});
    currentResolution = 0;
    LauncherRelease(state, 480, 336);
    ASSERT_TRUE(state.pickerOpen);
    // With six modes the top stops at 2, since six modes minus the four rows that show leaves 2.
    const int expectedTops[] = {1, 2, 2};
    for (int top : expectedTops) {
        LauncherRelease(state, 560, 415);
        EXPECT_EQ(state.pickerTop, top);
    }
    // The arrow at (560, 355) scrolls up one row, from 2 to 1.
    LauncherRelease(state, 560, 355);
    EXPECT_EQ(state.pickerTop, 1);
    // The first row with the top at 1 is mode index 1.
    LauncherRelease(state, 480, 348 + 5);
    EXPECT_EQ(currentResolution, 1);
    LauncherRelease(state, 480, 336);
    // A click outside an open picker closes it and toggles no setting.
    LauncherRelease(state, 100, 100);  // outside: closes, nothing else
    EXPECT_FALSE(state.pickerOpen);
    EXPECT_EQ(useFullscreen, 0);
}

// The eight mods have rows 64 pixels tall from kModRowTop. Six rows show, so the scroll runs from
// 0 to 2. A row click toggles the mod at the row plus the scroll.
TEST_F(LauncherTest, ModScreenRowsArrowsAndButtons) {
    for (int i = 0; i < 8; ++i) {
        ModRecord m;
        m.name = "Mod " + std::to_string(i);
        m.workshopId = i == 1 ? 900001 : 0;
        ModList.push_back(m);
    }
    int32_t scroll = 0;
    EXPECT_EQ(ModScreenRelease(scroll, kModRowLeft + 10, kModRowTop + 64 * 1 + 10), kModScreenStay);
    EXPECT_EQ(ModList[1].enabled, 1);
    // The arrow at (770, 330) scrolls down and the one at (770, 270) scrolls up.
    EXPECT_EQ(ModScreenRelease(scroll, 770, 330), kModScreenStay);
    EXPECT_EQ(scroll, 1);
    EXPECT_EQ(ModScreenRelease(scroll, 770, 330), kModScreenStay);
    EXPECT_EQ(scroll, 2);
    EXPECT_EQ(ModScreenRelease(scroll, 770, 330), kModScreenStay);
    EXPECT_EQ(scroll, 2) << "the last mod is shown";
    // Row 5 at a scroll of 2 is the eighth mod, index 7.
    EXPECT_EQ(ModScreenRelease(scroll, kModRowLeft + 10, kModRowTop + 64 * 5 + 10), kModScreenStay);
    EXPECT_EQ(ModList[7].enabled, 1);
    EXPECT_EQ(ModScreenRelease(scroll, 770, 270), kModScreenStay);
    EXPECT_EQ(scroll, 1);
    ModList.resize(2);
    scroll = 0;
    // Row 4 lies past the two remaining mods, so nothing toggles. ModList[1] keeps the 1 set
    // earlier.
    EXPECT_EQ(ModScreenRelease(scroll, kModRowLeft + 10, kModRowTop + 64 * 4 + 10), kModScreenStay);
    EXPECT_EQ(ModList[0].enabled, 0);
    EXPECT_EQ(ModList[1].enabled, 1);
    // The buttons along y 560 return 1, 0 and -1. Every other release returns kModScreenStay.
    EXPECT_EQ(ModScreenRelease(scroll, 600, 560), 1);
    EXPECT_EQ(ModScreenRelease(scroll, 400, 560), 0);
    EXPECT_EQ(ModScreenRelease(scroll, 100, 560), -1);
}

// A release of the left, middle or right button counts as a click. Wheel releases, presses and key
// events do not.
TEST(ModScreenClickTest, AnyButtonReleaseClicksButTheWheelAndPressesDoNot) {
    struct Case {
        Uint8 type;
        Uint8 button;
        bool click;
    };
    const Case cases[] = {
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, true},       {SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, true},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, true},      {SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELUP, false},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELDOWN, false}, {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, false},
        {SDL_KEYUP, 0, false},
    };
    for (const Case& c : cases) {
        SDL_Event event{};
        event.type = c.type;
        // Fills only the union member that matches the event type.
        if (c.type == SDL_KEYUP) {
            event.key.type = c.type;
        } else {
            event.button.type = c.type;
            event.button.button = c.button;
        }
        EXPECT_EQ(IsModScreenClick(event), c.click) << int(c.type) << " " << int(c.button);
    }
}

// Only a released Escape returns 0, the same value as the button at x 400 above. Everything else
// returns kModScreenStay.
TEST(ModScreenKeyTest, ReleasedEscapeGoesBackAndNothingElseLeaves) {
    struct Case {
        const char* label;
        Uint8 type;
        SDLKey key;
        int32_t result;
    };
    const Case cases[] = {
        {"Escape released", SDL_KEYUP, SDLK_ESCAPE, 0},
        {"Escape pressed, not yet released", SDL_KEYDOWN, SDLK_ESCAPE, kModScreenStay},
        {"another key released", SDL_KEYUP, SDLK_RETURN, kModScreenStay},
        {"a letter released", SDL_KEYUP, SDLK_q, kModScreenStay},
        {"a mouse release is no key", SDL_MOUSEBUTTONUP, SDLK_UNKNOWN, kModScreenStay},
    };
    for (const Case& c : cases) {
        SDL_Event event{};
        event.type = c.type;
        // The mouse case is placed at (20, 20), clear of the buttons, so its stay cannot come from
        // a button hit.
        if (c.type == SDL_KEYUP || c.type == SDL_KEYDOWN) {
            event.key.type = c.type;
            event.key.keysym.sym = c.key;
        } else {
            event.button.type = c.type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = 20;
            event.button.y = 20;
        }
        EXPECT_EQ(ModScreenKey(event), c.result) << c.label;
    }
}

// The notice appears only while the list is empty. It names the mods folder under the user data
// path.
TEST_F(LauncherTest, AnEmptyModScreenSaysSoAndWhereModsBelong) {
    ASSERT_TRUE(ModList.empty());
    const std::string notice = ModScreenNotice();
    EXPECT_NE(notice.find("No mods"), std::string::npos) << notice;
    EXPECT_NE(notice.find(GetUserDataPath() + "mods"), std::string::npos) << notice;

    ModRecord mod;
    mod.name = "Lanterns";
    ModList.push_back(mod);
    EXPECT_EQ(ModScreenNotice(), "") << "listed mods need no notice";
}

namespace {

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace

// Each case runs the same sentence around a different folder: long paths, backslashes, one name
// wider than any line, and multi-byte characters.
TEST(ModScreenNoticeLinesTest, EveryLineFitsAndTheFolderIsKeptWhole) {
    // Seven pixels a byte: the notice area is kModRowWidth - 80 wide.
    const int width = kModRowWidth - 80;
    // Seven pixels per byte, so the measure counts bytes and not characters.
    const auto measure = [](const std::string& text) { return static_cast<int>(text.size()) * 7; };
    const std::string deep = "/home/" + std::string(60, 'u') + "/Saved Games/" + std::string(70, 'v') + "/Vaultmere/";
    struct Case {
        const char* what;
        std::string folder;
    } cases[] = {
        {"a short folder", "/home/ada/.local/share/vaultmere/"},
        {"a deep folder", deep},
        {"a folder with backslashes", "C:\\Users\\" + std::string(80, 'w') + "\\AppData\\Roaming\\Vaultmere\\"},
        {"one name wider than the line", "/" + std::string(200, 'x') + "/"},
        {"a long name of characters of several bytes", "/home/" + Repeat("\xC3\xBC", 61) + Repeat("\xE2\x82\xAC", 23) + "/"},
    };
    for (const Case& c : cases) {
        const std::string notice = "No mods found. Each mod is a folder of its own in " + c.folder +
                                   "mods, holding a \"mod\" folder with its mod.xml.";
        const std::vector<std::string> lines = ModScreenNoticeLines(notice, width, measure);
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_LE(measure(line), width) << c.what << ": " << line;
            ASSERT_FALSE(line.empty()) << c.what;
            // A first byte of the form 10xxxxxx would be a UTF-8 continuation byte, meaning a
            // character was split across two lines.
            EXPECT_NE(static_cast<unsigned char>(line[0]) & 0xC0, 0x80) << c.what << ": a line starts inside a character";
            joined += line;
        }
        // Spaces are dropped from both sides, so a break may use up a space. Every other byte must
        // still appear once and in order.
        std::string expected;
        for (char ch : notice) {
            if (ch != ' ') expected += ch;
        }
        std::string got;
        for (char ch : joined) {
            if (ch != ' ') got += ch;
        }
        EXPECT_EQ(got, expected) << c.what << ": every character shows, in order";
    }
}

// A folder narrower than the line must not be broken.
TEST(ModScreenNoticeLinesTest, AFolderThatFitsStaysOnOneLine) {
    const auto measure = [](const std::string& text) { return static_cast<int>(text.size()) * 7; };
    const std::string folder = "/home/ada/.local/share/vaultmere/mods";
    const std::vector<std::string> lines =
        ModScreenNoticeLines("No mods found. Each mod is a folder of its own in " + folder + ", holding a mod.",
                             kModRowWidth - 80, measure);
    bool whole = false;
    // The check passes if any single line holds the whole folder path.
    for (const std::string& line : lines) whole = whole || line.find(folder) != std::string::npos;
    EXPECT_TRUE(whole);
}
