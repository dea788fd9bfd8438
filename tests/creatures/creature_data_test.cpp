// Our own skillDB.xml and spellDB.xml: they load without a word on standard error, and hold
// what the game relies on; and the real executable starts with them, or with a broken mod.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include <physfs.h>

#include <map>
#include <set>
#include <sstream>

#include "creatures/experience.h"
#include "creatures/impact_sprites.h"
#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "creatures/spell.h"
#include "interface/skill_tome.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_db.h"
#include "levels/object_queue.h"
#include "media/sprite.h"
#include "platform/vfs.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

// Each test loads the shipped spell and skill files from the game root, with PhysFS set up afresh,
// and keeps all standard-error output of the load in errors_. The spell file is loaded before the
// skill file, whose abilities are then expected to point at loaded spells.
class GameDataTest : public testing::Test {
protected:
    void SetUp() override {
        // Whether PhysFS was up before the test is remembered, so TearDown can leave it as it
        // found it.
        wasInit_ = PHYSFS_isInit() != 0;
        if (wasInit_) PHYSFS_deinit();
        cwd_.reset(new ScopedWorkingDir(VAULTMERE_GAME_ROOT));
        // A failed change of directory is fatal in SetUp, so the test body does not run against
        // the wrong tree.
        ASSERT_TRUE(cwd_->ok());
        MountDataTree();
        ClearSpellTable();
        ResetSkillDB();
        // Everything from clearing to the dummy skills is cleared or captured, so errors_ is empty
        // only if neither load wrote anything.
        testing::internal::CaptureStderr();
        spellDBLoad("game//spellDB.xml");
        SkillDBLoad("game//skillDB.xml");
        AddDummySkills();
        errors_ = testing::internal::GetCapturedStderr();
    }
    void TearDown() override {
        // Tables are cleared and PhysFS shut down before the working directory is restored; PhysFS
        // is started again only if it was running before SetUp.
        ClearSpellTable();
        ResetSkillDB();
        if (PHYSFS_isInit()) PHYSFS_deinit();
        cwd_.reset();
        if (wasInit_) PHYSFS_init(nullptr);
    }
    bool wasInit_ = false;
    std::unique_ptr<ScopedWorkingDir> cwd_;
    std::string errors_;
};

TEST_F(GameDataTest, BothFilesLoadWithoutAWarningOrMissingArt) {
    // Any text on standard error during the load, even a warning, fails here.
    EXPECT_EQ(errors_, "");
    EXPECT_GE(SpellList.size(), 40u);
    EXPECT_GE(SkillDB.size(), 9u + 2u);
    for (const Spell* spell : SpellList) {
        SCOPED_TRACE(spell->name);
        EXPECT_NE(spell->targetType, SpellTarget::Bad);
        EXPECT_NE(spell->iconSprite, nullptr);
        for (const SpellEffect& effect : spell->effects) EXPECT_NE(effect.kind, kUnknownEffectKind);
    }
}

// Per real skill: a unique id, a description, an icon on disk, food in its loadout, abilities on
// at least three levels, and more than half of them casting a spell. At least three skills of each
// type, and skills for ids 0 to 7, must exist.
TEST_F(GameDataTest, SkillsCoverTheThreeTypesWithAbilitiesOnSeveralLevels) {
    std::map<int32_t, int> perType;
    int hashed = 0;
    std::set<int32_t> ids;
    for (const SkillRecord& skill : SkillDB) {
        if (IsPseudoSkillId(skill.id)) continue;
        SCOPED_TRACE(skill.name);
        EXPECT_TRUE(ids.insert(skill.id).second) << "ids are unique";
        ++perType[skill.type];
        EXPECT_FALSE(skill.description.empty());
        EXPECT_TRUE(VfsExists(skill.icon)) << skill.icon;
        // Ids outside 0..100 are counted separately; at least two such ids are required.
        if (skill.id < 0 || skill.id > 100) ++hashed;
        EXPECT_TRUE(skill.id != 12 && skill.id != 13 && skill.id != 28) << "numbers with a meaning of their own";
        bool provisions = false;
        for (const LoadoutEntry& entry : skill.loadout) provisions = provisions || entry.type == "food";
        EXPECT_TRUE(provisions);
        std::set<int32_t> levels;
        int casting = 0;
        int abilities = 0;
        for (const AbilityRecord* ability : AbilityList) {
            if (ability->skillId != skill.id) continue;
            ++abilities;
            levels.insert(ability->level);
            EXPECT_TRUE(VfsExists(ability->icon)) << ability->name;
            if (!ability->spellName.empty()) {
                EXPECT_NE(ability->spell, nullptr) << ability->name;
                ++casting;
            }
        }
        EXPECT_GE(levels.size(), 3u);
        // Strictly more than half: 5 casting of 9 passes (10 > 9), but 4 of 8 fails.
        EXPECT_GT(casting * 2, abilities) << "most abilities cast a spell";
    }
    EXPECT_GE(perType[0], 3);
    EXPECT_GE(perType[1], 3);
    EXPECT_GE(perType[2], 3);
    EXPECT_GE(hashed, 2) << "at least two ids come from skillname";
    for (int32_t weaponSkill = 0; weaponSkill <= 7; ++weaponSkill) EXPECT_NE(FindSkillById(weaponSkill), nullptr);
}

