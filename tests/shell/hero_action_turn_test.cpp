// A hero's action taken through a click or a key is over when the input has been handled: its
// pictures have been shown, what waited behind them has been done, and exactly one turn has
// passed, in which every monster acted once.
#include "shell/play_input_fixture.h"

#include <functional>
#include <string>
#include <vector>

#include "creatures/ability.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "interface/hud.h"
#include "interface/screen_event_player.h"
#include "media/screen_events.h"

namespace {

using namespace play_input_test;

// A monster that only counts its parts of the turns.
class CountingMonster : public Monster {
public:
    explicit CountingMonster(MonsterRecord* record) : Monster(record) {}
    void Update() override { ++acts; }
    int32_t acts = 0;
};

// An item whose use shows a picture first and does the rest of its action, the turn, once the
// picture is over; it notes how many turns had passed when it was used.
class PictureFirstItem : public Item {
public:
    int32_t Use() override {
        turnsSeen.push_back(TurnCount);
        ScreenEvent gesture;
        gesture.kind = ScreenEventKind::SquaresBurst;  // no picture: no frame
        gesture.then = [] { AdvanceTurn(); };
        PostScreenEvent(std::move(gesture));
        return 0;
    }
    std::vector<int32_t> turnsSeen;
};

class HeroActionTurnTest : public PlayInputTest {
protected:
    void SetUp() override {
        PlayInputTest::SetUp();
        ClearScreenEvents();
        const std::string records = "<monDB><monster name=\"Dummy\"><stats numFig=\"3\"/></monster></monDB>";
        ASSERT_TRUE(monDBLoadFromText(records.data(), records.size(), "monDB.xml"));
        // One next to the hero (6, 5), one across the room.
        for (auto square : {std::make_pair(6, 5), std::make_pair(2, 2)}) {
            auto* monster = new CountingMonster(monDBFindByName("Dummy"));
            monster->health = 100000;
            monster->PlaceOnLevel(square.first, square.second, level, 0);
            monsters.push_back(monster);
        }
    }
    void TearDown() override {
        ClearScreenEvents();
        SelectedAbility = nullptr;
        PlayInputTest::TearDown();  // the level takes its monsters with it
        ClearMonsterDB();
    }
    std::vector<CountingMonster*> monsters;
};

TEST_F(HeroActionTurnTest, EachActionThroughAClickIsOneTurnAndEveryMonsterActsOnce) {
    Spell missile;
    missile.name = "Test Dart";
    missile.targetType = SpellTarget::Missile;
    Spell maneuver;
    maneuver.name = "Test Lunge";
    maneuver.targetType = SpellTarget::Adjacent;
    maneuver.attack = true;
    Spell ward;
    ward.name = "Test Ward";
    ward.targetType = SpellTarget::Self;
    AbilityRecord ability;
    auto* gesture = Own<PictureFirstItem>();
    struct Case {
        const char* what;
        Spell* selected;  // the ability a right click uses (null: a left click)
        int32_t squareX, squareY;
        bool clickToMove;
        Item* belt;  // right-clicked in belt slot 0 instead of the square
    };
    const Case cases[] = {
        {"a blow at the monster beside the hero", nullptr, 6, 5, false, nullptr},
        {"a step to the free square above", nullptr, 5, 4, true, nullptr},
        {"an ability: a lunge at the monster beside the hero", &maneuver, 6, 5, false, nullptr},
        {"an ability on the hero: a ward", &ward, 5, 5, false, nullptr},
        {"a spell: a dart at the monster across the room", &missile, 2, 2, false, nullptr},
        {"an item whose turn waits behind its picture", nullptr, 0, 0, false, gesture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->PlaceOnLevel(5, 5, level, 0);
        hero->health = 10;
        DisableClickToMove = c.clickToMove ? 0 : 1;
        ability.spell = c.selected;
        SelectedAbility = c.selected != nullptr ? &ability : nullptr;
        hero->quickSlots[0] = c.belt;
        for (CountingMonster* monster : monsters) monster->acts = 0;
        TurnCount = 0;
        if (c.belt != nullptr) {
            HandlePlayScreenClick(Layout.interfaceX + 134 + 5, BottomBarTop() + 56 + 5, true);
        } else {
            HandlePlayScreenClick(PX(c.squareX), PX(c.squareY), c.selected != nullptr);
        }
        EXPECT_EQ(TurnCount, 1);
        for (CountingMonster* monster : monsters) EXPECT_EQ(monster->acts, 1) << "the monster on (" << monster->x << ", " << monster->y << ")";
        EXPECT_EQ(PendingScreenEventCountForTests(), 0u);
        if (c.clickToMove) {
            EXPECT_EQ(hero->x, c.squareX);
            EXPECT_EQ(hero->y, c.squareY);
        }
    }
    hero->quickSlots[0] = nullptr;
}

// Two uses by key in one pass of the input: the second is read only once the first one's turn
// has passed.
TEST_F(HeroActionTurnTest, ASecondInputInTheSamePassFollowsTheFirstOnesTurn) {
    auto* gesture = Own<PictureFirstItem>();
    hero->quickSlots[0] = gesture;
    for (int i = 0; i < 2; ++i) {
        Press(SDLK_1, KMOD_LSHIFT);
        Release(SDLK_1, KMOD_LSHIFT);
    }
    HandleGameEvent();
    EXPECT_EQ(gesture->turnsSeen, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(TurnCount, 2);
    for (CountingMonster* monster : monsters) EXPECT_EQ(monster->acts, 2);
    EXPECT_EQ(PendingScreenEventCountForTests(), 0u);
}

}  // namespace
