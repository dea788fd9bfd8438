// Quests: the quests.xml tables, the record's bytes, the sixteen offers with forced draws,
// objectives met through deaths, pick-ups and the shrine, and the mends around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "core/save_stream.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "items_fixtures/chest.h"
#include "items_fixtures/furniture.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/quest.h"
#include "items_fixtures/quest_blocker.h"
#include "items_fixtures/quest_statue.h"
#include "items_fixtures/shop_pedestal.h"
#include "items_fixtures/toolkit_window.h"
#include "levelgen/monster_tables.h"
#include "levels/level_gen_fixture.h"
#include "levels/level_cell.h"
#include "levels/level_test_map.h"
#include "levels/object_queue.h"
#include "media/ticker.h"

namespace {

// The value RecordAsk returns to every question. The tests treat 1 as "Nay" or no, and 0 as yes.
int32_t gAskAnswer = 0;
// The value RecordOffer returns to every quest offer. Accept sets it to 0 and then expects
// OfferQuest to succeed, so 0 takes the quest; 1 declines it.
int32_t gOfferAnswer = 0;
// Each question and offer text, in the order the dialogs were opened. SetUp empties both lists, so
// each test sees only its own dialogs.
std::vector<std::string> gAsked;
std::vector<std::string> gOffers;
// Every reward handed to the notice, in order. Tests count these entries to tell how many rewards
// a quest gave out.
std::vector<Item*> gRewardsShown;
// The message log's last line and the reward's name at the moment its notice opened.
std::vector<std::string> gLogAtReward;
// Filled alongside gRewardsShown and gLogAtReward, one entry per RecordReward call, so the same
// index in all three refers to the same notice.
std::vector<std::string> gRewardNames;

// For each question, the two button art names joined by "|", such as
// "ui/dialog_but_yea|ui/dialog_but_nay".
std::vector<std::string> gAskedArt;

// Installed as the question dialog by SetUp. A null text or art is recorded as an empty string, so
// every call still adds exactly one entry to each list.
int32_t RecordAsk(const char* text, const char* firstArt, const char* secondArt) {
    gAsked.push_back(text != nullptr ? text : "");
    gAskedArt.push_back(std::string(firstArt != nullptr ? firstArt : "") + "|" + (secondArt != nullptr ? secondArt : ""));
    return gAskAnswer;
}
// Installed as the offer dialog. Both art arguments are ignored and only the offer text is kept.
int32_t RecordOffer(const char* text, const char*, const char*) {
    gOffers.push_back(text != nullptr ? text : "");
    return gOfferAnswer;
}
// Reads the message log at the moment the notice opens, so a later log line cannot hide what the
// notice appeared over. An empty log or a null reward records an empty string, so the three lists
// stay the same length.
void RecordReward(Item* reward) {
    gRewardsShown.push_back(reward);
    const std::vector<std::string> log = TickerLogForTests();
    gLogAtReward.push_back(log.empty() ? std::string() : log.back());
    gRewardNames.push_back(reward != nullptr ? reward->GetItemName() : std::string());
}

// A seed of the C generator whose first draw picks the template (draw / 2048 == index).
uint32_t SeedForTemplate(int32_t index) {
    // Tries seeds 1, 2, 3 and so on, reseeding the C generator each time, and returns the first
    // seed whose first draw falls in the wanted band. For example, a first draw of 6200 gives 6200
    // / 2048 = 3, which picks template 3.
    for (uint32_t seed = 1;; ++seed) {
        CSRand(seed);
        if (CRand() / 2048 == index) return seed;
    }
}

// An exact whole-line match, not a substring search.
bool Contains(const std::vector<std::string>& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// Four bytes, lowest first, as the save stream writes a word. For example, 258 gives 02 01 00 00.
// A negative value goes through its unsigned form, so -1 gives FF FF FF FF.
std::vector<uint8_t> Word(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}
void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) { out.insert(out.end(), more.begin(), more.end()); }
// A string is written as its length word followed by its raw characters, with no terminator. For
// example, "Cup" gives 03 00 00 00 'C' 'u' 'p'.
void AppendString(std::vector<uint8_t>& out, const std::string& text) {
    Append(out, Word(static_cast<int32_t>(text.size())));
    out.insert(out.end(), text.begin(), text.end());
}

// A walled 24 by 24 level at depth 2 holding the hero. It has recording dialogs and fixed shrine
// and item tables, so offers, logs and rewards can be compared exactly.
class QuestTest : public LevelGenTest {
protected:
    void SetUp() override {
        LevelGenTest::SetUp();
        // The real dialogs are kept before the recorders replace them, and TearDown puts them
        // back.
        savedDialogs_ = QuestDialogs;
        QuestDialogs = {RecordAsk, RecordOffer, RecordReward};
        gAskAnswer = 0;
        gOfferAnswer = 0;
        gAsked.clear();
        gAskedArt.clear();
        gOffers.clear();
        gRewardsShown.clear();
        gLogAtReward.clear();
        gRewardNames.clear();
        // The loaded tables are copied out before ClearQuestDBForTests empties them. The test
        // tables below are then filled in their place.
        savedShrines_ = QuestBlockerTypes;
        savedItems_ = QuestItemTypes;
        ClearQuestDBForTests();
        // The shrine kind passed to AddShrine indexes this table. The names matter: the minimap
        // icon and the hand-in message are both built from them.
        QuestBlockerTypes.assign(3, QuestBlockerType());
        QuestBlockerTypes[0].name = "Mellow Shrine";
        QuestBlockerTypes[1].name = "Monolith";
        QuestBlockerTypes[2].name = "Tall Idol";
        QuestItemTypes.assign(1, QuestItemType());
        QuestItemTypes[0].spriteName = "items/quest_orb.png";
        // Runs only after the test tables are filled, so whatever it reads sees these tables.
        LoadOurData();
        // Row 0 and row 23 are solid wall, and rows 1 to 22 are wall, 22 floor squares, then wall.
        // That leaves floor at x and y from 1 to 22; the hero's square (2, 2) is one of them.
        std::vector<std::string> rows(1, std::string(24, '#'));
        for (int32_t i = 0; i < 22; ++i) rows.push_back("#" + std::string(22, '.') + "#");
        rows.push_back(std::string(24, '#'));
        // Depth 2 is why every objective ends in " [Level 3]": the shown level number is the depth
        // plus one.
        level_.reset(new Level(0, 2));
        FillLevelFromMap(*level_, rows);
        CurrentLevel = level_.get();
        hero_.PlaceOnLevel(2, 2, level_.get(), 0);
        // Cleared after the hero is placed, so log checks see only lines written by the test
        // itself.
        ClearTickerLogForTests();
        ClearActiveQuests();
        // Fixes the other generator. Accept seeds the C generator separately before each offer.
        MTSeed(5);
    }
    void TearDown() override {
        // Pending deletions and moves are carried out while the level and the grid still exist.
        DeleteQueuedObjects();
        ApplyDeferredObjectMoves();
        // Every item still in the pack is taken off the grid before it is deleted.
        for (Item*& cell : InventoryGrid.cells) {
            if (cell == nullptr) continue;
            Item* item = cell;
            RemoveItemFromGrid(item);
            delete item;
        }
        ClearCursorItem();
        // The hero belongs to the fixture, not to the level.
        if (hero_.cell != nullptr) hero_.cell->RemoveObject(&hero_);
        hero_.cell = nullptr;
        // Besides the square, the level's object list and the hero's level pointer are cleared
        // before the level is destroyed, because the fixture owns the hero.
        level_->RemoveObject(&hero_);
        static_cast<GameObj&>(hero_).level = nullptr;
        // Quest records point at shrines, monsters and items on this level, so they are cleared
        // before level_.reset().
        ClearActiveQuests();
        CurrentLevel = nullptr;
        level_.reset();
        QuestDialogs = savedDialogs_;
        QuestBlockerTypes = savedShrines_;
        QuestItemTypes = savedItems_;
        // Some tests remove the sample generation records, so the monster tables are rebuilt for
        // the tests that follow.
        ClearMonsterDB();
        InitMonsterTables();
        LevelGenTest::TearDown();
    }
    // The kind indexes QuestBlockerTypes: 0 is "Mellow Shrine", 1 is "Monolith" and 2 is "Tall
    // Idol".
    QuestBlocker* AddShrine(int32_t kind, int32_t x, int32_t y) {
        QuestBlocker* shrine = new QuestBlocker(kind);
        shrine->PlaceOnLevel(x, y, level_.get(), 0);
        return shrine;
    }
    // Accepts the offer of the template on the current level.
    QuestRecord* Accept(int32_t index) {
        // Forces OfferQuest's first C draw to choose template index. Deferred moves are then
        // applied, so the monsters and items the offer placed show up in level.objects, where
        // On<T> looks.
        CSRand(SeedForTemplate(index));
        gOfferAnswer = 0;
        EXPECT_TRUE(OfferQuest());
        ApplyDeferredObjectMoves();
        // This is the newest record in ActiveQuests, or null when the list is empty.
        return ActiveQuests.empty() ? nullptr : ActiveQuests.back();
    }
    template <class T>
    std::vector<T*> On(Level& level) {
        std::vector<T*> found;
        for (GameObj* obj : level.objects) {
            if (T* t = dynamic_cast<T*>(obj)) found.push_back(t);
        }
        return found;
    }
    // Misc items of kind 3, the kind these tests build quest items with. Each one is listed once
    // even if it fills several grid cells.
    std::vector<Misc*> QuestItemsInPack() {
        std::vector<Misc*> found;
        for (Item* cell : InventoryGrid.cells) {
            Misc* misc = dynamic_cast<Misc*>(cell);
            if (misc != nullptr && misc->Kind() == 3 &&
                std::find(found.begin(), found.end(), misc) == found.end()) {
                found.push_back(misc);
            }
        }
        return found;
    }
    // Distinct artifacts in the pack; an item spanning several cells counts once.
    int32_t ArtifactsInPack() {
        std::vector<Item*> seen;
        for (Item* cell : InventoryGrid.cells) {
            if (cell != nullptr && cell->IsArtifact() && std::find(seen.begin(), seen.end(), cell) == seen.end()) {
                seen.push_back(cell);
            }
        }
        return static_cast<int32_t>(seen.size());
    }

