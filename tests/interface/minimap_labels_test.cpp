// The minimap's labels - "LEVEL N" beside the map's top corner, the room name and the zoo count
// under it - hide no mark of the map and stay readable over whatever lies beneath: each sits on a dark backing drawn after
// the explored squares, and white text on it keeps a WCAG contrast of at least 4.5:1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "creatures/player.h"
#include "interface/hud.h"
#include "interface/hud_draw.h"
#include "interface/menu_test_fixture.h"
#include "interface/minimap.h"
#include "levels/game_obj.h"
#include "tests/interface/frame_test_support.h"
#include "levels/level.h"
#include "levels/level_cell.h"
#include "media/font.h"
#include "media/sprite.h"
#include "media/text.h"
#include "tests/levels/level_test_map.h"

namespace {

// WCAG relative luminance of an sRGB colour given as 0xRRGGBB.
double Luminance(uint32_t rgb) {
    auto channel = [](uint32_t v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}

double Contrast(uint32_t a, uint32_t b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether two rectangles share a pixel.
bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The map's squares of the size on a screen W pixels wide.
SDL_Rect MapSquares(int32_t size, int32_t W) {
    const int32_t c = size + 1;
    return SDL_Rect{static_cast<Sint16>(W - 100 * c - 5), 5, static_cast<Uint16>(100 * c), static_cast<Uint16>(100 * c)};
}

// How many marks of any kind, drawn on any square of the map, share a pixel with the area.
int32_t MarksUnder(const SDL_Rect& area, int32_t size, int32_t W) {
    int32_t marks = 0;
    for (int32_t kind = 0; kind < kMinimapIconKinds; ++kind) {
        Sprite* icon = MinimapIconForTests(kind, size);
        EXPECT_NE(icon, nullptr) << kMinimapIconKindNames[kind];
        if (icon == nullptr || icon->frameCount <= 0) continue;
        const int32_t w = icon->frames[0]->w, h = icon->frames[0]->h;
        for (int32_t y = 0; y < kMinimapSquares; ++y) {
            for (int32_t x = 0; x < kMinimapSquares; ++x) {
                const HudPoint p = MinimapIconPoint(size, x, y, W);
                const SDL_Rect mark = {static_cast<Sint16>(p.x), static_cast<Sint16>(p.y), static_cast<Uint16>(w),
                                       static_cast<Uint16>(h)};
                if (Overlap(area, mark)) ++marks;
            }
        }
    }
    return marks;
}

class MinimapLabelsTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        savedPlayer_ = CurrentPlayer;
        SetHudDrawRecorderForTests(&calls_);
    }
    void TearDown() override {
        SetHudDrawRecorderForTests(nullptr);
        FreeMinimapForTests();
        CurrentPlayer = savedPlayer_;
        hero_.reset();
        level_.reset();
        MenuScreenTest::TearDown();
    }
    size_t IndexOf(const std::string& what) const {
        for (size_t i = 0; i < calls_.size(); ++i) {
            if (calls_[i].what == what) return i;
        }
        return calls_.size();
    }
    // The lowest contrast of white against the pixels just around the label's text (the
    // ring one to two pixels outside its box, where no letter reaches), and whether the text
    // itself shows white ink.
    double WorstContrastAround(const std::string& text, TTF_Font* font, int32_t x, int32_t y, bool* inked) const {
        const int32_t w = TextWidth(text, font);
        const int32_t h = TextHeight(text, font);
        double worst = 100.0;
        *inked = false;
        for (int32_t py = y - 1; py <= y + h - 1; ++py) {
            for (int32_t px = x - 2; px <= x + w + 1; ++px) {
                if (px < 0 || py < 0 || px >= ScreenSurface->w || py >= ScreenSurface->h) continue;
                const uint32_t shown = MenuPixelRgb(ScreenSurface, px, py);
                const bool ring = px < x || px >= x + w;
                if (ring) worst = std::min(worst, Contrast(0xFFFFFF, shown));
                if (!ring && shown == 0xFFFFFF) *inked = true;
            }
        }
        return worst;
    }

    std::vector<HudDrawCall> calls_;
    std::unique_ptr<ScopedTestLevel> level_;
    std::unique_ptr<Player> hero_;
    Player* savedPlayer_ = nullptr;
};

TEST_F(MinimapLabelsTest, LabelsSitOnABackingDrawnAfterTheExploredSquares) {
    // Explored walls (the map's lightest grey) fill the corner under "LEVEL N"; the play field
    // under the room name and zoo count is plain white.
    level_.reset(new ScopedTestLevel(40, 40, SquareType::Wall));
    Level& level = *level_->get();
    for (LevelCell& cell : level.squares) cell.flags = SquareFlag::Explored;
    level.depth = 4;
    level.roomNames = {"Hall of Mops"};
    level.GetCell(20, 20)->room = 0;
    hero_.reset(new Player());
    hero_->PlaceOnLevel(20, 20, &level, 0);
    hero_->zooMonsterCount = 3;
    CurrentPlayer = hero_.get();
    const int32_t W = ScreenSurface->w;
    for (int32_t size : {0, 3}) {
        Layout.minimapSize = size;
        const int32_t c = size + 1;
        SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 255, 255, 255));
        calls_.clear();
        DrawMinimap();
        // The label comes after the map and its marks, on its backing.
        const size_t map = IndexOf("minimap map");
        const size_t hero = IndexOf("minimap hero");
        const size_t backing = IndexOf("minimap level backing");
        const size_t label = IndexOf("\"LEVEL 5\"");
        ASSERT_LT(label, calls_.size()) << size;
        EXPECT_LT(map, backing) << size;
        EXPECT_LT(hero, backing) << size;
        EXPECT_LT(backing, label) << size;
        EXPECT_LT(IndexOf("room name backing"), IndexOf("\"Hall of Mops\"")) << size;
        EXPECT_LT(IndexOf("zoo count backing"), IndexOf("\"3 monsters left in zoo\"")) << size;

