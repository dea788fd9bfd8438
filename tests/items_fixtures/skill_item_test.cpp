// Skill items: using one, saving it by spell name (by spell-list position in older files),
// a spell the database no longer has, and the shared large icon.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "core/save_stream.h"
#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "creatures/spell.h"
#include "interface/ui_services.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/skill_item.h"
#include "levels/tutorial.h"
#include "media/sprite.h"

namespace {

// Tests SkillItem, an item built from an AbilityRecord. It covers Use selecting the ability and
// posting a notice to a running tutorial, names and descriptions taken from the spell, and "Bug!"
// when there is no spell. It also covers saving by spell name (by list position for 1.0.8 files),
// a spell that is gone at load time, a -1 word written for a missing spell, and a large icon
// sprite shared by icon name. SetUp resets the spell table and skill database, pushes three spells
// onto SpellList, and registers Lunge and Frost Nip abilities with one shared icon path. TearDown
// clears the selection and tutorial globals before resetting the tables.
class SkillItemTest : public testing::Test {
protected:
    void SetUp() override {
        ClearSpellTable();
        ResetSkillDB();
        for (const char* name : {"Ember Lick", "Frost Nip", "Lunge"}) {
            Spell* spell = new Spell();
            spell->name = name;
            spell->description = std::string("About ") + name;
            SpellList.push_back(spell);
        }
        lunge_ = AddAbility("Lunge", "skills/test/shared_icon.png");
        frost_ = AddAbility("Frost Nip", "skills/test/shared_icon.png");
    }
    void TearDown() override {
        SelectedAbility = nullptr;
        SelectedSkillItem = nullptr;
        ActiveItem = nullptr;
        CurrentTutorial = nullptr;
        PendingTutorialNotices.clear();
        ResetSkillDB();
        ClearSpellTable();
    }
    // The spell is looked up by name, so this must run after the spells are pushed. The icon
    // picture is an in-memory 64x64, 32-bit surface.
    static AbilityRecord* AddAbility(const char* spellName, const char* icon) {
        AbilityRecord* ability = new AbilityRecord();
        ability->name = spellName;
        ability->spell = spellDBFindByName(spellName);
        ability->icon = icon;
        ability->SetIconPictureForTests(SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 64, 32, 0xFF0000, 0xFF00, 0xFF, 0));
        AbilityList.push_back(ability);
        return ability;
    }
    AbilityRecord* lunge_ = nullptr;
    AbilityRecord* frost_ = nullptr;
};

// With no tutorial running, Use selects the ability and makes the item active without posting
// notices. With one running, Use posts code 4 with the spell's name.
TEST_F(SkillItemTest, UsingSelectsTheAbilityAndReportsToARunningTutorial) {
    SkillItem item(lunge_);
    EXPECT_EQ(item.GetItemName(), "Lunge");
    EXPECT_EQ(item.GetDescription(), "About Lunge");
    EXPECT_EQ(item.Use(), 1);
    EXPECT_EQ(SelectedAbility, lunge_);
    EXPECT_EQ(ActiveItem, &item);
    EXPECT_TRUE(PendingTutorialNotices.empty()) << "no tutorial runs";

    Tutorial tutorial;
    CurrentTutorial = &tutorial;
    SkillItem frost(frost_);
    EXPECT_EQ(frost.Use(), 1);
    ASSERT_EQ(PendingTutorialNotices.size(), 1u);
    EXPECT_EQ(PendingTutorialNotices[0].code, 4);
    EXPECT_EQ(PendingTutorialNotices[0].name, "Frost Nip");

    // Without a spell nothing is selected and nothing reads a spell's icon.
    SelectedAbility = nullptr;
    // A default-constructed item has no spell. Use still returns 1, selects nothing, posts no
    // further notice although the tutorial is still current, and has no icon or cursor sprite.
    SkillItem empty;
    EXPECT_EQ(empty.Use(), 1);
    EXPECT_EQ(SelectedAbility, nullptr);
    EXPECT_EQ(empty.GetItemName(), "Bug!");
    EXPECT_EQ(empty.GetDescription(), "Bug!");
    EXPECT_EQ(empty.iconSprite, nullptr);
    EXPECT_EQ(empty.cursorSprite, nullptr);
    EXPECT_EQ(PendingTutorialNotices.size(), 1u);
}

