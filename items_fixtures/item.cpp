/*
 * The base item class. Each item joins a global registry when constructed and leaves it when
 * destroyed, and a per-type table records which subtypes are identified. An item saves its grid
 * place, flags and count after the base block, and is picked up from the floor onto the cursor or
 * into the pack. Icons come from the item's definition and are cached on it per sprite-manager
 * generation, so items of one kind share sprites until the manager reloads. Definitions are
 * written by name and read by name, or by list position in older saves.
 */
#include "items_fixtures/item.h"

#include <cstdio>
#include <map>
#include <unordered_set>

#include "core/class_registry.h"
#include "core/input_log.h"
#include "core/play_settings.h"
#include "core/presentation_random.h"
#include "core/saturating.h"
#include "creatures/icon_art.h"
#include "creatures/player.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/quest.h"
#include "levels/level.h"
#include "levels/level_cell.h"
#include "levels/map_view.h"
#include "levels/object_queue.h"
#include "levels/play_flags.h"
#include "levels/tutorial.h"
#include "media/eye_candy.h"
#include "media/sound.h"
#include "media/sprite.h"
#include "platform/platform.h"
#include "platform/vfs.h"

SERIALIZABLE_REGISTRATION(Item);

Sprite* MinimapQuestItemMarks[kItemMinimapZoomCount] = {};

namespace {

constexpr int32_t kItemTypeCount = 13;
std::map<int32_t, bool> KnownItemTypes[kItemTypeCount];

}  // namespace

// Unknown types, out-of-range types and subtypes never marked all read as unidentified.
bool IsItemTypeKnown(const Item* item) {
    if (item == nullptr || item->type < 0 || item->type >= kItemTypeCount) return false;
    const std::map<int32_t, bool>& known = KnownItemTypes[item->type];
    const auto found = known.find(item->subtype);
    return found != known.end() && found->second;
}

void SetItemTypeKnown(const Item* item) {
    if (item == nullptr || item->type < 0 || item->type >= kItemTypeCount) return;
    KnownItemTypes[item->type][item->subtype] = true;
}

void ResetKnownItemTypes() {
    for (std::map<int32_t, bool>& known : KnownItemTypes) known.clear();
}

void ShowMoneyFloater(int32_t amount) {
    if (CurrentPlayer == nullptr) return;
    const Bob& hero = CurrentPlayer->bob;
    // A small random offset, so that piles picked up in a row do not hide each other.
    int32_t x = hero.x + hero.FrameWidth() / 2 - 8;
    x += PresentationRand() / 2048 - 8;
    int32_t y = hero.y;
    y += PresentationRand() / 4096 - 4;
    SpawnRisingNumberText(x, y, "+" + std::to_string(amount), SDL_Color{248, 218, 118, 0});
}

namespace {

// Every item that exists, entered by the constructors and taken out by the destructor. Never
// freed: an item destroyed during the program's exit still finds it.
std::unordered_set<Item*>& ItemRegistry() {
    static auto* items = new std::unordered_set<Item*>();
    return *items;
}

}  // namespace

// A copy of the set, so callers may destroy items while walking it without disturbing the
// registry.
std::vector<Item*> LiveItems() {
    const std::unordered_set<Item*>& items = ItemRegistry();
    return std::vector<Item*>(items.begin(), items.end());
}

Item::Item() {
    ItemRegistry().insert(this);
    blocksMovement = 0;
    blocksSight = 0;
    passable = 1;
    anchorMode = 3;
}

Item::Item(const ItemDef* definition) : Item() {
    def = definition;
    if (definition != nullptr) {
        type = definition->category;
        subtype = definition->index;
    }
    ShowDefinitionIcon();
}

Item::Item(SaveReader& in) : GameObj(in) {
    ItemRegistry().insert(this);
    type = in.ReadInt32();
    gridX = in.ReadInt32();
    gridY = in.ReadInt32();
    inBackpack = in.ReadBool();
    holdFlag = in.ReadBool();
    unpaid = in.ReadBool() ? 1 : 0;
    crafted = in.ReadBool();
    // A count outside 0..kMaxSavedItemCount is rejected. StackHasRoomFor keeps the same limit when
    // stacks merge.
    count = in.ReadInt32InRange(0, kMaxSavedItemCount, "an item's count");
    stackable = in.ReadBool() ? 1 : 0;
}

