// The effects of one spell on one square: its mines, then one action per effect kind. The
// effect words of the spell data, their codes and their actions are the one table
// kEffectKinds below.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/random.h"
#include "shell/shell_services.h"
#include "core/tweak.h"
#include "creatures/combat.h"
#include "creatures/combat_feedback.h"
#include "creatures/creature_names.h"
#include "creatures/hittable.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "creatures/spell.h"
#include "creatures/spell_item_effects.h"
#include "items_fixtures/anvil.h"
#include "items_fixtures/blockers.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/item_kinds.h"
#include "items_fixtures/item_pickers.h"
#include "items_fixtures/ring_of_protection.h"
#include "items_fixtures/shop_pedestal.h"
#include "items_fixtures/spell_clouds.h"
#include "items_fixtures/weapon.h"
#include "levels/level.h"
#include "levels/seen_stamp.h"
#include "levels/object_queue.h"
#include "levels/tile_effects.h"
#include "media/bob.h"
#include "media/effect_animation.h"
#include "media/screen_events.h"
#include "media/sound.h"
#include "media/ticker.h"

namespace {

// What one call works on; an action may move the target square (summon) or end the call.
struct EffectCall {
    // The spell whose effect list ApplyEffectsFrom walks by index; actions read its impact
    // picture, target type, attack flag and buff templates from it.
    Spell* spell;
    // The square every action works on. PlaceNewMonster may write a new square here, and because
    // actions share this struct by reference, the effects after a summon then work on that square.
    int32_t x, y;
    Hittable* caster;  // never null while a hero exists: a null caster is the hero
    // The item the spell was cast on, or null. DoSpawn swaps it for a new item; the wand and
    // artifact actions hand it on as it is.
    Item* targetItem;
    // Held only as a pointer, so ApplyEffectsFrom copies its text before it defers the remaining
    // effects. DoDamage passes it to ResolveSpellDamage.
    const char* cause;
    bool isDirectCast;
    // Set by DoDamage when it opens a marked wall. Nothing clears it, so from then on
    // ApplyEffectsFrom rebuilds the level graphics after this effect and after every later effect
    // of the same call.
    bool wallOpened = false;
    // Set by an action to end the call. ApplyEffectsFrom returns right after that action, so no
    // later effect of the spell runs, and no graphics rebuild or deferral happens for it either.
    bool stop = false;
    // The action posted a picture the effects after it wait for (the hero vanishing).
    bool waitForPicture = false;
};

// Only ObjectsAt, MonstersAt and ApplyEffectsFrom check the result for null. The actions rely on
// ApplySpellEffects and ApplyEffectsFrom having returned early when there is no level.
Level* Lvl() { return CurrentLevel; }

// Compares by address with the current player. A null object never counts as the hero, even when
// there is no player.
bool IsHero(const GameObj* obj) { return obj != nullptr && obj == static_cast<GameObj*>(CurrentPlayer); }

// Casts only when the object reports itself a monster. The hero, items and fixtures give null.
Monster* AsMonster(GameObj* obj) {
    return obj != nullptr && obj->IsMonster() != 0 ? static_cast<Monster*>(obj) : nullptr;
}

// The hero and any other non-monster always pass; only monsters are tested against the effect's
// taxa.
bool PassesTaxa(const SpellEffect& e, GameObj* obj) {
    Monster* monster = AsMonster(obj);
    return monster == nullptr || MonsterMatchesTaxa(e.taxa, monster);
}

// The resistance roll of resistable effects: 1 when the effect takes hold.
bool TakesHold(const SpellEffect& e, Hittable* target) {
    // A non-resistable effect takes hold without any roll. Otherwise the outcome is whatever
    // RollSpellResistanceHalf returns for the target.
    return !e.resistable || RollSpellResistanceHalf(target) != 0;
}

// Does nothing when the spell has no impact frames. Several actions call this once per object they
// hit, so the picture can play more than once on one square.
void Impact(const Spell* spell, int32_t x, int32_t y) {
    if (spell->impactFrames <= 0) return;
    PlayEffectAtTile(x, y, spell->impactSprite.c_str(), spell->impactFrames, spell->impactFramerate,
                     spell->impactCenterEffect != 0, false);
}

// The objects on the square, copied: actions may move or queue them.
std::vector<GameObj*> ObjectsAt(int32_t x, int32_t y) {
    // A missing level or a null cell gives an empty list. The copy lets actions move, queue or
    // destroy objects while they loop.
    const LevelCell* cell = Lvl() != nullptr ? Lvl()->GetCell(x, y) : nullptr;
    return cell != nullptr ? cell->contents.ToVector() : std::vector<GameObj*>();
}

// Scans the level's whole monster list by position rather than the square's contents. Dead
// monsters still on that list are therefore found too, which Resurrection looks for.
std::vector<Monster*> MonstersAt(int32_t x, int32_t y) {
    std::vector<Monster*> found;
    if (Lvl() == nullptr) return found;
    for (GameObj* obj : Lvl()->monsters) {
        if (obj != nullptr && obj->x == x && obj->y == y) found.push_back(static_cast<Monster*>(obj));
    }
    return found;
}

// True only when the effect does not affect its caster and obj is that caster. An effect with
// affectscaster set lets the caster through like any other object.
bool ExcludedCaster(const SpellEffect& e, const EffectCall& c, const GameObj* obj) {
    return e.affectscaster == 0 && obj == static_cast<GameObj*>(c.caster);
}

// A primaryScale other than -1 picks a primary stat; otherwise secondaryScale picks a secondary
// stat. An index out of range, or a null creature, gives 0. Example: primaryScale -1 and
// secondaryScale 2 read who->stat[2].
int32_t ScaleValue(const SpellEffect& e, const Hittable* who) {
    if (who == nullptr) return 0;
    if (e.primaryScale != -1) {
        return e.primaryScale >= 0 && e.primaryScale < kPrimaryStatCount ? who->primary[e.primaryScale] : 0;
    }
    return e.secondaryScale >= 0 && e.secondaryScale < kSecondaryStatCount ? who->stat[e.secondaryScale] : 0;
}

// value + amountF x scale, truncated after the sum.
int32_t AddScaled(int32_t value, const SpellEffect& e, const Hittable* who) {
    // Example: value 10, amountF 0.5 and a scale stat of 7 give 10 + 3.5 = 13.5, which is
    // truncated to 13. A negative sum truncates toward zero.
    return static_cast<int32_t>(static_cast<float>(value) + e.amountF * static_cast<float>(ScaleValue(e, who)));
}

void RemoveAndDeleteBuffs(Hittable* target, bool (*pick)(const Buff*)) {
    std::vector<Buff*> kept;
    std::vector<Buff*> dropped;
    // One pass splits the list and keeps the order of the kept buffs. A null entry never reaches
    // pick and stays in the list.
    for (Buff* buff : target->buffs) (buff != nullptr && pick(buff) ? dropped : kept).push_back(buff);
    // RemoveBuff runs on each picked buff while it is still in the list. Only after that is the
    // list replaced and the buffs freed.
    for (Buff* buff : dropped) target->RemoveBuff(buff);
    target->buffs.swap(kept);
    // A buff granted by an item stays with the item.
    for (Buff* buff : dropped) {
        if (!(buff->fromItem && buff->item != nullptr)) delete buff;
    }
}

// A random square within five of (cx, cy) that the test accepts, up to 10 tries.
template <typename Test>
bool RandomNearbySquare(int32_t cx, int32_t cy, Test accepts, int32_t* outX, int32_t* outY) {
    // Up to ten rolls. If RandomInt(11) gives 0 to 10, each offset is -5 to 5, and (0, 0), the
    // centre itself, can be drawn. After ten failures the outputs stay untouched and false is
    // returned. The test must itself reject squares outside the level.
    for (int32_t i = 0; i < 10; ++i) {
        const int32_t dx = RandomInt(11) - 5;
        const int32_t dy = RandomInt(11) - 5;
        if (accepts(cx + dx, cy + dy)) {
            *outX = cx + dx;
            *outY = cy + dy;
            return true;
        }
    }
    return false;
}

// The hero vanishes; once he has been seen to, he stands on (x, y).
void HeroJumpsTo(Player* hero, int32_t x, int32_t y) {
    // The move happens in the callback after the vanish animation ends, so until then the hero
    // still stands on his old square. Input is flushed and any walk interrupted before he is
    // placed.
    PostBobToEnd(&hero->bob, hero->heroAnimations[kHeroVanishR], [hero, x, y]() {
        FlushInput();
        hero->InterruptWalk();
        hero->PlaceOnLevel(x, y, Lvl(), 0);
        hero->SetIdleAnimation();
    });
}

bool FreeForHero(Player* hero, int32_t x, int32_t y) {
    // IsInside is tested first, so the passability and blocking tests only ever see squares inside
    // the level.
    return Lvl()->IsInside(x, y) && Lvl()->IsSquarePassable(hero, x, y) && !Lvl()->IsSquareBlocked(x, y, false, true);
}

// ---- the actions -----------------------------------------------------------------------

void PlaceProtectionRing(const SpellEffect& e, EffectCall& c) {
    // Puts a RingOfProtection piece on each of the nine squares around and including (c.x, c.y)
    // that is inside the level and passable for the hero. Each piece gets its own offset (dx, dy),
    // each from -1 to 1, and lasts e.turns.
    Player* hero = CurrentPlayer;
    Level* level = Lvl();
    for (int32_t dx = -1; dx <= 1; ++dx) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            const int32_t px = c.x + dx;
            const int32_t py = c.y + dy;
            if (!level->IsInside(px, py) || !level->IsSquarePassable(hero, px, py)) continue;
            GameObj* piece = new RingOfProtection(level, e.turns, dx, dy);
            piece->PlaceOnLevel(px, py, level, 0);
        }
    }
}

