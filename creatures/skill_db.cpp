/*
 * Builds the skill table and the ability list from XML through SkillStart and SkillEnd. A `skill`
 * or `ability` element opens a record in the parse state, child elements fill whichever record is
 * open, and the closing tag moves it into a table. A skill is copied into SkillDB by value. An
 * ability pointer passes into AbilityList, which owns it, and it links to its skill only through
 * `skillId`. Records a broken file leaves open are deleted. The queries below work on SkillDB
 * indices and on the hero's seven skill slots.
 */
#include "creatures/skill_db.h"

#include <algorithm>

#include "core/random.h"

#include <cstring>

#include "core/high_scores.h"
#include "core/lookup3.h"
#include "core/xml_util.h"
#include "creatures/db_xml.h"
#include "creatures/icon_art.h"
#include "creatures/player.h"
#include "creatures/spell.h"
#include "media/sprite.h"

std::vector<SkillRecord> SkillDB;
std::vector<AbilityRecord*> AbilityList;
Bob SkillTomeLearnBob;

namespace {
// The records live until the process exits.
struct SkillTablesRelease {
    // At process exit, this static destructor runs ResetSkillDB, which deletes the abilities.
    ~SkillTablesRelease() { ResetSkillDB(); }
} ReleaseAtExit;
}  // namespace

