#include "interface/minimap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/input_log.h"
#include "creatures/monster.h"
#include "creatures/player.h"
#include "creatures/status_overlays.h"
#include "interface/hud.h"
#include "interface/hud_draw.h"
#include "interface/layout.h"
#include "items_fixtures/item.h"
#include "levels/game_obj.h"
#include "levels/level.h"
#include "levels/level_cell.h"
#include "levels/seen_stamp.h"
#include "media/alpha_blit.h"
#include "media/font.h"
#include "media/image.h"
#include "media/screen.h"
#include "media/sprite.h"
#include "media/sprite_draw_list.h"
#include "media/text.h"
#include "media/ticker.h"

const char* const kMinimapIconKindNames[kMinimapIconKinds] = {
    "krong",    "krong_used", "bookshelf", "bookshelf_used", "lutefisk",  "lutefisk_used",
    "quest",    "quest_used", "questtarget", "monster0",     "monster1",  "player",
    "fplayer",  "stairsup",   "stairsdown", "mellow",        "eyeball",   "monolith",
    "teleport", "uberchest",  "uberchest_locked", "digglegod"};

namespace {

enum IconKind : int32_t {
    kIconQuest = 6,
    kIconQuestUsed = 7,
    kIconQuestTarget = 8,
    kIconMonster0 = 9,
    kIconMonster1 = 10,
    kIconPlayer = 11,
    kIconFemalePlayer = 12,
};

Sprite* icons[kMinimapIconKinds][4] = {};
// Whether LoadMinimapIcons has filled the marks, and the sprite table's generation then.
bool iconsLoaded = false;
unsigned iconsGeneration = 0;
SDL_Surface* mapSurfaces[4] = {};
// Kept here rather than in the layout, which is rebuilt whole at times.
SDL_Surface* backgrounds[4] = {};
SDL_Surface* enlarge[2] = {};
SDL_Surface* shrink[2] = {};

SDL_Surface* MakeMapSurface(int32_t c) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, kMinimapSquares * c, kMinimapSquares * c, 8, 0, 0, 0, 0);
    if (s == nullptr) return nullptr;
    SDL_Color palette[256];
    std::memset(palette, 0, sizeof palette);
    palette[1] = {255, 0, 0, 0};
    palette[2] = {32, 32, 32, 0};
    palette[3] = {0, 255, 255, 0};
    palette[4] = {192, 192, 192, 0};
    palette[5] = {255, 0, 255, 0};
    SDL_SetColors(s, palette, 0, 256);
    SDL_SetColorKey(s, SDL_SRCCOLORKEY, 0);
    return s;
}

void LoadMissingPictures() {
    for (int32_t i = 0; i < 4; ++i) {
        if (backgrounds[i] == nullptr) {
            const std::string file = "ui/gameplay/minimap_bg" + std::to_string(i + 1) + "x.png";
            backgrounds[i] = LoadImage(file.c_str());
        }
        if (mapSurfaces[i] == nullptr) mapSurfaces[i] = MakeMapSurface(i + 1);
    }
    for (int32_t s = 0; s < 2; ++s) {
        if (enlarge[s] == nullptr) {
            enlarge[s] = LoadImage(("ui/gameplay/minimap_but_maximize" + std::to_string(s) + ".png").c_str());
        }
        if (shrink[s] == nullptr) {
            shrink[s] = LoadImage(("ui/gameplay/minimap_but_minimize" + std::to_string(s) + ".png").c_str());
        }
    }
}

bool Seen(const LevelCell& cell) {
    return (cell.flags & (SquareFlag::Explored | SquareFlag::Mapped)) != 0;
}

int32_t ClampedSize() {
    const int32_t size = Layout.minimapSize;
    return size < 0 ? 0 : (size > 3 ? 3 : size);
}

// At the largest size the map lies over a good part of the play field: there only the rim of
// its background is drawn and its squares are see-through, so that a creature under the map
// still shows through it (the marks stay solid).
constexpr int32_t kSeeThroughSize = 3;
constexpr uint8_t kSeeThroughAlpha = 150;

}  // namespace

void MinimapRectSize(int32_t* w, int32_t* h) {
    const int32_t index = ClampedSize();
    SDL_Surface* image = Layout.minimapImages[index];
    *w = image != nullptr ? image->w : 100 * (index + 1) + 10;
    *h = image != nullptr ? image->h : 100 * (index + 1) + 10;
}

