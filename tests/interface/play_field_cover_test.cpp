// What the interface draws over the play field hides the squares beneath it: the pointer on a
// window, panel or bar shows no tooltip of the square under it, whether the window belongs to
// the HUD or is a modal one drawn over the game screen.
#include "interface/play_field_cover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/input_log.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "interface/dialogs.h"
#include "interface/screen_event_player.h"
#include "items_fixtures/crafting.h"
#include "interface/game_frame.h"
#include "interface/hud.h"
#include "interface/hud_belts.h"
#include "media/text.h"
#include "media/font.h"
#include "interface/hud_draw.h"
#include "interface/hud_surfaces.h"
#include "interface/inventory_window.h"
#include "interface/layout.h"
#include "interface/menu_bar.h"
#include "interface/menu_test_fixture.h"
#include "interface/quest_log.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/skill_item.h"
#include "creatures/ability.h"
#include "items_fixtures/reading_stands.h"
#include "levels/field_of_view.h"
#include "levels/game_obj.h"
#include "levels/level.h"
#include "levels/level_cell.h"
#include "levels/level_test_map.h"
#include "creatures/buff.h"
#include "tests/interface/frame_test_support.h"
#include "media/tooltip.h"
#include "media/ticker.h"
#include "media/image.h"
#include "media/eye_candy.h"
#include "media/speech_lines.h"
#include "tests/interface/text_contrast_check.h"

