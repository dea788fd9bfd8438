// The skill database: skills, abilities and loadouts read from small fixture files, the
// pseudo-skills, the offered skills, and the hero's skill and ability levels.
#include "creatures/skill_db.h"

#include <gtest/gtest.h>

#include <cstring>
#include <physfs.h>
#include <set>

#include "core/lookup3.h"
#include "creatures/player.h"
#include "creatures/spell.h"
#include "media/image_test_support.h"
#include "media/sprite.h"
#include "platform/vfs.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

// Every test starts and ends with an empty skill database and spell table, since both are global
// and a record left by one test would change the counts and indices checked by the next.
class SkillDBTest : public testing::Test {
protected:
    void SetUp() override {
        ResetSkillDB();
        ClearSpellTable();
    }
    void TearDown() override {
        ResetSkillDB();
        ClearSpellTable();
        // Several tests point CurrentPlayer at a Player on their own stack; clearing it here keeps
        // that pointer from outliving the object into later tests.
        CurrentPlayer = nullptr;
    }
    // Loads text as a skill file; returns what went to standard error.
    static std::string Load(const std::string& text, const char* file = "test//skillDB.xml") {
        testing::internal::CaptureStderr();
        SkillDBLoadFromTextForTests(text.data(), text.size(), file);
        return testing::internal::GetCapturedStderr();
    }
    // The spell loader's own warnings are thrown away; only the spells it registers matter,
    // because the skill loader looks them up by name while reading abilities.
    static void LoadSpells(const std::string& text) {
        testing::internal::CaptureStderr();
        spellDBLoadFromText(text.data(), text.size(), "test//spellDB.xml");
        testing::internal::GetCapturedStderr();
    }
};

// N plain skills named "Skill 0" ... with ids 0 ...
std::string PlainSkills(int count) {
    // Skill i gets id i and type rogue, so index and id coincide; later tests compare offered
    // lists and last.txt values against plain indices. For count 2 the text holds "Skill 0" with
    // id 0 and "Skill 1" with id 1.
    std::string text = "<skills>\n";
    for (int i = 0; i < count; ++i) {
        text += "<skill name=\"Skill " + std::to_string(i) + "\" id=\"" + std::to_string(i) + "\" type=\"rogue\"/>\n";
    }
    return text + "</skills>\n";
}

// One fully filled skill whose skillname makes its id a hash, one skill whose type word differs
// from a known one only in case, and one deprecated skill; the ability spells one element
// "SecondaryBuff" to exercise case-insensitive element names.
const char* const kFixture = R"(<skillDB>
  <skill name="Hedge Lore" skillname="hedge lore" id="99" type="wizard" description="Roots and rot."
         achievement="ACHIEVEMENT_HEDGE">
    <art icon="skills/hedge.png"/>
    <loadout type="food" subtype="bread" amount="3" always="1"/>
    <loadout type="weapon" subtype="staff"/>
    <loadout type="potion" subtype="green" amount="2"/>
    <flags deprecated="0"/>
    <ability name="Bramble" icon="skills/bramble.png" level="2" skillname="hedge lore" startSkill="1">
      <description text="Thorns grow."/>
      <spell name="Thorns"/>
      <draw x="40" y="80" page="1"/>
      <triggeroncast name="Thorns"/>
      <triggerondodge name="Thorns" percent="30"/>
      <targetHitEffectBuff name="Thorns" percentage="25" taxa="plant" after="1"/>
      <crossbowShotBuff name="Thorns"/>
      <SecondaryBuff id="6" amount="4"/>
      <primarybuff amount="2"/>
      <damagebuff toxic="3" existential="1"/>
      <resistbuff crushing="2"/>
      <recoverybuff amount="7"/>
      <flags veganism="1" doublethrow="1" friendlyTaxa="elf" vmtheft="1" storetheft="0"/>
    </ability>
  </skill>
  <skill name="Axe Work" id="1" type="Warrior"/>
  <skill name="Backstabbing" id="12" type="rogue"><flags deprecated="1"/></skill>
