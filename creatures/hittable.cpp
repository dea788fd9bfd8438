/*
 * Buff modifiers flow through ApplyModifiers into the bonus arrays and straight into health and
 * mana. RecalculateStats, which is empty here and overridden, then forms the current values before
 * health and mana are clamped to the new maxima. Once per turn UpdateBuffs counts buffs down and
 * TickSpellTriggers fires pending casts, deferring each through AfterPostedEvents so it resolves
 * after what was already posted. Saving writes this block after the GameObj block, and loading
 * reads it in the same order, with a secondary count that depends on the stream version.
 */
#include "creatures/hittable.h"

#include <algorithm>
#include <memory>

#include "core/class_registry.h"
#include "core/random.h"
#include "creatures/player.h"
#include "creatures/spell.h"
#include "items_fixtures/item.h"
#include "levels/level.h"
#include "levels/tile_effects.h"
#include "media/screen_events.h"
#include "media/sound.h"
#include "media/sprite.h"
#include "store_platform/stats.h"
#include "store_platform/store.h"

SERIALIZABLE_REGISTRATION(Hittable);

namespace {

const char* const kThaumiteConsumption = "Thaumite Consumption";

// How many secondary statistics a stream of this version holds.
int32_t SavedSecondaryCount(const SaveVersion& version) {
    // Streams before 1.0.7 hold 22 secondaries and 1.0.7 holds 23; the statistics past that count
    // are neither written nor read, so on load they keep their constructor values.
    if (version.AtLeast(1, 0, 8)) return kSecondaryStatCount;
    if (version.AtLeast(1, 0, 7)) return 23;
    return 22;
}

void GrantAchievement(const char* name) {
    AwardAchievement(name);
}

bool IsWeaponGranted(const Buff* buff) {
    // Buffs from an item of type 1 change resistances only; ApplyModifiers leaves damageBonus
    // alone for them.
    return buff->fromItem && buff->item != nullptr && buff->item->type == 1;
}

}  // namespace

Hittable::Hittable() {
    // Percents start at 100 so that a statistic with no percent modifier keeps its full value.
    std::fill(std::begin(statPercent), std::end(statPercent), 100);
    std::fill(std::begin(primaryPercent), std::end(primaryPercent), 100);
}

Hittable::Hittable(SaveReader& in) : GameObj(in) {
    // Filled before ReadBlock so that secondaries an older stream does not hold stay at 100.
    std::fill(std::begin(statPercent), std::end(statPercent), 100);
    std::fill(std::begin(primaryPercent), std::end(primaryPercent), 100);
    ReadBlock(in);
}

Hittable::~Hittable() {
    spellTriggers.clear();
    // A buff granted by an item belongs to the item.
    for (Buff* buff : buffs) {
        if (!(buff->fromItem && buff->item != nullptr)) delete buff;
    }
    buffs.clear();
}

uint32_t Hittable::GetClassHash() { return GetRegisteredClassHash("Hittable"); }
int32_t Hittable::GetClassIndex() { return GetRegisteredClassIndex("Hittable"); }

bool Hittable::Save(SaveWriter& out) {
    // Each write sits before && ok, so it still runs after an earlier failure; the result is false
    // if any write failed.
    bool ok = GameObj::Save(out);
    ok = out.WriteBool(isOiled) && ok;
    ok = out.WriteBool(isBurning) && ok;
    ok = out.WriteInt32(burnTurns) && ok;
    ok = out.WriteBool(isBleeding) && ok;
    ok = out.WriteInt32(bleedTurns) && ok;
    ok = out.WriteInt32(stunTurns) && ok;
    ok = out.WriteDamageArray(damageBonus) && ok;
    ok = out.WriteDamageArray(resistance) && ok;
    const int32_t secondaries = SavedSecondaryCount(out.version);
    for (int32_t i = 0; i < secondaries; ++i) {
        ok = out.WriteInt32(statBase[i]) && ok;
        ok = out.WriteInt32(statBonus[i]) && ok;
        ok = out.WriteInt32(statPercent[i]) && ok;
        ok = out.WriteInt32(stat[i]) && ok;
    }
    for (int32_t i = 0; i < kPrimaryStatCount; ++i) {
        ok = out.WriteInt32(primaryBase[i]) && ok;
        ok = out.WriteInt32(primaryBonus[i]) && ok;
        ok = out.WriteInt32(primaryPercent[i]) && ok;
        ok = out.WriteInt32(primary[i]) && ok;
    }
    return ok;
}