        struct Label {
            std::string text;
            TTF_Font* font;
            int32_t x, y;
        };
        const std::string zoo = "3 monsters left in zoo";
        const Label labels[] = {
            {"LEVEL 5", SmallFont, MinimapLevelLabelPoint(size, TextWidth("LEVEL 5", SmallFont), W).x, 7},
            {"Hall of Mops", TickerFont, W - TextWidth("Hall of Mops", TickerFont) - 16, 100 * c + 16},
            {zoo, TickerFont, W - TextWidth(zoo, TickerFont) - 16, 100 * c + 34},
        };
        for (const Label& l : labels) {
            bool inked = false;
            const double contrast = WorstContrastAround(l.text, l.font, l.x, l.y, &inked);
            EXPECT_GE(contrast, 4.5) << l.text << " at size " << size;
            EXPECT_TRUE(inked) << l.text << " at size " << size;
        }
    }
}

// A creature the hero sees under the room name or the zoo count is not hidden by a backing:
// round the letters (each ringed by a dark outline, so that no letter touches the creature's
// colours) the creature shows as it was drawn. Without a creature there the backing stays.
class Beast : public GameObj {
public:
    int32_t IsCreature() override { return 1; }
};

TEST_F(MinimapLabelsTest, ACreatureUnderTheCornerLabelsShowsRoundTheirLetters) {
    level_.reset(new ScopedTestLevel(40, 40, SquareType::Floor));
    Level& level = *level_->get();
    level.roomNames = {"Hall of Mops"};
    level.GetCell(20, 20)->room = 0;
    hero_.reset(new Player());
    hero_->PlaceOnLevel(20, 20, &level, 0);
    hero_->zooMonsterCount = 3;
    CurrentPlayer = hero_.get();
    std::unique_ptr<Sprite> look(MakeSolidSprite(400, 64, 0xE0, 0x1C, 0xB4));
    Beast beast;
    beast.PlaceOnLevel(24, 20, &level, 0);
    level.GetCell(24, 20)->flags |= SquareFlag::Visible;
    beast.bob.SetSprite(look.get());
    const int32_t W = ScreenSurface->w;
    const uint32_t magenta = 0xE01CB4;
    for (int32_t size : {0, 3}) {
        Layout.minimapSize = size;
        const int32_t c = size + 1;
        const std::string zoo = "3 monsters left in zoo";
        const struct {
            std::string text;
            int32_t y;
        } labels[] = {{"Hall of Mops", 100 * c + 16}, {zoo, 100 * c + 34}};
        for (const auto& l : labels) {
            SCOPED_TRACE(l.text + " at size " + std::to_string(size));
            const int32_t x = W - TextWidth(l.text, TickerFont) - 16;
            const int32_t w = TextWidth(l.text, TickerFont);
            const int32_t h = TextHeight(l.text, TickerFont);
            // The creature, as the level drew it, under the whole label.
            beast.bob.x = x - 40;
            beast.bob.y = l.y - 20;
            SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 255, 255, 255));
            SDL_Rect drawn = {static_cast<Sint16>(beast.bob.x), static_cast<Sint16>(beast.bob.y), 400, 64};
            SDL_FillRect(ScreenSurface, &drawn, SDL_MapRGB(ScreenSurface->format, 0xE0, 0x1C, 0xB4));
            DrawMinimap();
            int shown = 0, letters = 0, touching = 0;
            for (int32_t py = l.y - 2; py < l.y + h + 1; ++py)
                for (int32_t px = x - 3; px < x + w + 3; ++px) {
                    const uint32_t p = MenuPixelRgb(ScreenSurface, px, py);
                    shown += p == magenta;
                    if (p != 0xFFFFFF) continue;
                    ++letters;
                    for (const auto& d : {std::pair<int, int>{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                        touching += MenuPixelRgb(ScreenSurface, px + d.first, py + d.second) == magenta;
                }
            const int area = (w + 6) * (h + 3);
            EXPECT_GT(letters, 20) << "no letters";
            EXPECT_EQ(touching, 0) << "letters right on the creature's colours";
            EXPECT_GT(shown, area / 2) << "the creature is hidden round the letters";
        }
    }
    beast.bob.SetSprite(nullptr);
    level.RemoveObject(&beast);
}

// At its largest the map lies over much of the play field: a creature the level drew under its
// squares shows through them (its colour keeps its hue), while the map still tells its walls from
// its floor over the creature; its marks and the background's rim stay as they were.
TEST_F(MinimapLabelsTest, ACreatureUnderTheLargestMapShowsThroughIt) {
    level_.reset(new ScopedTestLevel(kMinimapSquares, kMinimapSquares, SquareType::Floor));
    Level& level = *level_->get();
    // Explored everywhere; walls in every other band of four columns.
    for (int32_t y = 0; y < kMinimapSquares; ++y)
        for (int32_t x = 0; x < kMinimapSquares; ++x) {
            LevelCell* cell = level.GetCell(x, y);
            cell->flags = SquareFlag::Explored;
            cell->type = (x / 4) % 2 == 1 ? SquareType::Wall : SquareType::Floor;
        }
    hero_.reset(new Player());
    hero_->PlaceOnLevel(0, 0, &level, 0);
    CurrentPlayer = hero_.get();
    Layout.minimapSize = 3;
    const int32_t W = ScreenSurface->w;
    const SDL_Rect squares = MapSquares(3, W);
    // The creature as the level drew it: a 64 x 96 figure under the map's middle.
    const SDL_Rect creature = {static_cast<Sint16>(squares.x + 160), static_cast<Sint16>(squares.y + 150), 64, 96};
    SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0x30, 0x2C, 0x28));
    SDL_Rect drawn = creature;
    SDL_FillRect(ScreenSurface, &drawn, SDL_MapRGB(ScreenSurface->format, 0xE0, 0x1C, 0xB4));
    DrawMinimap();
    int tinted = 0, area = 0;
    double wall = 0, floor = 0;
    int walls = 0, floors = 0;
    for (int32_t py = creature.y; py < creature.y + creature.h; ++py)
        for (int32_t px = creature.x; px < creature.x + creature.w; ++px) {
            const uint32_t p = MenuPixelRgb(ScreenSurface, px, py);
            const int r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
            ++area;
            tinted += r >= g + 40 && b >= g + 40;
            const int32_t column = (px - squares.x) / 4;
            if ((column / 4) % 2 == 1) {
                wall += Luminance(p);
                ++walls;
            } else {
                floor += Luminance(p);
                ++floors;
            }
        }
    EXPECT_GE(tinted, area * 9 / 10) << "the creature is hidden under the map";
    ASSERT_GT(walls, 0);
    ASSERT_GT(floors, 0);
    EXPECT_GT(wall / walls, floor / floors + 0.08) << "walls and floor no longer differ over the creature";
}