// The 1.0.8 case stores a spell-list position instead of a name. Each case must read back exactly
// the bytes written and nothing more.
TEST_F(SkillItemTest, SavedByNameOrOldPositionAndAMissingSpellLoadsAsBug) {
    struct Case {
        const char* label;
        SaveVersion version;
        bool dropSpell;  // the spell database of the load no longer has it
        std::string name;
    };
    // The "spell gone" case must stay last, because it clears lunge_'s spell and renames the
    // list's last spell (Lunge, the third pushed) for the rest of the test.
    const Case cases[] = {
        {"by name", kCurrentSaveVersion, false, "Lunge"},
        {"by position in 1.0.8", kSaveV1_0_8, false, "Lunge"},
        {"spell gone", kCurrentSaveVersion, true, "Bug!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SkillItem item(lunge_);
        SaveWriter out;
        out.version = c.version;
        ASSERT_TRUE(item.Save(out));
        // The spell changes only after saving, so the save still holds Lunge's name. At load, the
        // name lookup then finds nothing and the item comes back as "Bug!" with no icon.
        if (c.dropSpell) {
            lunge_->spell = nullptr;
            SpellList.back()->name = "Renamed";
        }
        SaveReader in(out.Buffer());
        in.version = c.version;
        SkillItem back(in);
        EXPECT_FALSE(in.Failed());
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_EQ(back.GetItemName(), c.name);
        EXPECT_EQ(back.spell == nullptr, c.dropSpell);
        EXPECT_EQ(back.iconSprite == nullptr, c.dropSpell);
    }
}

// Writes an item without a spell followed by a Misc. This checks both the -1 marker and that
// reading stops exactly at its end.
TEST_F(SkillItemTest, AnItemWithoutSpellWritesMinusOneAndTheNextObjectStillLoads) {
    SkillItem empty;
    Misc lockpick(0);
    SaveWriter out;
    ASSERT_TRUE(WriteObjectRef(out, &empty));
    ASSERT_TRUE(WriteObjectRef(out, &lockpick));
    SaveWriter plain;
    empty.Item::Save(plain);
    // Presence byte, class key, Item block, then the word -1.
    const size_t spellWord = 1 + 4 + plain.BytesWritten();
    ASSERT_GT(out.Buffer().size(), spellWord + 4);
    EXPECT_EQ(std::vector<uint8_t>(out.Buffer().begin() + static_cast<std::ptrdiff_t>(spellWord),
                                   out.Buffer().begin() + static_cast<std::ptrdiff_t>(spellWord + 4)),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    SaveReader in(out.Buffer());
    // If the reader consumed too few or too many bytes after the -1, the second object would not
    // read back as a Misc with kind 0.
    GameObj* first = ReadObjectRef(in);
    GameObj* second = ReadObjectRef(in);
    EXPECT_FALSE(in.Failed()) << in.Error();
    SkillItem* skill = dynamic_cast<SkillItem*>(first);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->spell, nullptr);
    EXPECT_EQ(skill->GetItemName(), "Bug!");
    Misc* misc = dynamic_cast<Misc*>(second);
    ASSERT_NE(misc, nullptr);
    EXPECT_EQ(misc->Kind(), 0);
    EXPECT_EQ(in.Remaining(), 0u);
    delete first;
    delete second;
}

// Sprites live for the whole process, so a path no other test uses guarantees the "_big" entry
// does not exist yet.
TEST_F(SkillItemTest, TwoAbilitiesWithOneIconNameShareOneLargeSprite) {
    // A name no other test has made a sprite for (the sprite table lives as long as the process).
    lunge_->icon = frost_->icon = "skills/test/only_here.png";
    ASSERT_EQ(SpriteMgr_Find("skills/test/only_here.png_big"), nullptr);
    const size_t before = SpriteMgr_Count();
    SkillItem a(lunge_);
    SkillItem b(frost_);
    ASSERT_NE(a.iconSprite, nullptr);
    EXPECT_EQ(a.iconSprite, b.iconSprite);
    // Two items with the same icon name add exactly one sprite, keyed by the icon path plus
    // "_big". The cursor sprite is the spell's own icon.
    EXPECT_EQ(SpriteMgr_Count(), before + 1);
    EXPECT_EQ(SpriteMgr_Find("skills/test/only_here.png_big"), a.iconSprite);
    EXPECT_EQ(a.cursorSprite, lunge_->spell->iconSprite);
}

}  // namespace
