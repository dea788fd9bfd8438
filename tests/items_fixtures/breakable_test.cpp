// Breakables taking their hits, the Zarnoch statue breaking for its statistic and
// achievement, and what the shattering and destroying spell effects do to the lock-and-trap
// fixtures.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "creatures/spell.h"
#include "interface/screen_event_player.h"
#include "items_fixtures/breakable.h"
#include "items_fixtures/chest.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/passages.h"
#include "items_fixtures/trap.h"
#include "levels/room_script_model.h"
#include "tests/items_fixtures/lock_fixture.h"

namespace {

class BreakableTest : public LockTest {
protected:
    // The statue's break experience is tweaked to 7, which the statue test expects doubled. Frame
    // counts are registered for the urn's three pictures and for a two-frame jar.
    void SetUp() override {
        LockTest::SetUp();
        SetTweaks(Tweak("zarnoch statue break exp", 7));
        FramesSprite("test/urn_intact", 3);
        FramesSprite("test/urn_breaking", 4);
        FramesSprite("test/urn_broken", 2);
        FramesSprite("test/jar_intact", 2);
    }
    // A record naming only the image file; every other field keeps its default.
    static SpriteRecord Image(const char* file) {
        SpriteRecord record;
        record.image = file;
        return record;
    }
    // Builds a breakable from intact, breaking and broken records and places it at (4, 3), the
    // square each test targets.
    Breakable* Urn(int32_t hits, const char* intact = "test/urn_intact") {
        const SpriteRecord a = Image(intact);
        const SpriteRecord b = Image("test/urn_breaking");
        const SpriteRecord c = Image("test/urn_broken");
        Breakable* urn = new Breakable(level_.get(), &a, &b, &c, hits, 0);
        urn->PlaceOnLevel(4, 3, level_.get(), 0);
        return urn;
    }
    // The room events posted since the last call.
    std::set<std::string> TakeEvents(const GameObj& obj) {
        std::set<std::string> events;
        // Only the hit and broken events are looked for. Clearing after reading means each call
        // sees just one step's events.
        for (const char* name : {"hit", "broken"}) {
            if (level_->HasRoomEvent(obj.roomNumber, obj.roomID, name)) events.insert(name);
        }
        level_->ClearRoomEvents();
        return events;
    }
    // Places a statue at (4, 3), the same square Urn uses.
    ZarnochStatue* Statue() {
        ZarnochStatue* statue = new ZarnochStatue();
        statue->PlaceOnLevel(4, 3, level_.get(), 0);
        return statue;
    }
};

TEST_F(BreakableTest, ThreeHitsBreakAndReleaseTheContents) {
    Breakable* urn = Urn(3);
    urn->contents = new Misc(1);
    EXPECT_EQ(urn->blocksMovement, 1);
    EXPECT_EQ(urn->coversSquareAbove, 1);
    struct Step {
        const char* verb;  // null: none
        const char* description;
        int32_t frame;
        std::set<std::string> events;
        const char* sprite;
    };
    // On a three-hit urn, the verb and description go "Beat it", "Break", then none and "It's
    // broken.". The first two hits advance the intact picture's frame. The third switches to the
    // broken picture at frame 1 and posts both hit and broken.
    const Step steps[] = {
        {"Beat it", "Beat it", 1, {"hit"}, "test/urn_intact"},
        {"Break", "Break", 2, {"hit"}, "test/urn_intact"},
        {nullptr, "It's broken.", 1, {"hit", "broken"}, "test/urn_broken"},
    };
    EXPECT_STREQ(urn->GetActionVerb(), "Beat it");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.description);
        EXPECT_EQ(urn->Activate(), 1);
        // Each step is checked only after PlayScreenEvents has run the effects the hit queued.
        PlayScreenEvents();
        if (s.verb == nullptr) {
            EXPECT_EQ(urn->GetActionVerb(), nullptr);
        } else {
            EXPECT_STREQ(urn->GetActionVerb(), s.verb);
        }
        EXPECT_EQ(urn->GetDescription(), s.description);
        EXPECT_EQ(urn->bob.frame, s.frame);
        EXPECT_EQ(urn->bob.sprite, SpriteMgr_Find(s.sprite));
        EXPECT_EQ(TakeEvents(*urn), s.events);
    }
    // Once broken, the urn no longer blocks movement or sight and releases its contents.
    // ApplyDeferredObjectMoves must run before the Misc shows up among the square's contents.
    EXPECT_EQ(urn->blocksMovement, 0);
    EXPECT_EQ(urn->blocksSight, 0);
    EXPECT_EQ(urn->contents, nullptr);
    ApplyDeferredObjectMoves();
    bool onSquare = false;
    for (GameObj* obj : level_->GetCell(4, 3)->contents) onSquare = onSquare || dynamic_cast<Misc*>(obj) != nullptr;
    EXPECT_TRUE(onSquare);
    // A custom breakable has no hit sound: only the swing is heard.
    EXPECT_EQ(CountSound("swing"), 3);
    EXPECT_EQ(Sounds().size(), 3u);
    // Hitting what is broken does nothing.
    Sounds().clear();
    EXPECT_EQ(urn->Activate(), 0);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(TakeEvents(*urn).empty());
}

