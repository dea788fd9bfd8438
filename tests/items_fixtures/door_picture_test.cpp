// Doors drawn on a small level with the shipped branch data and door art, at the game's
// 64-pixel squares: a door stands in an east-west wall and another in a north-south one, each
// with the floor the generator lays round a doorway. Open or shut, the door's side squares
// show its frame rather than bare floor (otherwise an open door reads as a gap three squares
// wide), and the doorway itself shows whether the door is open. The pictures are written to
// "door_picture_depth<N>_shut.png" and "..._open.png" in the test's working folder.
#include <gtest/gtest.h>
#include <physfs.h>
#include <stb_image_write.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/random.h"
#include "interface/layout.h"
#include "items_fixtures/passages.h"
#include "levelgen/level_gfx.h"
#include "levelgen/level_layout.h"
#include "levels/branch_db.h"
#include "levels/level.h"
#include "levels/level_draw.h"
#include "levels/object_queue.h"
#include "media/screen.h"
#include "media/sprite.h"
#include "platform/vfs.h"
#include "support/platform_fixtures.h"
#include "tests/levels/level_test_map.h"
#include "tests/tools/art_seeing.h"

namespace {

// (4, 3): a door in an east-west wall, its parts side by side at (3..5, 3). (4, 8): a door in a
// north-south wall, its parts one above another at (4, 7..9). Round each doorway the floor the
// level generator lays.
const std::vector<std::string> kMap = {
    "##########",
    "#........#",
    "#........#",
    "###.+.####",
    "#........#",
    "#...#....#",
    "#...#....#",
    "#........#",
    "#...+....#",
    "#........#",
    "#...#....#",
    "##########",
};
constexpr int kSide = 64;

struct Square {
    int x, y;
};
struct DoorSquares {
    const char* wall;
    Square doorway, sides[2];
};
const DoorSquares kDoors[] = {
    {"an east-west wall", {4, 3}, {{3, 3}, {5, 3}}},
    {"a north-south wall", {4, 8}, {{4, 7}, {4, 9}}},
};

enum class DoorState { None, Shut, Open };

// The screen's pixels of a level drawn, as 0xRRGGBB, 640 pixels a row.
using Picture = std::vector<uint32_t>;
constexpr int kScreenW = 640, kScreenH = 768;

// Draws the map at the depth with every square in sight; each door square gets the door flags
// of its orientation (1: parts side by side, when the wall goes on two squares west of it) and
// state, and the doors are made as the level
// makes them, unless the state is None (the map without any door objects).
Picture DrawMap(const std::vector<std::string>& map, int32_t depth, DoorState state) {
    SDL_Surface* screen =
        SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenW, kScreenH, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    EXPECT_NE(screen, nullptr);
    if (screen == nullptr) return {};
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 0, 255));
    SDL_Surface* savedScreen = ScreenSurface;
    ScreenSurface = screen;
    {
        Level level(0, depth);
        FillLevelFromMap(level, map);
        for (LevelCell& cell : level.squares) {
            cell.flags = SquareFlag::Explored | SquareFlag::Mapped | SquareFlag::Visible | SquareFlag::InSight;
        }
        const uint8_t open = state == DoorState::Open ? 4 : 0;
        for (int32_t y = 1; y + 1 < level.height; ++y) {
            for (int32_t x = 1; x + 1 < level.width; ++x) {
                LevelCell* cell = level.GetCell(x, y);
                if (cell->type != SquareType::Door) continue;
                const bool sideBySide = level.SquareKind(x - 2, y) == SquareType::Wall;  // in an east-west wall
                cell->doorFlags = static_cast<uint8_t>((sideBySide ? 1 : 0) | open);
            }
        }
        if (state != DoorState::None) FixBadDoors(level);
        // The same floor and wall variants in every picture.
        CSRand(7);
        MTSeed(7);
        GenLevelGFXRep(&level, 0, 0, level.width, level.height);
        const MapView view;  // 64-pixel squares from the top-left one
        level.DrawFluidsForTests(view);
        level.DrawForTests(view);
    }
    DeleteQueuedObjects();
    ScreenSurface = savedScreen;
    Picture picture(static_cast<size_t>(kScreenW * kScreenH));
    for (int y = 0; y < kScreenH; ++y) {
        for (int x = 0; x < kScreenW; ++x) {
            const Uint32 pixel =
                *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(screen->pixels) + y * screen->pitch + x * 4);
            Uint8 r, g, b;
            SDL_GetRGB(pixel, screen->format, &r, &g, &b);
            picture[static_cast<size_t>(y * kScreenW + x)] = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
        }
    }
    SDL_FreeSurface(screen);
    return picture;
}

