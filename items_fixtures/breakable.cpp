/*
 * Implements the smashable fixtures. A Breakable gets its three sprites (intact, breaking, broken)
 * from either the branch tileset or its own sprite records. It counts hits against a needed total
 * and, once broken, drops its contents on its square. The statue of Zarnoch breaks at the first
 * blow and hands out experience, a statistic and an achievement. Player swings are posted as
 * events, and the hit or the broken state is applied from a callback only after the animation has
 * been seen. Pictures are rebuilt from state after construction and after each load.
 */
#include "items_fixtures/breakable.h"

#include <cstdio>

#include "core/command_state.h"
#include "core/tweak.h"
#include "creatures/player.h"
#include "items_fixtures/chest.h"
#include "items_fixtures/item.h"
#include "levels/branch_db.h"
#include "levels/level.h"
#include "levels/object_queue.h"
#include "media/effect_animation.h"
#include "media/eye_candy.h"
#include "media/screen_events.h"
#include "media/sound.h"
#include "media/sprite.h"
#include "store_platform/stats.h"

// In the order of the saved-class table.
FIXTURE_REGISTRATION(Breakable)
FIXTURE_REGISTRATION(ZarnochStatue)

namespace {

// The tileset entry of a breakable, or null with a diagnostic when the index is outside the
// branch's list (a save or a branch file that changed). No level or branch: null, quietly.
const BreakableDef* TilesetEntry(Level* onLevel, int32_t index) {
    const BranchRecord* branch = onLevel != nullptr ? onLevel->GetBranchRecord() : nullptr;
    if (branch == nullptr) return nullptr;
    const BreakableDef* def = branch->GetBreakable(index);
    // A missing tileset entry leaves the sprites null, and RefreshPicture then gives the
    // placeholder.
    if (def == nullptr) {
        std::printf("breakable: tileset index %d is outside the %zu breakables of branch %d; placeholder picture\n",
                    index, branch->breakables.size(), branch->id);
    }
    return def;
}

// A record without a name gives no sprite (nothing is requested as a file).
Sprite* MakeIfNamed(const SpriteRecord& record) {
    if (record.image.empty() && record.series.empty()) return nullptr;
    return record.MakeSprite();
}

}  // namespace

// ---- Breakable -----------------------------------------------------------------------------

Breakable::Breakable(Level* onLevel, int32_t tilesetIndex, int32_t hitsNeeded, int32_t hitsAlreadyTaken)
    : branchIndex(tilesetIndex), hitsNeededToBreak(hitsNeeded), hitsTaken(hitsAlreadyTaken) {
    // The constructors only set blocking flags that differ from the defaults and then build the
    // picture. At least one hit left keeps the default movement blocking.
    coversSquareAbove = 1;
    blocksSight = 0;
    RefreshPicture(onLevel);
}

Breakable::Breakable(Level* onLevel, const SpriteRecord* intact, const SpriteRecord* breaking,
                     const SpriteRecord* broken, int32_t hitsNeeded, int32_t hitsAlreadyTaken)
    : hitsNeededToBreak(hitsNeeded), hitsTaken(hitsAlreadyTaken), hasRecords(true) {
    // Records are copied, so the caller may release its own records afterwards.
    if (intact != nullptr) intactRecord = *intact;
    if (breaking != nullptr) breakingRecord = *breaking;
    if (broken != nullptr) brokenRecord = *broken;
    coversSquareAbove = 1;
    blocksSight = 0;
    RefreshPicture(onLevel);
}

Breakable::Breakable(SaveReader& in) : GameObj(in) {
    // The broken flag is stored before the index; newer saves use it only to keep the layout,
    // since broken is worked out from the hit counts.
    const bool brokenNow = in.ReadBool();
    branchIndex = in.ReadInt32();
    contents = ExpectItem(ReadEmbeddedObject(in), "breakable");
    if (in.version.AtLeast(kSaveV1_0_8)) {
        hitsNeededToBreak = in.ReadInt32();
        hitsTaken = in.ReadInt32();
        // Only custom breakables (index -1) carry sprite records in the stream.
        if (branchIndex == -1) {
            intactRecord.Read(in);
            breakingRecord.Read(in);
            brokenRecord.Read(in);
            hasRecords = true;
        }
    } else {
        // Old saves knew only broken or intact. Example: a broken one loads as 1 of 1 hits taken,
        // so IsBroken is true.
        hitsNeededToBreak = 1;
        hitsTaken = brokenNow ? 1 : 0;
    }
    RefreshPicture(level);
}

