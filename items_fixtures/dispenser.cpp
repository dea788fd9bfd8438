/*
 * Vending machines: a kind number picks a row of kKinds for the picture, name and window
 * background, and a branch of FillStock for what is stocked. A new machine fills its twelve slots
 * at once. A loaded one reads back its slots and robbed flag in the order Save writes them.
 * Activate first runs TryTheft, which robs the machine once, then opens the vending window, whose
 * clicks use SlotPrice, Buy and TooltipOf. The machine owns the items in its slots until they are
 * bought or stolen, and deletes them with itself.
 */
#include "items_fixtures/dispenser.h"

#include <string>
#include <vector>

#include "core/random.h"
#include "core/tweak.h"
#include "creatures/ability.h"
#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "interface/ui_services.h"
#include "items_fixtures/chest.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_pickers.h"
#include "items_fixtures/shop_pedestal.h"
#include "media/sound.h"

FIXTURE_REGISTRATION(Dispenser)

namespace {

// One row per kind: the shown name, the sprite series and file base of the fixture picture, and
// the vending window's background.
struct DispenserKind {
    const char* name;
    const char* series;
    const char* fileBase;
    const char* background;
};

// Row order is the kind number and must match the cases of FillStock's switch: 0 bolts, 1 food, 2
// drinks, 3 thrown weapons, 4 crafts.
const DispenserKind kKinds[] = {
    {"Bolt Dispenser", "boltdispenser", "dungeon/dispenser_bolts", "ui/dispenser_bolts_bg.png"},
    {"Food Vendor", "fooddispenser", "dungeon/dispenser_food", "ui/dispenser_food_bg.png"},
    {"Drink Vendor", "drinkdispenser", "dungeon/dispenser_drink", "ui/dispenser_drink_bg.png"},
    {"Handheld Weaponry Dispenser", "throwndispenser", "dungeon/dispenser_thrown", "ui/dispenser_throw_bg.png"},
    {"Crafts Dispenser", "craftsdispenser", "dungeon/dispenser_crafts", "ui/dispenser_crafts_bg.png"},
};

const DispenserKind* KindOf(int32_t kind) {
    // Null for any kind outside the table; each caller falls back to its own default.
    if (kind < 0 || kind >= static_cast<int32_t>(sizeof(kKinds) / sizeof(kKinds[0]))) return nullptr;
    return &kKinds[kind];
}

// Redraws are bounded: a list whose acceptable entries are this unlikely leaves the slot empty.
constexpr int32_t kMaxDraws = 10000;

// A uniform draw from the list (C generator) redrawn until `accept`; null when the list is
// empty or nothing in it is acceptable.
template <typename Accept>
const ItemDef* DrawFrom(const std::vector<ItemDef*>& list, Accept accept) {
    bool any = false;
    // This first scan checks that some entry is acceptable, so an empty or wholly unacceptable
    // list returns null at once instead of spending every redraw.
    for (const ItemDef* def : list) any = any || (def != nullptr && accept(*def));
    if (!any) return nullptr;
    for (int32_t i = 0; i < kMaxDraws; ++i) {
        const ItemDef* def = list[static_cast<size_t>(RandomIndex(list.size()))];
        if (def != nullptr && accept(*def)) return def;
    }
    // Reached only when acceptable entries exist but all kMaxDraws draws missed them.
    return nullptr;
}

// 1 to 15 from three draws in order, capped at the definition's stack size.
int32_t StackCount(const ItemDef& def) {
    // Three draws of 32767 give 1 + 9 + 4 + 1 = 15, and three draws of 0 give 1. A maxStack of 10
    // then caps a 15 at 10; a maxStack of 0 leaves the count uncapped.
    int32_t count = 1;
    count += CRand() / 3277;
    count += CRand() / 6554;
    count += CRand() >> 14;
    if (def.maxStack > 0 && def.maxStack < count) count = def.maxStack;
    return count;
}

}  // namespace

// stock starts all null, so FillStock fills every slot it can; the picture follows from kind.
Dispenser::Dispenser(int32_t dispenserKind) : kind(dispenserKind) {
    blocksSight = 0;  // the hero sees past a vending machine
    FillStock();
    RefreshPicture();
}

// Reads in the order Save writes: kind, the twelve embedded slots, then robbed.
Dispenser::Dispenser(SaveReader& in) : GameObj(in) {
    kind = in.ReadInt32();
    for (Item*& slot : stock) slot = ExpectItem(ReadEmbeddedObject(in), "dispenser");
    // Saves before 1.0.8 carry no robbed flag; loading them as robbed keeps TryTheft from firing
    // on them.
    robbed = in.version.AtLeast(kSaveV1_0_8) ? (in.ReadBool() ? 1 : 0) : 1;
    RefreshPicture();
    blocksSight = 0;  // older saves still carry the sight flag every object once had
}

Dispenser::~Dispenser() {
    for (Item*& slot : stock) {
        delete slot;
        slot = nullptr;
    }
}

bool Dispenser::Save(SaveWriter& out) {
    // Each write runs before `&& ok` is tested, so later fields are still written after an earlier
    // failure, and the result is false if any write failed.
    bool ok = GameObj::Save(out);
    ok = out.WriteInt32(kind) && ok;
    for (Item* slot : stock) ok = WriteEmbeddedObject(out, slot) && ok;
    return out.WriteBool(robbed) && ok;
}