    // Owned by the fixture and destroyed in TearDown, after the hero has been taken off it.
    std::unique_ptr<Level> level_;
    // Copies of the global dialogs and tables, restored in TearDown.
    QuestDialogSet savedDialogs_{};
    std::vector<QuestBlockerType> savedShrines_;
    std::vector<QuestItemType> savedItems_;
};

// Not a fixture test, so it saves and restores the two tables by hand around ClearQuestDBForTests.
TEST(QuestData, BlockersAndItemsAreReadInOrderAndBrokenXmlKeepsWhatCameBefore) {
    const std::vector<QuestBlockerType> savedShrines = QuestBlockerTypes;
    const std::vector<QuestItemType> savedItems = QuestItemTypes;
    ClearQuestDBForTests();
    const std::string good =
        "<quests><blocker name=\"Mellow Shrine\" sprite=\"a.png\" text=\"Calm.\" extra=\"x\"/>"
        "<Blocker name=\"ignored\"/><item name=\"Orb\" sprite=\"orb.png\"/><blocker sprite=\"b.png\"/>"
        "<item name=\"Orb\"/></quests>";
    // Element names are matched case by case, so "Blocker" is skipped. Unknown attributes such as
    // extra are ignored, a blocker with no name is still kept, and the repeated item "Orb" becomes
    // a second entry.
    EXPECT_TRUE(LoadQuestDBFromText(good.data(), good.size(), "quests.xml"));
    ASSERT_EQ(QuestBlockerTypes.size(), 2u);
    EXPECT_EQ(QuestBlockerTypes[0].name, "Mellow Shrine");
    EXPECT_EQ(QuestBlockerTypes[0].spriteName, "a.png");
    EXPECT_EQ(QuestBlockerTypes[0].text, "Calm.");
    EXPECT_EQ(QuestBlockerTypes[1].name, "");  // a missing attribute is an empty string
    EXPECT_EQ(QuestBlockerTypes[1].text, "");
    ASSERT_EQ(QuestItemTypes.size(), 2u);  // a repeated name makes a second entry
    EXPECT_EQ(QuestItemTypes[0].spriteName, "orb.png");
    EXPECT_EQ(QuestItemTypes[1].spriteName, "");

    const std::string broken = "<quests>\n<blocker name=\"Late\"/>\n<item name=\"x\" <oops/></quests>";
    // The parse error is printed to stdout. It names the file exactly as passed, doubled slash
    // included, with the line and column.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(LoadQuestDBFromText(broken.data(), broken.size(), "expansion//quests.xml"));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("expansion//quests.xml"), std::string::npos) << said;
    EXPECT_NE(said.find("line 3"), std::string::npos) << said;
    EXPECT_NE(said.find("column"), std::string::npos) << said;
    ASSERT_EQ(QuestBlockerTypes.size(), 3u);
    EXPECT_EQ(QuestBlockerTypes[2].name, "Late");
    EXPECT_EQ(QuestItemTypes.size(), 2u);
    QuestBlockerTypes = savedShrines;
    QuestItemTypes = savedItems;
}

// Loads the shipped quests.xml from the source tree in 4096-byte chunks and checks what the game
// relies on: every blocker has text, both known shrines are present, and there is at least two
// item pictures.
TEST(QuestData, OurQuestFileHasTheTwoKnownShrinesOneOfOurOwnAndItemPictures) {
    const std::vector<QuestBlockerType> savedShrines = QuestBlockerTypes;
    const std::vector<QuestItemType> savedItems = QuestItemTypes;
    ClearQuestDBForTests();
    std::vector<char> text;
    {
        const std::string path = std::string(VAULTMERE_SOURCE_DIR) + "/data/game/quests.xml";
        FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.insert(text.end(), buffer, buffer + n);
        std::fclose(file);
    }
    ASSERT_TRUE(LoadQuestDBFromText(text.data(), text.size(), "quests.xml"));
    std::vector<std::string> names;
    for (const QuestBlockerType& type : QuestBlockerTypes) {
        names.push_back(type.name);
        EXPECT_FALSE(type.text.empty()) << type.name;
    }
    EXPECT_TRUE(Contains(names, "Mellow Shrine"));
    EXPECT_TRUE(Contains(names, "Monolith"));
    // Only the exact names "Mellow Shrine" and "Monolith" get their own icons. A zoom-0 eyeball
    // icon therefore shows there is a blocker with any other name.
    const bool ownKind = std::any_of(names.begin(), names.end(), [](const std::string& n) {
        return QuestShrineMinimapIconForTests(n, 0) == "minimap_eyeball_0";
    });
    EXPECT_TRUE(ownKind);
    EXPECT_GE(QuestItemTypes.size(), 2u);
    QuestBlockerTypes = savedShrines;
    QuestItemTypes = savedItems;
}

// The write order is membersLeft, firstKind, secondKind; then name, extraText, description,
// monsterName, hordeName, itemName; then depth and stage. The default name "unnamed quest" is
// written too, as 0D 00 00 00 followed by its 13 characters.
TEST(QuestRecords, TheRecordIsThreeWordsSixStringsDepthAndStage) {
    QuestRecord quest;
    EXPECT_EQ(quest.name, "unnamed quest");
    EXPECT_EQ(quest.description, "unnamed quest description");
    quest.membersLeft = 4;
    quest.firstKind = 2;
    quest.secondKind = 5;
    quest.extraText = "x";
    quest.description = "Eliminate H [Level 3]";
    quest.monsterName = "Mo";
    quest.hordeName = "H";
    quest.itemName = "Cup";
    quest.depth = 2;
    quest.stage = 1;
    SaveWriter out;
    ASSERT_TRUE(quest.Write(out));
    std::vector<uint8_t> expected;
    for (int32_t w : {4, 2, 5}) Append(expected, Word(w));
    for (const char* s : {"unnamed quest", "x", "Eliminate H [Level 3]", "Mo", "H", "Cup"}) AppendString(expected, s);
    Append(expected, Word(2));
    Append(expected, Word(1));
    EXPECT_EQ(out.Buffer(), expected);

    SaveReader in(expected);
    QuestRecord back;
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.membersLeft, 4);
    EXPECT_EQ(back.secondKind, 5);
    EXPECT_EQ(back.description, quest.description);
    EXPECT_EQ(back.itemName, "Cup");
    EXPECT_EQ(back.depth, 2);
    EXPECT_EQ(back.stage, 1);