void DoDamage(const SpellEffect& e, EffectCall& c) {
    Level* level = Lvl();
    LevelCell* cell = level->GetCell(c.x, c.y);
    // Only a wall flagged MarkedWall opens. It turns to floor, and wallOpened makes
    // ApplyEffectsFrom rebuild the graphics.
    if (cell != nullptr && cell->type == SquareType::Wall && cell->HasFlag(SquareFlag::MarkedWall)) {
        Impact(c.spell, c.x, c.y);
        cell->type = SquareType::Floor;
        c.wallOpened = true;
    }
    const int32_t t = c.spell->targetType;
    // Spells aimed at one target (Target, TargetFloor, TargetZombie) pass true to
    // ResolveSpellDamage; any other target type passes false.
    const bool singleTarget = t == SpellTarget::Target || t == SpellTarget::TargetFloor || t == SpellTarget::TargetZombie;
    for (GameObj* obj : ObjectsAt(c.x, c.y)) {
        if (obj == nullptr || ExcludedCaster(e, c, obj)) continue;
        std::printf("attempting to damage object: \n");
        // Objects that cannot be hit are shattered rather than damaged. The taxa test and the
        // sleeping test do not apply to them.
        if (!obj->IsHittable()) {
            obj->Shatter();
            continue;
        }
        Hittable* target = static_cast<Hittable*>(obj);
        Monster* monster = AsMonster(obj);
        // Apart from the hero, only living monsters that match the taxa go on. Any other hittable
        // is skipped.
        if (!IsHero(obj) && (monster == nullptr || !MonsterMatchesTaxa(e.taxa, monster) || monster->dead != 0)) {
            continue;
        }
        Impact(c.spell, c.x, c.y);
        // A sleeping-only effect skips awake monsters, but only after the impact picture has
        // already played for them. The hero is never skipped by this test.
        if (e.isSleeping && monster != nullptr && monster->sleepTurns < 1) continue;
        if (e.burn) {
            target->isBurning = true;
            // Each hit adds RandomInt(5) + 2 turns of burning, which is 2 to 6 if RandomInt(5)
            // gives 0 to 4. The burn is applied even on the striking path below.
            target->burnTurns += RandomInt(5) + 2;
        }
        // A striking spell resolves one strike with the effect's damage and then skips the damage
        // and midas steps below. With no caster, nothing more happens.
        if (c.spell->attack) {
            // A striking spell: one strike of the caster with the effect's damage.
            if (c.caster != nullptr) ResolveSpellStrike(c.caster, target, e.damageAmounts);
            continue;
        }
        // Health is read before and after, so midas pays for the damage actually taken rather than
        // the rolled amount.
        const int32_t before = target->health;
        ResolveSpellDamage(c.caster, target, e.damageAmounts, e.damageAmountsF, singleTarget, c.cause,
                           e.primaryScale, e.secondaryScale);
        const int32_t lost = before - target->health;
        if (e.midas && lost > 0) {
            // Example: a "midas scaler" tweak of 2.5 and 7 health lost give a pile worth 17 after
            // truncation.
            const int32_t worth = static_cast<int32_t>(GetTweakFloat("midas scaler") * static_cast<float>(lost));
            Item* pile = new Zorkmids(worth);
            QueueObjectMove(pile, target->x, target->y, level);
            PlaySFX("money_get");
        }
    }
}

// Only living hittables are healed, and the scaled part always uses the caster's stat, not the
// target's. Example with withAmount: health 20, amount 5, amountF 0.5 and a caster scale of 9 give
// 25 + 4.5, which truncates to 29 and is then capped at stat[kStatLife].
void DoHeal(const SpellEffect& e, EffectCall& c, bool withAmount) {
    for (GameObj* obj : ObjectsAt(c.x, c.y)) {
        if (obj == nullptr || !obj->IsHittable()) continue;
        Hittable* target = static_cast<Hittable*>(obj);
        if (target->health <= 0) continue;
        int32_t health = target->health;
        if (withAmount) {
            health += e.amount;
            // With withAmount, the scaled part is added only when amountF is positive. Without
            // withAmount, only the scaled part is added.
            if (e.amountF > 0.0f) health = AddScaled(health, e, c.caster);
        } else {
            health = AddScaled(health, e, c.caster);
        }
        // The min keeps the result at or below the target's life stat, whatever the sum was.
        target->health = std::min(health, target->stat[kStatLife]);
    }
}

void DoStun(const SpellEffect& e, EffectCall& c) {
    // A self effect stuns only the caster, for e.amount turns rather than e.turns, and touches
    // nothing on the square.
    if (e.self != 0) {
        if (c.caster != nullptr) c.caster->AddStunTurns(e.amount);
        return;
    }
    for (GameObj* obj : ObjectsAt(c.x, c.y)) {
        if (obj == nullptr || ExcludedCaster(e, c, obj) || !PassesTaxa(e, obj)) continue;
        if (!obj->CanBeStunned()) continue;
        // A nonzero amount gives each candidate a one-in-amount chance: amount 3 lets about a
        // third through. An amount of 0 means every candidate goes on.
        if (e.amount != 0 && !MTOneChanceIn(static_cast<uint32_t>(e.amount))) continue;
        // The hittable check comes after the chance roll, because TakesHold needs a Hittable.
        if (!obj->IsHittable()) continue;
        if (!TakesHold(e, static_cast<Hittable*>(obj))) continue;
        Impact(c.spell, c.x, c.y);
        obj->AddStunTurns(e.turns);
    }
}

