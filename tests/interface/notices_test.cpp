// The picture notices: what dismisses them, where each draws its content, the Krong rows, the
// found recipe's row and tooltips, and the level-up notice.
#include "interface/notices.h"
#include "interface/ui_services.h"

#include "core/text_db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "creatures/buff.h"
#include "creatures/player.h"
#include "creatures/spell.h"
#include "interface/dialogs.h"
#include "interface/frame_test_support.h"
#include "interface/game_frame.h"
#include "interface/hud_draw.h"
#include "interface/layout.h"
#include "interface/menu_test_fixture.h"
#include "interface/text_contrast_check.h"
#include "items_fixtures/armour.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/weapon.h"
#include "levels/level.h"
#include "levels/level_test_map.h"
#include "media/font.h"
#include "media/image.h"
#include "media/sprite.h"
#include "media/text.h"
#include "media/tooltip.h"

namespace {

// A corner on the screen.
struct Place {
    int x;
    int y;
};

constexpr uint32_t kIconRgb = 0xE01CB4;  // a colour no placeholder picture uses

class NoticeTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        if (IsSkipped()) return;
        savedPlayer_ = CurrentPlayer;
        CurrentPlayer = nullptr;
        icon_ = MakeSolidSprite(64, 64, 0xE0, 0x1C, 0xB4);
    }
    void TearDown() override {
        CurrentPlayer = savedPlayer_;
        delete icon_;
        FreeNoticePictures();
        MenuScreenTest::TearDown();
    }

    // Runs the notice on the script; the fixed-clock milliseconds until it returned.
    Uint32 Run(const std::string& script, const std::function<void()>& notice) {
        Script(script);
        const Uint32 start = LoggedGetTicks();
        notice();
        return LoggedGetTicks() - start;
    }

    // The top-left corner of a picture of the data centred on the screen.
    static Place Corner(const char* file) {
        SDL_Surface* picture = LoadImage(file);
        EXPECT_NE(picture, nullptr) << file;
        Place p = {0, 0};
        if (picture == nullptr) return p;
        p.x = 640 - picture->w / 2;
        p.y = 360 - picture->h / 2;
        SDL_FreeSurface(picture);
        return p;
    }

    // True when the screen shows the picture at (x, y) at a few points of its area away from
    // (ax, ay, aw, ah), an area its content covers.
    static bool ShowsPicture(const char* file, int x, int y) {
        SDL_Surface* picture = LoadImage(file);
        if (picture == nullptr) return false;
        SDL_Surface* ref = NewScreenSized(1280, 720);
        SDL_FillRect(ref, nullptr, SDL_MapRGB(ref->format, 0, 0, 0));
        SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
        SDL_BlitSurface(picture, nullptr, ref, &at);
        // The corners' inner squares: no notice draws there.
        const int w = picture->w;
        const int h = picture->h;
        int differing = CountDifferentPixels(ScreenSurface, x + 2, y + 2, ref, x + 2, y + 2, 8, 8);
        differing += CountDifferentPixels(ScreenSurface, x + w - 10, y + 2, ref, x + w - 10, y + 2, 8, 8);
        differing += CountDifferentPixels(ScreenSurface, x + 2, y + h - 10, ref, x + 2, y + h - 10, 8, 8);
        // Just outside the picture the play screen (black) shows.
        const bool outside = MenuPixelRgb(ScreenSurface, x - 1, y + h / 2) == 0 &&
                             MenuPixelRgb(ScreenSurface, x + w, y + h / 2) == 0;
        SDL_FreeSurface(picture);
        SDL_FreeSurface(ref);
        return differing == 0 && outside;
    }

    // The 64 x 64 test icon stands with its top-left corner at (x, y).
    static bool IconAt(int x, int y) {
        return MenuPixelRgb(ScreenSurface, x, y) == kIconRgb && MenuPixelRgb(ScreenSurface, x + 63, y + 63) == kIconRgb &&
               MenuPixelRgb(ScreenSurface, x - 1, y) != kIconRgb && MenuPixelRgb(ScreenSurface, x, y - 1) != kIconRgb &&
               MenuPixelRgb(ScreenSurface, x + 64, y + 63) != kIconRgb;
    }

    // Pixels of the area that differ from the picture drawn at (x, y): text drawn there.
    static int InkIn(const char* file, int x, int y, int left, int top, int w, int h) {
        SDL_Surface* picture = LoadImage(file);
        SDL_Surface* ref = NewScreenSized(1280, 720);
        SDL_FillRect(ref, nullptr, SDL_MapRGB(ref->format, 0, 0, 0));
        SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
        SDL_BlitSurface(picture, nullptr, ref, &at);
        const int ink = CountDifferentPixels(ScreenSurface, left, top, ref, left, top, w, h);
        SDL_FreeSurface(picture);
        SDL_FreeSurface(ref);
        return ink;
    }

    Player* savedPlayer_ = nullptr;
    Sprite* icon_ = nullptr;
};

TEST_F(NoticeTest, WhatDismissesANotice) {
    // Every script ends with a dismissal 600 ms later than its first event.
    struct Case {
        const char* name;
        const char* script;
        bool closesAtOnce;
    };
    const Case cases[] = {
        {"Enter press", "wait 40\nkeydown return\nwait 600\nkeyup return", true},
        {"Enter release", "wait 40\nkeyup return\nwait 600\nkey return", true},
        {"left release", "wait 40\nclick 1 5 5\nwait 600\nkey return", true},
        {"middle release", "wait 40\nclick 2 1200 700\nwait 600\nkey return", true},
        {"right release", "wait 40\nclick 3 640 360\nwait 600\nkey return", true},
        {"a press alone stays", "wait 40\nbuttondown 1 640 360\nwait 600\nbuttonup 1 640 360", false},
        {"other keys stay", "wait 40\nkey escape\nkey space\nkey kp_enter\nwait 600\nkey return", false},
    };
    for (const Case& c : cases) {
        const Uint32 took = Run(c.script, [] { ShowStealDialog(nullptr); });
        if (c.closesAtOnce) {
            EXPECT_LT(took, 200u) << c.name;
        } else {
            EXPECT_GE(took, 600u) << c.name;
        }
    }
}

// No notice lets the screen under it show a tooltip: with the character panel open and the
// pointer resting on one of its rows (whose name would show as a tooltip), every notice's
// frames draw none.
TEST_F(NoticeTest, NoTooltipOfTheScreenUnderANoticeShows) {
    ScopedTestLevel level(24, 24, SquareType::Floor);  // the play screen draws only with a level
    Player hero;
    hero.name = "Testa";
    CurrentPlayer = &hero;
    const ScreenLayoutState savedLayout = Layout;
    Layout.equipmentOpen = 1;
    Layout.equipmentX = 100;
    Layout.equipmentY = 100;
    const std::function<void()> notices[] = {
        [] { ShowStealDialog(nullptr); },        [] { ShowZooClearedDialog(nullptr); },
        [] { ShowLutefiskGiftDialog(nullptr); }, [] { ShowLutefiskTitheDialog(3); },
        [] { ShowQuestCompleteDialog(nullptr); }, [] { ShowFountainTextDialog("Cold."); },
    };
    int n = 0;
    for (const auto& notice : notices) {
        std::vector<HudDrawCall> calls;
        SetHudDrawRecorderForTests(&calls);
        // The pointer on the panel's first primary row (Burliness, a tooltip of its own).
        Run("move 200 433\nwait 80\nkey return", notice);
        SetHudDrawRecorderForTests(nullptr);
        bool panelDrawn = false;
        for (const HudDrawCall& call : calls) {
            panelDrawn = panelDrawn || call.what == "panel background";
            EXPECT_NE(call.what.rfind("tooltip ", 0), 0u) << "notice " << n << " shows " << call.what;
        }
        EXPECT_TRUE(panelDrawn) << "notice " << n << ": the panel under it was not drawn";
        ++n;
    }
    Layout = savedLayout;
    CurrentPlayer = nullptr;
    for (Item*& slot : hero.equipSlots) slot = nullptr;
}

