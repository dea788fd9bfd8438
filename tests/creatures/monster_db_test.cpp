// The monster, speech and maneuver-template databases.
#include "creatures/monster_db.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/tweak.h"
#include "creatures/maneuver.h"
#include "creatures/speech_db.h"
#include "creatures/spell.h"

namespace {

// Each test starts from empty monster, speech, maneuver-template and spell tables and a tweak
// table that holds only "corpse time" at 20. That value is why a bare record's corpseTimer comes
// out as 20.
class MonsterDbTest : public ::testing::Test {
protected:
    // The tables are also cleared on the way in, so records left by any earlier test in the same
    // binary cannot change lookups or table sizes here.
    void SetUp() override {
        ClearMonsterDB();
        ClearSpeechDB();
        ClearManeuverTemplates();
        ClearSpellTable();
        ClearTweakVals();
        const char* tweaks = "<tweakDB><tweak name=\"corpse time\" ival=\"20\" fval=\"20\"/></tweakDB>";
        LoadTweakValsFromBuffer(tweaks, std::strlen(tweaks));
    }
    void TearDown() override {
        ClearMonsterDB();
        ClearSpeechDB();
        ClearManeuverTemplates();
        ClearSpellTable();
        ClearTweakVals();
    }
    // The file name given here is the one the loader puts in its error messages;
    // LookupsAndBrokenFiles looks for "monDB.xml" in the captured stderr.
    static bool LoadMonsters(const std::string& xml) { return monDBLoadFromText(xml.data(), xml.size(), "monDB.xml"); }
    static bool LoadTemplates(const std::string& xml) {
        return LoadManeuverTemplatesFromTextForTests(xml.data(), xml.size(), "manTemplateDB.xml");
    }
};

// A record with only a name takes its name as both display name and parent name, gets the listed
// defaults, and takes the first loaded speech profile as its speech profile.
TEST_F(MonsterDbTest, ABareRecordGetsTheDefaults) {
    const std::string speech = "<speech><profile name=\"first\"/><profile name=\"second\"/></speech>";
    LoadSpeechDBFromTextForTests(speech.data(), speech.size(), "speech.xml");
    ASSERT_TRUE(LoadMonsters("<monDB><monster name=\"A\"/></monDB>"));
    ASSERT_EQ(MonsterTable.size(), 1u);
    const MonsterRecord& r = *MonsterTable[0];
    EXPECT_EQ(r.displayName, "A");
    EXPECT_EQ(r.parentName, "A");
    EXPECT_EQ(r.taxa, "Other");
    EXPECT_EQ(r.splat, "blood");
    EXPECT_EQ(r.aggressiveness, 7);
    EXPECT_EQ(r.spellPercentage, 5);
    EXPECT_EQ(r.span, 15);
    EXPECT_EQ(r.tiny, 1);
    EXPECT_EQ(r.corpseTimer, 20);
    EXPECT_TRUE(r.cancharm);
    EXPECT_TRUE(r.canstun);
    EXPECT_EQ(r.xpValue, 0);
    ASSERT_NE(r.speechProfile, nullptr);
    EXPECT_EQ(r.speechProfile->name, "first");
}

// The child inherits the parent's values set before the child element opened: level, sprites,
// damage, resistances, stats and AI. It does not inherit the spell and on-hit lists. The table
// holds records in closing order, so the child comes first, while recordIndex follows opening
// order, so the child's index is the larger.
TEST_F(MonsterDbTest, NestedRecordsInheritWhatWasSetBeforeThem) {
    const std::string spells = "<spellDB><spell name=\"Zap\"/></spellDB>";
    spellDBLoadFromText(spells.data(), spells.size(), "spellDB.xml");
    ASSERT_TRUE(LoadMonsters(
        "<monDB><monster name=\"Parent\" displayName=\"Shown\" level=\"3\">"
        "<idleSprite right=\"r\" left=\"l\" up=\"u\" down=\"d\"/><damage slashing=\"4\"/>"
        "<resistances toxic=\"2\"/><stats numFig=\"2\" steal=\"5\"/><spell name=\"Zap\"/>"
        "<onhit spell=\"Zap\" onechancein=\"3\"/><ai aggressiveness=\"2\"/>"
        "  <monster name=\"Child\"><stats numWiz=\"1\"/></monster>"
        "<stats numRog=\"9\"/></monster></monDB>"));
    ASSERT_EQ(MonsterTable.size(), 2u);
    const MonsterRecord& child = *MonsterTable[0];
    const MonsterRecord& parent = *MonsterTable[1];
    EXPECT_EQ(child.name, "Child");
    EXPECT_EQ(child.displayName, "Child");
    EXPECT_EQ(child.parentName, "Parent");
    EXPECT_GT(child.recordIndex, parent.recordIndex);
    EXPECT_EQ(child.level, 3);
    EXPECT_EQ(child.idleSprite[1], "l");
    EXPECT_EQ(child.damage[1], 4);
    // Index 7 of the resistances is the toxic slot; index 1 of damage is slashing and index 0 is
    // crushing, as the cases below also use.
    EXPECT_EQ(child.resistances[7], 2);
    EXPECT_EQ(child.numFig, 2);
    EXPECT_EQ(child.numWiz, 1);
    EXPECT_EQ(child.numRog, 0);  // set after the child opened
    EXPECT_EQ(child.steal, 5);
    EXPECT_EQ(child.aggressiveness, 2);
    EXPECT_TRUE(child.spells.empty());
    EXPECT_TRUE(child.onHitSpells.empty());
    EXPECT_EQ(parent.numWiz, 0);
    EXPECT_EQ(parent.numRog, 9);
    EXPECT_EQ(parent.spells.size(), 1u);
    ASSERT_EQ(parent.onHitSpells.size(), 1u);
    EXPECT_EQ(parent.onHitSpells[0].oneChanceIn, 3);
    EXPECT_EQ(monDBFindByDisplayName("Shown"), &parent);
}

// A negative stat, an unknown damage word, a buff id outside its table and an unknown spell are
// each skipped without failing the load. The earlier steal of 3 therefore survives the later -1.
// Primary id 5 and secondary id 23 are accepted, while primary id 6 and secondary ids 99 and -1
// are not.
TEST_F(MonsterDbTest, BadValuesAreIgnoredAndStayInBounds) {
    ASSERT_TRUE(LoadMonsters(
        "<monDB><monster name=\"B\" level=\"15\"><stats steal=\"3\"/><stats steal=\"-1\" zomby=\"-1\"/>"
        "<damage bogus=\"3\" crushing=\"2\"/><secondarybuff id=\"99\" amount=\"7\"/>"
        "<secondarybuff id=\"-1\" amount=\"7\"/><primarybuff id=\"6\" amount=\"7\"/>"
        "<primarybuff id=\"5\" amount=\"4\"/><secondarybuff id=\"23\" amount=\"6\"/>"
        "<spell name=\"Unknown\"/></monster></monDB>"));
    ASSERT_EQ(MonsterTable.size(), 1u);
    const MonsterRecord& r = *MonsterTable[0];
    EXPECT_EQ(r.steal, 3);
    EXPECT_EQ(r.zomby, 0);
    EXPECT_EQ(r.damage[0], 2);
    EXPECT_EQ(r.primaryBuffs[5], 4);
    EXPECT_EQ(r.secondaryBuffs[23], 6);
    // Slots 0 to 4 staying at zero shows that the rejected primary id 6 landed in no other slot.
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(r.primaryBuffs[i], 0);
    EXPECT_TRUE(r.spells.empty());
}

// A damage-type word that differs only in case is no damage type: it is reported and its
// value reaches no type, whichever order the two attributes come in.
TEST_F(MonsterDbTest, EachDamageWordGivesItsOwnValue) {
    // type is the slot in the damage or resistances table that the case checks, and value is what
    // that slot must hold afterwards.
    struct Case {
        const char* element;
        const char* attributes;
        int32_t type;
        int32_t value;
    };
    // In the first three cases a wrong-case word sits beside the right one in either order, and
    // only the right one's value lands. In the last case the wrong-case word stands alone, so slot
    // 1 stays 0.
    const Case cases[] = {
        {"damage", "Crushing=\"5\" crushing=\"7\"", 0, 7},
        {"damage", "crushing=\"7\" Crushing=\"5\"", 0, 7},
        {"resistances", "TOXIC=\"9\" toxic=\"2\"", 7, 2},
        {"damage", "Slashing=\"3\"", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // The table is emptied for each case, so MonsterTable[0] is always this case's "W".
        ClearMonsterDB();
        testing::internal::CaptureStderr();
        ASSERT_TRUE(LoadMonsters(std::string("<monDB><monster name=\"W\"><") + c.element + " " + c.attributes +
                                 "/></monster></monDB>"));
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("unknown damage type"), std::string::npos) << errors;
        ASSERT_EQ(MonsterTable.size(), 1u);
        const MonsterRecord& r = *MonsterTable[0];
        const int32_t* table = std::string(c.element) == "damage" ? r.damage : r.resistances;
        EXPECT_EQ(table[c.type], c.value);
    }
}

// Both lookups return nullptr on an empty table. A second load appends to the table, and a
// repeated name still finds the first record. Name lookup is case-sensitive. recordIndex keeps
// counting across loads, so the second load's record gets 1.
TEST_F(MonsterDbTest, LookupsAndBrokenFiles) {
    EXPECT_EQ(monDBFindByName("X"), nullptr);
    EXPECT_EQ(monDBFindByDisplayName("X"), nullptr);
    ASSERT_TRUE(LoadMonsters("<monDB><monster name=\"X\" displayName=\"First\"/></monDB>"));
    ASSERT_TRUE(LoadMonsters("<monDB><monster name=\"X\" displayName=\"Second\"/></monDB>"));
    EXPECT_EQ(monDBFindByName("X")->displayName, "First");
    EXPECT_EQ(monDBFindByName("x"), nullptr);
    EXPECT_EQ(MonsterTable[1]->recordIndex, 1);
    // A broken file keeps the records that closed before the error and reports where.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadMonsters("<monDB><monster name=\"Y\"/><monster name=\"Z\">\n<oops></monDB>"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("monDB.xml"), std::string::npos) << err;
    EXPECT_NE(err.find("line 2"), std::string::npos) << err;
    EXPECT_NE(monDBFindByName("Y"), nullptr);
    EXPECT_EQ(monDBFindByName("Z"), nullptr);
}

// A speech line outside any profile is dropped, as is an unknown type such as "other"; neither
// appears in P's three lists. DefaultSpeechProfile is nullptr until a file loads and is the first
// profile afterwards.
TEST_F(MonsterDbTest, SpeechProfilesKeepFileOrderAndKnownTypes) {
    const std::string xml =
        "<speech><speech type=\"insult\" text=\"stray\"/><profile name=\"P\">"
        "<speech type=\"insult\" text=\"a\"/><speech type=\"injured\" text=\"b\"/><speech type=\"dead\" text=\"c\"/>"
        "<speech type=\"other\" text=\"d\"/></profile><profile name=\"Q\"/></speech>";
    EXPECT_EQ(DefaultSpeechProfile(), nullptr);
    ASSERT_TRUE(LoadSpeechDBFromTextForTests(xml.data(), xml.size(), "speech.xml"));
    ASSERT_EQ(SpeechProfileList.size(), 2u);
    const SpeechProfile& p = *SpeechProfileList[0];
    EXPECT_EQ(p.insults, std::vector<std::string>{"a"});
    EXPECT_EQ(p.injured, std::vector<std::string>{"b"});
    EXPECT_EQ(p.dead, std::vector<std::string>{"c"});
    EXPECT_EQ(SpeechProfileList[1]->name, "Q");
    EXPECT_EQ(DefaultSpeechProfile(), &p);
}

// In a row, '#' becomes 2 and sets hasWall, '@' becomes 1, and '.' or any other character becomes
// 0. Only the first width characters of a row and the first height rows are read. Templates are
// found by the number in their name.
TEST_F(MonsterDbTest, ManeuverRowsFillTheGrid) {
    ASSERT_TRUE(LoadTemplates(
        "<templates><template name=\"4\" width=\"3\" height=\"2\" art=\"a\" icon=\"i\" affectsPlayer=\"1\">"
        "<row text=\"#.@\"/><row text=\"@\"/><row text=\"###\"/></template>"
        "<template name=\"5\" width=\"2\" height=\"2\"/>"
        "<template name=\"4\" width=\"1\" height=\"1\"><row text=\"x@\"/></template>"
        "<template name=\"6\" width=\"100000\" height=\"100000\"><row text=\"#\"/></template></templates>"));
    ASSERT_EQ(ManeuverTemplateTable.size(), 4u);
    const ManeuverTemplate& t = *ManeuverTemplateTable[0];
    EXPECT_EQ(t.grid, (std::vector<uint8_t>{2, 0, 1, 1, 0, 0}));  // short row padded, surplus row ignored
    EXPECT_TRUE(t.hasWall);
    EXPECT_EQ(t.affectsPlayer, 1);
    EXPECT_EQ(t.art, "a");
    const ManeuverTemplate& empty = *ManeuverTemplateTable[1];
    // A template with no rows still gets width times height zero cells.
    EXPECT_EQ(empty.grid, (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_FALSE(empty.hasWall);
    // "x@" at width 1 keeps only the 'x', which gives a single 0 cell.
    EXPECT_EQ(FindManeuverTemplate(4), ManeuverTemplateTable[2]);  // the later one of a number
    EXPECT_EQ(ManeuverTemplateTable[2]->grid, std::vector<uint8_t>{0});
    EXPECT_EQ(ManeuverTemplateTable[3]->grid.size(), 0u);  // a grid that does not fit gets no cells
    EXPECT_EQ(FindManeuverTemplate(9), nullptr);
    // With templates loaded, -1 finds one; once the table is cleared it finds none.
    EXPECT_NE(FindManeuverTemplate(-1), nullptr);
    ClearManeuverTemplates();
    EXPECT_EQ(FindManeuverTemplate(-1), nullptr);
}

}  // namespace
