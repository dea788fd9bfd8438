// The weapon classes, the spell-resistance rolls and the damage of one spell effect.
#include "creatures/combat_feedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/presentation_random.h"
#include "core/random.h"
#include "creatures/hittable.h"
#include "creatures/impact_sprites.h"
#include "creatures/player.h"
#include "levels/level_test_map.h"
#include "media/eye_candy.h"
#include "media/speech_lines.h"
#include "media/sprite.h"
#include "media/text_fixture.h"
#include "media/ticker.h"

namespace {

// One recorded TakeDamage call: the amount, the source and the cause text.
struct DamageCall {
    int32_t amount;
    GameObj* source;
    std::string cause;
};

// A Hittable that accepts every amount unchanged and records it, so what ResolveSpellDamage
// returns and what it passed on can be compared directly. Its name feeds the cause text.
class Target : public Hittable {
public:
    int32_t TakeDamage(int32_t amount, GameObj* source, const std::string& cause, int32_t, int32_t) override {
        calls.push_back({amount, source, cause});
        return amount;
    }
    std::string GetName() override { return name; }
    std::vector<DamageCall> calls;
    std::string name = "Diggle";
};

class CombatFeedbackTest : public testing::Test {
protected:
    // CurrentPlayer points at the fixture's hero so hero casters get their own texts. Both random
    // streams are seeded with 1 so the resistance rolls repeat from run to run.
    void SetUp() override {
        CurrentPlayer = &hero_;
        ClearTicker();
        ClearTickerLogForTests();
        ClearEyeCandy();
        CSRand(1);
        PresentationSeed(1);
    }
    void TearDown() override {
        // The hero is destroyed with the fixture, so the global pointer is cleared before it can
        // dangle into the next test.
        CurrentPlayer = nullptr;
        ClearTicker();
        ClearTickerLogForTests();
        ClearEyeCandy();
    }
    // Damage with only base amounts.
    int32_t Resolve(Hittable* caster, Target& target, std::initializer_list<std::pair<int, int>> amounts,
                    const char* cause = nullptr) {
        // Each pair sets the base amount of one damage type, and all scales stay zero, so no
        // caster stat adds to it. Haywire is allowed, the primary index is -1 and kStatMagicPower
        // is the secondary stat. For example, {{kDamageToxic, 3}} sends a base of 3 toxic and
        // nothing else.
        int32_t base[kDamageTypeCount] = {};
        float scale[kDamageTypeCount] = {};
        for (const auto& a : amounts) base[a.first] = a.second;
        return ResolveSpellDamage(caster, &target, base, scale, true, cause, -1, kStatMagicPower);
    }
    // The last ticker log line, or an empty string when nothing was logged.
    static std::string LastTickerText() {
        const std::vector<std::string> lines = TickerLogForTests();
        return lines.empty() ? std::string() : lines.back();
    }
    Player hero_;
};

// Types 0 to 5 keep their number and 6 maps to 4. Type 7 and values outside the table, such as -1
// and 100, map to 2.
TEST(WeaponClass, MapsTheWeaponTypes) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4},
                                                 {5, 5}, {6, 4}, {7, 2}, {-1, 2}, {100, 2}};
    for (const auto& c : cases) EXPECT_EQ(GetWeaponClass(c.first), c.second) << c.first;
}

// With every roll resisting, 10 crushing becomes floor(10 / 4) = 2 and 10 toxic becomes 5. They go
// out as one TakeDamage call of 7 with the caster as source.
TEST_F(CombatFeedbackTest, AResistedSpellDealsAQuarterOfThePhysicalAndHalfTheRest) {
    Target target;
    target.stat[kStatMagicResistance] = 100;  // every roll resists
    Target caster;
    caster.name = "Brax";
    EXPECT_EQ(Resolve(&caster, target, {{kDamageCrushing, 10}, {kDamageToxic, 10}}), 7);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].amount, 7);
    EXPECT_EQ(target.calls[0].source, &caster);
}

