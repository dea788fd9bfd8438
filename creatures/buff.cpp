/*
 * Saves and restores buffs as a versioned stream. Write and the reading constructor walk the same
 * fields in the same order, and the stream's SaveVersion decides which fields exist, how many
 * secondary modifiers there are and whether hooks carry a taxon. Hook spells travel by name and
 * are looked up again in the spell database when read. Icon sprites are loaded from the icon file
 * names, both on construction by name and after a successful read. A change to either side of the
 * format has to be made to the other at the same place.
 */
#include "creatures/buff.h"

#include <algorithm>
#include <cstdio>

#include "creatures/icon_art.h"
#include "creatures/spell.h"

// Copies every animation field one by one and leaves the rest of the base Bob as a fresh object
// has it, which is what lets Buff keep its defaulted copy constructor and assignment.
void CopyableBob::CopyState(const CopyableBob& other) {
    x = other.x;
    y = other.y;
    playing = other.playing;
    loop = other.loop;
    finished = other.finished;
    deleteWhenDone = other.deleteWhenDone;
    locked = other.locked;
    centreVertically = other.centreVertically;
    frame = other.frame;
    frameTimer = other.frameTimer;
    sprite = other.sprite;
    highlight = other.highlight;
}

namespace {

// Fields that a stream of version 1.0.p and later holds.
bool From(const SaveVersion& version, int32_t patch) { return version.AtLeast(1, 0, patch); }

// How many secondary modifiers a stream of this version holds.
int32_t SecondaryModCount(const SaveVersion& version) {
    // Example: a 1.0.7 stream holds 23 secondary modifiers and a 1.0.5 stream holds 22. Only from
    // 1.0.8 on is the whole array present, so modifiers past those counts keep their zero default
    // when an older stream is read.
    if (From(version, 8)) return kSecondaryStatCount;
    if (From(version, 7)) return 23;
    return 22;
}

// A presence byte comes first: 0 for no spell, or 1 followed by the spell's name.
bool WriteSpellRef(SaveWriter& out, const Spell* spell) {
    if (spell == nullptr) return out.WriteByte(0);
    bool ok = out.WriteByte(1);
    // The name is written even when the flag write failed, because the write sits on the left of
    // `&& ok` and always runs; Write uses this pattern for every field.
    return out.WriteString(spell->name) && ok;
}

// A name the database no longer finds comes back null, which leaves the hook unset.
Spell* ReadSpellRef(SaveReader& in) {
    if (in.ReadByte() == 0) return nullptr;
    const std::string name = in.ReadString();
    return spellDBFindByName(name.c_str());
}

// withTaxa is false for streams before 1.0.8, which hold only the spell and percentage for the two
// oldest hooks.
bool WriteHook(SaveWriter& out, const BuffHook& hook, bool withTaxa) {
    bool ok = WriteSpellRef(out, hook.spell);
    ok = out.WriteInt32(hook.percentage) && ok;
    if (withTaxa) ok = out.WriteString(hook.taxa) && ok;
    return ok;
}

// When the stream carries no taxon, taxa keeps its previous value, which is empty by default.
void ReadHook(SaveReader& in, BuffHook& hook, bool withTaxa) {
    hook.spell = ReadSpellRef(in);
    hook.percentage = in.ReadInt32();
    if (withTaxa) hook.taxa = in.ReadString();
}

}  // namespace

Buff::Buff(const std::string& buffName, const std::string& iconFile) : name(buffName), icon(iconFile) {
    LoadIconSprites();
}

Buff::~Buff() = default;

// An empty file name gives a null sprite instead of a load attempt.
void Buff::LoadIconSprites() {
    iconSprite = icon.empty() ? nullptr : LoadIconSprite(icon, icon, IconLoad::BuffIcon);
    smallIconSprite = smallIcon.empty() ? nullptr : LoadIconSprite(smallIcon, smallIcon, IconLoad::BuffIcon);
}