    // Dropping the last 3 bytes cuts the stage word in half. Read must then report failure instead
    // of accepting a partial record.
    std::vector<uint8_t> cut(expected.begin(), expected.end() - 3);
    SaveReader truncated(cut);
    QuestRecord broken;
    EXPECT_FALSE(broken.Read(truncated));
}

// Matching is case-sensitive: "monolith" in lower case falls to the eyeball icon. The zoom level
// is appended as the icon's suffix.
TEST(QuestRecords, ShrineMinimapIconsFollowTheShrineName) {
    const struct {
        const char* name;
        int32_t zoom;
        const char* icon;
    } cases[] = {
        {"Mellow Shrine", 0, "minimap_mellow_0"}, {"Monolith", 3, "minimap_monolith_3"},
        {"Tall Idol", 1, "minimap_eyeball_1"},    {"monolith", 2, "minimap_eyeball_2"},
    };
    for (const auto& c : cases) EXPECT_EQ(QuestShrineMinimapIconForTests(c.name, c.zoom), c.icon) << c.name;
}

// Every template, drawn by its forced C draw, is offered word for word and starts its first
// objective.
TEST_F(QuestTest, EachTemplateOffersItsTextAndMakesItsFirstTarget) {
    // Kind 1 is "Monolith", which is why fill puts "Monolith" for %s.
    AddShrine(1, 20, 20);
    // first and second are the objective kinds the switch below checks. 1 is a named monster, 2 is
    // a horde, 3 and 4 are an item on the floor, and 5 is an item in the pack to use on the
    // shrine.
    const struct {
        int32_t first, second;
        const char* offer;      // %m monster, %h horde, %i item, %s shrine
        const char* objective;
    } expected[kQuestTemplateCount] = {
        {2, 0, "The monstrous horde, %h, must be stopped!", "Defeat the monstrous horde %h!"},
        {1, 0, "The vile monster, %m, has seized control of the Doriveza!", "Defeat %m!"},
        {3, 0, "The magical artifact, %i, has been lost! Will you seek it?", "Find the magical artifact %i!"},
        {4, 0,
         "The magical artifact, %i, has been lost! Will you take on the challenge of finding it, for the glory of "
         "Zozerezevizeru?",
         "Find the magical artifact %i!"},
        {5, 0, "The magical artifact, %i, must be found and used on the %s!", "Use %i on the %s!"},
        {1, 2, "The monster %m, and his horde of underlings, %h, must be defeated!", "Defeat %m and all members of %h!"},
        {1, 3, "The monster %m must be defeated, and the artifact %i must be recovered!",
         "Defeat %m and recover the artifact %i!"},
        {1, 5, "The monster %m must be defeated, and the artifact %i must be used on %s!",
         "Defeat %m and use %i on the %s!"},
        {2, 1, "The monstrous regiment, %h, and their commander, the vile %m, must be stopped at all costs!",
         "Eliminate %h and their commander, %m!"},
        {2, 3, "The monstrous regiment, %h, has recently come into possession of the artifact %i and must be stopped!",
         "Eliminate %h and recover the artifact %i!"},
        {2, 5,
         "The monstrous regiment, %h, has recently claimed possession of the artifact %i. Too powerful for any man, "
         "it must be taken to the %s to be destroyed!",
         "Eliminate %h, claim %i and destroy it at the %s!"},
        {4, 2, "You must find the item %i - but be warned, it is guarded by %h!",
         "Find %i and defeat its guardians, the %h!"},
        {4, 1, "You must find the item %i - but be warned, it is guarded by Lord Zarnoch's trusted servant, %m!",
         "Find %i and defeat its guardian, %m!"},
        {4, 5, "You must find the item %i and take it to the %s!", "Find %i and take it to the %s!"},
        {5, 1,
         "You must use the item %i on the %s - only then can Lord Zarnoch's servant, %m, be summoned and defeated!",
         "Summon %m by using %i on the %s, and defeat it!"},
        {5, 2, "You must use the item %i on the %s - only then can %h, be summoned and defeated!",
         "Summon %h by using %i on the %s, and defeat them!"},
    };
    // Quests pile up across iterations because ActiveQuests is never cleared here. Each template
    // must therefore add exactly one record.
    for (int32_t k = 0; k < kQuestTemplateCount; ++k) {
        gOffers.clear();
        const size_t before = ActiveQuests.size();
        QuestRecord* quest = Accept(k);
        ASSERT_EQ(ActiveQuests.size(), before + 1) << k;
        // %m, %h and %i take the record's names, and any other letter, which here is only %s,
        // takes "Monolith". A % at the very end is copied as it is.
        auto fill = [&](const std::string& format) {
            std::string out;
            for (size_t i = 0; i < format.size(); ++i) {
                if (format[i] == '%' && i + 1 < format.size()) {
                    const char c = format[++i];
                    out += c == 'm' ? quest->monsterName : c == 'h' ? quest->hordeName : c == 'i' ? quest->itemName
                                                                                       : std::string("Monolith");
                } else {
                    out += format[i];
                }
            }
            return out;
        };
        ASSERT_EQ(gOffers.size(), 1u) << k;
        EXPECT_EQ(gOffers[0], fill(expected[k].offer)) << k;
        EXPECT_EQ(quest->description, fill(expected[k].objective) + " [Level 3]") << k;
        EXPECT_EQ(quest->firstKind, expected[k].first) << k;
        EXPECT_EQ(quest->secondKind, expected[k].second) << k;
        EXPECT_EQ(quest->depth, 2);
        EXPECT_EQ(quest->stage, 0);
        EXPECT_FALSE(quest->monsterName.empty());
        EXPECT_FALSE(quest->hordeName.empty());
        EXPECT_FALSE(quest->itemName.empty());
        // The first target.
        int32_t monsters = 0;
        int32_t itemsOnFloor = 0;
        // Only targets tied to this record are counted, since the targets of earlier templates
        // stay on the level.
        for (Monster* m : On<Monster>(*level_)) monsters += m->quest == quest ? 1 : 0;
        for (Misc* m : On<Misc>(*level_)) itemsOnFloor += m->quest == quest ? 1 : 0;
        int32_t itemsInPack = 0;
        for (Misc* m : QuestItemsInPack()) {
            if (m->quest != quest) continue;
            ++itemsInPack;
            EXPECT_EQ(m->targetShrine, level_->questBlocker) << k;
            EXPECT_EQ(m->questItemName, quest->itemName);
        }
        // Kind 1 places one monster, kind 2 places as many monsters as membersLeft says, kinds 3
        // and 4 put one item on the floor, and kind 5 puts one item in the pack.
        switch (quest->firstKind) {
            case 1: EXPECT_EQ(monsters, 1) << k; break;
            case 2:
                EXPECT_GT(quest->membersLeft, 0) << k;
                EXPECT_EQ(monsters, quest->membersLeft) << k;
                break;
            case 3:
            case 4: EXPECT_EQ(itemsOnFloor, 1) << k; break;
            case 5: EXPECT_EQ(itemsInPack, 1) << k; break;
        }
    }
}

