// The choice dialogs: which release answers what in each, the shop's buttons and price, and the
// input queued before a dialog opens.
#include "interface/choice_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/tweak.h"
#include "interface/menu_test_fixture.h"
#include "interface/notices.h"
#include "interface/ui_services.h"
#include "items_fixtures/item.h"
#include "media/font.h"
#include "media/image.h"
#include "media/sound.h"
#include "media/text.h"

namespace {

// A corner on the screen.
struct Place {
    // The top-left corner of a dialog picture centred on the screen.
    int x;
    int y;
};

// The sound names requested while a dialog runs, filled through NoteSound by the observer
// installed in SetUp and cleared before each case.
std::vector<std::string> Sounds;
void NoteSound(const char* name) { Sounds.push_back(name); }

// An item of a fixed value.
class PricedItem : public Item {
public:
    // A fixed value of 10 makes the prices checkable: 10 x 0.79 = 7.9, shown as 7, to sell, and 10
    // x 1.5 = 15 to buy.
    int32_t GetValue() override { return 10; }
    std::string GetItemName() const override { return "Jar of Pickled Glowworms"; }
};

class ChoiceDialogTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        // With no screen the base fixture skips, and nothing here is set up; TearDown then skips
        // reloading tweaks as well.
        if (IsSkipped()) return;
        Sounds.clear();
        SetSFXRequestObserverForTests(NoteSound);
        // The two store scalers every price below rests on: 0.79 to sell, 1.5 to buy.
        const char* tweaks =
            "<tweaks><tweak name=\"store sell price scaler\" ival=\"0\" fval=\"0.79\"/>"
            "<tweak name=\"store buy price scaler\" ival=\"1\" fval=\"1.5\"/></tweaks>";
        ASSERT_TRUE(LoadTweakValsFromBuffer(tweaks, strlen(tweaks)));
    }
    void TearDown() override {
        SetSFXRequestObserverForTests(nullptr);
        // The tweaks loaded in SetUp are dropped and the game's own are loaded back, so later
        // tests see the usual prices.
        FreeNoticePictures();
        ClearTweakVals();
        if (!IsSkipped()) LoadTweakVals();
        MenuScreenTest::TearDown();
    }
    // Dialogs are centred on a 1280 x 720 screen: a picture 400 wide has its corner at x = 640 -
    // 200 = 440. A picture that fails to load gives (0, 0).
    static Place Corner(const char* file) {
        SDL_Surface* picture = LoadImage(file);
        Place p = {0, 0};
        if (picture == nullptr) return p;
        p.x = 640 - picture->w / 2;
        p.y = 360 - picture->h / 2;
        SDL_FreeSurface(picture);
        return p;
    }
    // One script line with a position, e.g. At("click 1", 10, 20) gives "click 1 10 20\n".
    static std::string At(const char* command, int x, int y) {
        return std::string(command) + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
};

// Two click zones per dialog, given relative to the picture's corner with every bound excluded:
// the first zone answers 0, the second answers 1.
TEST_F(ChoiceDialogTest, WhichReleaseAnswersWhat) {
    struct Dialog {
        const char* name;
        const char* picture;
        std::function<int32_t()> show;
        int left0, right0, left1, right1, top, bottom;  // click zones, exclusive, relative
    };
    const Dialog dialogs[] = {
        {"fountain", "ui/fountain_bg_drink.png", [] { return ShowFountainDrinkDialog(); }, 17, 177, 237, 397, 360, 392},
        {"tutorial", "ui/tutorial/tutorial_complete_bg.png", [] { return ShowTutorialCompleteDialog(); }, 17, 177, 237,
         397, 360, 392},
        {"quest offer", "ui/gameplay/questoffer_bg.png",
         [] { return ShowQuestOfferDialog("Bring me three left boots.", "ui/dialog_gbut_accept", "ui/dialog_gbut_decline"); },
         87, 179, 204, 296, 372, 404},
    };
    for (const Dialog& d : dialogs) {
        const Place c = Corner(d.picture);
        // For the fountain, midY is c.y + (360 + 392) / 2 = c.y + 376 and mid1 is c.x + (237 +
        // 397) / 2 = c.x + 317, the point the quit test clicks.
        const int midY = c.y + (d.top + d.bottom) / 2;
        const int mid0 = c.x + (d.left0 + d.right0) / 2;
        const int mid1 = c.x + (d.left1 + d.right1) / 2;
        // Each script ends in an answer of 1 (a click in the second zone) after the case's events.
        const std::string answer1 = "wait 40\n" + At("click 1", mid1, midY);
        struct Case {
            const char* name;
            std::string script;
            int32_t answer;
        };
        // Any mouse button answers on release; a press alone, a point between or exactly on a
        // zone's bounds, a key, or a click queued before the dialog opened (that case has no
        // leading wait) must not answer.
        const std::vector<Case> cases = {
            {"left button, first zone", "wait 40\n" + At("click 1", mid0, midY), 0},
            {"right button, first zone", "wait 40\n" + At("click 3", mid0, midY), 0},
            {"middle button, second zone", "wait 40\n" + At("click 2", mid1, midY), 1},
            {"a press alone", "wait 40\n" + At("buttondown 1", mid0, midY) + answer1, 1},
            {"between the zones", "wait 40\n" + At("click 1", c.x + (d.right0 + d.left1) / 2, midY) + answer1, 1},
            {"on the edges", "wait 40\n" + At("click 1", c.x + d.left0, midY) + At("click 1", c.x + d.right0, midY) +
                                 At("click 1", mid0, c.y + d.top) + At("click 1", mid0, c.y + d.bottom) + answer1,
             1},
            {"just inside", "wait 40\n" + At("click 1", c.x + d.left0 + 1, c.y + d.bottom - 1), 0},
            {"keys never answer", "wait 40\nkey return\nkey escape\nkey 1\n" + answer1, 1},
            {"a click queued before it opened", At("click 1", mid0, midY) + answer1, 1},
        };
        for (const Case& k : cases) {
            Sounds.clear();
            Script(k.script);
            EXPECT_EQ(d.show(), k.answer) << d.name << ": " << k.name;
            // Exactly one click sound per run: the one from the answering release. Ignored input
            // makes none.
            EXPECT_EQ(Sounds, std::vector<std::string>{"click"}) << d.name << ": " << k.name;
        }
    }
}