TEST_F(NoticeTest, EveryNoticeSaysHowToCloseIt) {
    struct Case {
        const char* picture;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"ui/gameplay/dialog_steal.png", [] { ShowStealDialog(nullptr); }},
        {"ui/fountain_bg_text.png", [] { ShowFountainTextDialog("The water whispers."); }},
        {"ui/gameplay/lutefisk_god_bg_slot.png", [] { ShowLutefiskGiftDialog(nullptr); }},
        {"ui/gameplay/lutefisk_god_bg.png", [] { ShowLutefiskTitheDialog(4); }},
        {"ui/gameplay/questcomplete_bg.png", [] { ShowQuestCompleteDialog(nullptr); }},
        {"ui/gameplay/monster_zoo_cleared.png", [] { ShowZooClearedDialog(nullptr); }},
        {"ui/gameplay/krong_pleased.png", [] { ShowKrongDialog(nullptr, true, "Krong nods."); }},
        {"ui/crafting/findrecipe_bg.png", [] { ShowFindRecipeDialog(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        std::vector<HudDrawCall> calls;
        SetHudDrawRecorderForTests(&calls);
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
        testing::internal::CaptureStdout();
        Run("wait 100\nkey return", c.show);
        testing::internal::GetCapturedStdout();
        SetHudDrawRecorderForTests(nullptr);
        const auto line = std::find_if(calls.begin(), calls.end(),
                                       [](const HudDrawCall& call) { return call.what == "\"Click or press Enter\""; });
        ASSERT_NE(line, calls.end());
        // Written just under the picture, across its middle, where no picture art lies.
        const Place at = Corner(c.picture);
        SDL_Surface* picture = LoadImage(c.picture);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(line->x, at.x + picture->w / 2);
        EXPECT_GT(line->y, at.y + picture->h);
        SDL_Surface* black = NewScreenSized(picture->w, 24);
        SDL_FillRect(black, nullptr, 0);
        EXPECT_GT(CountDifferentPixels(ScreenSurface, at.x, at.y + picture->h + 1, black, 0, 0, picture->w, 24), 100)
            << "ink in the strip under the picture";
        SDL_FreeSurface(black);
        SDL_FreeSurface(picture);
    }
}

TEST_F(NoticeTest, TheReleaseOfAButtonHeldAsItOpensIsNotAnAnswer) {
    Script("buttondown 1 300 300\nwait 40\nbuttonup 1 300 300\nwait 600\nclick 3 300 300");
    SDL_Event opening;
    ASSERT_TRUE(LoggedPollEvent(&opening));  // the press that leads to the notice
    const Uint32 start = LoggedGetTicks();
    ShowLutefiskTitheDialog(3);
    EXPECT_GE(LoggedGetTicks() - start, 600u) << "closed by the release of the opening click";
    // Pressed again while it is open, the same button's release counts.
    Script("buttondown 1 300 300\nwait 40\nbuttonup 1 300 300\nwait 40\nbuttondown 1 300 300\nwait 40\n"
           "buttonup 1 300 300\nwait 600\nkey return");
    ASSERT_TRUE(LoggedPollEvent(&opening));
    const Uint32 again = LoggedGetTicks();
    ShowLutefiskTitheDialog(3);
    EXPECT_LT(LoggedGetTicks() - again, 200u);
}

// The zoo-cleared and theft notices are no bare panels with an icon: each says what happened
// in a heading across its top, and names its item beside the icon (the zoo with a line under
// its heading too).
TEST_F(NoticeTest, TheZooAndTheftNoticesSayWhatHappenedAndNameTheirItem) {
    Item item;
    item.iconSprite = icon_;
    struct Area {
        const char* what;
        SDL_Rect box;  // relative to the picture
    };
    struct Case {
        const char* name;
        const char* picture;
        std::vector<Area> areas;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"zoo", "ui/gameplay/monster_zoo_cleared.png",
         {{"heading", {120, 12, 200, 50}}, {"line", {32, 96, 376, 100}}, {"reward's name", {24, 312, 316, 60}}},
         [&] { ShowZooClearedDialog(&item); }},
        {"theft", "ui/gameplay/dialog_steal.png",
         {{"heading", {130, 12, 160, 50}}, {"item's name", {210, 100, 190, 60}}},
         [&] { ShowStealDialog(&item); }},
    };
    for (const Case& c : cases) {
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
        Run("wait 40\nkey return", c.show);
        const Place at = Corner(c.picture);
        for (const Area& a : c.areas) {
            EXPECT_GT(InkIn(c.picture, at.x, at.y, at.x + a.box.x, at.y + a.box.y, a.box.w, a.box.h), 50)
                << c.name << ": no " << a.what;
        }
    }
}

TEST_F(NoticeTest, ItemNoticesDrawTheirPictureAndTheIconInPlace) {
    Item item;
    item.iconSprite = icon_;
    Player hero;
    struct Case {
        const char* name;
        const char* picture;
        int iconX, iconY;
        bool female;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"zoo", "ui/gameplay/monster_zoo_cleared.png", 358, 304, false, [&] { ShowZooClearedDialog(&item); }},
        {"zoo, heroine", "ui/gameplay/monster_zoo_cleared_fem.png", 358, 304, true, [&] { ShowZooClearedDialog(&item); }},
        {"theft", "ui/gameplay/dialog_steal.png", 127, 86, false, [&] { ShowStealDialog(&item); }},
        {"lutefisk gift", "ui/gameplay/lutefisk_god_bg_slot.png", 227, 164, false, [&] { ShowLutefiskGiftDialog(&item); }},
        {"quest reward", "ui/gameplay/questcomplete_bg.png", 200, 168, false, [&] { ShowQuestCompleteDialog(&item); }},
        {"Krong", "ui/gameplay/krong_pleased.png", 153, 168, false, [&] { ShowKrongDialog(&item, true, "Hmm."); }},
        {"Krong displeased", "ui/gameplay/krong_displeased.png", 153, 168, false,
         [&] { ShowKrongDialog(&item, false, "Hmm."); }},
    };
    for (const Case& c : cases) {
        hero.female = c.female ? 1 : 0;
        CurrentPlayer = &hero;
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
        Run("wait 40\nkey return", c.show);
        const Place at = Corner(c.picture);
        EXPECT_TRUE(ShowsPicture(c.picture, at.x, at.y)) << c.name;
        EXPECT_TRUE(IconAt(at.x + c.iconX, at.y + c.iconY)) << c.name;
    }
    CurrentPlayer = nullptr;
}