TEST_F(QuestTest, ANamedMonsterQuestWithoutASecondObjectiveCompletesAtTheDeath) {
    // Template 1 has a monster objective and no second objective.
    QuestRecord* quest = Accept(1);
    ASSERT_NE(quest, nullptr);
    std::vector<Monster*> targets = On<Monster>(*level_);
    ASSERT_EQ(targets.size(), 1u);
    Monster* target = targets[0];
    // Far more damage than any monster's health. The death alone moves the stage straight from 0
    // to 2, logs the defeat and gives one artifact that ends up in the pack.
    target->TakeDamage(100000, &hero_, "test", 0, 0);
    EXPECT_EQ(quest->stage, 2);
    EXPECT_TRUE(Contains(TickerLogForTests(), "You have defeated " + quest->monsterName + "!"));
    ASSERT_EQ(gRewardsShown.size(), 1u);
    EXPECT_TRUE(gRewardsShown[0]->IsArtifact());
    EXPECT_EQ(ArtifactsInPack(), 1);
    // A death reported to a finished quest changes nothing.
    quest->OnMonsterKilled(target);
    EXPECT_EQ(quest->stage, 2);
    EXPECT_EQ(gRewardsShown.size(), 1u);
}

// The notice opens over the message log: the log's newest line names the reward the notice
// shows, not the quest's own item (an artifact name of the same make), and that very object is
// what lands in the pack.
TEST_F(QuestTest, TheRewardNoticeAndTheLogNameTheOneItemThatLandsInThePack) {
    // Template 13 asks the hero to find an item and take it to the shrine; shrine kind 0 is
    // "Mellow Shrine".
    QuestBlocker* shrine = AddShrine(0, 20, 20);
    QuestRecord* quest = Accept(13);
    ASSERT_NE(quest, nullptr);
    std::vector<Misc*> floor = On<Misc>(*level_);
    ASSERT_EQ(floor.size(), 1u);
    // For this template, the pick-up queues the found item for deletion and places a replacement.
    // Flushing the queue and the moves leaves the replacement as the only Misc on the floor.
    floor[0]->Activate();
    DeleteQueuedObjects();
    ApplyDeferredObjectMoves();
    floor = On<Misc>(*level_);
    ASSERT_EQ(floor.size(), 1u);
    EXPECT_EQ(shrine->UseItemOn(floor[0]), 1);
    ASSERT_EQ(gRewardsShown.size(), 1u);
    // The name is recorded when the notice opened, so it can be compared both with the log line of
    // that moment and with the item later found in the pack.
    const std::string name = gRewardNames[0];
    ASSERT_FALSE(name.empty());
    ASSERT_NE(name, quest->itemName);
    EXPECT_NE(gLogAtReward[0].find(name), std::string::npos)
        << "log: " << gLogAtReward[0] << " / notice: " << name;
    EXPECT_EQ(gLogAtReward[0].find(quest->itemName), std::string::npos) << gLogAtReward[0];
    // The item the notice showed is the one in the pack, under the same name.
    Item* inPack = nullptr;
    // Keeps the last artifact found in grid order. The pack is expected to hold just the reward.
    for (Item* cell : InventoryGrid.cells) inPack = cell != nullptr && cell->IsArtifact() ? cell : inPack;
    ASSERT_EQ(inPack, gRewardsShown[0]);
    EXPECT_EQ(inPack->GetItemName(), name);
}

