// Texts a player reads at a glance keep their letters apart from what lies right round them:
// the menu titles on the wooden banner, the names of unchosen skills under the grid's dither,
// the tutorial badges, the greyed "Large interface" of the settings window, the hero's value in
// the crafting readout and the belt's key numbers over any icon. Each text is composed over its
// real picture with the game's own drawing and art, and the letters' fill is compared with the
// pixels two steps out from it: a one-pixel rim of smoothing or outline alone does not count as
// a backing, the ground beyond it does.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interface/choose_skills.h"
#include "interface/craft_panel.h"
#include "interface/hud_belts.h"
#include "interface/menu_frame.h"
#include "interface/settings_window.h"
#include "interface/text_contrast_check.h"
#include "media/font.h"
#include "media/text.h"
#include "interface/menu_test_fixture.h"

namespace {

using text_contrast::Luminance;
using text_contrast::Ratio;

struct Surroundings {
    int fillPixels = 0;    // letter-like pixels in the text's rectangle
    double contrast = 0;   // fill against the ground round it, nine tenths of it at least as far
    uint32_t ground = 0;   // the ground pixel that sets that figure
};

// A pixel of the letters: no channel more than 20 from the fill's, so that the smoothed rims of
// small letters count as letters, not as their ground (a bevel or grain of the ground of
// nearly the fill's brightness but another hue does not).
bool LetterLike(uint32_t rgb, uint32_t fill) {
    for (int shift : {16, 8, 0}) {
        if (std::abs(int((rgb >> shift) & 0xFF) - int((fill >> shift) & 0xFF)) > 20) return false;
    }
    return true;
}

// The fill pixels are the letter-like pixels in `r`; the ground round them is every pixel
// exactly two steps (in any of the eight directions) from the nearest fill pixel. Each ground
// pixel gives the fill's contrast against it; the figure is the twentieth worst, so that a stray
// smoothed pixel of another letter does not decide it.
Surroundings LettersAgainstSurroundings(SDL_Surface* s, const SDL_Rect& r, uint32_t fill) {
    Surroundings out;
    const int x0 = std::max(0, r.x - 2), y0 = std::max(0, r.y - 2);
    const int x1 = std::min(s->w, r.x + r.w + 2), y1 = std::min(s->h, r.y + r.h + 2);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return out;
    std::vector<int> distance(static_cast<size_t>(w) * h, 99);
    std::vector<std::pair<int, int>> fills;
    for (int y = r.y; y < r.y + r.h && y < s->h; ++y)
        for (int x = r.x; x < r.x + r.w && x < s->w; ++x)
            if (x >= 0 && y >= 0 && LetterLike(MenuPixelRgb(s, x, y), fill)) fills.emplace_back(x, y);
    out.fillPixels = static_cast<int>(fills.size());
    for (const auto& f : fills)
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = f.first + dx - x0, y = f.second + dy - y0;
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                int& d = distance[static_cast<size_t>(y) * w + x];
                d = std::min(d, std::max(std::abs(dx), std::abs(dy)));
            }
    std::vector<std::pair<double, uint32_t>> ground;
    const double fillLum = Luminance(fill);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (distance[static_cast<size_t>(y) * w + x] != 2) continue;
            const uint32_t rgb = MenuPixelRgb(s, x0 + x, y0 + y);
            ground.emplace_back(Ratio(fillLum, Luminance(rgb)), rgb);
        }
    if (ground.empty()) return out;
    std::sort(ground.begin(), ground.end());
    const auto& worst = ground[ground.size() / 10];
    out.contrast = worst.first;
    out.ground = worst.second;
    return out;
}

uint32_t Rgb(SDL_Color c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }

// An owned 32-bit surface filled with one colour.
struct Scene {
    SDL_Surface* surface = nullptr;
    Scene(int w, int h, uint32_t rgb) {
        surface = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
        if (surface != nullptr) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
    }
    explicit Scene(SDL_Surface* owned) : surface(owned) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene() {
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    // Blits the named picture of the game folder with its corner at (x, y); false when it
    // cannot be read.
    bool Put(const char* picture, int x, int y) {
        testing::internal::CaptureStdout();
        SDL_Surface* p = LoadMenuPicture(picture);
        testing::internal::GetCapturedStdout();
        if (p == nullptr) return false;
        SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
        SDL_BlitSurface(p, nullptr, surface, &at);
        SDL_FreeSurface(p);
        return true;
    }
};

// The commonest colour of the rectangle among pixels at least as bright as `minLuminance`.
uint32_t CommonestBright(SDL_Surface* s, const SDL_Rect& r, double minLuminance) {
    std::map<uint32_t, int> count;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint32_t rgb = MenuPixelRgb(s, x, y);
            if (Luminance(rgb) >= minLuminance) ++count[rgb];
        }
    uint32_t best = 0;
    int most = 0;
    for (const auto& c : count)
        if (c.second > most) most = c.second, best = c.first;
    return best;
}

class GlanceTextContrast : public MenuScreenTest {};

