/*
 * Holds two shrine statues that talk to the player through the replaceable ShrineDialogs table. A
 * DiggleGod statue is tied by name to a record in DiggleGodList; praying strips every Diggle God
 * buff from the hero, then casts the spell of each matching record from the statue at the hero. A
 * LutefiskStatue takes paid lutefisk as tithe and adds it to the hero's lutefiskTithe. Each
 * offering has a chance, rising with that total, of turning into a fish-scented artifact weapon or
 * armour. After the gift the statue stays spent: the saved spent flag switches its picture and
 * minimap icon and makes it refuse prayer and offerings.
 */
#include "items_fixtures/shrines.h"

#include <algorithm>
#include <cstdio>

#include "core/random.h"
#include "creatures/buff.h"
#include "creatures/player.h"
#include "creatures/spell.h"
#include "interface/ui_services.h"
#include "items_fixtures/armour.h"
#include "items_fixtures/artifact.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_pickers.h"
#include "items_fixtures/weapon.h"
#include "levels/object_queue.h"
#include "media/sound.h"
#include "media/sprite.h"

// In the order of the saved-class table.
FIXTURE_REGISTRATION(DiggleGod)
FIXTURE_REGISTRATION(LutefiskStatue)

ShrineDialogSet ShrineDialogs = {ShowDialog, ShowLutefiskTitheDialog, ShowLutefiskGiftDialog};

// The lines picked at random when anything but lutefisk is offered; their number must match
// kLutefiskRefusalCount.
const char* const kLutefiskRefusals[kLutefiskRefusalCount] = {
    "The Vededuve Rez is silent.",
    "The Statue of the Vededuve Rez stares at you with sad, fishy eyes.",
    "The Vededuve Rez is not happy with you. He is not unhappy with you, either.",
    "The Vededuve Rez is secretly enraged by your worthless sacrifice... but he keeps it to himself.",
    "The Vededuve Rez wonders if you are secretly worshipping Krong. If so, you want the Anvil.",
    "The Vededuve Rez thinks that this sacrifice would be much better if it was... fishier. And with more lye.",
    "The Vededuve Rez pouts.",
};

// ---- DiggleGod -----------------------------------------------------------------------------

DiggleGod::DiggleGod(const char* name) : godName(name != nullptr ? name : "") {
    // A tall statue that stands in the way without hiding what lies behind it.
    blocksMovement = 1;
    blocksSight = 0;
    coversSquareAbove = 1;
    anchorMode = 1;
    RefreshPicture();
}

// A save stores only the god's name; the picture and the spells are found again through
// DiggleGodList.
DiggleGod::DiggleGod(SaveReader& in) : GameObj(in) {
    godName = in.ReadString();
    RefreshPicture();
    // Older saves carry the flags every object once started with: the statue is tall, stands
    // in the way and hides nothing behind it, whatever the block says.
    blocksMovement = 1;
    blocksSight = 0;
    coversSquareAbove = 1;
    anchorMode = 1;
}

bool DiggleGod::Save(SaveWriter& out) {
    bool ok = GameObj::Save(out);
    return out.WriteString(godName) && ok;
}

void DiggleGod::RefreshPicture() {
    // The first record with the god's name decides the picture, and a record with empty art leaves
    // the statue without one.
    for (const DiggleGodRecord& god : DiggleGodList) {
        if (god.name != godName) continue;
        if (!god.art.empty()) ShowFixtureSprite(*this, god.art.c_str(), god.art.c_str(), false);
        return;
    }
    // A god the list does not hold (the list may come from a later data file) leaves the
    // statue without a picture.
}

void DiggleGod::DrawOnMinimap(int32_t px, int32_t py, int32_t zoom) { DrawFixtureMinimapIcon("digglegod", px, py, zoom); }

int32_t DiggleGod::Activate() {
    const std::string question = "Pray to the " + godName + "?";
    // Any answer but the first button (0) ends the prayer with nothing done.
    if (ShrineDialogs.ask(question.c_str(), "ui/dialog_but_yea", "ui/dialog_but_nay") != 0) return 1;
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return 1;
    // The search restarts after each removal because the removal and the erase change the buff
    // list. Each buff marked digglegod is removed from the hero, dropped from the list and
    // deleted, until none is left.
    for (;;) {
        auto blessing = std::find_if(hero->buffs.begin(), hero->buffs.end(),
                                     [](const Buff* buff) { return buff != nullptr && buff->digglegod; });
        if (blessing == hero->buffs.end()) break;
        Buff* buff = *blessing;
        hero->RemoveBuff(buff);
        hero->buffs.erase(std::remove(hero->buffs.begin(), hero->buffs.end(), buff), hero->buffs.end());
        delete buff;
    }
    // Every record carrying this god's name casts its spell, not only the first; a spell name the
    // spell list does not know is skipped.
    for (const DiggleGodRecord& god : DiggleGodList) {
        if (god.name != godName) continue;
        Spell* spell = spellDBFindByName(god.spell.c_str());
        if (spell == nullptr) continue;
        CastSpellWithCause(spell, x, y, hero->x, hero->y, hero, "by the angry hand of a Diggle God.");
    }
    return 1;
}

