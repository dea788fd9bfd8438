// The spell database read from small fixture files: defaults, code tables, effects, buff
// templates, hooks, side lists, icons and diagnostics.
#include "creatures/spell.h"

#include <gtest/gtest.h>
#include <physfs.h>

#include <stb/stb_image_write.h>

#include "media/image_test_support.h"
#include "media/sprite.h"
#include "platform/vfs.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

// Loads text as a spell file; returns what went to standard error.
std::string Load(const std::string& text, const char* file = "test//spellDB.xml") {
    testing::internal::CaptureStderr();
    spellDBLoadFromText(text.data(), text.size(), file);
    return testing::internal::GetCapturedStderr();
}

class SpellDBTest : public testing::Test {
protected:
    void SetUp() override { ClearSpellTable(); }
    void TearDown() override { ClearSpellTable(); }
};

TEST_F(SpellDBTest, ASpellWithNothingGivenTakesTheDefaults) {
    Load("<spells><spell/></spells>");
    ASSERT_EQ(SpellList.size(), 1u);
    const Spell& s = *SpellList[0];
    EXPECT_EQ(s.name, "buggy spell name");
    EXPECT_EQ(s.icon, "skills/wizard/spell_air0_32.png");
    EXPECT_EQ(s.targetType, -1);
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.multiAttack, 0);
    EXPECT_EQ(s.templateID, -1);
    EXPECT_FALSE(s.hasCooldown);
    EXPECT_EQ(s.wT, -1);
    EXPECT_TRUE(s.minesMustBeUnobstructed);
    EXPECT_EQ(s.consumeItemType, "any");
    EXPECT_EQ(s.mineSpritePNGRate, 150);
    EXPECT_EQ(s.mineGlintDensity, 20);
    EXPECT_EQ(s.mineSpriteDrawOrder, 2);
    EXPECT_EQ(s.animFramerate, 50);
    EXPECT_EQ(s.impactFramerate, 50);
    EXPECT_EQ(s.impactCenterEffect, 1);
    EXPECT_EQ(s.aiHint, 0);
    EXPECT_TRUE(s.buffTemplates.empty());
    EXPECT_TRUE(s.effects.empty());
    EXPECT_NE(s.iconSprite, nullptr) << "the default icon, or its placeholder";
}

// Element and attribute names match in any case here: a SPELL element and Name attribute are read
// like spell and name, and the unknown attribute and the mystery child are passed over without
// adding anything.
TEST_F(SpellDBTest, AttributesAndChildElementsFillTheSpell) {
    Load(R"(<spellDB>
<SPELL Name="Cinder Toss" type="missile" taxa="undead" radius="2" icon="none.gif" wand="1" mine="1"
       mineRadius="3" minesMustBeUnobstructed="0" minePermanent="1" attack="1" consumeItem="1"
       consumeItemType="gem" affectOnlyHittables="1" artifacthit="4" mineTimer="6" templateID="7"
       anchored="1" downtime="3" wT="2" skillType="1" multiAttack="2" unknown="9">
  <requirements mp="12" hp="1" mincost="4" level="3" magPowBonus="0.5" savvyBonus="1.25"/>
  <description text="Hot." monsterText="It throws cinders."/>
  <anim sprite="sprites/sfx/cinder" frames="4" framerate="60" firstframe="1" centerEffect="1" sync="1" sfx="whoosh"/>
  <impact sprite="sprites/sfx/pop" frames="3" framerate="70" centerEffect="0"/>
  <ai hint="ally"/>
  <mystery/>
</SPELL>
<spell name="Bad Type" type="Missile" downtime="0"/>
</spellDB>)");
    ASSERT_EQ(SpellList.size(), 2u);
    const Spell& s = *SpellList[0];
    EXPECT_EQ(s.name, "Cinder Toss");
    EXPECT_EQ(s.targetType, 1);
    EXPECT_EQ(s.taxa, "undead");
    EXPECT_EQ(s.radius, 2);
    // The icon value none.gif ends in neither .png nor .xml, so no sprite is requested and the
    // pointer stays null, unlike the default icon in the test above.
    EXPECT_EQ(s.iconSprite, nullptr) << "neither .png nor .xml";
    EXPECT_EQ(s.wand, 1);
    EXPECT_EQ(s.mineRadius, 3);
    EXPECT_FALSE(s.minesMustBeUnobstructed);
    EXPECT_TRUE(s.minePermanent);
    EXPECT_TRUE(s.attack);
    EXPECT_TRUE(s.consumeItem);
    EXPECT_EQ(s.consumeItemType, "gem");
    EXPECT_TRUE(s.affectOnlyHittables);
    EXPECT_EQ(s.artifacthit, 4);
    EXPECT_EQ(s.mineTimer, 6);
    EXPECT_EQ(s.templateID, 7);
    EXPECT_EQ(s.anchored, 1);
    EXPECT_EQ(s.downtime, 3);
    // hasCooldown follows downtime: downtime 3 sets it here, while downtime 0 on the second spell
    // and the default both leave it false.
    EXPECT_TRUE(s.hasCooldown);
    EXPECT_EQ(s.wT, 2);
    EXPECT_EQ(s.skillType, 1);
    EXPECT_EQ(s.multiAttack, 2);
    EXPECT_EQ(s.mp, 12);
    EXPECT_EQ(s.hp, 1);
    EXPECT_EQ(s.mincost, 4);
    EXPECT_EQ(s.level, 3);
    EXPECT_FLOAT_EQ(s.magPowBonus, 0.5f);
    EXPECT_FLOAT_EQ(s.savvyBonus, 1.25f);
    EXPECT_EQ(s.description, "Hot.");
    EXPECT_EQ(s.monsterText, "It throws cinders.");
    EXPECT_EQ(s.animSprite, "sprites/sfx/cinder");
    EXPECT_EQ(s.animFrames, 4);
    EXPECT_EQ(s.animFramerate, 60);
    EXPECT_EQ(s.animFirstFrame, 1);
    EXPECT_EQ(s.animCenterEffect, 1);
    EXPECT_TRUE(s.sync);
    EXPECT_EQ(s.sfx, "whoosh");
    EXPECT_EQ(s.impactSprite, "sprites/sfx/pop");
    EXPECT_EQ(s.impactFrames, 3);
    EXPECT_EQ(s.impactFramerate, 70);
    EXPECT_EQ(s.impactCenterEffect, 0);
    // The ai hint word ally maps to 4 through the same table that CodeTables checks.
    EXPECT_EQ(s.aiHint, 4);
    // The second spell's type Missile differs from missile only in case, and still yields the -1
    // of an unknown type.
    EXPECT_EQ(SpellList[1]->targetType, -1) << "type words are case-sensitive";
    EXPECT_FALSE(SpellList[1]->hasCooldown);
}