Item::~Item() {
    ItemRegistry().erase(this);
    // A quest that kept this as its item lets go of it.
    for (QuestRecord* kept : ActiveQuests) {
        if (kept != nullptr && kept->questItem == this) kept->questItem = nullptr;
    }
}

bool Item::Save(SaveWriter& out) {
    // Each write comes before `&& ok`, so every field is still written after an earlier failure.
    // The order must match the load constructor.
    bool ok = GameObj::Save(out);
    ok = out.WriteInt32(type) && ok;
    ok = out.WriteInt32(gridX) && ok;
    ok = out.WriteInt32(gridY) && ok;
    ok = out.WriteBool(inBackpack) && ok;
    ok = out.WriteBool(holdFlag) && ok;
    ok = out.WriteBool(unpaid != 0) && ok;
    ok = out.WriteBool(crafted) && ok;
    ok = out.WriteInt32(count) && ok;
    ok = out.WriteBool(stackable != 0) && ok;
    return ok;
}

uint32_t Item::GetClassHash() { return GetRegisteredClassHash("Item"); }
int32_t Item::GetClassIndex() { return GetRegisteredClassIndex("Item"); }

void Item::CopyStateFrom(GameObj* other) {
    // Only the unpaid flag is carried over, and only from another Item. This is how a split-off
    // item keeps its stack's payment state.
    if (Item* item = dynamic_cast<Item*>(other)) unpaid = item->unpaid;
}

std::string Item::GetDescription() {
    return DefinitionDescription();
}

int32_t Item::GetValue() {
    const int32_t price = def != nullptr ? def->price : 100;
    // No definition means price 100. Stackable items multiply with saturation: price 30 with count
    // 4 gives 120.
    return stackable != 0 ? SaturatingProduct(price, count) : price;
}

int32_t Item::Use() {
    return UseOn(CurrentPlayer, CurrentPlayer);
}

void Item::LeaveLevel() {
    if (cell != nullptr) cell->RemoveObject(this);
    cell = nullptr;
    if (level != nullptr) level->RemoveObject(this);
    level = nullptr;
}

int32_t Item::Activate() {
    if (inBackpack) return 0;
    const SDLMod mods = LoggedGetModState();
    const bool shift = (mods & KMOD_SHIFT) != 0;
    bool leaves = true;
    // Exactly one of Shift and AutoClick sends the item straight to the pack. With both or
    // neither, it goes toward the cursor.
    if (shift != (AutoClick != 0)) {
        if (!AddItemToInventory(this, 0)) return 0;
        PlaySFX(pickUpSound.c_str());
    } else if (GetCursorItem() != nullptr) {
        return 0;  // the hand is full: what it holds is never dropped for this
    } else if ((mods & KMOD_ALT) != 0) {
        Item* self = this;
        // The cursor is empty here. TakeOneFromStack nulls self only when the whole item moved, so
        // a split leaves the stack lying here with one fewer.
        TakeOneFromStack(&self);
        leaves = self == nullptr;  // the whole stack went onto the cursor
    } else {
        SetCursorItem(this);
        PlaySFX(pickUpSound.c_str());
    }
    // A full pack or a full hand has already returned 0 above, so the item leaves the level only
    // once it is held.
    if (leaves) LeaveLevel();
    if (GetItemName() == "Shield of Caketown") PlaySFX("caketown");
    if (unpaid != 0 && CurrentLevel != nullptr) CurrentLevel->UpdateShopkeeperPositions();
    if (TutorialFlag) NotifyTutorial(8, 0);
    return 1;
}

void Item::PlayerEntered() {
    // Auto-pickup needs both settings and an item not already carried. A full pack leaves the item
    // where it lies.
    if (AutoLoot == 0 || !IsAutoPickupEnabled() || inBackpack) return;
    if (!AddItemToInventory(this, 0)) return;
    QueueObjectMove(this, 0, 0, nullptr);
    PlaySFX(pickUpSound.c_str());
    if (unpaid != 0 && CurrentLevel != nullptr) CurrentLevel->UpdateShopkeeperPositions();
}

void Item::Draw(const MapView& view) {
    if (inBackpack) return;
    GameObj::Draw(view);
    if (PresentationOneChanceIn(20)) SpawnGlint(x, y, nullptr);
}

