// The skill tome's rules: what can be learned, what learning does (points, level, weapons taken
// off and put back, sound, achievement, belt item), scrolling, and the belt picker.
#include "interface/skill_tome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "creatures/spell.h"
#include "interface/dialogs.h"
#include "interface/hud.h"
#include "interface/layout.h"
#include "interface/menu_test_fixture.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/skill_item.h"
#include "levels/object_queue.h"
#include "media/font.h"
#include "media/sound.h"
#include "media/text.h"
#include "media/tooltip.h"
#include "store_platform/store.h"
#include "support/platform_fixtures.h"
#include "tests/interface/frame_test_support.h"

namespace {

// Ids for the test's own records. kSword also gets a SkillDB entry whose achievement is kMastery;
// kAxe has abilities only.
constexpr int32_t kSword = 9101;
constexpr int32_t kAxe = 9102;
constexpr const char* kMastery = "ACHIEVEMENT_MASTER_SWORDPLAY";

// Records every take-off and put-on with its slot number.
std::vector<std::string>& EquipLog() {
    // Entries read "on <name> <slot>" or "off <name> <slot>" in call order; SetUp clears the log.
    static std::vector<std::string> log;
    return log;
}
// An item whose equip calls only log. name_ is kept as a pointer, so the string must outlive the
// item; string literals are used here.
class RecordingItem : public Item {
public:
    explicit RecordingItem(const char* name) : name_(name) {}
    void OnEquip(int32_t slot) override { EquipLog().push_back(std::string("on ") + name_ + " " + std::to_string(slot)); }
    void OnUnequip(int32_t slot) override {
        EquipLog().push_back(std::string("off ") + name_ + " " + std::to_string(slot));
    }

private:
    const char* name_;
};

// Names of the sound requests seen through the observer set in SetUp.
std::vector<std::string>& Sounds() {
    static std::vector<std::string> sounds;
    return sounds;
}
void KeepSound(const char* name) { Sounds().push_back(name); }

class SkillTomeTest : public testing::Test {
protected:
    void SetUp() override {
        // Points VAULTMERE_USER_DIR at a temporary directory; env_ is held until TearDown resets
        // it.
        env_.reset(new ScopedEnv("VAULTMERE_USER_DIR", user_.path().c_str()));
        savedAbilities_ = AbilityList;
        savedSkills_ = SkillDB;
        AbilityList.clear();
        SkillRecord sword;
        sword.name = "Test Swordplay";
        sword.id = kSword;
        sword.achievement = kMastery;
        SkillDB.push_back(sword);
        // AbilityList now reads: entries 0–2 are sword levels 0, 1 and 2; entry 3 is the axe's
        // level 0; entry 4 is a second sword level 1 with no spell. The tests index it by these
        // positions.
        for (int32_t level = 0; level < 3; ++level) AddAbility(kSword, level, true);
        AddAbility(kAxe, 0, true);
        AddAbility(kSword, 1, false);  // cannot go on the belt: no spell
        CurrentPlayer = &hero_;
        std::fill(std::begin(hero_.skillIds), std::end(hero_.skillIds), kNoSkillId);
        // The hero holds only the sword, at level 1, with no points; every other skill slot is
        // kNoSkillId.
        hero_.skillIds[0] = kSword;
        hero_.skillLevels[0] = 1;
        hero_.skillPoints = 0;
        savedSound_ = SoundEnabled;
        // Sound is switched on so learning requests its sound; the old value is restored in
        // TearDown.
        SoundEnabled = 1;
        SetSFXRequestObserverForTests(&KeepSound);
        Sounds().clear();
        EquipLog().clear();
        TomeScroll = 0;
    }
    void TearDown() override {
        SetSFXRequestObserverForTests(nullptr);
        SoundEnabled = savedSound_;
        // Deletes whatever the test or LearnAbility left on the belt. It then clears the globals
        // that may still point at those items or at a stack item such as the crossbow.
        for (Item*& slot : hero_.abilitySlots) {
            delete slot;
            slot = nullptr;
        }
        hero_.reference19 = nullptr;
        SelectedSkillItem = nullptr;
        ActiveItem = nullptr;
        // Flushes the items PutAbilityInBeltSlot queued for deletion.
        DeleteQueuedObjects();
        // Only the records added by AddAbility are deleted; the saved list's records are put back
        // untouched.
        for (AbilityRecord* a : AbilityList) delete a;
        AbilityList = savedAbilities_;
        SkillDB = savedSkills_;
        env_.reset();
    }
    // A castable ability shares the fixture's spell_; a null spell keeps an ability off the belt.
    // The record stays owned by AbilityList until TearDown deletes it.
    AbilityRecord* AddAbility(int32_t skill, int32_t level, bool castable) {
        AbilityRecord* a = new AbilityRecord();
        a->name = "ability " + std::to_string(skill) + "/" + std::to_string(level);
        a->skillId = skill;
        a->level = level;
        a->spell = castable ? &spell_ : nullptr;
        AbilityList.push_back(a);
        return a;
    }
    AbilityRecord* Ability(size_t i) { return AbilityList[i]; }