// ---- LutefiskStatue ------------------------------------------------------------------------

LutefiskStatue::LutefiskStatue() { RefreshPicture(); }

LutefiskStatue::LutefiskStatue(SaveReader& in) : GameObj(in) {
    // A save holds spent as one bool; the picture depends on it, so it is read before
    // RefreshPicture.
    spent = in.ReadBool() ? 1 : 0;
    RefreshPicture();
}

bool LutefiskStatue::Save(SaveWriter& out) {
    bool ok = GameObj::Save(out);
    return out.WriteBool(spent) && ok;
}

void LutefiskStatue::RefreshPicture() {
    if (spent != 0) {
        ShowFixtureSprite(*this, "LutefiskStatueSpent", "dungeon/shrine_lutefisk_god_used.png", false);
    } else {
        ShowFixtureSprite(*this, "LutefiskStatue", "dungeon/shrine_lutefisk_god.png", false);
    }
}

void LutefiskStatue::DrawOnMinimap(int32_t px, int32_t py, int32_t zoom) {
    DrawFixtureMinimapIcon(spent != 0 ? "lutefisk_used" : "lutefisk", px, py, zoom);
}

int32_t LutefiskStatue::Activate() {
    // A spent statue does nothing. Otherwise praying only shows the tithe so far, which is 0 when
    // there is no hero.
    if (spent != 0) return 0;
    PlaySFX("prayer");
    ShrineDialogs.tithe(CurrentPlayer != nullptr ? CurrentPlayer->lutefiskTithe : 0);
    return 1;
}

int32_t LutefiskStatue::UseItemOn(Item* item) {
    // Unpaid fish is the shop's to tithe, not the hero's: the statue does not take it.
    if (spent != 0 || (item != nullptr && item->unpaid != 0)) return 0;
    Player* hero = CurrentPlayer;
    const bool lutefisk = item != nullptr && item->type == kItemFood && item->def != nullptr && item->def->name == "Lutefisk";
    if (!lutefisk) {
        const int32_t line = CRand() / 4682;
        ShrineDialogs.ask(kLutefiskRefusals[std::min(line, kLutefiskRefusalCount - 1)], "ui/dialog_but_ok", nullptr);
        return 1;
    }
    // The lutefisk is queued for deletion even when there is no hero to credit.
    QueueObjectDeletion(item);
    if (hero == nullptr) return 1;
    // A stack counts every fish in it, and an item with a count of 0 or less counts as one.
    hero->lutefiskTithe += item->count > 0 ? item->count : 1;
    // No gift while the roll is at least the total. With 120 fish tithed, a roll of 120 or more
    // only shows the tally.
    if (RandomInt(500) >= hero->lutefiskTithe) {
        PlaySFX("prayer");
        ShrineDialogs.tithe(hero->lutefiskTithe);
        return 1;
    }
    // The gift scales with the tithe capped at 500. Above 250 it is generous, and its power is the
    // hundreds plus one, so 320 fish give a generous gift of power 4 and 500 give power 6.
    const int32_t tithe = std::min(hero->lutefiskTithe, 500);
    const bool generous = tithe > 250;
    const int32_t power = tithe / 100 + 1;
    hero->lutefiskTithe = 0;
    Item* gift = nullptr;
    ArtifactRecord* record = nullptr;
    // Weapon or armour is decided by a coin flip; a generous tithe passes 2 instead of 1 to the
    // weapon pick.
    if (MTOneChanceIn(2)) {
        if (const ItemDef* def = RandomWeaponDefByLevel(0, generous ? 2 : 1)) {
            Weapon* weapon = new Weapon(def);
            // A weapon that is already an artifact keeps its own record; only the flavour text
            // below is replaced.
            if (!weapon->isArtifact) {
                GenerateArtifact(&weapon->artifactRecord, power, weapon);
                weapon->isArtifact = true;
            }
            record = &weapon->artifactRecord;
            gift = weapon;
        }
    } else if (const ItemDef* def = RandomArmourDefByLevel(0)) {
        Armour* armour = new Armour(def);
        GenerateArtifact(&armour->artifactRecord, power, armour);
        armour->isArtifact = true;
        record = &armour->artifactRecord;
        gift = armour;
    }
    // Without a definition for either kind, the tally is still reset and the statue still spent,
    // with only a console line to show it.
    if (gift == nullptr) {
        std::printf("Lutefisk Statue: no weapon or armour definition for the gift\n");
    } else {
        record->text = "It smells mildly of fish.";
        PutItemInBag(gift);
        ShrineDialogs.gift(gift);
    }
    spent = 1;
    RefreshPicture();
    return 1;
}