void Hittable::ReadBlock(SaveReader& in) {
    // Fields must be read in exactly the order Save writes them.
    isOiled = in.ReadBool();
    isBurning = in.ReadBool();
    burnTurns = in.ReadInt32();
    isBleeding = in.ReadBool();
    bleedTurns = in.ReadInt32();
    stunTurns = in.ReadInt32();
    in.ReadDamageArray(damageBonus);
    in.ReadDamageArray(resistance);
    const int32_t secondaries = SavedSecondaryCount(in.version);
    for (int32_t i = 0; i < secondaries; ++i) {
        statBase[i] = in.ReadInt32();
        statBonus[i] = in.ReadInt32();
        statPercent[i] = in.ReadInt32();
        stat[i] = in.ReadInt32();
    }
    for (int32_t i = 0; i < kPrimaryStatCount; ++i) {
        primaryBase[i] = in.ReadInt32();
        primaryBonus[i] = in.ReadInt32();
        primaryPercent[i] = in.ReadInt32();
        primary[i] = in.ReadInt32();
    }
}

void Hittable::RecalculateStats() {}

const char* Hittable::LosingAllHealthCause() {
    // The pronoun comes from the current hero's flag, whichever creature dies; with no hero it is
    // "his".
    const bool female = CurrentPlayer != nullptr && CurrentPlayer->female != 0;
    return female ? "by losing all her health" : "by losing all his health";
}

bool Hittable::ApplyModifiers(const Buff* buff, int32_t sign) {
    bool lethal = false;
    const bool weapon = IsWeaponGranted(buff);
    for (int32_t t = 0; t < kDamageTypeCount; ++t) {
        if (!weapon) damageBonus[t] += sign * buff->damage[t];
        resistance[t] += sign * buff->resist[t];
    }
    for (int32_t i = 0; i < kSecondaryStatCount; ++i) {
        // A life or mana modifier also moves the current health or mana by the same amount, so a
        // buff of +20 life adds 20 to both the maximum and the health, and taking it off removes
        // both.
        const int32_t m = sign * buff->secondaryMods[i];
        if (m == 0) continue;
        statBonus[i] += m;
        if (i == kStatLife) {
            health += m;
            // Only a life change sets the flag; mana may drop below zero here, and AddBuff and
            // RemoveBuff floor it afterwards.
            if (health <= 0) lethal = true;
        } else if (i == kStatMana) {
            mana += m;
        }
    }
    for (int32_t i = 0; i < kPrimaryStatCount; ++i) primaryBonus[i] += sign * buff->primaryMods[i];
    return lethal;
}

void Hittable::AddBuff(Buff* buff) {
    if (buff == nullptr) return;
    buffs.push_back(buff);
    const bool lethal = ApplyModifiers(buff, 1);
    RecalculateStats();
    // During a load the modifiers go on with no clamping and no death checks.
    if (restoringBuffs) return;
    health = std::min(health, stat[kStatLife]);
    mana = std::min(mana, stat[kStatMana]);
    // A buff that empties the maximum or the health kills: first a 10-point blow with the cause
    // text, then 1000 more if health is still at or below zero.
    if (stat[kStatLife] <= 0 || health <= 0 || lethal) {
        TakeDamage(10, nullptr, LosingAllHealthCause(), 0, 0);
        if (health <= 0) TakeDamage(1000, nullptr, LosingAllHealthCause(), 0, 0);
    }
    if (mana < 0) mana = 0;
}

