/*
 * Loads the shrine kinds and quest-item pictures from quests.xml into two global tables, and runs
 * each quest from offer to reward. OfferQuest draws one of sixteen templates, fills its texts with
 * fresh names, and on acceptance pushes a new QuestRecord onto ActiveQuests and starts its first
 * objective through the QuestLevel services. Progress comes back through OnMonsterKilled,
 * OnItemPickedUp and the shrine's hand-in, all of which call AdvanceQuest. AdvanceQuest moves the
 * stage on, starts the second objective at the event square, or at stage 2 hands out the reward.
 * QuestDialogs and QuestLevel are function tables, so the dialogs and level services can be
 * swapped without touching this flow.
 */
#include "items_fixtures/quest.h"

#include <algorithm>
#include <cstdio>

#include "core/random.h"
#include "core/save_stream.h"
#include "core/text_db.h"
#include "core/xml_util.h"
#include "creatures/monster.h"
#include "creatures/monster_names.h"
#include "creatures/player.h"
#include "interface/ui_services.h"
#include "items_fixtures/armour.h"
#include "items_fixtures/artifact.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/item_pickers.h"
#include "items_fixtures/quest_blocker.h"
#include "items_fixtures/weapon.h"
#include "levels/level.h"
#include "levels/object_queue.h"
#include "media/sound.h"
#include "media/sprite.h"
#include "media/ticker.h"
#include "platform/vfs.h"

// Entries are appended in file order while loading, and a shrine's saved typeIndex is a position
// here, so reordering quests.xml changes which kind an existing save's shrine gets.
std::vector<QuestBlockerType> QuestBlockerTypes;
std::vector<QuestItemType> QuestItemTypes;
// Owned raw pointers: a record leaves this list through ClearActiveQuests or AbandonQuest, and
// both delete it as well.
std::vector<QuestRecord*> ActiveQuests;
QuestDialogSet QuestDialogs = {ShowDialog, ShowQuestOfferDialog, ShowQuestCompleteDialog};
QuestLevelServices QuestLevel;

// ---- quests.xml -----------------------------------------------------------------------------

namespace {

// A missing attribute reads as an empty string, so a blocker without text shows an empty dialog
// and one without a sprite asks the sprite manager for an empty name.
std::string Attribute(const XML_Char** attributes, const char* name) {
    const char* value = FindXmlAttribute(attributes, name);
    return value != nullptr ? value : "";
}

// Each blocker or item element appends one entry, and every other tag, the root included, is
// ignored. Repeated names give separate entries rather than replacing one. The sprite is fetched
// at parse time, so sprites must be loadable before the quest database is read.
void OnQuestElement(void*, const XML_Char* element, const XML_Char** attributes) {
    const std::string tag = element;
    if (tag == "blocker") {
        QuestBlockerType type;
        type.name = Attribute(attributes, "name");
        type.spriteName = Attribute(attributes, "sprite");
        type.text = Attribute(attributes, "text");
        type.sprite = SpriteMgr_GetOrLoad(type.spriteName.c_str(), type.spriteName.c_str(), "", 0, 0, 0);
        QuestBlockerTypes.push_back(type);
    } else if (tag == "item") {
        QuestItemType type;
        type.name = Attribute(attributes, "name");
        type.spriteName = Attribute(attributes, "sprite");
        type.sprite = SpriteMgr_GetOrLoad(type.spriteName.c_str(), type.spriteName.c_str(), "", 0, 0, 0);
        QuestItemTypes.push_back(type);
    }
}

}  // namespace

// Only a start-element handler is set, so every value must sit in attributes; element text is
// never read.
bool LoadQuestDBFromText(const char* data, size_t length, const char* fileName) {
    XmlHandlers handlers;
    handlers.start = OnQuestElement;
    std::string error;
    if (ParseXmlDocument(data, length, handlers, &error)) return true;
    std::printf("LoadQuestDB: %s: %s; the entries before it are kept\n", fileName, error.c_str());
    return false;
}