Breakable::~Breakable() { delete contents; }

bool Breakable::Save(SaveWriter& out) {
    bool ok = GameObj::Save(out);
    // The broken flag is derived from the hit counts at save time, which keeps the older layout
    // readable.
    ok = out.WriteBool(IsBroken() ? 1 : 0) && ok;
    ok = out.WriteInt32(branchIndex) && ok;
    ok = WriteEmbeddedObject(out, contents) && ok;
    // Hits and picture records came with 1.0.8; an older stream ends with the contents.
    if (!out.version.AtLeast(kSaveV1_0_8)) return ok;
    ok = out.WriteInt32(hitsNeededToBreak) && ok;
    ok = out.WriteInt32(hitsTaken) && ok;
    if (branchIndex == -1) {
        ok = intactRecord.Write(out) && ok;
        ok = breakingRecord.Write(out) && ok;
        ok = brokenRecord.Write(out) && ok;
    }
    return ok;
}

// Both texts compare the hits left with 1. Example: 3 needed and 2 taken gives "Break", while 1
// taken gives "Beat it".
std::string Breakable::GetDescription() {
    if (IsBroken()) return "It's broken.";
    return hitsNeededToBreak - hitsTaken == 1 ? "Break" : "Beat it";
}

const char* Breakable::GetActionVerb() {
    if (IsBroken()) return nullptr;
    return hitsNeededToBreak - hitsTaken == 1 ? "Break" : "Beat it";
}

int32_t Breakable::Activate() {
    // A broken breakable gets no swing, and Break returns 0 for it.
    if (IsBroken()) return Break();
    PlayerSwingAt(x, y, soundName.c_str());
    // The blow lands once the swing has been seen.
    AfterPostedEvents([this]() { Break(); });
    return 1;
}

void Breakable::Destroy() { QueueObjectDeletion(this); }

int32_t Breakable::Break() {
    // Extra hits after breaking are ignored, so "broken" is posted only once.
    if (IsBroken()) return 0;
    ++hitsTaken;
    AddRoomEvent("hit");
    if (!IsBroken()) {
        const int32_t frames = bob.sprite != nullptr ? bob.sprite->frameCount : 1;
        // Each hit shows the next damage frame, capped at the last frame. Example: 4 hits needed
        // on a 2-frame sprite show frame 1 after hits 1, 2 and 3.
        bob.frame = hitsTaken < frames - 1 ? hitsTaken : frames - 1;
        if (bob.frame < 0) bob.frame = 0;
        return 1;
    }
    AddRoomEvent("broken");
    // It lies broken, open and emptied once it has been seen to break.
    PostBobToEnd(&bob, secondSprite, [this]() {
        ShowState();
        blocksMovement = 0;
        blocksSight = 0;
        if (contents != nullptr) {
            // The contents are handed to the move queue and the field is cleared, so the
            // destructor no longer deletes them.
            QueueObjectMove(contents, x, y, level);
            contents = nullptr;
        }
    });
    return 1;
}

void Breakable::RefreshPicture(Level* onLevel) {
    // Rebuilding starts from null so that nothing from an earlier picture survives a failed
    // lookup.
    firstSprite = secondSprite = thirdSprite = nullptr;
    if (branchIndex != -1) {
        const BreakableDef* def = TilesetEntry(onLevel, branchIndex);
        if (def != nullptr) {
            if ((CmdLine.debugFlags & kDebugLoads) != 0) std::printf("loading breakable: name: %s\n", def->name.c_str());
            name = def->name;
            soundName = def->sfx.empty() ? "breakable" : def->sfx;
            firstSprite = def->sprite;
            // Missing break or broken pictures fall back to the intact one.
            secondSprite = def->breakSprite != nullptr ? def->breakSprite : firstSprite;
            thirdSprite = def->brokenSprite != nullptr ? def->brokenSprite : firstSprite;
        }
    } else if (hasRecords) {
        firstSprite = MakeIfNamed(intactRecord);
        secondSprite = MakeIfNamed(breakingRecord);
        thirdSprite = MakeIfNamed(brokenRecord);
    } else {
        // An old save's custom breakable has no records, so it can only wear the placeholder.
        std::printf("breakable: a custom breakable of an old save has no pictures; placeholder picture\n");
    }
    // Never without a picture: what cannot be had wears the placeholder.
    if (firstSprite == nullptr) firstSprite = FixturePlaceholderSprite();
    // The fallbacks run after the placeholder is set, so all three sprites are always non-null
    // here.
    if (secondSprite == nullptr) secondSprite = firstSprite;
    if (thirdSprite == nullptr) thirdSprite = firstSprite;
    ShowState();
}