// A hero of seven skills spends its level-up points in the skill tome, one ability of the next
// column at a time. Every skill has an ability on each of the tome's eight columns (0 to 7), so
// seven skills take seven points each: a deep hero (41 level-ups, the one that died on the
// last level with points it could not spend) spends them all, and a hero at the end of the
// experience table masters all seven skills. Each skill is among some hero's seven.
TEST_F(GameDataTest, ADeepHeroCanSpendItsPointsInEverySkill) {
    // Real skills only; pseudo ids are skipped, and seven are needed to fill a hero.
    std::vector<int32_t> skills;
    for (const SkillRecord& skill : SkillDB) {
        if (!IsPseudoSkillId(skill.id)) skills.push_back(skill.id);
    }
    ASSERT_GE(skills.size(), 7u);
    TempDir user;
    // The user directory points at a temporary one for the duration of the test.
    ScopedEnv env("VAULTMERE_USER_DIR", user.path().c_str());
    Player* const saved = CurrentPlayer;
    std::vector<size_t> starts;
    // Windows of seven consecutive skills cover the list, the last one pulled back to end on the
    // final skill: with 11 skills the starts are 0 and min(7, 4) = 4.
    for (size_t first = 0; starts.empty() || starts.back() + 7 < skills.size(); first += 7) {
        starts.push_back(std::min(first, skills.size() - 7));
    }
    for (const size_t from : starts) {
        // 41 points, and as many points as the experience table has entries.
        for (const int32_t points : {41, kExperienceTableSize}) {
            SCOPED_TRACE("skills from " + std::to_string(from) + ", " + std::to_string(points) + " points");
            Player hero;
            CurrentPlayer = &hero;
            for (int32_t slot = 0; slot < 7; ++slot) {
                hero.skillIds[slot] = skills[from + static_cast<size_t>(slot)];
                hero.skillLevels[slot] = 1;
            }
            hero.skillPoints = points;
            // Learns the first learnable ability, then rescans from the start, because each
            // learning changes what is learnable; a pass that learns nothing, or a failed
            // LearnAbility, ends the loop.
            for (bool learned = true; learned;) {
                learned = false;
                for (AbilityRecord* ability : AbilityList) {
                    if (AbilityLearnable(ability)) {
                        learned = LearnAbility(ability);
                        break;
                    }
                }
            }
            // Seven skills at seven points each take at most 49. A hero with 41 points must spend
            // them all; a hero with more must raise every skill from 1 to 8.
            if (points <= 7 * 7) {
                EXPECT_EQ(hero.skillPoints, 0) << "every point spent";
            } else {
                for (int32_t slot = 0; slot < 7; ++slot) EXPECT_EQ(hero.skillLevels[slot], 8) << "skill " << hero.skillIds[slot];
            }
            // The learning placed items in the stack hero's ability slots; they are deleted here
            // before the hero goes.
            for (Item*& slot : hero.abilitySlots) {
                delete slot;
                slot = nullptr;
            }
            // The global player is restored for each hero, before the stack Player it pointed at
            // is destroyed.
            CurrentPlayer = saved;
        }
    }
    // Deletes the queued objects the learning left behind.
    DeleteQueuedObjects();
}

// Eating meat troubles a hero with an ability that forbids it: our data has one, learned later
// in a real skill, and on no start ability (a fresh hero may eat anything).
TEST_F(GameDataTest, AMeatShunningAbilityBelongsToARealSkillAboveItsFirstLevel) {
    int vegan = 0;
    for (const AbilityRecord* ability : AbilityList) {
        // Only abilities that forbid meat; at least one must exist, belong to a skill, not be a
        // start ability and sit above level 0.
        if (!ability->veganism) continue;
        SCOPED_TRACE(ability->name);
        ++vegan;
        EXPECT_NE(FindSkillById(ability->skillId), nullptr);
        EXPECT_FALSE(ability->startSkill);
        EXPECT_GT(ability->level, 0);
    }
    EXPECT_GE(vegan, 1);
}