bool MinimapShowsCreatureAt(int32_t x, int32_t y) {
    if (ClampedSize() != kSeeThroughSize) return false;
    const Level* level = CurrentLevel;
    const Player* hero = CurrentPlayer;
    if (level == nullptr || hero == nullptr) return false;
    // The 5-pixel rim is drawn solid: nothing shows through it.
    int32_t w = 0;
    int32_t h = 0;
    MinimapRectSize(&w, &h);
    const int32_t left = Layout.screenWidth - w;
    if (x < left + 5 || x > Layout.screenWidth - 5 || y < 5 || y > h - 5) return false;
    const MapView& v = Layout.view;
    const int32_t tileW = v.tileWidth > 0 ? v.tileWidth : 64;
    const int32_t tileH = v.tileHeight > 0 ? v.tileHeight : 64;
    if (x + v.pixelX < 0 || y + v.pixelY < 0) return false;
    const LevelCell* cell = level->GetCell((x + v.pixelX) / tileW + v.originX, (y + v.pixelY) / tileH + v.originY);
    if (cell == nullptr || !cell->HasFlag(SquareFlag::Visible)) return false;
    for (GameObj* object : cell->contents) {
        if (object == nullptr || object->IsMonster() == 0) continue;
        auto* monster = dynamic_cast<Monster*>(object);
        // An unseen (invisible) monster has no name for the hero.
        if (monster != nullptr && monster->dead == 0 && !monster->GetName().empty()) return true;
    }
    return false;
}

namespace {

struct MinimapSquare {
    int16_t x;
    int16_t y;
};

// One pass over the minimap's part of the level, row by row as the squares lie in memory:
// paints the map (when `pixels` is given) and lists the seen squares that hold objects.
void ScanMinimapSquares(const Level& level, int32_t c, uint8_t* pixels, int32_t pitch,
                        std::vector<MinimapSquare>* withObjects) {
    if (pixels != nullptr) {
        const int32_t side = kMinimapSquares * c;
        for (int32_t row = 0; row < side; ++row) std::memset(pixels + row * pitch, 0, static_cast<size_t>(side));
    }
    if (withObjects != nullptr) withObjects->clear();
    const int32_t w = level.width < kMinimapSquares ? level.width : kMinimapSquares;
    const int32_t h = level.height < kMinimapSquares ? level.height : kMinimapSquares;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const LevelCell* cell = level.GetCell(x, y);
            if (cell == nullptr || !Seen(*cell)) continue;
            if (withObjects != nullptr && !cell->contents.empty()) {
                withObjects->push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
            }
            if (pixels == nullptr) continue;
            uint8_t colour = 0;
            if (cell->type == SquareType::Floor) {
                colour = 2;
            } else if (cell->type == SquareType::ShopFloor) {
                colour = 5;
            } else if (cell->type == SquareType::ZooFloor) {
                colour = 3;
            } else if (cell->type == SquareType::Wall) {
                colour = 4;
            }
            if (colour == 0) continue;
            for (int32_t dy = 0; dy < c; ++dy) {
                std::memset(pixels + (c * y + dy) * pitch + c * x, colour, static_cast<size_t>(c));
            }
        }
    }
}

// The squares again, column by column and top to bottom in each column (the order the icons,
// which overlap, are drawn in). The list is kept, so a frame makes nothing for it once grown.
const std::vector<MinimapSquare>& ByColumn(const std::vector<MinimapSquare>& byRow) {
    static std::vector<MinimapSquare> byColumn;
    int32_t start[kMinimapSquares + 1] = {};
    for (const MinimapSquare& square : byRow) ++start[square.x + 1];
    for (int32_t x = 0; x < kMinimapSquares; ++x) start[x + 1] += start[x];
    byColumn.resize(byRow.size());
    for (const MinimapSquare& square : byRow) byColumn[static_cast<size_t>(start[square.x]++)] = square;
    return byColumn;
}

std::string IconName(int32_t kind, int32_t size) {
    return "minimap_" + std::string(kMinimapIconKindNames[kind]) + "_" + std::to_string(size);
}