// Returns null when no record has the name. A blocked square is swapped for an open one nearby
// when a finder is set, and the new square is written back into c. If the finder fails, the
// monster is placed on the blocked square.
Monster* PlaceNewMonster(const SpellEffect& e, EffectCall& c) {
    MonsterRecord* record = monDBFindByName(e.monsterType.c_str());
    if (record == nullptr) return nullptr;
    Level* level = Lvl();
    if (level->IsSquareBlocked(c.x, c.y, false, true) && SpellLevel.findOpenSquareNear != nullptr) {
        int32_t nx = c.x;
        int32_t ny = c.y;
        if (SpellLevel.findOpenSquareNear(&nx, &ny, c.x, c.y, level) != 0) {
            c.x = nx;
            c.y = ny;
        }
    }
    Monster* monster = new Monster(record);
    monster->PlaceOnLevel(c.x, c.y, level, 0);
    return monster;
}

void DoSummon(const SpellEffect& e, EffectCall& c, bool hostile) {
    Monster* monster = PlaceNewMonster(e, c);
    Player* hero = CurrentPlayer;
    // Only a summon cast by the hero becomes charmed, tame and counted. Hostile summons and
    // summons by monsters are left as placed.
    if (monster == nullptr || hostile || hero == nullptr || !IsHero(c.caster)) return;
    monster->charmedByHero = true;
    monster->tame = true;
    // When the hero already holds more than e.amount summons, all of them are queued for deletion
    // and the list restarts with the new one. Example: with amount 2 and three held, all three go
    // and one remains.
    if (static_cast<int32_t>(hero->summonedCreatures.size()) > e.amount) {
        // A copy is iterated because the list itself is cleared right after.
        const std::vector<Monster*> old = hero->summonedCreatures;
        for (Monster* summoned : old) QueueObjectDeletion(summoned);
        hero->summonedCreatures.clear();
    }
    hero->summonedCreatures.push_back(monster);
}

// Only a count above 1 makes the item stackable with that count. A count of 0 or 1 leaves the item
// as CreateItemByName made it.
Item* MakeStack(const char* name, int32_t count) {
    Item* item = CreateItemByName(name);
    if (item != nullptr && count > 1) {
        item->stackable = 1;
        item->count = count;
    }
    return item;
}

// Puts an item among the hero's carried goods, chosen by e.name. Weapons and potions are found
// through their item definition; other items come from a few fixed names. Only those fixed-name
// items replace a target item.
void DoSpawn(const SpellEffect& e, EffectCall& c) {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    const std::string& name = e.name;
    const ItemDef* def = FindItemDefByName(name);
    if (def != nullptr && def->category == kItemWeapon) {
        Item* weapon = MakeStack(name.c_str(), e.amount);
        if (weapon == nullptr) return;
        // A weapon of class 5 takes the first empty quick slot. With no empty slot, or for any
        // other class, it goes to the bag.
        if (GetWeaponClass(def->itemClass) == 5) {
            for (Item*& slot : hero->quickSlots) {
                if (slot == nullptr) {
                    slot = weapon;
                    return;
                }
            }
        }
        PutItemInBag(weapon);
        return;
    }
    if (def != nullptr && def->category == kItemPotion) {
        // A potion ignores e.amount and is always a single item.
        if (Item* potion = CreateItemByName(name)) PutItemInBag(potion);
        return;
    }
    if (name == "Mushroom Spores") {
        // The stack is the hero's level in skill 28 times e.amount. Example: level 3 and amount 2
        // make six spores. A product of zero or less makes nothing.
        const int32_t stack = hero->GetSkillLevel(28) * e.amount;
        if (stack <= 0) return;
        Item* spores = new Misc(1);
        spores->count = stack;
        PutItemInBag(spores);
        return;
    }
    // These three names make nothing through this action.
    if (name == "Dwarven Landmine" || name == "Hairtrigger Bramblebox" || name == "Lethean Mist-Sprayer") return;
    Item* made = nullptr;
    if (name == "Lockpick") {
        if (e.amount > 0) {
            made = new Misc(0);
            made->count = e.amount;
        }
    } else if (name == "randomring") {
        if (const ItemDef* ring = RandomJewelleryDef()) made = CreateItem(ring);
    } else if (name == "randomgem") {
        if (const ItemDef* gem = RandomGemDef()) made = CreateItem(gem);
        // A gem or mushroom takes e.amount as its count only when the amount is above 1.
        if (made != nullptr && e.amount > 1) made->count = e.amount;
    } else if (name == "randommushroom") {
        if (const ItemDef* mushroom = RandomMushroomDef()) made = CreateItem(mushroom);
        if (made != nullptr && e.amount > 1) made->count = e.amount;
    }
    // A name that matches nothing makes nothing, and the item on the pointer stays there.
    if (made == nullptr) return;
    // Casting on an item swaps it out. The new item takes the old one's count, overriding
    // e.amount, and the old one leaves the grid and quickbar and is queued for deletion. Example:
    // randomgem cast on a stack of 4 yields 4 of a random gem.
    if (c.targetItem != nullptr) {
        made->count = c.targetItem->count;
        RemoveItemFromGrid(c.targetItem);
        RemoveItemFromQuickbar(c.targetItem);
        QueueObjectDeletion(c.targetItem);
    }
    PutItemInBag(made);
}

// Pushes objects away from the caster along the caster-to-square line by 1 to 3 squares. Example:
// caster at (2,2) and target at (5,6) give the direction (0.6, 0.8); distance 2 gives ceil(1.2) =
// 2 and ceil(1.6) = 2, so the object lands on (7,8). For a negative part, -1.2 rounds up to -1.
void DoKnock(const SpellEffect& e, EffectCall& c) {
    Hittable* caster = c.caster;
    if (caster == nullptr) return;
    const float dx = static_cast<float>(c.x - caster->x);
    const float dy = static_cast<float>(c.y - caster->y);
    const float length = std::sqrt(dx * dx + dy * dy);
    // A cast on the caster's own square has no direction, so nothing is pushed.
    if (length <= 0.0f) return;
    for (GameObj* obj : ObjectsAt(c.x, c.y)) {
        if (obj == nullptr || !obj->IsMovable()) continue;
        if (Monster* monster = AsMonster(obj)) {
            // A monster is pushed only if the effect is resistable, the monster fails to resist,
            // and it matches the taxa. A non-resistable knock therefore moves no monster, while
            // other movable objects skip all three tests.
            if (!e.resistable || !TakesHold(e, monster) || !MonsterMatchesTaxa(e.taxa, monster)) continue;
        }
        // Up to ten distance rolls. The first one that lands on a different square that is
        // passable for the object wins; otherwise the object stays where it is.
        for (int32_t i = 0; i < 10; ++i) {
            const float distance = static_cast<float>(RandomInt(3) + 1);
            const int32_t nx = c.x + static_cast<int32_t>(std::ceil(dx / length * distance));
            const int32_t ny = c.y + static_cast<int32_t>(std::ceil(dy / length * distance));
            if ((nx != c.x || ny != c.y) && Lvl()->IsSquarePassable(obj, nx, ny)) {
                QueueObjectMove(obj, nx, ny, Lvl());
                break;
            }
        }
    }
}