// Every skill mix can make a kit: the named loadout items are in the item database, warrior
// leads bring a hand weapon, rogue leads a crossbow with bolts or throwing weapons, and the
// three leaning garments are torso armour.
TEST_F(GameDataTest, LoadoutsNameRealItemsAndLeadsHaveTheirWeapons) {
    // The item database is loaded here only, and cleared at the end of the test.
    itemDBLoad("game//itemDB.xml");
    for (const SkillRecord& skill : SkillDB) {
        if (IsPseudoSkillId(skill.id)) continue;
        SCOPED_TRACE(skill.name);
        std::set<int32_t> weaponTypes;
        bool bolts = false;
        for (const LoadoutEntry& entry : skill.loadout) {
            bolts = bolts || entry.type == "bolts";
            // Entries of type misc, with no item name, or with a "random" subtype name no
            // particular item, so they are not looked up.
            if (entry.type == "misc" || entry.subtype.empty() || entry.subtype == "random") continue;
            const ItemDef* def = FindItemDefByName(entry.subtype);
            ASSERT_NE(def, nullptr) << entry.type << " " << entry.subtype;
            if (entry.type == "weapon") {
                EXPECT_EQ(def->category, kItemWeapon) << entry.subtype;
                weaponTypes.insert(def->itemClass);
            }
        }
        // Type-0 skills other than id 6 need a weapon of class 0, 1 or 2; type-2 skills need class
        // 4 together with bolts, or class 5.
        if (skill.type == 0 && skill.id != 6) {
            EXPECT_TRUE(weaponTypes.count(0) || weaponTypes.count(1) || weaponTypes.count(2));
        }
        if (skill.type == 2) {
            EXPECT_TRUE((weaponTypes.count(4) && bolts) || weaponTypes.count(5));
        }
    }
    for (const char* garment : {"Leather Cuirass", "Fine Linen Shirt", "Robe"}) {
        const ItemDef* def = FindItemDefByName(garment);
        ASSERT_NE(def, nullptr) << garment;
        EXPECT_EQ(def->category, kItemArmour) << garment;
        // All three garments must be armour of slot 0.
        EXPECT_EQ(def->slot, 0) << garment;
    }
    EXPECT_FALSE(ItemDefLists.ammunition.empty());
    EXPECT_FALSE(ItemDefLists.food.empty());
    ClearItemDB();
}

TEST_F(GameDataTest, TheSpellsTheGameNamesAreThere) {
    for (const char* name : {"Thaumite Consumption", "Eclipse of Zarnoch", "Ember Lick", "Frost Nip", "Venom Sting"}) {
        EXPECT_NE(spellDBFindByName(name), nullptr) << name;
    }
    ASSERT_FALSE(WeaponSkillList.empty());
    // Monster spells: a missile, a self-heal, a buff for an ally, and a cone, a burst and a
    // beam (area casts act as their real caster).
    std::set<int32_t> hints;
    std::set<int32_t> types;
    bool missile = false;
    for (const Spell* spell : SpellList) {
        if (spell->monsterText.empty()) continue;
        // The ticker writes the caster's name first: "The Mud Newt " + the text.
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(spell->monsterText[0])) != 0) << spell->monsterText;
        hints.insert(spell->aiHint);
        types.insert(spell->targetType);
        missile = missile || spell->targetType == SpellTarget::Missile;
    }
    // Monster spells must include at least one of each of these three area target types.
    for (int32_t area : {SpellTarget::Cone, SpellTarget::Fireball, SpellTarget::Beam}) {
        EXPECT_TRUE(types.count(area)) << area;
    }
    EXPECT_TRUE(missile);
    EXPECT_TRUE(hints.count(1)) << "a self-heal";
    EXPECT_TRUE(hints.count(4)) << "an ally buff";
    // Every hook a buff template names resolved.
    for (const Spell* spell : SpellList) {
        for (const Buff& buff : spell->buffTemplates) {
            for (const BuffHook* hook : {&buff.targetHitEffect, &buff.playerHitEffect}) {
                // A hook whose chance differs from 100 must have found its spell.
                if (hook->percentage != 100) {
                    EXPECT_NE(hook->spell, nullptr) << spell->name;
                }
            }
        }
    }
}