    ScopedHudState hudState_;
    TempDir user_;
    std::unique_ptr<ScopedEnv> env_;
    Spell spell_;
    Player hero_;
    std::vector<AbilityRecord*> savedAbilities_;
    std::vector<SkillRecord> savedSkills_;
    int32_t savedSound_ = 0;
};

TEST_F(SkillTomeTest, OnlyTheNextAbilityOfAHeldSkillIsLearnableAndOnlyWithAPoint) {
    // With no points nothing is learnable, and LearnAbility refuses without touching the level.
    for (size_t i = 0; i < AbilityList.size(); ++i) EXPECT_FALSE(AbilityLearnable(Ability(i))) << "no points, " << i;
    EXPECT_FALSE(LearnAbility(Ability(1)));
    EXPECT_EQ(hero_.skillLevels[0], 1);
    hero_.skillPoints = 1;
    // With one point, an ability is learnable when its level equals the held skill's level. The
    // sword is at 1, so entries 1 and 4 pass, castable or not. Entry 0 is already known, entry 2
    // is a level too high, and entry 3 belongs to a skill the hero does not hold.
    const bool expected[] = {false, true, false, false, true};
    for (size_t i = 0; i < AbilityList.size(); ++i) EXPECT_EQ(AbilityLearnable(Ability(i)), expected[i]) << i;
}

TEST_F(SkillTomeTest, LearningSpendsAPointRaisesTheSkillAndPutsTheWeaponsBackAround) {
    hero_.skillPoints = 2;
    RecordingItem crossbow("crossbow");
    // reference19 reports slot 8, and learning takes it off and puts it back on, in that order.
    hero_.reference19 = &crossbow;
    ASSERT_TRUE(LearnAbility(Ability(1)));
    EXPECT_EQ(hero_.skillPoints, 1);
    EXPECT_EQ(hero_.skillLevels[0], 2);
    EXPECT_EQ(EquipLog(), (std::vector<std::string>{"off crossbow 8", "on crossbow 8"}));
    EXPECT_EQ(std::count(Sounds().begin(), Sounds().end(), "prayer"), 1);
    ASSERT_NE(hero_.abilitySlots[0], nullptr);
    EXPECT_EQ(static_cast<SkillItem*>(hero_.abilitySlots[0])->ability, Ability(1));
    // Starts true, so the check passes only if the read writes false.
    bool achieved = true;
    ASSERT_TRUE(SteamAPI_Init());
    ASSERT_TRUE(SteamUserStats()->GetAchievementForTests(kMastery, &achieved));
    EXPECT_FALSE(achieved) << "a higher ability of the skill is still to come";
    SteamAPI_ShutdownForTests();
}

TEST_F(SkillTomeTest, TheLastAbilityOfASkillAwardsItsAchievement) {
    ASSERT_TRUE(SteamAPI_Init());
    // Level 2 with the sword's highest record, level 2, still to learn: learning it awards
    // kMastery. SteamAPI_Init is called before learning.
    hero_.skillLevels[0] = 2;
    hero_.skillPoints = 1;
    ASSERT_TRUE(LearnAbility(Ability(2)));
    // Starts false, so only an awarded achievement passes.
    bool achieved = false;
    ASSERT_TRUE(SteamUserStats()->GetAchievementForTests(kMastery, &achieved));
    EXPECT_TRUE(achieved);
    SteamAPI_ShutdownForTests();
}

TEST_F(SkillTomeTest, AFullBeltStillLearnsButAddsNoItem) {
    hero_.skillPoints = 1;
    std::vector<Item*> belt;
    // Every belt slot is filled; TearDown deletes these items.
    for (Item*& slot : hero_.abilitySlots) {
        slot = new SkillItem(Ability(0));
        belt.push_back(slot);
    }
    ASSERT_TRUE(LearnAbility(Ability(1)));
    EXPECT_EQ(hero_.skillLevels[0], 2);
    // Compares the slots pointer by pointer: no slot was replaced or added.
    EXPECT_EQ(std::vector<Item*>(std::begin(hero_.abilitySlots), std::end(hero_.abilitySlots)), belt);
}

TEST_F(SkillTomeTest, ScrollingStaysWithinTheThreeFirstRowsAndTheArrowsShowTheEnds) {
    const struct {
        int32_t delta, scroll, up, down;
    } steps[] = {{-1, 0, 3, 0}, {1, 1, 0, 0}, {1, 2, 0, 3}, {1, 2, 0, 3}, {-5, 0, 3, 0}, {5, 2, 0, 3}};
    for (const auto& s : steps) {
        ScrollTome(s.delta);
        EXPECT_EQ(TomeScroll, s.scroll);
        EXPECT_EQ(TomeArrowPicture(true, false, false), s.up);
        EXPECT_EQ(TomeArrowPicture(false, false, false), s.down);
    }
    TomeScroll = 1;
    // At scroll 1 the up arrow's picture is 1 with the second argument set, and 2 with the third
    // set as well.
    EXPECT_EQ(TomeArrowPicture(true, true, false), 1);
    EXPECT_EQ(TomeArrowPicture(true, true, true), 2);
}

TEST_F(SkillTomeTest, ThePickerOffersKnownCastableAbilitiesAndFillsTheSlot) {
    // A slot counts only when it knows a castable ability, one below its level. The sword at 1
    // knows its level 0; the axe at 0 knows nothing, and at 1 knows its level 0.
    EXPECT_EQ(CountSkillSlotsWithAbilities(), 1);
    hero_.skillIds[1] = kAxe;
    hero_.skillLevels[1] = 0;
    EXPECT_EQ(CountSkillSlotsWithAbilities(), 1) << "level 0 knows nothing of the axe";
    hero_.skillLevels[1] = 1;
    EXPECT_EQ(CountSkillSlotsWithAbilities(), 2);
    const auto rows = AbilityPickerRows();
    ASSERT_EQ(rows.size(), 2u);
    // Each row holds one skill slot's known castable abilities: the sword's level 0, then the
    // axe's level 0.
    EXPECT_EQ(rows[0], (std::vector<AbilityRecord*>{Ability(0)}));
    EXPECT_EQ(rows[1], (std::vector<AbilityRecord*>{Ability(3)}));
    // Rows stack upward: with two rows, the first lies two steps above the belt's offset.
    // Normal interface at 1280 x 720: belt's left edge 128, bar height 128.
    UpdateScreenLayout();
    const int32_t barTop = Layout.screenHeight - BottomBarHeight();
    // interfaceX 128 and bar height 128 give barTop 592. For belt slot 3, x0 = 3 × 36 + 626 + 128
    // = 862. The first row's top is 592 + 47 − 72 = 567 and the second's is 603, one step of 36
    // lower.
    const int32_t x0 = (3 + 0) * 36 + 626 + Layout.interfaceX;
    EXPECT_EQ(AbilityPickerAt(3, x0 + 5, barTop + 47 - 72 + 5), Ability(0));
    EXPECT_EQ(AbilityPickerAt(3, x0 + 5, barTop + 47 - 36 + 5), Ability(3));
    EXPECT_EQ(AbilityPickerAt(3, x0 + 33, barTop + 47 - 36 + 5), nullptr);

    // The slot's old item is also the selected and active item, so the replacement must move both
    // globals off it.
    SkillItem* old = new SkillItem(Ability(0));
    hero_.abilitySlots[3] = old;
    SelectedSkillItem = old;
    ActiveItem = old;
    // Counted before the call, so exactly one new queued deletion, the old item, is expected.
    const size_t queued = QueuedDeletionCountForTests();
    PutAbilityInBeltSlot(3, Ability(3));
    ASSERT_NE(hero_.abilitySlots[3], nullptr);
    EXPECT_EQ(static_cast<SkillItem*>(hero_.abilitySlots[3])->ability, Ability(3));
    EXPECT_EQ(SelectedSkillItem, hero_.abilitySlots[3]);
    EXPECT_NE(ActiveItem, old);
    EXPECT_EQ(QueuedDeletionCountForTests(), queued + 1) << "the replaced item goes through the deletion queue";
}

// The window, with everything the tome draws or takes clicks on inside it, stays clear of the
// bottom bar (its ability belt takes the picker's clicks while the tome is open) on a
// 1280 x 720 screen; on a screen tall enough it keeps its place 304 pixels above the middle.
TEST_F(SkillTomeTest, TheWindowAndItsControlsLieInsideItAndAboveTheBottomBar) {
    struct Case {
        int32_t width, height;
        int32_t large;
        // With −1 only the bottom bar bounds the window. At 1280 × 1024 there is room, and the top
        // is the middle, 512, less 304 = 208.
        int32_t wantTop;  // -1: only "above the bar"
    };
    for (const Case& k : {Case{1280, 720, 0, -1}, Case{1024, 768, 0, -1}, Case{1280, 1024, 0, 512 - 304}}) {
        SCOPED_TRACE(std::to_string(k.width) + " x " + std::to_string(k.height));
        // Starts from a default layout, so only the screen size and interface size come from the
        // case.
        Layout = ScreenLayoutState();
        Layout.screenWidth = k.width;
        Layout.screenHeight = k.height;
        Layout.largeInterface = k.large;
        const SkillTomePlaces t = SkillTomeLayout(kSkillTomeHeight);
        const SDL_Rect window = {static_cast<Sint16>(t.left), static_cast<Sint16>(t.top), kSkillTomeWidth,
                                 kSkillTomeHeight};
        auto inside = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
            return x >= window.x && y >= window.y && x + w <= window.x + window.w && y + h <= window.y + window.h;
        };
        EXPECT_GE(t.top, 0);
        EXPECT_LE(t.top + kSkillTomeHeight, k.height - BottomBarHeight()) << "the window runs onto the bottom bar";
        if (k.wantTop >= 0) {
            EXPECT_EQ(t.top, k.wantTop);
        }
        // Centred horizontally: left is half the screen width less 416, e.g. 640 − 416 = 224 on
        // 1280.
        EXPECT_EQ(t.left, k.width / 2 - 416);
        EXPECT_TRUE(inside(t.close.x, t.close.y, t.close.w, t.close.h));
        EXPECT_TRUE(inside(t.arrowX, t.upY, 32, 40));
        EXPECT_TRUE(inside(t.arrowX, t.downY, 32, 40));
        EXPECT_LE(t.upY + 40, t.downY) << "the arrows overlap";
        EXPECT_TRUE(inside(t.left + 400, t.pointsY, 120, 24)) << "the skill points line";
        for (int32_t r = 0; r < kTomeRows; ++r) {
            // A row's frame is 760 × 80 at (left + 24, RowTop + 48). Its last square, level 7, is
            // 64 × 64 at left + 136 + 80 × 7 = left + 696 and RowTop + 64. Both must lie inside
            // the window.
            EXPECT_TRUE(inside(t.left + 24, t.RowTop(r) + 48, 760, 80)) << "row " << r;
            EXPECT_TRUE(inside(t.left + 136 + 80 * 7, t.RowTop(r) + 64, 64, 64)) << "row " << r;
        }
        // The last row's frame must end at or above the skill points line.
        EXPECT_LE(t.RowTop(kTomeRows - 1) + 48 + 80, t.pointsY) << "the last row runs into the points line";
    }
}

