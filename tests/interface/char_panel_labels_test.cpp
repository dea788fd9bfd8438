// The character panel names what it shows: every value drawn on it has a label of its own on
// its row, just left of it, and the row's full name shows while the pointer rests on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/input_log.h"
#include "creatures/player.h"
#include "interface/char_panel.h"
#include "items_fixtures/item.h"
#include "interface/hud.h"
#include "interface/hud_draw.h"
#include "interface/layout.h"
#include "interface/ui_services.h"
#include "media/font.h"
#include "media/image.h"
#include "media/text.h"
#include "media/tooltip.h"
#include "tests/interface/frame_test_support.h"
#include "tests/interface/menu_test_fixture.h"

namespace {

// A text step of the recorder: the text without its quotes, or empty for a picture.
std::string TextOf(const HudDrawCall& call) {
    if (call.what.size() < 2 || call.what.front() != '"' || call.what.back() != '"') return std::string();
    return call.what.substr(1, call.what.size() - 2);
}

bool IsValue(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '/' && c != '-' && c != '+') return false;
    }
    return true;
}

class CharPanelLabels : public testing::Test {
protected:
    void SetUp() override {
        UpdateScreenLayout();
        hero_.reset(new Player());
        hero_->name = "Testa";
        CurrentPlayer = hero_.get();
        SetHudDrawRecorderForTests(&calls_);
    }
    void TearDown() override {
        SetHudDrawRecorderForTests(nullptr);
        for (Item*& slot : hero_->equipSlots) slot = nullptr;
        hero_.reset();
        ResetInputLogForTests();
    }

    ScopedHudState hudState_;
    std::unique_ptr<GuardedScreen> screen_{new GuardedScreen(1280, 720)};
    std::vector<HudDrawCall> calls_;
    std::unique_ptr<Player> hero_;
};

TEST_F(CharPanelLabels, EveryValueOfTheStatisticsRowsHasItsOwnLabelLeftOfIt) {
    // Values that tell the rows apart: primary k is 10 + k, secondary k is 40 + k.
    for (int32_t k = 0; k < 6; ++k) hero_->primary[k] = 10 + k;
    for (int32_t k = 0; k < 24; ++k) hero_->stat[k] = 40 + k;
    hero_->health = 7;
    hero_->mana = 3;
    hero_->level = 4;
    DrawCharPanel(100, 100);

    std::vector<HudDrawCall> values;
    std::vector<HudDrawCall> labels;
    for (const HudDrawCall& call : calls_) {
        const std::string text = TextOf(call);
        if (text.empty() || text == "Testa" || text == "?") continue;
        (IsValue(text) ? values : labels).push_back(call);
    }
    // Six primaries, eighteen secondaries in three columns, life, mana, their regeneration, the
    // level and the melee bonus.
    ASSERT_EQ(values.size(), 6u + 18u + 2u + 2u + 1u + 1u);
    std::set<std::string> used;
    for (const HudDrawCall& value : values) {
        // The nearest label on the value's line (within a few pixels) that ends left of it.
        const HudDrawCall* nearest = nullptr;
        for (const HudDrawCall& label : labels) {
            if (label.y < value.y - 2 || label.y > value.y + 6 || label.x >= value.x) continue;
            if (nearest == nullptr || label.x > nearest->x) nearest = &label;
        }
        ASSERT_NE(nearest, nullptr) << TextOf(value) << " at " << value.x << "," << value.y << " has no label";
        EXPECT_LE(value.x - nearest->x, 30) << TextOf(value) << " is far from " << TextOf(*nearest);
        // No label serves two values, and no value sits between a label and its own value.
        const std::string key = nearest->what + "@" + std::to_string(nearest->x) + "," + std::to_string(nearest->y);
        EXPECT_TRUE(used.insert(key).second) << TextOf(*nearest) << " labels two values";
    }
    // The labels say different things (life regeneration is not mana regeneration).
    std::set<std::string> texts;
    for (const HudDrawCall& label : labels) EXPECT_TRUE(texts.insert(TextOf(label)).second) << TextOf(label);
}