// A mod whose skill file is cut in the middle.
void MakeBrokenMod(const TempDir& user) {
    // The mod's skill file breaks off inside an ability's name on its third line, and the config
    // enables the mod by its name.
    WriteWholeFile(user.file("mods/cut/mod/mod.xml"),
                   "<zarnochmod>\n  <name text=\"Cut Short\"/>\n  <author text=\"someone\"/>\n</zarnochmod>\n");
    WriteWholeFile(user.file("mods/cut/mod/skillDB.xml"),
                   "<skillDB>\n  <skill name=\"Half\" id=\"40\" type=\"rogue\">\n    <ability name=\"Gone");
    WriteWholeFile(user.file("config.xml"), "<config><mod name=\"Cut Short\" /></config>\n");
}

// The numbered art of a spell: "<base>NNNN.png" for every frame from the first number.
void ExpectSeries(const std::string& base, int32_t first, int32_t count, const std::string& spell) {
    // Frame names are zero-padded to four digits: base "fx/a" from 1 gives "fx/a0001.png",
    // "fx/a0002.png" and so on.
    for (int32_t i = 0; i < count; ++i) {
        char name[512];
        std::snprintf(name, sizeof(name), "%s%04d.png", base.c_str(), first + i);
        EXPECT_TRUE(VfsExists(name)) << spell << ": " << name;
    }
}

TEST_F(GameDataTest, EverySpellAnimationImpactAndMineHasItsArtAndSound) {
    // Read from the source tree directly, not through the mounted VFS; the sound names are found
    // by plain text search.
    std::string sounds = ReadWholeFile(std::string(VAULTMERE_SOURCE_DIR) + "/data/game/soundfx.xml");
    for (const char* name : {"manalow1", "manalow2", "manalow3", "manalow4", "manalow5", "combo", "bampf"}) {
        EXPECT_NE(sounds.find("name=\"" + std::string(name) + "\""), std::string::npos) << name;
    }
    EXPECT_TRUE(VfsExists("sprites/sfx/explode.spr"));
    std::set<int32_t> kinds;
    std::set<int32_t> targets;
    for (const Spell* spell : SpellList) {
        SCOPED_TRACE(spell->name);
        targets.insert(spell->targetType);
        for (const SpellEffect& effect : spell->effects) kinds.insert(effect.kind);
        if (!spell->sfx.empty()) {
            EXPECT_NE(sounds.find("name=\"" + spell->sfx + "\""), std::string::npos) << spell->sfx;
        }
        if (!spell->animSprite.empty()) {
            int32_t first = 0;
            const int32_t t = spell->targetType;
            // Animation numbering starts at 0 by default, at 1 for these three target types, and
            // at the spell's own first frame for template spells.
            if (t == SpellTarget::Area || t == SpellTarget::Fireball || t == SpellTarget::BeamMissile) first = 1;
            if (t == SpellTarget::Template) first = spell->animFirstFrame;
            ExpectSeries(spell->animSprite, first, spell->animFrames, spell->name);
        }
        if (spell->impactFrames > 0) ExpectSeries(spell->impactSprite, 0, spell->impactFrames, spell->name);
        // A mine's numbered PNG series takes precedence over its single sprite file; any spell
        // with a mine needs one or the other.
        if (!spell->mineSpritePNGSeries.empty()) {
            ExpectSeries(spell->mineSpritePNGSeries, spell->mineSpritePNGFirst, spell->mineSpritePNGNum, spell->name);
        } else if (!spell->mineSprite.empty()) {
            EXPECT_TRUE(VfsExists(spell->mineSprite)) << spell->mineSprite;
        }
        if (spell->mine != 0) {
            EXPECT_FALSE(spell->mineSprite.empty() && spell->mineSpritePNGSeries.empty());
        }
    }
    // Every target type that abilities, monsters, items and traps use, and the effect kinds
    // built so far, appear in the data.
    for (int32_t t = SpellTarget::Self; t <= SpellTarget::Template; ++t) {
        if (t == SpellTarget::Special || t == 22) continue;
        EXPECT_TRUE(targets.count(t)) << "target type " << t;
    }
    for (const char* kind : {"dot", "trigger", "summon", "spawn", "polymorph", "create", "ring", "dig"}) {
        EXPECT_TRUE(kinds.count(SpellEffectKindFromWord(kind))) << kind;
    }
}