// Each table pairs a word with the code its lookup must return, and ends with near-miss words that
// must fall back to the unknown value.
TEST_F(SpellDBTest, CodeTables) {
    const std::pair<const char*, int32_t> targets[] = {
        {"self", 0}, {"missile", 1}, {"adjacent", 2}, {"area", 3}, {"lockable", 4}, {"target_zombie", 5},
        {"fireball", 6}, {"cone", 7}, {"target", 8}, {"targetfloor", 9}, {"targetemptyfloor", 10},
        {"targetcorpse", 11}, {"targetadjacentcorpse", 12}, {"item", 13}, {"beam", 14}, {"diggingbeam", 15},
        {"beammissile", 16}, {"special", 17}, {"knightlyleap", 18}, {"rook", 19}, {"adjacentwall", 20},
        {"targetmonster", 21}, {"template", 23}, {"badtype", -1}, {"", -1}, {"Self", -1}};
    // In this list, template maps to 23 and no word maps to 22; empty and capitalized words give
    // -1, the same code a spell without a type keeps.
    for (const auto& t : targets) EXPECT_EQ(SpellTargetTypeFromWord(t.first), t.second) << t.first;
    // Every effect word with its code (36, 47, 51 and 52 belong to no word), and words that
    // differ from one only in case or spacing.
    const std::pair<const char*, int32_t> kinds[] = {
        {"damage", 0}, {"charm", 1}, {"heal", 2}, {"healF", 3}, {"blink", 4}, {"teleport", 5},
        {"uncurse", 6}, {"corrupt", 7}, {"buff", 8}, {"paralyze", 9}, {"root", 10}, {"confuse", 11},
        {"destroyobject", 12}, {"summon", 13}, {"ring", 14}, {"create", 15}, {"spawn", 16}, {"knock", 17},
        {"purify", 18}, {"transfer", 19}, {"suction", 20}, {"lockdown", 21}, {"rift", 22}, {"pacify", 23},
        {"sleep", 24}, {"slow", 25}, {"oil", 26}, {"resurrection", 27}, {"dig", 28}, {"magicmapping", 29},
        {"rechargeanvil", 30}, {"rechargewand", 31}, {"randomizewand", 32}, {"sacrificeartifact", 33},
        {"randomizeartifact", 34}, {"stealitem", 35}, {"spellpoints", 37}, {"bleed", 38}, {"drain", 39},
        {"drainMana", 40}, {"drainCasterMana", 41}, {"kill", 42}, {"dot", 43}, {"trigger", 44}, {"blind", 45},
        {"grantxp", 46}, {"rogueSkill", 48}, {"targetblink", 49}, {"polymorph", 50}, {"fear", 53},
        {"displace", 54}, {"shout", 55}, {"spawnitematlocation", 56}, {"removeinvisibility", 57},
        {"cleanseartifact", 58}, {"spawnitemfromlist", 59}, {"triggerfromlist", 60}, {"removebuffbyname", 61},
        {"summonhostile", 62}, {"firecrossbow", 63}, {"consumefood", 64}, {"consumebooze", 65},
        {"destroywand", 66}, {"Damage", kUnknownEffectKind}, {"heal ", kUnknownEffectKind},
        {"drainmana", kUnknownEffectKind}, {"", kUnknownEffectKind}, {nullptr, kUnknownEffectKind}};
    for (const auto& k : kinds) {
        // A null word is in the table, so the trace message substitutes (null) rather than
        // streaming a null char pointer.
        EXPECT_EQ(SpellEffectKindFromWord(k.first), k.second) << (k.first != nullptr ? k.first : "(null)");
    }
    const std::pair<const char*, int32_t> hints[] = {{"self", 1}, {"corpse", 2}, {"mine", 3}, {"ally", 4},
                                                     {"Ally", 0}, {"", 0}};
    // An unknown or empty hint word gives 0, the same value a spell without an ai element keeps.
    for (const auto& h : hints) EXPECT_EQ(SpellAIHintFromWord(h.first), h.second) << h.first;
}

