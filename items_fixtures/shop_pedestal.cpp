/*
 * Runs a shop's pedestals. Each ShopPedestal owns at most one item in stock, prices it through
 * ScaledPrice with the store's buy or sell tweak, and asks the player through the replaceable
 * ShopDialogs table. Buying moves the item into the bag paid, and picking up moves it there marked
 * unpaid. Selling or returning goods goes through TakeItemFromHero, so the item lives only on the
 * pedestal. The unpaid mark is the state that ties pedestals, the shopkeepers' positions and
 * StealShopItemAt together: items the shop still owns carry it wherever they lie.
 */
#include "items_fixtures/shop_pedestal.h"

#include "core/event_log.h"
#include "core/saturating.h"
#include "core/tweak.h"
#include "creatures/player.h"
#include "interface/ui_services.h"
#include "items_fixtures/chest.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_db.h"
#include "levels/level.h"
#include "levels/object_queue.h"
#include "media/music.h"
#include "shell/shell_services.h"
#include "media/sprite.h"
#include "core/random.h"
#include <algorithm>
#include <vector>

FIXTURE_REGISTRATION(ShopPedestal)

ShopDialogSet ShopDialogs = {ShowDialog, ShowStoreDialog, ShowStealDialog};

namespace {

int32_t ItemPrice(Item* item, const char* scaler) {
    return item != nullptr ? ScaledPrice(item->GetValue(), GetTweakFloat(scaler)) : 0;
}

}  // namespace

// Nulls every reference the hero holds to the item but neither deletes nor moves it, so the caller
// must give it a new owner right after.
void TakeItemFromHero(Item* item) {
    if (item == nullptr) return;
    Player* hero = CurrentPlayer;
    if (hero != nullptr) {
        // Worn or wielded: it comes off as the character panel takes it off.
        for (int32_t slot = 0; slot < kEquipSlotCount; ++slot) {
            // The slot is taken by reference so it can be cleared; OnUnequip runs while the item
            // still fills the slot, and the slot is emptied after.
            Item*& worn = hero->EquippedAt(slot);
            if (worn != item) continue;
            item->OnUnequip(slot);
            worn = nullptr;
        }
        hero->ForgetEquipped(item);
        for (Item*& skill : hero->abilitySlots) {
            if (skill == item) skill = nullptr;
        }
    }
    RemoveItemFromGrid(item);
    // The cursor, the belt and every toolkit slot and output.
    for (Item** place : CarriedAndToolkitPlaces()) {
        if (*place == item) *place = nullptr;
    }
    item->inBackpack = false;
    if (ActiveItem == item) ActiveItem = nullptr;
    if (SelectedSkillItem == item) SelectedSkillItem = nullptr;
    InventoryChanged = true;
}

int32_t ScaledPrice(int32_t value, float scale) {
    const float price = static_cast<float>(value) * scale;
    // The negated test also turns NaN into 0. For example, value 7 at scale 0.3 gives 2.1, which
    // truncates to 2.
    if (!(price > 0.0f)) return 0;
    if (price >= 2147483520.0f) return 2147483520;  // the largest float below 2^31
    return static_cast<int32_t>(price);
}

int32_t ShopBuyPrice(Item* item) { return ItemPrice(item, "store buy price scaler"); }
int32_t ShopSellPrice(Item* item) { return ItemPrice(item, "store sell price scaler"); }

ShopPedestal::ShopPedestal() {
    // Goods on sale hide nothing behind them.
    blocksMovement = 1;
    blocksSight = 0;
    RefreshPicture();
}

ShopPedestal::ShopPedestal(SaveReader& in) : GameObj(in) {
    stock = ExpectItem(ReadEmbeddedObject(in), "shop pedestal");
    RefreshPicture();
    // Older saves carry the flags every object once started with: goods on sale stand in the
    // way and hide nothing behind them, whatever the block says.
    blocksMovement = 1;
    blocksSight = 0;
}

ShopPedestal::~ShopPedestal() { delete stock; }

bool ShopPedestal::Save(SaveWriter& out) {
    bool ok = GameObj::Save(out);
    return WriteEmbeddedObject(out, stock) && ok;
}

void ShopPedestal::RefreshPicture() {
    ShowFixtureSprite(*this, "shoppedestal", "dungeon/store_pedestal.png", false);
}

std::string ShopPedestal::GetDescription() {
    if (stock == nullptr) return "Drop an item on the Pedestal to sell it!";
    // The shown cost is the buy price, so it follows the store buy scaler tweak as it stands when
    // the description is asked for.
    return stock->GetName() + " (cost: " + std::to_string(ShopBuyPrice(stock)) + " zorkmids)";
}

const char* ShopPedestal::GetActionVerb() { return stock != nullptr ? "Perform Feats of Shopping" : nullptr; }

void ShopPedestal::Draw(const MapView& view) {
    if (!PlaceBob(view)) return;
    bob.Draw();
    // The stock's icon, frame 0, is drawn 32 pixels below the pedestal sprite's position, after
    // the pedestal so it lies on top.
    if (stock != nullptr && stock->iconSprite != nullptr) stock->iconSprite->DrawFrame(bob.x, bob.y + 32, 0);
}