// Haywire 100 on the caster lets the full 20 through. With haywire not allowed, the same caster's
// 10 crushing is resisted to floor(10 / 4) = 2.
TEST_F(CombatFeedbackTest, HaywireCannotBeResisted) {
    Target target;
    target.stat[kStatMagicResistance] = 100;
    Target caster;
    caster.stat[kStatHaywire] = 100;
    EXPECT_EQ(Resolve(&caster, target, {{kDamageCrushing, 10}, {kDamageToxic, 10}}), 20);
    int32_t base[kDamageTypeCount] = {};
    float scale[kDamageTypeCount] = {};
    base[kDamageCrushing] = 10;
    EXPECT_EQ(ResolveSpellDamage(&caster, &target, base, scale, false, nullptr, -1, 3), 2)
        << "haywire not allowed: resisted";
}

// Resistance 8 against 5 existential leaves nothing, so TakeDamage is not called and the ticker
// says so. The wording is "Your spell" when the caster is the hero or null and "The spell"
// otherwise.
TEST_F(CombatFeedbackTest, ResistanceAtOrAboveTheAmountDealsNothingAndSaysSo) {
    Target target;
    target.resistance[kDamageExistential] = 8;
    Target caster;
    EXPECT_EQ(Resolve(&caster, target, {{kDamageExistential, 5}}), 0);
    EXPECT_TRUE(target.calls.empty());
    EXPECT_EQ(LastTickerText(), "The spell does no damage!");

    // Existential 5 - 8 counts as 0 and toxic 4 - 1 leaves 3.
    target.resistance[kDamageToxic] = 1;
    EXPECT_EQ(Resolve(&caster, target, {{kDamageExistential, 5}, {kDamageToxic, 4}}), 3)
        << "the existential part counts 0, not -3";

    EXPECT_EQ(Resolve(&hero_, target, {{kDamageExistential, 2}}), 0);
    EXPECT_EQ(LastTickerText(), "Your spell does no damage!");
    EXPECT_EQ(Resolve(nullptr, target, {{kDamageExistential, 2}}), 0);
    EXPECT_EQ(LastTickerText(), "Your spell does no damage!") << "no caster is the hero";
}

// Crushing 5 against resistance 9 floors to 0 before armour, so the physical total is 0 + 4 = 4.
// Armour 3 leaves 1, and armour 30 floors the physical part at 0 while voltaic 2 passes untouched.
TEST_F(CombatFeedbackTest, EachPhysicalTypeIsFlooredAfterItsOwnResistanceBeforeArmour) {
    Target target;
    target.resistance[kDamageCrushing] = 9;
    Target caster;
    EXPECT_EQ(Resolve(&caster, target, {{kDamageCrushing, 5}, {kDamageSlashing, 4}}), 4);
    target.stat[kStatArmourAbsorption] = 3;
    EXPECT_EQ(Resolve(&caster, target, {{kDamageCrushing, 5}, {kDamageSlashing, 4}}), 1);
    target.stat[kStatArmourAbsorption] = 30;
    EXPECT_EQ(Resolve(&caster, target, {{kDamageCrushing, 5}, {kDamageSlashing, 4}, {kDamageVoltaic, 2}}), 2)
        << "armour takes nothing from the other types";
}

// A primary index of -1 makes the secondary stat, here magic power 10, do the scaling. Passing
// kPrimarySagacity makes the primary value 4 do it instead.
TEST_F(CombatFeedbackTest, ScalingUsesThePrimaryOrTheSecondaryOfTheCaster) {
    Target target;
    Target caster;
    caster.stat[kStatMagicPower] = 10;
    caster.primary[kPrimarySagacity] = 4;
    int32_t base[kDamageTypeCount] = {};
    float scale[kDamageTypeCount] = {};
    base[kDamageBlasting] = 1;
    scale[kDamageBlasting] = 0.55f;   // 5.5 + 1 -> 6
    scale[kDamageAcidic] = 0.25f;     // floor(2.5) + 0 -> 2
    EXPECT_EQ(ResolveSpellDamage(&caster, &target, base, scale, true, nullptr, -1, kStatMagicPower), 8);
    EXPECT_EQ(ResolveSpellDamage(&caster, &target, base, scale, true, nullptr, kPrimarySagacity, 0), 3 + 1)
        << "0.55 * 4 + 1 -> 3, floor(0.25 * 4) -> 1";
}