// The question heading each two-way picture reads against its background: the letters'
// strokes differ in lightness from the picture under them by at least a third of the range.
TEST_F(ChoiceDialogTest, TheQuestionHeadingStandsOutFromItsPicture) {
    struct Case {
        const char* name;
        const char* picture;
        std::function<int32_t()> show;
    };
    const Case cases[] = {
        {"fountain", "ui/fountain_bg_drink.png", [] { return ShowFountainDrinkDialog(); }},
        {"tutorial", "ui/tutorial/tutorial_complete_bg.png", [] { return ShowTutorialCompleteDialog(); }},
    };
    // Lightness as the sum of the three channels, 0 to 765, so 255 is a third of the range.
    auto light = [](uint32_t rgb) { return int(rgb >> 16) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF); };
    for (const Case& c : cases) {
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
        // The first click at (5, 5) is off the dialog; the second at corner + (60, 370) lies in
        // the first zone (17 to 177, 360 to 392) and answers 0. The dialog's last frame stays on
        // the screen for the comparison.
        Script("wait 40\nclick 1 5 5\nwait 40\n" + At("click 1", Corner(c.picture).x + 60, Corner(c.picture).y + 370));
        c.show();
        SDL_Surface* picture = LoadImage(c.picture);
        ASSERT_NE(picture, nullptr) << c.name;
        // The bare picture at the same corner on a blank surface shows what the band would look
        // like with no heading.
        SDL_Surface* ref = NewScreenSized(1280, 720);
        const Place at = Corner(c.picture);
        SDL_Rect to = {static_cast<Sint16>(at.x), static_cast<Sint16>(at.y), 0, 0};
        SDL_BlitSurface(picture, nullptr, ref, &to);
        // The heading band: (24, 40) to (w - 24, 120) of the picture.
        int strokes = 0, clear = 0;
        for (int y = at.y + 40; y < at.y + 120; ++y)
            for (int x = at.x + 24; x < at.x + picture->w - 24; ++x) {
                const int drawn = light(MenuPixelRgb(ScreenSurface, x, y));
                const int under = light(MenuPixelRgb(ref, x, y));
                // Pixels the heading leaves unchanged are not strokes.
                if (drawn == under) continue;
                ++strokes;
                if (std::abs(drawn - under) >= 255) ++clear;
            }
        SDL_FreeSurface(ref);
        SDL_FreeSurface(picture);
        EXPECT_GT(strokes, 100) << c.name << ": no heading";
        // More than a third of the stroke pixels must differ by at least 255, a third of the
        // lightness range.
        EXPECT_GT(clear * 3, strokes) << c.name << ": the heading hardly differs from the picture under it";
    }
}

