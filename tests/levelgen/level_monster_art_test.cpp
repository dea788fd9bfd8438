// The art of generated monsters: read when first drawn, and gone with the last level whose
// monsters show it, so generating level after level leaves the sprite table as it was, while
// a level that stays keeps drawing its monsters whatever comes and goes around it.
#include <gtest/gtest.h>
#include <physfs.h>
#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "levelgen/level_gfx.h"
#include "levels/level.h"
#include "levels/map_view.h"
#include "media/bob.h"
#include "media/screen.h"
#include "media/sprite.h"
#include "platform/vfs.h"
#include "support/platform_fixtures.h"
#include "tests/levels/level_gen_fixture.h"

namespace {

class LevelMonsterArtTest : public LevelGenTest {
protected:
    void SetUp() override {
        LevelGenTest::SetUp();
        wasInit_ = PHYSFS_isInit() != 0;
        if (wasInit_) PHYSFS_deinit();
        cwd_.reset(new ScopedWorkingDir(VAULTMERE_GAME_ROOT));
        ASSERT_TRUE(cwd_->ok());
        MountDataTree();
        ASSERT_TRUE(LoadGenerationData("game"));
        InstallSampleGenerationRecords();
        savedScreen_ = ScreenSurface;
        ScreenSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
        SpriteMgr_FreeAll();
    }
    void TearDown() override {
        SDL_FreeSurface(ScreenSurface);
        ScreenSurface = savedScreen_;
        LevelGenTest::TearDown();
        cwd_.reset();
        PHYSFS_deinit();
        if (wasInit_) PHYSFS_init(nullptr);
    }

    // A level of the ordinary dungeon as the player meets it: generated, its tiles laid and
    // the monsters of every room placed.
    static std::unique_ptr<Level> Generate(uint32_t seed, int32_t depth) {
        LevelGenCase genCase;
        genCase.seed = seed;
        genCase.depth = depth;
        std::unique_ptr<Level> level = GenerateLevelForCase(genCase, nullptr);
        GenLevelGFXRep(level.get(), 0, 0, level->width, level->height);
        PopulateLevelRooms(*level);
        return level;
    }

    static std::vector<Monster*> MonstersOf(const Level& level) {
        std::vector<Monster*> found;
        for (GameObj* obj : level.monsters) {
            if (auto* monster = dynamic_cast<Monster*>(obj)) found.push_back(monster);
        }
        return found;
    }

    // Draws the monster as the play screen would, with the camera and the hero on its square
    // (an invisible one shows itself to a hero that close).
    void DrawMonster(Monster& monster) {
        hero_.x = monster.x;
        hero_.y = monster.y;
        MapView view;
        view.originX = monster.x - 2;
        view.originY = monster.y - 2;
        monster.Draw(view);
    }

    // Draws every monster's current frame and outline, as the play screen would, and checks
    // that each shows a real frame (a use after free shows up here under the sanitizers).
    void DrawMonsters(const Level& level) {
        for (Monster* monster : MonstersOf(level)) {
            monster->AdvanceAnimation(30);
            monster->bob.HighlightNextDraw();
            DrawMonster(*monster);
            Sprite* sprite = monster->bob.sprite;
            if (sprite == nullptr) continue;
            ASSERT_FALSE(sprite->Pending());
            ASSERT_NE(sprite->frames, nullptr);
            SDL_Surface* frame = sprite->frames[monster->bob.frame];
            ASSERT_NE(frame, nullptr) << monster->GetName();
            EXPECT_EQ(monster->bob.FrameWidth(), frame->w);
        }
    }

