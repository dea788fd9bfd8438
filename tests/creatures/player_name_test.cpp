// The title of the hero's square: "Player" while he stands idle, nothing while another
// animation shows; the name typed at creation is kept apart.
#include <gtest/gtest.h>

#include <string>

#include "media/sprite.h"
#include "tests/creatures/fight_fixture.h"

namespace {

// Places the hero on (3, 3). TearDown nulls the animation table and the bob's sprite, because the
// tests point them at local sprites.
class PlayerNameTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        PlaceHero(3, 3);
    }
    void TearDown() override {
        for (Sprite*& anim : hero_.heroAnimations) anim = nullptr;
        hero_.bob.sprite = nullptr;
        FightTest::TearDown();
    }
};

TEST_F(PlayerNameTest, TheHeroIsTitledPlayerOnlyWhileAnIdleAnimationShows) {
    Sprite idle[4];
    Sprite walk;
    Sprite longIdle;
    hero_.heroAnimations[kHeroIdleUp] = &idle[0];
    hero_.heroAnimations[kHeroIdleDown] = &idle[1];
    hero_.heroAnimations[kHeroIdleLeft] = &idle[2];
    hero_.heroAnimations[kHeroIdleRight] = &idle[3];
    hero_.heroAnimations[kHeroLongIdle] = &longIdle;
    hero_.heroAnimations[kHeroWalkDown] = &walk;
    hero_.name = "Tess";
    struct Case {
        Sprite* shown;
        const char* title;
    };
    // The title depends only on which pointer the bob shows. The four idle sprites give "Player";
    // the walk, the long idle and no sprite at all give an empty title.
    const Case cases[] = {{&idle[0], "Player"}, {&idle[1], "Player"}, {&idle[2], "Player"}, {&idle[3], "Player"},
                          {&walk, ""},          {&longIdle, ""},      {nullptr, ""}};
    for (const Case& c : cases) {
        hero_.bob.sprite = c.shown;
        EXPECT_EQ(hero_.GetName(), c.title);
    }
    // Reading the title leaves the typed name as it was.
    EXPECT_EQ(hero_.name, "Tess");
}

}  // namespace