TEST_F(SpellDBTest, EffectsKeepTheirOrderTheirDamageWordsAndTheirOptions) {
    // The effect with no type attribute still yields damage, kind 0; Toxic with a capital T is not
    // read as a damage word; the stray option sits outside every effect.
    const std::string errors = Load(R"(<spells><spell name="Mix" type="self">
  <effect crushing="5" crushingF="0.5" Toxic="9" amount="3"/>
  <effect type="heal" percent="40" amountF="1.5" secondaryScale="2" primaryScale="1" self="1" permanent="2"
          kickback="1" turns="4" midas="1" burn="1" resistable="0" regengfx="1" requirebuff="1"
          itemname="Copper Pot" monsterType="bat" objectSprite="x.spr" transmogrify="1" isSleeping="1"
          affectsCorpses="0" affectscaster="1" spell="Mix" taxa="beast" killChance="25" sprite="sfx/heal">
    <option name="first"/><option name="second"/>
  </effect>
  <effect type="wibble"/>
  <option name="stray"/>
</spell></spells>)");
    ASSERT_EQ(SpellList.size(), 1u);
    const Spell& s = *SpellList[0];
    ASSERT_EQ(s.effects.size(), 3u);
    const SpellEffect& damage = s.effects[0];
    // The first effect shows effect defaults: percent 100, secondaryScale 3, primaryScale -1, and
    // both affectsCorpses and resistable true.
    EXPECT_EQ(damage.kind, 0) << "an effect without type is damage";
    EXPECT_EQ(damage.percent, 100);
    // The damage word crushing fills slot 0 of both arrays: the plain attribute goes to the
    // integer amount, and the F-suffixed one goes to the float amount.
    EXPECT_EQ(damage.damageAmounts[0], 5);
    EXPECT_FLOAT_EQ(damage.damageAmountsF[0], 0.5f);
    EXPECT_EQ(damage.damageAmounts[7], 0) << "damage words are case-sensitive";
    EXPECT_EQ(damage.amount, 3);
    EXPECT_EQ(damage.secondaryScale, 3);
    EXPECT_EQ(damage.primaryScale, -1);
    EXPECT_TRUE(damage.affectsCorpses);
    EXPECT_TRUE(damage.resistable);
    const SpellEffect& heal = s.effects[1];
    EXPECT_EQ(heal.kind, 2);
    EXPECT_EQ(heal.percent, 40);
    EXPECT_FLOAT_EQ(heal.amountF, 1.5f);
    EXPECT_EQ(heal.secondaryScale, 2);
    EXPECT_EQ(heal.primaryScale, 1);
    EXPECT_EQ(heal.self, 1);
    EXPECT_EQ(heal.permanent, 2);
    EXPECT_EQ(heal.kickback, 1);
    EXPECT_EQ(heal.turns, 4);
    EXPECT_TRUE(heal.midas);
    EXPECT_TRUE(heal.burn);
    EXPECT_FALSE(heal.resistable);
    EXPECT_TRUE(heal.regengfx);
    EXPECT_TRUE(heal.requirebuff);
    EXPECT_EQ(heal.name, "Copper Pot");
    EXPECT_EQ(heal.monsterType, "bat");
    EXPECT_EQ(heal.objectSprite, "x.spr");
    EXPECT_TRUE(heal.transmogrify);
    EXPECT_TRUE(heal.isSleeping);
    EXPECT_FALSE(heal.affectsCorpses);
    EXPECT_EQ(heal.affectscaster, 1);
    EXPECT_EQ(heal.spell, "Mix");
    EXPECT_EQ(heal.taxa, "beast");
    EXPECT_EQ(heal.options, (std::vector<std::string>{"first", "second"}));
    // killChance and sprite are written on the heal effect, yet they land on the spell: killChance
    // becomes 25 and sprite becomes the spell's animSprite.
    EXPECT_EQ(s.killChance, 25) << "a spell-level value read on an effect";
    EXPECT_EQ(s.animSprite, "sfx/heal");
    // An effect with an unknown word is still stored, with kUnknownEffectKind, so effect positions
    // stay as in the file.
    EXPECT_EQ(s.effects[2].kind, kUnknownEffectKind);
    EXPECT_NE(errors.find("spellDB: test//spellDB.xml, line 9: spell \"Mix\" has an effect of type \"wibble\", "
                          "which is no effect word; the effect does nothing\n"),
              std::string::npos)
        << "a mistyped effect word is named, with its spell and line: " << errors;
    EXPECT_EQ(errors.find("type \"heal\""), std::string::npos) << "only the unknown word is reported";
    // The stray option follows the wibble effect but is not inside it, so it is not attached to
    // that effect or any other, and adds no effect.
    EXPECT_TRUE(s.effects[2].options.empty());
    EXPECT_EQ(s.effects.size(), 3u);
}