// Buttons are centred at W/6, 3W/6 and 5W/6. Only the left button answers, and with two buttons
// the right sixth is empty. Clicks 16 above or below the button row, or 61 beside a button, miss.
// When one frame holds several clicks, the last one decides.
TEST_F(ChoiceDialogTest, ShopButtonsStandAtSixthsAndOnlyTheLeftButtonCounts) {
    PricedItem item;
    const Place c = Corner("ui/dialog_alert_bigger.png");
    SDL_Surface* box = LoadImage("ui/dialog_alert_bigger.png");
    ASSERT_NE(box, nullptr);
    const int W = box->w;
    const int H = box->h;
    SDL_FreeSurface(box);
    // 16 above the box's bottom edge and 16 more to the middle: for a box 200 high, row is c.y +
    // 168.
    const int row = c.y + H - 16 - 16;  // the middle of the 32-pixel buttons
    const int first = c.x + W / 6;
    const int second = c.x + (3 * W) / 6;
    const int third = c.x + (5 * W) / 6;
    struct Case {
        const char* name;
        bool three;
        std::string script;
        int32_t answer;
    };
    // Clicks the second button, answering 1, to close cases whose own clicks must not answer.
    const std::string done = "wait 40\n" + At("click 1", second, row);
    const std::vector<Case> cases = {
        {"sell", false, "wait 40\n" + At("click 1", first, row), 0},
        {"keep", false, "wait 40\n" + At("click 1", second, row), 1},
        {"no third button with two", false, "wait 40\n" + At("click 1", third, row) + done, 1},
        {"pick up", true, "wait 40\n" + At("click 1", third, row), 2},
        {"buy", true, "wait 40\n" + At("click 1", first, row), 0},
        {"the right button does nothing", true, "wait 40\n" + At("click 3", first, row) + done, 1},
        {"the middle button does nothing", true, "wait 40\n" + At("click 2", third, row) + done, 1},
        {"above the click row", true, "wait 40\n" + At("click 1", first, row - 16) + done, 1},
        {"below the click row", true, "wait 40\n" + At("click 1", first, row + 16) + done, 1},
        {"beside a button", true, "wait 40\n" + At("click 1", first - 61, row) + done, 1},
        {"the last click of a frame wins", true,
         "wait 40\n" + At("click 1", first, row) + At("click 1", third, row), 2},
        {"a click queued before it opened", true, At("click 1", first, row) + done, 1},
    };
    for (const Case& k : cases) {
        Sounds.clear();
        Script(k.script);
        // A third picture name gives the three-button form; nullptr gives two.
        const int32_t answer = k.three ? ShowStoreDialog(&item, "ui/dialog_but_Buy", "ui/dialog_but_DontBuy", "ui/dialog_but_PickUp")
                                       : ShowStoreDialog(&item, "ui/dialog_but_Sell", "ui/dialog_but_DontSell", nullptr);
        EXPECT_EQ(answer, k.answer) << k.name;
        ASSERT_FALSE(Sounds.empty()) << k.name;
        // Each run's first sound is turnpage, before any click.
        EXPECT_EQ(Sounds.front(), "turnpage") << k.name;
    }
}

TEST_F(ChoiceDialogTest, ShopButtonsAreDrawnCentredOnTheirSixths) {
    PricedItem item;
    const Place c = Corner("ui/dialog_alert_bigger.png");
    SDL_Surface* box = LoadImage("ui/dialog_alert_bigger.png");
    SDL_Surface* sell = LoadImage("ui/dialog_but_Sell0.png");
    ASSERT_TRUE(box && sell);
    const int W = box->w;
    const int H = box->h;
    // The click at the first button answers 0 and leaves the dialog's last frame on the screen for
    // comparison.
    Script("wait 40\n" + At("click 1", c.x + W / 6, c.y + H - 32));
    ASSERT_EQ(ShowStoreDialog(&item, "ui/dialog_but_Sell", "ui/dialog_but_DontSell", nullptr), 0);
    SDL_Surface* ref = NewScreenSized(1280, 720);
    SDL_Rect at = {static_cast<Sint16>(c.x), static_cast<Sint16>(c.y), 0, 0};
    SDL_BlitSurface(box, nullptr, ref, &at);
    // The second button at 3W/6 shows at rest; the right sixth stays empty.
    SDL_Surface* keep = LoadImage("ui/dialog_but_DontSell0.png");
    ASSERT_NE(keep, nullptr);
    // The resting picture, centred on 3W/6, with its bottom 16 pixels above the box's bottom edge.
    SDL_Rect keepAt = {static_cast<Sint16>(c.x + (3 * W) / 6 - keep->w / 2), static_cast<Sint16>(c.y + H - keep->h - 16), 0, 0};
    SDL_BlitSurface(keep, nullptr, ref, &keepAt);
    EXPECT_EQ(CountDifferentPixels(ScreenSurface, keepAt.x, keepAt.y, ref, keepAt.x, keepAt.y, keep->w, keep->h), 0);
    // From 4W/6 across W/3 - 8 pixels the screen matches the bare box, so no third button is
    // drawn.
    EXPECT_EQ(CountDifferentPixels(ScreenSurface, c.x + (4 * W) / 6, keepAt.y, ref, c.x + (4 * W) / 6, keepAt.y,
                                   W / 3 - 8, keep->h),
              0);
    // The heading with the sell price: 10 x 0.79 = 7.9 shows as 7.
    DrawTextWrapped("Jar of Pickled Glowworms (7 zorkmids)", c.x + 100, c.y + 40, c.x + W - 32, c.y + H - 64,
                    AltMediumFont, kTextBlack, ref);
    // The heading band, 24 rows from (100, 40) in the box and W - 132 wide, must match the
    // reference text drawn with the truncated price.
    EXPECT_EQ(CountDifferentPixels(ScreenSurface, c.x + 100, c.y + 40, ref, c.x + 100, c.y + 40, W - 132, 24), 0);
    for (SDL_Surface* s : {box, sell, keep, ref}) SDL_FreeSurface(s);
}