void ShopPedestal::TakeItem(Item* item) {
    TakeItemFromHero(item);
    stock = item;
}

int32_t ShopPedestal::Activate() {
    if (stock == nullptr) return 0;
    Player* hero = CurrentPlayer;
    // The price is fixed before the dialog opens. The answer picks the path: 1 declines, 2 picks
    // the item up unpaid, and anything else tries to buy.
    const int32_t price = ShopBuyPrice(stock);
    const int32_t answer =
        ShopDialogs.store(stock, "ui/dialog_but_Buy", "ui/dialog_but_DontBuy", "ui/dialog_but_PickUp");
    if (answer == 1) return 1;
    // A pickup leaves the pedestal empty and the item unpaid in the bag, and the level then
    // updates its shopkeepers' positions.
    if (answer == 2) {
        Item* item = stock;
        stock = nullptr;
        item->unpaid = 1;
        PutItemInBag(item);
        if (CurrentLevel != nullptr) CurrentLevel->UpdateShopkeeperPositions();
        return 1;
    }
    // A hero holding exactly the price can buy and ends at 0 zorkmids; with no hero the purchase
    // fails with the no-money box.
    if (hero != nullptr && hero->zorkmids >= price) {
        LogEvent("Player bought items from a shop");
        AddCollectedStat("Total Purchases", price);
        hero->zorkmids -= price;
        Item* item = stock;
        stock = nullptr;
        item->unpaid = 0;
        PutItemInBag(item);
    } else {
        ShopDialogs.show("You don't have the money, punk!", "ui/dialog_but_ok", nullptr);
    }
    // Returns 0 whether or not the purchase went through, unlike the decline and pickup paths.
    return 0;
}

int32_t ShopPedestal::UseItemOn(Item* item) {
    // A stocked pedestal takes nothing, so the stock is never overwritten.
    if (item == nullptr || stock != nullptr) return 0;
    // Unpaid goods belong to the shop: they go back on the pedestal with no question and no money,
    // and they keep their unpaid mark.
    if (item->unpaid != 0) {
        TakeItem(item);
        if (CurrentLevel != nullptr) CurrentLevel->UpdateShopkeeperPositions();
        return 1;
    }
    // The sell price uses the sell scaler; with value 200 and a scaler of 0.25, the hero gets 50.
    const int32_t price = ShopSellPrice(item);
    if (ShopDialogs.store(item, "ui/dialog_but_Sell", "ui/dialog_but_DontSell", nullptr) == 0) {
        TakeItem(item);
        if (CurrentPlayer != nullptr) CurrentPlayer->GainZorkmids(price);
        // Once sold, the item is marked unpaid, so taking it back from the pedestal is a pickup of
        // shop goods, not a free return.
        item->unpaid = 1;
    }
    // A sale, a declined sale and a refused item all return 0.
    return 0;
}

void ShopPedestal::Destroy() { QueueObjectDeletion(this); }

bool StealShopItemAt(Level* level, int32_t x, int32_t y) {
    if (level == nullptr) return false;
    const LevelCell* cell = level->GetCell(x, y);
    if (cell == nullptr) return false;
    // Walks a copy of the square's contents, because placing the stolen item and queuing the
    // pedestal change this same cell.
    const std::vector<GameObj*> here = cell->contents.ToVector();
    Item* stolen = nullptr;
    // Only the first stocked pedestal on the square is robbed, and it is queued for deletion once
    // its item lies on the floor.
    for (GameObj* obj : here) {
        ShopPedestal* pedestal = dynamic_cast<ShopPedestal*>(obj);
        if (pedestal == nullptr || pedestal->stock == nullptr) continue;
        stolen = pedestal->stock;
        pedestal->stock = nullptr;
        stolen->unpaid = 0;
        stolen->PlaceOnLevel(x, y, level, 0);
        pedestal->Destroy();
        break;
    }
    // Without a stocked pedestal, the first loose unpaid item becomes the hero's where it lies,
    // with no move.
    if (stolen == nullptr) {
        for (GameObj* obj : here) {
            Item* item = obj != nullptr && obj->IsItem() ? static_cast<Item*>(obj) : nullptr;
            if (item == nullptr || item->unpaid == 0) continue;
            stolen = item;
            stolen->unpaid = 0;
            break;
        }
    }
    if (stolen == nullptr) return false;
    const int32_t itemLevel = stolen->def != nullptr ? stolen->def->level : 0;
    // The catch chance is 10 per item level, kept between 0 and 90. A level 3 item gives 30, so
    // the thief is caught on a roll of 70 or more; an item with no definition is never caught.
    const int32_t chance = std::max(0, std::min(10 * itemLevel, 90));
    if (RandomInt(100) >= 100 - chance) {
        ShopDialogs.show("You've been caught!", "ui/dialog_but_ok", nullptr);
        AngerShopkeepers(level);
        PlayMusic("tunes/thief-open.ogg", "tunes/thief-repeat.ogg");
        HoldCurrentTune();
    }
    // True whenever something was stolen, whether or not the thief was caught.
    return true;
}