</skillDB>
)";

TEST_F(SkillDBTest, SkillsAbilitiesAndLoadoutsFromAFixtureFile) {
    // The spell must be registered before the skills are read, so that spell, trigger and buff
    // elements can find "Thorns"; the next test reads the same fixture without it and gets null
    // pointers.
    LoadSpells("<spells><spell name=\"Thorns\" type=\"self\" icon=\"\"/></spells>");
    const std::string errors = Load(kFixture);
    ASSERT_EQ(SkillDB.size(), 3u);
    const SkillRecord& hedge = SkillDB[0];
    EXPECT_EQ(hedge.name, "Hedge Lore");
    // The id is hashlittle of the skillname text with seed 0, cast to int32_t; the id attribute 99
    // plays no part once a skillname is given.
    EXPECT_EQ(hedge.id, static_cast<int32_t>(hashlittle("hedge lore", std::strlen("hedge lore"), 0)))
        << "the skillname hash wins over the id attribute";
    // Wizard maps to 1 here and rogue to 2 below, while an unknown word leaves the default 0 and
    // is reported.
    EXPECT_EQ(hedge.type, 1);
    EXPECT_EQ(hedge.description, "Roots and rot.");
    EXPECT_EQ(hedge.icon, "skills/hedge.png");
    EXPECT_EQ(hedge.achievement, "ACHIEVEMENT_HEDGE");
    // Loadout entries keep file order; an entry without amount gets 1 and one without always gets
    // false.
    ASSERT_EQ(hedge.loadout.size(), 3u);
    EXPECT_EQ(hedge.loadout[0].type, "food");
    EXPECT_EQ(hedge.loadout[0].subtype, "bread");
    EXPECT_EQ(hedge.loadout[0].amount, 3);
    EXPECT_TRUE(hedge.loadout[0].always);
    EXPECT_EQ(hedge.loadout[1].subtype, "staff");
    EXPECT_EQ(hedge.loadout[1].amount, 1) << "amount defaults to 1";
    EXPECT_FALSE(hedge.loadout[1].always);
    EXPECT_EQ(hedge.loadout[2].type, "potion");
    EXPECT_EQ(SkillDB[1].type, 0) << "type words are case-sensitive: \"Warrior\" is the default 0";
    EXPECT_NE(errors.find("skill \"Axe Work\" has the type \"Warrior\", which is none of warrior, wizard, rogue"),
              std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("\"Hedge Lore\" has the type"), std::string::npos) << "a known word is not reported";
    EXPECT_EQ(SkillDB[1].id, 1);
    EXPECT_EQ(SkillDB[2].type, 2);
    EXPECT_EQ(SkillDB[2].deprecated, 1);

    ASSERT_EQ(AbilityList.size(), 1u);
    const AbilityRecord& a = *AbilityList[0];
    Spell* thorns = spellDBFindByName("Thorns");
    ASSERT_NE(thorns, nullptr);
    EXPECT_EQ(a.name, "Bramble");
    // The ability's own skillname is hashed the same way as the skill's, so both yield the same id
    // and the ability joins "Hedge Lore".
    EXPECT_EQ(a.skillId, hedge.id);
    EXPECT_EQ(a.level, 2);
    EXPECT_TRUE(a.startSkill);
    EXPECT_EQ(a.description, "Thorns grow.");
    EXPECT_EQ(a.spellName, "Thorns");
    EXPECT_EQ(a.spell, thorns);
    EXPECT_EQ(a.tomeX, 40);
    EXPECT_EQ(a.tomeY, 80);
    EXPECT_EQ(a.tomePage, 1);
    EXPECT_EQ(a.triggerOnCast.spell, thorns);
    // Defaults seen in this record: a trigger without percent gets 5, a crossbow buff without
    // percentage gets 100, and an effect that no element names keeps a null spell.
    EXPECT_EQ(a.triggerOnCast.percent, 5) << "triggeroncast without a percent";
    EXPECT_EQ(a.triggerOnDodge.percent, 30);
    EXPECT_EQ(a.targetHitEffect.spell, thorns);
    EXPECT_EQ(a.targetHitEffect.percentage, 25);
    EXPECT_EQ(a.targetHitEffect.taxa, "plant");
    EXPECT_TRUE(a.targetHitAfter);
    EXPECT_EQ(a.crossbowShot.spell, thorns);
    EXPECT_EQ(a.crossbowShot.percentage, 100);
    EXPECT_EQ(a.playerHitEffect.spell, nullptr);
    EXPECT_EQ(a.secondaryMods[6], 4) << "element names are read without regard to case";
    EXPECT_EQ(a.primaryMods[0], 2) << "a primarybuff without id sets modifier 0";
    // Damage-type words map to fixed array indices, as these checks show: crushing 0, toxic 7,
    // existential 15; each attribute's number lands at its word's index.
    EXPECT_EQ(a.damage[7], 3);
    EXPECT_EQ(a.damage[15], 1);
    EXPECT_EQ(a.resist[0], 2);
    EXPECT_EQ(a.recovery, 7);
    EXPECT_TRUE(a.veganism);
    EXPECT_TRUE(a.doubleThrow);
    EXPECT_EQ(a.friendlyTaxa, "elf");
    EXPECT_TRUE(a.vmTheft);
    EXPECT_FALSE(a.storeTheft);
    // No data tree is mounted: the icon is missing and shows a placeholder.
    EXPECT_NE(a.IconPicture(), nullptr);
    // A missing icon file is reported while the database loads, not at first draw, so its name is
    // already in the captured load output.
    EXPECT_NE(errors.find("skills/bramble.png"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Horribly Broken"), std::string::npos) << errors;
}

// A second load appends to SkillDB and AbilityList instead of replacing them, so the fixture keeps
// indices 0 to 2. A spell name that matches nothing leaves the ability's spell null and does not
// stop the load; a skill attribute sets skillId directly, here 5.
TEST_F(SkillDBTest, ASecondFileAppendsAndUnknownSpellsStayNull) {
    Load(kFixture);
    Load("<skills><skill name=\"Late\" id=\"5\"><ability name=\"Nothing\" icon=\"x.png\" skill=\"5\">"
         "<spell name=\"No Such Spell\"/></ability></skill></skills>");
    ASSERT_EQ(SkillDB.size(), 4u);
    EXPECT_EQ(SkillDB[0].name, "Hedge Lore");
    EXPECT_EQ(SkillDB[3].name, "Late");
    ASSERT_EQ(AbilityList.size(), 2u);
    EXPECT_EQ(AbilityList[1]->name, "Nothing");
    EXPECT_EQ(AbilityList[1]->skillId, 5);
    EXPECT_EQ(AbilityList[1]->spell, nullptr);
    EXPECT_EQ(AbilityList[0]->spell, nullptr) << "the fixture's spell was never loaded";
    EXPECT_EQ(FindAbilityByName("Nothing"), AbilityList[1]);
    EXPECT_EQ(FindSkillById(5), &SkillDB[3]);
}

// A starting-kit entry or an art element goes to the skill being read, wherever in the skill
// it stands: before, inside or after one of its abilities. Outside every skill it is dropped.
TEST_F(SkillDBTest, LoadoutAndArtFillTheCurrentSkillEvenInsideAnAbility) {
    // The stray loadout before any skill is dropped, which is why only three entries reach
    // "Trapping" and none has subtype "stray".
    Load("<skills>\n"
         "<loadout type=\"food\" subtype=\"stray\"/>\n"
         "<skill name=\"Trapping\" id=\"30\" type=\"rogue\">\n"
         "  <loadout type=\"tool\" subtype=\"snare\"/>\n"
         "  <ability name=\"Deadfall\" icon=\"\" level=\"1\" skill=\"30\">\n"
         "    <loadout type=\"tool\" subtype=\"rope\" amount=\"2\" always=\"1\"/>\n"
         "    <art icon=\"skills/trapping.png\"/>\n"
         "    <draw x=\"5\" y=\"6\" page=\"0\"/>\n"
         "  </ability>\n"
         "  <loadout type=\"food\" subtype=\"jerky\"/>\n"
         "</skill>\n"
         "</skills>\n");
    ASSERT_EQ(SkillDB.size(), 1u);
    const SkillRecord& trapping = SkillDB[0];
    // Order is file order across the ability boundary: snare before the ability, rope inside it,
    // jerky after it; the art inside the ability sets the skill's icon too.
    ASSERT_EQ(trapping.loadout.size(), 3u);
    EXPECT_EQ(trapping.loadout[0].subtype, "snare");
    EXPECT_EQ(trapping.loadout[1].subtype, "rope");
    EXPECT_EQ(trapping.loadout[1].amount, 2);
    EXPECT_TRUE(trapping.loadout[1].always);
    EXPECT_EQ(trapping.loadout[2].subtype, "jerky");
    EXPECT_EQ(trapping.icon, "skills/trapping.png");
    ASSERT_EQ(AbilityList.size(), 1u);
    EXPECT_EQ(AbilityList[0]->tomeX, 5) << "the ability's own children still fill the ability";
}

// The ability stands outside any skill and names no skill, yet it is still added to AbilityList.
// Each rejected value is reported with the file name and its one-based line and leaves its array
// untouched: secondarybuff accepts 6 but not 24 or -1, primarybuff accepts 0 but not 6, and damage
// words are case-sensitive, so "Crushing" fails where "crushing" works.
TEST_F(SkillDBTest, OutOfRangeIdsAndUnknownDamageWordsAreIgnoredWithTheirLine) {
    const std::string errors = Load(
        "<skills>\n"
        "<ability name=\"Odd\" icon=\"\">\n"
        "<secondarybuff id=\"24\" amount=\"9\"/>\n"
        "<secondarybuff id=\"-1\" amount=\"9\"/>\n"
        "<primarybuff id=\"6\" amount=\"9\"/>\n"
        "<damagebuff Crushing=\"4\" toxic=\"2\"/>\n"
        "<resistbuff fire=\"4\"/>\n"
        "</ability>\n"
        "</skills>\n",
        "mods//skillDB.xml");
    ASSERT_EQ(AbilityList.size(), 1u);
    const AbilityRecord& a = *AbilityList[0];
    for (int32_t v : a.secondaryMods) EXPECT_EQ(v, 0);
    for (int32_t v : a.primaryMods) EXPECT_EQ(v, 0);
    // Only toxic's 2 at index 7 got through; every other damage and resist slot must still be 0.
    for (int32_t t = 0; t < kDamageTypeCount; ++t) {
        EXPECT_EQ(a.damage[t], t == 7 ? 2 : 0);
        EXPECT_EQ(a.resist[t], 0);
    }
    for (const char* expected : {"mods//skillDB.xml, line 3: <secondarybuff> id 24",
                                 "mods//skillDB.xml, line 4: <secondarybuff> id -1",
                                 "mods//skillDB.xml, line 5: <primarybuff> id 6",
                                 "mods//skillDB.xml, line 6: <damagebuff> names no damage type \"Crushing\"",
                                 "mods//skillDB.xml, line 7: <resistbuff> names no damage type \"fire\"",
                                 "Ability \"Odd\" names no icon file"}) {
        EXPECT_NE(errors.find(expected), std::string::npos) << expected << "\n" << errors;
    }
    EXPECT_NE(a.IconPicture(), nullptr) << "a placeholder, not nothing";
}

// Loading the skill database decodes no ability icon: the start of the game waits for none of
// them. An icon is decoded, with its own pixels, when it is first drawn or measured.
class AbilityIconTest : public FreshDataTreeTest {
protected:
    // The base SetUp runs first so the temporary data tree exists before any record is read;
    // TearDown undoes the two steps in reverse order.
    void SetUp() override {
        FreshDataTreeTest::SetUp();
        ResetSkillDB();
    }
    void TearDown() override {
        ResetSkillDB();
        FreshDataTreeTest::TearDown();
    }
};

// Reads one 4-byte pixel: rows can be padded, so the row offset is y times pitch, not y times
// width times 4. For a 3-wide surface with pitch 12, pixel (2, 1) sits at byte 12 + 8 = 20.
// Callers assert BytesPerPixel is 4 first.
Uint32 PixelAt(SDL_Surface* s, int x, int y) {
    return *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
}

TEST_F(AbilityIconTest, AnIconIsDecodedWhenFirstDrawnNotWhenTheDatabaseLoads) {
    // A 3 x 2 picture whose top left pixel is red and the rest blue.
    std::vector<uint8_t> rgba;
    // Pixels run row by row, so i 0 is (0, 0), red, and i 5 is (2, 1), blue; each is R, G, B, A
    // with full alpha.
    for (int i = 0; i < 6; ++i) {
        const uint8_t px[4] = {static_cast<uint8_t>(i == 0 ? 255 : 0), 0, static_cast<uint8_t>(i == 0 ? 0 : 255), 255};
        rgba.insert(rgba.end(), px, px + 4);
    }
    // The file must be written under the temporary tree before MountDataTree so the mounted tree
    // can find it.
    const media_test::Bytes bytes = media_test::EncodePng(3, 2, 4, rgba);
    ASSERT_TRUE(MakeFileWithParents(tmp_.file("skills/lunge.png"), std::string(bytes.begin(), bytes.end())));
    MountDataTree();
    testing::internal::CaptureStderr();
    const std::string text = "<skills><ability name=\"Lunge\" icon=\"skills/lunge.png\"/>"
                             "<ability name=\"Gone\" icon=\"skills/gone.png\"/></skills>";
    // One icon exists and one does not: loading checks that each file is there, reporting the
    // missing one, but decodes neither.
    SkillDBLoadFromTextForTests(text.data(), text.size(), "test//skillDB.xml");
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(AbilityList.size(), 2u);
    const AbilityRecord& lunge = *AbilityList[0];
    const AbilityRecord& gone = *AbilityList[1];
    EXPECT_FALSE(lunge.IconDecoded());
    EXPECT_FALSE(gone.IconDecoded());
    // The missing file is still named while the database loads.
    EXPECT_NE(errors.find("skills/gone.png"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("skills/lunge.png"), std::string::npos) << errors;

    SDL_Surface* icon = lunge.IconPicture();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(lunge.IconDecoded());
    EXPECT_FALSE(gone.IconDecoded()) << "each icon waits for its own first use";
    // A second call returns the same surface, so the decoded picture is kept in the record and
    // never decoded again.
    EXPECT_EQ(lunge.IconPicture(), icon) << "decoded once";
    ASSERT_EQ(icon->w, 3);
    ASSERT_EQ(icon->h, 2);
    ASSERT_EQ(icon->format->BytesPerPixel, 4);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(PixelAt(icon, 0, 0), icon->format, &r, &g, &b, &a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{255, 0, 0, 255}));
    SDL_GetRGBA(PixelAt(icon, 2, 1), icon->format, &r, &g, &b, &a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{0, 0, 255, 255}));

    // The missing one draws the 32 x 32 placeholder without a second report.
    testing::internal::CaptureStderr();
    // The missing file was reported at load; drawing it now must write nothing more to stderr.
    SDL_Surface* placeholder = gone.IconPicture();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->w, 32);
}