void Item::DrawOnMinimap(int32_t px, int32_t py, int32_t zoom) {
    // Only items bound to a quest get a minimap mark, and only at a zoom whose mark sprite is
    // loaded.
    if (quest == nullptr || zoom < 0 || zoom >= kItemMinimapZoomCount) return;
    if (Sprite* mark = MinimapQuestItemMarks[zoom]) mark->DrawFrame(px, py, 0);
}

void Item::SetIcon(const std::string& fileName) {
    if (fileName.empty()) return;
    iconSprite = SpriteMgr_Find(fileName.c_str());
    if (iconSprite == nullptr) {
        // The item database reports missing icon files once when it loads.
        const std::string file = GetResourceFilename(fileName);
        iconSprite = VfsExists(file) ? SpriteMgr_GetOrLoadPNGOnDemand(fileName.c_str(), file.c_str()) : MissingIconSprite();
    }
    // The cursor sprite is the same file loaded under a separate name, so the two are separate
    // manager entries. A missing file gives the missing-icon sprite for both.
    const std::string cursorName = fileName + "_cursor";
    cursorSprite = SpriteMgr_Find(cursorName.c_str());
    if (cursorSprite == nullptr) {
        const std::string file = GetResourceFilename(fileName);
        cursorSprite =
            VfsExists(file) ? SpriteMgr_GetOrLoadPNGOnDemand(cursorName.c_str(), file.c_str()) : MissingIconSprite();
    }
    bob.SetSprite(iconSprite);
    bob.playing = false;
}

void Item::ShowDefinitionIcon() {
    if (def == nullptr) return;
    // The cached sprites are reused only while the manager's generation matches the one stored
    // with them. After a reload the icon is looked up again and the cache refreshed.
    if (def->iconGeneration == SpriteMgr_Generation() && def->iconSprite != nullptr) {
        iconSprite = def->iconSprite;
        cursorSprite = def->cursorSprite;
        bob.SetSprite(iconSprite);
        bob.playing = false;
    } else {
        SetIcon(def->iconFile);
        def->iconSprite = iconSprite;
        def->cursorSprite = cursorSprite;
        def->iconGeneration = SpriteMgr_Generation();
    }
    // The definition's icon number picks the frame only when it lies within the sprite's frame
    // count.
    if (bob.sprite != nullptr && def->iconNo >= 0 && def->iconNo < bob.sprite->frameCount) bob.frame = def->iconNo;
}

std::string Item::GetItemName() const {
    // Every item class names itself; a bare item tells only whether its kind is identified.
    return IsItemTypeKnown(this) ? "MISC BUG" : "Unidentified Bug";
}

std::string Item::DefinitionName() const {
    std::string text = def != nullptr ? def->name : std::string();
    // Counts of 2 or more are appended without a space: count 3 gives the name followed by (3).
    if (count >= 2) text += "(" + std::to_string(count) + ")";
    return text;
}

std::string Item::DefinitionDescription() const {
    return def != nullptr ? def->description : std::string();
}

const ItemDef* ReadItemDefinition(SaveReader& in, Item* item, const ItemDef* (*byPosition)(int32_t), bool trimName) {
    const ItemDef* def = nullptr;
    std::string label;
    // From kSaveV1_0_3 on, the definition is found by its saved name, optionally with trailing
    // spaces, tabs and line breaks trimmed. Older saves hold a list position, shown as #position
    // in the message.
    if (in.version.AtLeast(kSaveV1_0_3)) {
        label = in.ReadString();
        if (trimName) {
            while (!label.empty() && (label.back() == ' ' || label.back() == '\t' || label.back() == '\n' ||
                                      label.back() == '\r')) {
                label.pop_back();
            }
        }
        def = FindItemDefByName(label);
    } else {
        const int32_t position = in.ReadInt32();
        label = "#" + std::to_string(position);
        def = byPosition != nullptr ? byPosition(position) : nullptr;
    }
    // An unknown definition, read while the reader has not failed, is reported and marks the item
    // to be dropped after loading. A failed reader skips the message.
    if (def == nullptr && !in.Failed()) {
        std::printf("unknown item definition '%s'\n", label.c_str());
        item->dropAfterLoad = true;
    }
    item->def = def;
    if (def != nullptr) item->subtype = def->index;
    item->ShowDefinitionIcon();
    return def;
}

bool WriteItemDefinition(SaveWriter& out, const Item* item) {
    return out.WriteString(item->def != nullptr ? item->def->name : std::string());
}