// The open tome over the play screen, on a real 1280 x 720 surface with the game's data.
class SkillTomeWindowTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        savedAbilities_ = AbilityList;
        AbilityList.clear();
        // Three castable sword abilities, levels 0–2, and a sword held at 3, so all three are
        // known and fill one picker row of three. The hero and layout saved here are restored in
        // TearDown.
        for (int32_t level = 0; level < 3; ++level) {
            AbilityRecord* a = new AbilityRecord();
            a->name = "Stinging Lunge " + std::to_string(level);
            a->skillId = kSword;
            a->level = level;
            a->spell = &spell_;
            AbilityList.push_back(a);
        }
        savedHero_ = CurrentPlayer;
        CurrentPlayer = &hero_;
        std::fill(std::begin(hero_.skillIds), std::end(hero_.skillIds), kNoSkillId);
        hero_.skillIds[0] = kSword;
        hero_.skillLevels[0] = 3;
        TomeScroll = 0;
        savedLayout_ = Layout;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            CurrentPlayer = savedHero_;
            for (AbilityRecord* a : AbilityList) delete a;
            AbilityList = savedAbilities_;
            Layout = savedLayout_;
        }
        MenuScreenTest::TearDown();
    }
    Spell spell_;
    Player hero_;
    Player* savedHero_ = nullptr;
    std::vector<AbilityRecord*> savedAbilities_;
    ScreenLayoutState savedLayout_;
};