std::string Dispenser::GetName() {
    const DispenserKind* k = KindOf(kind);
    return k != nullptr ? k->name : "Dispenser";
}

void Dispenser::RefreshPicture() {
    // A kind outside the table wears the bolt machine's picture.
    const DispenserKind* k = KindOf(kind);
    if (k == nullptr) k = &kKinds[0];
    ShowFixtureSeries(*this, k->series, k->fileBase, 2, 0, 200, true);
}

// Filled slots are kept, so a call only tops up the empty ones.
void Dispenser::FillStock() {
    for (Item*& slot : stock) {
        if (slot != nullptr) continue;
        const ItemDef* def = nullptr;
        bool stacks = false;
        switch (kind) {
            case 0:
                def = DrawFrom(ItemDefLists.ammunition, [](const ItemDef&) { return true; });
                stacks = true;
                break;
            case 1:
                // Food takes every definition except one with positive mp and no positive hp;
                // drinks below take every one except positive hp with no positive mp. An entry
                // with hp 5 and mp 0 is food only; one with hp 5 and mp 5 fits both.
                def = DrawFrom(ItemDefLists.food, [](const ItemDef& d) { return !(d.mp > 0 && d.hp <= 0); });
                break;
            case 2:
                def = DrawFrom(ItemDefLists.food, [](const ItemDef& d) { return !(d.mp <= 0 && d.hp > 0); });
                break;
            case 3:
                def = RandomThrowingWeaponDefByLevel();
                stacks = true;
                break;
            case 4:
                def = DrawFrom(ItemDefLists.alchemical, [](const ItemDef&) { return true; });
                break;
            default:
                break;
        }
        if (def == nullptr) continue;
        Item* item = CreateItem(def);
        if (item == nullptr) continue;
        // Ammunition and thrown weapons are forced stackable and given a StackCount size;
        // everything else is sold singly.
        if (stacks) {
            item->stackable = 1;
            item->count = StackCount(*def);
        } else {
            item->count = 1;
        }
        slot = item;
    }
}

void Dispenser::TryTheft() {
    // Once robbed, a machine is never robbed again, even when its slots were empty at the time.
    if (robbed != 0) return;
    const std::vector<AbilityRecord*> abilities = AbilityList;
    for (AbilityRecord* ability : abilities) {
        // Each qualifying ability in the list steals one item in the same call, so two such
        // abilities take two items.
        if (ability == nullptr || !ability->vmTheft || !PlayerHasAbilityLevel(ability)) continue;
        robbed = 1;
        bool filled = false;
        for (Item* slot : stock) filled = filled || slot != nullptr;
        // The machine stays marked robbed even when nothing was left to take.
        if (!filled) continue;
        // At least one slot is filled here, so the walk below always stops.
        int32_t pick = RandomInt(kSlots);
        // Bounded redraws; past them the next filled slot is taken.
        for (int32_t draw = 1; stock[pick] == nullptr && draw < kMaxDraws; ++draw) pick = RandomInt(kSlots);
        while (stock[pick] == nullptr) pick = (pick + 1) % kSlots;
        Item* item = stock[pick];
        stock[pick] = nullptr;
        // The stolen item goes through the shop's steal handling before it lands in the pack.
        ShopDialogs.steal(item);
        PutItemInBag(item);
    }
}

int32_t Dispenser::SlotPrice(int32_t slot) const {
    if (slot < 0 || slot >= kSlots || stock[slot] == nullptr) return 0;
    return ScaledPrice(stock[slot]->GetValue(), GetTweakFloat("vending machine scale"));
}

bool Dispenser::Buy(int32_t slot) {
    Player* hero = CurrentPlayer;
    if (hero == nullptr || slot < 0 || slot >= kSlots || stock[slot] == nullptr) return false;
    // The hero pays the price the window shows: whoever holds that much buys.
    const int32_t price = SlotPrice(slot);
    if (hero->zorkmids < price) return false;
    hero->zorkmids -= price;
    Item* item = stock[slot];
    stock[slot] = nullptr;
    PutItemInBag(item);
    PlaySFX("vending");
    return true;
}

Dispenser::SlotTooltip Dispenser::TooltipOf(int32_t slot) const {
    SlotTooltip tip;
    if (slot < 0 || slot >= kSlots || stock[slot] == nullptr) return tip;
    Item* item = stock[slot];
    // Uses SlotPrice, so the tooltip shows exactly what Buy will charge, as in "name (12
    // zorkmids)".
    tip.title = item->GetItemName() + " (" + std::to_string(SlotPrice(slot)) + " zorkmids)";
    tip.hint = "Click to Buy Item";
    tip.category = item->GetCategoryName();
    tip.description = item->GetTooltipDescription();
    tip.gameplay = item->GetGameplayInfo();
    return tip;
}

const char* Dispenser::WindowPicture() const {
    const DispenserKind* k = KindOf(kind);
    return k != nullptr ? k->background : kKinds[0].background;
}

int32_t Dispenser::Activate() {
    // The theft runs first, so a stolen item is already gone from the window that opens.
    TryTheft();
    PlaySFX("vending");
    if (Player* hero = CurrentPlayer) {
        hero->SetIdleAnimation();
        hero->offsetX = 0;
        hero->offsetY = 0;
    }
    ShowVendingWindow(*this);
    return 1;
}