void Hittable::RemoveBuff(Buff* buff) {
    if (buff == nullptr) return;
    ApplyModifiers(buff, -1);
    RecalculateStats();
    // Losing a life bonus can push health to zero or below, through this clamp or through the
    // subtraction; that death names the buff wearing off as its cause.
    health = std::min(health, stat[kStatLife]);
    mana = std::min(mana, stat[kStatMana]);
    if (health <= 0) TakeDamage(1000, nullptr, "from a buff wearing off.", 0, 0);
    if (mana < 0) mana = 0;
}

void Hittable::UpdateBuffs() {
    // Indexed: RemoveBuff may reach code that appends to the list.
    for (size_t i = 0; i < buffs.size(); ++i) {
        Buff* buff = buffs[i];
        // A frozen timer leaves turnsLeft alone. Example: a timed buff with turnsLeft 1 goes to 0
        // on one turn and to -1 on the next, when it ends.
        if (!buff->frozenTimer) --buff->turnsLeft;
        // An expired buff always gives its modifiers back, frozen timer or not.
        if (buff->expired) {
            RemoveBuff(buff);
        } else if (!buff->frozenTimer && buff->turnsLeft < 0 && buff->usesTimer) {
            RemoveBuff(buff);
        }
    }
    // The second pass uses the same end test as the first, so every buff whose modifiers were
    // removed above is deleted, and only after the list no longer holds it.
    std::vector<Buff*> kept;
    kept.reserve(buffs.size());
    std::vector<Buff*> ended;
    for (Buff* buff : buffs) {
        const bool over = buff->expired || (buff->turnsLeft < 0 && !buff->frozenTimer && buff->usesTimer);
        (over ? ended : kept).push_back(buff);
    }
    buffs.swap(kept);
    for (Buff* buff : ended) delete buff;
}

void Hittable::AddStunTurns(int32_t turns) { stunTurns += turns; }

void Hittable::Update() {
    GameObj::Update();
    if (foodRegenLeft > 0) {
        // A pending food or drink point is spent on each update even at full health, so
        // regeneration does not bank up past the maximum.
        if (health < stat[kStatLife]) ++health;
        --foodRegenLeft;
    }
    if (boozeRegenLeft > 0) {
        if (mana < stat[kStatMana]) ++mana;
        --boozeRegenLeft;
    }
    TriggerSpellMines();
}

void Hittable::TickSpellTriggers() {
    Player* hero = CurrentPlayer;
    const bool isHero = hero != nullptr && static_cast<GameObj*>(hero) == static_cast<GameObj*>(this);
    // Whether the hero is alive, read once what was posted before has been shown: a cast's
    // strike may land only after its picture.
    const auto heroAlive = [hero]() { return CurrentPlayer == hero && hero != nullptr && hero->dead == 0; };
    bool thaumitesRunOut = false;
    for (auto it = spellTriggers.begin(); it != spellTriggers.end();) {
        SpellTrigger& trigger = *it;
        --trigger.turnsLeft;
        const bool expired = trigger.turnsLeft <= 0;
        // Whether it fires is decided once what the pass's earlier casts posted has been shown
        // and has struck: a repeating trigger fires only on a creature those strikes left alive.
        if (expired || trigger.repeats) {
            // Copied because the list entry may be erased below before the deferred cast runs.
            const SpellTrigger fired = trigger;
            AfterPostedEvents([this, fired, expired, isHero, hero, heroAlive]() {
                // A repeating trigger that has not run out fires only if the creature still has
                // health when the deferred step runs; an expired one fires regardless.
                const bool due = expired || (fired.repeats && health > 0);
                // The chance roll and the spell check happen at firing time; a failed roll does
                // not save an expired trigger, which is erased in this pass anyway.
                if (!due || PercentRoll() > fired.chance || fired.spell == nullptr) return;
                Spell* spell = fired.spell;
                if (!spell->sfx.empty()) PlaySFX(spell->sfx.c_str());
                const bool thaumites = isHero && spell->name == kThaumiteConsumption;
                // Read before the cast, so the death achievement goes only to a hero who was alive
                // until the thaumites struck.
                const bool heroWasAlive = thaumites && heroAlive();
                // The cast starts from the caster's square, else the hero's, else the creature's
                // own, and it always lands on the creature.
                const Hittable* from = fired.caster != nullptr ? fired.caster : hero;
                CastSpell(spell, from != nullptr ? from->x : x, from != nullptr ? from->y : y, x, y, fired.caster,
                          false, false);
                if (thaumites) {
                    // Deferred again so that the cast's own posted events resolve before the
                    // hero's death is read.
                    AfterPostedEvents([heroWasAlive, hero]() {
                        if (heroWasAlive && CurrentPlayer == hero && hero->dead != 0) {
                            GrantAchievement("ACHIEVEMENT_DEATH_BY_THAUMITES");
                        }
                    });
                }
            });
        }
        // A trigger whose turns have run out fires once and goes; one that started at 0 or
        // below goes after its single chance too.
        if (trigger.turnsLeft <= 0) {
            if (isHero && trigger.spell != nullptr && trigger.spell->name == kThaumiteConsumption) {
                thaumitesRunOut = true;
            }
            it = spellTriggers.erase(it);
        } else {
            ++it;
        }
    }
    // Thaumites that ran out were survived when the hero still lives once every strike of
    // this pass has landed.
    if (thaumitesRunOut) {
        AfterPostedEvents([heroAlive]() {
            if (heroAlive()) GrantAchievement("ACHIEVEMENT_SURVIVE_THAUMITES");
        });
    }
}