// The icon an ability shows is the file its record named when the database was read, even when
// its first drawing comes after a mod is mounted over the data with a picture of the same name
// (the mods' databases are read one mod at a time, then every enabled mod is mounted in front of
// the data for the rest of the run). A damaged file is named when it is first drawn.
TEST_F(AbilityIconTest, AnIconShowsTheFileAsItWasWhenItsRecordWasRead) {
    // Builds a 2 x 2 PNG of one solid colour and returns its bytes as a string for
    // MakeFileWithParents.
    auto picture = [](uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 4; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
        const media_test::Bytes bytes = media_test::EncodePng(2, 2, 4, rgba);
        return std::string(bytes.begin(), bytes.end());
    };
    ASSERT_TRUE(MakeFileWithParents(tmp_.file("skills/lunge.png"), picture(255, 0, 0)));
    // The damaged file exists, so loading has nothing to report for it; the decode failure can
    // only appear on first draw.
    ASSERT_TRUE(MakeFileWithParents(tmp_.file("skills/cracked.png"), "\x89PNG\r\n\x1a\nnot a picture"));
    // A green picture at the same path under "later", to be mounted over the data only after the
    // database is read.
    ASSERT_TRUE(MakeFileWithParents(tmp_.file("later/skills/lunge.png"), picture(0, 255, 0)));
    MountDataTree();
    const std::string text = "<skills><ability name=\"Lunge\" icon=\"skills/lunge.png\"/>"
                             "<ability name=\"Cracked\" icon=\"skills/cracked.png\"/></skills>";
    SkillDBLoadFromTextForTests(text.data(), text.size(), "test//skillDB.xml");
    ASSERT_EQ(AbilityList.size(), 2u);
    const std::string later = tmp_.file("later");
    // With 0 as the append flag PHYSFS puts "later" at the front of the search path, so a fresh
    // lookup of skills/lunge.png would now find the green picture.
    ASSERT_NE(PHYSFS_mount(later.c_str(), "/", 0), 0);
    SDL_Surface* icon = AbilityList[0]->IconPicture();
    // The decode failure of a damaged file goes to stdout, unlike the load-time reports on stderr.
    testing::internal::CaptureStdout();
    SDL_Surface* cracked = AbilityList[1]->IconPicture();
    const std::string said = testing::internal::GetCapturedStdout();
    // Unmounting before any ASSERT means a failing assertion cannot leave the overlay mounted for
    // later tests.
    PHYSFS_unmount(later.c_str());
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->format->BytesPerPixel, 4);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    // Red at (1, 1) means the picture came from the file as it stood when the record was read, not
    // from the green overlay.
    SDL_GetRGBA(PixelAt(icon, 1, 1), icon->format, &r, &g, &b, &a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{255, 0, 0, 255})) << "the mod's picture, not the record's";
    ASSERT_NE(cracked, nullptr);
    EXPECT_EQ(cracked->w, 32) << "the placeholder";
    EXPECT_NE(said.find("skills/cracked.png"), std::string::npos) << said;
}