TEST_F(BreakableTest, AShortPictureStaysOnItsLastFrameUntilTheBreak) {
    // The jar's intact picture has 2 frames against 4 hits, so each of the first three bumps shows
    // frame 1, the last one, and the fourth hit breaks the jar.
    Breakable* jar = Urn(4, "test/jar_intact");
    const int32_t frames[] = {1, 1, 1};
    for (int32_t expected : frames) {
        EXPECT_EQ(jar->BumpedByPlayer(), 1);
        EXPECT_EQ(jar->bob.frame, expected);
    }
    jar->HitByPlayer();
    EXPECT_TRUE(jar->IsBroken());
}

TEST_F(BreakableTest, TheStatueBreaksTheSameWayByBlowOrSpell) {
    enum How { kActivate, kBump, kSpell };
    // An activation, a bump and a non-resistable kind-0 spell effect on the statue's square all
    // break it. Nothing is rewarded until screen events play; then come the vandalism sound, 7 * 2
    // experience and one more STAT_HEROIC_VANDALISMS. Only blows play the swing and breakable
    // sounds.
    for (How how : {kActivate, kBump, kSpell}) {
        SCOPED_TRACE(static_cast<int>(how));
        Sounds().clear();
        hero_.experience = 0;
        const int32_t before = GetStatInt("STAT_HEROIC_VANDALISMS");
        ZarnochStatue* statue = Statue();
        EXPECT_STREQ(statue->GetActionVerb(), "Break");
        if (how == kSpell) {
            Spell spell;
            spell.targetType = SpellTarget::Target;
            // A default SpellEffect has kind 0, the shatter kind in the later effects table.
            SpellEffect damage;  // kind 0
            damage.resistable = false;
            spell.effects.push_back(damage);
            ApplySpellEffects(&spell, 4, 3, &hero_, false, nullptr, nullptr, true);
        } else {
            EXPECT_EQ(how == kActivate ? statue->Activate() : statue->BumpedByPlayer(), 1);
        }
        // It crumbles on the screen before the vandal is rewarded.
        EXPECT_EQ(CountSound("vandalism"), 0);
        EXPECT_EQ(hero_.experience, 0);
        PlayScreenEvents();
        if (how != kSpell) {
            EXPECT_EQ(CountSound("swing"), 1);
            EXPECT_EQ(CountSound("breakable"), 1);
        }
        EXPECT_EQ(statue->broken, 1);
        EXPECT_EQ(statue->blocksMovement, 0);
        EXPECT_EQ(statue->blocksSight, 0);
        EXPECT_EQ(statue->GetActionVerb(), nullptr);
        EXPECT_EQ(CountSound("vandalism"), 1);
        EXPECT_EQ(hero_.experience, 7 * 2);
        EXPECT_EQ(GetStatInt("STAT_HEROIC_VANDALISMS"), before + 1);
        // Broken for good: no second reward.
        EXPECT_EQ(statue->Activate(), 0);
        EXPECT_EQ(statue->BumpedByPlayer(), 0);
        statue->Shatter();
        PlayScreenEvents();
        EXPECT_EQ(hero_.experience, 7 * 2);
        EXPECT_EQ(GetStatInt("STAT_HEROIC_VANDALISMS"), before + 1);
        // Queued and the deferred moves applied, so this statue is gone before the next case
        // places a new one at (4, 3).
        QueueObjectDeletion(statue);
        ApplyDeferredObjectMoves();
    }
}