namespace {

TEST(PlayFieldCoverTest, MarkedRectanglesKeepThePointerOffTheField) {
    ClearPlayFieldCovers();
    CoverPlayField(100, 50, 20, 10);
    CoverPlayField(0, 0, 0, 30);  // empty: marks nothing
    const struct {
        int32_t x, y;
        bool onField;
    } cases[] = {
        {100, 50, false}, {119, 59, false}, {120, 55, true}, {110, 60, true},
        {99, 55, true},   {0, 10, true},    {110, 49, true},
    };
    for (const auto& c : cases) EXPECT_EQ(OnPlayField(c.x, c.y), c.onField) << c.x << "," << c.y;
    ClearPlayFieldCovers();
    EXPECT_TRUE(OnPlayField(110, 55)) << "a new frame forgets the last frame's HUD";
}

TEST(PlayFieldCoverTest, AModalWindowCoversUntilItCloses) {
    ClearPlayFieldCovers();
    {
        PlayFieldWindowCover window(200, 200, 50, 50);
        EXPECT_FALSE(OnPlayField(210, 210));
        ClearPlayFieldCovers();
        EXPECT_FALSE(OnPlayField(210, 210)) << "the frame's clearing keeps an open window";
        window.Move(400, 200, 50, 50);
        EXPECT_TRUE(OnPlayField(210, 210));
        EXPECT_FALSE(OnPlayField(420, 210));
    }
    EXPECT_TRUE(OnPlayField(420, 210)) << "a closed window covers nothing";
}

// Something on a square with a name and nothing else: its play-field tooltip is its name.
class Signpost : public GameObj {
public:
    std::string GetName() override { return "Signpost"; }
};

// A floor level with the hero in the middle of the screen, the game's fonts and art, and the
// pointer scripted.
class PlayFieldTooltipScene : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        savedPlayer_ = CurrentPlayer;
        MenuBarHover = false;
        ClearPlayFieldCovers();
        tileset_ = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 64, 32, 0xFF, 0xFF00, 0xFF0000, 0);
        level_.reset(new ScopedTestLevel(40, 40, SquareType::Floor));
        (*level_)->tilesetImage = tileset_;
        hero_ = new Player();
        hero_->PlaceOnLevel(20, 20, level_->get(), 0);
        CurrentPlayer = hero_;
        (*level_)->UpdateFieldOfView(20, 20, kBaseSightRadius);
        // The camera follows the hero: one frame places it.
        TooltipSlotFree = false;
        DrawGameScreen();
        TooltipSlotFree = true;
    }
    void TearDown() override {
        if (level_) level_.reset();  // the level deletes the hero and the signpost
        CurrentPlayer = savedPlayer_;
        if (tileset_ != nullptr) SDL_FreeSurface(tileset_);
        ClearPlayFieldCovers();
        FreeQuestUIArtForTests();
        if (hudImages_) FreeHudImages();
        TooltipSlotFree = true;
        MenuScreenTest::TearDown();
    }

    // Puts the signpost on the visible square under the screen point (x, y).
    void SignpostUnder(int32_t x, int32_t y) {
        const MapView& v = Layout.view;
        const int32_t tileW = v.tileWidth > 0 ? v.tileWidth : 64;
        const int32_t tileH = v.tileHeight > 0 ? v.tileHeight : 64;
        const int32_t sx = (x + v.pixelX) / tileW + v.originX;
        const int32_t sy = (y + v.pixelY) / tileH + v.originY;
        LevelCell* cell = (*level_)->GetCell(sx, sy);
        ASSERT_NE(cell, nullptr) << x << "," << y;
        cell->flags |= SquareFlag::Visible;
        Signpost* post = new Signpost();
        post->PlaceOnLevel(sx, sy, level_->get(), 0);
    }

    // Gives the hero six buffs with icons ("Buff 0".."Buff 5"); the sixth's icon reaches (110, 110).
    std::vector<std::unique_ptr<Sprite>> GiveSixBuffIcons() {
        std::vector<std::unique_ptr<Sprite>> icons;
        for (int i = 0; i < 6; ++i) {
            icons.emplace_back(MakeSolidSprite(40, 40, 40, static_cast<Uint8>(40 * i), 200));
            Buff* buff = new Buff(("Buff " + std::to_string(i)).c_str());
            buff->iconSprite = icons.back().get();
            hero_->buffs.push_back(buff);
        }
        return icons;
    }

    static void PointAt(int32_t x, int32_t y) {
        Script("move " + std::to_string(x) + " " + std::to_string(y) + "\n");
        SDL_Event event;
        while (LoggedPollEvent(&event)) {
        }
    }

    // The title of the last tooltip drawn while `run` draws, or "" when none was drawn.
    static std::string TooltipDrawnBy(const std::function<void()>& run) {
        DrawTooltip("(none)", nullptr, nullptr);
        TooltipSlotFree = true;
        run();
        return LastTooltipTitleForTests() == "(none)" ? std::string() : LastTooltipTitleForTests();
    }

    // Draws a frame with no experience yet and gives the "XP" label's recorded text call (its
    // right end and top); false when no label was drawn.
    bool DrawExperienceLabel(HudDrawCall* label) {
        hero_->experience = 0;
        std::vector<HudDrawCall> calls;
        SetHudDrawRecorderForTests(&calls);
        TooltipSlotFree = false;
        DrawGameScreen();
        TooltipSlotFree = true;
        SetHudDrawRecorderForTests(nullptr);
        bool found = false;
        for (const HudDrawCall& call : calls) {
            if (call.what != "\"XP\"") continue;
            *label = call;
            found = true;
        }
        return found;
    }

    Player* savedPlayer_ = nullptr;
    Player* hero_ = nullptr;
    SDL_Surface* tileset_ = nullptr;
    std::unique_ptr<ScopedTestLevel> level_;
    bool hudImages_ = false;  // the real HUD pictures are loaded
};

TEST_F(PlayFieldTooltipScene, TheSquareUnderTheOpenPointerShowsItsTooltip) {
    SignpostUnder(900, 300);
    PointAt(900, 300);
    EXPECT_EQ(TooltipDrawnBy([] { DrawGameScreen(); }), "Signpost");
}