Picture DrawDoors(int32_t depth, DoorState state) { return DrawMap(kMap, depth, state); }

// Writes the picture to a PNG file of that path, for a reviewer to look at.
void WritePicture(const Picture& picture, const std::string& name) {
    std::vector<uint8_t> rgb;
    rgb.reserve(picture.size() * 3);
    for (uint32_t p : picture) {
        rgb.push_back(static_cast<uint8_t>(p >> 16));
        rgb.push_back(static_cast<uint8_t>(p >> 8));
        rgb.push_back(static_cast<uint8_t>(p));
    }
    EXPECT_NE(stbi_write_png(name.c_str(), kScreenW, kScreenH, 3, rgb.data(), kScreenW * 3), 0) << name;
}

// The mean colour of a square, in CIE L*a*b*.
artw::Lab MeanLab(const Picture& picture, Square s) {
    double r = 0, g = 0, b = 0;
    for (int y = s.y * kSide; y < (s.y + 1) * kSide; ++y) {
        for (int x = s.x * kSide; x < (s.x + 1) * kSide; ++x) {
            const uint32_t p = picture[static_cast<size_t>(y * kScreenW + x)];
            r += (p >> 16) & 0xFF;
            g += (p >> 8) & 0xFF;
            b += p & 0xFF;
        }
    }
    const double n = kSide * kSide;
    return artw::ToLab(artw::Rgba{static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n), 255});
}

// The share of a square's pixels that differ clearly (by more than 40 summed over the three
// channels) between two pictures.
double ChangedShare(const Picture& a, const Picture& b, Square s) {
    int changed = 0;
    for (int y = s.y * kSide; y < (s.y + 1) * kSide; ++y) {
        for (int x = s.x * kSide; x < (s.x + 1) * kSide; ++x) {
            const uint32_t p = a[static_cast<size_t>(y * kScreenW + x)], q = b[static_cast<size_t>(y * kScreenW + x)];
            int diff = 0;
            for (int shift : {0, 8, 16}) diff += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
            changed += diff > 40 ? 1 : 0;
        }
    }
    return static_cast<double>(changed) / (kSide * kSide);
}

// The share of a square's pixels that are the same (within 8 summed over the three channels)
// in two pictures: of a picture with something drawn over the floor and the bare floor, how
// much of the floor still shows.
double SameShare(const Picture& a, const Picture& b, Square s) {
    int same = 0;
    for (int y = s.y * kSide; y < (s.y + 1) * kSide; ++y) {
        for (int x = s.x * kSide; x < (s.x + 1) * kSide; ++x) {
            const uint32_t p = a[static_cast<size_t>(y * kScreenW + x)], q = b[static_cast<size_t>(y * kScreenW + x)];
            int diff = 0;
            for (int shift : {0, 8, 16}) diff += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
            same += diff <= 8 ? 1 : 0;
        }
    }
    return static_cast<double>(same) / (kSide * kSide);
}

class DoorPictureTest : public testing::Test {
protected:
    void SetUp() override {
        savedBranches_ = Branches;
        Branches.clear();
        savedTileW_ = Layout.view.tileWidth;
        savedTileH_ = Layout.view.tileHeight;
        Layout.view.tileWidth = Layout.view.tileHeight = kSide;
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        outputFolder_ = here;
        wasInit_ = PHYSFS_isInit() != 0;
        if (wasInit_) PHYSFS_deinit();
        cwd_.reset(new ScopedWorkingDir(VAULTMERE_GAME_ROOT));
        ASSERT_TRUE(cwd_->ok());
        MountDataTree();
        branchDBLoad("game/branchDB.xml");
        ASSERT_FALSE(Branches.empty());
        FreeLevelDrawArt();
        LoadLevelDrawArt();
    }
    void TearDown() override {
        FreeLevelDrawArt();
        ClearBranches();
        SpriteMgr_FreeAll();
        PHYSFS_deinit();
        cwd_.reset();
        if (wasInit_) PHYSFS_init(nullptr);
        Branches = savedBranches_;
        Layout.view.tileWidth = savedTileW_;
        Layout.view.tileHeight = savedTileH_;
    }
    // Each branch's own door (at its first depth) and the default door (at a later depth of a
    // branch, where no branch starts).
    static std::vector<int32_t> DoorDepths() {
        std::vector<int32_t> depths;
        for (const BranchRecord* branch : Branches) depths.push_back(branch->minDepth);
        for (const BranchRecord* branch : Branches) {
            bool starts = false;
            for (const BranchRecord* other : Branches) starts = starts || other->minDepth == branch->minDepth + 1;
            if (!starts && branch->maxDepth > branch->minDepth) {
                depths.push_back(branch->minDepth + 1);
                break;
            }
        }
        return depths;
    }
    std::vector<BranchRecord*> savedBranches_;
    int32_t savedTileW_ = 0, savedTileH_ = 0;
    bool wasInit_ = false;
    std::string outputFolder_;  // the working folder the test started in
    std::unique_ptr<ScopedWorkingDir> cwd_;
};