// Pulls the first living monster on the square that matches the taxa next to the caster. It tries
// the caster's position plus each offset in order and places the monster on the first passable
// square. The action returns after that first monster even if none of the four squares was free.
void DoSuction(const SpellEffect& e, EffectCall& c) {
    Hittable* caster = c.caster;
    if (caster == nullptr) return;
    for (GameObj* obj : ObjectsAt(c.x, c.y)) {
        Monster* monster = AsMonster(obj);
        if (monster == nullptr || monster->dead != 0 || !MonsterMatchesTaxa(e.taxa, monster)) continue;
        static const int32_t kOffsets[4][2] = {{-1, -1}, {-1, 0}, {0, -1}, {0, 0}};
        for (const auto& offset : kOffsets) {
            const int32_t nx = caster->x + offset[0];
            const int32_t ny = caster->y + offset[1];
            if (Lvl()->IsSquarePassable(monster, nx, ny)) {
                monster->PlaceOnLevel(nx, ny, Lvl(), 0);
                break;
            }
        }
        return;
    }
}

// Monster on the square passing the taxa test (and, when asked, the resistance roll).
template <typename Act>
void ForMonstersAt(const SpellEffect& e, EffectCall& c, bool roll, Act act) {
    for (Monster* monster : MonstersAt(c.x, c.y)) {
        if (!MonsterMatchesTaxa(e.taxa, monster)) continue;
        // Without the roll, TakesHold is never called, so the resistable flag of Oil and Fear has
        // no effect.
        if (roll && !TakesHold(e, monster)) continue;
        act(monster);
    }
}

// A monster that resists ends the whole call: the other monsters on the square and every later
// effect of the spell are skipped. Each monster that fails gets the asleep flag and 10 +
// RandomInt(10) turns, which is 10 to 19 if RandomInt(10) gives 0 to 9.
void DoSleep(const SpellEffect& e, EffectCall& c) {
    for (Monster* monster : MonstersAt(c.x, c.y)) {
        if (!MonsterMatchesTaxa(e.taxa, monster)) continue;
        if (!TakesHold(e, monster)) {
            c.stop = true;
            return;
        }
        monster->statusFlags |= Monster::kStatusAsleep;
        monster->sleepTurns = 10 + RandomInt(10);
    }
}

void DoDrain(const SpellEffect& e, EffectCall& c) {
    Hittable* caster = c.caster;
    // A drain first takes the hero's first timed buff that carries the run-time mark, and
    // its modifiers with it.
    if (Player* hero = CurrentPlayer) {
        for (size_t i = 0; i < hero->buffs.size(); ++i) {
            Buff* buff = hero->buffs[i];
            // Buffs with turnsLeft 0 are passed over; only a buff that still has turns and carries
            // extraFlag2 is taken. This happens wherever the drain is aimed.
            if (buff == nullptr || buff->turnsLeft == 0 || !buff->extraFlag2) continue;
            hero->RemoveBuff(buff);
            // RemoveBuff may sort the list again: erase the buff itself, not the position.
            hero->buffs.erase(std::find(hero->buffs.begin(), hero->buffs.end(), buff));
            delete buff;
            break;
        }
    }
    for (GameObj* obj : ObjectsAt(c.x, c.y)) {
        if (obj == nullptr || !obj->IsHittable() || ExcludedCaster(e, c, obj)) continue;
        Hittable* target = static_cast<Hittable*>(obj);
        Monster* monster = AsMonster(obj);
        // Hittables at 0 health or below are skipped, as are monsters that fail the taxa or are
        // marked dead.
        if (target->health <= 0 || (monster != nullptr && (!MonsterMatchesTaxa(e.taxa, monster) || monster->dead != 0))) {
            continue;
        }
        Impact(c.spell, c.x, c.y);
        const int32_t before = target->health;
        // A drain always counts as single-target and passes no cause, whatever the spell's target
        // type is.
        ResolveSpellDamage(caster, target, e.damageAmounts, e.damageAmountsF, true, nullptr, e.primaryScale,
                           e.secondaryScale);
        const int32_t lost = before - target->health;
        // The caster regains exactly the health the target lost, capped at its own life stat.
        // Example: a target dropping from 30 to 22 gives the caster 8.
        if (caster != nullptr && lost > 0) caster->health = std::min(caster->health + lost, caster->stat[kStatLife]);
    }
}

// e.amount is a percentage of the creature's maximum mana, truncated and capped at its current
// mana. Example: amount 25, maximum 40 and current 6 give 10, capped to 6.
int32_t PercentOfMaximumMana(const SpellEffect& e, const Hittable* who) {
    const double v = static_cast<double>(e.amount) / 100.0 * static_cast<double>(who->stat[kStatMana]);
    return std::min(static_cast<int32_t>(v), who->mana);
}

// Appends a trigger to the target's list; the spell, caster, turns, chance and repeat flag are
// stored as given.
void AddTrigger(Hittable* target, Spell* spell, Hittable* caster, int32_t turns, int32_t chance, bool repeats) {
    SpellTrigger trigger;
    trigger.spell = spell;
    trigger.caster = caster;
    trigger.turnsLeft = turns;
    trigger.chance = chance;
    trigger.repeats = repeats;
    target->spellTriggers.push_back(trigger);
}

void DoTrigger(const SpellEffect& e, EffectCall& c, const std::string& spellName) {
    Spell* spell = spellDBFindByName(spellName.c_str());
    if (spell == nullptr) {
        c.stop = true;
        return;
    }
    if (e.amount == 0) {
        // Trigger's row sets ownChance, so the effect loop leaves this roll to the action. A roll
        // above percent skips the cast: with percent 30, rolls 0 to 30 cast. TriggerFromList's row
        // does not set ownChance, so its percent is also rolled by the loop first.
        if (RandomInt(100) > e.percent) return;
        // The spell is cast from the caster's square, or from the target square when there is no
        // caster, onto c's square.
        const int32_t fromX = c.caster != nullptr ? c.caster->x : c.x;
        const int32_t fromY = c.caster != nullptr ? c.caster->y : c.y;
        CastSpell(spell, fromX, fromY, c.x, c.y, c.caster, false, true);
        return;
    }
    for (GameObj* obj : ObjectsAt(c.x, c.y)) {
        if (obj == nullptr || !obj->IsHittable() || !PassesTaxa(e, obj)) continue;
        Hittable* target = static_cast<Hittable*>(obj);
        if (target->health <= 0 && !e.affectsCorpses) continue;
        AddTrigger(target, spell, c.caster, e.amount, e.percent, false);
    }
}

// Picks one carried item of the wanted kind at random and takes 1 or 2 from it. Booze means a food
// item whose definition has a booze spell. A monster caster also gets a message naming itself and
// the item.
void DoConsume(EffectCall& c, bool booze) {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    std::vector<Item**> food;
    // Slots are kept as pointers so that an emptied slot can be nulled in place.
    for (Item** place : CarriedPlaces()) {
        Item* item = *place;
        if (item == nullptr || item->type != kItemFood) continue;
        const bool isBooze = item->def != nullptr && item->def->booze.spell != nullptr;
        if (isBooze == booze) food.push_back(place);
    }
    if (food.empty()) return;
    Item** place = food[static_cast<size_t>(RandomInt(static_cast<int32_t>(food.size())))];
    Item* item = *place;
    // The name is copied before the count drops, because the item may be freed before the message
    // is built.
    const std::string itemName = item->GetItemName();
    // A stack of 1 that loses 2 goes to -1, which the test below also catches.
    item->count -= RandomInt(2) + 1;
    if (item->count <= 0) {
        *place = nullptr;
        RemoveItemFromGrid(item);
        delete item;
    }
    Monster* monster = AsMonster(c.caster);
    if (monster != nullptr) {
        const std::string name = monster->GetName();
        std::string who = name.empty() ? "Something " : NameAtSentenceStart(name, HasProperName(monster));
        AddText(who + (booze ? " drinks a " : " eats a ") + itemName + " from your inventory!", true);
    }
}

