// The credits pages, the intro pictures and the plea of the quit screen.
#include "interface/credits_screen.h"
#include "interface/intro_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/input_log.h"
#include "core/random.h"
#include "interface/continue_caption_check.h"
#include "interface/hud_draw.h"
#include "interface/menu_frame.h"
#include "interface/menu_test_fixture.h"
#include "interface/text_contrast_check.h"
#include "interface/screens.h"
#include "media/image.h"
#include "media/sound.h"

namespace {

TEST(CreditsTable, KindsHeightsAndThreePages) {
    const CreditEntry heading = {"Heading", nullptr, nullptr};
    const CreditEntry pictured = {"Name", "Role", "skills/skill_swordplay.png"};
    const CreditEntry plain = {"Name", "Role", nullptr};
    const CreditEntry spacer = {nullptr, nullptr, nullptr};
    EXPECT_EQ(KindOfCredit(heading), CreditKind::Heading);
    EXPECT_EQ(KindOfCredit(pictured), CreditKind::WithPicture);
    EXPECT_EQ(KindOfCredit(plain), CreditKind::WithoutPicture);
    EXPECT_EQ(KindOfCredit(spacer), CreditKind::Spacer);
    EXPECT_EQ(CreditEntryHeight(CreditKind::WithPicture), 72);
    EXPECT_EQ(CreditEntryHeight(CreditKind::WithoutPicture), 72);
    EXPECT_EQ(CreditEntryHeight(CreditKind::Heading), 48);
    EXPECT_EQ(CreditEntryHeight(CreditKind::Spacer), 48);
    EXPECT_GT(kCreditCount, 2 * kCreditsPerPage);
    EXPECT_LE(kCreditCount, 3 * kCreditsPerPage);
    int kinds[4] = {};
    bool helpers = false, thanks = false;
    for (int32_t i = 0; i < kCreditCount; ++i) {
        ++kinds[static_cast<int>(KindOfCredit(kCredits[i]))];
        if (kCredits[i].first && std::string(kCredits[i].first) == "with the help of these fine people") helpers = true;
        if (kCredits[i].first && std::string(kCredits[i].first) == "with thanks to") thanks = true;
    }
    for (int k = 0; k < 4; ++k) EXPECT_GT(kinds[k], 0) << "kind " << k;
    EXPECT_TRUE(helpers);
    EXPECT_TRUE(thanks);
}

TEST(IntroPictures, SecondPictureFollowsTheGender) {
    EXPECT_STREQ(IntroPicture(0, 0), "ui/zarnoch_intro1.png");
    EXPECT_STREQ(IntroPicture(0, 1), "ui/zarnoch_intro1.png");
    EXPECT_STREQ(IntroPicture(1, 0), "ui/zarnoch_intro2.png");
    EXPECT_STREQ(IntroPicture(1, 1), "ui/zarnoch_intro2_fem.png");
    EXPECT_STREQ(IntroPicture(1, 7), "ui/zarnoch_intro2_fem.png");
}

using MenuScreensTest = MenuScreenTest;

TEST_F(MenuScreensTest, CreditPicturesAreInTheData) {
    for (int32_t i = 0; i < kCreditCount; ++i) {
        if (kCredits[i].picture == nullptr) continue;
        SDL_Surface* picture = LoadImage(kCredits[i].picture);
        EXPECT_NE(picture, nullptr) << kCredits[i].picture;
        if (picture) SDL_FreeSurface(picture);
    }
}

TEST_F(MenuScreensTest, CreditsTurnThreePagesOnEscapeReleasesAndClicks) {
    struct Case {
        std::string script;
        Uint32 atLeast;
    };
    const Case cases[] = {
        // Three turns end the credits: two Escape releases and a click.
        {"wait 40\nkey escape\nwait 40\nkey escape\nwait 40\nclick 1 10 10\n", 0},
        // An Escape press alone turns nothing: the three turns come after it.
        {"wait 40\nkeydown escape\nwait 600\nkeyup escape\nwait 40\nclick 3 10 10\nwait 40\nclick 1 5 5\n", 600},
        // Other keys turn nothing.
        {"wait 40\nkey a\nkey return\nwait 500\nclick 1 1 1\nclick 1 1 1\nclick 1 1 1\n", 500},
    };
    for (const Case& c : cases) {
        Script(c.script);
        ShowCredits();
        EXPECT_GE(LoggedGetTicks(), c.atLeast) << c.script;
        EXPECT_EQ(MenuBackground, nullptr);
    }
}

TEST_F(MenuScreensTest, EveryCreditsPageSaysHowToGoOn) {
    // The pages have no button: each says, under its entries, how the player goes on, and the
    // last how to get back to the menu.
    std::vector<HudDrawCall> calls;
    SetHudDrawRecorderForTests(&calls);
    Script("wait 40\nclick 1 10 10\nwait 40\nkey escape\nwait 40\nclick 3 10 10\n");
    ShowCredits();
    SetHudDrawRecorderForTests(nullptr);
    std::vector<HudDrawCall> captions;
    for (const HudDrawCall& call : calls) {
        if (call.what == "\"Click to continue\"" || call.what == "\"Click to return to the menu\"") captions.push_back(call);
    }
    ASSERT_EQ(captions.size(), 3u);
    EXPECT_EQ(captions[0].what, "\"Click to continue\"");
    EXPECT_EQ(captions[1].what, "\"Click to continue\"");
    EXPECT_EQ(captions[2].what, "\"Click to return to the menu\"");
    for (const HudDrawCall& caption : captions) {
        // Centred, below the lowest a page of eight entries reaches (360 - 300 + 8 * 72), on screen.
        EXPECT_EQ(caption.x, 640);
        EXPECT_GT(caption.y, 636);
        EXPECT_LT(caption.y, 720 - 24);
    }
    // The caption of the last page is on the screen it leaves behind, over the backdrop.
    SDL_Surface* backdrop = DrawMenuBackground("ui/menus/menubg_sepia.png", "ui/menus/title_credits.png");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_GT(CountDifferentPixels(ScreenSurface, 500, captions[2].y, backdrop, 500, captions[2].y, 280, 22), 100);
    SDL_FreeSurface(backdrop);
}

// The credits' gold lettering stands out from the panel under it by at least 4.5 to 1: the
// heading and both lines of the first entries of the first page, measured on the screen.
TEST_F(MenuScreensTest, CreditsLetteringStandsOutFromThePanel) {
    SetScriptScreenshotTaker(continue_caption::TakeShot);
    Script("wait 40\nscreenshot\nclick 1 10 10\nwait 40\nclick 1 10 10\nwait 40\nclick 1 10 10\n");
    ShowCredits();
    ASSERT_EQ(continue_caption::Shots().size(), 1u);
    SDL_Surface* shot = continue_caption::Shots()[0];
    // The first page from y 60: the heading (48 high), then entries of 72 with their two lines
    // at 4 and 32 below the entry's top, from x 372 (a picture left of them).
    const struct {
        const char* what;
        int x, y, w, h;
    } bands[] = {
        {"heading", 330, 62, 620, 36},
        {"first name", 372, 108 + 4, 420, 22},
        {"first role", 372, 108 + 32, 420, 22},
        {"second name", 372, 180 + 4, 420, 22},
        {"second role", 372, 180 + 32, 420, 22},
    };
    for (const auto& band : bands) {
        const text_contrast::Line line = text_contrast::Measure(shot, band.x, band.y, band.w, band.h);
        EXPECT_GT(line.inkPixels, 100) << band.what << ": no text in the band";
        EXPECT_GE(line.contrast, 4.5) << band.what << ": letters " << std::hex << line.letters;
    }
    continue_caption::FreeShots();
    SetScriptScreenshotTaker(nullptr);
}

TEST_F(MenuScreensTest, IntroAdvancesOnReturnPressOrButtonReleaseAndEscapeSkipsIt) {
    struct Case {
        std::string script;
        Uint32 atLeast;
        bool scriptLeft;  // the intro ended before the script's last line
    };
    const Case cases[] = {
        {"wait 40\nkeydown return\nwait 40\nclick 1 10 10\n", 0, false},
        // A Return release and other keys do nothing; the second picture waits too.
        {"wait 40\nkeyup return\nkey a\nwait 500\nclick 1 10 10\nwait 300\nkeydown return\n", 800, false},
        // Escape on the first picture skips both: the click after it is left for the game.
        {"wait 40\nkey escape\nwait 40\nclick 1 10 10\n", 0, true},
        // Escape on the second picture ends the story there.
        {"wait 40\nclick 1 10 10\nwait 40\nkey escape\nwait 40\nclick 1 10 10\n", 0, true},
    };
    for (const Case& c : cases) {
        Script(c.script);
        ShowIntro(1);
        EXPECT_GE(LoggedGetTicks(), c.atLeast) << c.script;
        EXPECT_EQ(MenuBackground, nullptr);
        EXPECT_EQ(InputScriptActive(), c.scriptLeft) << c.script;
    }
}

// The Escape that skips the intro is used up whole, press and release: the play screen
// after it gets only what comes later (here a click), so no window opens on its release.
TEST_F(MenuScreensTest, EscapeThatSkipsTheIntroLeavesNoKeyForTheGame) {
    const std::string scripts[] = {
        "wait 40\nkey escape\nwait 40\nclick 1 10 10\n",
        "wait 40\nkeydown escape\nwait 300\nkeyup escape\nwait 40\nclick 1 10 10\n",
        "wait 40\nclick 1 10 10\nwait 40\nkey escape\nwait 40\nclick 1 10 10\n",
    };
    for (const std::string& script : scripts) {
        Script(script);
        ShowIntro(0);
        std::vector<SDL_Event> left;
        for (int frame = 0; frame < 200 && InputScriptActive(); ++frame) {
            PresentMenuFrame();
            SDL_Event event;
            while (LoggedPollEvent(&event)) left.push_back(event);
        }
        int keys = 0;
        int releases = 0;
        for (const SDL_Event& event : left) {
            if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) ++keys;
            if (event.type == SDL_MOUSEBUTTONUP) ++releases;
        }
        EXPECT_EQ(keys, 0) << script;
        EXPECT_EQ(releases, 1) << script;
    }
}