// Every line a notice writes stands out from its picture by at least 4.5 to 1 (the letters'
// colour against the median of the line's band, measured on the screen drawn), and the notices'
// own texts keep their black: the picture gives them light ground, not the letters another
// colour. The headings and the zoo and theft lines are the notices' additions, in gold.
TEST_F(NoticeTest, NoticeTextStandsOutFromItsPicture) {
    Item item;
    item.iconSprite = icon_;
    Player hero;
    CurrentPlayer = &hero;
    struct Case {
        const char* name;
        const char* picture;
        SDL_Rect band;  // one line of text, relative to the picture
        bool black;     // drawn in black
        std::function<void()> show;
    };
    const Case cases[] = {
        {"tithe tally", "ui/gameplay/lutefisk_god_bg.png", {80, 340, 370, 26}, true, [] { ShowLutefiskTitheDialog(12); }},
        {"tithe heading", "ui/gameplay/lutefisk_god_bg.png", {90, kLutefiskHeadingTop, 350, 36}, false,
         [] { ShowLutefiskTitheDialog(12); }},
        {"lutefisk gift", "ui/gameplay/lutefisk_god_bg_slot.png", {32, 331, 456, 26}, true,
         [&] { ShowLutefiskGiftDialog(&item); }},
        {"quest reward", "ui/gameplay/questcomplete_bg.png", {88, 300, 287, 26}, true,
         [&] { ShowQuestCompleteDialog(&item); }},
        {"fountain", "ui/fountain_bg_text.png", {52, 280, 314, 26}, true, [] { ShowFountainTextDialog("Cold and clear."); }},
        {"zoo cleared", "ui/gameplay/monster_zoo_cleared.png", {32, 96, 376, 26}, false,
         [&] { ShowZooClearedDialog(&item); }},
        {"theft", "ui/gameplay/dialog_steal.png", {210, 100, 190, 26}, false, [&] { ShowStealDialog(&item); }},
        {"Krong pleased", "ui/gameplay/krong_pleased.png", {300, 190, 212, 18}, true,
         [] { ShowKrongDialog(nullptr, true, "Blessed be you, for Krong has"); }},
        {"Krong displeased", "ui/gameplay/krong_displeased.png", {300, 190, 212, 18}, true,
         [] { ShowKrongDialog(nullptr, false, "Woe unto you, for Krong has"); }},
        {"Krong displeased, third line", "ui/gameplay/krong_displeased.png", {300, 224, 212, 18}, true,
         [] {
             ShowKrongDialog(nullptr, false,
                             "Woe unto you, for Krong has encrusted your artifact with potent runes of cursing!");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
        Run("wait 40\nkey return", c.show);
        const Place at = Corner(c.picture);
        const text_contrast::Line line = text_contrast::Measure(ScreenSurface, at.x + c.band.x, at.y + c.band.y, c.band.w,
                                                                c.band.h);
        EXPECT_GT(line.inkPixels, 40) << "no text in the band";
        EXPECT_GE(line.contrast, 4.5) << "letters " << std::hex << line.letters;
        if (c.black) {
            EXPECT_EQ(line.letters, 0u) << "letters " << std::hex << line.letters;
        }
    }
    CurrentPlayer = nullptr;
}

// A game holds no notice picture until its notice shows: each is read on its first showing,
// and freeing them lets the next use read them again.
TEST_F(NoticeTest, EachNoticePictureIsReadWhenItsNoticeFirstShows) {
    LoadNoticePictures();
    for (int32_t i = 0; i < kNoticePictureCount; ++i) EXPECT_FALSE(NoticePictureReadForTests(i)) << kNoticePictureFiles[i];
    Item item;
    item.iconSprite = icon_;
    SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
    Run("wait 40\nkey return", [&] { ShowStealDialog(&item); });
    const Place at = Corner("ui/gameplay/dialog_steal.png");
    EXPECT_TRUE(ShowsPicture("ui/gameplay/dialog_steal.png", at.x, at.y));
    for (int32_t i = 0; i < kNoticePictureCount; ++i) {
        EXPECT_EQ(NoticePictureReadForTests(i), i == kPictureSteal) << kNoticePictureFiles[i];
    }
    SDL_Surface* steal = NoticePictureOf(kPictureSteal);
    EXPECT_NE(steal, nullptr);
    EXPECT_EQ(NoticePictureOf(kPictureSteal), steal) << "read once";
    FreeNoticePictures();
    EXPECT_FALSE(NoticePictureReadForTests(kPictureSteal));
    EXPECT_NE(NoticePictureOf(kPictureSteal), nullptr);
}

TEST_F(NoticeTest, TextNoticesWriteInsideTheirBoxes) {
    Item named;
    named.iconSprite = icon_;
    struct Case {
        const char* name;
        const char* picture;
        SDL_Rect textArea;  // relative to the picture
        bool plainAbove;    // nothing drawn above the text (the tithe has its statue there)
        std::function<void()> show;
    };
    const Case cases[] = {
        {"fountain", "ui/fountain_bg_text.png", {52, 280, 314, 70}, true,
         [] { ShowFountainTextDialog("The water tastes faintly of old pennies."); }},
        {"tithe", "ui/gameplay/lutefisk_god_bg.png", {100, 330, 330, 30}, false, [] { ShowLutefiskTitheDialog(12); }},
    };
    for (const Case& c : cases) {
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
        Run("wait 40\nkey return", c.show);
        const Place at = Corner(c.picture);
        EXPECT_TRUE(ShowsPicture(c.picture, at.x, at.y)) << c.name;
        EXPECT_GT(InkIn(c.picture, at.x, at.y, at.x + c.textArea.x, at.y + c.textArea.y, c.textArea.w, c.textArea.h), 50)
            << c.name;
        // Nothing above the text area.
        if (c.plainAbove) {
            EXPECT_EQ(InkIn(c.picture, at.x, at.y, at.x + 20, at.y + 20, 300, 100), 0) << c.name;
        }
    }
}

// The tithe notice is no bare panel: the god's name heads it and the statue stands between
// the name and the tally, each in its own band and clear of the others.
TEST_F(NoticeTest, TheTitheNoticeShowsTheGodsNameAndStatueAboveTheTally) {
    const char* picture = "ui/gameplay/lutefisk_god_bg.png";
    SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
    Run("wait 40\nkey return", [] { ShowLutefiskTitheDialog(12); });
    const Place at = Corner(picture);
    EXPECT_TRUE(ShowsPicture(picture, at.x, at.y));
    // The name: large letters across the top band, left and right of the middle.
    EXPECT_GT(InkIn(picture, at.x, at.y, at.x + 100, at.y + 10, 164, 55), 150) << "heading, left half";
    EXPECT_GT(InkIn(picture, at.x, at.y, at.x + 264, at.y + 10, 164, 55), 150) << "heading, right half";
    // The statue: a tall figure in the middle band, centred over the tally.
    EXPECT_GT(InkIn(picture, at.x, at.y, at.x + 234, at.y + 80, 60, 230), 3000) << "statue";
    EXPECT_EQ(InkIn(picture, at.x, at.y, at.x + 20, at.y + 80, 150, 230), 0) << "the statue's band holds only it";
}

TEST_F(NoticeTest, NoticesWithoutTheirThingShowThePictureAlone) {
    struct Case {
        const char* name;
        const char* picture;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"theft", "ui/gameplay/dialog_steal.png", [] { ShowStealDialog(nullptr); }},
        {"zoo", "ui/gameplay/monster_zoo_cleared.png", [] { ShowZooClearedDialog(nullptr); }},
        {"gift", "ui/gameplay/lutefisk_god_bg_slot.png", [] { ShowLutefiskGiftDialog(nullptr); }},
        {"reward", "ui/gameplay/questcomplete_bg.png", [] { ShowQuestCompleteDialog(nullptr); }},
        {"fountain", "ui/fountain_bg_text.png", [] { ShowFountainTextDialog(nullptr); }},
        {"Krong", "ui/gameplay/krong_displeased.png", [] { ShowKrongDialog(nullptr, false, nullptr); }},
        {"recipe", "ui/crafting/findrecipe_bg.png", [] { ShowFindRecipeDialog(nullptr); }},
    };
    for (const Case& c : cases) {
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
        Run("wait 40\nkey return", c.show);
        const Place at = Corner(c.picture);
        EXPECT_TRUE(ShowsPicture(c.picture, at.x, at.y)) << c.name;
    }
}

// ---- Krong -------------------------------------------------------------------------------

class KrongTest : public NoticeTest {
protected:
    void SetUp() override {
        NoticeTest::SetUp();
        if (IsSkipped()) return;
        LoadStatIcons();
    }
    void TearDown() override {
        FreeStatIcons();
        NoticeTest::TearDown();
    }
    // An artifact armour piece whose bonus block the test fills.
    Buff& Bonus() {
        armour_.reset(new Armour(nullptr));
        armour_->iconSprite = icon_;
        armour_->artifactRecord.grantedBuff.reset(new Buff());
        return *armour_->artifactRecord.grantedBuff;
    }
    // The row tops and icon places the notice drew, as the screen shows them: true when the
    // screen at (x + dx, rowTop) holds the icon picture of the entry, on the row's black strip.
    bool IconDrawn(SDL_Surface* icon, int dx, int top) {
        if (icon == nullptr) return false;
        const Place at = Corner("ui/gameplay/krong_pleased.png");
        SDL_Surface* bg = LoadImage("ui/gameplay/krong_pleased.png");
        SDL_Surface* ref = NewScreenSized(1280, 720);
        SDL_Rect bgAt = {static_cast<Sint16>(at.x), static_cast<Sint16>(at.y), 0, 0};
        SDL_BlitSurface(bg, nullptr, ref, &bgAt);
        SDL_Rect strip = {static_cast<Sint16>(at.x + dx), static_cast<Sint16>(at.y + top),
                          static_cast<Uint16>(icon->w), static_cast<Uint16>(icon->h)};
        SDL_FillRect(ref, &strip, SDL_MapRGB(ref->format, 0, 0, 0));
        SDL_Rect iconAt = {static_cast<Sint16>(at.x + dx), static_cast<Sint16>(at.y + top), 0, 0};
        SDL_BlitSurface(icon, nullptr, ref, &iconAt);
        const int differing =
            CountDifferentPixels(ScreenSurface, at.x + dx, at.y + top, ref, at.x + dx, at.y + top, icon->w, icon->h);
        // The icon shows: the screen is not the bare background there.
        const int shown = InkIn("ui/gameplay/krong_pleased.png", at.x, at.y, at.x + dx, at.y + top, icon->w, icon->h);
        SDL_FreeSurface(bg);
        SDL_FreeSurface(ref);
        return differing == 0 && shown > 0;
    }
    void Show() { Run("wait 40\nkey return", [this] { ShowKrongDialog(armour_.get(), true, ""); }); }

    std::unique_ptr<Armour> armour_;
};

TEST_F(KrongTest, RowPlaces) {
    EXPECT_EQ(KrongIconOffset(0, 1), 304);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(KrongIconOffset(k, 4), 304 + 52 * k);
    EXPECT_EQ(KrongIconOffset(1, 2), 408);
    EXPECT_EQ(KrongIconOffset(0, 0), 304) << "an empty row never divides by zero";

    // One damage bonus: at x + 304 on the first row (top 192 + 0 + 18 for an empty text).
    Bonus().damage[kDamageVoltaic] = 4;
    auto rows = KrongBonusRows(armour_.get());
    ASSERT_EQ(rows.size(), 1u);
    Show();
    EXPECT_TRUE(IconDrawn(rows[0][0].icon, 304, 210));

    // Four primaries, 52 apart; the empty damage and resistance rows take no space.
    Buff& four = Bonus();
    for (int i = 0; i < 4; ++i) four.primaryMods[i] = i + 1;
    rows = KrongBonusRows(armour_.get());
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 4u);
    Show();
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(IconDrawn(rows[0][k].icon, 304 + 52 * k, 210)) << k;
}