// ---- one function per effect word (named after the word) ----------------------------------

void Charm(const SpellEffect& e, EffectCall& c) {
    // Resistance is rolled before cancharm is checked. A monster whose record does not allow
    // charming is left untouched.
    ForMonstersAt(e, c, true, [&](Monster* m) {
        if (m->record != nullptr && m->record->cancharm) {
            m->tame = true;
            m->tameTurns = e.turns;
        }
    });
}

// Heal adds e.amount and, when amountF is positive, the scaled part.
void Heal(const SpellEffect& e, EffectCall& c) { DoHeal(e, c, true); }

// HealF adds only the scaled part, amountF times the caster's chosen stat.
void HealF(const SpellEffect& e, EffectCall& c) { DoHeal(e, c, false); }

void Blink(const SpellEffect&, EffectCall& c) {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    int32_t nx = 0;
    int32_t ny = 0;
    if (RandomNearbySquare(hero->x, hero->y, [&](int32_t x, int32_t y) { return FreeForHero(hero, x, y); }, &nx,
                           &ny)) {
        HeroJumpsTo(hero, nx, ny);
        c.waitForPicture = true;
    }
}

// Moves the hero onto the target square when it is passable for him; unlike Blink, it does not
// test whether the square is blocked. The move and the later effects both follow the vanish
// picture.
void Teleport(const SpellEffect&, EffectCall& c) {
    Level* level = Lvl();
    Player* hero = CurrentPlayer;
    if (hero != nullptr && level->IsSquarePassable(hero, c.x, c.y)) {
        const int32_t toX = c.x;
        const int32_t toY = c.y;
        PostBobToEnd(&hero->bob, hero->heroAnimations[kHeroVanishR], [hero, level, toX, toY]() {
            hero->PlaceOnLevel(toX, toY, level, 0);
            hero->SetIdleAnimation();
        });
        c.waitForPicture = true;
    }
}

// Strips every bad buff and every repeating trigger, the kind Dot adds, from each hittable on the
// square. One-shot triggers added by Trigger stay.
void Uncurse(const SpellEffect&, EffectCall& c) {
    for (GameObj* obj : ObjectsAt(c.x, c.y)) {
        if (obj == nullptr || !obj->IsHittable()) continue;
        Hittable* target = static_cast<Hittable*>(obj);
        RemoveAndDeleteBuffs(target, [](const Buff* b) { return b->bad; });
        target->spellTriggers.remove_if([](const SpellTrigger& t) { return t.repeats; });
    }
}

void Corrupt(const SpellEffect&, EffectCall& c) {
    Player* hero = CurrentPlayer;
    // Acts only when the hero stands on the target square, whoever cast the spell.
    if (hero != nullptr && hero->x == c.x && hero->y == c.y) CorruptWornArtifact(hero);
}

void Confuse(const SpellEffect& e, EffectCall& c) {
    ForMonstersAt(e, c, true, [](Monster* m) {
        m->statusFlags |= Monster::kStatusConfused;
        // 5 + RandomInt(5) + RandomInt(5) + RandomInt(3) gives 5 to 15 turns, more often near the
        // middle, if RandomInt(n) gives 0 to n - 1. The count replaces any turns left.
        int32_t turns = 5 + RandomInt(5);
        turns += RandomInt(5);
        turns += RandomInt(3);
        m->confusionTurns = turns;
    });
}

void DestroyObject(const SpellEffect&, EffectCall& c) {
    // Every object on the square is destroyed: there is no taxa test, no caster exclusion and no
    // resistance roll.
    for (GameObj* obj : ObjectsAt(c.x, c.y)) {
        if (obj != nullptr) obj->Destroy();
    }
}

void Summon(const SpellEffect& e, EffectCall& c) { DoSummon(e, c, false); }

void SummonHostile(const SpellEffect& e, EffectCall& c) { DoSummon(e, c, true); }

void Create(const SpellEffect& e, EffectCall& c) {
    Level* level = Lvl();
    // The blocker lasts e.turns and is drawn with the effect's object sprite.
    if (!level->IsInside(c.x, c.y)) return;
    Blocker* blocker = new Blocker(level, e.turns, e.objectSprite.c_str());
    blocker->PlaceOnLevel(c.x, c.y, level, 0);
}

void Lockdown(const SpellEffect& e, EffectCall& c) {
    ForMonstersAt(e, c, true, [&](Monster* m) {
        m->statusFlags |= Monster::kStatusLockedDown;
        // Added, not set: a second lockdown lengthens the time left.
        m->lockdownTurns += e.amount;
    });
}

void Pacify(const SpellEffect& e, EffectCall& c) {
    ForMonstersAt(e, c, true, [&](Monster* m) {
        m->statusFlags |= Monster::kStatusPacified;
        // Set, not added: a second pacify replaces the turns left.
        m->pacifyTurns = e.amount;
    });
}

void Slow(const SpellEffect& e, EffectCall& c) {
    // Only the flag is set; no turn count is given here.
    ForMonstersAt(e, c, true, [](Monster* m) { m->statusFlags |= Monster::kStatusSlowed; });
}

void Oil(const SpellEffect& e, EffectCall& c) {
    // No resistance roll is made.
    ForMonstersAt(e, c, false, [](Monster* m) { m->isOiled = true; });
}

// Raises only the first dead monster at this square in the level's list, and only when the square
// is not blocked for it. Either way it returns after that first dead monster. Its row keeps the
// corpse on corpse-targeted spells.
void Resurrection(const SpellEffect&, EffectCall& c) {
    Level* level = Lvl();
    for (Monster* m : MonstersAt(c.x, c.y)) {
        if (m->dead == 0) continue;
        if (!level->IsSquareBlockedFor(c.x, c.y, m)) {
            // Standing again, it holds its square as the living do, and its corpse time starts
            // afresh at its next death.
            m->dead = 0;
            m->deathProcessed = false;
            m->corpseTurns = 0;
            m->active = 1;
            m->blocksMovement = 1;
            // Health is restored to the full life stat.
            m->health = m->stat[kStatLife];
            UnqueueAnimations(&m->bob);
            m->ResetAppearance();
        }
        return;
    }
}

void Dig(const SpellEffect&, EffectCall& c) {
    Level* level = Lvl();
    // Squares on the first or last row or column are never dug, which also keeps y - 1 inside the
    // level.
    if (c.x <= 0 || c.y <= 0 || c.x >= level->width - 1 || c.y >= level->height - 1) return;
    LevelCell* cell = level->GetCell(c.x, c.y);
    if (cell->type != SquareType::Wall && cell->type != SquareType::Rock) return;
    cell->type = SquareType::Floor;
    LevelCell* above = level->GetCell(c.x, c.y - 1);
    // A rock square just above (y - 1) becomes wall.
    if (above != nullptr && above->type == SquareType::Rock) above->type = SquareType::Wall;
}

// Works on the whole level, not just around c. Amount 0 marks every square explored and mapped;
// amount n gives each square a one-in-n chance, so amount 4 maps about a quarter.
void MagicMapping(const SpellEffect& e, EffectCall&) {
    Level* level = Lvl();
    NoteLevelSeenChange(level);
    for (LevelCell& cell : level->squares) {
        if (e.amount == 0 || MTOneChanceIn(static_cast<uint32_t>(e.amount))) {
            cell.flags |= SquareFlag::Explored | SquareFlag::Mapped;
        }
    }
}

// Restores the hero's mana even when a monster cast the spell, and the scaled part uses the
// caster's stat. The result is capped at the hero's maximum mana.
void SpellPoints(const SpellEffect& e, EffectCall& c) {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    int32_t mana = hero->mana + e.amount;
    if (e.amountF > 0.0f) mana = AddScaled(mana, e, c.caster);
    hero->mana = std::min(mana, hero->stat[kStatMana]);
}