// Marks are drawn wherever a seen square is, corners included; the "LEVEL N" label and its
// backing lie on none of them, at every size of the map, on a narrow and a wide screen, and
// the label is drawn where its rectangle says.
TEST_F(MinimapLabelsTest, NoMarkAnywhereOnTheMapLiesUnderTheLevelLabel) {
    LoadMinimapIcons();
    level_.reset(new ScopedTestLevel(kMinimapSquares, kMinimapSquares, SquareType::Floor));
    Level& level = *level_->get();
    for (LevelCell& cell : level.squares) cell.flags = SquareFlag::Explored;
    hero_.reset(new Player());
    hero_->PlaceOnLevel(0, 0, &level, 0);
    CurrentPlayer = hero_.get();
    for (int32_t depth : {0, 14, 98}) {
        level.depth = depth;
        const std::string text = "LEVEL " + std::to_string(depth + 1);
        for (int32_t W : {1024, 1280}) {
            for (int32_t size = 0; size < 4; ++size) {
                SCOPED_TRACE(text + ", screen " + std::to_string(W) + ", size " + std::to_string(size));
                const HudPoint at = MinimapLevelLabelPoint(size, TextWidth(text, SmallFont), W);
                const SDL_Rect label = HudTextBacking(at.x, at.y, TextWidth(text, SmallFont), TextHeight(text, SmallFont));
                EXPECT_GE(label.x, 0);
                EXPECT_GT(label.h, 0);
                // The map's squares and every mark on any of them.
                const int32_t c = size + 1;
                const SDL_Rect map = {static_cast<Sint16>(W - 100 * c - 5), 5, static_cast<Uint16>(100 * c),
                                      static_cast<Uint16>(100 * c)};
                EXPECT_FALSE(Overlap(label, map));
                int32_t marks = 0;
                for (int32_t kind = 0; kind < kMinimapIconKinds; ++kind) {
                    Sprite* icon = MinimapIconForTests(kind, size);
                    ASSERT_NE(icon, nullptr) << kMinimapIconKindNames[kind];
                    ASSERT_GT(icon->frameCount, 0);
                    const int32_t w = icon->frames[0]->w, h = icon->frames[0]->h;
                    for (int32_t y = 0; y < kMinimapSquares; ++y) {
                        for (int32_t x = 0; x < kMinimapSquares; ++x) {
                            const HudPoint p = MinimapIconPoint(size, x, y, W);
                            const SDL_Rect mark = {static_cast<Sint16>(p.x), static_cast<Sint16>(p.y),
                                                   static_cast<Uint16>(w), static_cast<Uint16>(h)};
                            if (Overlap(label, mark)) ++marks;
                        }
                    }
                }
                EXPECT_EQ(marks, 0) << "marks under the label";
                if (W != ScreenSurface->w) continue;
                // Drawn from the same rectangle.
                Layout.minimapSize = size;
                calls_.clear();
                DrawMinimap();
                const size_t backing = IndexOf("minimap level backing");
                ASSERT_LT(backing, calls_.size());
                EXPECT_EQ(calls_[backing].x, label.x);
                EXPECT_EQ(calls_[backing].y, label.y);
                EXPECT_EQ(IndexOf("\"" + text + "\""), backing + 1);
            }
        }
    }
    SpriteMgr_FreeAll();
}