TEST_F(KrongTest, MixedAndNegativeRows) {
    Buff& bonus = Bonus();
    bonus.damage[kDamageCrushing] = 3;
    bonus.damage[kDamageSlashing] = -2;
    for (int t = 0; t < kDamageTypeCount; ++t) bonus.resist[t] = -1;
    bonus.secondaryMods[kStatSight] = -5;
    const auto rows = KrongBonusRows(armour_.get());
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(rows[0].size(), 2u) << "both signs show";
    EXPECT_EQ(rows[0][0].value, 3);
    EXPECT_EQ(rows[0][1].value, -2);
    EXPECT_EQ(rows[1].size(), 16u);
    EXPECT_EQ(rows[2].size(), 1u);
    Show();
    EXPECT_TRUE(IconDrawn(rows[0][0].icon, 304, 210));
    EXPECT_TRUE(IconDrawn(rows[0][1].icon, 408, 210));
    // Sixteen resistances crowd 12 pixels apart, each icon under the next one's value: the row
    // runs from x + 304 to the last icon at x + 484.
    const Place at = Corner("ui/gameplay/krong_pleased.png");
    EXPECT_GT(InkIn("ui/gameplay/krong_pleased.png", at.x, at.y, at.x + 304, at.y + 228, 12, 16), 0);
    EXPECT_GT(InkIn("ui/gameplay/krong_pleased.png", at.x, at.y, at.x + 484, at.y + 228, 16, 16), 0);
    EXPECT_EQ(InkIn("ui/gameplay/krong_pleased.png", at.x, at.y, at.x + 240, at.y + 228, 60, 16), 0);
    EXPECT_TRUE(IconDrawn(rows[2][0].icon, 304, 246));
}

// Pixels of the area that are exactly the colour.
int PixelsOfColour(int left, int top, int w, int h, SDL_Color colour) {
    const uint32_t rgb = (static_cast<uint32_t>(colour.r) << 16) | (static_cast<uint32_t>(colour.g) << 8) | colour.b;
    int n = 0;
    for (int y = top; y < top + h; ++y) {
        for (int x = left; x < left + w; ++x) n += MenuPixelRgb(ScreenSurface, x, y) == rgb;
    }
    return n;
}