// The hit animation of each damage type: its sprite-table name, its numbered pictures from 0
// and its frame count, each frame shown 150 ms; all of them load from our data without a word.
TEST_F(GameDataTest, EachDamageTypeHasItsImpactAnimation) {
    // The expected table is indexed by damage type, so its order must follow the type numbering.
    struct Series {
        const char* name;
        const char* stem;
        int32_t frames;
    };
    const Series expected[kDamageTypeCount] = {
        {"crush", "sprites/sfx/impact_crushing/impact_crushing", 4},
        {"slash", "sprites/sfx/impact_slash/impact_slash", 6},
        {"blastimpact", "sprites/sfx/impact_blast/impact_blast", 5},
        {"pierce", "sprites/sfx/impact_piercing/impact_piercing", 3},
        {"conflag", "sprites/sfx/impact_fire/impact_fire", 5},
        {"hyperbor", "sprites/sfx/impact_ice/impact_ice", 5},
        {"voltaic", "sprites/sfx/impact_electrical/impact_electrical", 6},
        {"toxic", "sprites/sfx/impact_toxic/impact_toxic", 5},
        {"righteous", "sprites/sfx/impact_divine/impact_divine", 5},
        {"necromantic", "sprites/sfx/impact_necromatic/impact_necromatic", 5},
        {"acid", "sprites/sfx/impact_acid/impact_acid", 5},
        {"putrefy", "sprites/sfx/impact_putrifying/impact_putrifying", 6},
        {"transmutative", "sprites/sfx/impact_transmutative/impact_transmutative", 6},
        {"aethereal", "sprites/sfx/impact_aethereal/impact_aethereal", 6},
        {"asphyx", "sprites/sfx/impact_asphyxiative/impact_asphyxiative", 6},
        {"existential", "sprites/sfx/impact_existential/impact_existential", 9},
    };
    // All sprites are freed first so that the impact sprites load afresh; standard output is
    // captured and dropped, while standard error must stay empty.
    SpriteMgr_FreeAll();
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    LoadImpactSprites();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (int32_t t = 0; t < kDamageTypeCount; ++t) {
        const Series& want = expected[t];
        SCOPED_TRACE(DamageTypeName(t));
        ExpectSeries(want.stem, 0, want.frames, DamageTypeName(t));
        Sprite* sprite = GetImpactSprite(t);
        ASSERT_NE(sprite, nullptr);
        // The impact table entry must be the very sprite registered under its table name.
        EXPECT_EQ(sprite, SpriteMgr_Find(want.name));
        // The sprite is resolved before its frame count and frames are read.
        sprite->Resolve();
        ASSERT_EQ(sprite->frameCount, want.frames);
        for (int32_t f = 0; f < want.frames; ++f) {
            EXPECT_NE(sprite->frames[f], nullptr);
            EXPECT_EQ(sprite->delays[f], 150);
        }
    }
    // The table's pointers are cleared before the manager frees the sprites, so it never points at
    // freed ones.
    for (Sprite*& sprite : ImpactSprites) sprite = nullptr;
    SpriteMgr_FreeAll();
}

TEST(CreatureDataStartup, ABrokenModSkillFileWarnsOnceAndTheGameStillStarts) {
    TempDir user;
    // Creates the mod's directory tree before MakeBrokenMod writes its files into it.
    ASSERT_TRUE(MakeFileWithParents(user.file("mods/cut/mod/mod.xml"), ""));
    MakeBrokenMod(user);
    WriteWholeFile(user.file("quit.txt"), kQuitFromMenuScript);
    GameRun run = RunGame({"-no-initial-config", "-startuptime"}, user.path(),
                          {{"VAULTMERE_INPUT_SCRIPT", user.file("quit.txt")}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line;
    int warnings = 0;
    while (std::getline(lines, line)) {
        // Any output line mentioning skillDB counts as a warning, so a second report of the same
        // error fails the count.
        if (line.find("skillDB") == std::string::npos) continue;
        ++warnings;
        EXPECT_NE(line.find("mod//skillDB.xml"), std::string::npos) << line;
        EXPECT_NE(line.find("at line 3, column"), std::string::npos) << line;
    }
    EXPECT_EQ(warnings, 1) << run.output;
    const std::vector<std::string> labels = LoadProgressLabels(run.output);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "LoadEyeCandy"), labels.end()) << run.output;
}

TEST(CreatureDataStartup, OurOwnDatabasesStartWithoutAnXmlWarning) {
    TempDir user;
    WriteWholeFile(user.file("quit.txt"), kQuitFromMenuScript);
    GameRun run = RunGame({"-no-initial-config", "-startuptime"}, user.path(),
                          {{"VAULTMERE_INPUT_SCRIPT", user.file("quit.txt")}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // None of these error markers may appear anywhere in the output of a start with the shipped
    // data.
    for (const char* marker : {"skillDB:", "spellDB:", ", line ", "not found", "names no icon", "Horribly Broken"}) {
        EXPECT_EQ(run.output.find(marker), std::string::npos) << marker << "\n" << run.output;
    }
    const std::vector<std::string> labels = LoadProgressLabels(run.output);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "LoadEyeCandy"), labels.end()) << run.output;
}

}  // namespace