bool Buff::Write(SaveWriter& out) const {
    const SaveVersion& v = out.version;
    bool ok = true;
    // Each write runs before `&& ok` is tested, so one failure does not stop the rest of the buff
    // from being written; the result only reports it.
    for (int32_t i = 0; i < kPrimaryStatCount; ++i) ok = out.WriteInt32(primaryMods[i]) && ok;
    const int32_t secondaries = SecondaryModCount(v);
    for (int32_t i = 0; i < secondaries; ++i) ok = out.WriteInt32(secondaryMods[i]) && ok;
    // Streams before 1.0.7 hold a block of 34 words here, written as zeros; the reading
    // constructor reads and discards them.
    if (!From(v, 7)) {
        for (int32_t i = 0; i < 34; ++i) ok = out.WriteInt32(0) && ok;
    }
    ok = out.WriteBool(fromItem) && ok;
    ok = out.WriteBool(hideTurns) && ok;
    ok = out.WriteBool(usesTimer) && ok;
    ok = out.WriteBool(bad) && ok;
    ok = out.WriteBool(expired) && ok;
    ok = out.WriteBool(removable) && ok;
    const bool taxa = From(v, 8);
    ok = WriteHook(out, targetHitEffect, taxa) && ok;
    if (From(v, 10)) ok = out.WriteBool(targetHitAfter) && ok;
    ok = WriteHook(out, playerHitEffect, taxa) && ok;
    // targetKill, thrown and crossbowShot exist only from 1.0.8 on, and they always carry a taxon.
    if (From(v, 8)) {
        for (const BuffHook* hook : {&targetKill, &thrown, &crossbowShot}) ok = WriteHook(out, *hook, true) && ok;
    }
    // The seven later hooks exist from 1.0.10 on, and the reader expects them in exactly this
    // order.
    if (From(v, 10)) {
        for (const BuffHook* hook : {&foodHook, &boozeHook, &consumableHook, &dodgeHook, &blockHook, &counterHook,
                                     &criticalHook}) {
            ok = WriteHook(out, *hook, true) && ok;
        }
    }
    // usesTimer and expired are written a second time here, and the reader keeps this second
    // value.
    ok = out.WriteBool(usesTimer) && ok;
    ok = out.WriteBool(expired) && ok;
    ok = out.WriteInt32(multiBuff) && ok;
    ok = out.WriteBool(applyToPlayer) && ok;
    ok = out.WriteBool(frozenTimer) && ok;
    ok = out.WriteBool(isArtifactBuff) && ok;
    ok = out.WriteBool(allowStacking) && ok;
    ok = out.WriteInt32(stackSize) && ok;
    ok = out.WriteInt32(brittle) && ok;
    ok = out.WriteInt32(attacks) && ok;
    ok = out.WriteInt32(manaUpkeep) && ok;
    ok = out.WriteInt32(upkeepCounter) && ok;
    ok = out.WriteString(name) && ok;
    ok = out.WriteString(description) && ok;
    ok = out.WriteString(gameplayText) && ok;
    ok = out.WriteBool(invisible) && ok;
    ok = out.WriteBool(extraFlag2) && ok;
    // Kept as a bool word although the field is a number.
    ok = out.WriteBool(destroyOnMove) && ok;
    ok = out.WriteDamageArray(damage) && ok;
    ok = out.WriteDamageArray(resist) && ok;
    ok = out.WriteBool(self) && ok;
    ok = out.WriteString(extraText) && ok;
    ok = out.WriteInt32(turnsLeft) && ok;
    ok = out.WriteInt32(displayCount) && ok;
    ok = out.WriteString(icon) && ok;
    ok = out.WriteString(smallIcon) && ok;
    // The last fields are each present only from the patch named in their test.
    if (From(v, 6)) ok = out.WriteBool(extraFlag) && ok;
    if (From(v, 7)) ok = out.WriteBool(mute) && ok;
    if (From(v, 8)) {
        ok = out.WriteBool(isPolymorph) && ok;
        ok = out.WriteString(polymorphName) && ok;
        ok = out.WriteBool(digglegod) && ok;
    }
    return ok;
}