// The largest minimap is see-through: a creature the hero sees on a square under it shows its
// tooltip there as anywhere on the play field. Anything else under that map stays hidden, and
// the smaller sizes, which are opaque, hide every square under them.
TEST_F(PlayFieldTooltipScene, ACreatureSeenThroughTheLargestMapShowsItsTooltip) {
    const std::string records = "<monDB><monster name=\"Watcher\"><stats numFig=\"3\"/></monster></monDB>";
    ASSERT_TRUE(monDBLoadFromText(records.data(), records.size(), "monDB.xml"));
    // Inside the map at sizes 2 and 3 (310 and 410 pixels wide), left of it at size 0.
    const int32_t creatureX = 1280 - 150, creatureY = 150;
    const int32_t postX = 1280 - 150, postY = 250;
    {
        const MapView& v = Layout.view;
        const int32_t sx = (creatureX + v.pixelX) / v.tileWidth + v.originX;
        const int32_t sy = (creatureY + v.pixelY) / v.tileHeight + v.originY;
        ASSERT_NE((*level_)->GetCell(sx, sy), nullptr);
        (*level_)->GetCell(sx, sy)->flags |= SquareFlag::Visible;
        Monster* watcher = new Monster(monDBFindByName("Watcher"));
        watcher->PlaceOnLevel(sx, sy, level_->get(), 0);
    }
    SignpostUnder(postX, postY);
    const struct {
        int32_t size;
        int32_t x, y;
        const char* shown;  // "": no tooltip of the square
    } cases[] = {
        {0, creatureX, creatureY, "Watcher"},
        {3, creatureX, creatureY, "Watcher"},
        {2, creatureX, creatureY, ""},
        {3, postX, postY, ""},
        {0, postX, postY, "Signpost"},
    };
    const int32_t savedSize = Layout.minimapSize;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        Layout.minimapSize = c.size;
        PointAt(c.x, c.y);
        const std::string title = TooltipDrawnBy([] { DrawGameScreen(); });
        if (*c.shown != '\0') {
            EXPECT_EQ(title, c.shown);
        } else {
            EXPECT_NE(title, "Watcher");
            EXPECT_NE(title, "Signpost");
        }
    }
    Layout.minimapSize = savedSize;
    ClearMonsterDB();
}