TEST_F(KrongTest, EntriesUseTheTooltipIconsAndColours) {
    struct Case {
        const char* what;
        int row;    // the tooltip module's row
        int index;  // within it
        std::function<void(Buff&)> fill;
    };
    const Case cases[] = {
        {"voltaic damage", kTooltipRowDamage, kDamageVoltaic, [](Buff& b) { b.damage[kDamageVoltaic] = 4; }},
        {"toxic resistance", kTooltipRowResist, kDamageToxic, [](Buff& b) { b.resist[kDamageToxic] = -3; }},
        {"second primary", kTooltipRowBase, 1, [](Buff& b) { b.primaryMods[1] = 7; }},
        {"sight", kTooltipRowSecondary, kStatSight, [](Buff& b) { b.secondaryMods[kStatSight] = 2; }},
        {"last secondary", kTooltipRowSecondary, kSecondaryStatCount - 1,
         [](Buff& b) { b.secondaryMods[kSecondaryStatCount - 1] = 9; }},
    };
    const SDL_Color black = kTextBlack;
    for (const Case& c : cases) {
        c.fill(Bonus());
        const auto rows = KrongBonusRows(armour_.get());
        ASSERT_EQ(rows.size(), 1u) << c.what;
        ASSERT_EQ(rows[0].size(), 1u) << c.what;
        const KrongEntry& entry = rows[0][0];
        ASSERT_NE(entry.icon, nullptr) << c.what;
        EXPECT_EQ(entry.icon, TooltipRowIcon(c.row, c.index)) << c.what << ": one shared icon, not a copy";
        const SDL_Color colour = TooltipRowColour(c.row, c.index);
        EXPECT_EQ(entry.colour.r, colour.r) << c.what;
        EXPECT_EQ(entry.colour.g, colour.g) << c.what;
        EXPECT_EQ(entry.colour.b, colour.b) << c.what;
        EXPECT_FALSE(colour.r == black.r && colour.g == black.g && colour.b == black.b) << c.what;
        Show();
        EXPECT_TRUE(IconDrawn(entry.icon, 304, 210)) << c.what;
        const Place at = Corner("ui/gameplay/krong_pleased.png");
        EXPECT_GT(PixelsOfColour(at.x + 322, at.y + 210, 30, 18, colour), 0) << c.what << ": the value in its colour";
    }
}

// The values beside the icons are read on the pleased god's light gold, not on a tooltip's
// dark box: each stands out from the gold by 4.5 to 1, as the words above them do.
TEST_F(KrongTest, BonusValuesStandOutFromTheGold) {
    const struct {
        const char* what;
        std::function<void(Buff&)> fill;
    } cases[] = {
        {"voltaic damage", [](Buff& b) { b.damage[kDamageVoltaic] = 4; }},
        {"toxic resistance", [](Buff& b) { b.resist[kDamageToxic] = -3; }},
        {"second primary", [](Buff& b) { b.primaryMods[1] = 7; }},
        {"sight", [](Buff& b) { b.secondaryMods[kStatSight] = 2; }},
    };
    for (const auto& c : cases) {
        c.fill(Bonus());
        Show();
        const Place at = Corner("ui/gameplay/krong_pleased.png");
        const text_contrast::Line line = text_contrast::Measure(ScreenSurface, at.x + 322, at.y + 210, 30, 18);
        EXPECT_GT(line.inkPixels, 5) << c.what << ": the value does not stand apart from the gold at all";
        EXPECT_GE(line.contrast, 4.5) << c.what << ": letters " << std::hex << line.letters;
    }
}

// Every value the verdict can show reads on what lies under it, in the colour of its damage
// type or statistic: by 4.5 to 1 at least between the letters and the median of the value's
// own text box, on both pictures, under the words the anvil really says.
TEST_F(KrongTest, EveryBonusValueReadsOnItsGround) {
    struct Kind {
        const char* name;
        int count;
        int tooltipRow;
        std::function<void(Buff&, int, int)> set;  // (bonus block, index, value)
    };
    const Kind kinds[] = {
        {"damage", kDamageTypeCount, kTooltipRowDamage, [](Buff& b, int i, int v) { b.damage[i] = v; }},
        {"resistance", kDamageTypeCount, kTooltipRowResist, [](Buff& b, int i, int v) { b.resist[i] = v; }},
        {"primary", kPrimaryStatCount, kTooltipRowBase, [](Buff& b, int i, int v) { b.primaryMods[i] = v; }},
        {"secondary", kSecondaryStatCount, kTooltipRowSecondary, [](Buff& b, int i, int v) { b.secondaryMods[i] = v; }},
    };
    const struct {
        bool pleased;
        const char* text;
        const char* picture;
        int value;
    } verdicts[] = {
        {true, "Blessed be you, for Krong has added new powers to your artifact!", "ui/gameplay/krong_pleased.png", 3},
        {false, "Woe unto you, for Krong has encrusted your artifact with potent runes of cursing!",
         "ui/gameplay/krong_displeased.png", -2},
    };
    for (const auto& verdict : verdicts) {
        const int top = 192 + MeasureTextWrapped(verdict.text, 304, 192, 512, 200, TickerFont) + 18;
        const Place at = Corner(verdict.picture);
        for (const Kind& kind : kinds) {
            // Four entries a row, as far apart as the row's rule puts four.
            for (int first = 0; first < kind.count; first += 4) {
                const int n = std::min(4, kind.count - first);
                Buff& bonus = Bonus();
                for (int k = 0; k < n; ++k) kind.set(bonus, first + k, verdict.value);
                Run("wait 40\nkey return", [&] { ShowKrongDialog(armour_.get(), verdict.pleased, verdict.text); });
                const std::string value = std::to_string(verdict.value);
                const int w = TextWidth(value, TickerFont);
                const int h = TextHeight(value, TickerFont);
                for (int k = 0; k < n; ++k) {
                    const SDL_Color colour = TooltipRowColour(kind.tooltipRow, first + k);
                    const uint32_t rgb = (uint32_t(colour.r) << 16) | (uint32_t(colour.g) << 8) | colour.b;
                    const int left = at.x + KrongIconOffset(k, n) + 18;
                    std::vector<double> ground;
                    int letters = 0;
                    for (int y = at.y + top; y < at.y + top + h; ++y)
                        for (int x = left; x < left + w; ++x) {
                            const uint32_t shown = MenuPixelRgb(ScreenSurface, x, y);
                            letters += shown == rgb;
                            ground.push_back(text_contrast::Luminance(shown));
                        }
                    std::nth_element(ground.begin(), ground.begin() + ground.size() / 2, ground.end());
                    const double contrast =
                        text_contrast::Ratio(text_contrast::Luminance(rgb), ground[ground.size() / 2]);
                    EXPECT_GT(letters, 0) << verdict.picture << ", " << kind.name << " " << first + k
                                          << ": the value is not drawn in its colour";
                    EXPECT_GE(contrast, 4.5) << verdict.picture << ", " << kind.name << " " << first + k
                                             << ": colour " << std::hex << rgb;
                }
            }
        }
    }
}

TEST(TooltipRows, OutsideTheTablesNoIconAndWhite) {
    LoadStatIcons();
    struct Case {
        int row;
        int index;
    };
    for (const Case& c : {Case{-1, 0}, Case{4, 0}, Case{kTooltipRowDamage, 16}, Case{kTooltipRowResist, -1},
                          Case{kTooltipRowBase, 6}, Case{kTooltipRowSecondary, 24}}) {
        EXPECT_EQ(TooltipRowIcon(c.row, c.index), nullptr) << c.row << " " << c.index;
        const SDL_Color colour = TooltipRowColour(c.row, c.index);
        EXPECT_EQ(colour.r + colour.g + colour.b, 3 * 255) << c.row << " " << c.index;
    }
    FreeStatIcons();
    EXPECT_EQ(TooltipRowIcon(kTooltipRowDamage, 0), nullptr) << "freed icons are not handed out";
}

TEST_F(KrongTest, OnlyArtifactWeaponsAndArmourHaveRows) {
    Item plain;
    plain.type = 2;  // says armour, is not one
    EXPECT_TRUE(KrongBonusRows(&plain).empty());
    EXPECT_TRUE(KrongBonusRows(nullptr).empty());
    Armour noBlock(nullptr);
    EXPECT_TRUE(KrongBonusRows(&noBlock).empty());
    Bonus().damage[0] = 1;
    armour_->type = 5;  // not a weapon or armour any more
    EXPECT_TRUE(KrongBonusRows(armour_.get()).empty());
}