// The picker opened over the belt while the tome is open: the tooltip of the ability under the
// pointer lies on top of the tome, whole, whichever belt slot the picker serves.
TEST_F(SkillTomeWindowTest, ThePickersTooltipShowsWholeOverTheTome) {
    const int32_t barTop = Layout.screenHeight - BottomBarHeight();
    // Belt slots at both ends and between, so the picker stands at different places over the tome.
    for (int32_t slot : {0, 4, 6, 8}) {
        SCOPED_TRACE("belt slot " + std::to_string(slot));
        Layout.abilityPickerOpen = 1;
        Layout.abilityPickerSlot = slot;
        // The picker's row of three stands one step above the belt's offset.
        const int32_t x = slot * 36 + 626 + Layout.interfaceX + 40;
        const int32_t y = barTop + 47 - 36 + 10;
        ASSERT_NE(AbilityPickerAt(slot, x, y), nullptr);
        Script("wait 40\nmove " + std::to_string(x) + " " + std::to_string(y) + "\nwait 40\nkey escape\n");
        // Runs the window on the script: the move, then Escape closes it.
        ShowSkillTome();
        const SDL_Rect box = LastTooltipBoxForTests();
        ASSERT_GT(box.w, 0);
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> shown(NewScreenSized(1280, 720), SDL_FreeSurface);
        SDL_BlitSurface(ScreenSurface, nullptr, shown.get(), nullptr);
        // Drawing the tooltip again on top changes nothing when it was already wholly on top.
        ShowAbilityPickerTooltip(slot);
        EXPECT_EQ(LastTooltipBoxForTests().x, box.x);
        EXPECT_EQ(LastTooltipBoxForTests().y, box.y);
        EXPECT_EQ(CountDifferentPixels(ScreenSurface, box.x, box.y, shown.get(), box.x, box.y, box.w, box.h), 0)
            << "part of the tooltip is hidden";
    }
}