void Breakable::ShowState() {
    anchorMode = 1;
    bob.playing = false;
    bob.loop = false;
    bob.finished = false;
    bob.frameTimer = 0;
    if (!IsBroken()) {
        // A locked bob keeps its sprite while intact; only the frame is reset.
        if (!bob.locked && bob.sprite != firstSprite && firstSprite != nullptr) bob.SetSprite(firstSprite);
        bob.frame = 0;
    } else {
        if (thirdSprite != nullptr) bob.SetSprite(thirdSprite);
        // Broken shows the last frame of the broken sprite.
        ShowFixtureFrame(*this, thirdSprite != nullptr ? thirdSprite->frameCount - 1 : 0);
    }
    bob.playing = false;
    bob.loop = false;
}

// ---- ZarnochStatue -------------------------------------------------------------------------

ZarnochStatue::ZarnochStatue() {
    coversSquareAbove = 1;
    RefreshPicture();
}

ZarnochStatue::ZarnochStatue(SaveReader& in) : GameObj(in) {
    broken = in.ReadBool() ? 1 : 0;
    // A statue loaded broken must be passable, because the crumble callback that clears blocking
    // does not run again.
    if (broken != 0) blocksMovement = 0;
    RefreshPicture();
}

bool ZarnochStatue::Save(SaveWriter& out) {
    bool ok = GameObj::Save(out);
    return out.WriteBool(broken) && ok;
}

int32_t ZarnochStatue::Activate() {
    // Activating a broken statue does nothing and returns 0.
    if (broken != 0) return 0;
    PlayerSwingAt(x, y, "breakable");
    AfterPostedEvents([this]() { HitByPlayer(); });
    return 1;
}

int32_t ZarnochStatue::BumpedByPlayer() {
    // Bumping checks movement blocking, not broken. Between the first blow and the end of the
    // crumble the statue still blocks, so a bump swings again, but Shatter returns early.
    if (blocksMovement == 0) return 0;
    PlayerSwingAt(x, y, "breakable");
    AfterPostedEvents([this]() { HitByPlayer(); });
    return 1;
}

void ZarnochStatue::Shatter() {
    if (broken != 0) return;
    // Broken from the first blow: a second one while it crumbles finds nothing to break.
    broken = 1;
    // The crumble animation is fetched or loaded by name each time a statue breaks.
    Sprite* breaking = SpriteMgr_GetOrLoadSeries("zarnoch_statue_break", "dungeon/state_zarnoch_break/state_zarnoch_break",
                                                 4, 0, 60, 1);
    // The rubble, the vandal's reward and the count come once it has been seen to crumble.
    PostBobToEnd(&bob, breaking, [this]() {
        RefreshPicture();
        blocksMovement = 0;
        blocksSight = 0;
        PlaySFX("vandalism");
        if (Sprite* icon = EyeCandyIcons.heroicVandalism) {
            // The icon is centred over the statue's current frame.
            SpawnEyeCandy(bob.x + bob.FrameWidth() / 2 - icon->width / 2, bob.y + 96, icon, 1, 0);
        }
        if (CurrentPlayer != nullptr) {
            const int32_t depth = level != nullptr ? level->depth : 0;
            // Experience grows with depth. Example: a tweak of 10 at depth 2 gives 10 x 3 = 30.
            CurrentPlayer->AddExperience(GetTweakInt("zarnoch statue break exp") * (depth + 1), 0);
        }
        AddToStat("STAT_HEROIC_VANDALISMS", 1);
        // The statistic goes up by one per statue, and the achievement is awarded when the count
        // reads exactly 500 after this increment.
        if (GetStatInt("STAT_HEROIC_VANDALISMS") == 500) AwardAchievement("ACHIEVEMENT_THE_CRITIC");
    });
}

void ZarnochStatue::RefreshPicture() {
    if (broken != 0) {
        // The picture follows the broken flag alone, so a loaded or just-crumbled statue shows the
        // right sprite without any animation state.
        ShowFixtureSprite(*this, "zarnochstatue_broken", "dungeon/statue_zarnoch_broken.png", false);
    } else {
        ShowFixtureSprite(*this, "zarnochstatue", "dungeon/statue_zarnoch.png", false);
    }
}