// Each intro picture says that a click goes on: a caption in the strip of stone below the
// painting frame (which ends 270 pixels below the middle), standing out from its ground (the
// band is the caption's middle, 40 pixels above the screen's bottom).
TEST_F(MenuScreensTest, IntroPicturesSayAClickGoesOn) {
    SetScriptScreenshotTaker(continue_caption::TakeShot);
    for (int32_t female : {0, 1}) {
        SCOPED_TRACE(female);
        Script("wait 40\nscreenshot\nclick 1 10 10\nwait 40\nscreenshot\nclick 1 10 10\n");
        ShowIntro(female);
        ASSERT_EQ(continue_caption::Shots().size(), 2u);
        for (int32_t step = 0; step < 2; ++step) {
            SCOPED_TRACE(step);
            SDL_Surface* bare = DrawMenuBackground(IntroPicture(step, female), nullptr);
            ASSERT_NE(bare, nullptr);
            const continue_caption::Band band =
                continue_caption::Measure(continue_caption::Shots()[static_cast<size_t>(step)], bare, 560, 680, 160, 20);
            SDL_FreeSurface(bare);
            EXPECT_GT(band.differing, 500) << "no caption below the picture";
            EXPECT_GE(band.contrast, 4.5);
        }
        continue_caption::FreeShots();
    }
    SetScriptScreenshotTaker(nullptr);
}

int PleaCount = 0;
void CountPlea(const char* name) {
    if (std::string(name) == "pleasedontgo") ++PleaCount;
}

TEST_F(MenuScreensTest, QuitScreenPleadsAboutOneVisitInFive) {
    SetSFXRequestObserverForTests(CountPlea);
    PleaCount = 0;
    MTSeed(2026);
    constexpr int kVisits = 200;
    for (int i = 0; i < kVisits; ++i) {
        Script("click 1 10 10\n");
        ASSERT_EQ(ShowQuitScreen(), 0);
    }
    SetSFXRequestObserverForTests(nullptr);
    EXPECT_GT(PleaCount, 25);
    EXPECT_LT(PleaCount, 55);
}

}  // namespace