// The cause names the hero as "the player", a caster with isNamed by its name, and any other
// caster by "a" and its name. A cause passed in replaces all three.
TEST_F(CombatFeedbackTest, CausesNameTheHeroANamedCasterOrAKind) {
    Target target;
    Target named;
    named.name = "Brax";
    named.isNamed = true;
    Target kind;
    kind.name = "Diggle";
    Resolve(&hero_, target, {{kDamageToxic, 3}});
    Resolve(&named, target, {{kDamageToxic, 3}});
    Resolve(&kind, target, {{kDamageToxic, 3}});
    Resolve(&kind, target, {{kDamageToxic, 3}}, "from a spell mine");
    ASSERT_EQ(target.calls.size(), 4u);
    EXPECT_EQ(target.calls[0].cause, "by the player");
    EXPECT_EQ(target.calls[1].cause, "by Brax");
    EXPECT_EQ(target.calls[2].cause, "by a Diggle");
    EXPECT_EQ(target.calls[3].cause, "from a spell mine");
}

TEST_F(CombatFeedbackTest, InViewTheNumbersAndImpactsRiseOverTheTarget) {
    // The target on square (2, 2) counts as in view only once that square gets the Visible flag;
    // until then no eye candy is added.
    ScopedTestLevel level(8, 8, SquareType::Floor);
    Target* target = new Target();
    target->PlaceOnLevel(2, 2, level.get(), 0);
    Target caster;
    Resolve(&caster, *target, {{kDamageCrushing, 4}, {kDamageToxic, 3}});
    EXPECT_EQ(EyeCandyCountForTests(), 0u) << "out of view nothing shows";
    level->GetCell(2, 2)->flags |= SquareFlag::Visible;
    ASSERT_TRUE(IsInView(target));
    for (Sprite*& sprite : ImpactSprites) sprite = nullptr;
    Resolve(&caster, *target, {{kDamageCrushing, 4}, {kDamageToxic, 3}});
    EXPECT_EQ(EyeCandyCountForTests(), 0u) << "without the font and the impact sprites nothing can show";

    // With the crushing and toxic impact pictures set, each damage type shows one impact, in type
    // order, owned by the target's bob.
    Sprite crush;
    Sprite toxic;
    Sprite resist;
    ImpactSprites[kDamageCrushing] = &crush;
    ImpactSprites[kDamageToxic] = &toxic;
    Sprite* savedResist = EyeCandyIcons.resist;
    EyeCandyIcons.resist = &resist;
    Resolve(&caster, *target, {{kDamageCrushing, 4}, {kDamageToxic, 3}});
    ASSERT_EQ(EyeCandyCountForTests(), 2u);
    EXPECT_EQ(EyeCandyAtForTests(0)->sprite, &crush);
    EXPECT_EQ(EyeCandyAtForTests(1)->sprite, &toxic);
    EXPECT_EQ(EyeCandyAtForTests(1)->owner, &target->bob);
    // Once every roll resists, the resist icon is added ahead of the toxic impact.
    target->stat[kStatMagicResistance] = 100;
    Resolve(&caster, *target, {{kDamageToxic, 3}});
    ASSERT_EQ(EyeCandyCountForTests(), 4u);
    EXPECT_EQ(EyeCandyAtForTests(2)->sprite, &resist) << "the resist icon first";
    EXPECT_EQ(EyeCandyAtForTests(3)->sprite, &toxic);
    // The impact table and the resist icon are global, so they are put back for later tests.
    ClearEyeCandy();
    for (Sprite*& sprite : ImpactSprites) sprite = nullptr;
    EyeCandyIcons.resist = savedResist;
}

