// The character panel names what it shows: every value drawn on it has a label of its own on
// its row, just left of it, and the row's full name shows while the pointer rests on it.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/input_log.h"
#include "creatures/player.h"
#include "interface/char_panel.h"
#include "interface/hud_draw.h"
#include "interface/layout.h"
#include "interface/ui_services.h"
#include "tests/interface/frame_test_support.h"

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
        savedLayout_ = Layout;
        savedPlayer_ = CurrentPlayer;
        Layout = ScreenLayoutState();
        UpdateScreenLayout();
        hero_.reset(new Player());
        hero_->name = "Testa";
        CurrentPlayer = hero_.get();
        SetHudDrawRecorder(&calls_);
    }
    void TearDown() override {
        SetHudDrawRecorder(nullptr);
        for (Item*& slot : hero_->equipSlots) slot = nullptr;
        hero_.reset();
        CurrentPlayer = savedPlayer_;
        Layout = savedLayout_;
        ResetInputLog();
    }

    std::unique_ptr<GuardedScreen> screen_{new GuardedScreen(1280, 720)};
    std::vector<HudDrawCall> calls_;
    ScreenLayoutState savedLayout_;
    Player* savedPlayer_ = nullptr;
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
    // level and the melee bonus under the damage rows.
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
    // Panel at (100, 100): the first secondary column (values at x 190) row 0 is melee power,
    // row 5 magic resistance; the third column (x 302) row 3 smithing; the primaries' row 4
    // savvy.
    const Case cases[] = {
        {100 + 190, 100 + 328 + 5, "Melee power"},
        {100 + 190, 100 + 328 + 18 * 5 + 5, "Magic resistance"},
        {100 + 302, 100 + 328 + 18 * 3 + 5, "Smithing"},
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

}  // namespace