TEST_F(QuestTest, AHordeCountsDownKeepingThePluralAndThenSummonsTheSecondTarget) {
    // A record built by hand and never added to ActiveQuests, so only OnMonsterKilled drives it.
    QuestRecord quest;
    quest.firstKind = 2;
    quest.secondKind = 3;
    quest.hordeName = "The Salt Legion";
    quest.itemName = "Brass Ladle";
    quest.membersLeft = 3;
    Monster* member = new Monster(MonsterTable.front());
    member->PlaceOnLevel(8, 8, level_.get(), 0);
    // The same member is reported three times. Only the count matters: 3 becomes 2, 2 becomes 1,
    // and 1 becomes 0, which meets the objective.
    for (int32_t i = 0; i < 3; ++i) quest.OnMonsterKilled(member);
    const std::vector<std::string> log = TickerLogForTests();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 3], "There are 2 members of The Salt Legion remaining...");
    EXPECT_EQ(log[log.size() - 2], "There are 1 members of The Salt Legion remaining...");
    EXPECT_EQ(log[log.size() - 1], "You have annihilated The Salt Legion!");
    // Stage 1, not 2, because a second objective of kind 3 follows the horde.
    EXPECT_EQ(quest.stage, 1);
    // The item for the second objective appears only after deferred moves, on the square of the
    // last reported member, (8, 8).
    ApplyDeferredObjectMoves();
    Misc* found = nullptr;
    for (Misc* m : On<Misc>(*level_)) found = m->quest == &quest ? m : found;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->x, 8);
    EXPECT_EQ(found->y, 8);
    EXPECT_EQ(found->questItemName, "Brass Ladle");
}