TEST_F(SkillDBTest, ParseErrorNamesFileLineAndColumnAndKeepsEarlierRecords) {
    const std::string text = "<skills>\n<skill name=\"One\" id=\"1\"/>\n<skill name=\"Two\" id=\"2\">\n<ability name=\"Half\"";
    const std::string errors = Load(text, "mod//skillDB.xml");
    EXPECT_NE(errors.find("skillDB: mod//skillDB.xml: "), std::string::npos) << errors;
    EXPECT_NE(errors.find("at line 4, column"), std::string::npos) << errors;
    ASSERT_EQ(SkillDB.size(), 1u);
    EXPECT_EQ(SkillDB[0].name, "One");
    EXPECT_TRUE(AbilityList.empty());
}

TEST_F(SkillDBTest, TheLearnAnimationComesFromTheCurrentSpriteTable) {
    testing::internal::CaptureStderr();
    AddDummySkills();
    // The table is emptied (its sprites destroyed); the tome takes the animation again.
    SpriteMgr_FreeAll();
    AttachSkillTomeLearnSprite();
    // Asking the emptied-then-refilled table for the same series yields the entry now in it;
    // equality shows the tome holds that sprite, not the destroyed one.
    Sprite* current = SpriteMgr_GetOrLoadSeries("skilltome_learn", "ui/gameplay/skilltome_learn", 6, 0, 150, 1);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(SkillTomeLearnBob.sprite, current);
}

