// The HUD: bar fill widths, element rectangles, the bottom bar and bars drawn through the HUD
// list, and the whole HUD left out while the interface is hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "interface/hud_surfaces.h"
#include "core/text_db.h"
#include "creatures/experience.h"
#include "creatures/ability.h"
#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "creatures/spell.h"
#include "interface/game_frame.h"
#include "interface/hud.h"
#include "interface/hud_draw.h"
#include "interface/hud_belts.h"
#include "interface/layout.h"
#include "interface/menu_bar.h"
#include "interface/skill_tome.h"
#include "levels/level_draw.h"
#include "levels/level_test_map.h"
#include "tests/interface/frame_test_support.h"

namespace {

TEST(HudBars, FillWidthsFollowTheValues) {
    struct Case {
        const char* what;
        int32_t h, H, m, M, e, N, cost;
        bool large;
        HudBarWidths want;
    };
    const Case cases[] = {
        {"full", 50, 50, 20, 20, 10, 10, 0, false, {400, 400, 0, 382}},
        {"empty", 0, 50, 0, 20, 0, 10, 0, false, {0, 0, 0, 0}},
        {"30 of 100 mana, a spell of 10", 1, 2, 30, 100, 0, 10, 10, false, {200, 120, 40, 0}},
        {"a spell costing more than the mana", 1, 2, 30, 100, 0, 10, 31, false, {200, 120, 0, 0}},
        {"large interface", 1, 2, 30, 100, 5, 10, 10, true, {337, 202, 67, 335}},
        {"over the maximum fills the bar only", 90, 50, -5, 20, 20, 10, 0, false, {400, 0, 0, 382}},
        {"no maximum draws nothing", 5, 0, 5, 0, 5, 0, 0, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const HudBarWidths w = ComputeHudBarWidths(c.h, c.H, c.m, c.M, c.e, c.N, c.cost, c.large);
        EXPECT_EQ(w.health, c.want.health) << c.what;
        EXPECT_EQ(w.mana, c.want.mana) << c.what;
        EXPECT_EQ(w.manaCost, c.want.manaCost) << c.what;
        EXPECT_EQ(w.experience, c.want.experience) << c.what;
    }
}

// The experience numbers read "experience / needed"; past the last threshold of the table
// nothing is needed any more: the bar is full and the number says so, never a negative need.
TEST(HudBars, TheTopLevelShowsAFullBarAndNoNegativeNeed) {
    const struct {
        int32_t experience, needed;
        const char* text;
        int32_t width;
    } cases[] = {
        {0, 10, "0 / 10", 0},
        {5, 10, "5 / 10", 191},
        {0, -1, "max", 382},
        {1234, -1, "max", 382},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExperienceNumbersText(c.experience, c.needed), c.text);
        EXPECT_EQ(ComputeHudBarWidths(1, 1, 1, 1, c.experience, c.needed, 0, false).experience, c.width);
    }
}

class HudScreen : public testing::Test {
protected:
    void SetUp() override {
        UpdateScreenLayout();
        SetLevelDrawArtForTests(nullptr, nullptr);
        Hud.bottomBar = Solid(1024, 128, 0, 0, 200);
        Hud.lifeBar = Solid(400, 16, 200, 0, 0);
        Hud.manaBar0 = Solid(400, 16, 0, 200, 0);
        Hud.expBar = Solid(382, 8, 200, 200, 0);
        UpdateScreenLayout();
    }
    void TearDown() override {
        SetHudPieceRunnerForTests(nullptr);
        level_.reset();
        for (SDL_Surface* s : {Hud.bottomBar, Hud.lifeBar, Hud.manaBar0, Hud.expBar}) SDL_FreeSurface(s);
        FreeLevelDrawArt();
    }
    static SDL_Surface* Solid(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF, 0xFF00, 0xFF0000, 0);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
        return s;
    }
    void MakeScene() {
        level_.reset(new ScopedTestLevel(30, 30, SquareType::Floor));
        Player* hero = new Player();
        hero->PlaceOnLevel(15, 15, level_->get(), 0);
        hero->stat[kStatLife] = 40;
        hero->health = 10;
        hero->stat[kStatMana] = 20;
        hero->mana = 5;
        CurrentPlayer = hero;
    }