TEST_F(QuestTest, TheVanishingItemOfTemplateThirteenIsReplacedAndHandedInAtTheShrine) {
    QuestBlocker* shrine = AddShrine(0, 20, 20);
    QuestRecord* quest = Accept(13);
    ASSERT_NE(quest, nullptr);
    std::vector<Misc*> floor = On<Misc>(*level_);
    ASSERT_EQ(floor.size(), 1u);
    Misc* first = floor[0];
    // The square is kept so the replacement can be checked to appear where the first item lay.
    const int32_t fx = first->x;
    const int32_t fy = first->y;
    // Finding the item meets the first objective, so the stage moves to 1, but the item does not
    // enter the pack.
    EXPECT_EQ(first->Activate(), 1);
    EXPECT_TRUE(Contains(TickerLogForTests(), "You have found the item, " + quest->itemName + "!"));
    EXPECT_EQ(quest->stage, 1);
    EXPECT_TRUE(QuestItemsInPack().empty());  // it vanished instead of going into the pack
    DeleteQueuedObjects();
    ApplyDeferredObjectMoves();
    floor = On<Misc>(*level_);
    ASSERT_EQ(floor.size(), 1u);
    Misc* second = floor[0];
    EXPECT_EQ(second->x, fx);
    EXPECT_EQ(second->y, fy);
    EXPECT_EQ(second->targetShrine, shrine);
    EXPECT_EQ(second->questItemName, quest->itemName);

    // Any other item is left alone; the shrine still reports the use as handled.
    Misc stranger(3);
    stranger.quest = quest;
    EXPECT_EQ(shrine->UseItemOn(&stranger), 1);
    EXPECT_EQ(quest->stage, 1);

    // Only the replacement item completes the quest. That raises the stage to 2 and gives exactly
    // one reward.
    EXPECT_EQ(shrine->UseItemOn(second), 1);
    EXPECT_TRUE(Contains(TickerLogForTests(), "You have transported the item " + quest->itemName +
                                          " to the Mellow Shrine! It vanishes in a puff of smoke!"));
    EXPECT_EQ(quest->stage, 2);
    EXPECT_EQ(gRewardsShown.size(), 1u);
    EXPECT_EQ(shrine->UseItemOn(second), 1);  // complete: nothing more
    EXPECT_EQ(gRewardsShown.size(), 1u);
}

TEST_F(QuestTest, DecliningTheOfferSpendsTheStatueButNayToThePrayerDoesNot) {
    Statue* statue = new Statue();
    statue->PlaceOnLevel(5, 5, level_.get(), 0);
    // The prayer question is asked first. Answering 1 stops there: no offer is shown and the
    // statue stays available.
    gAskAnswer = 1;  // "Nay"
    EXPECT_EQ(statue->Activate(), 1);
    EXPECT_EQ(statue->available, 1);
    EXPECT_TRUE(gOffers.empty());
    gAskAnswer = 0;
    // Accepting the prayer but declining the offer spends the statue, so available drops to 0 and
    // no quest starts.
    gOfferAnswer = 1;  // decline
    EXPECT_EQ(statue->Activate(), 1);
    EXPECT_EQ(statue->available, 0);
    EXPECT_EQ(gOffers.size(), 1u);
    EXPECT_TRUE(ActiveQuests.empty());
    // A spent statue returns 0 and shows no further offer.
    EXPECT_EQ(statue->Activate(), 0);  // spent
    EXPECT_EQ(gOffers.size(), 1u);
}

TEST_F(QuestTest, ALevelWithoutAShrineIsNeverOfferedAShrineQuest) {
    ASSERT_EQ(level_->questBlocker, nullptr);
    // These six are exactly the templates whose first or second kind is 5. With no questBlocker on
    // the level, each draw still yields a quest, but one with no shrine step and no shrine in its
    // offer text.
    for (int32_t k : {4, 7, 10, 13, 14, 15}) {
        gOffers.clear();
        QuestRecord* quest = Accept(k);
        ASSERT_NE(quest, nullptr) << k;
        EXPECT_TRUE(GetQuestTemplate(k).needsShrine) << k;
        EXPECT_NE(quest->firstKind, 5) << k;
        EXPECT_NE(quest->secondKind, 5) << k;
        EXPECT_EQ(gOffers[0].find("Shrine"), std::string::npos) << gOffers[0];
    }
}

TEST_F(QuestTest, AHordeThatComesOutEmptyIsMetAtOnce) {
    // With the sample generation records gone, the rebuilt tables spawn no horde members.
    ClearMonsterDB();
    RemoveSampleGenerationRecords();
    InitMonsterTables();
    testing::internal::CaptureStdout();
    // Diagnostic output from the offer is captured and thrown away.
    QuestRecord* quest = Accept(0);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(quest, nullptr);
    // Zero members left means the horde objective is met as soon as the quest starts. Template 0
    // has no second objective, so the stage is 2 and a reward is shown.
    EXPECT_EQ(quest->membersLeft, 0);
    EXPECT_EQ(quest->stage, 2);
    EXPECT_TRUE(Contains(TickerLogForTests(), "You have annihilated " + quest->hordeName + "!"));
    EXPECT_EQ(gRewardsShown.size(), 1u);
}