TEST_F(CombatFeedbackTest, ResistanceRollsOnlyResistInViewExceptTheHalfRoll) {
    ScopedTestLevel level(8, 8, SquareType::Floor);
    Target* target = new Target();
    target->PlaceOnLevel(3, 3, level.get(), 0);
    // RollSpellResistance returns 0 for a resist and 1 otherwise. Out of view at 50, the full roll
    // never resists while the half roll always does, and neither adds an icon.
    target->stat[kStatMagicResistance] = 50;
    int resistedOutOfView = 0;
    int halfResistedOutOfView = 0;
    for (int i = 0; i < 200; ++i) {
        resistedOutOfView += RollSpellResistance(target) == 0;
        halfResistedOutOfView += RollSpellResistanceHalf(target) == 0;
    }
    EXPECT_EQ(resistedOutOfView, 0);
    EXPECT_EQ(halfResistedOutOfView, 200) << "50 or more always resists the half roll";
    EXPECT_EQ(EyeCandyCountForTests(), 0u) << "no icon out of view";

    level->GetCell(3, 3)->flags |= SquareFlag::Visible;
    Sprite resist;
    Sprite* savedResist = EyeCandyIcons.resist;
    EyeCandyIcons.resist = &resist;
    // In view at 60, about 600 of 1000 rolls should resist; the 540 to 660 band leaves room for
    // chance.
    target->stat[kStatMagicResistance] = 60;
    int resisted = 0;
    for (int i = 0; i < 1000; ++i) resisted += RollSpellResistance(target) == 0;
    EXPECT_GT(resisted, 540);
    EXPECT_LT(resisted, 660);
    EXPECT_EQ(EyeCandyCountForTests(), static_cast<size_t>(resisted)) << "one resist icon each";
    ClearEyeCandy();
    EyeCandyIcons.resist = savedResist;
    // At 0 neither roll resists.
    target->stat[kStatMagicResistance] = 0;
    EXPECT_EQ(RollSpellResistance(target), 1);
    EXPECT_EQ(RollSpellResistanceHalf(target), 1);
}

// The walking bob is linked to two squares. Interrupting sets walkInterrupted to 1 and unlinks it
// from both, and a second interrupt leaves the flag at 1 rather than counting.
TEST_F(CombatFeedbackTest, InterruptingAWalkFlagsItAndTakesThePathOffTheSquares) {
    ScopedTestLevel level(8, 8, SquareType::Floor);
    LinkBobToTile(&hero_.walkingBob, 1, 1);
    LinkBobToTile(&hero_.walkingBob, 2, 1);
    hero_.InterruptWalk();
    EXPECT_EQ(hero_.walkInterrupted, 1);
    EXPECT_TRUE(hero_.walkingBob.linkedLists.empty());
    EXPECT_TRUE(level->GetCell(1, 1)->bobs.empty());
    EXPECT_TRUE(level->GetCell(2, 1)->bobs.empty());
    hero_.InterruptWalk();
    EXPECT_EQ(hero_.walkInterrupted, 1);
}

// A damage number is one rising picture: digits at least 16 x 24 pixels in the colour of the
// damage type, ringed by a dark outline (the outermost inked pixels are dark).
class DamageNumberTest : public GameFontTest {
protected:
    // The font fixture is set up first and torn down last, so eye candy is cleared while the font
    // fixture is still in place.
    void SetUp() override {
        GameFontTest::SetUp();
        ClearEyeCandy();
    }
    void TearDown() override {
        ClearEyeCandy();
        GameFontTest::TearDown();
    }
};