namespace {

const char* const kLabel = "skillDB";

// A skill and an ability can be open together, since abilities stand inside skills. Each pointer
// is owned here until its closing tag.
struct SkillParse {
    DbParse db;
    SkillRecord* skill = nullptr;
    AbilityRecord* ability = nullptr;
};

// The lookup3 hash with seed 0, cast to int32. It may be negative, and only -1 and -2 are reserved
// for the pseudo-skills.
int32_t HashedId(const char* text) {
    return static_cast<int32_t>(hashlittle(text, std::strlen(text), 0));
}

// The id of an attribute pair such as `id` / `skillname`: the hash of the name when it is
// given and not empty, else the number.
int32_t ReadId(const XML_Char** a, const char* idName, const char* hashName) {
    const char* hashed = DbAttr(a, hashName);
    if (hashed != nullptr && hashed[0] != '\0') return HashedId(hashed);
    return DbInt(a, idName, 0);
}

// spellDBFindByName searches only spells already loaded, so spells must be loaded before skills or
// the hooks stay null.
void ReadHook(BuffHook& hook, const XML_Char** a) {
    hook.spell = spellDBFindByName(DbString(a, "name", "").c_str());
    hook.percentage = DbInt(a, "percentage", 100);
    hook.taxa = DbString(a, "taxa", "");
}

// The chance defaults to 5 percent when `percent` is missing.
void ReadTrigger(SpellChance& trigger, const XML_Char** a) {
    trigger.spell = spellDBFindByName(DbString(a, "name", "").c_str());
    trigger.percent = DbInt(a, "percent", 5);
}

// An id outside the array is warned about and ignored. With a count of 5, an id of 7 reports
// "outside 0..4".
void ReadStatMod(const SkillParse& st, int32_t* mods, int32_t count, const XML_Char** a, const char* element) {
    const int32_t id = DbInt(a, "id", 0);
    if (id < 0 || id >= count) {
        st.db.Warn(kLabel, std::string("<") + element + "> id " + std::to_string(id) + " is outside 0.." +
                               std::to_string(count - 1) + "; ignored");
        return;
    }
    mods[id] = DbInt(a, "amount", 0);
}

// Each attribute name must be a damage-type word, and its value goes into that slot. Unknown names
// are reported, and a repeated word keeps its last value.
void ReadDamageWords(const SkillParse& st, int32_t (&values)[kDamageTypeCount], const XML_Char** a,
                     const char* element) {
    for (int i = 0; a[i] != nullptr && a[i + 1] != nullptr; i += 2) {
        const int32_t type = GetDamageTypeIndex(a[i]);
        if (type < 0) {
            st.db.Warn(kLabel, std::string("<") + element + "> names no damage type \"" + a[i] + "\"; ignored");
            continue;
        }
        values[type] = ParseDecimalInt32(a[i + 1]);
    }
}

// Maps a hook element name to a pointer-to-member and returns that hook's address inside `r`. Null
// means the element is no hook.
BuffHook* AbilityHook(AbilityRecord* r, const XML_Char* el) {
    struct Entry {
        const char* element;
        BuffHook AbilityRecord::*hook;
    };
    static const Entry kHooks[] = {
        {"targetHitEffectBuff", &AbilityRecord::targetHitEffect},
        {"playerHitEffectBuff", &AbilityRecord::playerHitEffect},
        {"targetKillBuff", &AbilityRecord::targetKill},
        {"thrownBuff", &AbilityRecord::thrown},
        {"crossbowShotBuff", &AbilityRecord::crossbowShot},
        {"dodgeBuff", &AbilityRecord::dodgeHook},
        {"counterBuff", &AbilityRecord::counterHook},
        {"blockBuff", &AbilityRecord::blockHook},
        {"criticalBuff", &AbilityRecord::criticalHook},
        {"foodBuff", &AbilityRecord::foodHook},
        {"boozeBuff", &AbilityRecord::boozeHook},
        {"consumableBuff", &AbilityRecord::consumableHook},
    };
    for (const Entry& entry : kHooks) {
        if (ElementIs(el, entry.element)) return &(r->*entry.hook);
    }
    return nullptr;
}

void AbilityChildElement(SkillParse& st, const XML_Char* el, const XML_Char** a) {
    AbilityRecord* r = st.ability;
    if (BuffHook* hook = AbilityHook(r, el)) {
        ReadHook(*hook, a);
        if (ElementIs(el, "targetHitEffectBuff")) r->targetHitAfter = DbBool(a, "after", false);
    } else if (ElementIs(el, "flags")) {
        // Each flag defaults to its current value, so several `flags` elements add up instead of
        // resetting each other.
        r->veganism = DbBool(a, "veganism", r->veganism);
        r->doubleThrow = DbBool(a, "doublethrow", r->doubleThrow);
        r->friendlyTaxa = DbString(a, "friendlyTaxa", r->friendlyTaxa);
        r->vmTheft = DbBool(a, "vmtheft", r->vmTheft);
        r->storeTheft = DbBool(a, "storetheft", r->storeTheft);
    } else if (ElementIs(el, "recoverybuff")) {
        r->recovery = DbInt(a, "amount", 0);
    } else if (ElementIs(el, "primarybuff")) {
        ReadStatMod(st, r->primaryMods, kPrimaryStatCount, a, "primarybuff");
    } else if (ElementIs(el, "secondarybuff")) {
        ReadStatMod(st, r->secondaryMods, kSecondaryStatCount, a, "secondarybuff");
    } else if (ElementIs(el, "damagebuff")) {
        ReadDamageWords(st, r->damage, a, "damagebuff");
    } else if (ElementIs(el, "resistbuff")) {
        ReadDamageWords(st, r->resist, a, "resistbuff");
    } else if (ElementIs(el, "draw")) {
        r->tomeX = DbInt(a, "x", 0);
        r->tomeY = DbInt(a, "y", 0);
        r->tomePage = DbInt(a, "page", 0);
    } else if (ElementIs(el, "description")) {
        r->description = DbString(a, "text", "");
    } else if (ElementIs(el, "spell")) {
        r->spellName = DbString(a, "name", "");
    } else if (ElementIs(el, "triggeroncast")) {
        ReadTrigger(r->triggerOnCast, a);
    } else if (ElementIs(el, "triggerondodge")) {
        ReadTrigger(r->triggerOnDodge, a);
    }
}

// Opening a skill deletes any skill still unclosed. Opening an ability does the same for an
// ability.
void XMLCALL SkillStart(void* data, const XML_Char* el, const XML_Char** a) {
    SkillParse& st = *static_cast<SkillParse*>(data);
    if (ElementIs(el, "skill")) {
        delete st.skill;
        st.skill = new SkillRecord();
        SkillRecord* s = st.skill;
        s->name = DbString(a, "name", "");
        s->id = ReadId(a, "id", "skillname");
        const std::string typeWord = DbString(a, "type", "");
        s->type = SkillTypeFromWord(typeWord.c_str());
        // The word is compared with the name of the type it mapped to, to detect a word the lookup
        // did not know.
        if (!typeWord.empty() && typeWord != SkillTypeName(s->type)) {
            st.db.Warn(kLabel, "skill \"" + s->name + "\" has the type \"" + typeWord +
                                   "\", which is none of warrior, wizard, rogue; it counts as warrior");
        }
        s->description = DbString(a, "description", "");
        s->achievement = DbString(a, "achievement", "");
        return;
    }
    if (ElementIs(el, "ability")) {
        delete st.ability;
        st.ability = new AbilityRecord();
        AbilityRecord* r = st.ability;
        r->name = DbString(a, "name", "");
        r->icon = DbString(a, "icon", "");
        r->level = DbInt(a, "level", 0);
        r->skillId = ReadId(a, "skill", "skillname");
        r->startSkill = DbBool(a, "startSkill", false);
        r->polymorphedOnly = DbBool(a, "polymorphedOnly", false);
        r->polymorphTag = DbString(a, "polymorphTag", "");
        return;
    }
    // A starting-kit entry or the skill's art belongs to the skill being read, also when it
    // stands inside one of the skill's abilities (abilities have neither).
    SkillRecord* s = st.skill;
    const bool skillOnly = ElementIs(el, "loadout") || ElementIs(el, "art");
    if (st.ability != nullptr && !skillOnly) {
        AbilityChildElement(st, el, a);
        return;
    }
    // Skill-only elements outside any skill are dropped.
    if (s == nullptr) return;
    if (ElementIs(el, "loadout")) {
        LoadoutEntry entry;
        entry.type = DbString(a, "type", "");
        entry.subtype = DbString(a, "subtype", "");
        entry.amount = DbInt(a, "amount", 1);
        entry.always = DbBool(a, "always", false);
        s->loadout.push_back(entry);
    } else if (ElementIs(el, "flags")) {
        s->deprecated = DbBool(a, "deprecated", s->deprecated != 0) ? 1 : 0;
    } else if (ElementIs(el, "art")) {
        s->icon = DbString(a, "icon", s->icon);
    }
}

// Closing an ability reads its icon file, resolves its spell by name, hands the pointer to
// AbilityList and clears `st.ability`, so that later elements reach the skill again.
void XMLCALL SkillEnd(void* data, const XML_Char* el) {
    SkillParse& st = *static_cast<SkillParse*>(data);
    if (ElementIs(el, "ability")) {
        AbilityRecord* r = st.ability;
        if (r == nullptr) return;
        // The file is read now, as the file system shows it while this database loads (a mod's
        // own files); the picture is decoded from those bytes when first drawn.
        std::vector<char> iconBytes;
        r->iconMissing = !ReadIconFile(r->icon, "Ability \"" + r->name + "\"", &iconBytes);
        r->KeepIconFile(std::move(iconBytes));
        if (!r->spellName.empty()) r->spell = spellDBFindByName(r->spellName.c_str());
        AbilityList.push_back(r);
        st.ability = nullptr;
    } else if (ElementIs(el, "skill")) {
        if (st.skill == nullptr) return;
        // The heap record is copied into the table and then deleted.
        SkillDB.push_back(*st.skill);
        delete st.skill;
        st.skill = nullptr;
    }
}

// Records that a broken file left open never enter the tables.
void FinishParse(SkillParse& st) {
    delete st.ability;
    st.ability = nullptr;
    delete st.skill;
    st.skill = nullptr;
}

// Pseudo-skills carry no type, loadout or achievement; those fields keep their defaults.
void AppendDummy(const char* name, int32_t id, const char* description, const char* icon) {
    SkillRecord record;
    record.name = name;
    record.id = id;
    record.description = description;
    record.icon = icon;
    SkillDB.push_back(record);
}

}  // namespace