// Without level generation's named monster and horde (unset services) the quests make nothing:
// the monster objective says so, the horde objective is met at once as an empty horde.
TEST_F(QuestTest, WithoutTheGenerationServicesNoMonsterOrHordeIsMade) {
    // Puts the generation services back when the test ends, even if an ASSERT leaves early.
    struct Restore {
        QuestLevelServices saved = QuestLevel;
        ~Restore() { QuestLevel = saved; }
    } restore;
    QuestLevel.createNamedMonster = nullptr;
    QuestLevel.spawnHorde = nullptr;
    testing::internal::CaptureStdout();
    QuestRecord* monsterQuest = Accept(1);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(monsterQuest, nullptr);
    EXPECT_NE(out.find("quests: the named monster " + monsterQuest->monsterName + " could not be made"),
              std::string::npos)
        << out;
    EXPECT_TRUE(On<Monster>(*level_).empty());
    // Without its monster, the monster objective stays at stage 0. The cause is printed to stdout.
    EXPECT_EQ(monsterQuest->stage, 0);

    QuestRecord* hordeQuest = Accept(0);
    ASSERT_NE(hordeQuest, nullptr);
    EXPECT_TRUE(On<Monster>(*level_).empty());
    EXPECT_EQ(hordeQuest->membersLeft, 0);
    // With no horde spawner, the horde is treated as empty, so its objective is met at once.
    EXPECT_EQ(hordeQuest->stage, 2);
    EXPECT_TRUE(Contains(TickerLogForTests(), "You have annihilated " + hordeQuest->hordeName + "!"));
}

TEST_F(QuestTest, AbandoningClearsEveryReferenceBeforeTheRecordGoes) {
    // Template 1 is accepted next as a second, unrelated quest, so the test can check that
    // abandoning one leaves the other untouched.
    QuestRecord* quest = Accept(6);  // a monster now, an item later
    ASSERT_NE(quest, nullptr);
    QuestRecord* other = Accept(1);
    std::vector<Monster*> monsters = On<Monster>(*level_);
    ASSERT_EQ(monsters.size(), 2u);
    // Three items of the abandoned quest are put on the floor, in the pack and among a monster's
    // carried items. Abandoning must cut every one of them loose.
    Misc* floorItem = MakeQuestItem(quest, nullptr);
    floorItem->PlaceOnLevel(9, 9, level_.get(), 0);
    Misc* packItem = MakeQuestItem(quest, nullptr);
    PutItemInBag(packItem);
    Misc* carried = MakeQuestItem(quest, nullptr);
    monsters[0]->carriedItems.push_back(carried);

    AbandonQuest(quest);
    ASSERT_EQ(ActiveQuests.size(), 1u);
    EXPECT_EQ(ActiveQuests[0], other);
    // The monster of the other quest keeps its link; only links to the abandoned record are
    // cleared.
    for (Monster* m : monsters) EXPECT_TRUE(m->quest == nullptr || m->quest == other);
    EXPECT_EQ(floorItem->quest, nullptr);
    EXPECT_EQ(packItem->quest, nullptr);
    EXPECT_EQ(carried->quest, nullptr);
    // A pick-up of the former quest item is an ordinary pick-up.
    EXPECT_EQ(floorItem->Activate(), 1);
    EXPECT_EQ(other->stage, 0);
    EXPECT_EQ(QueuedDeletionCountForTests(), 0u);  // it was taken, not swallowed by a quest
    // TearDown deletes pack items but only clears the cursor, so an item the pick-up left on the
    // cursor is deleted here.
    if (GetCursorItem() == floorItem) {
        ClearCursorItem();
        delete floorItem;
    }
}