TEST_F(CharPanelLabels, ThePointerOnARowShowsTheStatisticsFullName) {
    for (int32_t k = 0; k < 24; ++k) hero_->stat[k] = 40 + k;
    struct Case {
        int32_t x, y;
        const char* name;
    };
    // Panel at (100, 100): the first secondary column row 0 is melee power, row 5 magic
    // resistance; the third column row 3 smithing; the primaries' row 4 savvy.
    const Case cases[] = {
        {100 + kCharPanelSecondaryX[0], 100 + 328 + 5, "Melee power"},
        {100 + kCharPanelSecondaryX[0], 100 + 328 + 18 * 5 + 5, "Magic resistance"},
        {100 + kCharPanelSecondaryX[2], 100 + 328 + 18 * 3 + 5, "Smithing"},
        {100 + 130, 100 + 331 + 18 * 4 + 5, "Savvy"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(OpenInputScriptText("move " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n"));
        SDL_Event e;
        while (LoggedPollEvent(&e)) {
        }
        TooltipSlotFree = true;
        calls_.clear();
        DrawCharPanel(100, 100);
        std::vector<std::string> shown;
        for (const HudDrawCall& call : calls_) {
            if (call.what.rfind("tooltip ", 0) == 0) shown.push_back(call.what.substr(8));
        }
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0], c.name);
        EXPECT_FALSE(TooltipSlotFree) << c.name;
    }
}

// Every empty equipment square shows what it takes (a picture of its own at the square) and,
// under the pointer, a tooltip naming its slot; the twelve slots have eleven different names
// (two rings) and an occupied square shows its item instead.
TEST_F(CharPanelLabels, EveryEmptyEquipmentSquareShowsAndNamesWhatItTakes) {
    std::set<std::string> names;
    for (int32_t slot = 0; slot < kCharPanelSlots; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const HudPoint square = CharPanelSlotOffsetForTests(slot);
        ASSERT_TRUE(OpenInputScriptText("move " + std::to_string(100 + square.x + 16) + " " +
                                        std::to_string(100 + square.y + 16) + "\n"));
        SDL_Event e;
        while (LoggedPollEvent(&e)) {
        }
        TooltipSlotFree = true;
        calls_.clear();
        DrawCharPanel(100, 100);
        const auto drawn = std::find_if(calls_.begin(), calls_.end(), [&](const HudDrawCall& c) {
            return c.what == "empty slot " + std::to_string(slot);
        });
        ASSERT_NE(drawn, calls_.end()) << "no picture in the empty square";
        EXPECT_EQ(drawn->x, 100 + square.x);
        EXPECT_EQ(drawn->y, 100 + square.y);
        std::vector<std::string> shown;
        for (const HudDrawCall& call : calls_) {
            if (call.what.rfind("tooltip ", 0) == 0) shown.push_back(call.what.substr(8));
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], CharPanelSlotNameForTests(slot));
        EXPECT_FALSE(std::string(CharPanelSlotHintForTests(slot)).empty());
        names.insert(shown[0]);
    }
    EXPECT_EQ(names.size(), 11u);
    EXPECT_STREQ(CharPanelSlotNameForTests(5), "Head");
    EXPECT_STREQ(CharPanelSlotNameForTests(2), "Main hand");
    // A square with an item shows the item, not the slot's picture.
    Item ring;
    hero_->EquippedAt(3) = &ring;
    calls_.clear();
    DrawCharPanel(100, 100);
    EXPECT_TRUE(std::none_of(calls_.begin(), calls_.end(), [](const HudDrawCall& c) { return c.what == "empty slot 3"; }));
    hero_->EquippedAt(3) = nullptr;
}