// AddDummySkills appends two pseudo-skills after the fixture's three, with ids -1 and -2, and
// attaches the learn sprite.
TEST_F(SkillDBTest, PseudoSkillsComeLastAndAreNotOffered) {
    Load(kFixture);
    testing::internal::CaptureStderr();
    AddDummySkills();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(SkillDB.size(), 5u);
    // "Last Choice" second to last, "Random Skills" last.
    EXPECT_EQ(SkillDB[3].name, "Last Choice");
    EXPECT_EQ(SkillDB[3].id, -1);
    EXPECT_EQ(SkillDB[3].description,
              "You start the game with whatever skill picks your poor, tragic, hero started with last game. Do you "
              "think you can do better this time?");
    EXPECT_EQ(SkillDB[3].icon, "skills/skill_avenge_your_father.png");
    EXPECT_EQ(SkillDB[4].name, "Random Skills");
    EXPECT_EQ(SkillDB[4].id, -2);
    EXPECT_EQ(SkillDB[4].description, "You start the game with seven skills chosen, excitingly, at random.");
    EXPECT_EQ(SkillDB[4].icon, "skills/skill_random.png");
    EXPECT_NE(SkillTomeLearnBob.sprite, nullptr);

    std::vector<int32_t> offered;
    BuildChoosableSkillList(offered);
    // The offered values are indices into SkillDB, not ids: 0 is "Hedge Lore", whose id is a hash,
    // and 1 is "Axe Work"; index 2 is deprecated and 3 and 4 are pseudo-skills.
    EXPECT_EQ(offered, (std::vector<int32_t>{0, 1})) << "deprecated and pseudo-skills are left out";
}