TEST_F(PlayFieldTooltipScene, NoWindowShowsTheSquareBehindIt) {
    const SDL_Rect sort = InventorySortRect();
    const struct {
        const char* name;
        int32_t x, y;  // the pointer, on the window
        std::function<void()> open;
        std::function<void(int32_t, int32_t)> draw;  // draws frames with the pointer at (x, y)
    } cases[] = {
        {"inventory window, its sort button", Layout.inventoryX + sort.x + 5, Layout.inventoryY + sort.y + 5,
         [] { Layout.inventoryOpen = 1; },
         [](int32_t x, int32_t y) {
             PointAt(x, y);
             DrawGameScreen();
         }},
        // An empty stretch of the panel, left of the equipment squares.
        {"character panel", Layout.equipmentX + 20, Layout.equipmentY + 200, [] { Layout.equipmentOpen = 1; },
         [](int32_t x, int32_t y) {
             PointAt(x, y);
             DrawGameScreen();
         }},
        // The panel's picture is 490 rows high: its last rows hide the squares beneath too.
        {"character panel, its lowest row", Layout.equipmentX + 20, Layout.equipmentY + 489,
         [] {
             LoadCharPanelArt();
             Layout.equipmentOpen = 1;
         },
         [](int32_t x, int32_t y) {
             PointAt(x, y);
             DrawGameScreen();
         }},
        // The 502 x 480 panel lies at (389, 112) on 1280 x 720, its close cross at (871, 112).
        {"quest log, its close cross", 389 + 490, 112 + 10, [] { QuestUIArtLoad(); },
         [](int32_t x, int32_t y) {
             Script("move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 40\nkey escape\n");
             ShowQuestLog();
         }},
        {"skill tome", 640, 200, [] {},
         [](int32_t x, int32_t y) {
             Script("move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 40\nkey escape\n");
             ShowSkillTome();
         }},
        // The scroll of a book pedestal, centred on the screen.
        {"pedestal's scroll", 640, 360, [] {},
         [](int32_t x, int32_t y) {
             Script("move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 40\nkey escape\n");
             Pedestal book;
             book.text = "Read me.";
             book.Activate();
             PlayScreenEvents();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Layout.inventoryOpen = 0;
        Layout.equipmentOpen = 0;
        c.open();
        SignpostUnder(c.x, c.y);
        // The window may show a tooltip of its own; never the square's.
        EXPECT_NE(TooltipDrawnBy([&] { c.draw(c.x, c.y); }), "Signpost");
    }
    Layout.inventoryOpen = 0;
    Layout.equipmentOpen = 0;
    FreeCharPanelArt();
}

// The buff column lies under the character panel from its second column on: a sixth buff's
// icon at (82, 96) reaches under the panel's left edge at x 100.
TEST_F(PlayFieldTooltipScene, ABuffIconUnderAWindowShowsNoTooltip) {
    const std::vector<std::unique_ptr<Sprite>> icons = GiveSixBuffIcons();
    PointAt(110, 110);
    const struct {
        const char* name;
        int32_t panelOpen;
        bool shown;
    } cases[] = {
        {"nothing over the icon", 0, true},
        {"the character panel over the icon", 1, false},
    };
    for (const auto& c : cases) {
        Layout.equipmentOpen = c.panelOpen;
        EXPECT_EQ(TooltipDrawnBy([] { DrawGameScreen(); }) == "Buff 5", c.shown) << c.name;
    }
    Layout.equipmentOpen = 0;
    // The icons go with this test: so do the buffs that show them.
    for (Buff* buff : hero_->buffs) delete buff;
    hero_->buffs.clear();
}

// The crafting panel at (100, 100) stands above the bottom bar: the bar's controls beside it
// keep their tooltips, while a buff icon the panel lies over shows none.
TEST_F(PlayFieldTooltipScene, AHudControlUnderTheCraftingPanelShowsNoTooltip) {
    const CraftPanelState saved = CraftPanel;
    const struct {
        const char* title;
        SDL_Rect box;
    } bar[] = {{"Digest Button", GetDigestButtonRect()}, {"Life", GetHealthBarRect()}};
    for (const auto& c : bar) {
        SCOPED_TRACE(c.title);
        PointAt(c.box.x + c.box.w / 2, c.box.y + c.box.h / 2);
        CraftPanel.open = false;
        EXPECT_EQ(TooltipDrawnBy([] { DrawGameScreen(); }), c.title) << "with the panel closed";
        CraftPanel.open = true;
        CraftPanel.x = 100;
        CraftPanel.y = 100;
        EXPECT_EQ(TooltipDrawnBy([] { DrawGameScreen(); }), c.title) << "the panel reached down over the bar";
    }
    const std::vector<std::unique_ptr<Sprite>> icons = GiveSixBuffIcons();
    PointAt(110, 110);
    CraftPanel.open = false;
    EXPECT_EQ(TooltipDrawnBy([] { DrawGameScreen(); }), "Buff 5") << "with the panel closed";
    CraftPanel.open = true;
    EXPECT_NE(TooltipDrawnBy([] { DrawGameScreen(); }), "Buff 5") << "with the panel over the icon";
    for (Buff* buff : hero_->buffs) delete buff;
    hero_->buffs.clear();
    CraftPanel = saved;
}

// The inventory window can be dragged down over the bottom bar. Where it lies, the bar's own
// tooltips (status bars, belt items, abilities) do not show through it: the pointer on an empty
// square of the pack shows nothing of what the window hides.
TEST_F(PlayFieldTooltipScene, TheInventoryDraggedOverTheBottomBarHidesTheBarsTooltips) {
    ItemDef flaskDef;
    flaskDef.name = "Flask";
    Item flask(&flaskDef);
    hero_->quickSlots[0] = &flask;
    AbilityRecord zap;
    zap.name = "Zap";
    SkillItem* zapItem = new SkillItem(&zap);
    hero_->abilitySlots[0] = zapItem;
    Item* savedCell = InventoryGrid.cells[0];
    InventoryGrid.cells[0] = nullptr;
    const int16_t savedX = Layout.inventoryX;
    const int16_t savedY = Layout.inventoryY;

    const SDL_Rect life = GetHealthBarRect();
    const SDL_Rect mana = GetManaBarRect();
    const HudPoint belt = BeltSlotOrigin(false, 0);
    const HudPoint ability = BeltSlotOrigin(true, 0);
    const struct {
        const char* name;
        int32_t x, y;  // the pointer, on the hidden thing
    } cases[] = {
        {"health bar", life.x + 4, life.y + life.h / 2},
        {"mana bar", mana.x + 4, mana.y + mana.h / 2},
        {"belt item", belt.x + 10, belt.y + 10},
        {"ability slot", ability.x + 10, ability.y + 10},
    };
    const HudPoint cell = InventoryCellOffset(0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Layout.inventoryOpen = 0;
        PointAt(c.x, c.y);
        const std::string shown = TooltipDrawnBy([] { DrawGameScreen(); });
        ASSERT_FALSE(shown.empty()) << "with no window over it the bar shows its tooltip";
        // The pack's first (empty) square under the pointer.
        Layout.inventoryOpen = 1;
        Layout.inventoryX = static_cast<int16_t>(c.x - cell.x - 5);
        Layout.inventoryY = static_cast<int16_t>(c.y - cell.y - 5);
        PointAt(c.x, c.y);
        EXPECT_EQ(TooltipDrawnBy([] { DrawGameScreen(); }), "") << "the window hides " << shown;
    }
    Layout.inventoryOpen = 0;
    Layout.inventoryX = savedX;
    Layout.inventoryY = savedY;
    InventoryGrid.cells[0] = savedCell;
    hero_->quickSlots[0] = nullptr;
    hero_->abilitySlots[0] = nullptr;
    delete zapItem;
}

// A number floating up from a creature belongs to the play field: where the zoo banner or the
// game-over picture stands over the field, it is hidden under them, and beside them it shows.
TEST_F(PlayFieldTooltipScene, FloatingNumbersGoUnderTheBannerAndTheGameOverPicture) {
    Sprite* number = MakeSolidSprite(240, 40, 0xE0, 0x1C, 0xB4);
    SDL_Surface* banner = SDL_CreateRGBSurface(SDL_SWSURFACE, 200, 100, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(banner, nullptr, SDL_MapRGB(banner->format, 0x20, 0x60, 0x20));
    const uint32_t magenta = 0xE01CB4;
    struct Case {
        const char* name;
        std::function<SDL_Rect()> show;  // puts the cover up; where it stands
    };
    const Case cases[] = {
        {"zoo banner",
         [&] {
             ZooBannerImage = banner;
             ZooBannerMs = 2000;
             return PlayFieldBannerRect(200, 100);
         }},
        {"game over",
         [&] {
             hero_->dead = 1;
             hero_->bob.finished = 1;
             SDL_Surface* over = LoadImage("ui/gameover.png");
             EXPECT_NE(over, nullptr);
             const SDL_Rect at = PlayFieldBannerRect(over ? over->w : 0, over ? over->h : 0);
             SDL_FreeSurface(over);
             return at;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SDL_Rect cover = c.show();
        ASSERT_GT(cover.w, 0);
        // Half the number over the cover's middle, half beside it on the field.
        SpawnEyeCandy(cover.x - 120, cover.y + cover.h / 2 - 20, number, 0, 0);
        TooltipSlotFree = false;
        DrawGameScreen();
        TooltipSlotFree = true;
        int inside = 0;
        for (int y = cover.y; y < cover.y + cover.h; ++y)
            for (int x = cover.x; x < cover.x + cover.w; ++x) inside += MenuPixelRgb(ScreenSurface, x, y) == magenta;
        EXPECT_EQ(inside, 0) << "the number is drawn over the " << c.name;
        EXPECT_EQ(MenuPixelRgb(ScreenSurface, cover.x - 60, cover.y + cover.h / 2), magenta) << "beside it, it shows";
        ClearEyeCandy();
        ZooBannerMs = 0;
        ZooBannerImage = nullptr;
        hero_->dead = 0;
    }
    SDL_FreeSurface(banner);
    delete number;
}

// The zoo banner and the game-over picture leave the hero's square and the eight round it in
// view (a monster beside the hero must not vanish under them), at every screen size the game
// offers and wherever the camera puts the hero, and stay between the ticker's strip and the
// bottom bar; each is drawn just where its rectangle says.
TEST_F(PlayFieldTooltipScene, BannersLeaveTheSquaresRoundTheHeroInView) {
    LoadHudImages();
    hudImages_ = true;
    SDL_Surface* zoo = LoadImage("ui/monsterZoo.png");
    SDL_Surface* over = LoadImage("ui/gameover.png");
    ASSERT_NE(zoo, nullptr);
    ASSERT_NE(over, nullptr);
    const struct {
        int w, h;
    } sizes[] = {{1024, 600}, {1024, 768}, {1280, 720}, {1280, 800}, {1366, 768}, {1600, 900}, {1920, 1080}};
    // Near the level's top and left edges the camera stops scrolling and the hero is off the
    // middle of the screen. On the smallest screen, at (8, 3), no place above, below or beside
    // the nine squares is free of the ticker's strip and the bottom bar: there the banner
    // clears the hero's square and the one north of him.
    const struct {
        const char* name;
        int32_t x, y;
    } spots[] = {{"mid-level", 20, 20}, {"second row", 20, 1}, {"top-left corner", 1, 1}, {"fourth row", 8, 3}};
    struct Banner {
        const char* name;
        SDL_Surface* picture;
        std::function<void(bool)> show;
    };
    const Banner banners[] = {
        {"zoo banner", zoo,
         [&](bool on) {
             ZooBannerImage = on ? zoo : nullptr;
             ZooBannerMs = on ? 2000 : 0;
         }},
        {"game over", over,
         [&](bool on) {
             hero_->dead = on ? 1 : 0;
             hero_->bob.finished = on ? 1 : 0;
         }},
    };
    for (const auto& size : sizes) {
        UseScreen(size.w, size.h);
        if (HasFatalFailure()) break;
        const SDL_Surface* bar = CurrentBottomBarImage();
        ASSERT_NE(bar, nullptr);
        for (const auto& spot : spots) {
            hero_->PlaceOnLevel(spot.x, spot.y, level_->get(), 0);
            for (const Banner& b : banners) {
                SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + ", hero " + spot.name + ", " + b.name);
                b.show(true);
                TooltipSlotFree = false;
                DrawGameScreen();
                TooltipSlotFree = true;
                b.show(false);
                // The hero's square on the screen, as the level drawing puts it.
                const MapView& v = Layout.view;
                const int32_t heroX = (hero_->x - v.originX) * v.tileWidth - v.pixelX;
                const int32_t heroY = (hero_->y - v.originY) * v.tileHeight - v.pixelY;
                const SDL_Rect at = PlayFieldBannerRect(b.picture->w, b.picture->h);
                EXPECT_EQ(OpaquePixelsNotShown(b.picture, ScreenSurface, at.x, at.y), 0) << "not drawn at its rectangle";
                const auto overlaps = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
                    return at.x < x1 && x0 < at.x + at.w && at.y < y1 && y0 < at.y + at.h;
                };
                const bool nineFit = !(size.h == 600 && spot.y == 3);
                EXPECT_FALSE(overlaps(heroX, heroY - v.tileHeight, heroX + v.tileWidth, heroY + v.tileHeight))
                    << "banner " << at.x << "," << at.y << " " << at.w << "x" << at.h
                    << " over the hero's square or the one north of him; hero at " << heroX << "," << heroY;
                if (nineFit) {
                    EXPECT_FALSE(overlaps(heroX - v.tileWidth, heroY - v.tileHeight, heroX + 2 * v.tileWidth,
                                          heroY + 2 * v.tileHeight))
                        << "banner " << at.x << "," << at.y << " " << at.w << "x" << at.h
                        << " over the squares round the hero at " << heroX << "," << heroY;
                }
                EXPECT_GE(at.y, TickerStripHeight(size.h)) << "under the ticker's strip";
                EXPECT_LE(at.y + at.h, size.h - bar->h) << "over the bottom bar";
                EXPECT_GE(at.x, 0);
                EXPECT_LE(at.x + at.w, size.w);
            }
        }
    }
    SDL_FreeSurface(zoo);
    SDL_FreeSurface(over);
}

// What a creature says as the hero dies stays readable: the game-over picture moves off the
// line, as it keeps off the squares round the hero. The line is wanted just where the picture
// would stand without it.
class Taunter : public GameObj {
public:
    SDL_Rect wanted = {0, 0, 0, 0};
    SDL_Rect placed = {0, 0, 0, 0};
    void DrawOverlay(const MapView&) override {
        placed = PlaceSpeechLine(wanted.x + wanted.w / 2, wanted.y, wanted.w, wanted.h);
        SDL_FillRect(ScreenSurface, &placed, SDL_MapRGB(ScreenSurface->format, 255, 255, 255));
    }
};

TEST_F(PlayFieldTooltipScene, TheGameOverPictureLeavesATauntInSight) {
    LoadHudImages();
    hudImages_ = true;
    SDL_Surface* over = LoadImage("ui/gameover.png");
    ASSERT_NE(over, nullptr);
    // A creature two squares east of the hero, on a visible square; silent until its line is set.
    Taunter* taunter = new Taunter();
    LevelCell* cell = (*level_)->GetCell(hero_->x + 2, hero_->y);
    ASSERT_NE(cell, nullptr);
    cell->flags |= SquareFlag::Visible;
    taunter->PlaceOnLevel(hero_->x + 2, hero_->y, level_->get(), 0);
    for (const SDL_Rect& size : {SDL_Rect{0, 0, 1024, 768}, SDL_Rect{0, 0, 1280, 720}, SDL_Rect{0, 0, 1920, 1080}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        UseScreen(size.w, size.h);
        if (HasFatalFailure()) break;
        hero_->dead = 1;
        hero_->bob.finished = 1;
        TooltipSlotFree = false;
        DrawGameScreen();
        const SDL_Rect alone = PlayFieldBannerRect(over->w, over->h);
        // Its line, 150 x 22, wanted in the middle of where the picture stood.
        taunter->wanted = {static_cast<Sint16>(alone.x + alone.w / 2 - 75), static_cast<Sint16>(alone.y + alone.h / 2 - 11),
                           150, 22};
        DrawGameScreen();
        TooltipSlotFree = true;
        const SDL_Rect line = taunter->placed;
        const SDL_Rect at = PlayFieldBannerRect(over->w, over->h);
        const SDL_Rect round = HeroSurroundOnScreen();
        const auto overlaps = [](const SDL_Rect& a, const SDL_Rect& b) {
            return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
        };
        EXPECT_FALSE(overlaps(at, line)) << "the picture at " << at.x << "," << at.y << " covers the line at " << line.x
                                         << "," << line.y;
        EXPECT_FALSE(overlaps(at, round)) << "the picture covers the squares round the hero";
        int covered = 0;
        for (int y = line.y; y < line.y + line.h; ++y)
            for (int x = line.x; x < line.x + line.w; ++x) covered += MenuPixelRgb(ScreenSurface, x, y) != 0xFFFFFF;
        EXPECT_EQ(covered, 0) << "pixels of the line hidden";
        EXPECT_GE(at.y, TickerStripHeight(size.h));
        EXPECT_LE(at.y + at.h, size.h - CurrentBottomBarImage()->h);
        taunter->wanted = {0, 0, 0, 0};
        hero_->dead = 0;
        hero_->bob.finished = 0;
    }
    SDL_FreeSurface(over);
}

// The experience number under the ability belt is named: an "XP" label stands just left of it
// on its line, and the pointer anywhere on the number or the label shows the experience
// tooltip (the number is drawn three pixels above the bar, and with no experience yet the bar
// itself draws nothing).
TEST_F(PlayFieldTooltipScene, TheExperienceNumberHasALabelAndItsTooltip) {
    HudDrawCall label;
    ASSERT_TRUE(DrawExperienceLabel(&label)) << "no label beside the experience number";
    const SDL_Rect bar = GetExperienceBarRect();
    // The number's white pixels, over the bar's middle: from three pixels above the bar down.
    int32_t x0 = 10000, x1 = -1, y0 = 10000, y1 = -1;
    for (int32_t y = bar.y - 4; y < bar.y + bar.h; ++y)
        for (int32_t x = bar.x + bar.w / 2 - 60; x < bar.x + bar.w / 2 + 60; ++x) {
            const uint32_t rgb = MenuPixelRgb(ScreenSurface, x, y);
            const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
            if (std::min(r, std::min(g, b)) < 170 || std::abs(r - b) > 30) continue;  // not the white text
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    ASSERT_GE(x1, 0) << "no experience number drawn";
    EXPECT_LT(label.x, x0) << "the label ends left of the number";
    EXPECT_GE(label.x, x0 - 12) << "the label stands just left of the number";
    EXPECT_LE(std::abs(label.y - y0), 3) << "the label stands on the number's line";
    const int32_t labelW = TextWidth("XP", SmallFont);
    const struct {
        const char* where;
        int32_t x, y;
    } points[] = {
        {"the number's top left", x0, y0},
        {"the number's bottom right", x1, y1},
        {"the label", label.x - labelW / 2, label.y + 3},
        {"the bar", bar.x + 5, bar.y + bar.h - 1},
    };
    for (const auto& p : points) {
        PointAt(p.x, p.y);
        EXPECT_EQ(TooltipDrawnBy([] { DrawGameScreen(); }), "Experience") << p.where;
    }
}

// The "XP" label is read on the bottom bar like any other text: 4.5 to 1 at least, measured
// where it stands on the bar's own picture (the shipped art, not a bare screen).
TEST_F(PlayFieldTooltipScene, TheExperienceLabelStandsOutFromTheBar) {
    LoadHudImages();
    hudImages_ = true;
    UpdateScreenLayout();
    ASSERT_NE(CurrentBottomBarImage(), nullptr) << "the bar's picture";
    HudDrawCall label;
    ASSERT_TRUE(DrawExperienceLabel(&label)) << "no label beside the experience number";
    ASSERT_GE(label.y, BottomBarTop()) << "the label stands on the bar";
    // Drawn right-aligned: the recorded x is the label's right end.
    const int32_t w = TextWidth("XP", SmallFont);
    const int32_t h = TextHeight("XP", SmallFont);
    const text_contrast::Line line = text_contrast::Measure(ScreenSurface, label.x - w - 2, label.y, w + 4, h);
    EXPECT_GT(line.inkPixels, 5) << "the label does not stand apart from the bar at all";
    EXPECT_GE(line.contrast, 4.5) << "letters " << std::hex << line.letters;
}

}  // namespace