    bool wasInit_ = false;
    std::unique_ptr<ScopedWorkingDir> cwd_;
    SDL_Surface* savedScreen_ = nullptr;
};

// Pixels and colours of two frames are the same.
void ExpectSamePicture(SDL_Surface* shown, SDL_Surface* reference) {
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(shown->w, reference->w);
    ASSERT_EQ(shown->h, reference->h);
    ASSERT_EQ(shown->format->BitsPerPixel, reference->format->BitsPerPixel);
    if (reference->format->palette != nullptr) {
        ASSERT_NE(shown->format->palette, nullptr);
        const SDL_Palette* a = shown->format->palette;
        const SDL_Palette* b = reference->format->palette;
        ASSERT_EQ(a->ncolors, b->ncolors);
        for (int i = 0; i < b->ncolors; ++i) {
            ASSERT_EQ(a->colors[i].r, b->colors[i].r) << "colour " << i;
            ASSERT_EQ(a->colors[i].g, b->colors[i].g) << "colour " << i;
            ASSERT_EQ(a->colors[i].b, b->colors[i].b) << "colour " << i;
        }
    }
    const size_t rowBytes = static_cast<size_t>(reference->w) * reference->format->BytesPerPixel;
    for (int row = 0; row < reference->h; ++row) {
        const auto* a = static_cast<const uint8_t*>(shown->pixels) + row * shown->pitch;
        const auto* b = static_cast<const uint8_t*>(reference->pixels) + row * reference->pitch;
        ASSERT_EQ(std::memcmp(a, b, rowBytes), 0) << "row " << row;
    }
}

// A level as generation leaves it holds none of its monsters' art: the sprite table is as it
// was before the level came (the level's other objects met their pictures on its first
// making). The first draw of a monster takes its art and shows the picture its record's file
// makes in its palette or hue variant, at the frame it would have reached had it played since
// the level was made; a corpse shows the last frame of its death.
TEST_F(LevelMonsterArtTest, AGeneratedLevelHoldsNoMonsterArtUntilAMonsterIsDrawn) {
    Generate(7300, 4).reset();
    SpriteMgr_FreeTransient();
    const size_t before = SpriteMgr_Count();
    std::unique_ptr<Level> level = Generate(7300, 4);
    EXPECT_EQ(SpriteMgr_Count(), before);

    Monster* tinted = nullptr;
    Monster* plain = nullptr;
    Monster* corpse = nullptr;
    for (Monster* monster : MonstersOf(*level)) {
        if (monster->invisible) continue;
        Monster*& slot = monster->record->tint != 0 ? tinted : plain;
        if (slot == nullptr) {
            slot = monster;
        } else if (corpse == nullptr && !monster->record->dieSprite.empty()) {
            corpse = monster;
        }
    }
    ASSERT_NE(tinted, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(corpse, nullptr);
    for (Monster* monster : {tinted, plain}) {
        SCOPED_TRACE(monster->record->name);
        monster->AdvanceAnimation(1234);
        DrawMonster(*monster);
        EXPECT_GT(SpriteMgr_Count(), before);
        const MonsterRecord& r = *monster->record;
        EXPECT_EQ(monster->artVariant >= 0, r.tint != 0);
        const char* palette = monster->artVariant < 0 && !r.paletteName.empty() ? r.paletteName.c_str() : nullptr;
        Sprite reference;
        ASSERT_TRUE(reference.Load(r.idleSprite[3].c_str(), palette, monster->artVariant, 0, 0));
        Sprite* shown = monster->bob.sprite;
        ASSERT_EQ(shown, monster->idleSprites[3]);  // idle, facing down
        ASSERT_EQ(shown->frameCount, reference.frameCount);
        Bob played;
        played.SetSprite(&reference);
        played.Update(1234);
        EXPECT_EQ(monster->bob.frame, played.frame);
        EXPECT_EQ(monster->bob.frameTimer, played.frameTimer);
        ExpectSamePicture(shown->frames[monster->bob.frame], reference.frames[played.frame]);
    }
    corpse->dead = 1;
    corpse->health = 0;
    corpse->ResetAppearance();
    corpse->AdvanceAnimation(500);
    DrawMonster(*corpse);
    ASSERT_NE(corpse->dieSprite, nullptr);
    EXPECT_EQ(corpse->bob.sprite, corpse->dieSprite);
    EXPECT_EQ(corpse->bob.frame, corpse->dieSprite->frameCount - 1);
    EXPECT_FALSE(corpse->bob.loop);

    level.reset();
    SpriteMgr_FreeTransient();
    EXPECT_EQ(SpriteMgr_Count(), before);
}

// However long a monster goes unseen, its first draw shows the frame its idle animation has
// reached by then, as a Bob playing the same sprite for the same frame times shows it: a level
// left open on screen for more than a day loses no time from its unseen monsters.
TEST_F(LevelMonsterArtTest, AMonsterUnseenForMoreThanADayShowsTheFrameItsAnimationReached) {
    std::unique_ptr<Level> level = Generate(7300, 4);
    constexpr int32_t kHourMs = 60 * 60 * 1000;
    const int32_t lastSteps[] = {0, 250, 1234, 2999};
    size_t next = 0;
    for (Monster* monster : MonstersOf(*level)) {
        if (next == sizeof lastSteps / sizeof lastSteps[0]) break;
        if (monster->invisible || monster->record->idleSprite[3].empty()) continue;
        const int32_t lastStep = lastSteps[next++];
        SCOPED_TRACE(monster->record->name + " +" + std::to_string(lastStep) + " ms");
        for (int32_t hour = 0; hour < 25; ++hour) monster->AdvanceAnimation(kHourMs);
        monster->AdvanceAnimation(lastStep);
        ASSERT_FALSE(monster->ArtTaken());
        DrawMonster(*monster);
        Sprite reference;
        ASSERT_TRUE(reference.Load(monster->record->idleSprite[3].c_str(), nullptr, monster->artVariant, 0, 0));
        Bob played;
        played.SetSprite(&reference);
        for (int32_t hour = 0; hour < 25; ++hour) played.Update(kHourMs);
        played.Update(lastStep);
        ASSERT_EQ(monster->bob.sprite, monster->idleSprites[3]);
        EXPECT_EQ(monster->bob.frame, played.frame);
        EXPECT_EQ(monster->bob.frameTimer, played.frameTimer);
    }
    ASSERT_EQ(next, sizeof lastSteps / sizeof lastSteps[0]) << "too few monsters on the level";
}

TEST_F(LevelMonsterArtTest, ArtIsReadWhenFirstDrawnGoesWithItsLevelAndTheTableDoesNotGrowPerLevel) {
    // Two passes over the same seeds: the first meets every picture the levels' other objects
    // keep for good; after that a level coming and going leaves the table as it found it.
    std::vector<size_t> secondPass;
    size_t monsters = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t i = 0; i < 4; ++i) {
            std::unique_ptr<Level> level = Generate(7100 + i, static_cast<int32_t>(i % 5) + 1);
            const std::vector<Monster*> placed = MonstersOf(*level);
            monsters += placed.size();
            std::vector<std::string> names;
            // Nothing of the monsters' art has been taken yet...
            for (Monster* monster : placed) {
                EXPECT_EQ(monster->bob.sprite, nullptr) << monster->GetName();
                EXPECT_FALSE(monster->ArtTaken()) << monster->GetName();
            }
            // ...until it is drawn.
            DrawMonsters(*level);
            for (Monster* monster : placed) {
                for (Sprite* idle : monster->idleSprites) {
                    if (idle != nullptr) names.push_back(idle->name);
                }
            }
            level.reset();
            SpriteMgr_FreeTransient();
            // The level's monster art went with it.
            for (const std::string& name : names) EXPECT_EQ(SpriteMgr_Find(name.c_str()), nullptr) << name;
            if (pass == 1) secondPass.push_back(SpriteMgr_Count());
        }
    }
    EXPECT_GT(monsters, 20u);
    for (size_t i = 1; i < secondPass.size(); ++i) EXPECT_EQ(secondPass[i], secondPass[0]) << "after level " << i;
}