// For each of four damage types an 8 is drawn, and pixels of frame 0 with alpha at least 128 count
// as ink. The check measures the ink's bounding box, counts fully opaque pixels of exactly the
// type's colour, and requires each inked pixel of the top row to average below 64 per channel.
TEST_F(DamageNumberTest, DigitsAreLargeOutlinedAndColouredByDamageType) {
    for (const int type : {kDamageCrushing, kDamageConflagratory, kDamageHyperborean, kDamageToxic}) {
        SCOPED_TRACE(type);
        ClearEyeCandy();
        Target target;
        ShowFloatingNumber(8, &target, DamageTypeColour[type]);
        ASSERT_EQ(EyeCandyCountForTests(), 1u) << "one outlined picture, not a shadow and a copy";
        const Sprite* sprite = EyeCandyAtForTests(0)->sprite;
        ASSERT_NE(sprite, nullptr);
        SDL_Surface* s = sprite->frames[0];
        const SDL_Color want = DamageTypeColour[type];
        int left = s->w, right = -1, top = s->h, bottom = -1, typeColoured = 0;
        SDL_LockSurface(s);
        // Reads one pixel as four bytes at y * pitch + x * 4, so the frame is taken to hold 32
        // bits a pixel.
        const auto at = [s](int x, int y, Uint8* r, Uint8* g, Uint8* b, Uint8* a) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
            SDL_GetRGBA(pixel, s->format, r, g, b, a);
        };
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                Uint8 r, g, b, a;
                at(x, y, &r, &g, &b, &a);
                if (a < 128) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                if (a == 255 && r == want.r && g == want.g && b == want.b) ++typeColoured;
            }
        }
        EXPECT_GE(right - left + 1, 16);
        EXPECT_GE(bottom - top + 1, 24);
        EXPECT_GT(typeColoured, 40);
        for (int x = left; x <= right; ++x) {
            Uint8 r, g, b, a;
            at(x, top, &r, &g, &b, &a);
            if (a >= 128) {
                EXPECT_LT(r + g + b, 3 * 64) << "top row, x " << x;
            }
        }
        SDL_UnlockSurface(s);
    }
}

// Hits of one moment on one creature: every number stays over the creature and none covers
// another, whatever the random offsets; a spell's name shown with them keeps clear too.
TEST_F(DamageNumberTest, NumbersOfOneMomentNeverCoverEachOtherAndStayOverTheCreature) {
    // A blank 128 by 128 body gives the creature its size. Each case runs with 12 seeds so that
    // different random offsets are checked.
    SDL_Surface* body = SDL_CreateRGBSurface(SDL_SWSURFACE, 128, 128, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    Sprite bodySprite;
    bodySprite.InitFromSurface(body);
    struct Case {
        std::vector<int32_t> amounts;
        bool withName;
    };
    const Case cases[] = {{{2, 2}, false}, {{2, 2, 2}, false}, {{7, 15, 123}, false}, {{2, 2}, true}};
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(testing::Message() << c.amounts.size() << " numbers, name " << c.withName << ", seed " << seed);
            ClearEyeCandy();
            CSRand(seed);
            PresentationSeed(seed);
            Target target;
            target.bob.SetSprite(&bodySprite);
            target.bob.x = 300;
            target.bob.y = 260;
            if (c.withName) ShowFloatingText(target.bob, "Rend");
            for (const int32_t amount : c.amounts) ShowFloatingNumberWhite(amount, &target);
            // A name adds two pictures, its shadow and its colour, ahead of the numbers.
            const size_t shown = c.amounts.size() + (c.withName ? 2 : 0);
            ASSERT_EQ(EyeCandyCountForTests(), shown);
            std::vector<ScreenBox> boxes;
            // These boxes are whole frames, transparent margins included.
            for (size_t i = 0; i < shown; ++i) {
                const EyeCandy* e = EyeCandyAtForTests(i);
                boxes.push_back(ScreenBox{e->x, e->y, e->FrameWidth(), e->FrameHeight()});
            }
            const ScreenBox creature{300, 260, 128, 128};
            // A name comes as a shadow and its colour one pixel apart: they belong together.
            const size_t firstNumber = c.withName ? 2 : 0;
            // Each number is checked against every earlier box, the name's pictures included; the
            // name's two pictures are not checked against each other.
            for (size_t i = firstNumber; i < shown; ++i) {
                EXPECT_TRUE(BoxesOverlap(boxes[i], creature)) << "number " << i << " left its creature";
                for (size_t j = 0; j < i; ++j) EXPECT_FALSE(BoxesOverlap(boxes[i], boxes[j])) << i << " covers " << j;
            }
        }
    }
    ClearEyeCandy();
}