// ---- Find recipe ---------------------------------------------------------------------------

class FindRecipeTest : public NoticeTest {
protected:
    void SetUp() override {
        NoticeTest::SetUp();
        if (IsSkipped()) return;
        for (int i = 0; i < 5; ++i) {
            const std::string name = "test/recipe_icon_" + std::to_string(i);
            if (SpriteMgr_Find(name.c_str()) == nullptr) {
                SpriteMgr_Add(name.c_str(), MakeSolidSprite(64, 64, static_cast<Uint8>(0x30 + 0x20 * i), 0xF0, 0x0F));
            }
            defs_[i].name = "Ingredient " + std::to_string(i);
            defs_[i].iconFile = name;
        }
        defs_[4].name = "Pickled Thing";
    }
    static uint32_t IconRgb(int i) { return (static_cast<uint32_t>(0x30 + 0x20 * i) << 16) | 0xF00F; }

    ItemDef defs_[5];
};

TEST_F(FindRecipeTest, IngredientsStandInARowEndingLeftOfTheTool) {
    const int expected[4][4] = {{236}, {164, 236}, {92, 164, 236}, {20, 92, 164, 236}};
    const Place at = Corner("ui/crafting/findrecipe_bg.png");
    for (int n = 1; n <= 4; ++n) {
        FoundRecipe recipe;
        recipe.ingredientCount = n;
        for (int i = 0; i < n; ++i) recipe.ingredients[i] = &defs_[i];
        recipe.outputName = "Pickled Thing";
        recipe.outputDef = &defs_[4];
        recipe.tool = 2;
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
        Run("wait 40\nkey return", [&] { ShowFoundRecipeNotice(recipe); });
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(RecipeIngredientX(i, n), expected[n - 1][i]);
            const int x = at.x + expected[n - 1][i];
            EXPECT_EQ(MenuPixelRgb(ScreenSurface, x, at.y + 68), IconRgb(i)) << n << " " << i;
            EXPECT_EQ(MenuPixelRgb(ScreenSurface, x + 63, at.y + 131), IconRgb(i)) << n << " " << i;
            EXPECT_NE(MenuPixelRgb(ScreenSurface, x - 1, at.y + 68), IconRgb(i)) << n << " " << i;
        }
        EXPECT_EQ(MenuPixelRgb(ScreenSurface, at.x + 414, at.y + 68), IconRgb(4)) << "the output";
    }
}

TEST_F(FindRecipeTest, TooltipsNameTheToolTheOutputAndTheIngredients) {
    const Place at = Corner("ui/crafting/findrecipe_bg.png");
    const char* const tools[7] = {"Modular Alchemy Kit", "Porta-Still", "Elven Ingot Grinder", "Dwarven Ingot Press",
                                  "Tinkerer Parts", "My Little Anvil Junior Smithing Kit", "n-Dimensional Lathe"};
    auto hover = [&](const FoundRecipe& recipe, int dx, int dy) {
        LastNoticeTooltip.clear();
        const std::string script = "move " + std::to_string(at.x + dx) + " " + std::to_string(at.y + dy) +
                                   "\nwait 60\nkey return";
        Run(script, [&] { ShowFoundRecipeNotice(recipe); });
        return LastNoticeTooltip;
    };
    FoundRecipe recipe;
    recipe.ingredientCount = 2;
    recipe.ingredients[0] = &defs_[0];
    recipe.ingredients[1] = &defs_[1];
    recipe.outputName = "Pickled Thing";
    recipe.outputDef = &defs_[4];
    for (int t = 0; t < 7; ++t) {
        recipe.tool = t;
        EXPECT_EQ(hover(recipe, 324, 68), tools[t]) << t;  // the area's corner counts
        EXPECT_EQ(hover(recipe, 388, 132), tools[t]) << t;
    }
    EXPECT_EQ(hover(recipe, 478, 100), "Pickled Thing");
    // The tooltip module's own box: its title, a black box right of and below the pointer.
    EXPECT_EQ(LastTooltipTitleForTests(), "Pickled Thing");
    const SDL_Rect box = LastTooltipBoxForTests();
    EXPECT_GT(box.w, 0);
    EXPECT_GE(box.x, at.x + 478);
    EXPECT_GE(box.y, at.y + 100);
    EXPECT_EQ(MenuPixelRgb(ScreenSurface, box.x + 1, box.y + 1), 0u);
    EXPECT_EQ(hover(recipe, 310 - 144, 100), "Ingredient 0");
    EXPECT_EQ(hover(recipe, 374 - 72, 132), "Ingredient 1");
    EXPECT_EQ(hover(recipe, 400, 100), "") << "between the tool and the output";
    EXPECT_EQ(hover(recipe, 479, 100), "");
}

TEST_F(FindRecipeTest, CountsAndToolsOutsideTheTablesDrawWhatTheyCan) {
    const Place at = Corner("ui/crafting/findrecipe_bg.png");
    struct Case {
        int count;
        int tool;
    };
    for (const Case& c : {Case{0, 0}, Case{5, 3}, Case{-1, 7}, Case{2, -1}, Case{4, 1000}}) {
        FoundRecipe recipe;
        recipe.ingredientCount = c.count;
        for (int i = 0; i < 4 && i < c.count; ++i) recipe.ingredients[i] = &defs_[i];
        recipe.tool = c.tool;
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
        LastNoticeTooltip.clear();
        const std::string script =
            "move " + std::to_string(at.x + 330) + " " + std::to_string(at.y + 80) + "\nwait 60\nkey return";
        Run(script, [&] { ShowFoundRecipeNotice(recipe); });
        const bool overlay = c.count >= 1 && c.count <= 4;  // its frame covers the background's edge
        if (!overlay) {
            EXPECT_TRUE(ShowsPicture("ui/crafting/findrecipe_bg.png", at.x, at.y)) << c.count << " " << c.tool;
        }
        if (c.tool < 0 || c.tool > 6) {
            EXPECT_EQ(LastNoticeTooltip, "") << c.tool;
        }
    }
}

// ---- Level-up -------------------------------------------------------------------------------

TEST(LevelUpTitles, ByTheHeroLevelField) {
    struct Case {
        int32_t level;
        const char* title;
    };
    const Case cases[] = {
        {1, "It's Dangerous To Go Alone! Take This!"}, {2, "Meddling Kid"}, {16, "Inconceivable"},
        {21, "Four Balls On The Edge Of A Cliff"},      {22, "The Balls Are Inert"}, {0, "The Balls Are Inert"},
        {-3, "The Balls Are Inert"},
    };
    for (const Case& c : cases) EXPECT_STREQ(LevelUpTitle(c.level), c.title) << c.level;
}

SDL_Surface*& LevelUpFrame() {
    static SDL_Surface* frame = nullptr;
    return frame;
}
int32_t& TomeOpeningsAtStart() {
    static int32_t openings = 0;
    return openings;
}
// Copies each presented frame until the skill tome has opened.
void KeepFramesBeforeTheTome(SDL_Surface* surface) {
    if (SkillTomeOpenings == TomeOpeningsAtStart() && LevelUpFrame() != nullptr) {
        SDL_BlitSurface(surface, nullptr, LevelUpFrame(), nullptr);
    }
}