TEST_F(SkillDBTest, AHashedIdThatIsNegativeAsAnInt32IsAnOrdinarySkill) {
    // Find a skill name whose hash has the top bit set (most do within a few tries).
    std::string name;
    for (int i = 0; i < 100 && name.empty(); ++i) {
        const std::string candidate = "negative " + std::to_string(i);
        // Demanding a value below -2 gives a negative hash that still differs from both pseudo
        // ids, so the test shows pseudo-ness is decided by exact id, not by sign.
        if (static_cast<int32_t>(hashlittle(candidate.data(), candidate.size(), 0)) < -2) name = candidate;
    }
    ASSERT_FALSE(name.empty());
    Load("<skills><skill name=\"Dark\" skillname=\"" + name + "\"><ability name=\"Gloom\" icon=\"\" level=\"0\" skillname=\"" +
         name + "\"/></skill></skills>");
    ASSERT_EQ(SkillDB.size(), 1u);
    const int32_t id = SkillDB[0].id;
    EXPECT_LT(id, 0);
    EXPECT_FALSE(IsPseudoSkillId(id));
    std::vector<int32_t> offered;
    BuildChoosableSkillList(offered);
    // Index 0 is offered, so a negative hashed id does not keep a skill out of the list.
    EXPECT_EQ(offered, std::vector<int32_t>{0});

    Player hero;
    // The skill sits in slot 3, not slot 0, so both lookups have to search the slots by id.
    hero.skillIds[3] = id;
    hero.skillLevels[3] = 1;
    CurrentPlayer = &hero;
    EXPECT_EQ(hero.GetSkillLevel(id), 1);
    EXPECT_TRUE(PlayerHasAbilityLevel(AbilityList[0]));
}