// The picker stands over the tome's lowest rows: where one of its icons covers a tome ability,
// the tooltip is the picker's, the icon on top (the one a click there puts on the belt).
TEST_F(SkillTomeWindowTest, ThePickerOnTopOfATomeAbilityShowsItsOwnTooltip) {
    // Five skills, each with abilities at levels 0 to 7, all known: five tome rows and five
    // picker rows.
    for (int32_t s = 1; s < kTomeRows; ++s) {
        // Skill slots 1 and up get consecutive ids after kSword. Each is at level 8, so abilities
        // of levels 0–7 are all known.
        hero_.skillIds[s] = kSword + s;
        hero_.skillLevels[s] = 8;
        for (int32_t level = 0; level < 8; ++level) {
            AbilityRecord* a = new AbilityRecord();
            a->name = "Knack " + std::to_string(s) + "." + std::to_string(level);
            a->skillId = kSword + s;
            a->level = level;
            a->spell = &spell_;
            AbilityList.push_back(a);
        }
    }
    const SkillTomePlaces tome = SkillTomeLayout(kSkillTomeHeight);
    // Edges are inclusive, as the tome treats a pointer on an ability's border as pointing at it.
    auto onTomeAbility = [&](int32_t x, int32_t y) {
        for (int32_t r = 0; r < kTomeRows; ++r) {
            for (int32_t level = 0; level < 8; ++level) {
                const int32_t ax = tome.left + 136 + 80 * level, ay = tome.RowTop(r) + 64;
                if (x >= ax && x <= ax + 64 && y >= ay && y <= ay + 64) return true;
            }
        }
        return false;
    };
    int32_t checked = 0;
    // Scans every belt slot's picker over the tome's width on an 8-pixel grid, and stops after
    // three hits; each hit runs the whole window.
    for (int32_t slot = 0; slot < 9 && checked < 3; ++slot) {
        Layout.abilityPickerOpen = 1;
        Layout.abilityPickerSlot = slot;
        for (int32_t y = 0; y < Layout.screenHeight && checked < 3; y += 8) {
            for (int32_t x = tome.left; x < tome.left + 832 && checked < 3; x += 8) {
                AbilityRecord* picked = AbilityPickerAt(slot, x, y);
                // Only points where a picker ability and a tome ability square overlap are tried.
                if (picked == nullptr || !onTomeAbility(x, y)) continue;
                SCOPED_TRACE("belt slot " + std::to_string(slot) + " at " + std::to_string(x) + "," +
                             std::to_string(y));
                Script("wait 40\nmove " + std::to_string(x) + " " + std::to_string(y) + "\nwait 40\nkey escape\n");
                ShowSkillTome();
                EXPECT_EQ(LastTooltipTitleForTests(), picked->name) << "the tooltip of the ability under the picker";
                ++checked;
                // Skips past this icon, so the next hit is at least 72 pixels further along.
                x += 64;
            }
        }
    }
    // At least one overlap must exist, or the test would check nothing.
    EXPECT_GT(checked, 0) << "the picker covers no tome ability in this layout";
}