TEST_F(NoticeTest, LevelUpShowsItsTitleThenClearsTheMenuBarAndOpensTheSkillTome) {
    for (int female = 0; female < 2; ++female) {
        const char* picture = female ? "ui/gameplay/levelup_bg_fem.png" : "ui/gameplay/levelup_bg.png";
        Player hero;
        hero.level = 16;
        hero.female = female;
        CurrentPlayer = &hero;
        MenuBarHover = true;
        const int32_t openings = SkillTomeOpenings;
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
        testing::internal::CaptureStdout();
        // The skill tome opens over the notice once it is dismissed (and is closed by the
        // Escape); the notice's own frames are the last ones presented before the tome.
        LevelUpFrame() = NewScreenSized(1280, 720);
        TomeOpeningsAtStart() = openings;
        SetFramePresenter(&KeepFramesBeforeTheTome);
        Run("wait 300\nkey return\nwait 40\nkey escape", [] { ShowLevelUpDialog(); });
        SetFramePresenter(nullptr);
        SDL_BlitSurface(LevelUpFrame(), nullptr, ScreenSurface, nullptr);
        SDL_FreeSurface(LevelUpFrame());
        LevelUpFrame() = nullptr;
        const std::string printed = testing::internal::GetCapturedStdout();
        CurrentPlayer = nullptr;
        EXPECT_EQ(printed.find("Could not"), std::string::npos) << printed;
        EXPECT_FALSE(MenuBarHover);
        EXPECT_EQ(SkillTomeOpenings, openings + 1);

        const Place at = Corner(picture);
        EXPECT_TRUE(ShowsPicture(picture, at.x, at.y)) << picture;
        // The title is "Inconceivable", centred on (395, 172).
        SDL_Surface* ref = NewScreenSized(1280, 720);
        SDL_Surface* bg = LoadImage(picture);
        SDL_Rect bgAt = {static_cast<Sint16>(at.x), static_cast<Sint16>(at.y), 0, 0};
        SDL_BlitSurface(bg, nullptr, ref, &bgAt);
        DrawMediumTextCentered(at.x + 395, at.y + 172, "Inconceivable", ref);
        const int w = TextWidth("Inconceivable", MediumFont);
        // Down to the book's top at 192.
        const int h = std::min(TextHeight("Inconceivable", MediumFont), 20);
        EXPECT_GT(InkIn(picture, at.x, at.y, at.x + 395 - w / 2, at.y + 172, w, h), 20);
        EXPECT_EQ(CountDifferentPixels(ScreenSurface, at.x + 395 - w / 2 - 4, at.y + 172, ref, at.x + 395 - w / 2 - 4,
                                       at.y + 172, w + 8, h),
                  0);
        // The book animation stands at (368, 192), the hint text at (160, 235).
        EXPECT_GT(InkIn(picture, at.x, at.y, at.x + 368, at.y + 192, 64, 64), 100);
        EXPECT_GT(InkIn(picture, at.x, at.y, at.x + 160, at.y + 235, 192, 60), 50);
        SDL_FreeSurface(bg);
        SDL_FreeSurface(ref);
    }
}

}  // namespace

// ---- Every text inside its panel --------------------------------------------------------------

namespace {

// An item that names itself as the data would name it.
class NamedItem : public Item {
public:
    explicit NamedItem(std::string n) : name(std::move(n)) {}
    std::string GetItemName() const override { return name; }
    std::string name;
};

// The widest texts of a list in the 18-point font, and those holding the widest single word
// (a word wraps to a line of its own).
std::vector<std::string> WidestTexts(const std::vector<std::string>& texts, size_t count) {
    std::vector<std::string> sorted = texts;
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return TextWidth(a, MediumFont) > TextWidth(b, MediumFont);
    });
    std::vector<std::string> out(sorted.begin(), sorted.begin() + static_cast<long>(std::min(count, sorted.size())));
    const auto widestWord = [](const std::string& t) {
        int widest = 0;
        size_t start = 0;
        while (start < t.size()) {
            size_t end = t.find(' ', start);
            if (end == std::string::npos) end = t.size();
            widest = std::max(widest, TextWidth(t.substr(start, end - start), MediumFont));
            start = end + 1;
        }
        return widest;
    };
    std::sort(sorted.begin(), sorted.end(),
              [&](const std::string& a, const std::string& b) { return widestWord(a) > widestWord(b); });
    for (size_t i = 0; i < count && i < sorted.size(); ++i) out.push_back(sorted[i]);
    return out;
}

// The widest word of a list in the 18-point font.
std::string WidestWord(const std::vector<std::string>& words) {
    std::string widest;
    for (const std::string& w : words)
        if (TextWidth(w, MediumFont) > TextWidth(widest, MediumFont)) widest = w;
    return widest;
}

}  // namespace

class NoticeTextFitTest : public NoticeTest {
protected:
    // Pixels the notice drew where no text may stand: on the picture's edge (a scroll's rollers
    // and its top and bottom line, a panel's bevel) or around the picture above and beside it
    // (the way out stands below it). `inner` is the writing area, relative to the picture.
    static int InkOffTheWritingArea(const char* file, SDL_Rect inner, const char* overlay = nullptr) {
        SDL_Surface* picture = LoadImage(file);
        if (picture == nullptr) return -1;
        const int w = picture->w;
        const int h = picture->h;
        const Place at = Corner(file);
        SDL_Surface* ref = NewScreenSized(1280, 720);
        SDL_FillRect(ref, nullptr, SDL_MapRGB(ref->format, 0, 0, 0));
        SDL_Rect where = {static_cast<Sint16>(at.x), static_cast<Sint16>(at.y), 0, 0};
        SDL_BlitSurface(picture, nullptr, ref, &where);
        if (overlay != nullptr) {
            SDL_Surface* over = LoadImage(overlay);
            SDL_Rect overAt = where;
            if (over != nullptr) SDL_BlitSurface(over, nullptr, ref, &overAt);
            SDL_FreeSurface(over);
        }
        const int left = at.x - 40, top = at.y - 40, right = at.x + w + 40, bottom = at.y + h;
        const int il = at.x + inner.x, it = at.y + inner.y, ir = il + inner.w, ib = it + inner.h;
        int ink = 0;
        ink += CountDifferentPixels(ScreenSurface, left, top, ref, left, top, right - left, it - top);
        ink += CountDifferentPixels(ScreenSurface, left, it, ref, left, it, il - left, ib - it);
        ink += CountDifferentPixels(ScreenSurface, ir, it, ref, ir, it, right - ir, ib - it);
        ink += CountDifferentPixels(ScreenSurface, left, ib, ref, left, ib, right - left, bottom - ib);
        SDL_FreeSurface(picture);
        SDL_FreeSurface(ref);
        return ink;
    }
    // The writing area of a parchment scroll of the data (rolled ends a fourteenth of its
    // width) and of a bevelled panel.
    static SDL_Rect ScrollInside(int w, int h) { return SDL_Rect{static_cast<Sint16>(w / 14 + 2), 2, static_cast<Uint16>(w - 2 * (w / 14 + 2)), static_cast<Uint16>(h - 4)}; }
    static SDL_Rect PanelInside(int w, int h) { return SDL_Rect{4, 4, static_cast<Uint16>(w - 8), static_cast<Uint16>(h - 8)}; }
};