// Zap is defined before Aura so that Aura's hooks can point to it, while Later comes after;
// weaponSkill, digglegod and fountain entries go to their own lists, and allow and scroll add no
// spell.
TEST_F(SpellDBTest, BuffTemplatesAndTheirHooks) {
    const std::string errors = Load(R"(<spells>
<spell name="Zap" type="target"/>
<spell name="Aura" type="self">
  <buff description="Glows." gameplayText="+2 sight" icon="" smallicon="" applytoplayer="0" time="12"
        allowstacking="0" bad="1" usetimer="0" destroyonmove="2" brittle="3" attacks="4" manaupkeep="5"
        stacksize="6" self="0" removable="1" digglegod="1">
    <polymorph name="Newt"/>
    <multiBuff amount="3"/>
    <targetHitEffectBuff name="Zap" percentage="30" after="1"/>
    <playerHitEffectBuff name="Zap"/>
    <dodgeBuff name="Zap" percentage="20" taxa="imp"/>
    <foodBuff name="Later"/>
    <primarybuff id="2" amount="4"/>
    <highbuff id="5" amount="1"/>
    <secondarybuff id="23" amount="7"/>
    <secondarybuff id="24" amount="7"/>
    <primarybuff id="6" amount="7"/>
    <resistbuff toxic="5" venom="2"/>
    <damagebuff existential="1"/>
    <invisible/><mute/>
    <sightbuff amount="2"/>
  </buff>
  <buff time="1"/>
</spell>
<spell name="Later" type="self"/>
<weaponSkill name="Cleave" type="adjacent"/>
<digglegod name="Grub" description="Likes mud." art="g.png" spell="Zap"/>
<fountain name="Bubbly" text="It fizzes."/>
<allow first="a" second="b"/><scroll name="s" casts="1"/>
</spells>)");
    ASSERT_EQ(SpellList.size(), 3u);
    Spell* zap = SpellList[0];
    const Spell& aura = *SpellList[1];
    // Aura holds two buff templates: the full one and a bare one with only time set.
    ASSERT_EQ(aura.BuffTemplateCount(), 2);
    const Buff& b = aura.buffTemplates[0];
    // The buff element has no name attribute, and its template is named Buff.
    EXPECT_EQ(b.name, "Buff");
    EXPECT_EQ(b.description, "Glows.");
    EXPECT_EQ(b.gameplayText, "+2 sight");
    EXPECT_FALSE(b.applyToPlayer);
    EXPECT_EQ(b.turnsLeft, 12);
    EXPECT_FALSE(b.allowStacking);
    EXPECT_TRUE(b.bad);
    EXPECT_FALSE(b.usesTimer);
    EXPECT_EQ(b.destroyOnMove, 2);
    EXPECT_EQ(b.brittle, 3);
    EXPECT_EQ(b.attacks, 4);
    EXPECT_EQ(b.manaUpkeep, 5);
    EXPECT_EQ(b.upkeepCounter, 5) << "the upkeep counter starts at the upkeep";
    EXPECT_EQ(b.stackSize, 6);
    EXPECT_FALSE(b.self);
    EXPECT_TRUE(b.removable);
    EXPECT_TRUE(b.digglegod);
    EXPECT_TRUE(b.isPolymorph);
    EXPECT_EQ(b.polymorphName, "Newt");
    EXPECT_EQ(b.multiBuff, 3);
    // Hooks are stored as pointers to the spell whose name they carry. targetHitEffectBuff keeps
    // its percentage of 30; playerHitEffectBuff gives none, so its percentage is 100.
    EXPECT_EQ(b.targetHitEffect.spell, zap);
    EXPECT_EQ(b.targetHitEffect.percentage, 30);
    EXPECT_TRUE(b.targetHitAfter);
    EXPECT_EQ(b.playerHitEffect.spell, zap);
    EXPECT_EQ(b.playerHitEffect.percentage, 100);
    EXPECT_EQ(b.dodgeHook.taxa, "imp");
    EXPECT_EQ(b.dodgeHook.percentage, 20);
    // Names are resolved while the file is read, so foodBuff naming Later, which is defined lower
    // down, finds nothing.
    EXPECT_EQ(b.foodHook.spell, nullptr) << "a hook naming a later spell stays null";
    // primarybuff id 2 writes primaryMods[2]. highbuff id 5 writes primaryMods[5] as well, since 5
    // is the top of the 0..5 range.
    EXPECT_EQ(b.primaryMods[2], 4);
    EXPECT_EQ(b.primaryMods[5], 1);
    // secondarybuff 23 is the last accepted id. The 24 entry and primarybuff 6 are rejected with
    // the errors checked below and write nothing.
    EXPECT_EQ(b.secondaryMods[23], 7);
    // sightbuff writes its amount into the secondary slot kStatSight.
    EXPECT_EQ(b.secondaryMods[kStatSight], 2);
    // resistbuff toxic lands in resist[7]. The unknown word venom is reported rather than stored.
    EXPECT_EQ(b.resist[7], 5);
    EXPECT_EQ(b.damage[15], 1);
    EXPECT_TRUE(b.invisible);
    EXPECT_TRUE(b.mute);
    EXPECT_EQ(aura.buffTemplates[1].turnsLeft, 1);
    EXPECT_FALSE(aura.buffTemplates[1].isPolymorph);

    EXPECT_NE(errors.find("test//spellDB.xml, line 16: <secondarybuff> id 24 is outside 0..23"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("line 17: <primarybuff> id 6 is outside 0..5"), std::string::npos) << errors;
    EXPECT_NE(errors.find("line 18: <resistbuff> names no damage type \"venom\""), std::string::npos) << errors;

    // Cleave comes from a weaponSkill element, so it lands in WeaponSkillList and a lookup by
    // spell name cannot find it.
    EXPECT_EQ(spellDBFindByName("Cleave"), nullptr) << "weapon skills are kept apart";
    ASSERT_EQ(WeaponSkillList.size(), 1u);
    EXPECT_EQ(WeaponSkillList[0]->targetType, 2);
    ASSERT_EQ(DiggleGodList.size(), 1u);
    EXPECT_EQ(DiggleGodList[0].art, "g.png");
    EXPECT_EQ(DiggleGodList[0].spell, "Zap");
    ASSERT_EQ(FountainTextList.size(), 1u);
    EXPECT_EQ(FountainTextList[0].text, "It fizzes.");
}

// Two loads without clearing in between: the second file appends after the first. The spell nested
// in Inner adds no entry, so the list holds Echo, Echo, Tail and Inner.
TEST_F(SpellDBTest, LookupsAreExactAndFindTheFirstAndLaterFilesAppend) {
    Load("<spells><spell name=\"Echo\" type=\"self\"/><spell name=\"Echo\" type=\"area\"/></spells>");
    Load("<spells><spell name=\"Tail\" type=\"cone\"/><spell name=\"Inner\"><spell name=\"Nested\"/></spell></spells>");
    ASSERT_EQ(SpellList.size(), 4u);
    // Both Echo entries are kept, and lookup returns the first one; lookup matches case exactly
    // and returns null for a null name.
    EXPECT_EQ(spellDBFindByName("Echo"), SpellList[0]);
    EXPECT_EQ(spellDBFindByName("echo"), nullptr);
    EXPECT_EQ(spellDBFindByName("Tail"), SpellList[2]);
    EXPECT_EQ(spellDBFindByName("Nested"), nullptr) << "a spell inside a spell is ignored";
    EXPECT_EQ(spellDBFindByName(nullptr), nullptr);
    SpellList[0]->cooldownCounter = 5;
    SpellList[3]->cooldownCounter = 1;
    // Counters on the first and last spells are set to different values, so the loop can check
    // that the reset zeroes every entry, not just one.
    ResetSpellCooldowns();
    for (Spell* s : SpellList) EXPECT_EQ(s->cooldownCounter, 0);
}

TEST_F(SpellDBTest, AParseErrorIsReportedWithLineAndColumnAndEarlierSpellsStay) {
    // The text stops inside an open effect tag of the second spell. Kept is complete before the
    // break, while Lost never closes.
    const std::string errors =
        Load("<spells>\n<spell name=\"Kept\" type=\"self\"/>\n<spell name=\"Lost\">\n<effect type=\"heal\"", "mod//spellDB.xml");
    EXPECT_NE(errors.find("spellDB: mod//spellDB.xml: "), std::string::npos) << errors;
    EXPECT_NE(errors.find("at line 4, column"), std::string::npos) << errors;
    // Only the spell completed before the error remains in the list; the unfinished one is
    // dropped.
    ASSERT_EQ(SpellList.size(), 1u);
    EXPECT_EQ(SpellList[0]->name, "Kept");
}

TEST_F(SpellDBTest, ARadiusOutsideItsRangeIsBroughtWithinItWithAWarning) {
    struct Case {
        const char* radius;
        int32_t kept;
        bool warned;
    };
    // The table pins the bound: 100 is kept without a warning as kMaxSpellRadius, while 101 is cut
    // to it with one, so the bound is 100. The largest 32-bit value is clamped as well, and a
    // negative value is raised to 0.
    const Case cases[] = {
        {"3", 3, false},
        {"0", 0, false},
        {"100", kMaxSpellRadius, false},
        {"101", kMaxSpellRadius, true},
        {"30000", kMaxSpellRadius, true},
        {"2147483647", kMaxSpellRadius, true},
        {"-4", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        // SetUp clears the table only once per test, so each case clears it again to leave exactly
        // one spell to check.
        ClearSpellTable();
        const std::string errors =
            Load(std::string("<spells><spell name=\"Blast\" type=\"fireball\" radius=\"") + c.radius + "\"/></spells>");
        ASSERT_EQ(SpellList.size(), 1u);
        EXPECT_EQ(SpellList[0]->radius, c.kept);
        // Only values that had to be changed produce the warning; values within
        // 0..kMaxSpellRadius, the bound included, stay silent.
        EXPECT_EQ(errors.find("\"Blast\" has radius") != std::string::npos, c.warned) << errors;
    }
}

// A spell's casts per use and a buff template's extra strikes come from the data as any
// number; a count far beyond play would make one click strike or cast for ever.
TEST_F(SpellDBTest, CastAndStrikeCountsOutsideTheirRangeAreBroughtWithinItWithAWarning) {
    struct Case {
        const char* value;
        int32_t kept;
        bool warned;
    };
    // As with radius, 10 passes untouched while 11 is cut to kMaxMultiAttack with a warning, which
    // puts the bound at 10; 2000000000 is clamped the same way and -3 is raised to 0.
    const Case multiAttack[] = {
        {"0", 0, false},          {"2", 2, false},           {"10", kMaxMultiAttack, false},
        {"11", kMaxMultiAttack, true}, {"2000000000", kMaxMultiAttack, true}, {"-3", 0, true},
    };
    for (const Case& c : multiAttack) {
        SCOPED_TRACE(std::string("multiAttack ") + c.value);
        ClearSpellTable();
        const std::string errors = Load(std::string("<spells><spell name=\"Flurry\" type=\"adjacent\" multiAttack=\"") +
                                        c.value + "\"/></spells>");
        ASSERT_EQ(SpellList.size(), 1u);
        EXPECT_EQ(SpellList[0]->multiAttack, c.kept);
        EXPECT_EQ(errors.find("\"Flurry\" has multiAttack") != std::string::npos, c.warned) << errors;
    }
    // The bound for a buff template's multiBuff is pinned the same way at 10: 11 and 2000000000
    // become kMaxMultiBuff, and -1 becomes 0, each with a warning naming the spell.
    const Case multiBuff[] = {
        {"0", 0, false},        {"3", 3, false},         {"10", kMaxMultiBuff, false},
        {"11", kMaxMultiBuff, true}, {"2000000000", kMaxMultiBuff, true}, {"-1", 0, true},
    };
    for (const Case& c : multiBuff) {
        SCOPED_TRACE(std::string("multiBuff ") + c.value);
        ClearSpellTable();
        // The buff element carries no other attributes, so the template's only non-default value
        // is the multiBuff under test.
        const std::string errors = Load(std::string("<spells><spell name=\"Frenzy\" type=\"self\"><buff>"
                                                    "<multiBuff amount=\"") +
                                        c.value + "\"/></buff></spell></spells>");
        ASSERT_EQ(SpellList.size(), 1u);
        ASSERT_EQ(SpellList[0]->buffTemplates.size(), 1u);
        EXPECT_EQ(SpellList[0]->buffTemplates[0].multiBuff, c.kept);
        EXPECT_EQ(errors.find("\"Frenzy\" has multiBuff") != std::string::npos, c.warned) << errors;
    }
}

// Each test builds files in a fresh temporary tree and mounts it, so icons named by spells can be
// found through the virtual file system; the spell table is cleared on both sides of the test.
class SpellIconTest : public FreshDataTreeTest {
protected:
    void SetUp() override {
        FreshDataTreeTest::SetUp();
        ClearSpellTable();
    }
    void TearDown() override {
        ClearSpellTable();
        FreshDataTreeTest::TearDown();
    }
};

TEST_F(SpellIconTest, TheIconEndingChoosesTheSpriteTableRequest) {
    // A 2 x 2 opaque PNG and a frame list naming it.
    const media_test::Bytes bytes = media_test::EncodePng(2, 2, 4, std::vector<uint8_t>(16, 200));
    const std::string png(bytes.begin(), bytes.end());
    ASSERT_TRUE(MakeFileWithParents(tmp_.file("game/icons/dot.png"), png));
    ASSERT_TRUE(MakeFileWithParents(tmp_.file("game/icons/glow_00.png"), png));
    ASSERT_TRUE(MakeFileWithParents(tmp_.file("game/icons/glow.xml"),
                                    "<sprite><frame delay=\"100\">glow_00.png</frame></sprite>"));
    MountDataTree();
    ASSERT_TRUE(VfsExists("game/icons/dot.png"));
    // The count is taken before loading, so the final check can show that at least two sprites
    // were registered: the PNG and the XML frame list.
    const size_t before = SpriteMgr_Count();
    const std::string errors = Load(R"(<spells>
<spell name="Png" icon="game/icons/dot.png"/>
<spell name="Xml" icon="game/icons/glow.xml"/>
<spell name="Other" icon="game/icons/dot.bmp"/>
<spell name="NoDot" icon="noextension"/>
<spell name="Missing" icon="game/icons/absent.png"/>
</spells>)");
    ASSERT_EQ(SpellList.size(), 5u);
    // A .png icon is registered under its own path, and the spell keeps that same sprite.
    EXPECT_EQ(SpellList[0]->iconSprite, SpriteMgr_Find("game/icons/dot.png"));
    EXPECT_NE(SpellList[0]->iconSprite, nullptr);
    // A .xml icon is registered under its path with _buff appended, and the plain path finds
    // nothing.
    EXPECT_EQ(SpellList[1]->iconSprite, SpriteMgr_Find("game/icons/glow.xml_buff"));
    EXPECT_NE(SpellList[1]->iconSprite, nullptr);
    EXPECT_EQ(SpriteMgr_Find("game/icons/glow.xml"), nullptr);
    // The .bmp ending and the name without any ending both leave the icon null, like none.gif
    // earlier.
    EXPECT_EQ(SpellList[2]->iconSprite, nullptr);
    EXPECT_EQ(SpellList[3]->iconSprite, nullptr);
    // A .png that is absent still gives the spell a placeholder, together with a not-found
    // message, but nothing is registered under the absent path.
    EXPECT_NE(SpellList[4]->iconSprite, nullptr) << "a placeholder";
    EXPECT_EQ(SpriteMgr_Find("game/icons/absent.png"), nullptr);
    EXPECT_NE(errors.find("game/icons/absent.png not found"), std::string::npos) << errors;
    // None of these icons is reported as broken art; that message is kept for files that exist but
    // cannot be read.
    EXPECT_EQ(errors.find("Horribly Broken"), std::string::npos) << errors;
    EXPECT_GE(SpriteMgr_Count(), before + 2);
}

// A spell's picture icon is read when the database is read but decoded when first drawn or
// measured: loading tells its size from the file's header, the first drawing decodes it, and it
// shows the file as it was when the record was read even when a mod mounted later in front of
// the data holds a picture of the same name. A damaged file is named when it is first decoded.
TEST_F(SpellIconTest, AnIconIsDecodedWhenFirstShownAndShowsTheFileItsRecordRead) {
    // Builds a w by h opaque PNG of one solid colour: each pixel appends r, g, b and 255 before
    // encoding.
    auto picture = [](int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
        const media_test::Bytes bytes = media_test::EncodePng(w, h, 4, rgba);
        return std::string(bytes.begin(), bytes.end());
    };
    ASSERT_TRUE(MakeFileWithParents(tmp_.file("game/icons/ember.png"), picture(3, 2, 255, 0, 0)));
    // Signature and header chunk whole, nothing after them.
    ASSERT_TRUE(MakeFileWithParents(tmp_.file("game/icons/cracked.png"), picture(4, 4, 9, 9, 9).substr(0, 33)));
    // The later tree holds a green ember.png under the same name as the red one. It is mounted
    // only after the database has loaded.
    ASSERT_TRUE(MakeFileWithParents(tmp_.file("later/game/icons/ember.png"), picture(3, 2, 0, 255, 0)));
    MountDataTree();
    const std::string errors = Load(R"(<spells>
<spell name="Ember" icon="game/icons/ember.png"/>
<spell name="Cracked" icon="game/icons/cracked.png"/>
</spells>)");
    ASSERT_EQ(SpellList.size(), 2u);
    Sprite* ember = SpellList[0]->iconSprite;
    ASSERT_NE(ember, nullptr);
    // Loading only read the header, so no frames exist yet and the width and height of 3 and 2
    // come from the header.
    EXPECT_TRUE(ember->Pending()) << "decoded while the database loaded";
    EXPECT_EQ(ember->frames, nullptr);
    EXPECT_EQ(ember->frameCount, 1);
    EXPECT_EQ(ember->width, 3);
    EXPECT_EQ(ember->height, 2);
    EXPECT_EQ(errors.find("Horribly Broken"), std::string::npos) << errors;

    const std::string later = tmp_.file("later");
    // Mount argument 0 puts the later tree in front of the search path, so a fresh lookup of
    // game/icons/ember.png would now find the green file.
    ASSERT_NE(PHYSFS_mount(later.c_str(), "/", 0), 0);
    ember->Resolve();
    Sprite* cracked = SpellList[1]->iconSprite;
    ASSERT_NE(cracked, nullptr);
    // Both streams are captured because the report for the damaged file is checked in their
    // combined text.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    cracked->Resolve();
    const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    // The later tree is unmounted before the checks, so an early ASSERT return cannot leave it
    // mounted.
    PHYSFS_unmount(later.c_str());

    EXPECT_FALSE(ember->Pending());
    ASSERT_NE(ember->frames, nullptr);
    SDL_Surface* shown = ember->frames[0];
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->w, 3);
    ASSERT_EQ(shown->h, 2);
    ASSERT_EQ(shown->format->BytesPerPixel, 4);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    // BytesPerPixel was asserted to be 4, so the first pixel is read as one 32-bit value and split
    // into channels using the surface's format.
    SDL_GetRGBA(*static_cast<const Uint32*>(shown->pixels), shown->format, &r, &g, &b, &a);
    // The expected pixel is red, the colour of the ember.png found when the record was read, not
    // the green one in the tree mounted later.
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{255, 0, 0, 255})) << "the mod's picture, not the record's";
    ASSERT_NE(cracked->frames, nullptr);
    // The damaged file gets a placeholder frame on its first Resolve instead of leaving the frame
    // list empty, and its path appears in the captured output.
    ASSERT_NE(cracked->frames[0], nullptr) << "a placeholder";
    EXPECT_NE(said.find("game/icons/cracked.png"), std::string::npos) << said;
}