    ScopedHudState hudState_;
    GuardedScreen screen_{1280, 720};
    std::unique_ptr<ScopedTestLevel> level_;
};

TEST_F(HudScreen, RectanglesSitOnTheBottomBar) {
    EXPECT_EQ(Layout.interfaceX, 128);
    EXPECT_EQ(BottomBarTop(), 720 - 128);
    const SDL_Rect health = GetHealthBarRect();
    EXPECT_EQ(health.x, 128 + 56);
    EXPECT_EQ(health.y, 720 + 92 - 128);
    EXPECT_EQ(health.w, 400);
    const SDL_Rect mana = GetManaBarRect();
    EXPECT_EQ(mana.x, 128 + 568);
    const SDL_Rect exp = GetExperienceBarRect();
    EXPECT_EQ(exp.x, 128 + 576);
    EXPECT_EQ(exp.y, 720 + 83 - 128);
    const SDL_Rect active = GetActiveItemRect();
    EXPECT_EQ(active.x, 128 + 578);
    EXPECT_EQ(active.y, 592 + 43);
    EXPECT_EQ(active.w, 32);
    const SDL_Rect digest = GetDigestButtonRect();
    EXPECT_EQ(digest.x, 128);
    EXPECT_EQ(digest.y, 592 + 96);
    EXPECT_EQ(digest.w, 60);
    EXPECT_EQ(digest.h, 24);
}

TEST_F(HudScreen, TheBarsAreDrawnOverTheBottomBarUnlessTheInterfaceIsHidden) {
    MakeScene();
    DrawGameScreen();
    // The bottom bar picture, the health bar filled a quarter from its left end and the mana
    // bar a quarter from its right end.
    EXPECT_EQ(screen_.Rgb(128 + 1000, 600), 0x0000C8u);
    const SDL_Rect health = GetHealthBarRect();
    EXPECT_EQ(screen_.Rgb(health.x + 2, health.y + 1), 0xC80000u);
    EXPECT_EQ(screen_.Rgb(health.x + 98, health.y + 1), 0xC80000u);
    EXPECT_EQ(screen_.Rgb(health.x + 102, health.y + 1), 0x0000C8u);
    const SDL_Rect mana = GetManaBarRect();
    EXPECT_EQ(screen_.Rgb(mana.x + 398, mana.y + 1), 0x00C800u);
    EXPECT_EQ(screen_.Rgb(mana.x + 302, mana.y + 1), 0x00C800u);
    EXPECT_EQ(screen_.Rgb(mana.x + 298, mana.y + 1), 0x0000C8u);
    EXPECT_EQ(screen_.DamagedGuards(), 0u);

    Layout.hideInterface = 1;
    DrawGameScreen();
    SDL_Rect box;
    EXPECT_FALSE(screen_.FindColour(0x0000C8, &box));
    EXPECT_FALSE(screen_.FindColour(0xC80000, &box));
}