// The window's close button (a quit request) while a dialog is open closes it the way the
// vending window and the reading stands close: with the answer that changes nothing, not
// drinking, back to the menu, declining the quest, keeping the item or not buying it. A click
// on the other button in a later frame is never reached.
TEST_F(ChoiceDialogTest, AQuitRequestClosesEveryDialogWithItsDeclineAnswer) {
    PricedItem item;
    const Place fountain = Corner("ui/fountain_bg_drink.png");
    const Place tutorial = Corner("ui/tutorial/tutorial_complete_bg.png");
    const Place offer = Corner("ui/gameplay/questoffer_bg.png");
    const Place store = Corner("ui/dialog_alert_bigger.png");
    SDL_Surface* box = LoadImage("ui/dialog_alert_bigger.png");
    ASSERT_NE(box, nullptr);
    // The same row and first-button point as in the shop tests: H - 32 below the corner, W/6
    // across.
    const int storeRow = store.y + box->h - 32;
    const int storeFirst = store.x + box->w / 6;
    SDL_FreeSurface(box);
    struct Case {
        const char* name;
        std::function<int32_t()> show;
        int otherX, otherY;  // the button of the other answer
        int32_t declined;
    };
    const Case cases[] = {
        {"fountain", [] { return ShowFountainDrinkDialog(); }, fountain.x + 317, fountain.y + 376, 0},
        {"tutorial", [] { return ShowTutorialCompleteDialog(); }, tutorial.x + 317, tutorial.y + 376, 0},
        {"quest offer",
         [] { return ShowQuestOfferDialog("Bring me three left boots.", "ui/dialog_gbut_accept", "ui/dialog_gbut_decline"); },
         offer.x + 133, offer.y + 388, 1},
        {"selling", [&item] { return ShowStoreDialog(&item, "ui/dialog_but_Sell", "ui/dialog_but_DontSell", nullptr); },
         storeFirst, storeRow, 1},
        {"buying",
         [&item] { return ShowStoreDialog(&item, "ui/dialog_but_Buy", "ui/dialog_but_DontBuy", "ui/dialog_but_PickUp"); },
         storeFirst, storeRow, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sounds.clear();
        // The quit request comes in one frame and the click on the other answer in a later one.
        // Getting the decline answer with no click sound shows the dialog closed before the click.
        Script("wait 40\nquit\nwait 40\n" + At("click 1", c.otherX, c.otherY));
        EXPECT_EQ(c.show(), c.declined);
        EXPECT_EQ(std::count(Sounds.begin(), Sounds.end(), std::string("click")), 0) << "no button was pressed";
        // A quit request and a click in one frame: the request closes the dialog first.
        Script("wait 40\nquit\n" + At("click 1", c.otherX, c.otherY));
        EXPECT_EQ(c.show(), c.declined);
    }
}

// The bool picks the buy scaler (1.5) over the sell scaler (0.79). Results truncate, 7.9 to 7, and
// a negative value gives 0 rather than a negative price.
TEST_F(ChoiceDialogTest, PricesTruncateWithTheScalerOfTheOffer) {
    EXPECT_EQ(StoreDialogPrice(10, false), 7) << "7.9 with the sell scaler";
    EXPECT_EQ(StoreDialogPrice(10, true), 15) << "the buy scaler with three buttons";
    EXPECT_EQ(StoreDialogPrice(0, true), 0);
    EXPECT_EQ(StoreDialogPrice(-10, false), 0) << "a price is never below nothing";
}

}  // namespace