TEST_F(SkillDBTest, SkillLevelAndAbilityLevels) {
    Player hero;
    // Every slot starts with an unrelated id from 100 up and level 0, so only slots 2 and 5 can
    // match id 7 and none matches 8.
    for (int32_t slot = 0; slot < kBuildSkillCount; ++slot) {
        hero.skillIds[slot] = 100 + slot;
        hero.skillLevels[slot] = 0;
    }
    hero.skillIds[2] = 7;
    hero.skillLevels[2] = 1;
    hero.skillIds[5] = 7;  // a later slot with the same id does not count
    hero.skillLevels[5] = 3;
    CurrentPlayer = &hero;
    // GetSkillLevel returns the level of the first slot holding the id: slot 2's 1, not slot 5's
    // 3.
    EXPECT_EQ(hero.GetSkillLevel(7), 1);
    EXPECT_EQ(hero.GetSkillLevel(8), 0) << "a skill the hero lacks";

    AbilityRecord levelZero;
    levelZero.skillId = 7;
    levelZero.level = 0;
    AbilityRecord levelTwo;
    levelTwo.skillId = 7;
    levelTwo.level = 2;
    AbilityRecord other;
    other.skillId = 8;
    EXPECT_TRUE(PlayerHasAbilityLevel(&levelZero)) << "level 0 needs skill level 1";
    EXPECT_FALSE(PlayerHasAbilityLevel(&other));

    struct Case {
        int32_t skillLevel;
        bool hasLevelTwo;
    };
    // An ability of level L needs a skill level above L: level 2 fails at skill level 2 and passes
    // at 3 and 4, just as level 0 passed at 1.
    for (const Case& c : {Case{2, false}, Case{3, true}, Case{4, true}}) {
        hero.skillLevels[2] = c.skillLevel;
        hero.skillLevels[5] = 0;
        EXPECT_EQ(PlayerHasAbilityLevel(&levelTwo), c.hasLevelTwo) << "skill level " << c.skillLevel;
    }
    hero.skillLevels[2] = 0;
    hero.skillLevels[5] = 3;
    // Unlike GetSkillLevel, PlayerHasAbilityLevel looks at every slot, so slot 5's level 3 grants
    // level 2 though the first matching slot is at 0.
    EXPECT_TRUE(PlayerHasAbilityLevel(&levelTwo)) << "any slot holding the skill may grant it";
    EXPECT_EQ(hero.GetSkillLevel(7), 0) << "the level of the first slot";
    CurrentPlayer = nullptr;
    // With no current hero the check answers false instead of reading a player.
    EXPECT_FALSE(PlayerHasAbilityLevel(&levelZero)) << "no hero";
}