// Wherever a quest item lies when its quest is abandoned, it lets go of the quest: taken back
// and used on its shrine, it completes nothing and hands out no reward.
TEST_F(QuestTest, AnAbandonedQuestsItemLetsGoOfItWhereverItLies) {
    // put places the item somewhere an abandoned quest must still reach. take removes it again, so
    // the test can delete the item itself.
    struct Place {
        const char* where;
        std::function<void(Item*)> put;
        std::function<void(Item*)> take;
    };
    // A second, 12 by 12, all-floor level at depth 3 is listed in GameLevels beside the current
    // one, for the other-level case.
    std::unique_ptr<Level> below(new Level(0, 3));
    below->SetSize(12, 12);
    for (LevelCell& cell : below->squares) cell.type = SquareType::Floor;
    const std::vector<Level*> savedLevels = GameLevels;
    GameLevels = {level_.get(), below.get()};
    const std::vector<ToolkitWindow> savedWindows = ToolkitWindows;
    // A window of kind "lutefisk" with four slots; only slot 1 and the output are used.
    ToolkitWindow lutefisk;
    lutefisk.kind = "lutefisk";
    lutefisk.slots.assign(4, nullptr);
    ToolkitWindows = {lutefisk};
    Chest* chest = new Chest(level_.get());
    chest->PlaceOnLevel(15, 15, level_.get(), 0);
    ShopPedestal* pedestal = new ShopPedestal();
    pedestal->PlaceOnLevel(16, 16, level_.get(), 0);
    Monster* carrier = new Monster(MonsterTable.at(0));
    carrier->PlaceOnLevel(17, 17, level_.get(), 0);
    Level* here = level_.get();
    const Place places[] = {
        {"the floor of the current level", [&](Item* i) { i->PlaceOnLevel(9, 9, here, 0); },
         [](Item* i) { i->PlaceOnLevel(0, 0, nullptr, 0); }},
        {"the floor of another level", [&](Item* i) { i->PlaceOnLevel(4, 4, below.get(), 0); },
         [](Item* i) { i->PlaceOnLevel(0, 0, nullptr, 0); }},
        {"a chest", [&](Item* i) { chest->content = i; }, [&](Item*) { chest->content = nullptr; }},
        {"a shop pedestal", [&](Item* i) { pedestal->stock = i; }, [&](Item*) { pedestal->stock = nullptr; }},
        {"a monster's carried items", [&](Item* i) { carrier->carriedItems.push_back(i); },
         [&](Item*) { carrier->carriedItems.clear(); }},
        {"the backpack", [](Item* i) { ASSERT_TRUE(AddItemToInventory(i, 0)); }, [](Item* i) { RemoveItemFromGrid(i); }},
        {"the belt", [&](Item* i) { hero_.quickSlots[2] = i; }, [&](Item*) { hero_.quickSlots[2] = nullptr; }},
        {"an equipment slot", [&](Item* i) { hero_.EquippedAt(kSlotNeck) = i; },
         [&](Item*) { hero_.EquippedAt(kSlotNeck) = nullptr; }},
        {"the mouse cursor", [](Item* i) { SetCursorItem(i); }, [](Item*) { SetCursorItem(nullptr); }},
        {"a lutefisk window slot", [](Item* i) { ToolkitWindows[0].slots[1] = i; },
         [](Item*) { ToolkitWindows[0].slots[1] = nullptr; }},
        {"a toolkit window's output", [](Item* i) { ToolkitWindows[0].output = i; },
         [](Item*) { ToolkitWindows[0].output = nullptr; }},
        {"nowhere yet", [](Item*) {}, [](Item*) {}},
    };
    // Kind 0 is "Mellow Shrine". It is set as the level's questBlocker by hand and cleared again
    // after the loop.
    QuestBlocker* shrine = AddShrine(0, 20, 5);
    level_->questBlocker = shrine;
    for (const Place& place : places) {
        SCOPED_TRACE(place.where);
        // Each round builds a fresh kind-5 record at this depth, adds it to ActiveQuests and links
        // its item. Abandoning that record must empty the list and clear the item's quest.
        QuestRecord* quest = new QuestRecord();
        quest->firstKind = 5;
        quest->depth = level_->depth;
        quest->shrine = shrine;
        ActiveQuests.push_back(quest);
        Misc* item = MakeQuestItem(quest, shrine);
        quest->questItem = item;
        place.put(item);
        AbandonQuest(quest);
        EXPECT_TRUE(ActiveQuests.empty());
        EXPECT_EQ(item->quest, nullptr);
        place.take(item);
        // Once the item is unlinked, using it on the shrine is still handled, returns 1, queues
        // nothing for deletion and shows no reward.
        if (item->quest == nullptr) {
            // The hero takes it back and uses it on its shrine: an ordinary item now.
            EXPECT_EQ(shrine->UseItemOn(item), 1);
            EXPECT_EQ(QueuedDeletionCountForTests(), 0u);
            EXPECT_TRUE(gRewardsShown.empty());
        }
        delete item;
        // The item was deleted above. This clears any record that is still listed before the next
        // place is tried.
        ClearActiveQuests();
    }
    level_->questBlocker = nullptr;
    ToolkitWindows = savedWindows;
    GameLevels = savedLevels;
}

TEST_F(QuestTest, ALoadedShrineBecomesTheShrineOfQuestsOfItsDepthAndRelinksTheirItem) {
    // Kind 2 is "Tall Idol". Loading its saved bytes must bring back the same name.
    QuestBlocker* shrine = AddShrine(2, 20, 20);
    QuestRecord here;
    here.depth = 2;
    QuestRecord elsewhere;
    elsewhere.depth = 5;
    // Only the record at depth 2, the level's depth, should take the loaded shrine; the depth-5
    // record keeps a null shrine.
    ActiveQuests = {new QuestRecord(here), new QuestRecord(elsewhere)};
    SaveWriter out;
    ASSERT_TRUE(shrine->Save(out));
    const std::vector<uint8_t> bytes = out.Buffer();
    // Set only while the constructor runs, so that the loaded shrine attaches to this level and
    // becomes its questBlocker.
    LevelBeingLoaded = level_.get();
    SaveReader in(bytes);
    // Reads the bytes with the current save layout, the one Save just wrote.
    in.version = kCurrentSaveVersion;
    QuestBlocker* loaded = new QuestBlocker(in);  // the level owns it
    LevelBeingLoaded = nullptr;
    ASSERT_FALSE(in.Failed()) << in.Error();
    EXPECT_EQ(loaded->level, level_.get());
    EXPECT_EQ(loaded->GetName(), "Tall Idol");
    EXPECT_EQ(level_->questBlocker, loaded);
    EXPECT_EQ(ActiveQuests[0]->shrine, loaded);
    EXPECT_EQ(ActiveQuests[1]->shrine, nullptr);
    Misc item(3);
    ActiveQuests[0]->questItem = &item;
    // RelinkItem copies the record's shrine into its item's targetShrine.
    ActiveQuests[0]->RelinkItem();
    EXPECT_EQ(item.targetShrine, loaded);
    // The first shrine becomes the questBlocker again; activating it asks exactly one question.
    level_->questBlocker = shrine;
    gAsked.clear();
    EXPECT_EQ(shrine->Activate(), 1);
    ASSERT_EQ(gAsked.size(), 1u);
}

TEST_F(QuestTest, TheStatueAsksWithTheYesAndNoButtonsOfEveryOtherQuestion) {
    Statue* statue = new Statue();
    statue->PlaceOnLevel(3, 2, level_.get(), 0);
    // Answering 1 declines the prayer, so only the question and its two button art names are
    // recorded.
    gAskAnswer = 1;  // no
    EXPECT_EQ(statue->Activate(), 1);
    EXPECT_EQ(gAsked, std::vector<std::string>{"Pray to Zozerezevizeru, the Goddess of Sidequests?"});
    EXPECT_EQ(gAskedArt, std::vector<std::string>{"ui/dialog_but_yea|ui/dialog_but_nay"});
    EXPECT_EQ(statue->available, 1) << "declined: the statue still offers";
}

}  // namespace