// The ability picker opened from a skill slot of the play screen is drawn by the play screen
// itself, cell by cell where a click picks that ability.
TEST_F(HudScreen, TheAbilityPickerOpenedOnThePlayScreenIsDrawnWhereItsCellsAre) {
    MakeScene();
    const std::vector<AbilityRecord*> savedAbilities = AbilityList;
    Spell spell;
    AbilityRecord ability;
    ability.skillId = 77;
    ability.level = 0;
    ability.spell = &spell;
    AbilityList = {&ability};
    CurrentPlayer->skillIds[0] = 77;
    CurrentPlayer->skillLevels[0] = 1;
    std::vector<HudDrawCall> calls;
    SetHudDrawRecorderForTests(&calls);
    struct Case {
        int open;
        int slot;
    };
    for (const Case& c : {Case{1, 2}, Case{1, 7}, Case{0, 2}}) {
        SCOPED_TRACE(c.slot);
        Layout.abilityPickerOpen = c.open;
        Layout.abilityPickerSlot = c.slot;
        calls.clear();
        DrawGameScreen();
        std::vector<HudDrawCall> cells;
        for (const HudDrawCall& call : calls) {
            if (call.what == "ability picker") cells.push_back(call);
        }
        if (c.open == 0) {
            EXPECT_TRUE(cells.empty()) << "a shut picker is not drawn";
            continue;
        }
        ASSERT_EQ(cells.size(), 1u);
        // Over the bar, above skill slot `slot` (slots from 754, 36 apart, the bar from 592).
        EXPECT_EQ(cells[0].x, 754 + 36 * c.slot);
        EXPECT_LT(cells[0].y, 592 + 47);
        EXPECT_EQ(AbilityPickerAt(c.slot, cells[0].x + 1, cells[0].y + 1), &ability);
    }
    SetHudDrawRecorderForTests(nullptr);
    Layout.abilityPickerOpen = 0;
    AbilityList = savedAbilities;
}

// A box on the screen, edges included: from (x0, y0) to (x1, y1).
struct HudBox {
    int32_t x0, y0, x1, y1;
};