// The row headings (a skill's name and the hero's level in it) and the ability squares, drawn
// and pointed at from the rectangles the layout gives: no heading of a shipped skill touches
// an ability square or a row's frame, in the normal and the doubled interface, on narrow and
// wide screens, and every heading lies inside the window.
TEST_F(SkillTomeWindowTest, NoAbilitySquareCoversARowLabel) {
#ifdef VAULTMERE_SOURCE_DIR
    // Skill names are pulled from the shipped skillDB.xml line by line. 13 is the length of <skill
    // name=", and each name runs to the next quote.
    std::ifstream file(std::string(VAULTMERE_SOURCE_DIR) + "/data/game/skillDB.xml");
    ASSERT_TRUE(file.good());
    std::vector<std::string> names;
    for (std::string line; std::getline(file, line);) {
        const size_t at = line.find("<skill name=\"");
        if (at == std::string::npos) continue;
        const size_t from = at + 13;
        names.push_back(line.substr(from, line.find('"', from) - from));
    }
    // At least seven names are required, so a short or unread file fails rather than passing.
    ASSERT_GE(names.size(), 7u);
    // Edges are included when an ability is pointed at or clicked.
    const auto touches = [](const SDL_Rect& label, const SDL_Rect& square) {
        return label.x <= square.x + square.w && square.x <= label.x + label.w && label.y <= square.y + square.h &&
               square.y <= label.y + label.h;
    };
    // Frames use a strict overlap, so a label may share an edge with a row's frame but not with an
    // ability square.
    const auto overlaps = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    struct Screen {
        int32_t width, height;
    };
    // Both interface sizes on three screen shapes. Nothing is drawn here; only the layout's
    // rectangles are compared.
    for (const int32_t large : {0, 1}) {
        for (const Screen screen : {Screen{1024, 768}, Screen{1280, 720}, Screen{1920, 1080}}) {
            Layout.largeInterface = large;
            Layout.screenWidth = screen.width;
            Layout.screenHeight = screen.height;
            const SkillTomePlaces tome = SkillTomeLayout(kSkillTomeHeight);
            for (const std::string& name : names) {
                // The heading is the skill's name, two spaces and a two-digit level.
                const std::string label = name + "  " + std::to_string(10);
                const int32_t w = TextWidth(label, LabelFont), h = TextHeight(label, LabelFont);
                ASSERT_GT(w, 0);
                for (int32_t r = 0; r < kTomeRows; ++r) {
                    SCOPED_TRACE(label + ", row " + std::to_string(r) + (large != 0 ? ", large" : ", normal") + " " +
                                 std::to_string(screen.width) + " x " + std::to_string(screen.height));
                    // NameRect must keep the text's size and place it inside the window on the
                    // left, right and bottom.
                    const SDL_Rect at = tome.NameRect(r, w, h);
                    EXPECT_EQ(at.w, w);
                    EXPECT_EQ(at.h, h);
                    EXPECT_GE(at.x, tome.left);
                    EXPECT_LE(at.y + at.h, tome.top + kSkillTomeHeight);
                    EXPECT_LE(at.x + at.w, tome.left + kSkillTomeWidth);
                    // Every row's frame and all eight squares of every row are checked, not only
                    // those of the label's own row.
                    for (int32_t other = 0; other < kTomeRows; ++other) {
                        const SDL_Rect frame = {static_cast<Sint16>(tome.left + 24),
                                                static_cast<Sint16>(tome.RowTop(other) + 48), 760, 80};
                        EXPECT_FALSE(overlaps(at, frame)) << "the frame of row " << other;
                        for (int32_t level = 0; level < 8; ++level) {
                            EXPECT_FALSE(touches(at, tome.AbilityRect(other, level)))
                                << "the ability of level " << level << " in row " << other;
                        }
                    }
                }
            }
        }
    }
#endif
}

}  // namespace