bool IsPseudoSkillId(int32_t id) { return id == kLastChoiceSkillId || id == kRandomSkillsSkillId; }

// Records closed before a parse error stay in the tables; only unclosed ones are discarded.
void SkillDBLoad(const char* file) {
    SkillParse st;
    ParseDatabaseFile(file, kLabel, SkillStart, SkillEnd, &st.db);
    FinishParse(st);
}

bool SkillDBLoadFromTextForTests(const char* text, size_t length, const char* file) {
    SkillParse st;
    const bool ok = ParseDatabase(text, length, kLabel, file, SkillStart, SkillEnd, &st.db);
    FinishParse(st);
    return ok;
}

void AddDummySkills() {
    // The two shortcuts of the skill screen, "Last Choice" then "Random Skills" (the screen finds
    // each by its id).
    AppendDummy("Last Choice", kLastChoiceSkillId,
                "You start the game with whatever skill picks your poor, tragic, hero started with last game. "
                "Do you think you can do better this time?",
                "skills/skill_avenge_your_father.png");
    AppendDummy("Random Skills", kRandomSkillsSkillId,
                "You start the game with seven skills chosen, excitingly, at random.", "skills/skill_random.png");
    // This also runs the sprite step for the skill tome, tying the animation to the current sprite
    // table.
    AttachSkillTomeLearnSprite();
}