// A null name or a file absent from the virtual file system returns quietly, while a file that
// exists but cannot be read prints a line; either way the tables keep what they already held.
void LoadQuestDB(const char* file) {
    if (file == nullptr || !VfsExists(file)) return;
    std::vector<char> data;
    if (!VfsReadFile(file, data)) {
        std::printf("LoadQuestDB: %s could not be read\n", file);
        return;
    }
    LoadQuestDBFromText(data.data(), data.size(), file);
}

void ClearQuestDBForTests() {
    QuestBlockerTypes.clear();
    QuestItemTypes.clear();
}

// ---- the record -----------------------------------------------------------------------------

QuestRecord::QuestRecord() = default;

// Clears the back pointers of live items and monsters, so none of them is left pointing at a
// deleted record.
QuestRecord::~QuestRecord() {
    for (Item* item : LiveItems()) {
        if (item->quest == this) item->quest = nullptr;
    }
    for (Monster* monster : LiveMonsters()) {
        if (monster->quest == this) monster->quest = nullptr;
    }
}

// Example: a {1, 3} quest at stage 1 reports 3. At stage 2 it reports 0, so no progress hook
// matches a finished quest.
int32_t QuestRecord::OpenKind() const {
    if (stage == 0) return firstKind;
    if (stage == 1) return secondKind;
    return 0;
}

// Each write is still attempted after an earlier one failed, because the call comes before '&&
// ok'. questItem and shrine are not written; after loading they are restored by RelinkItem and by
// the shrine's load constructor.
bool QuestRecord::Write(SaveWriter& out) const {
    bool ok = out.WriteInt32(membersLeft);
    ok = out.WriteInt32(firstKind) && ok;
    ok = out.WriteInt32(secondKind) && ok;
    for (const std::string* text : {&name, &extraText, &description, &monsterName, &hordeName, &itemName}) {
        ok = out.WriteString(*text) && ok;
    }
    ok = out.WriteInt32(depth) && ok;
    ok = out.WriteInt32(stage) && ok;
    return ok && !out.Failed();
}

// Fields must be read in exactly the order Write wrote them; changing one side without the other
// shifts every later field.
bool QuestRecord::Read(SaveReader& in) {
    membersLeft = in.ReadInt32();
    firstKind = in.ReadInt32();
    secondKind = in.ReadInt32();
    for (std::string* text : {&name, &extraText, &description, &monsterName, &hordeName, &itemName}) {
        *text = in.ReadString();
    }
    depth = in.ReadInt32();
    stage = in.ReadInt32();
    return !in.Failed();
}

// Only a Misc quest item can be tied. Anything else, or a missing item or shrine, leaves the link
// as it is.
void QuestRecord::RelinkItem() {
    if (questItem == nullptr || shrine == nullptr) return;
    if (Misc* misc = dynamic_cast<Misc*>(questItem)) misc->targetShrine = shrine;
}

// Kind 1 ends on the first kill. Kind 2 counts down: for example, membersLeft 3 becomes 2 and
// prints a remaining line, and only the kill that brings it to 0 or below advances. Other open
// kinds ignore kills.
void QuestRecord::OnMonsterKilled(Monster* monster) {
    if (monster == nullptr) return;
    const int32_t kind = OpenKind();
    if (kind == 1) {
        AddText("You have defeated " + monsterName + "!", true);
        // The dead monster's square is where a second objective's monster, horde or item appears.
        AdvanceQuest(this, monster->x, monster->y);
    } else if (kind == 2) {
        membersLeft = membersLeft - 1;
        if (membersLeft > 0) {
            char line[512];
            std::snprintf(line, sizeof line, "There are %i members of %s remaining...", membersLeft, hordeName.c_str());
            AddText(line, true);
            return;
        }
        AddText("You have annihilated " + hordeName + "!", true);
        AdvanceQuest(this, monster->x, monster->y);
    }
}

// Kind 5 items are not taken here: they stay in the pack until they are used on their shrine.
bool QuestRecord::OnItemPickedUp(Misc* item) {
    if (item == nullptr || stage >= 2) return false;
    const int32_t kind = OpenKind();
    if (kind != 3 && kind != 4) return false;
    AddText("You have found the item, " + item->questItemName + "!", true);
    QueueObjectDeletion(item);
    AdvanceQuest(this, item->x, item->y);
    return true;
}