TEST_F(DoorPictureTest, AnOpenDoorKeepsItsFrameAndShowsItsDoorwayOpen) {
    const std::vector<int32_t> depths = DoorDepths();
    ASSERT_GT(depths.size(), Branches.size()) << "no depth shows the default door";
    for (int32_t depth : depths) {
        const Picture bare = DrawDoors(depth, DoorState::None);
        const Picture shut = DrawDoors(depth, DoorState::Shut);
        const Picture open = DrawDoors(depth, DoorState::Open);
        ASSERT_FALSE(bare.empty());
        const std::string name = outputFolder_ + "/door_picture_depth" + std::to_string(depth);
        WritePicture(shut, name + "_shut.png");
        WritePicture(open, name + "_open.png");
        for (const DoorSquares& door : kDoors) {
            SCOPED_TRACE(std::string("depth ") + std::to_string(depth) + ", a door in " + door.wall);
            for (const Square& side : door.sides) {
                EXPECT_GE(ChangedShare(open, bare, side), 0.4)
                    << "the open door's side square at " << side.x << "," << side.y << " reads as bare floor";
                EXPECT_GE(ChangedShare(shut, bare, side), 0.4)
                    << "the shut door's side square at " << side.x << "," << side.y << " reads as bare floor";
            }
            EXPECT_GE(ChangedShare(open, shut, door.doorway), 0.2) << "the doorway looks the same open and shut";
            EXPECT_LE(ChangedShare(open, bare, door.doorway), 0.1) << "the open doorway is not clear";
        }
    }
}

// A shut door fills its doorway: hardly any of the floor drawn there without a door shows
// through, so the way reads as closed rather than as an open gap with a beam across it, in
// both walls and for every branch's door and the default one. The leaf still reads as a door,
// not as more of the wall: the doorway's colour stays apart from that of its side squares.
TEST_F(DoorPictureTest, AShutDoorFillsItsDoorway) {
    const std::vector<int32_t> depths = DoorDepths();
    ASSERT_GT(depths.size(), Branches.size()) << "no depth shows the default door";
    for (int32_t depth : depths) {
        const Picture bare = DrawDoors(depth, DoorState::None);
        const Picture shut = DrawDoors(depth, DoorState::Shut);
        ASSERT_FALSE(bare.empty());
        for (const DoorSquares& door : kDoors) {
            SCOPED_TRACE(std::string("depth ") + std::to_string(depth) + ", a door in " + door.wall);
            EXPECT_LE(SameShare(shut, bare, door.doorway), 0.08)
                << "the shut door leaves the floor of its doorway in view";
            for (const Square& side : door.sides) {
                EXPECT_GE(artseeing::DeltaE76(MeanLab(shut, door.doorway), MeanLab(shut, side)), 15.0)
                    << "the shut door looks like its jamb at " << side.x << "," << side.y;
            }
        }
    }
}

// A wall one square wide running north-south between two rooms, with a door in it, as the
// level generator leaves it (the squares round the doorway, the door's side squares among
// them, are floor): every square of it but the doorway reads as wall, not as the floor beside
// it, in every branch's tileset, shut or open.
TEST_F(DoorPictureTest, AOneSquareNorthSouthWallReadsAsWallAlongItsWholeLength) {
    const std::vector<std::string> map = {
        "#########",
        "#...#...#",
        "#.......#",
        "#...+...#",
        "#.......#",
        "#...#...#",
        "#...#...#",
        "#...#...#",
        "#...#...#",
        "#########",
    };
    for (const BranchRecord* branch : Branches) {
        for (const DoorState state : {DoorState::Shut, DoorState::Open}) {
            const Picture picture = DrawMap(map, branch->minDepth, state);
            ASSERT_FALSE(picture.empty());
            const artw::Lab floor = MeanLab(picture, Square{2, 5});
            for (int y = 1; y <= 8; ++y) {
                if (y == 3) continue;  // the doorway
                SCOPED_TRACE(std::string("depth ") + std::to_string(branch->minDepth) +
                             (state == DoorState::Open ? ", open" : ", shut") + ", wall square 4," + std::to_string(y));
                EXPECT_GE(artseeing::DeltaE76(MeanLab(picture, Square{4, y}), floor), 20.0) << "reads as floor";
            }
        }
    }
}

}  // namespace