// The inked part of a shown picture (alpha at least 128) on the screen.
ScreenBox ShownInk(const EyeCandy& e) {
    // Returns the bounding box of pixels with alpha at least 128, moved to the picture's screen
    // position, or a zero-size box there when no pixel qualifies. Ink in columns 3 to 10 and rows
    // 2 to 20 of a picture at (100, 50) gives (103, 52, 8, 19).
    SDL_Surface* s = e.sprite->frames[0];
    int left = s->w, right = -1, top = s->h, bottom = -1;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
            Uint8 r, g, b, a;
            SDL_GetRGBA(pixel, s->format, &r, &g, &b, &a);
            if (a < 128) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    SDL_UnlockSurface(s);
    if (right < 0) return ScreenBox{e.x, e.y, 0, 0};
    return ScreenBox{e.x + left, e.y + top, right - left + 1, bottom - top + 1};
}

// The hero's picture is 80 x 112 and stands on the bottom edge of his square, its top half a
// square into the square north of him. His damage numbers and the spark of a blow stand over
// his own square: over the north square they would read as damage to a monster there.
TEST_F(DamageNumberTest, TheHerosNumbersAndSparkStandOverHisOwnSquare) {
    SDL_Surface* body = SDL_CreateRGBSurface(SDL_SWSURFACE, 80, 112, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    Sprite bodySprite;
    bodySprite.InitFromSurface(body);
    SDL_Surface* sparkPicture = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 64, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    Sprite spark;
    spark.InitFromSurface(sparkPicture);
    ScopedTestLevel level(8, 8, SquareType::Floor);
    Target* hero = new Target();  // drawn with the hero's picture size
    hero->PlaceOnLevel(3, 3, level.get(), 0);
    level->GetCell(3, 3)->flags |= SquareFlag::Visible;
    hero->bob.SetSprite(&bodySprite);
    // His square's top-left corner on screen is (320, 320).
    const ScreenBox square{320, 320, 64, 64};
    // x = 312 centres the 80-wide picture on the 64-wide square at 320. y = 272 puts the picture's
    // bottom on the square's bottom edge at 384 and its top 48 pixels into the north square.
    hero->bob.x = 320 + 32 - 40;
    hero->bob.y = 320 + 64 - 112;
    // A box counts as over the square when its centre lies in the half-open range from 320 to 384
    // on both axes.
    const auto centreInSquare = [&square](const ScreenBox& b) {
        const int cx = b.x + b.w / 2;
        const int cy = b.y + b.h / 2;
        return cx >= square.x && cx < square.x + square.w && cy >= square.y && cy < square.y + square.h;
    };
    // Twelve seeds vary the random offset of the number.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        ClearEyeCandy();
        PresentationSeed(seed);
        ShowFloatingNumberWhite(7, hero);
        ASSERT_EQ(EyeCandyCountForTests(), 1u);
        const ScreenBox ink = ShownInk(*EyeCandyAtForTests(0));
        EXPECT_TRUE(centreInSquare(ink)) << "number at " << ink.x << "," << ink.y << " " << ink.w << "x" << ink.h;
        EXPECT_GE(ink.y + ink.h / 2, square.y) << "the number reads as the north square's";
    }
    // A blow's spark, as it first shows and as it follows him.
    ClearEyeCandy();
    // The slashing impact picture is swapped for a 64 by 64 one and restored at the end, since the
    // table is global.
    Sprite* saved = ImpactSprites[kDamageSlashing];
    ImpactSprites[kDamageSlashing] = &spark;
    Target caster;
    int32_t base[kDamageTypeCount] = {};
    float scale[kDamageTypeCount] = {};
    base[kDamageSlashing] = 5;
    ResolveSpellDamage(&caster, hero, base, scale, false, "by a test", -1, kStatMagicPower);
    const EyeCandy* shown = nullptr;
    for (size_t i = 0; i < EyeCandyCountForTests(); ++i)
        if (EyeCandyAtForTests(i)->sprite == &spark) shown = EyeCandyAtForTests(i);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(centreInSquare(ScreenBox{shown->x, shown->y, 64, 64})) << "spark at " << shown->x << "," << shown->y;
    // After one update with no time passed, the spark is looked up again to check where it stands
    // once it follows its owner.
    UpdateEyeCandy(0);
    ASSERT_GT(EyeCandyCountForTests(), 0u);
    shown = nullptr;
    for (size_t i = 0; i < EyeCandyCountForTests(); ++i)
        if (EyeCandyAtForTests(i)->sprite == &spark) shown = EyeCandyAtForTests(i);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(centreInSquare(ScreenBox{shown->x, shown->y, 64, 64}))
        << "following him, spark at " << shown->x << "," << shown->y;
    ClearEyeCandy();
    ImpactSprites[kDamageSlashing] = saved;
}

