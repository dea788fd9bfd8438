/*
 * Tests weapons and the artifacts made from them, using a small item list and word list that the
 * fixture loads before each test and clears afterwards. The fixture also sets the power-granting
 * chance to 1 and seeds both the C generator and the MT generator with 7, so every draw is
 * repeatable. The tests cover which equip slots each weapon kind fits and how saved records carry
 * resistances, chest bonuses and artifact data. They also cover how artifact names and texts are
 * drawn from the word list, how powers and curses change the granted buff, and what the tooltip
 * shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/save_stream.h"
#include "core/text_db.h"
#include "core/tweak.h"
#include "items_fixtures/artifact.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/weapon.h"

namespace {

// Blade supplies the values later tests expect: 5 slashing in damage[1], 2 toxic in resist[7], a
// price of 40 returned by GetValue, and "Sharp." as the start of the artifact buff's description.
// Old Maul is a predefined artifact of quality 4. Bolts has a maxstack, so it is stackable.
// Arbalest is the crossbow that fits slot 8.
const char kItems[] = R"(<itemdb>
  <power name="Embers" description="burns." spell="none"/>
  <power name="Frost" description="chills." spell="none"/>
  <item name="Blade" type="0"><weapon level="2" slashing="5"/><resistbuff toxic="2"/><price amount="40"/>
    <description text="Sharp."/></item>
  <item name="Old Maul" type="2" artifact="1"><artifact quality="4"/><weapon level="9" crushing="9"/></item>
  <item name="Bolts" type="6" maxstack="30"><weapon level="0" piercing="2"/></item>
  <item name="Arbalest" type="4"><weapon level="3"/></item>
</itemdb>)";

// Each word list holds one entry, so a generated text can only use "gleaming", "jet" and "runes",
// and the expected texts can be written out in full.
const char kWords[] = R"(<textdb>
  <startPhoneme text="Kor"/><phoneme text="ath"/><title text="Bane"/><adjective text="Grim"/>
  <noun text="Wolf" plural="Wolves"/><quality text="gleaming"/><material text="jet"/><decor text="runes"/>
</textdb>)";

class WeaponTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearItemDB();
        // An ASSERT in SetUp ends the test before its body runs, so no test runs against a
        // half-loaded item list.
        ASSERT_TRUE(itemDBLoadText(kItems, "test items"));
        ClearTextDB();
        // The size excludes the terminating NUL of the string literal.
        LoadTextDBFromBuffer(kWords, sizeof kWords - 1, "test words");
        // A granting chance of 1 makes AddArtifactPowers grant a power on every call that can
        // grant one, which later tests rely on.
        const std::string tweaks = "<tweakDB><tweak name=\"item power granting chance\" ival=\"1\" fval=\"1\"/></tweakDB>";
        LoadTweakValsFromBuffer(tweaks.data(), tweaks.size());
        // Names and texts take draws from both generators, so both are seeded.
        CSRand(7);
        MTSeed(7);
    }
    void TearDown() override {
        ClearItemDB();
        ClearTextDB();
        ClearTweakVals();
    }
};

// Bolts fit none of the slots 0 to 11 and are reported as Ammunition. A blade fits slots 1 and 2
// only among those checked, and the crossbow fits slot 8 only.
TEST_F(WeaponTest, KindsFitTheirSlots) {
    Weapon blade(FindItemDefByName("Blade"));
    Weapon bolts(FindItemDefByName("Bolts"));
    Weapon crossbow(FindItemDefByName("Arbalest"));
    EXPECT_TRUE(blade.FitsEquipSlot(1));
    EXPECT_TRUE(blade.FitsEquipSlot(2));
    EXPECT_FALSE(blade.FitsEquipSlot(8));
    EXPECT_TRUE(crossbow.FitsEquipSlot(8));
    EXPECT_FALSE(crossbow.FitsEquipSlot(1));
    for (int32_t slot = 0; slot < 12; ++slot) EXPECT_FALSE(bolts.FitsEquipSlot(slot));
    EXPECT_EQ(bolts.stackable, 1);
    EXPECT_EQ(blade.stackable, 0);
    EXPECT_EQ(blade.damage[1], 5);
    EXPECT_EQ(blade.resist[7], 2);
    EXPECT_EQ(blade.GetCategoryName(), "Sword Class Weapon");
    EXPECT_EQ(bolts.GetCategoryName(), "Ammunition");
}

// Damage and resistance are changed after construction so that saved values differ from the
// definition. A 1.0.10 record brings back the resistance of 9. A 1.0.9 record falls back to the
// definition's 2 but keeps the damage of 6. In both cases Remaining() of 0 shows that reader and
// writer agree on the record's length.
TEST_F(WeaponTest, ResistancesAreReadFrom1_0_10AndTakenFromTheDefinitionBefore) {
    Weapon blade(FindItemDefByName("Blade"));
    blade.resist[7] = 9;
    blade.damage[1] = 6;
    for (const SaveVersion version : {kSaveV1_0_10, SaveVersion{1, 0, 9}}) {
        SaveWriter out;
        out.version = version;
        ASSERT_TRUE(blade.Save(out));
        SaveReader in(out.Buffer());
        in.version = version;
        Weapon back(in);
        EXPECT_FALSE(in.Failed());
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_EQ(back.def, blade.def);
        EXPECT_EQ(back.damage[1], 6);
        EXPECT_EQ(back.resist[7], version.AtLeast(kSaveV1_0_10) ? 9 : 2);
    }
}

TEST_F(WeaponTest, TheUberChestBonusStrikesAsDamageAndIsSavedInItsDamageWord) {
    struct Case {
        int32_t which;
        int32_t kind;  // the damage word that changes, or -1 for none
    };
    // Bonuses 0 and 1 map to the righteous and aethereal damage words. Bonus 2 and -1 change no
    // damage word, so their records must match the plain blade byte for byte.
    const Case cases[] = {{0, kDamageRighteous}, {1, kDamageAethereal}, {2, -1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        Weapon plain(FindItemDefByName("Blade"));
        Weapon blessed(FindItemDefByName("Blade"));
        blessed.AddChestBonus(c.which, 8);
        // The two calls give 8 + 4 = 12, the amount checked for after the record is read back.
        blessed.AddChestBonus(c.which, 4);  // a second bonus adds up
        SaveWriter plainOut;
        ASSERT_TRUE(plain.Save(plainOut));
        SaveWriter out;
        ASSERT_TRUE(blessed.Save(out));
        const std::vector<uint8_t> before = plainOut.Buffer();
        const std::vector<uint8_t> bytes = out.Buffer();
        ASSERT_EQ(bytes.size(), before.size());  // the record keeps its layout
        // The damage words follow the definition's name.
        const std::string name = "Blade";
        // The first bytes spelling "Blade" locate the name, and the damage words begin right after
        // it at 4 bytes each. For a kind of 2, bytes damageStart+8 through damageStart+11 may
        // differ.
        const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
        ASSERT_NE(at, bytes.end());
        const size_t damageStart = static_cast<size_t>(at - bytes.begin()) + name.size();
        for (size_t i = 0; i < bytes.size(); ++i) {
            const bool inBonusWord = c.kind >= 0 && i >= damageStart + 4 * static_cast<size_t>(c.kind) &&
                                     i < damageStart + 4 * static_cast<size_t>(c.kind) + 4;
            if (!inBonusWord) {
                EXPECT_EQ(bytes[i], before[i]) << "byte " << i;
            }
        }
        SaveReader in(bytes);
        Weapon back(in);
        ASSERT_FALSE(in.Failed());
        EXPECT_EQ(in.Remaining(), 0u);
        // After the record is read back, only the bonus kind gains 12 and every other damage kind
        // equals the plain blade's.
        for (int32_t t = 0; t < kDamageTypeCount; ++t) {
            EXPECT_EQ(back.damage[t], plain.damage[t] + (t == c.kind ? 12 : 0)) << "damage kind " << t;
        }
    }
}

// The record is saved, loaded and saved again, and the two byte buffers must be equal. The loaded
// power pointer must equal the original's. The rebuilt buff must point at the loaded weapon, not
// at the one that was saved.
TEST_F(WeaponTest, AnArtifactWeaponRoundTripsByteExact) {
    Weapon blade(FindItemDefByName("Blade"));
    GenerateArtifact(&blade.artifactRecord, 5, &blade);
    blade.isArtifact = true;
    AddArtifactPowers(&blade.artifactRecord, 1, &blade);  // the chance tweak of 1 always grants
    ASSERT_NE(blade.artifactRecord.firstPower, nullptr);
    SaveWriter out;
    ASSERT_TRUE(blade.Save(out));
    SaveReader in(out.Buffer());
    Weapon back(in);
    ASSERT_FALSE(in.Failed());
    EXPECT_TRUE(back.IsArtifact());
    EXPECT_EQ(back.artifactRecord.name, blade.artifactRecord.name);
    EXPECT_EQ(back.artifactRecord.firstPower, blade.artifactRecord.firstPower);
    EXPECT_EQ(back.artifactRecord.secondPower, nullptr);
    ASSERT_NE(back.artifactRecord.grantedBuff, nullptr);
    EXPECT_EQ(back.artifactRecord.grantedBuff->item, &back);
    SaveWriter again;
    ASSERT_TRUE(back.Save(again));
    EXPECT_EQ(again.Buffer(), out.Buffer());
    EXPECT_EQ(back.GetItemName(), blade.artifactRecord.name);
}

TEST_F(WeaponTest, ArtifactTextsGrowWithPower) {
    struct Case {
        int32_t power;
        const char* prefix;
        bool decorated;
    };
    // Power 1 names only the material. Power 3 adds a quality. Power 5 adds a decoration. Power 7
    // may append a second decoration, so both endings are accepted for that case.
    const Case cases[] = {{1, "It is studded with jet", false},
                          {3, "It is studded with gleaming jet", false},
                          {5, "It is studded with gleaming jet and is decorated with gleaming runes", true},
                          {7, "It is studded with gleaming jet and is decorated with gleaming runes", true}};
    for (const Case& c : cases) {
        Weapon blade(FindItemDefByName("Blade"));
        ArtifactRecord record;
        GenerateArtifact(&record, c.power, &blade);
        // A compare result of 0 over the prefix's length means the text starts with the prefix.
        EXPECT_EQ(record.text.compare(0, std::strlen(c.prefix), c.prefix), 0) << c.power << ": " << record.text;
        EXPECT_EQ(record.text.substr(record.text.size() - 3), ".\n\n");
        if (c.power < 7) {
            EXPECT_EQ(record.text, std::string(c.prefix) + ".\n\n");
        } else {
            EXPECT_TRUE(record.text == std::string(c.prefix) + ".\n\n" ||
                        record.text == std::string(c.prefix) + " and gleaming runes.\n\n")
                << record.text;
        }
        EXPECT_EQ(record.power, c.power);
        EXPECT_EQ(record.title, record.name);
        EXPECT_NE(record.name.find(", the "), std::string::npos);
        // The buff description is the definition's description, one space, then the artifact text.
        EXPECT_EQ(record.grantedBuff->description, "Sharp. " + record.text);
    }
}

// Names and texts draw their words in reading order: the same seed gives the same artifact
// whatever order a compiler would evaluate the operands of one expression in.
TEST_F(WeaponTest, ArtifactWordsAreDrawnInReadingOrder) {
    // Four distinct entries per list make RandomInt(4) cover every index and let each word show
    // which draw produced it.
    const char words[] = R"(<textdb>
  <startPhoneme text="Ka"/><startPhoneme text="Be"/><startPhoneme text="Ci"/><startPhoneme text="Do"/>
  <phoneme text="ra"/><phoneme text="se"/><phoneme text="ti"/><phoneme text="vo"/>
  <title text="Bane"/><title text="Lord"/><title text="Hope"/><title text="Doom"/>
  <adjective text="Grim"/><adjective text="Pale"/><adjective text="Wild"/><adjective text="Dull"/>
  <noun text="Wolf" plural="Wolves"/><noun text="Moth" plural="Moths"/><noun text="Toad" plural="Toads"/>
  <noun text="Crow" plural="Crows"/>
  <quality text="gleaming"/><quality text="dull"/><quality text="cracked"/><quality text="fine"/>
  <material text="jet"/><material text="tin"/><material text="bone"/><material text="amber"/>
  <decor text="runes"/><decor text="spirals"/><decor text="stars"/><decor text="knots"/>
</textdb>)";
    ClearTextDB();
    LoadTextDBFromBuffer(words, sizeof words - 1, "ordered words");
    const std::vector<std::string> starts = {"Ka", "Be", "Ci", "Do"};
    const std::vector<std::string> phonemes = {"ra", "se", "ti", "vo"};
    const std::vector<std::string> titles = {"Bane", "Lord", "Hope", "Doom"};
    const std::vector<std::string> adjectives = {"Grim", "Pale", "Wild", "Dull"};
    const std::vector<std::string> nouns = {"Wolf", "Moth", "Toad", "Crow"};
    const std::vector<std::string> plurals = {"Wolves", "Moths", "Toads", "Crows"};
    const std::vector<std::string> qualities = {"gleaming", "dull", "cracked", "fine"};
    const std::vector<std::string> materials = {"jet", "tin", "bone", "amber"};
    const std::vector<std::string> decor = {"runes", "spirals", "stars", "knots"};
    // One C-generator draw per word, taken in the order the words are read.
    auto pick = [](const std::vector<std::string>& list) { return list[static_cast<size_t>(RandomInt(4))]; };
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        CSRand(seed);
        MTSeed(seed);
        std::string name = pick(starts);
        name += pick(phonemes);
        if (MTOneChanceIn(2)) name += pick(phonemes);
        name += ", the ";
        if (MTOneChanceIn(2)) {
            // Each pick sits in its own statement, or alone beside a literal, so the order of the
            // draws is fixed. Writing pick(titles) + pick(plurals) in one expression would leave
            // that order to the compiler.
            name += pick(titles) + " ";
            name += pick(plurals);
        } else {
            name += pick(adjectives) + " ";
            name += pick(nouns);
        }
        std::string text = "It is studded with " + pick(qualities) + " ";
        text += pick(materials);
        text += " and is decorated with " + pick(qualities) + " ";
        text += pick(decor);
        text += ".\n\n";

        // Reseeding both generators makes the generation below start from the same state the
        // expected strings were built from.
        CSRand(seed);
        MTSeed(seed);
        Weapon blade(FindItemDefByName("Blade"));
        ArtifactRecord record;
        // At power 5 the text holds exactly one quality-material pair and one quality-decor pair,
        // matching the expected string.
        GenerateArtifact(&record, 5, &blade);
        EXPECT_EQ(record.name, name);
        EXPECT_EQ(record.text, text);
    }
}

// The power of 1 passed in is ignored: the name stays the definition's and the power comes from
// the definition's quality of 4.
TEST_F(WeaponTest, APredefinedArtifactKeepsItsNameAndQuality) {
    Weapon maul(FindItemDefByName("Old Maul"));
    GenerateArtifact(&maul.artifactRecord, 1, &maul);
    maul.isArtifact = true;
    EXPECT_EQ(maul.artifactRecord.name, "Old Maul");
    EXPECT_EQ(maul.artifactRecord.power, 4);
    EXPECT_EQ(maul.GetItemName(), "Old Maul");
}

// Generating into the same record twice must leave it holding one buff, with the first one
// released.
TEST_F(WeaponTest, GeneratingTwiceKeepsOneBuff) {
    ArtifactRecord record;
    Weapon blade(FindItemDefByName("Blade"));
    GenerateArtifact(&record, 3, &blade);
    const Buff* first = record.grantedBuff.get();
    ASSERT_NE(first, nullptr);
    GenerateArtifact(&record, 3, &blade);
    ASSERT_NE(record.grantedBuff, nullptr);  // the first was replaced (LSan reports a leak otherwise)
}

// A second AddArtifactPowers call returns false and keeps the first power. The adverb in the power
// sentence follows the hit-effect percentage: 35 or 15 gives none, 50 gives "sometimes", and 25
// gives "occasionally".
TEST_F(WeaponTest, PowersAreGrantedOnceAndNamedInTheText) {
    Weapon blade(FindItemDefByName("Blade"));
    ArtifactRecord record;
    GenerateArtifact(&record, 2, &blade);
    EXPECT_EQ(record.firstPower, nullptr);  // generation alone grants none
    EXPECT_TRUE(AddArtifactPowers(&record, 1, &blade));
    ItemPowerRecord* granted = record.firstPower;
    ASSERT_NE(granted, nullptr);
    EXPECT_FALSE(AddArtifactPowers(&record, 1, &blade));
    EXPECT_EQ(record.firstPower, granted);
    const int32_t chance = record.grantedBuff->targetHitEffect.percentage;
    EXPECT_TRUE(chance == 35 || chance == 15);
    EXPECT_EQ(GetArtifactPowerText(record), "It " + granted->description + " ");
    record.grantedBuff->targetHitEffect.percentage = 50;
    EXPECT_EQ(GetArtifactPowerText(record), "It sometimes " + granted->description + " ");
}

TEST_F(WeaponTest, TheTooltipsGameplayLineIsAnArtifactsPowerSentence) {
    // A plain weapon has no gameplay line; an artifact without a power has an empty one; an
    // artifact with a power names it there, as an armour artifact does.
    Weapon plain(FindItemDefByName("Blade"));
    // Both the artifact flag and a granted power are needed for a non-empty line.
    EXPECT_EQ(plain.GetGameplayInfo(), "");
    Weapon blade(FindItemDefByName("Blade"));
    GenerateArtifact(&blade.artifactRecord, 2, &blade);
    blade.isArtifact = true;
    EXPECT_EQ(blade.GetGameplayInfo(), "");
    ASSERT_TRUE(AddArtifactPowers(&blade.artifactRecord, 1, &blade));
    ASSERT_NE(blade.artifactRecord.firstPower, nullptr);
    blade.artifactRecord.grantedBuff->targetHitEffect.percentage = 25;
    EXPECT_EQ(blade.GetGameplayInfo(), "It occasionally " + blade.artifactRecord.firstPower->description + " ");
    // The record alone, without the artifact flag, is not shown.
    blade.isArtifact = false;
    EXPECT_EQ(blade.GetGameplayInfo(), "");
}

// A curse of strength 40 on a power-1 artifact must leave every buff damage value at 0 or above,
// count one curse, and keep the value non-negative. The plain blade's value of 40 is the
// definition's price.
TEST_F(WeaponTest, CursesNeverLeaveNegativeDamageAndValuesStayPositive) {
    Weapon blade(FindItemDefByName("Blade"));
    GenerateArtifact(&blade.artifactRecord, 1, &blade);
    blade.isArtifact = true;
    CurseArtifactPowers(&blade.artifactRecord, 40, &blade, true);
    for (int32_t v : blade.artifactRecord.grantedBuff->damage) EXPECT_GE(v, 0);
    EXPECT_EQ(blade.artifactRecord.curseCount, 1);
    EXPECT_GE(blade.GetValue(), 0);
    Weapon plain(FindItemDefByName("Blade"));
    EXPECT_EQ(plain.GetValue(), 40);
}

}  // namespace