void Bleed(const SpellEffect& e, EffectCall& c) {
    for (GameObj* obj : ObjectsAt(c.x, c.y)) {
        if (obj == nullptr || !obj->IsHittable()) continue;
        Hittable* target = static_cast<Hittable*>(obj);
        // The hero and other non-monsters always bleed. A monster must pass the taxa test and fail
        // to resist. Each hit adds 2 to 6 turns, as with burning.
        if (AsMonster(obj) != nullptr && (!PassesTaxa(e, obj) || !TakesHold(e, target))) continue;
        target->isBleeding = true;
        target->bleedTurns += RandomInt(5) + 2;
    }
}

// Moves mana from each target that passes the test to the caster: amount percent of the target's
// maximum, never more than it has. The caster's mana is not capped here.
void DrainMana(const SpellEffect& e, EffectCall& c) {
    for (GameObj* obj : ObjectsAt(c.x, c.y)) {
        if (obj == nullptr || !obj->IsHittable() || !PassesTaxa(e, obj)) continue;
        Hittable* target = static_cast<Hittable*>(obj);
        if (!TakesHold(e, target)) continue;
        Impact(c.spell, c.x, c.y);
        const int32_t v = PercentOfMaximumMana(e, target);
        if (v > 0) {
            target->mana -= v;
            if (c.caster != nullptr) c.caster->mana += v;
        }
    }
}

void DrainCasterMana(const SpellEffect& e, EffectCall& c) {
    if (c.caster == nullptr) return;
    // Takes amount percent of the caster's own maximum mana, then clamps the result to between 0
    // and the maximum.
    c.caster->mana -= PercentOfMaximumMana(e, c.caster);
    c.caster->mana = std::max(0, std::min(c.caster->mana, c.caster->stat[kStatMana]));
}

void Kill(const SpellEffect& e, EffectCall& c) {
    for (GameObj* obj : ObjectsAt(c.x, c.y)) {
        // Plays the impact picture once per object on the square other than an excluded caster;
        // the objects are not changed here.
        if (obj != nullptr && !ExcludedCaster(e, c, obj)) Impact(c.spell, c.x, c.y);
    }
}

// Adds a repeating trigger of e.spell, lasting e.amount turns, to each target that passes the taxa
// test and fails to resist. Dot's row sets ownChance, so percent is stored as the trigger's chance
// instead of being rolled now. Uncurse removes these triggers.
void Dot(const SpellEffect& e, EffectCall& c) {
    Spell* spell = spellDBFindByName(e.spell.c_str());
    for (GameObj* obj : ObjectsAt(c.x, c.y)) {
        if (obj == nullptr || !obj->IsHittable() || !PassesTaxa(e, obj)) continue;
        Hittable* target = static_cast<Hittable*>(obj);
        if (!TakesHold(e, target)) continue;
        AddTrigger(target, spell, c.caster, e.amount, e.percent, true);
    }
}

void Trigger(const SpellEffect& e, EffectCall& c) { DoTrigger(e, c, e.spell); }

void TriggerFromList(const SpellEffect& e, EffectCall& c) {
    if (e.options.empty()) return;
    // Picks one option name uniformly at random, then behaves like Trigger with that name. An
    // empty list does nothing.
    const int32_t pick = RandomInt(static_cast<int32_t>(e.options.size()));
    DoTrigger(e, c, e.options[static_cast<size_t>(pick)]);
}

void Blind(const SpellEffect& e, EffectCall& c) {
    // No taxa test is made. Every monster at the square that fails to resist gets blindSight set
    // to e.amount and e.turns of blindness.
    for (Monster* m : MonstersAt(c.x, c.y)) {
        if (!TakesHold(e, m)) continue;
        m->blindSight = e.amount;
        m->blindTurns = e.turns;
    }
}

void GrantXp(const SpellEffect& e, EffectCall&) {
    if (Player* hero = CurrentPlayer) hero->AddExperience(e.amount, 0);
}

void RogueSkill(const SpellEffect&, EffectCall&) {
    // A fixed 3 experience, whatever the effect's amount.
    if (Player* hero = CurrentPlayer) hero->AddExperience(3, 0);
}

// Like Blink, but it moves the caster, hero or monster, at once and with no picture, so later
// effects run straight on.
void TargetBlink(const SpellEffect&, EffectCall& c) {
    Level* level = Lvl();
    Hittable* caster = c.caster;
    if (caster == nullptr) return;
    int32_t nx = 0;
    int32_t ny = 0;
    auto free = [&](int32_t x, int32_t y) {
        return level->IsInside(x, y) && level->IsSquarePassable(caster, x, y) && !level->IsSquareBlocked(x, y, false, true);
    };
    if (RandomNearbySquare(caster->x, caster->y, free, &nx, &ny)) caster->PlaceOnLevel(nx, ny, level, 0);
}

void Polymorph(const SpellEffect& e, EffectCall&) {
    // An unknown form name turns nobody into anything.
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    // The form is looked up by display name, not by record name.
    if (const MonsterRecord* form = monDBFindByDisplayName(e.name.c_str())) hero->StartPolymorph(form);
}

void Fear(const SpellEffect& e, EffectCall& c) {
    ForMonstersAt(e, c, false, [&](Monster* m) {
        m->statusFlags |= Monster::kStatusAfraid;
        // No resistance roll is made, and the turns are added to any fear left.
        m->fearTurns += e.amount;
    });
}

// Each hittable on the square that passes the taxa test gets a queued move to a random free square
// within five of it. The hero is tested with the general passability check; anything else uses the
// monster check.
void Displace(const SpellEffect& e, EffectCall& c) {
    Level* level = Lvl();
    for (GameObj* obj : ObjectsAt(c.x, c.y)) {
        if (obj == nullptr || !obj->IsHittable() || !PassesTaxa(e, obj)) continue;
        const bool isHero = IsHero(obj);
        auto free = [&](int32_t x, int32_t y) {
            if (!level->IsInside(x, y) || level->IsSquareBlocked(x, y, false, true)) return false;
            return isHero ? level->IsSquarePassable(obj, x, y) : level->IsSquarePassableForMonster(obj, x, y, 0);
        };
        int32_t nx = 0;
        int32_t ny = 0;
        if (RandomNearbySquare(obj->x, obj->y, free, &nx, &ny)) QueueObjectMove(obj, nx, ny, level);
    }
}

void Shout(const SpellEffect&, EffectCall& c) {
    for (Monster* m : MonstersAt(c.x, c.y)) {
        // Clears every status flag, including asleep, confused and afraid, zeroes pacify and
        // attention turns, and marks the monster relentless and noticed. No resistance or taxa
        // test is made.
        m->statusFlags = 0;
        m->pacifyTurns = 0;
        m->attentionTurns = 0;
        m->relentless = true;
        m->noticed = true;
    }
}

void SpawnItemAtLocation(const SpellEffect& e, EffectCall& c) {
    // The item is queued onto the target square rather than given to the hero.
    if (Item* item = CreateItemByName(e.name)) QueueObjectMove(item, c.x, c.y, Lvl());
}

void SpawnItemFromList(const SpellEffect& e, EffectCall& c) {
    if (e.options.empty()) return;
    const int32_t pick = RandomInt(static_cast<int32_t>(e.options.size()));
    // Picks one option name uniformly at random; a name that creates nothing leaves the square
    // empty.
    if (Item* item = CreateItemByName(e.options[static_cast<size_t>(pick)])) QueueObjectMove(item, c.x, c.y, Lvl());
}