void SetMarksFromIcons() {
    for (int32_t size = 0; size < 4; ++size) {
        // A quest's living monster is a plain red disc (the horde commander's has a gold core),
        // not the quest statue's "!", so that the statue and the creature to hunt are told apart
        // on the map; a dead one takes the spent quest mark.
        MinimapMonsterMarks.quest[size] = icons[kIconMonster0][size];
        MinimapMonsterMarks.questDead[size] = icons[kIconQuestUsed][size];
        MinimapMonsterMarks.commander[size] = icons[kIconMonster1][size];
        MinimapQuestItemMarks[size] = icons[kIconQuestTarget][size];
        MinimapHeroMarks.male[size] = icons[kIconPlayer][size];
        MinimapHeroMarks.female[size] = icons[kIconFemalePlayer][size];
    }
}

// The icons are pointers into the sprite table. Whenever sprites have been destroyed since
// they were taken (a level change frees the level's own sprites, shutdown frees them all),
// each is looked up again by its name: one that is gone becomes null and draws nothing,
// instead of being drawn from freed memory.
void RefreshMinimapIcons() {
    iconsGeneration = SpriteMgr_Generation();
    for (int32_t kind = 0; kind < kMinimapIconKinds; ++kind) {
        for (int32_t size = 0; size < 4; ++size) {
            if (icons[kind][size] != nullptr) icons[kind][size] = SpriteMgr_Find(IconName(kind, size).c_str());
        }
    }
    SetMarksFromIcons();
}

}  // namespace

void LoadMinimapIcons() {
    iconsLoaded = true;
    iconsGeneration = SpriteMgr_Generation();
    for (int32_t kind = 0; kind < kMinimapIconKinds; ++kind) {
        for (int32_t size = 0; size < 4; ++size) {
            std::string file = std::string("ui/icons/minimap_") + kMinimapIconKindNames[kind];
            if (size == 0) {
                file += kind == kMinimapIconKinds - 1 ? "_1x.png" : ".png";
            } else {
                file += "_" + std::to_string(size + 1) + "x.png";
            }
            icons[kind][size] = SpriteMgr_GetOrLoadPNG(IconName(kind, size).c_str(), file.c_str(), 0);
        }
    }
    SetMarksFromIcons();
}

Sprite* MinimapIconForTests(int32_t kind, int32_t size) {
    if (kind < 0 || kind >= kMinimapIconKinds || size < 0 || size > 3) return nullptr;
    return icons[kind][size];
}

void BuildMinimapPixelsForTests(const Level& level, int32_t c, uint8_t* pixels, int32_t pitch) {
    ScanMinimapSquares(level, c, pixels, pitch, nullptr);
}

HudPoint MinimapIconPoint(int32_t size, int32_t x, int32_t y, int32_t W) {
    HudPoint p;
    switch (size) {
        case 0: p.x = W - 107 + x; p.y = 3 + y; break;
        case 1: p.x = W - 209 + 2 * x; p.y = 1 + 2 * y; break;
        case 2: p.x = W - 309 + 3 * x; p.y = 1 + 3 * y; break;
        default: p.x = W - 413 + 4 * x; p.y = 4 * y - 3; break;
    }
    return p;
}