// The secondary statistics' labels, drawn with the game's font on the panel's own picture,
// are lettered large enough to read (capitals at least 8 pixels high, where an 8-point face
// gives 6) and each fits between the value on its left and its own value.
class CharPanelLettering : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        savedPlayer_ = CurrentPlayer;
        hero_.reset(new Player());
        hero_->name = "Testa";
        CurrentPlayer = hero_.get();
        LoadCharPanelArt();
    }
    void TearDown() override {
        if (hero_) {
            for (Item*& slot : hero_->equipSlots) slot = nullptr;
            CurrentPlayer = savedPlayer_;
            hero_.reset();
        }
        MenuScreenTest::TearDown();
    }
    Player* savedPlayer_ = nullptr;
    std::unique_ptr<Player> hero_;
};

TEST_F(CharPanelLettering, SecondaryLabelsAreLegibleAndFitBetweenTheValues) {
    for (int32_t k = 0; k < 6; ++k) hero_->primary[k] = 10 + k;
    for (int32_t k = 0; k < 24; ++k) hero_->stat[k] = 40 + k;
    SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
    DrawCharPanel(100, 100);
    // The labels' light tan against the dark wood (the values are white, and lie outside the
    // bands looked at).
    auto ink = [](int x, int y) {
        const uint32_t rgb = MenuPixelRgb(ScreenSurface, x, y);
        const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
        return r >= 170 && g >= 150 && b >= 100 && !(r > 240 && g > 240 && b > 240);
    };
    int left = 100 + 130 + 16;  // right of the primaries' values
    for (int c = 0; c < 3; ++c) {
        const int valueX = 100 + kCharPanelSecondaryX[c];
        for (int r = 0; r < 6; ++r) {
            SCOPED_TRACE("column " + std::to_string(c) + ", row " + std::to_string(r));
            const int top = 100 + 328 + 18 * r - 2;
            int x0 = 10000, x1 = -1, y0 = 10000, y1 = -1;
            for (int y = top; y < top + 20; ++y)
                for (int x = left; x < valueX - 12; ++x) {
                    if (!ink(x, y)) continue;
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            ASSERT_GE(x1, 0) << "no label";
            EXPECT_GE(y1 - y0 + 1, 8) << "letters too small to read";
            EXPECT_GT(x0, left + 1) << "the label runs into the value on its left";
        }
        left = valueX + 16;
    }
    EXPECT_LE(kCharPanelSecondaryX[2] + 16, kCharPanelWidth) << "the last column's values leave the panel";
}

// The melee bonus and its label stand clear of every other line of the panel: within three
// pixels round the two texts (each as wide and high as the font sets it) nothing is lettered or
// drawn, with one damage row or with every damage type shown.
TEST_F(CharPanelLettering, TheMeleeBonusLineStandsClearOfTheOtherRows) {
    for (int32_t k = 0; k < 6; ++k) hero_->primary[k] = 10 + k;
    for (int32_t k = 0; k < 24; ++k) hero_->stat[k] = 40 + k;
    for (int32_t type = 0; type < 3; ++type) hero_->skillTypePoints[type] = 7;
    for (const bool everyDamage : {false, true}) {
        SCOPED_TRACE(everyDamage ? "every damage type" : "one damage type");
        for (int32_t t = 0; t < kDamageTypeCount; ++t) {
            hero_->damageBonus[t] = everyDamage || t == 0 ? 5 : 0;
            hero_->resistance[t] = everyDamage ? 5 : 0;
        }
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
        std::vector<HudDrawCall> calls;
        SetHudDrawRecorderForTests(&calls);
        DrawCharPanel(100, 100);
        SetHudDrawRecorderForTests(nullptr);
        const HudDrawCall* label = nullptr;
        const HudDrawCall* value = nullptr;
        const std::string bonus = "+" + std::to_string(hero_->stat[2]);
        for (const HudDrawCall& call : calls) {
            if (TextOf(call) == "Melee bonus") label = &call;
            if (TextOf(call) == bonus) value = &call;
        }
        ASSERT_NE(label, nullptr);
        ASSERT_NE(value, nullptr);
        // The recorder gives each text's right edge and top.
        const int x0 = std::min(label->x - TextWidth("Melee bonus", LabelFont), value->x - TextWidth(bonus, TickerFont));
        const int x1 = std::max(label->x, value->x);
        const int y0 = std::min(label->y, value->y);
        const int y1 = std::max(label->y + TextHeight("Melee bonus", LabelFont), value->y + TextHeight(bonus, TickerFont));
        ASSERT_LT(x0, x1);
        EXPECT_GE(x0 - 3, 100) << "the line leaves the panel";
        EXPECT_LE(x1 + 3, 100 + kCharPanelWidth) << "the line leaves the panel";
        int drawn = 0;
        for (int y = y0 - 3; y < y1 + 3; ++y)
            for (int x = x0 - 3; x < x1 + 3; ++x) {
                if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
                const uint32_t rgb = MenuPixelRgb(ScreenSurface, x, y);
                const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
                if (std::max(r, std::max(g, b)) >= 150) ++drawn;
            }
        EXPECT_EQ(drawn, 0) << "lettering within three pixels of the melee bonus line";
    }
}

// The statistics' labels stand inside the panel with a margin: the panel's outer eight columns
// on its left, over the rows of the statistics, show the panel's own picture and no lettering,
// with wide values in every column (the longest label, "Stubbornness", reached the edge).
TEST_F(CharPanelLettering, TheStatisticsLetteringKeepsAMarginFromThePanelsEdges) {
    for (int32_t k = 0; k < 6; ++k) hero_->primary[k] = 100 + k;
    for (int32_t k = 0; k < 24; ++k) hero_->stat[k] = 100 + k;
    hero_->health = 100;
    hero_->mana = 100;
    hero_->level = 40;
    SDL_Surface* background = LoadImage("ui/gameplay/panel_char_bg.png");
    ASSERT_NE(background, nullptr);
    SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
    DrawCharPanel(100, 100);
    SDL_Surface* plain = SDL_CreateRGBSurface(SDL_SWSURFACE, ScreenSurface->w, ScreenSurface->h, 32, 0xFF0000, 0xFF00,
                                              0xFF, 0);
    SDL_FillRect(plain, nullptr, 0);
    SDL_Rect at = {100, 100, 0, 0};
    SDL_BlitSurface(background, nullptr, plain, &at);
    // Pixels of the band that differ from the bare picture by more than a blending step.
    auto lettered = [&](int left, int top, int w, int h) {
        int n = 0;
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x) {
                const uint32_t a = MenuPixelRgb(ScreenSurface, x, y), b = MenuPixelRgb(plain, x, y);
                for (int shift : {0, 8, 16}) {
                    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) {
                        ++n;
                        break;
                    }
                }
            }
        return n;
    };
    const int margin = 8;
    const int top = 100 + 320;  // the primaries' rows and everything below
    const int bottom = 100 + std::min(background->h, 490);
    EXPECT_EQ(lettered(100, top, margin, bottom - top), 0)
        << "lettering in the panel's left margin";
    SDL_FreeSurface(plain);
    SDL_FreeSurface(background);
}

// A second start-up in one process loads the panel's pictures again: the first set goes (the
// sanitizer build reports it as leaked otherwise) and the panel draws from the second.
TEST_F(CharPanelLettering, LoadingThePicturesAgainReplacesThemAndThePanelStillDraws) {
    LoadCharPanelArt();
    SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
    DrawCharPanel(100, 100);
    int painted = 0;
    for (int y = 100; y < 100 + 40; ++y)
        for (int x = 100; x < 100 + kCharPanelWidth; ++x) painted += MenuPixelRgb(ScreenSurface, x, y) != 0u;
    EXPECT_GT(painted, kCharPanelWidth * 40 * 9 / 10) << "the panel's background is missing";
}

}  // namespace