TEST_F(BreakableTest, TheFiveHundredthStatueSetsTheCritic) {
    struct Case {
        int32_t already;
        bool awarded;
    };
    // 499 earlier breaks plus this one make 500 and award ACHIEVEMENT_THE_CRITIC. Starting from
    // 500, the count goes to 501 and nothing is awarded.
    for (const Case& c : {Case{499, true}, Case{500, false}}) {
        SCOPED_TRACE(c.already);
        // Each case restarts the stats from a removed stats file, so the earlier case's count and
        // achievement are gone.
        SteamAPI_ShutdownForTests();
        std::remove((tmp_.path() + "/store/stats.txt").c_str());
        ASSERT_TRUE(SteamAPI_Init());
        InitSteamStats();
        SteamAPI_RunCallbacks();
        AddToStat("STAT_HEROIC_VANDALISMS", c.already);
        ASSERT_EQ(Stats().find("ACHIEVEMENT_THE_CRITIC"), std::string::npos);
        ZarnochStatue* statue = Statue();
        statue->Shatter();
        PlayScreenEvents();
        EXPECT_EQ(GetStatInt("STAT_HEROIC_VANDALISMS"), c.already + 1);
        EXPECT_EQ(Stats().find("achievement ACHIEVEMENT_THE_CRITIC") != std::string::npos, c.awarded);
        QueueObjectDeletion(statue);
        ApplyDeferredObjectMoves();
    }
}

TEST_F(BreakableTest, ShatterAndDestroyEffectsOnEachFixture) {
    ItemDef trapDef;
    trapDef.name = "Test Snare";
    trapDef.category = kItemTrap;
    struct Case {
        const char* name;
        int32_t effect;     // 0 shatter (damage), 12 destroy
        bool queued;        // the fixture is queued for deletion
        bool broken;        // a breakable or statue afterwards
    };
    // Kind 0 shatters: a breakable or statue breaks in place and stays. Kind 12 destroys: every
    // fixture here is queued for deletion except the statue, which ends neither queued nor broken.
    const Case cases[] = {
        {"breakable shattered", 0, false, true},  {"statue shattered", 0, false, true},
        {"breakable destroyed", 12, true, false}, {"statue destroyed", 12, false, false},
        {"chest destroyed", 12, true, false},     {"uber chest destroyed", 12, true, false},
        {"door destroyed", 12, true, false},      {"lever destroyed", 12, true, false},
        {"trap destroyed", 12, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        GameObj* obj = nullptr;
        // The first word of the case name picks the fixture; any name not matched builds a trap
        // from the local definition.
        if (name.rfind("breakable", 0) == 0) obj = Urn(1);
        else if (name.rfind("statue", 0) == 0) obj = Statue();
        else if (name.rfind("chest", 0) == 0) obj = new Chest(level_.get());
        else if (name.rfind("uber", 0) == 0) obj = new UberChest();
        else if (name.rfind("door", 0) == 0) obj = new Door(0, 1, 0);
        else if (name.rfind("lever", 0) == 0) obj = new Lever();
        else obj = new Trap(&trapDef);
        // Urn and Statue have already placed themselves; the other fixtures are placed at (4, 3)
        // here.
        if (obj->level == nullptr) obj->PlaceOnLevel(4, 3, level_.get(), 0);
        Spell spell;
        spell.targetType = SpellTarget::Target;
        SpellEffect effect;
        effect.kind = c.effect;
        effect.resistable = false;
        spell.effects.push_back(effect);
        const size_t queuedBefore = QueuedDeletionCountForTests();
        ApplySpellEffects(&spell, 4, 3, &hero_, false, nullptr, nullptr, true);
        PlayScreenEvents();
        // Compared with the count taken before the spell, so only deletions this effect queued
        // count.
        EXPECT_EQ(QueuedDeletionCountForTests() > queuedBefore, c.queued);
        if (auto* b = dynamic_cast<Breakable*>(obj)) {
            EXPECT_EQ(b->IsBroken(), c.broken);
        }
        if (auto* s = dynamic_cast<ZarnochStatue*>(obj)) {
            EXPECT_EQ(s->broken != 0, c.broken);
        }
        // Fixtures the spell did not queue are queued here, so each case leaves (4, 3) empty, and
        // room events are cleared for the next case.
        if (!c.queued) QueueObjectDeletion(obj);
        ApplyDeferredObjectMoves();
        level_->ClearRoomEvents();
    }
}

}  // namespace