void RemoveInvisibility(const SpellEffect& e, EffectCall& c) {
    for (GameObj* obj : ObjectsAt(c.x, c.y)) {
        if (obj == nullptr || !obj->IsHittable() || !PassesTaxa(e, obj)) continue;
        // Monsters also lose their own invisible flag. Every hittable loses its invisible buffs.
        if (Monster* m = AsMonster(obj)) m->invisible = false;
        RemoveAndDeleteBuffs(static_cast<Hittable*>(obj), [](const Buff* b) { return b->invisible; });
    }
}

// Removes up to e.amount of the hero's buffs named e.name, in list order. A negative amount never
// counts down, so every match goes; amount 0 removes none. Example: amount 2 with three matches
// removes the first two.
void RemoveBuffByName(const SpellEffect& e, EffectCall&) {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    int32_t left = e.amount;
    std::vector<Buff*> kept;
    std::vector<Buff*> dropped;
    for (Buff* buff : hero->buffs) {
        const bool take = buff != nullptr && buff->name == e.name && left != 0;
        if (take && left > 0) --left;
        (take ? dropped : kept).push_back(buff);
    }
    for (Buff* buff : dropped) hero->RemoveBuff(buff);
    hero->buffs.swap(kept);
    for (Buff* buff : dropped) {
        if (!(buff->fromItem && buff->item != nullptr)) delete buff;  // item buffs stay with the item
    }
}

void ConsumeFood(const SpellEffect&, EffectCall& c) { DoConsume(c, false); }

void ConsumeBooze(const SpellEffect&, EffectCall& c) { DoConsume(c, true); }

void MakeRift(const SpellEffect& e, EffectCall& c) {
    Level* level = Lvl();
    // The rift gets e.amount and is placed only inside the level.
    if (level->IsInside(c.x, c.y)) (new Rift(e.amount))->PlaceOnLevel(c.x, c.y, level, 0);
}

void RechargeAnvil(const SpellEffect&, EffectCall& c) {
    for (GameObj* obj : ObjectsAt(c.x, c.y)) {
        // IsAnvil filters first, and the dynamic_cast makes sure the object really is an Anvil
        // before Recharge is called.
        if (obj == nullptr || !obj->IsAnvil()) continue;
        if (Anvil* anvil = dynamic_cast<Anvil*>(obj)) anvil->Recharge();
    }
}

// Acts at the target square of the current level, whoever cast the spell.
void StealItem(const SpellEffect&, EffectCall& c) { StealShopItemAt(Lvl(), c.x, c.y); }

void ReshapeWand(const SpellEffect&, EffectCall& c) { RandomizeWand(c.targetItem); }

void SendArtifactAway(const SpellEffect&, EffectCall& c) { SacrificeArtifact(c.targetItem); }

void ReshapeArtifact(const SpellEffect&, EffectCall& c) { RandomizeArtifact(c.targetItem); }

void CleanseItem(const SpellEffect&, EffectCall& c) { CleanseArtifact(c.targetItem); }

// ---- the effect words ------------------------------------------------------------------------

using EffectAction = void (*)(const SpellEffect& e, EffectCall& c);

// One effect word of the spell data: its code, what it does on one square (null: the word is
// read and does nothing), and two properties of the kind.
struct EffectKindRow {
    const char* word;     // the `type` of an `effect` element, exact case
    int32_t code;         // SpellEffect::kind; unique, never -1
    EffectAction action;
    bool ownChance;       // the action rolls `percent` itself; the effect loop does not
    bool keepsCorpse;     // a corpse-targeted spell whose first effect is this kind leaves the corpse
};

// Adding an effect word: one row here with an unused code, and its function above.
constexpr EffectKindRow kEffectKinds[] = {
    {"damage", 0, DoDamage, false, false},
    {"charm", 1, Charm, false, false},
    {"heal", 2, Heal, false, false},
    {"healF", 3, HealF, false, false},
    {"blink", 4, Blink, false, false},
    {"teleport", 5, Teleport, false, false},
    {"uncurse", 6, Uncurse, false, false},
    {"corrupt", 7, Corrupt, false, false},
    {"buff", 8, nullptr, false, false},
    {"paralyze", 9, DoStun, false, false},
    {"root", 10, DoStun, false, false},
    {"confuse", 11, Confuse, false, false},
    {"destroyobject", 12, DestroyObject, false, false},
    {"summon", 13, Summon, false, false},
    {"ring", 14, PlaceProtectionRing, false, false},
    {"create", 15, Create, false, false},
    {"spawn", 16, DoSpawn, false, false},
    {"knock", 17, DoKnock, false, false},
    {"purify", 18, nullptr, false, false},
    {"transfer", 19, nullptr, false, false},
    {"suction", 20, DoSuction, false, false},
    {"lockdown", 21, Lockdown, false, false},
    {"rift", 22, MakeRift, false, false},
    {"pacify", 23, Pacify, false, false},
    {"sleep", 24, DoSleep, false, false},
    {"slow", 25, Slow, false, false},
    {"oil", 26, Oil, false, false},
    {"resurrection", 27, Resurrection, false, true},
    {"dig", 28, Dig, false, false},
    {"magicmapping", 29, MagicMapping, false, false},
    {"rechargeanvil", 30, RechargeAnvil, false, false},
    {"rechargewand", 31, nullptr, false, false},
    {"randomizewand", 32, ReshapeWand, false, false},
    {"sacrificeartifact", 33, SendArtifactAway, false, false},
    {"randomizeartifact", 34, ReshapeArtifact, false, false},
    {"stealitem", 35, StealItem, false, false},
    {"spellpoints", 37, SpellPoints, false, false},
    {"bleed", 38, Bleed, false, false},
    {"drain", 39, DoDrain, false, false},
    {"drainMana", 40, DrainMana, false, false},
    {"drainCasterMana", 41, DrainCasterMana, false, false},
    {"kill", 42, Kill, false, false},
    {"dot", 43, Dot, true, false},
    {"trigger", 44, Trigger, true, false},
    {"blind", 45, Blind, false, false},
    {"grantxp", 46, GrantXp, false, false},
    {"rogueSkill", 48, RogueSkill, false, false},
    {"targetblink", 49, TargetBlink, false, false},
    {"polymorph", 50, Polymorph, false, false},
    {"fear", 53, Fear, false, false},
    {"displace", 54, Displace, false, false},
    {"shout", 55, Shout, false, false},
    {"spawnitematlocation", 56, SpawnItemAtLocation, false, false},
    {"removeinvisibility", 57, RemoveInvisibility, false, false},
    {"cleanseartifact", 58, CleanseItem, false, false},
    {"spawnitemfromlist", 59, SpawnItemFromList, false, false},
    {"triggerfromlist", 60, TriggerFromList, false, false},
    {"removebuffbyname", 61, RemoveBuffByName, false, false},
    {"summonhostile", 62, SummonHostile, false, false},
    {"firecrossbow", 63, nullptr, false, false},
    {"consumefood", 64, ConsumeFood, false, false},
    {"consumebooze", 65, ConsumeBooze, false, false},
    {"destroywand", 66, nullptr, false, false},
};

