/*
 * Checks how the item classes write and read their save records. Each test builds an item, saves
 * it with a SaveWriter, and reads it back either with a SaveReader through the class's reading
 * constructor or through WriteObjectRef and ReadObjectRef. It then compares raw words or fields.
 * The fixture loads kItems before each test, and clears that database and the known item types
 * after, so every definition found by name comes from that text. Records in older layouts are
 * written by hand from the Item block on, so the tests reach the number-based definition lookup.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/class_registry.h"
#include "core/lookup3.h"
#include "core/save_stream.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/quest.h"
#include "items_fixtures/trap.h"

namespace {

// Kinds are taken from the child element. "Dust" has none, so it serves as a plain definition
// whose price a test sets. Order matters for old saves: Brew then Tonic, and Zap then Bolt, give
// the places in the potion and wand lists.
const char kItems[] = R"(<itemdb>
  <item name="Ruby"><gem/></item>
  <item name="Sapphire"><gem/></item>
  <item name="Brew"><potion/></item>
  <item name="Tonic"><potion/></item>
  <item name="Bun"><food hp="2"/></item>
  <item name="Zap"><wand/></item>
  <item name="Cap"><mushroom/></item>
  <item name="Dust"/>
  <item name="Still"><toolkit tag="still" numslots="2"/></item>
  <item name="Bolt"><wand/></item>
</itemdb>)";

class ItemSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing first keeps records loaded by an earlier test, such as the wand and trap texts,
        // out of this one.
        ClearItemDB();
        ASSERT_TRUE(itemDBLoadText(kItems, "test items"));
    }
    void TearDown() override {
        // SetItemTypeKnown marks a kind known for the whole process, so the marks are dropped here
        // before the next test.
        ResetKnownItemTypes();
        ClearItemDB();
    }
};

// The item tests take this size as the length of the GameObj part of any item's record, so every
// offset they check starts after it.
size_t GameObjBlockSize() {
    GameObj plain;
    SaveWriter out;
    plain.Save(out);
    return out.Buffer().size();
}

// Only whole 4-byte words are read; a tail of fewer than 4 bytes, such as part of a saved name, is
// left out.
std::vector<int32_t> WordsAfterGameObj(const std::vector<uint8_t>& bytes) {
    std::vector<int32_t> words;
    for (size_t at = GameObjBlockSize(); at + 4 <= bytes.size(); at += 4) {
        int32_t w = 0;
        std::memcpy(&w, &bytes[at], 4);  // the test hosts are little endian like the format
        words.push_back(w);
    }
    return words;
}

std::vector<uint8_t> Saved(GameObj& obj) {
    SaveWriter out;
    // EXPECT rather than ASSERT, so the helper can sit inside an expression; a failed save still
    // hands back whatever was written.
    EXPECT_TRUE(obj.Save(out));
    return out.Buffer();
}

TEST_F(ItemSaveTest, TheItemBlockIsNineWordsAfterTheGameObjBlock) {
    Item item;
    item.type = 4;
    item.gridX = 2;
    item.gridY = 5;
    item.inBackpack = true;
    item.holdFlag = true;
    item.unpaid = 1;
    item.crafted = false;
    item.count = 7;
    item.stackable = 1;
    const std::vector<uint8_t> bytes = Saved(item);
    // The nine words follow the field order type, gridX, gridY, inBackpack, holdFlag, unpaid,
    // crafted, count, stackable, with the bools written as 1 or 0.
    EXPECT_EQ(WordsAfterGameObj(bytes), (std::vector<int32_t>{4, 2, 5, 1, 1, 1, 0, 7, 1}));
    SaveReader in(bytes);
    Item back(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(back.type, 4);
    EXPECT_EQ(back.gridY, 5);
    EXPECT_TRUE(back.holdFlag);
    EXPECT_EQ(back.count, 7);
    // Neither of these was set by the test, so they check values the loaded item has on its own.
    EXPECT_EQ(back.anchorMode, 3);
    EXPECT_EQ(back.pickUpSound, "leather_get");
    // Saving the loaded item again gives the same bytes, so the round trip neither loses nor
    // changes a field.
    EXPECT_EQ(Saved(back), bytes);
}

// A bare item: its price is the definition's (100 without one), times the count only when it
// stacks; its name tells only whether its kind is identified.
TEST_F(ItemSaveTest, ABareItemsValueAndName) {
    struct Case {
        const char* definition;  // null: none
        int32_t price;
        bool stackable;
        int32_t count;
        int32_t value;
    };
    // Traced: no definition, stackable, count 3 gives 100 * 3 = 300; not stackable gives 100; Dust
    // at 40 not stackable gives 40; stackable gives 40 * 3 = 120.
    const Case cases[] = {{nullptr, 0, true, 3, 300}, {nullptr, 0, false, 3, 100}, {"Dust", 40, false, 3, 40},
                          {"Dust", 40, true, 3, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.definition != nullptr ? c.definition : "none") + (c.stackable ? " stackable" : ""));
        ItemDef* definition = c.definition != nullptr ? FindItemDefByName(c.definition) : nullptr;
        // The price is written into the shared database record, so it stays until the fixture
        // clears the database.
        if (definition != nullptr) definition->price = c.price;
        Item item(definition);
        item.stackable = c.stackable ? 1 : 0;
        item.count = c.count;
        EXPECT_EQ(item.GetValue(), c.value);
    }
    Item bare;
    bare.type = 7;
    bare.subtype = 2;
    EXPECT_EQ(bare.GetItemName(), "Unidentified Bug");
    // The kind counts as known from here on until TearDown resets the known types.
    SetItemTypeKnown(&bare);
    EXPECT_EQ(bare.GetItemName(), "MISC BUG");
    EXPECT_EQ(bare.GetName(), "MISC BUG");
}

TEST_F(ItemSaveTest, ZorkmidsAddTheAmount) {
    Zorkmids gold(250);
    const std::vector<uint8_t> bytes = Saved(gold);
    // The nine Item words of a new Zorkmids are type 10 and count 1, with everything else 0; the
    // amount is one extra word after them.
    EXPECT_EQ(WordsAfterGameObj(bytes), (std::vector<int32_t>{10, 0, 0, 0, 0, 0, 0, 1, 0, 250}));
    SaveReader in(bytes);
    Zorkmids back(in);
    EXPECT_EQ(back.amount, 250);
    EXPECT_EQ(back.GetItemName(), "250 zorkmids");
    EXPECT_EQ(Zorkmids(1).GetItemName(), "1 zorkmid");
    // The icon is chosen by amount: 9, 250 and 4000 give cash0, cash3 and cash5.
    EXPECT_STREQ(Zorkmids::IconFileFor(250), "items/cash3.png");
    EXPECT_STREQ(Zorkmids::IconFileFor(9), "items/cash0.png");
    EXPECT_STREQ(Zorkmids::IconFileFor(4000), "items/cash5.png");
}

TEST_F(ItemSaveTest, MiscKindsZeroOneAndThree) {
    QuestRecord quest;
    // The relic's quest is saved as its place in ActiveQuests, which is 0 here, and is found again
    // there when loaded.
    ActiveQuests.push_back(&quest);
    struct Case {
        int32_t kind;
        int32_t count;
        std::vector<int32_t> tail;  // words after the Item block
        const char* name;
    };
    Misc picks(0);
    picks.count = 5;
    Misc spores(1);
    Misc relic(3);
    relic.questItemName = "Idol";
    relic.questItemIndex = 2;
    relic.quest = &quest;
    EXPECT_EQ(picks.GetItemName(), "Lockpicks (5)");
    // Five picks are worth 50 in all.
    EXPECT_EQ(picks.GetValue(), 50);
    EXPECT_EQ(spores.GetItemName(), "Spores");
    EXPECT_EQ(Misc(0).GetItemName(), "Lockpick");
    std::vector<int32_t> words = WordsAfterGameObj(Saved(picks));
    // Index 9 skips the nine Item words. Kinds 0 and 1 end after three more words, while kind 3
    // below also writes the quest item's name and quest index.
    EXPECT_EQ(std::vector<int32_t>(words.begin() + 9, words.end()), (std::vector<int32_t>{0, 0, -1}));
    words = WordsAfterGameObj(Saved(spores));
    EXPECT_EQ(std::vector<int32_t>(words.begin() + 9, words.end()), (std::vector<int32_t>{1, 0, -1}));
    const std::vector<uint8_t> bytes = Saved(relic);
    words = WordsAfterGameObj(bytes);
    // kind, questFlag, questItemIndex, name length, "Idol", quest index 0.
    EXPECT_EQ(std::vector<int32_t>(words.begin() + 9, words.end()),
              (std::vector<int32_t>{3, 0, 2, 4, 0x6c6f6449, 0}));
    {
        SaveReader in(bytes);
        Misc back(in);
        EXPECT_EQ(back.GetItemName(), "Idol");
        EXPECT_EQ(back.quest, &quest);
        // A quest relic loads as not stackable.
        EXPECT_EQ(back.stackable, 0);
    }
    ActiveQuests.clear();  // the saved quest index 0 is now out of range
    {
        SaveReader in(bytes);
        Misc back(in);
        EXPECT_FALSE(in.Failed());
        // An index with no quest behind it leaves the quest null and does not fail the reader.
        EXPECT_EQ(back.quest, nullptr);
    }
}

TEST_F(ItemSaveTest, DefinitionItemsRoundTripByName) {
    std::vector<std::unique_ptr<Item>> items;
    items.emplace_back(new Gem(FindItemDefByName("Sapphire")));
    items.emplace_back(new Potion(FindItemDefByName("Tonic")));
    items.emplace_back(new Food(FindItemDefByName("Bun")));
    items.emplace_back(new Mushroom(FindItemDefByName("Cap")));
    items.emplace_back(new Reagent(FindItemDefByName("Dust")));
    items.emplace_back(new Toolkit(FindItemDefByName("Still")));
    Wand* wand = new Wand(FindItemDefByName("Zap"));
    wand->charges = 6;
    items.emplace_back(wand);
    for (auto& item : items) {
        item->count = 3;
        SaveWriter out;
        // The reference carries the class along with the record, so ReadObjectRef builds the same
        // subclass; the typeid check confirms it.
        ASSERT_TRUE(WriteObjectRef(out, item.get()));
        SaveReader in(out.Buffer());
        std::unique_ptr<GameObj> back(ReadObjectRef(in));
        ASSERT_NE(back, nullptr) << item->GetItemName();
        Item* loaded = dynamic_cast<Item*>(back.get());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(typeid(*loaded), typeid(*item));
        // The record names its definition, and the load finds the very same database entry again.
        EXPECT_EQ(loaded->def, item->def);
        // A loaded item's subtype is set from its definition's index.
        EXPECT_EQ(loaded->subtype, item->def->index);
        // Wands show their charges and toolkits their bare name; the others count the stack.
        const std::string expected = dynamic_cast<Wand*>(item.get()) != nullptr     ? item->def->name + " [6 charges left]"
                                     : dynamic_cast<Toolkit*>(item.get()) != nullptr ? item->def->name
                                                                                     : item->def->name + "(3)";
        EXPECT_EQ(loaded->GetItemName(), expected);
        EXPECT_EQ(Saved(*loaded), Saved(*item));
    }
}

TEST_F(ItemSaveTest, OldSavesNameDefinitionsByNumber) {
    // A 1.0.2 Gem holds the index number of its record; a Potion its place in the potion list.
    Gem gem(FindItemDefByName("Sapphire"));
    Potion potion(FindItemDefByName("Tonic"));
    for (Item* item : {static_cast<Item*>(&gem), static_cast<Item*>(&potion)}) {
        SaveWriter out;
        out.version = SaveVersion{1, 0, 2};
        // Only the Item block is written through the class's own Save; the old number is then
        // written by hand in place of the current definition field.
        item->Item::Save(out);
        // Traced: the gem writes Sapphire's index, and the potion writes 1 because Tonic follows
        // Brew among the potions in kItems.
        out.WriteInt32(item == &gem ? FindItemDefByName("Sapphire")->index : 1);
        SaveReader in(out.Buffer());
        // The reader's version decides which layout the constructor expects, so it must match the
        // writer's.
        in.version = SaveVersion{1, 0, 2};
        std::unique_ptr<Item> back(item == &gem ? static_cast<Item*>(new Gem(in)) : new Potion(in));
        EXPECT_EQ(back->def, item->def);
        // A definition that was found leaves the item kept.
        EXPECT_FALSE(back->dropAfterLoad);
    }
}

// A wand kind the hero has identified stays identified through a save, whichever release
// wrote the wand; a new wand and a loaded one of a kind are one kind.
TEST_F(ItemSaveTest, AnIdentifiedWandKindIsStillKnownAfterALoad) {
    struct Case {
        const char* name;
        SaveVersion version;
    };
    const Case cases[] = {{"by name", kCurrentSaveVersion}, {"by place in the wand list", SaveVersion{1, 0, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting inside the loop stops the first case's mark on Zap from carrying into the
        // second.
        ResetKnownItemTypes();
        Wand zap(FindItemDefByName("Zap"));
        Wand bolt(FindItemDefByName("Bolt"));
        SetItemTypeKnown(&zap);
        ASSERT_FALSE(IsItemTypeKnown(&bolt));
        SaveWriter out;
        out.version = c.version;
        if (c.version.AtLeast(kSaveV1_0_3)) {
            ASSERT_TRUE(zap.Save(out));
        } else {
            zap.Item::Save(out);
            // The three zero words fill out the rest of the old wand record after the place word.
            out.WriteInt32(0);  // Zap is the first wand of the list
            for (int32_t i = 0; i < 3; ++i) out.WriteInt32(0);
        }
        SaveReader in(out.Buffer());
        in.version = c.version;
        Wand back(in);
        EXPECT_FALSE(in.Failed());
        ASSERT_EQ(back.def, zap.def);
        EXPECT_EQ(back.subtype, zap.subtype);
        // Being known follows the subtype, which the load takes from the definition; Bolt's
        // differs, so only Zap's kind is known.
        EXPECT_TRUE(IsItemTypeKnown(&back));
        EXPECT_NE(back.subtype, bolt.subtype);
    }
}

TEST_F(ItemSaveTest, UnknownDefinitionsAreReadReportedAndDropped) {
    Gem gem(FindItemDefByName("Ruby"));
    Zorkmids gold(12);
    SaveWriter out;
    WriteObjectRef(out, &gem);
    WriteObjectRef(out, &gold);
    // The records are written while Ruby exists and read after it is gone.
    ClearItemDB();  // the data no longer knows "Ruby"
    SaveReader in(out.Buffer());
    testing::internal::CaptureStdout();
    // An unknown definition makes ReadObjectRef return null and print one line to stdout, yet the
    // reader stays in step.
    EXPECT_EQ(ReadObjectRef(in), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "unknown item definition 'Ruby'\n");
    std::unique_ptr<GameObj> next(ReadObjectRef(in));
    ASSERT_NE(next, nullptr);  // the load goes on with the next object
    EXPECT_EQ(static_cast<Zorkmids*>(next.get())->amount, 12);
    EXPECT_FALSE(in.Failed());

    // An old position outside the list is an unknown definition too.
    SaveWriter old;
    old.version = SaveVersion{1, 0, 2};
    Item plain;
    plain.Save(old);
    // The database is still cleared here, so no potion sits at place 99; the message shows the
    // number after '#'.
    old.WriteInt32(99);
    SaveReader oldIn(old.Buffer());
    oldIn.version = SaveVersion{1, 0, 2};
    testing::internal::CaptureStdout();
    Potion lost(oldIn);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "unknown item definition '#99'\n");
    // The Potion is still built, but it is marked to be dropped after the load.
    EXPECT_TRUE(lost.dropAfterLoad);
}

TEST_F(ItemSaveTest, EveryWandTheDataCanMakeLoadsBackFromItsSave) {
    // Charges beyond what a save may hold are brought within it when the data is read, with a
    // line naming the record: a wand the game makes is one it can load again.
    struct Case {
        const char* name;
        const char* attributes;
        int32_t low, high;  // the charges a new wand may have
    };
    // Low and high are the charges a new wand may draw once the reader has brought the record's
    // bounds within kMaxSavedWandCharges. Traced: Glut's bounds both fall to the cap, Wide keeps
    // 99990 as its low bound, Deep sits at minus the cap, and Fair is left as written.
    const Case cases[] = {
        {"Glut", "mincharge='200000' maxcharge='200001'", kMaxSavedWandCharges, kMaxSavedWandCharges},
        {"Wide", "mincharge='99990' maxcharge='300000'", 99990, kMaxSavedWandCharges},
        {"Deep", "mincharge='-200000' maxcharge='-1'", -kMaxSavedWandCharges, -kMaxSavedWandCharges},
        {"Fair", "mincharge='3' maxcharge='3'", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = std::string("<itemdb><item name='") + c.name + "'><wand " + c.attributes +
                                "/></item></itemdb>";
        testing::internal::CaptureStdout();
        ASSERT_TRUE(itemDBLoadText(xml, "wands"));
        const std::string said = testing::internal::GetCapturedStdout();
        // Fair needs no change, so nothing about charges is printed; every other case prints a
        // line naming the wand and the cap.
        if (std::string(c.name) == "Fair") {
            EXPECT_EQ(said.find("charges"), std::string::npos) << said;
        } else {
            EXPECT_NE(said.find(std::string("wand '") + c.name + "'"), std::string::npos) << said;
            EXPECT_NE(said.find(std::to_string(kMaxSavedWandCharges)), std::string::npos) << said;
        }
        // Charges are drawn anew for each wand, so twenty rounds try several values within the
        // range.
        for (int round = 0; round < 20; ++round) {
            Wand wand(FindItemDefByName(c.name));
            EXPECT_GE(wand.charges, c.low);
            EXPECT_LE(wand.charges, c.high);
            SaveReader in(Saved(wand));
            Wand back(in);
            ASSERT_FALSE(in.Failed()) << in.Error();
            EXPECT_EQ(back.charges, wand.charges);
            EXPECT_EQ(back.def, wand.def);
        }
    }
}

TEST_F(ItemSaveTest, AnUnknownWandIsDroppedWhateverItsCharges) {
    // A wand that never runs out counts below 0; when its record is gone from the data the
    // load cannot tell that it never ran out, and drops it as any other unknown item.
    ASSERT_TRUE(itemDBLoadText("<itemdb><item name='Staff'><wand mincharge='-1' maxcharge='-1'/></item></itemdb>",
                               "staff"));
    Wand staff(FindItemDefByName("Staff"));
    // A negative count is kept as it is through the save.
    staff.charges = -7;
    Zorkmids gold(12);
    SaveWriter out;
    WriteObjectRef(out, &staff);
    WriteObjectRef(out, &gold);
    ClearItemDB();  // the data no longer knows "Staff"
    SaveReader in(out.Buffer());
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadObjectRef(in), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "unknown item definition 'Staff'\n");
    // The reader is not left failed, so the next reference below is still read.
    EXPECT_FALSE(in.Failed()) << in.Error();
    std::unique_ptr<GameObj> next(ReadObjectRef(in));
    ASSERT_NE(next, nullptr);  // the load goes on with the next object
    EXPECT_EQ(static_cast<Zorkmids*>(next.get())->amount, 12);
}

TEST_F(ItemSaveTest, TrapsKeepTheirStateButNotTheirCharges) {
    const std::string xml = "<itemdb><item name='Snare'><trap trigger='charges' charges='3'/></item></itemdb>";
    ASSERT_TRUE(itemDBLoadText(xml, "traps"));
    Trap trap(FindItemDefByName("Snare"));
    // A new trap takes its charges from the definition's charges attribute.
    EXPECT_EQ(trap.charges, 3);
    trap.charges = 1;
    trap.discovered = 1;
    trap.disarmed = true;
    trap.originX = 4;
    trap.originY = 9;
    const std::vector<uint8_t> bytes = Saved(trap);
    // The block ends with the origin, discovered and disarmed words (the name has 5 bytes).
    ASSERT_GE(bytes.size(), 16u);
    std::vector<int32_t> tail(4);
    std::memcpy(tail.data(), bytes.data() + bytes.size() - 16, 16);
    EXPECT_EQ(tail, (std::vector<int32_t>{4, 9, 1, 1}));
    // Traced: the GameObj block, nine Item words, a 4-byte length word, the 5 bytes of "Snare",
    // then four 4-byte words.
    EXPECT_EQ(bytes.size(), GameObjBlockSize() + 9 * 4 + 4 + 5 + 16);
    SaveReader in(bytes);
    Trap back(in);
    EXPECT_EQ(back.def, trap.def);
    EXPECT_EQ(back.charges, 3);  // charges are not saved
    // Setting discovered to 1 is enough to make the loaded trap count as spotted.
    EXPECT_TRUE(back.IsSpottedTrap());
    EXPECT_TRUE(back.disarmed);
    EXPECT_EQ(back.originY, 9);
}

TEST_F(ItemSaveTest, FoodNamesLoseTrailingLineEnds) {
    Food bun(FindItemDefByName("Bun"));
    SaveWriter out;
    bun.Item::Save(out);
    out.WriteString("Bun \r\n\t");
    SaveReader in(out.Buffer());
    Food back(in);
    // The definition is found under "Bun", so the trailing space, carriage return, newline and tab
    // are all dropped before the lookup.
    EXPECT_EQ(back.def, FindItemDefByName("Bun"));
}

TEST_F(ItemSaveTest, ItemClassesAreRegisteredUnderTheirNames) {
    const char* const ours[] = {"Item",    "Zorkmids", "Misc", "Food",  "Gem",   "Mushroom",
                                "Potion",  "Reagent",  "Wand", "Weapon", "Armour", "Trap", "Toolkit"};
    for (const char* name : ours) {
        bool listed = false;
        // Each class must appear in kSaveableClassNames as well as in the registry.
        for (const char* saveable : kSaveableClassNames) listed = listed || std::strcmp(saveable, name) == 0;
        EXPECT_TRUE(listed) << name;
        const SerializableDefinition* def = SerializableRegistry::Instance().FindByName(name);
        ASSERT_NE(def, nullptr) << name;
        // A registered hash is lookup3's hashlittle of the class name with seed 0, so it follows
        // from the name alone.
        EXPECT_EQ(def->hash, hashlittle(name, std::strlen(name), 0)) << name;
    }
    // The registration order of one file follows the family's table.
    const auto ordinal = [](const char* n) { return SerializableRegistry::Instance().FindByName(n)->ordinal; };
    EXPECT_LT(ordinal("Toolkit"), ordinal("Food"));
    EXPECT_LT(ordinal("Food"), ordinal("Gem"));
    EXPECT_LT(ordinal("Zorkmids"), ordinal("Misc"));
    EXPECT_LT(ordinal("Potion"), ordinal("Reagent"));
    EXPECT_LT(ordinal("Reagent"), ordinal("Wand"));
}

}  // namespace