// An icon whose header cannot be read (garbled, empty) is decoded with the database, named as
// broken art there, and shows the placeholder; nothing is left waiting for the first drawing.
TEST_F(SpellIconTest, AnIconWithoutAReadableHeaderIsReportedWhenTheDatabaseLoads) {
    // The three cases cover a file with no picture signature, an empty file, and a file that stops
    // right after the signature.
    const struct {
        const char* name;
        const char* file;
        std::string bytes;
    } cases[] = {
        {"garbled", "game/icons/garbled.png", "this is not a picture at all"},
        {"empty", "game/icons/empty.png", ""},
        {"signature only", "game/icons/cut.png", std::string("\x89PNG\r\n\x1a\n", 8)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(MakeFileWithParents(tmp_.file(c.file), c.bytes)) << c.name;
    }
    MountDataTree();
    for (const auto& c : cases) {
        ClearSpellTable();
        // Load captures only standard error, so standard output is captured here too, and the
        // broken-art report is searched in both.
        testing::internal::CaptureStdout();
        const std::string errors =
            Load(std::string("<spells><spell name=\"Broken\" icon=\"") + c.file + "\"/></spells>");
        const std::string said = testing::internal::GetCapturedStdout() + errors;
        ASSERT_EQ(SpellList.size(), 1u) << c.name;
        Sprite* icon = SpellList[0]->iconSprite;
        ASSERT_NE(icon, nullptr) << c.name;
        // With no readable header, the icon is decoded at load time, so nothing is left pending
        // and the placeholder frame is already in place.
        EXPECT_FALSE(icon->Pending()) << c.name;
        ASSERT_NE(icon->frames, nullptr) << c.name;
        EXPECT_NE(icon->frames[0], nullptr) << c.name << ": a placeholder";
        EXPECT_NE(said.find("Horribly Broken"), std::string::npos) << c.name << said;
        EXPECT_NE(said.find(c.file), std::string::npos) << c.name << said;
    }
}

}  // namespace