// The level-up notice's picture is read at the first level-up and kept with the other notices'
// pictures: the notice of a second level-up reads no picture (the skill tome that follows it
// is left out here).
TEST_F(NoticeTest, ASecondLevelUpReadsNoPicture) {
    Player hero;
    hero.level = 5;
    CurrentPlayer = &hero;
    SetPlayWindowReplacementForTests([](PlayWindow) { return int32_t{0}; });
    testing::internal::CaptureStdout();
    Run("wait 40\nkey return", [] { ShowLevelUpDialog(); });
    const uint64_t before = ImageFileReadsForTests();
    Run("wait 40\nkey return", [] { ShowLevelUpDialog(); });
    const uint64_t reads = ImageFileReadsForTests() - before;
    const std::string printed = testing::internal::GetCapturedStdout();
    SetPlayWindowReplacementForTests(nullptr);
    CurrentPlayer = nullptr;
    EXPECT_EQ(printed.find("Could not"), std::string::npos) << printed;
    EXPECT_TRUE(NoticePictureReadForTests(kPictureLevelUp));
    EXPECT_EQ(reads, 0u) << "the second level-up read a picture again";
}

// Every level-up title: the notice's own texts stay on the scroll, off its rollers.
TEST_F(NoticeTextFitTest, EveryLevelUpTitleStaysOnTheScroll) {
    Player hero;
    for (int32_t level = 1; level <= 22; ++level) {
        SCOPED_TRACE(LevelUpTitle(level));
        hero.level = level;
        hero.female = level % 2;
        CurrentPlayer = &hero;
        const char* picture = hero.female ? "ui/gameplay/levelup_bg_fem.png" : "ui/gameplay/levelup_bg.png";
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
        LevelUpFrame() = NewScreenSized(1280, 720);
        TomeOpeningsAtStart() = SkillTomeOpenings;
        SetFramePresenter(&KeepFramesBeforeTheTome);
        testing::internal::CaptureStdout();
        Run("wait 40\nkey return\nwait 40\nkey escape", [] { ShowLevelUpDialog(); });
        testing::internal::GetCapturedStdout();
        SetFramePresenter(nullptr);
        SDL_BlitSurface(LevelUpFrame(), nullptr, ScreenSurface, nullptr);
        SDL_FreeSurface(LevelUpFrame());
        LevelUpFrame() = nullptr;
        CurrentPlayer = nullptr;
        EXPECT_EQ(InkOffTheWritingArea(picture, ScrollInside(560, 360)), 0);
    }
}

// The names an item notice may show, from our data: the widest names of every item of the
// base game and the expansions, and the widest artifact name the text database's words can
// make (the quest reward's and the zoo prize's), each in every item notice.
TEST_F(NoticeTextFitTest, EveryItemNameStaysInsideItsNotice) {
    const TextDB savedWords = GetTextDB();
    GetTextDB() = TextDB();
    ClearItemDB();
    testing::internal::CaptureStdout();
    for (const char* layer : {"game//", "expansion//", "expansion2//", "expansion3//"}) {
        LoadTextDB((std::string(layer) + "text.xml").c_str());
        itemDBLoad((std::string(layer) + "itemDB.xml").c_str());
    }
    testing::internal::GetCapturedStdout();
    std::vector<std::string> names;
    for (int32_t i = 0; ItemDefAt(i) != nullptr; ++i) names.push_back(ItemDefAt(i)->name);
    ASSERT_GT(names.size(), 100u) << "the item database did not load";
    const TextDB& words = GetTextDB();
    ASSERT_FALSE(words.phonemes.empty());
    const std::string stem = WidestWord(words.startPhonemes) + WidestWord(words.phonemes) + WidestWord(words.phonemes);
    names.push_back(stem + ", the " + WidestWord(words.titles) + " " + WidestWord(words.nounPlurals));
    names.push_back(stem + ", the " + WidestWord(words.adjectives) + " " + WidestWord(words.nouns));
    const std::vector<std::string> widest = WidestTexts(names, 4);
    ClearItemDB();
    GetTextDB() = savedWords;

    Player hero;
    CurrentPlayer = &hero;
    struct Case {
        const char* name;
        const char* picture;
        SDL_Rect inside;
        std::function<void(Item*)> show;
        const char* overlay;
    };
    const Case cases[] = {
        {"quest reward", "ui/gameplay/questcomplete_bg.png", ScrollInside(480, 400),
         [](Item* item) { ShowQuestCompleteDialog(item); }, nullptr},
        {"zoo prize", "ui/gameplay/monster_zoo_cleared.png", PanelInside(440, 400),
         [](Item* item) { ShowZooClearedDialog(item); }, nullptr},
        {"theft", "ui/gameplay/dialog_steal.png", PanelInside(420, 300), [](Item* item) { ShowStealDialog(item); },
         nullptr},
        // The name stands on the scroll the picture holds under the statue.
        {"lutefisk gift", "ui/gameplay/lutefisk_god_bg_slot.png",
         SDL_Rect{static_cast<Sint16>(14 + 492 / 14 + 2), 324, static_cast<Uint16>(492 - 2 * (492 / 14 + 2)), 62},
         [](Item* item) { ShowLutefiskGiftDialog(item); }, nullptr},
        {"found recipe", "ui/crafting/findrecipe_bg.png", ScrollInside(496, 160), [](Item* item) {
             FoundRecipe recipe;
             recipe.ingredientCount = 1;
             recipe.outputName = item->GetItemName();
             ShowFoundRecipeNotice(recipe);
         },
         "ui/crafting/findrecipe_1ingredient.png"},
    };
    for (const Case& c : cases) {
        for (const std::string& name : widest) {
            SCOPED_TRACE(testing::Message() << c.name << ": " << name);
            NamedItem item(name);
            SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
            Run("wait 40\nkey return", [&] { c.show(&item); });
            EXPECT_EQ(InkOffTheWritingArea(c.picture, c.inside, c.overlay), 0);
        }
    }
    CurrentPlayer = nullptr;
}

// The other notices whose words come from our data or grow with play: every fountain's text of
// the spell databases (base game and expansions) on the fountain's notice, and the lutefisk
// tally up to a count no hero reaches, each inside its panel.
TEST_F(NoticeTextFitTest, EveryFountainTextAndTitheTallyStaysInsideItsNotice) {
    // The spell tables of the process are set aside while ours are read, and come back after.
    std::vector<Spell*> spells, weaponSkills;
    std::vector<DiggleGodRecord> gods;
    std::vector<FountainText> fountains;
    spells.swap(SpellList);
    weaponSkills.swap(WeaponSkillList);
    gods.swap(DiggleGodList);
    fountains.swap(FountainTextList);
    testing::internal::CaptureStdout();
    for (const char* layer : {"game//", "expansion//", "expansion2//", "expansion3//"})
        spellDBLoad((std::string(layer) + "spellDB.xml").c_str());
    testing::internal::GetCapturedStdout();
    std::vector<std::string> texts;
    for (const FountainText& f : FountainTextList) texts.push_back(f.text);
    ClearSpellTable();
    spells.swap(SpellList);
    weaponSkills.swap(WeaponSkillList);
    gods.swap(DiggleGodList);
    fountains.swap(FountainTextList);
    ASSERT_GT(texts.size(), 3u) << "no fountain texts loaded";
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
        Run("wait 40\nkey return", [&] { ShowFountainTextDialog(text.c_str()); });
        EXPECT_EQ(InkOffTheWritingArea("ui/fountain_bg_text.png", PanelInside(420, 380)), 0);
    }
    for (int32_t count : {1, 99, 12345, 2147483647}) {
        SCOPED_TRACE(count);
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
        Run("wait 40\nkey return", [&] { ShowLutefiskTitheDialog(count); });
        EXPECT_EQ(InkOffTheWritingArea("ui/gameplay/lutefisk_god_bg.png", PanelInside(540, 400)), 0);
    }
}