// Levels of a game stay in its list while the hero goes up and down: a kept level's monsters,
// some of them sharing art with the others, draw after the others went, and the art goes with
// the last level that shows it.
TEST_F(LevelMonsterArtTest, AKeptLevelDrawsItsMonstersWhileOtherLevelsComeAndGo) {
    const size_t empty = SpriteMgr_Count();
    std::unique_ptr<Level> kept = Generate(8200, 3);
    ASSERT_FALSE(MonstersOf(*kept).empty());
    DrawMonsters(*kept);
    // The same level again: the same kinds and variants, the same sprites.
    std::unique_ptr<Level> twin = Generate(8200, 3);
    Monster* mine = MonstersOf(*kept).front();
    Monster* its = MonstersOf(*twin).front();
    DrawMonster(*its);
    ASSERT_EQ(mine->bob.sprite, its->bob.sprite);
    // A monster of the kept level in the middle of another animation.
    for (Sprite* attack : mine->attackSprites) {
        if (attack != nullptr) {
            mine->bob.SetSprite(attack);
            break;
        }
    }
    DrawMonsters(*twin);
    twin.reset();
    SpriteMgr_FreeTransient();
    DrawMonsters(*kept);
    std::unique_ptr<Level> other = Generate(8300, 4);
    DrawMonsters(*other);
    other.reset();
    SpriteMgr_FreeTransient();
    DrawMonsters(*kept);
    kept.reset();
    SpriteMgr_FreeTransient();
    // Only art the levels' other objects keep for good is left; no monster art.
    const size_t afterAll = SpriteMgr_Count();
    std::unique_ptr<Level> again = Generate(8200, 3);
    DrawMonsters(*again);
    again.reset();
    SpriteMgr_FreeTransient();
    EXPECT_EQ(SpriteMgr_Count(), afterAll);
    EXPECT_GE(afterAll, empty);
}

}  // namespace