// Any field the stream's version lacks keeps its member default. Of the values read, only
// multiBuff is checked.
Buff::Buff(SaveReader& in) {
    const SaveVersion v = in.version;
    for (int32_t i = 0; i < kPrimaryStatCount; ++i) primaryMods[i] = in.ReadInt32();
    const int32_t secondaries = SecondaryModCount(v);
    for (int32_t i = 0; i < secondaries; ++i) secondaryMods[i] = in.ReadInt32();
    if (!From(v, 7)) {
        for (int32_t i = 0; i < 34; ++i) in.ReadInt32();
    }
    fromItem = in.ReadBool();
    hideTurns = in.ReadBool();
    usesTimer = in.ReadBool();
    bad = in.ReadBool();
    expired = in.ReadBool();
    removable = in.ReadBool();
    const bool taxa = From(v, 8);
    ReadHook(in, targetHitEffect, taxa);
    if (From(v, 10)) targetHitAfter = in.ReadBool();
    ReadHook(in, playerHitEffect, taxa);
    if (From(v, 8)) {
        for (BuffHook* hook : {&targetKill, &thrown, &crossbowShot}) ReadHook(in, *hook, true);
    }
    if (From(v, 10)) {
        for (BuffHook* hook : {&foodHook, &boozeHook, &consumableHook, &dodgeHook, &blockHook, &counterHook,
                               &criticalHook}) {
            ReadHook(in, *hook, true);
        }
    }
    // The second copies of these two are the ones that count.
    usesTimer = in.ReadBool();
    expired = in.ReadBool();
    multiBuff = in.ReadInt32();
    // An out-of-range value is clamped and reported: 15 becomes kMaxMultiBuff and -2 becomes 0.
    // Once the stream has failed, the value is left as read and nothing is printed.
    if (!in.Failed() && (multiBuff < 0 || multiBuff > kMaxMultiBuff)) {
        const int32_t bounded = std::clamp(multiBuff, 0, kMaxMultiBuff);
        std::fprintf(stderr, "Buff: saved multiBuff %d is outside 0..%d; using %d\n", multiBuff, kMaxMultiBuff,
                     bounded);
        multiBuff = bounded;
    }
    applyToPlayer = in.ReadBool();
    frozenTimer = in.ReadBool();
    isArtifactBuff = in.ReadBool();
    allowStacking = in.ReadBool();
    stackSize = in.ReadInt32();
    brittle = in.ReadInt32();
    attacks = in.ReadInt32();
    manaUpkeep = in.ReadInt32();
    upkeepCounter = in.ReadInt32();
    name = in.ReadString();
    description = in.ReadString();
    gameplayText = in.ReadString();
    invisible = in.ReadBool();
    extraFlag2 = in.ReadBool();
    // The bool word becomes 0 or 1, so only those two values survive a save and reload.
    destroyOnMove = in.ReadBool() ? 1 : 0;
    in.ReadDamageArray(damage);
    in.ReadDamageArray(resist);
    self = in.ReadBool();
    extraText = in.ReadString();
    turnsLeft = in.ReadInt32();
    displayCount = in.ReadInt32();
    icon = in.ReadString();
    smallIcon = in.ReadString();
    if (From(v, 6)) extraFlag = in.ReadBool();
    if (From(v, 7)) mute = in.ReadBool();
    if (From(v, 8)) {
        isPolymorph = in.ReadBool();
        polymorphName = in.ReadString();
        digglegod = in.ReadBool();
    }
    // Sprites are loaded only when every read succeeded; after a failure, iconSprite and
    // smallIconSprite stay null.
    if (!in.Failed()) LoadIconSprites();
}

// Two buffs with equal names but different icon files count as two kinds.
bool SameBuffKind(const Buff& a, const Buff& b) {
    return a.name == b.name && a.icon == b.icon;
}