// The size buttons, drawn wherever the minimap puts them at each size, on a narrow and a wide
// screen: neither lies on a square of the map, on a mark drawn on any square, or on the
// "LEVEL N" label, and both stay on the screen.
TEST_F(MinimapLabelsTest, NoMarkAnywhereOnTheMapLiesUnderASizeButton) {
    LoadMinimapIcons();
    level_.reset(new ScopedTestLevel(kMinimapSquares, kMinimapSquares, SquareType::Floor));
    Level& level = *level_->get();
    for (LevelCell& cell : level.squares) cell.flags = SquareFlag::Explored;
    level.depth = 98;
    hero_.reset(new Player());
    hero_->PlaceOnLevel(0, 0, &level, 0);
    CurrentPlayer = hero_.get();
    const int32_t savedWidth = Layout.screenWidth;
    const std::string text = "LEVEL 99";
    for (int32_t W : {1024, 1280}) {
        Layout.screenWidth = W;
        for (int32_t size = 0; size < 4; ++size) {
            SCOPED_TRACE("screen " + std::to_string(W) + ", size " + std::to_string(size));
            Layout.minimapSize = size;
            calls_.clear();
            DrawMinimap();
            const HudPoint at = MinimapLevelLabelPoint(size, TextWidth(text, SmallFont), W);
            const SDL_Rect label = HudTextBacking(at.x, at.y, TextWidth(text, SmallFont), TextHeight(text, SmallFont));
            for (const char* button : {"minimap enlarge", "minimap shrink"}) {
                SCOPED_TRACE(button);
                const size_t drawn = IndexOf(button);
                ASSERT_LT(drawn, calls_.size());
                const SDL_Rect r = {static_cast<Sint16>(calls_[drawn].x), static_cast<Sint16>(calls_[drawn].y), 14, 14};
                EXPECT_GE(r.x, 0);
                EXPECT_GE(r.y, 0);
                EXPECT_LE(r.x + r.w, W);
                EXPECT_FALSE(Overlap(r, MapSquares(size, W)));
                EXPECT_FALSE(Overlap(r, label));
                EXPECT_EQ(MarksUnder(r, size, W), 0) << "marks under the button";
                // Drawn at the rectangle it is hit-tested by, and hovered there.
                const bool grows = std::string(button) == "minimap enlarge";
                const SDL_Rect want = grows ? MinimapEnlargeButtonRect(size, W) : MinimapShrinkButtonRect(size, W);
                EXPECT_EQ(r.x, want.x);
                EXPECT_EQ(r.y, want.y);
                EXPECT_EQ(want.w, 14);
                EXPECT_EQ(want.h, 14);
                EXPECT_EQ(grows ? MinimapEnlargeHover(r.x + 7, r.y + 7, size, W) : MinimapShrinkHover(r.x + 7, r.y + 7, size, W),
                          true);
            }
        }
    }
    Layout.screenWidth = savedWidth;
    SpriteMgr_FreeAll();
}

}  // namespace