// What one case measures: the scene it composed, the text's rectangle in it and the letters'
// fill colour.
struct Composed {
    std::unique_ptr<Scene> scene;
    SDL_Rect text = {0, 0, 0, 0};
    uint32_t fill = 0;
};

struct Case {
    std::string what;
    double least;                        // 4.5 to 1; 3 to 1 would do for a greyed item
    std::function<Composed()> compose;
};

constexpr uint32_t kArtGold = 0xD4AA3C;        // the art's "gold" (212, 170, 60): the titles' fill
constexpr uint32_t kArtLightLabel = 0xFAF6E8;  // a dark badge's light label (250, 246, 232)

Composed Title(const char* picture) {
    Composed c;
    testing::internal::CaptureStdout();
    c.scene.reset(new Scene(MakeTitledMenuBackground(picture)));
    testing::internal::GetCapturedStdout();
    // The title is centred along the top, 480 x 60.
    c.text = {static_cast<Sint16>(1280 / 2 - 240), 0, 480, 60};
    c.fill = kArtGold;
    return c;
}

Composed Badge(const char* picture) {
    Composed c;
    // The badges stand on the tutorial rows' parchment.
    c.scene.reset(new Scene(64, 64, 0xE6D2A0));
    c.scene->Put(picture, 0, 0);
    c.text = {0, 0, 64, 64};
    c.fill = kArtLightLabel;
    return c;
}

// A skill's name in an unchosen (dimmed) cell at (100, 100) of the grid's sepia ground.
Composed SkillName(const char* name) {
    Composed c;
    c.scene.reset(new Scene(400, 300, 0));
    c.scene->Put("ui/menus/menubg_sepia.png", 0, 0);
    c.scene->Put("skills/skill_shadow.png", 100, 100);
    DrawSkillCellCaption(name, 100, 100, true, c.scene->surface);
    c.text = {100, 152, 78, 24};
    c.fill = 0x000000;
    return c;
}

// The settings panel with the veil over "Large interface"; the label's fill is found on the
// bare panel (its commonest bright colour, kept in `bareFill` when given) and then read through
// the veil.
Composed LargeInterface(uint32_t* bareFill = nullptr) {
    Composed c;
    c.scene.reset(new Scene(kSettingsPanelWidth, 200, 0));
    c.scene->Put("ui/gameplay/settings_bg.png", 0, 0);
    // The label's part of the veiled box, left of its check box.
    c.text = {kLargeLabelX, kLargeLabelY, 150, kLargeLabelH};
    const uint32_t bare = CommonestBright(c.scene->surface, c.text, 0.4);
    if (bareFill != nullptr) *bareFill = bare;
    int fx = -1, fy = -1;
    for (int y = c.text.y; y < c.text.y + c.text.h && fx < 0; ++y)
        for (int x = c.text.x; x < c.text.x + c.text.w && fx < 0; ++x)
            if (MenuPixelRgb(c.scene->surface, x, y) == bare) fx = x, fy = y;
    SDL_Surface* veil = MakeLargeInterfaceVeil();
    if (veil != nullptr) {
        SDL_Rect at = {static_cast<Sint16>(kLargeLabelX), static_cast<Sint16>(kLargeLabelY), 0, 0};
        SDL_BlitSurface(veil, nullptr, c.scene->surface, &at);
        SDL_FreeSurface(veil);
    }
    c.fill = fx >= 0 ? MenuPixelRgb(c.scene->surface, fx, fy) : 0;
    return c;
}

// The hero's value of a crafting row's readout on the row's picture (as DrawRow puts it: the
// row at (112, 60) of the panel, the value right-aligned at +317, +62).
Composed CraftReadout(const char* row, const char* value) {
    Composed c;
    c.scene.reset(new Scene(600, 200, 0x4B311B));
    c.scene->Put(row, 112, 60);
    DrawSkillReadoutValue(value, 112 + 317, 60 + 62, c.scene->surface);
    c.text = {112 + 317 - 40, 60 + 60, 40, 26};
    c.fill = Rgb(kSkillReadoutValueColour);
    return c;
}

// The value a recipe needs, as DrawRow puts it right of the hero's value (centred at +345, +62
// of the row at (112, 60)), on a row's picture.
Composed CraftNeeded(const char* row, const char* value) {
    Composed c;
    c.scene.reset(new Scene(600, 200, 0x4B311B));
    c.scene->Put(row, 112, 60);
    DrawNeededSkillValue(value, 112 + 345, 60 + 62, c.scene->surface);
    c.text = {112 + 345 - 16, 60 + 60, 32, 26};
    c.fill = Rgb(kNeededSkillValueColour);
    return c;
}