TEST_F(SkillDBTest, ChosenFlagsFollowTheIndicesAndIgnoreOutOfRange) {
    Load(PlainSkills(6));
    // Clearing first means the count below reflects only these calls; each call takes an index
    // into SkillDB and marks nothing outside 0 to size minus 1.
    ClearChosenSkills();
    EXPECT_TRUE(SetSkillChosen(0));
    EXPECT_TRUE(SetSkillChosen(4));
    EXPECT_FALSE(SetSkillChosen(-1));
    EXPECT_FALSE(SetSkillChosen(static_cast<int32_t>(SkillDB.size())));
    int chosen = 0;
    for (const SkillRecord& record : SkillDB) chosen += record.chosen;
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(SkillDB[4].chosen, 1);
}

TEST_F(SkillDBTest, LastBuildComesFromLastTxtAndFallsBackWhenItNamesNoSkill) {
    // Twenty skills, so every value in the second file, up to 19, names a skill.
    Load(PlainSkills(20));
    TempDir user;
    ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
    std::vector<int32_t> skills;

    // With no last.txt in the user directory the result falls back to the first seven indices, 0
    // to 6.
    LoadLastSkillChoice(skills);
    EXPECT_EQ(skills, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));

    WriteWholeFile(user.file("last.txt"), "19\n3\n8\n0\n11\n2\n7\n");
    LoadLastSkillChoice(skills);
    EXPECT_EQ(skills, (std::vector<int32_t>{19, 3, 8, 0, 11, 2, 7}));

    // Six valid values and 900, which names no skill among twenty, make the whole list fall back
    // to 0 to 6 instead of keeping the six; the report goes to stdout and is captured to keep the
    // log quiet.
    WriteWholeFile(user.file("last.txt"), "1\n2\n3\n4\n5\n6\n900\n");
    testing::internal::CaptureStdout();
    LoadLastSkillChoice(skills);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(skills, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
}

}  // namespace