namespace {
// The sprite-table generation seen at the last attach.
unsigned LearnSpriteGeneration = 0;
}  // namespace

void AttachSkillTomeLearnSprite() {
    // A sprite taken from an earlier table generation has been destroyed with that table.
    if (LearnSpriteGeneration != SpriteMgr_Generation()) SkillTomeLearnBob.sprite = nullptr;
    Sprite* learn = SpriteMgr_GetOrLoadSeries("skilltome_learn", "ui/gameplay/skilltome_learn", 6, 0, 150, 1);
    LearnSpriteGeneration = SpriteMgr_Generation();
    // The animation is set and restarted only when the sprite differs, so calling again with the
    // same table leaves a running animation alone.
    if (SkillTomeLearnBob.sprite != learn) {
        SkillTomeLearnBob.SetSprite(learn);
        SkillTomeLearnBob.playing = true;
        SkillTomeLearnBob.finished = false;
    }
}

// Needs a strictly higher skill level: an ability of level 2 needs level 3 or more in a slot
// holding its skill.
bool PlayerHasAbilityLevel(const AbilityRecord* ability) {
    const Player* hero = CurrentPlayer;
    if (ability == nullptr || hero == nullptr) return false;
    for (int32_t slot = 0; slot < kBuildSkillCount; ++slot) {
        if (hero->skillIds[slot] == ability->skillId && hero->skillLevels[slot] > ability->level) return true;
    }
    return false;
}

SkillRecord* FindSkillById(int32_t id) {
    for (SkillRecord& record : SkillDB) {
        if (record.id == id) return &record;
    }
    return nullptr;
}

AbilityRecord* FindAbilityByName(const std::string& name) {
    for (AbilityRecord* ability : AbilityList) {
        if (ability->name == name) return ability;
    }
    return nullptr;
}

// Fills the list with positions in SkillDB, not skill ids.
void BuildChoosableSkillList(std::vector<int32_t>& skills) {
    skills.clear();
    for (size_t i = 0; i < SkillDB.size(); ++i) {
        if (!IsPseudoSkillId(SkillDB[i].id) && SkillDB[i].deprecated == 0) skills.push_back(static_cast<int32_t>(i));
    }
}

// Shuffles the offered indices by swapping each position i with one drawn by RandomInt(i + 1). It
// keeps the first seven and sorts them, so 20 offered skills give 7 and 5 offered give all 5.
void PickRandomSkills(std::vector<int32_t>& skills) {
    std::vector<int32_t> offered;
    BuildChoosableSkillList(offered);
    // The C-library generator shuffles, as the skill screen's dice always have.
    for (size_t i = 1; i < offered.size(); ++i) {
        const size_t j = static_cast<size_t>(RandomInt(static_cast<int32_t>(i + 1)));
        std::swap(offered[i], offered[j]);
    }
    if (offered.size() > static_cast<size_t>(kRandomBuildSkillCount)) offered.resize(kRandomBuildSkillCount);
    std::sort(offered.begin(), offered.end());
    skills = offered;
}

void LoadLastSkillChoice(std::vector<int32_t>& skills) {
    // The table size is passed so the stored indices can be read against the current table.
    skills = LoadLastTxt(static_cast<int32_t>(SkillDB.size()));
}

SkillRecord* GetSkillRecord(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= SkillDB.size()) return nullptr;
    return &SkillDB[static_cast<size_t>(index)];
}

void ClearChosenSkills() {
    for (SkillRecord& record : SkillDB) record.chosen = 0;
}

bool SetSkillChosen(int32_t index) {
    SkillRecord* record = GetSkillRecord(index);
    if (record == nullptr) return false;
    record->chosen = 1;
    return true;
}

// Deleting abilities leaves earlier pointers from FindAbilityByName dangling. SkillDB pointers
// become invalid with the clear.
void ResetSkillDB() {
    // The learn animation was taken from the sprite table with the pseudo-skills.
    SkillTomeLearnBob.SetSprite(nullptr);
    SkillDB.clear();
    for (AbilityRecord* ability : AbilityList) delete ability;
    AbilityList.clear();
}