namespace {

// The left edge of what the map of the size covers: its background and its leftmost marks.
int32_t MinimapLeftEdge(int32_t size, int32_t W) {
    return std::min(W - 100 * (size + 1) - 10, MinimapIconPoint(size, 0, 0, W).x);
}

bool InsideRect(const SDL_Rect& r, int32_t x, int32_t y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// The buttons' row: under the label, whose backing ends above it whatever the label says.
constexpr int32_t kMinimapButtonTop = 22;

}  // namespace

HudPoint MinimapLevelLabelPoint(int32_t size, int32_t textWidth, int32_t W) {
    // The backing reaches 3 pixels beyond the text on either side; a pixel's gap is left.
    HudPoint p;
    p.x = MinimapLeftEdge(size, W) - 1 - 3 - textWidth;
    p.y = 7;
    return p;
}

SDL_Rect MinimapShrinkButtonRect(int32_t size, int32_t W) {
    // A pixel's gap to the map, as the label keeps.
    return SDL_Rect{static_cast<Sint16>(MinimapLeftEdge(size, W) - 1 - kMinimapButtonSide),
                    static_cast<Sint16>(kMinimapButtonTop), static_cast<Uint16>(kMinimapButtonSide),
                    static_cast<Uint16>(kMinimapButtonSide)};
}

SDL_Rect MinimapEnlargeButtonRect(int32_t size, int32_t W) {
    SDL_Rect r = MinimapShrinkButtonRect(size, W);
    r.x = static_cast<Sint16>(r.x - kMinimapButtonSide - 1);
    return r;
}

bool MinimapEnlargeHover(int32_t mx, int32_t my, int32_t size, int32_t W) {
    return InsideRect(MinimapEnlargeButtonRect(size, W), mx, my);
}

bool MinimapShrinkHover(int32_t mx, int32_t my, int32_t size, int32_t W) {
    return InsideRect(MinimapShrinkButtonRect(size, W), mx, my);
}

namespace {

// The minimap's picture kept between frames: the map of seen squares in the screen's format
// (colour-keyed and run-length coded, so a frame copies only its coloured runs) and the icons
// of what stands on them, in drawing order. Both are scanned again when the level's seen
// squares may have changed (every turn's sight pass may change them), or the size, the screen,
// the sprite table or the number of objects (the map is converted again only when its scan
// came out different); otherwise a frame blits the kept map and icons without looking at a
// square. A level change makes the picture of the level arrived on (PrepareMinimap). The background is blended over whatever lies under it, so it is blended every frame,
// but only where the map leaves it showing: the map's coloured squares cover it whole.
struct MinimapPicture {
    SDL_Surface* map = nullptr;
    // For the see-through size, the map's pixels as they were converted (never run-length
    // coded), which a frame blends itself as SDL's blit of `map` would, a row of pixels at a
    // time instead of one.
    SDL_Surface* plainMap = nullptr;
    std::vector<SpriteDrawCall> icons;
    // The background's pixels the map does not cover, row by row, for the background below.
    std::vector<PictureSpan> uncovered;
    const SDL_Surface* uncoveredOf = nullptr;
    bool valid = false;
    const Level* level = nullptr;
    uint64_t seenStamp = 0;
    const Player* hero = nullptr;
    int32_t size = -1;
    int32_t screenWidth = 0;
    unsigned spriteGeneration = 0;
    size_t spriteCount = 0;
    size_t objectCount = 0;
    SDL_Surface* screen = nullptr;
    SDL_PixelFormat format = {};
    // The 8-bit pixels (pitch by rows) `map` was converted from.
    std::vector<uint8_t> mapPixels;
};

MinimapPicture kept;
// How many times a map has been converted to the screen's format, for MinimapMapConversionsForTests.
uint64_t mapConversions = 0;

// The background's pixels left showing by the map, whose 8-bit picture (colour 0 clear) lies
// at (mapX, mapY) of the background.
void FindUncoveredBackground(const SDL_Surface* background, const SDL_Surface* map, int32_t mapX, int32_t mapY,
                             std::vector<PictureSpan>* spans) {
    spans->clear();
    for (int32_t y = 0; y < background->h; ++y) {
        const int32_t row = y - mapY;
        const uint8_t* pixels =
            row >= 0 && row < map->h ? static_cast<const uint8_t*>(map->pixels) + row * map->pitch : nullptr;
        int32_t start = -1;
        for (int32_t x = 0; x <= background->w; ++x) {
            const int32_t column = x - mapX;
            const bool shows = x < background->w &&
                               (pixels == nullptr || column < 0 || column >= map->w || pixels[column] == 0);
            if (shows && start < 0) start = x;
            if (!shows && start >= 0) {
                spans->push_back({static_cast<int16_t>(y), static_cast<int16_t>(start), static_cast<int16_t>(x)});
                start = -1;
            }
        }
    }
}

// The background of the size at (x, y), blended where the kept map leaves it showing; the
// whole of it when that cannot be done quickly.
void DrawBackground(int32_t size, int32_t x, int32_t y) {
    SDL_Surface* background = backgrounds[size];
    SDL_Surface* map = mapSurfaces[size];
    SDL_Surface* screen = ScreenSurface;
    const bool whole = screen != nullptr && screen->clip_rect.x == 0 && screen->clip_rect.y == 0 &&
                       screen->clip_rect.w == screen->w && screen->clip_rect.h == screen->h;
    if (size == kSeeThroughSize) {
        // The rim alone, the 5 pixels round the map's squares.
        HudRecord("minimap background", x, y);
        if (background == nullptr || screen == nullptr || background->w > INT16_MAX || background->h > INT16_MAX) return;
        static std::vector<PictureSpan> rim;
        rim.clear();
        const int16_t w = static_cast<int16_t>(background->w);
        for (int16_t row = 0; row < background->h; ++row) {
            if (row < 5 || row >= background->h - 5) {
                rim.push_back({row, 0, w});
            } else {
                rim.push_back({row, 0, static_cast<int16_t>(std::min<int>(5, w))});
                rim.push_back({row, static_cast<int16_t>(std::max(0, w - 5)), w});
            }
        }
        if (whole && BlendPictureSpans(background, screen, x, y, rim.data(), rim.size())) return;
        for (const PictureSpan& span : rim) {
            SDL_Rect from = {span.x0, span.y, static_cast<Uint16>(span.x1 - span.x0), 1};
            SDL_Rect to = {static_cast<Sint16>(x + span.x0), static_cast<Sint16>(y + span.y), 0, 0};
            BlitPicture(background, &from, screen, &to);
        }
        return;
    }
    if (background != nullptr && map != nullptr && kept.map != nullptr && whole &&
        background->w <= INT16_MAX && background->h <= INT16_MAX) {
        if (kept.uncoveredOf != background) {
            FindUncoveredBackground(background, map, 5, 5, &kept.uncovered);
            kept.uncoveredOf = background;
        }
        if (BlendPictureSpans(background, screen, x, y, kept.uncovered.data(), kept.uncovered.size())) {
            HudRecord("minimap background", x, y);
            return;
        }
    }
    HudBlit(background, "minimap background", x, y);
}

bool SameFormatAs(const SDL_PixelFormat& f, const SDL_Surface* screen) {
    const SDL_PixelFormat& g = *screen->format;
    return f.BitsPerPixel == g.BitsPerPixel && f.Rmask == g.Rmask && f.Gmask == g.Gmask && f.Bmask == g.Bmask &&
           f.Amask == g.Amask && g.palette == nullptr;
}

// Scans the level's squares into the map surface of the size and lists the icons of what
// stands on the seen squares, in drawing order (column by column, top to bottom).
// False when the map surface could not be painted.
bool ScanMapAndIcons(const Level& level, const Player* hero, int32_t size, int32_t W,
                     std::vector<SpriteDrawCall>* icons) {
    static std::vector<MinimapSquare> withObjects;
    const int32_t c = size + 1;
    SDL_Surface* map = mapSurfaces[size];
    const bool painted = map != nullptr && SDL_LockSurface(map) == 0;
    if (painted) {
        ScanMinimapSquares(level, c, static_cast<uint8_t*>(map->pixels), map->pitch, &withObjects);
        SDL_UnlockSurface(map);
    } else {
        ScanMinimapSquares(level, c, nullptr, 0, &withObjects);
    }
    icons->clear();
    SetSpriteDrawList(icons);
    for (const MinimapSquare& square : ByColumn(withObjects)) {
        const LevelCell* cell = level.GetCell(square.x, square.y);
        const HudPoint p = MinimapIconPoint(size, square.x, square.y, W);
        for (GameObj* object : cell->contents) {
            if (object != nullptr && object != hero) object->DrawOnMinimap(p.x, p.y, size);
        }
    }
    SetSpriteDrawList(nullptr);
    return painted;
}

bool KeptPictureFits(const Level& level, const Player* hero, int32_t size, int32_t W) {
    return kept.valid && kept.level == &level && kept.seenStamp == LevelSeenStamp(&level) && kept.hero == hero &&
           kept.size == size && kept.screenWidth == W && kept.spriteGeneration == SpriteMgr_Generation() &&
           kept.spriteCount == SpriteMgr_Count() && kept.objectCount == level.objects.size() &&
           kept.screen == ScreenSurface && ScreenSurface != nullptr && SameFormatAs(kept.format, ScreenSurface);
}

// A copy of a surface's pixels in its format, with no key, alpha or coding; null when the
// pixels cannot be had as they are.
SDL_Surface* PlainCopy(SDL_Surface* from) {
    if (from->pixels == nullptr || SDL_MUSTLOCK(from)) return nullptr;
    const SDL_PixelFormat& f = *from->format;
    SDL_Surface* copy =
        SDL_CreateRGBSurface(SDL_SWSURFACE, from->w, from->h, f.BitsPerPixel, f.Rmask, f.Gmask, f.Bmask, f.Amask);
    if (copy == nullptr) return nullptr;
    const size_t rowBytes = static_cast<size_t>(from->w) * f.BytesPerPixel;
    for (int y = 0; y < from->h; ++y) {
        std::memcpy(static_cast<Uint8*>(copy->pixels) + static_cast<size_t>(y) * copy->pitch,
                    static_cast<const Uint8*>(from->pixels) + static_cast<size_t>(y) * from->pitch, rowBytes);
    }
    return copy;
}

// Scans the map and the icons afresh for the kept picture. The map is converted to the
// screen's format only when its 8-bit pixels differ from those the kept map was converted
// from (or the size or the screen changed): the same pixels convert to the same picture, and
// leave the same background showing. Without a screen of the usual kind the map stays in its
// 8-bit surface and is blitted from there.
void BuildMinimapPicture(const Level& level, const Player* hero, int32_t size, int32_t W) {
    SDL_Surface* screen = ScreenSurface;
    SDL_Surface* map = mapSurfaces[size];
    const bool painted = ScanMapAndIcons(level, hero, size, W, &kept.icons);
    const size_t bytes = map != nullptr ? static_cast<size_t>(map->pitch) * static_cast<size_t>(map->h) : 0;
    const bool sameMap = painted && kept.map != nullptr && kept.size == size && kept.screen == screen &&
                         screen != nullptr && SameFormatAs(kept.format, screen) && kept.mapPixels.size() == bytes &&
                         std::memcmp(kept.mapPixels.data(), map->pixels, bytes) == 0;
    if (!sameMap) {
        SDL_FreeSurface(kept.map);
        kept.map = nullptr;
        SDL_FreeSurface(kept.plainMap);
        kept.plainMap = nullptr;
        kept.uncovered.clear();
        kept.uncoveredOf = nullptr;
        kept.mapPixels.clear();
        if (painted && screen != nullptr && screen->format->palette == nullptr) {
            // The same pixels an 8-bit blit would write: every palette colour mapped to the
            // screen's format; the colour key (black) stays see-through.
            kept.map = SDL_ConvertSurface(map, screen->format, SDL_SRCCOLORKEY);
            ++mapConversions;
            if (kept.map != nullptr) {
                SDL_SetColorKey(kept.map, SDL_SRCCOLORKEY | SDL_RLEACCEL, kept.map->format->colorkey);
                if (size == kSeeThroughSize) {
                    SDL_SetAlpha(kept.map, SDL_SRCALPHA | SDL_RLEACCEL, kSeeThroughAlpha);
                    kept.plainMap = PlainCopy(kept.map);
                }
                const uint8_t* pixels = static_cast<const uint8_t*>(map->pixels);
                kept.mapPixels.assign(pixels, pixels + bytes);
            }
        }
    }
    kept.valid = true;
    kept.level = &level;
    kept.seenStamp = LevelSeenStamp(&level);
    kept.hero = hero;
    kept.size = size;
    kept.screenWidth = W;
    kept.spriteGeneration = SpriteMgr_Generation();
    kept.spriteCount = SpriteMgr_Count();
    kept.objectCount = level.objects.size();
    kept.screen = screen;
    if (screen != nullptr) kept.format = *screen->format;
}

// The pictures read, the icons looked up again when sprites went, and the kept picture made
// for the level, the hero, the size and the screen when it no longer fits them.
void ReadyMinimapPicture(const Level& level, const Player* hero, int32_t size, int32_t W) {
    LoadMissingPictures();
    if (iconsLoaded && iconsGeneration != SpriteMgr_Generation()) RefreshMinimapIcons();
    if (!KeptPictureFits(level, hero, size, W)) BuildMinimapPicture(level, hero, size, W);
}

// SDL run-length codes a colour-keyed picture on its first blit to a surface, which would
// fall to the first frame that draws a new map. The kept map is coded here for the screen: it
// is blitted at (x, y) through a one-pixel clip, and that pixel is put back as it was by a
// second blit through the same clip, of a one-pixel picture of the screen's own format
// holding the saved bytes (a plain copy). Putting back takes the very way the map's blit
// took, so whatever the map's blit could write, the second blit writes back; nothing is
// written into the screen directly, and a lock that fails before the map's blit leaves the
// screen untouched.
void CodeKeptMapForScreen(SDL_Surface* screen, int32_t x, int32_t y) {
    if (kept.map == nullptr || screen == nullptr || screen->pixels == nullptr) return;
    if (x < 0 || y < 0 || x >= screen->w || y >= screen->h) return;
    const int bytes = screen->format->BytesPerPixel;
    if (bytes < 1 || bytes > 4) return;
    uint8_t saved[4] = {};
    const SDL_PixelFormat* format = screen->format;
    SDL_Surface* pixel = SDL_CreateRGBSurfaceFrom(saved, 1, 1, format->BitsPerPixel, 4, format->Rmask,
                                                  format->Gmask, format->Bmask, format->Amask);
    if (pixel == nullptr) return;
    SDL_SetAlpha(pixel, 0, SDL_ALPHA_OPAQUE);
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) {
        SDL_FreeSurface(pixel);
        return;
    }
    const uint8_t* at =
        static_cast<const uint8_t*>(screen->pixels) + static_cast<size_t>(y) * screen->pitch + static_cast<size_t>(x) * bytes;
    std::memcpy(saved, at, static_cast<size_t>(bytes));
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    const SDL_Rect clip = screen->clip_rect;
    SDL_Rect one = {static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
    SDL_SetClipRect(screen, &one);
    SDL_Rect to = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    BlitPicture(kept.map, nullptr, screen, &to);
    SDL_Rect back = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(pixel, nullptr, screen, &back);
    SDL_SetClipRect(screen, &clip);
    SDL_FreeSurface(pixel);
}

// Whether a creature the hero sees was drawn this frame where the rectangle lies.
bool SeenCreatureUnder(const Level& level, const SDL_Rect& area) {
    for (GameObj* obj : level.objects) {
        if (obj == nullptr || obj->IsCreature() == 0 || obj->bob.sprite == nullptr) continue;
        const LevelCell* cell = level.GetCell(obj->x, obj->y);
        if (cell == nullptr || !cell->HasFlag(SquareFlag::Visible)) continue;
        const int32_t w = obj->bob.FrameWidth();
        const int32_t h = obj->bob.FrameHeight();
        if (obj->bob.x < area.x + area.w && area.x < obj->bob.x + w && obj->bob.y < area.y + area.h &&
            area.y < obj->bob.y + h) {
            return true;
        }
    }
    return false;
}

// A line of the play field's corner (the room name, the zoo count): on its dark backing, or,
// over a creature the hero sees, with a dark outline round its letters alone, so that the
// creature shows round them.
void FieldLabel(const Level& level, int32_t x, int32_t y, const std::string& text, std::string_view what) {
    TTF_Font* font = TickerFont;
    const int32_t w = font != nullptr ? TextWidth(text, font) : 0;
    const int32_t h = font != nullptr ? TextHeight(text, font) : 0;
    if (!SeenCreatureUnder(level, HudTextBacking(x, y, w, h))) {
        HudBackedText(x, y, text, kTextWhite, font, what);
        return;
    }
    HudRecordText(text, x, y);
    if (font != nullptr) DrawTextOutlined(x, y, text.c_str(), kTextWhite, SDL_Color{0, 0, 0, 0}, 1, nullptr, font);
}

}  // namespace

void PrepareMinimap() {
    Level* level = CurrentLevel;
    Player* hero = CurrentPlayer;
    if (level == nullptr || hero == nullptr || ScreenSurface == nullptr) return;
    const int32_t size = ClampedSize();
    ReadyMinimapPicture(*level, hero, size, Layout.screenWidth);
    // The background's pixels the new map leaves showing, which the frame would look for.
    SDL_Surface* background = backgrounds[size];
    SDL_Surface* map = mapSurfaces[size];
    if (background != nullptr && map != nullptr && kept.map != nullptr && kept.uncoveredOf != background) {
        FindUncoveredBackground(background, map, 5, 5, &kept.uncovered);
        kept.uncoveredOf = background;
    }
    // Where the frame blits the map (DrawMinimap).
    CodeKeptMapForScreen(ScreenSurface, Layout.screenWidth - 100 * (size + 1) - 5, 5);
}

bool MinimapMapCodedForScreenForTests() {
    const SDL_Surface* map = kept.map;
    // SDL marks a surface SDL_RLEACCEL once it has coded it for the surface it blits to; the
    // kept map is blitted to the screen alone.
    return map != nullptr && (map->flags & SDL_RLEACCEL) == SDL_RLEACCEL;
}

uint64_t MinimapMapConversionsForTests() {
    return mapConversions;
}

void DrawMinimap() {
    Level* level = CurrentLevel;
    Player* hero = CurrentPlayer;
    const int32_t W = Layout.screenWidth;
    const int32_t size = ClampedSize();
    const int32_t c = size + 1;
    if (level != nullptr && hero != nullptr) {
        ReadyMinimapPicture(*level, hero, size, W);
        DrawBackground(size, W - 100 * c - 10, 0);
        const bool blended = size == kSeeThroughSize && kept.map != nullptr && kept.plainMap != nullptr &&
                             ScreenSurface != nullptr &&
                             BlendKeyedPicture(kept.plainMap, kept.map->format->colorkey, kSeeThroughAlpha,
                                               ScreenSurface, W - 100 * c - 5, 5);
        if (blended) {
            HudRecord("minimap map", W - 100 * c - 5, 5);
        } else {
            HudBlit(kept.map != nullptr ? kept.map : mapSurfaces[size], "minimap map", W - 100 * c - 5, 5);
        }
        if (ScreenSurface != nullptr) {
            for (const SpriteDrawCall& icon : kept.icons) icon.sprite->DrawFrame(icon.x, icon.y, icon.frame);
        }
        const HudPoint p = MinimapIconPoint(size, hero->x, hero->y, W);
        HudRecord("minimap hero", p.x, p.y);
        if (ScreenSurface != nullptr) hero->DrawOnMinimap(p.x, p.y, size);
    }
    DrawTicker();
    if (level == nullptr || hero == nullptr) return;
    // Beside the map, on its own backing, and after the ticker, whose lines may run up to it
    // on a narrow screen: it hides no square or mark, and nothing hides it.
    const std::string depth = "LEVEL " + std::to_string(level->depth + 1);
    const HudPoint label = MinimapLevelLabelPoint(size, SmallFont != nullptr ? TextWidth(depth, SmallFont) : 0, W);
    HudBackedText(label.x, label.y, depth, kTextWhite, SmallFont, "minimap level backing");
    // The size buttons under it, beside the map, drawn after the ticker for the same reason.
    int mx = 0;
    int my = 0;
    LoggedGetMouseState(&mx, &my);
    const SDL_Rect grow = MinimapEnlargeButtonRect(size, W);
    const SDL_Rect cut = MinimapShrinkButtonRect(size, W);
    HudBlit(enlarge[MinimapEnlargeHover(mx, my, size, W) ? 1 : 0], "minimap enlarge", grow.x, grow.y);
    HudBlit(shrink[MinimapShrinkHover(mx, my, size, W) ? 1 : 0], "minimap shrink", cut.x, cut.y);
    const LevelCell* heroCell = level->GetCell(hero->x, hero->y);
    if (heroCell != nullptr) {
        const std::string& room = level->GetRoomName(heroCell->room);
        if (!room.empty()) {
            const int32_t x = W - TextWidth(room, TickerFont) - 16;
            FieldLabel(*level, x, 100 * c + 16, room, "room name backing");
        }
    }
    if (hero->zooMonsterCount >= 1) {
        const std::string zoo = std::to_string(hero->zooMonsterCount) + " monsters left in zoo";
        const int32_t x = W - TextWidth(zoo, TickerFont) - 16;
        FieldLabel(*level, x, 100 * c + 34, zoo, "zoo count backing");
    }
}

void FreeMinimapForTests() {
    SDL_FreeSurface(kept.map);
    kept.map = nullptr;
    SDL_FreeSurface(kept.plainMap);
    kept.plainMap = nullptr;
    kept.valid = false;
    kept.icons.clear();
    kept.uncovered.clear();
    kept.uncoveredOf = nullptr;
    kept.mapPixels.clear();
    for (int32_t i = 0; i < 4; ++i) {
        SDL_FreeSurface(mapSurfaces[i]);
        mapSurfaces[i] = nullptr;
        SDL_FreeSurface(backgrounds[i]);
        backgrounds[i] = nullptr;
    }
    for (int32_t s = 0; s < 2; ++s) {
        SDL_FreeSurface(enlarge[s]);
        SDL_FreeSurface(shrink[s]);
        enlarge[s] = nullptr;
        shrink[s] = nullptr;
    }
}