HudBox BoxOf(const SDL_Rect& r) {
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

HudBox BoxAt(int32_t x, int32_t y, int32_t w, int32_t h) {
    return {x, y, x + w, y + h};
}

// Pixels between two boxes (0 when they touch or overlap), the larger of the two axes.
int32_t Gap(const HudBox& a, const HudBox& b) {
    const int32_t dx = std::max({0, b.x0 - a.x1, a.x0 - b.x1});
    const int32_t dy = std::max({0, b.y0 - a.y1, a.y0 - b.y1});
    return std::max(dx, dy);
}

bool Overlap(const HudBox& a, const HudBox& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Each help mark of the bottom bar stands right beside the thing its text explains, in both
// sizes of the interface: on the bar's art, a few pixels from that thing, nearer to it than to
// anything else, and over no other control (a click on a mark shows its text, so a mark over a
// belt slot or a menu button would take that control's clicks), with room for its text.
TEST_F(HudScreen, EveryBottomBarHelpMarkSitsOnTheThingItExplains) {
    std::ifstream in(std::string(VAULTMERE_SOURCE_DIR) + "/data/game/text.xml", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const std::string xml = text.str();
    ClearTextDB();
    ASSERT_TRUE(LoadTextDBFromBuffer(xml.data(), xml.size(), "text.xml"));
    MakeScene();
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large interface" : "small interface");
        Layout.largeInterface = large ? 1 : 0;
        UpdateScreenLayout();
        const int32_t left = Layout.interfaceX;
        const int32_t top = BottomBarTop();
        const int32_t barWidth = large ? 1600 : 1024;
        const int32_t cell = large ? 64 : 32;
        const HudPoint belt0 = BeltSlotOrigin(false, 0);
        const HudPoint belt8 = BeltSlotOrigin(false, 8);
        const HudPoint skill0 = BeltSlotOrigin(true, 0);
        const HudPoint skill8 = BeltSlotOrigin(true, 8);
        std::map<std::string, HudBox> things = {
            {"health", BoxOf(GetHealthBarRect())},
            {"mana", BoxOf(GetManaBarRect())},
            {"experience", BoxOf(GetExperienceBarRect())},
            {"digest", BoxOf(GetDigestButtonRect())},
            {"active item", BoxOf(GetActiveItemRect())},
            {"portrait", BoxOf(GetPortraitRect())},
            {"belt", {belt0.x, belt0.y, belt8.x + cell, belt8.y + cell}},
            {"skills", {skill0.x, skill0.y, skill8.x + cell, skill8.y + cell}},
            // Room for a seven-digit gold number and the largest cash pile.
            {"gold", BoxAt(left + (large ? 65 : 83) - 40, top + (large ? 141 : 61), 80, 22)},
            {"cash", BoxAt(left + (large ? 33 : 6), top + (large ? 71 : 56), cell, cell)},
        };
        for (int32_t i = 0; i < kMenuBarButtons; ++i) {
            const HudPoint p = MenuBarButtonOrigin(i);
            things["menu button " + std::to_string(i)] = BoxAt(p.x, p.y, 56, 24);
        }
        const std::vector<TextBlock>& marks = GetQuestionBlocks(large ? "bottomthing2x" : "bottomthing");
        ASSERT_EQ(marks.size(), 4u);
        for (const TextBlock& mark : marks) {
            SCOPED_TRACE(mark.name);
            ASSERT_TRUE(things.count(mark.name) == 1) << "a mark of nothing on the bar";
            const HudBox box = BoxAt(left + mark.x, top + mark.y, 12, 12);
            EXPECT_GE(mark.x, 0);
            EXPECT_GE(mark.y, 0);
            EXPECT_LT(mark.x + 12, barWidth);
            EXPECT_LT(mark.y + 12, BottomBarHeight());
            // The text opens at the mark, 200 pixels wide within a 4-pixel border: it stays
            // over the bar, so on every screen wide enough for the bar.
            EXPECT_LE(mark.x + 200 + 4, barWidth) << "its text would run off the screen";
            const int32_t own = Gap(box, things[mark.name]);
            EXPECT_LE(own, 4) << "too far from what it explains";
            for (const auto& other : things) {
                if (other.first == mark.name) continue;
                EXPECT_FALSE(Overlap(box, other.second)) << "over " << other.first;
                EXPECT_GT(Gap(box, other.second), own) << "as near to " << other.first;
            }
        }
    }
    ClearTextDB();
}

// What the recording runner saw: each piece's name, and whether tooltips were still allowed
// when its turn came.
std::vector<std::string> PiecesRun;

void RecordPiece(const HudPiece& piece, HudFrame& frame) {
    PiecesRun.push_back(std::string(piece.name) + (frame.tooltipsAllowed ? "" : " (no tooltips)"));
    // The backpack shows a tooltip: no later piece may show one.
    if (std::string(piece.name) == "inventory window") frame.tooltipsAllowed = false;
}

TEST_F(HudScreen, TheFrameDrawsEveryHudPieceInOrderSharingOneFrameState) {
    MakeScene();
    PiecesRun.clear();
    SetHudPieceRunnerForTests(RecordPiece);
    DrawGameScreen();
    const std::vector<std::string> want = {
        "bottom bar", "status bars", "menu bar", "portrait", "buff bar",
        "minimap, ticker and room name", "belts and active item", "toolkit windows",
        "inventory window", "crafting panel (no tooltips)", "character panel (no tooltips)",
        "HUD tooltips (no tooltips)", "zoo banner (no tooltips)"};
    EXPECT_EQ(PiecesRun, want);

    // None of them while the interface is hidden.
    PiecesRun.clear();
    Layout.hideInterface = 1;
    DrawGameScreen();
    EXPECT_TRUE(PiecesRun.empty());
}

// The banner is centred on (640, 300) while its time lasts; one so tall that it would hide
// the squares round the hero (rows 320 to 512 with the hero mid-screen) rises just clear of
// them, still centred across the screen.
TEST_F(HudScreen, TheZooBannerIsCentredWhileItsTimeLasts) {
    MakeScene();
    const struct {
        int w, h;
        int x, y;  // where its top-left corner goes
    } cases[] = {{200, 40, 640 - 100, 300 - 20}, {200, 100, 640 - 100, 320 - 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_Surface* banner = Solid(c.w, c.h, 0, 99, 99);
        ZooBannerImage = banner;
        ZooBannerMs = 100;
        DrawGameScreen();
        SDL_Rect box;
        ASSERT_TRUE(screen_.FindColour(0x006363, &box));
        EXPECT_EQ(box.x, c.x);
        EXPECT_EQ(box.y, c.y);
        ZooBannerMs = 0;
        DrawGameScreen();
        EXPECT_FALSE(screen_.FindColour(0x006363, &box));
        ZooBannerImage = nullptr;
        SDL_FreeSurface(banner);
    }
}

}  // namespace