// Hits of one moment on one creature or on two side by side, as the player sees them: the inked
// digits of two numbers never touch, two numbers in one row stand at least half a digit's
// height apart (two hits of 2 read "2 2", never "22"), and a monster's line said then keeps
// clear of every number.
TEST_F(DamageNumberTest, NumbersInOneRowReadApartAndKeepClearOfSpeech) {
    SDL_Surface* body = SDL_CreateRGBSurface(SDL_SWSURFACE, 128, 128, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    Sprite bodySprite;
    bodySprite.InitFromSurface(body);
    struct Case {
        std::vector<int32_t> amounts;
        int creatures;
    };
    // With two creatures the bodies stand 64 pixels apart but are 128 wide, so their pictures
    // overlap and their numbers share space. Amounts go round-robin, the i-th to creature i %
    // creatures.
    const Case cases[] = {{{2, 2}, 1}, {{2, 2, 2}, 1}, {{1, 1, 1, 1}, 1}, {{2, 2}, 2}, {{11, 1, 11, 1}, 2},
                          // Many hits of one moment: a flurry of blows, a blast over two creatures.
                          {{2, 2, 2, 2, 2, 2, 2, 2}, 1}, {{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, 2}};
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 16; ++seed) {
            SCOPED_TRACE(testing::Message() << c.amounts.size() << " numbers on " << c.creatures << " creatures, seed " << seed);
            // Clearing speech lines along with eye candy gives each seed an empty screen.
            ClearEyeCandy();
            ClearSpeechLines();
            CSRand(seed);
            PresentationSeed(seed);
            Target targets[2];
            for (int t = 0; t < 2; ++t) {
                targets[t].bob.SetSprite(&bodySprite);
                targets[t].bob.x = 300 + 64 * t;
                targets[t].bob.y = 260;
            }
            for (size_t i = 0; i < c.amounts.size(); ++i)
                ShowFloatingNumberWhite(c.amounts[i], &targets[i % static_cast<size_t>(c.creatures)]);
            ASSERT_EQ(EyeCandyCountForTests(), c.amounts.size());
            std::vector<ScreenBox> ink;
            for (size_t i = 0; i < EyeCandyCountForTests(); ++i) ink.push_back(ShownInk(*EyeCandyAtForTests(i)));
            for (size_t i = 0; i < ink.size(); ++i) {
                for (size_t j = 0; j < i; ++j) {
                    EXPECT_FALSE(BoxesOverlap(ink[i], ink[j])) << i << " covers " << j;
                    // Two boxes share a row when their vertical ranges intersect. The gap is the
                    // horizontal space between them and must be at least half the shorter height,
                    // for example 12 pixels between 24-pixel digits.
                    const bool sameRow = ink[i].y < ink[j].y + ink[j].h && ink[j].y < ink[i].y + ink[i].h;
                    if (!sameRow) continue;
                    const int gap = std::max(ink[j].x - (ink[i].x + ink[i].w), ink[i].x - (ink[j].x + ink[j].w));
                    EXPECT_GE(gap, std::min(ink[i].h, ink[j].h) / 2) << i << " and " << j << " read as one number";
                }
            }
            // A taunt wanted over the first creature's head, as the play screen asks for it.
            const SDL_Rect line = PlaceSpeechLine(364, 260 - 24, 150, 22);
            const ScreenBox said{line.x, line.y, line.w, line.h};
            for (size_t i = 0; i < ink.size(); ++i) EXPECT_FALSE(BoxesOverlap(said, ink[i])) << "the taunt covers number " << i;
        }
    }
    ClearSpeechLines();
    ClearEyeCandy();
}

}  // namespace