// Deleting each record first lets its destructor clear every item and monster that points at it;
// the list is emptied afterwards.
void ClearActiveQuests() {
    for (QuestRecord* quest : ActiveQuests) delete quest;
    ActiveQuests.clear();
}

// A null pointer, or one not in the list, is left alone, so a record is never deleted twice
// through here.
void AbandonQuest(QuestRecord* quest) {
    auto at = std::find(ActiveQuests.begin(), ActiveQuests.end(), quest);
    if (quest == nullptr || at == ActiveQuests.end()) return;
    ActiveQuests.erase(at);
    // The record's destructor clears every item and monster that points at it.
    delete quest;
}

// ---- templates and the offer ----------------------------------------------------------------

namespace {

// Kept word for word, the stray comma of the last offer included.
const QuestTemplate kTemplates[kQuestTemplateCount] = {
    {2, 0, "The monstrous horde, {h}, must be stopped!", "Defeat the monstrous horde {h}!", false},
    {1, 0, "The vile monster, {m}, has seized control of the Doriveza!", "Defeat {m}!", false},
    {3, 0, "The magical artifact, {i}, has been lost! Will you seek it?", "Find the magical artifact {i}!", false},
    {4, 0,
     "The magical artifact, {i}, has been lost! Will you take on the challenge of finding it, for the glory of "
     "Zozerezevizeru?",
     "Find the magical artifact {i}!", false},
    {5, 0, "The magical artifact, {i}, must be found and used on the {s}!", "Use {i} on the {s}!", true},
    {1, 2, "The monster {m}, and his horde of underlings, {h}, must be defeated!",
     "Defeat {m} and all members of {h}!", false},
    {1, 3, "The monster {m} must be defeated, and the artifact {i} must be recovered!",
     "Defeat {m} and recover the artifact {i}!", false},
    {1, 5, "The monster {m} must be defeated, and the artifact {i} must be used on {s}!",
     "Defeat {m} and use {i} on the {s}!", true},
    {2, 1, "The monstrous regiment, {h}, and their commander, the vile {m}, must be stopped at all costs!",
     "Eliminate {h} and their commander, {m}!", false},
    {2, 3, "The monstrous regiment, {h}, has recently come into possession of the artifact {i} and must be stopped!",
     "Eliminate {h} and recover the artifact {i}!", false},
    {2, 5,
     "The monstrous regiment, {h}, has recently claimed possession of the artifact {i}. Too powerful for any man, it "
     "must be taken to the {s} to be destroyed!",
     "Eliminate {h}, claim {i} and destroy it at the {s}!", true},
    {4, 2, "You must find the item {i} - but be warned, it is guarded by {h}!",
     "Find {i} and defeat its guardians, the {h}!", false},
    {4, 1, "You must find the item {i} - but be warned, it is guarded by Lord Zarnoch's trusted servant, {m}!",
     "Find {i} and defeat its guardian, {m}!", false},
    {4, 5, "You must find the item {i} and take it to the {s}!", "Find {i} and take it to the {s}!", true},
    {5, 1, "You must use the item {i} on the {s} - only then can Lord Zarnoch's servant, {m}, be summoned and defeated!",
     "Summon {m} by using {i} on the {s}, and defeat it!", true},
    {5, 2, "You must use the item {i} on the {s} - only then can {h}, be summoned and defeated!",
     "Summon {h} by using {i} on the {s}, and defeat them!", true},
};

// Draws before a level without a shrine gives up on the shrine templates and takes the first.
constexpr int32_t kShrinelessTemplateDraws = 64;

// Replaces each three-character token '{m}', '{h}', '{i}' or '{s}' with the matching name; any
// other brace text is copied as it is. The p[1] test keeps the p[2] read from going past the
// terminator. Example: 'Defeat {m}!' with monster 'Grob' gives 'Defeat Grob!', and p += 2 plus the
// loop step skips the whole token.
std::string FillNames(const char* format, const QuestNames& names) {
    std::string out;
    for (const char* p = format; *p != '\0'; ++p) {
        if (p[0] == '{' && p[1] != '\0' && p[2] == '}') {
            const std::string* value = nullptr;
            switch (p[1]) {
                case 'm': value = &names.monster; break;
                case 'h': value = &names.horde; break;
                case 'i': value = &names.item; break;
                case 's': value = &names.shrine; break;
                default: break;
            }
            if (value != nullptr) {
                out += *value;
                p += 2;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

Level* QuestLevelNow() { return CurrentLevel; }

// The quest's named monster (of a monster level two above the roll), not placed; null when
// none could be made (or there is no level).
Monster* NamedQuestMonster(Level* level, QuestRecord* quest) {
    if (level == nullptr || QuestLevel.createNamedMonster == nullptr) return nullptr;
    return QuestLevel.createNamedMonster(level, quest->monsterName.c_str(), 2);
}

// The quest's horde at (x, y), or anywhere on the level for (-1, -1).
void SpawnQuestHorde(Level* level, int32_t x, int32_t y, QuestRecord* quest) {
    if (level != nullptr && QuestLevel.spawnHorde != nullptr) QuestLevel.spawnHorde(level, x, y, quest);
}

// A horde that came out with no members (no monster could be made or placed) is annihilated
// already: the objective is met at once, at the given square.
void MeetEmptyHorde(QuestRecord* quest, int32_t x, int32_t y) {
    // A count below zero is also treated as an empty horde and set to 0 before the objective
    // advances.
    if (quest->membersLeft > 0) return;
    quest->membersLeft = 0;
    AddText("You have annihilated " + quest->hordeName + "!", true);
    AdvanceQuest(quest, x, y);
}

// Puts the item on a random open square of the current level. The pack fallback also covers having
// no level or no square service.
void PlaceQuestItemAnywhere(Misc* item) {
    Level* level = QuestLevelNow();
    int32_t x = 0;
    int32_t y = 0;
    if (level == nullptr || QuestLevel.pickRandomOpenSquare == nullptr ||
        QuestLevel.pickRandomOpenSquare(&x, &y, level) == 0) {
        // No open square: the item goes to the hero rather than being lost.
        std::printf("quests: no open square for the quest item %s; it goes into the pack\n", item->questItemName.c_str());
        PutItemInBag(item);
        return;
    }
    item->PlaceOnLevel(x, y, level, 0);
}

// Starts the first objective of a quest just accepted.
void StartFirstObjective(QuestRecord* quest) {
    // For kind 5 the hero simply starts with the item, tied to this level's shrine. Kinds 1 and 2
    // depend on the level services and print a line when those produce nothing.
    Level* level = QuestLevelNow();
    switch (quest->firstKind) {
        case 5:
            PutItemInBag(MakeQuestItem(quest, CurrentQuestShrine()));
            break;
        case 1: {
            Monster* monster = NamedQuestMonster(level, quest);
            if (monster == nullptr) {
                std::printf("quests: the named monster %s could not be made\n", quest->monsterName.c_str());
                break;
            }
            int32_t x = 0;
            int32_t y = 0;
            if (QuestLevel.pickRandomOpenSquare == nullptr || QuestLevel.pickRandomOpenSquare(&x, &y, level) == 0) {
                std::printf("quests: no open square for %s\n", quest->monsterName.c_str());
                // A monster that was never placed belongs to no level, so it is deleted here.
                delete monster;
                break;
            }
            monster->PlaceOnLevel(x, y, level, 0);
            monster->quest = quest;
            monster->RecalculateStats();
            break;
        }
        case 2: {
            // The spawn service receives the quest record and may rewrite hordeName, so the
            // offered name is put back to keep the log and kill messages matching the offer.
            const std::string hordeName = quest->hordeName;
            SpawnQuestHorde(level, -1, -1, quest);
            quest->hordeName = hordeName;
            // With no player, the square falls back to (0, 0).
            MeetEmptyHorde(quest, CurrentPlayer != nullptr ? CurrentPlayer->x : 0,
                           CurrentPlayer != nullptr ? CurrentPlayer->y : 0);
            break;
        }
        case 3:
        case 4:
            // Kinds 3 and 4 get no shrine because their item is only found, never handed in.
            PlaceQuestItemAnywhere(MakeQuestItem(quest, nullptr));
            break;
        default: break;
    }
}

}  // namespace

// An out-of-range index falls back to template 0, so text lookups never read outside the table.
const QuestTemplate& GetQuestTemplate(int32_t index) {
    if (index < 0 || index >= kQuestTemplateCount) index = 0;
    return kTemplates[index];
}

namespace {

int32_t ChosenTemplate = -1;

}  // namespace

void ChooseQuestTemplateForTests(int32_t index) {
    // Any index outside 0..15 clears the choice; for example, 16 becomes -1.
    ChosenTemplate = index >= 0 && index < kQuestTemplateCount ? index : -1;
}

int32_t ChosenQuestTemplateForTests() { return ChosenTemplate; }

void PickQuestTemplate(int32_t* firstKind, int32_t* secondKind, int32_t* templateIndex) {
    // The draw is made even when a template is chosen, so forcing one leaves the random sequence
    // unchanged. Example: a draw of 10000 gives 10000 / 2048 = 4, the shrine-bound 'use {i} on the
    // {s}' template.
    const int32_t drawn = CRand() / 2048;
    const int32_t index = ChosenTemplate >= 0 ? ChosenTemplate : drawn;
    *templateIndex = index;
    *firstKind = kTemplates[index].firstKind;
    *secondKind = kTemplates[index].secondKind;
}

std::string QuestOfferText(int32_t templateIndex, const QuestNames& names) {
    return FillNames(GetQuestTemplate(templateIndex).offer, names);
}

std::string QuestObjectiveLine(int32_t templateIndex, const QuestNames& names) {
    return FillNames(GetQuestTemplate(templateIndex).objective, names);
}

// Null when there is no level, or when the level's questBlocker is not a QuestBlocker.
QuestBlocker* CurrentQuestShrine() {
    Level* level = QuestLevelNow();
    return level != nullptr ? dynamic_cast<QuestBlocker*>(level->questBlocker) : nullptr;
}

// With a null quest the item has an empty name and is tied to no quest.
Misc* MakeQuestItem(QuestRecord* quest, QuestBlocker* targetShrine) {
    Misc* item = new Misc(3);
    item->questItemName = quest != nullptr ? quest->itemName : std::string();
    item->quest = quest;
    item->targetShrine = targetShrine;
    return item;
}

bool OfferQuest() {
    int32_t firstKind = 0;
    int32_t secondKind = 0;
    int32_t index = 0;
    PickQuestTemplate(&firstKind, &secondKind, &index);
    QuestBlocker* shrine = CurrentQuestShrine();
    // A level without a shrine (tutorial, portal and test-room levels) is never offered a quest
    // that needs one.
    for (int32_t draw = 0; shrine == nullptr && kTemplates[index].needsShrine; ++draw) {
        // If 64 redraws all needed a shrine, template 0 (a horde, no shrine) is taken, so the loop
        // always ends. This matters most when a forced template needs a shrine, since every redraw
        // returns the same one.
        if (draw >= kShrinelessTemplateDraws) {
            index = 0;
            firstKind = kTemplates[0].firstKind;
            secondKind = kTemplates[0].secondKind;
            break;
        }
        PickQuestTemplate(&firstKind, &secondKind, &index);
    }
    QuestNames names;
    // The names are made only after the template is settled, so retries spend generator draws on
    // templates alone.
    names.monster = MakeMonsterName();
    names.item = GenerateArtifactName();
    names.horde = MakeRandomArmyName();
    names.shrine = shrine != nullptr ? shrine->GetName() : std::string("Shrine");
    const std::string offer = QuestOfferText(index, names);
    // A nonzero answer ends here with no record; the offer still counts as shown, hence true.
    if (QuestDialogs.offer(offer.c_str(), "ui/dialog_gbut_accept", "ui/dialog_gbut_decline") != 0) return true;

    Level* level = QuestLevelNow();
    const int32_t depth = level != nullptr ? level->depth : 0;
    QuestRecord* quest = new QuestRecord();
    // The stored depth is zero-based and shown one higher; for example, depth 3 reads '[Level 4]'.
    quest->description = QuestObjectiveLine(index, names) + " [Level " + std::to_string(depth + 1) + "]";
    quest->firstKind = firstKind;
    quest->secondKind = secondKind;
    quest->hordeName = names.horde;
    quest->monsterName = names.monster;
    quest->itemName = names.item;
    quest->depth = depth;
    // Used by RelinkItem. Write does not save it; after a load, the shrine of the same depth sets
    // it again.
    quest->shrine = shrine;
    ActiveQuests.push_back(quest);
    // The record is in the list before its objective starts, so a first objective met at once (an
    // empty horde) advances a listed record.
    StartFirstObjective(quest);
    return true;
}

// Stage 0 to 1 opens secondKind, or jumps straight to 2 when there is none, and stage 2 gives the
// reward. Example: for template {2, 5}, the horde's last death reaches stage 1 and drops a kind-5
// item, tied to the current shrine, at that square; handing it in moves the quest to 2.
void AdvanceQuest(QuestRecord* quest, int32_t x, int32_t y) {
    if (quest == nullptr) return;
    quest->stage = quest->stage + 1;
    if (quest->stage == 1 && quest->secondKind == 0) quest->stage = 2;
    Level* level = QuestLevelNow();
    if (quest->stage == 2) {
        GiveQuestReward();
        return;
    }
    // Stages past 2, and calls with no level, do nothing more.
    if (quest->stage != 1 || level == nullptr) return;
    switch (quest->secondKind) {
        case 1: {
            Monster* monster = NamedQuestMonster(level, quest);
            if (monster == nullptr) {
                std::printf("quests: the named monster %s could not be made\n", quest->monsterName.c_str());
                break;
            }
            int32_t mx = x;
            int32_t my = y;
            // No free square nearby: the monster appears on the event square itself.
            if (QuestLevel.findOpenSquareNear == nullptr || QuestLevel.findOpenSquareNear(&mx, &my, x, y, level) == 0) {
                mx = x;
                my = y;
            }
            // Here the monster is queued to move in, while the first objective's monster is placed
            // directly.
            QueueObjectMove(monster, mx, my, level);
            monster->quest = quest;
            break;
        }
        case 2:
            SpawnQuestHorde(level, x, y, quest);
            // The horde spawns at the event square. An empty horde is met at once there, which can
            // go straight on to the reward.
            MeetEmptyHorde(quest, x, y);
            break;
        case 3:
        case 4:
        case 5:
            // Every item objective drops its item at the event square. Each also gets the current
            // shrine link, which UseItemOn checks on a hand-in.
            QueueObjectMove(MakeQuestItem(quest, CurrentQuestShrine()), x, y, level);
            break;
        default: break;
    }
}

// A coin flip picks weapon or armour, and the artifact is generated two levels above the current
// depth; for example, depth 4 gives 6. If the chosen kind has no definition, the other kind is not
// tried and nothing is given.
void GiveQuestReward() {
    Item* reward = nullptr;
    const Level* level = QuestLevelNow();
    const int32_t depth = level != nullptr ? level->depth : 0;
    if (MTOneChanceIn(2)) {
        if (const ItemDef* def = RandomWeaponDefByLevel(0, 0)) {
            Weapon* weapon = new Weapon(def);
            GenerateArtifact(&weapon->artifactRecord, depth + 2, weapon);
            weapon->isArtifact = true;
            reward = weapon;
        }
    } else if (const ItemDef* def = RandomArmourDefByLevel(0)) {
        Armour* armour = new Armour(def);
        GenerateArtifact(&armour->artifactRecord, depth + 2, armour);
        armour->isArtifact = true;
        reward = armour;
    }
    if (reward == nullptr) {
        std::printf("quests: no weapon or armour definition for the reward\n");
        return;
    }
    // The log names the reward before its notice opens over it: the line under the notice is
    // the item the notice shows, not the quest's own item handed in a moment before.
    AddText("Your quest is done! The goddess gives you " + reward->GetItemName() + ".", true);
    QuestDialogs.complete(reward);
    PutItemInBag(reward);
}
