// Tooltips drawn with the game font: box widths, the icon-row heights of ability tooltips and
// the help popup near the bottom edge.
#include <gtest/gtest.h>

#include "core/input_log.h"
#include "core/tweak.h"
#include "media/font.h"
#include "media/text.h"
#include "media/tooltip.h"
#include "interface/text_popup.h"
#include "tests/interface/menu_test_fixture.h"

namespace {

const char kTweaks[] = R"(<tweakDB><tweak name="tooltip border size" ival="4"/></tweakDB>)";

class TooltipDrawing : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ClearTweakVals();
        ASSERT_TRUE(LoadTweakValsFromBuffer(kTweaks, sizeof kTweaks - 1));
    }
    void TearDown() override {
        ClearTweakVals();
        MenuScreenTest::TearDown();
    }
    void PointerAt(int x, int y) {
        Script("move " + std::to_string(x) + " " + std::to_string(y) + "\n");
        SDL_Event e;
        while (LoggedPollEvent(&e)) {
        }
    }
};

TEST_F(TooltipDrawing, BoxWidthsFollowTitleSubtitleAndBody) {
    PointerAt(100, 100);
    // A short title with a body is 160 wide: the box adds 6 and two borders.
    DrawTooltip("Mop", nullptr, "A body of text.");
    EXPECT_EQ(LastTooltipBoxForTests().w, 160 + 6 + 8);
    EXPECT_EQ(LastTooltipBoxForTests().x, 124 - 4);
    EXPECT_EQ(LastTooltipTitleForTests(), "Mop");
    // Without a body the title alone sets the width.
    DrawTooltip("Mop", nullptr, nullptr);
    EXPECT_EQ(LastTooltipBoxForTests().w, TextWidth("Mop", TickerFont) + 14);
    // A title wider than 160 sets the width.
    const char* wide = "An Exceedingly Long Tooltip Title Indeed";
    ASSERT_GT(TextWidth(wide, TickerFont), 160);
    DrawTooltip(wide, nullptr, "Body.");
    EXPECT_EQ(LastTooltipBoxForTests().w, TextWidth(wide, TickerFont) + 14);
    // An empty title draws nothing.
    const SDL_Rect before = LastTooltipBoxForTests();
    DrawTooltip("", nullptr, "Body.");
    EXPECT_EQ(LastTooltipBoxForTests().x, before.x);
    EXPECT_EQ(LastTooltipTitleForTests(), wide);
}

// Screens delay or animate a tooltip by the time its title first showed: a new title takes the
// clock of its first frame, the same title drawn again keeps it.
TEST_F(TooltipDrawing, ANewTitleRecordsTheTimeItFirstShowed) {
    PointerAt(100, 100);
    const struct {
        const char* title;
        Uint32 advance;  // ms the clock moves on before the tooltip is drawn
        Uint32 since;    // ms since the start at which the title first showed
    } steps[] = {
        {"Lantern", 0, 0},
        {"Lantern", 50, 0},
        {"Lantern", 50, 0},
        {"Rope", 30, 130},
        {"Rope", 20, 130},
        {"Lantern", 10, 160},
    };
    DrawTooltip("(before)", nullptr, nullptr);  // whatever an earlier tooltip left
    const Uint32 start = LoggedGetTicks();
    for (const auto& step : steps) {
        AdvanceFakeClockForTests(step.advance);
        DrawTooltip(step.title, nullptr, "Some body.");
        EXPECT_EQ(LastTooltipTitleForTests(), step.title);
        EXPECT_EQ(LastTooltipTitleTicksForTests() - start, step.since) << step.title;
    }
    // The painters kept elsewhere remember their titles the same way.
    AdvanceFakeClockForTests(5);
    RememberTooltipTitle("Bucket");
    EXPECT_EQ(LastTooltipTitleTicksForTests() - start, 165u);
    AdvanceFakeClockForTests(5);
    RememberTooltipTitle("Bucket");
    EXPECT_EQ(LastTooltipTitleTicksForTests() - start, 165u);
}

TEST_F(TooltipDrawing, NearTheRightEdgeTheBoxStaysOnTheScreen) {
    for (int mx : {1000, 1100, 1200, 1279}) {
        PointerAt(mx, 100);
        DrawTooltip("Mop", nullptr, "A body of text.");
        const SDL_Rect box = LastTooltipBoxForTests();
        EXPECT_LE(box.x + box.w, 1280) << mx;
        EXPECT_GE(box.x, 0) << mx;
    }
}

TEST_F(TooltipDrawing, AbilityRowsAddTheirHeightExceptInCompactMode) {
    PointerAt(100, 100);
    AbilityTooltipInfo ability;
    ability.name = "Mop Fu";
    ability.hasSpell = true;
    ability.manaCost = 5;
    ability.rows.damage[0] = 3;
    ability.rows.damage[4] = 1;
    ability.rows.secondary[2] = 7;
    DrawAbilityTooltip(ability, true);
    const int compact = LastTooltipBoxForTests().h;
    EXPECT_EQ(compact, 16 + 18 + 5 + 8);
    DrawAbilityTooltip(ability, false);
    EXPECT_EQ(LastTooltipBoxForTests().h, compact + 2 * 18);
    ability.hasSpell = false;
    DrawAbilityTooltip(ability, false);
    EXPECT_EQ(LastTooltipBoxForTests().h, compact + 18);
}

// Return or Escape, pressed and released, closes the help popup, which takes both halves of
// the keystroke; a click closes it too, so a key it ignored would leave it open until then.
TEST_F(TooltipDrawing, ThePopupMovesUpNearTheBottomAndReturnOrEscapeClosesIt) {
    struct Case {
        const char* key;
        SDLKey sym;
    };
    for (const Case& c : {Case{"return", SDLK_RETURN}, Case{"escape", SDLK_ESCAPE}}) {
        SCOPED_TRACE(c.key);
        // The key pressed and released a few frames later, then one more key the game must see,
        // then a click that would close a popup still open.
        Script(std::string("wait 50\nkeydown ") + c.key + "\nwait 50\nkeyup " + c.key +
               "\nwait 50\nkey a\nwait 50\nclick 1 20 20\n");
        const char* text = "Some help about mops.";
        const int h = WrappedTextHeight(text, TickerFont, 200);
        ShowTextPopup(text, 300, 710);
        const SDL_Rect box = LastTooltipBoxForTests();
        EXPECT_EQ(box.y, 710 - h - 4);
        EXPECT_EQ(box.w, 208);
        // The key's release was taken by the popup; the next event is the key after it.
        SDL_Event e;
        bool sawKey = false;
        bool sawA = false;
        for (int i = 0; i < 200 && !sawA; ++i) {
            while (LoggedPollEvent(&e)) {
                if ((e.type == SDL_KEYUP || e.type == SDL_KEYDOWN) && e.key.keysym.sym == c.sym) sawKey = true;
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_a) sawA = true;
            }
            PresentFrame(ScreenSurface);
        }
        EXPECT_TRUE(sawA) << "the popup stayed open after the key";
        EXPECT_FALSE(sawKey);
    }
}

}  // namespace