namespace {

// Monsters change their art while others share it: a hue variant taken in the middle of an
// animation, a corpse raised again, monsters going one by one in any order. Every monster
// left still draws a real frame of its own set after each step.
TEST_F(LevelMonsterArtTest, VariantChangesAndMonstersGoingInAnyOrderLeaveTheOthersDrawable) {
    std::unique_ptr<Level> level = Generate(9100, 4);
    std::vector<Monster*> monsters = MonstersOf(*level);
    ASSERT_GE(monsters.size(), 4u);
    DrawMonsters(*level);
    int32_t step = 0;
    for (Monster* monster : monsters) {
        // Mid-animation: an attack (or the death) playing when the variant changes.
        Sprite* playing = monster->attackSprites[0] != nullptr ? monster->attackSprites[0] : monster->dieSprite;
        if (playing != nullptr) monster->bob.SetSprite(playing);
        monster->bob.Update(40);
        monster->LoadAnimationVariant(step % 3 == 0 ? -1 : step % 5);
        ++step;
    }
    DrawMonsters(*level);
    // A corpse raised again takes its art anew.
    for (size_t i = 0; i < monsters.size(); i += 2) {
        monsters[i]->dead = 1;
        monsters[i]->ResetAppearance();
        monsters[i]->dead = 0;
        monsters[i]->ResetAppearance();
    }
    DrawMonsters(*level);
    // Monsters go one at a time, from the middle outwards; the rest still draw.
    while (!monsters.empty()) {
        const size_t middle = monsters.size() / 2;
        Monster* going = monsters[middle];
        monsters.erase(monsters.begin() + static_cast<std::ptrdiff_t>(middle));
        going->PlaceOnLevel(0, 0, nullptr, 0);
        delete going;
        for (Monster* monster : monsters) {
            monster->AdvanceAnimation(30);
            DrawMonster(*monster);
            Sprite* sprite = monster->bob.sprite;
            if (sprite == nullptr) continue;
            ASSERT_FALSE(sprite->Pending()) << monster->GetName();
            ASSERT_NE(sprite->frames, nullptr) << monster->GetName();
        }
    }
    level.reset();
    SpriteMgr_FreeTransient();
}

}  // namespace