// The crafting panel's "Craft" button (a frame round the middle row's output with its word right
// of the icon) in the given state, over the panel and the middle row's picture as the panel
// draws them. The word's fill is the commonest bright colour of its box on the bare button.
Composed CraftButton(int state) {
    Composed c;
    const CraftPanelBox button = CraftPanelCraftButtonBox();
    c.scene.reset(new Scene(640, 640, 0x4B311B));
    c.scene->Put("ui/crafting/craft_panel.png", 0, 0);
    c.scene->Put("ui/crafting/recipes_1ingredient_widget.png", 112, 60 + 88 * 2);
    // The word is centred at (132, 44) of the button, at most 60 x 24.
    c.text = {static_cast<Sint16>(button.x + 132 - 32), static_cast<Sint16>(button.y + 44 - 14), 64, 28};
    Scene bare(640, 640, 0x000000);
    const std::string picture = "ui/crafting/craft_button" + std::to_string(state) + ".png";
    bare.Put(picture.c_str(), button.x, button.y);
    c.fill = CommonestBright(bare.surface, c.text, 0.05);
    c.scene->Put(picture.c_str(), button.x, button.y);
    return c;
}

// A belt key number over an icon of the given colour filling the slot.
Composed BeltNumber(uint32_t icon) {
    Composed c;
    c.scene.reset(new Scene(48, 48, icon));
    DrawBeltKeyNumber("4", 24, 22, c.scene->surface);
    c.text = {20, 18, 28, 30};
    c.fill = Rgb(kTextWhite);
    return c;
}

TEST_F(GlanceTextContrast, EveryTextStandsApartFromWhatLiesRightRoundIt) {
    const Case cases[] = {
        {"title Choose Difficulty", 4.5, [] { return Title("ui/menus/title_choosedifficulty.png"); }},
        {"title Choose Seven Skills", 4.5, [] { return Title("ui/menus/title_chooseskills.png"); }},
        {"title Choose Your Hero", 4.5, [] { return Title("ui/menus/title_choosename.png"); }},
        {"title Load Game", 4.5, [] { return Title("ui/menus/title_loadgame.png"); }},
        {"title Credits", 4.5, [] { return Title("ui/menus/title_credits.png"); }},
        {"title Tutorials", 4.5, [] { return Title("ui/menus/title_tutorials.png"); }},
        {"unchosen skill Swordplay", 4.5, [] { return SkillName("Swordplay"); }},
        {"unchosen skill Knife Throwing (two lines)", 4.5, [] { return SkillName("Knife Throwing"); }},
        {"tutorial badge Food", 4.5, [] { return Badge("ui/tutorial/icon_provisions.png"); }},
        {"tutorial badge Arms", 4.5, [] { return Badge("ui/tutorial/icon_arms.png"); }},
        {"greyed Large interface", 4.5, [] { return LargeInterface(); }},
        {"crafting readout on a row", 4.5,
         [] { return CraftReadout("ui/crafting/recipes_1ingredient_widget.png", "0"); }},
        {"crafting readout on the chosen row", 4.5,
         [] { return CraftReadout("ui/crafting/recipes_1ingredient_widget_highlight.png", "0"); }},
        {"crafting readout, two digits", 4.5,
         [] { return CraftReadout("ui/crafting/recipes_4ingredient_widget.png", "18"); }},
        {"needed value on a row", 4.5,
         [] { return CraftNeeded("ui/crafting/recipes_1ingredient_widget.png", "0"); }},
        {"needed value on the chosen row", 4.5,
         [] { return CraftNeeded("ui/crafting/recipes_1ingredient_widget_highlight.png", "12"); }},
        {"Craft button", 4.5, [] { return CraftButton(0); }},
        {"Craft button under the pointer", 4.5, [] { return CraftButton(1); }},
        {"belt number over a pale-cyan gem rim", 4.5, [] { return BeltNumber(0xAAE1F0); }},
        {"belt number over near-white", 4.5, [] { return BeltNumber(0xDCDCDC); }},
        {"belt number over mid grey", 4.5, [] { return BeltNumber(0x808080); }},
        {"belt number over sand", 4.5, [] { return BeltNumber(0xC8B482); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Composed composed = c.compose();
        ASSERT_NE(composed.scene, nullptr);
        ASSERT_NE(composed.scene->surface, nullptr);
        const Surroundings s = LettersAgainstSurroundings(composed.scene->surface, composed.text, composed.fill);
        EXPECT_GE(s.fillPixels, 6) << "no letters of the fill colour " << std::hex << composed.fill;
        EXPECT_GE(s.contrast, c.least) << "fill " << std::hex << composed.fill << " against " << s.ground;
    }
}

// The greyed "Large interface" reads as switched off: its letters turn a grey of no hue of their
// own, clearly duller than the cream the label has on the bare panel (as its neighbours keep).
TEST_F(GlanceTextContrast, TheGreyedLargeInterfaceIsADullerGrey) {
    uint32_t active = 0;
    const Composed c = LargeInterface(&active);
    ASSERT_NE(c.scene, nullptr);
    ASSERT_GT(Luminance(active), 0.4) << "no bright label on the bare panel";
    const int r = c.fill >> 16, g = (c.fill >> 8) & 0xFF, b = c.fill & 0xFF;
    EXPECT_LE(std::max({r, g, b}) - std::min({r, g, b}), 16) << "a tinted, not a grey label: " << std::hex << c.fill;
    EXPECT_LE(Luminance(c.fill), 0.8 * Luminance(active)) << "as bright as an active label";
}

}  // namespace