void Hittable::DropTriggersCausedBy(const Hittable* causer) {
    // Called for every monster still alive whenever one goes, so the common case (no timed
    // casts at all) costs no more than the test.
    if (causer == nullptr || spellTriggers.empty()) return;
    spellTriggers.remove_if([causer](const SpellTrigger& trigger) { return trigger.caster == causer; });
}

void Hittable::TriggerSpellMines() {
    // Dead creatures, creatures off the map and squares without mines set nothing off.
    if (health < 1 || cell == nullptr || level == nullptr || cell->mines.empty()) return;
    // Copied: a mine's effects may add or remove mines of this square.
    const std::vector<SpellMine*> mines = cell->mines.ToVector();
    for (SpellMine* mine : mines) {
        Spell* spell = mine->spell;
        if (spell == nullptr) continue;
        PlayEffectAtTile(x, y, spell->animSprite.c_str(), spell->animFrames, spell->animFramerate,
                         spell->animCenterEffect != 0, false);
        // A caster that is not a Hittable is passed as null.
        Hittable* caster = mine->caster != nullptr && mine->caster->IsHittable()
                               ? static_cast<Hittable*>(mine->caster)
                               : nullptr;
        ApplySpellEffects(spell, x, y, caster, true, nullptr, "from a spell mine", false);
    }
    // Removal waits until every mine has fired, so each mine in the copy goes off once; permanent
    // mines stay for the next visit.
    for (SpellMine* mine : mines) {
        if (mine->spell != nullptr && mine->spell->minePermanent) continue;
        level->RemoveSpellMine(mine);
    }
}

void Hittable::DrawBody(const MapView& view) { GameObj::Draw(view); }

void Hittable::Draw(const MapView& view) {
    DrawBody(view);
    if (health < 1) return;
    const int32_t bodyWidth = bob.FrameWidth();
    const int32_t bodyHeight = bob.FrameHeight();
    for (Buff* buff : buffs) {
        if (buff->halo == nullptr) continue;
        const int32_t haloWidth = buff->haloBob.FrameWidth();
        // Each halo is centred horizontally on the body, using the halo's own frame width.
        buff->halo->DrawFrame(bob.x + bodyWidth / 2 - haloWidth / 2, bob.y + bodyHeight - 128, buff->haloBob.frame);
    }
}

void Hittable::AdvanceAnimation(int32_t elapsedMs) {
    bob.Update(elapsedMs);
    for (Buff* buff : buffs) {
        if (buff->halo != nullptr) buff->haloBob.Update(elapsedMs);
    }
}