constexpr bool SameWord(const char* a, const char* b) {
    // A constexpr string equality, so RowsAreDistinct can run at compile time. It walks while a
    // has characters that match b, then the words are equal only if both end at the same point.
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Checks each pair of rows once. A repeated word, a repeated code, or a code equal to
// kUnknownEffectKind makes the static_assert fail and stops the build.
constexpr bool RowsAreDistinct() {
    constexpr size_t n = sizeof(kEffectKinds) / sizeof(kEffectKinds[0]);
    for (size_t i = 0; i < n; ++i) {
        if (kEffectKinds[i].code == kUnknownEffectKind) return false;
        for (size_t j = i + 1; j < n; ++j) {
            if (kEffectKinds[i].code == kEffectKinds[j].code) return false;
            if (SameWord(kEffectKinds[i].word, kEffectKinds[j].word)) return false;
        }
    }
    return true;
}
static_assert(RowsAreDistinct(), "every effect word and every effect code appears in one row only");

// The row of a code, or null for a code no word has.
const EffectKindRow* RowOfKind(int32_t kind) {
    // The codes have gaps (36, 47, 51, 52), so a code cannot be used as an index; the rows are
    // searched in order.
    for (const EffectKindRow& row : kEffectKinds) {
        if (row.code == kind) return &row;
    }
    return nullptr;
}

// The buff requirement: true when the call is to go on.
bool BuffRequirementMet(const EffectCall& c) {
    // Gathers the hero if he stands on the square; otherwise it gathers the living monsters there.
    // The answer is true as soon as one of them lacks the buff of any applyToPlayer template,
    // matched by icon. It is false when all of them have all such buffs, when no creature is
    // there, or when no template applies to the player.
    std::vector<Hittable*> creatures;
    Player* hero = CurrentPlayer;
    if (hero != nullptr && hero->x == c.x && hero->y == c.y) {
        creatures.push_back(hero);
    } else {
        for (Monster* m : MonstersAt(c.x, c.y)) {
            if (m->health > 0) creatures.push_back(m);
        }
    }
    for (const Buff& templ : c.spell->buffTemplates) {
        if (!templ.applyToPlayer) continue;
        for (Hittable* creature : creatures) {
            bool present = false;
            for (const Buff* worn : creature->buffs) {
                if (worn != nullptr && worn->icon == templ.icon) present = true;
            }
            if (!present) return true;
        }
    }
    return false;
}

// The spell's index is its last position in SpellList, or 0 if it is not listed. A small,
// non-permanent mine spell lays one mine and never a second mine of the same spell on that square;
// any other mine spell lays one mine on every square of AreaSquares with no such check.
void LayMines(Spell* spell, int32_t x, int32_t y, Hittable* caster) {
    Level* level = Lvl();
    int32_t index = 0;
    for (size_t i = 0; i < SpellList.size(); ++i) {
        if (SpellList[i] == spell) index = static_cast<int32_t>(i);
    }
    auto lay = [&](int32_t mx, int32_t my) {
        SpellMine* mine = level->AddSpellMine(mx, my, spell, index, caster, spell->mineTimer);
        // A timer of 0 or less is stored as -1.
        if (mine != nullptr) mine->turnsLeft = spell->mineTimer > 0 ? spell->mineTimer : -1;
    };
    if (spell->mineRadius < 2 && !spell->minePermanent) {
        int32_t mx = x;
        int32_t my = y;
        if (spell->minesMustBeUnobstructed && level->IsSquareBlocked(x, y, false, true) &&
            SpellLevel.findOpenSquareNear != nullptr) {
            // When the spell needs an unobstructed square and the finder cannot supply one, no
            // mine is laid.
            if (SpellLevel.findOpenSquareNear(&mx, &my, x, y, level) == 0) return;
        }
        LevelCell* cell = level->GetCell(mx, my);
        if (cell == nullptr) return;
        for (const SpellMine* mine : cell->mines) {
            if (mine->spell == spell) return;
        }
        lay(mx, my);
        return;
    }
    for (const auto& square : AreaSquares(x, y, spell->mineRadius)) lay(square.first, square.second);
}

// The spell's effects from `first` on. An effect whose picture the rest waits for leaves them
// behind the picture, with their own copy of the cause.
void ApplyEffectsFrom(EffectCall c, size_t first) {
    Spell* spell = c.spell;
    Level* level = Lvl();
    if (level == nullptr) return;
    // By index: an action never changes the effect list, but the list is the spell's own.
    for (size_t i = first; i < spell->effects.size(); ++i) {
        const SpellEffect& e = spell->effects[i];
        const EffectKindRow* row = RowOfKind(e.kind);
        // Effects below 100 percent roll here unless their row rolls for itself; an unknown kind
        // still rolls. A roll above percent skips only this effect.
        if (e.percent != 100 && !(row != nullptr && row->ownChance)) {
            if (PercentRoll() > e.percent) continue;
        }
        // An unmet buff requirement ends the whole call, not just this effect.
        if (e.requirebuff && !BuffRequirementMet(c)) return;
        // An unknown kind, or a row with no action, does nothing, but its regengfx and the wait
        // checks below still apply.
        if (row != nullptr && row->action != nullptr) row->action(e, c);
        if (c.stop) return;
        if ((e.regengfx || c.wallOpened) && SpellLevel.rebuildGraphics != nullptr) {
            SpellLevel.rebuildGraphics(level, 0, 0, 100, 100);
        }
        // Waiting matters only when effects remain. The flag is cleared before c is captured, so
        // the deferred run does not stop at once again.
        if (c.waitForPicture && i + 1 < spell->effects.size()) {
            c.waitForPicture = false;
            // A null cause becomes an empty string in the deferred run.
            const std::string cause = c.cause != nullptr ? c.cause : "";
            AfterPostedEvents([c, i, cause]() {
                EffectCall later = c;
                // later.cause points into the closure's own string, which lives as long as the
                // closure.
                later.cause = cause.c_str();
                // The deferred run checks the level again and continues at the next effect with
                // the square the earlier actions left in c.
                ApplyEffectsFrom(later, i + 1);
            });
            return;
        }
    }
}

}  // namespace

int32_t SpellEffectKindFromWord(const char* word) {
    // Matching is exact and case-sensitive: "Damage" gives kUnknownEffectKind, while "damage"
    // gives 0. A null word gives kUnknownEffectKind as well.
    if (word == nullptr) return kUnknownEffectKind;
    for (const EffectKindRow& row : kEffectKinds) {
        if (std::strcmp(row.word, word) == 0) return row.code;
    }
    return kUnknownEffectKind;
}

bool SpellEffectKeepsCorpse(int32_t kind) {
    // Among the rows, only resurrection sets keepsCorpse; an unknown code gives false.
    const EffectKindRow* row = RowOfKind(kind);
    return row != nullptr && row->keepsCorpse;
}

// Records the call when a recorder is set, before any check, so calls with a null spell or a
// square off the level are recorded too. It then fills in a null cause and defaults a null caster
// to the hero before any effect runs.
void ApplySpellEffects(Spell* spell, int32_t x, int32_t y, Hittable* caster, bool fromMine, Item* targetItem,
                       const char* cause, bool isDirectCast) {
    if (cause == nullptr) cause = CurrentSpellCastCause();
    if (SpellCallRecorder != nullptr) {
        SpellCallRecorder->effects.push_back(
            {spell, x, y, caster, fromMine, targetItem, cause != nullptr ? cause : "", isDirectCast});
    }
    Level* level = Lvl();
    if (spell == nullptr || level == nullptr || !level->IsInside(x, y)) return;
    if (caster == nullptr) caster = CurrentPlayer;
    // A mine spell not set off by a mine only lays mines. When fromMine is set, the effects run
    // instead. A permanent mine spell both lays its mines and runs its effects at once.
    if (spell->mine != 0 && !fromMine) {
        LayMines(spell, x, y, caster);
        if (!spell->minePermanent) return;
    }
    // The square, caster, target item and cause start the shared call state that every action
    // reads and may change.
    ApplyEffectsFrom(EffectCall{spell, x, y, caster, targetItem, cause, isDirectCast}, 0);
}
