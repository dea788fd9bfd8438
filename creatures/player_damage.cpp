// The hero's damage intake and death.
#include <cstdio>
#include <string>

#include "core/presentation_random.h"
#include "core/random.h"
#include "shell/shell_services.h"
#include "creatures/combat.h"
#include "creatures/player.h"
#include "interface/ui_services.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/splat.h"
#include "levels/level.h"
#include "levels/object_queue.h"
#include "levels/play_flags.h"
#include "media/effect_animation.h"
#include "media/music.h"
#include "media/sound.h"
#include "media/sprite.h"

namespace {

// Skill id passed to GetSkillLevel; any level above zero makes the hero ichorous, which swaps
// blood splats for ichor and changes the half-health sound.
constexpr int32_t kIchorSkill = 13;

// Causes of death that carry their own achievement. A killer whose name begins with a vowel
// is named with "an"; the older wording with "a" still counts.
struct DeathCauseAchievement {
    const char* cause;
    const char* achievement;
};

// Matched only on death, by exact string equality against deathCause. Several entries may grant
// the same achievement to cover variant wordings, and a cause matching no entry grants nothing.
const DeathCauseAchievement kDeathCauses[] = {
    {"by ignoring the boil water advisory", "ACHIEVEMENT_DONT_DRINK_THE_WATER"},
    {"in an accident of podiatry", "ACHIEVEMENT_DEATH_BY_DOOR"},
    {"by sticking his foot through Death's door", "ACHIEVEMENT_DEATH_BY_DOOR"},
    {"by sticking her foot through Death's door", "ACHIEVEMENT_DEATH_BY_DOOR"},
    {"by a Diggle", "ACHIEVEMENT_DEATH_BY_DIGGLE"},
    {"by a Sickly Diggle", "ACHIEVEMENT_DEATH_BY_SICKLY_DIGGLE"},
    {"by Brax", "ACHIEVEMENT_DEATH_BY_BRAX"},
    {"by a Dread Collector", "ACHIEVEMENT_DEATH_BY_DREAD_COLLECTOR"},
    {"by Dread Collector", "ACHIEVEMENT_DEATH_BY_DREAD_COLLECTOR"},
    {"by an Enraged Diggle", "ACHIEVEMENT_DEATH_BY_ENRAGED_DIGGLE"},
    {"by a Enraged Diggle", "ACHIEVEMENT_DEATH_BY_ENRAGED_DIGGLE"},
    {"by a Thrusty", "ACHIEVEMENT_DEATH_BY_THRUSTY"},
    {"by Lord Zarnoch", "ACHIEVEMENT_ITS_MY_DUNGEON"},
    {"by a Diggle Commando", "ACHIEVEMENT_DEATH_BY_DIGGLE_COMMANDO"},
    {"by an Arch Diggle", "ACHIEVEMENT_DEATH_BY_ARCH_DIGGLE"},
    {"by a Arch Diggle", "ACHIEVEMENT_DEATH_BY_ARCH_DIGGLE"},
    {"by a Muscle Diggle", "ACHIEVEMENT_DEATH_BY_MUSCLE_DIGGLE"},
};

// The depth of the previous death in this process, and whether there was one.
int32_t PreviousDeathDepth = 0;
// Lives only as long as the process; each death reads this together with PreviousDeathDepth and
// then updates both.
bool DiedBefore = false;

// Appends PresentationRandomInt(count) + 1 to stem. If the draw runs from 0 to count - 1,
// ("blood", 3) names blood1, blood2 or blood3.
void PlayOneOf(const char* stem, int32_t count) {
    const int32_t pick = PresentationRandomInt(count) + 1;
    const std::string name = stem + std::to_string(pick);
    PlaySFX(name.c_str());
}

}  // namespace

// The attacker is dropped here, and ApplyDamage ignores the last argument as well.
int32_t Player::TakeDamage(int32_t amount, GameObj*, const std::string& cause, int32_t damageType, int32_t unused) {
    return ApplyDamage(amount, cause, damageType, unused);
}

// Returns 0 only when the hero is already dead. Any other call returns 1, whether or not the blow
// kills.
int32_t Player::ApplyDamage(int32_t amount, const std::string& cause, int32_t damageType, int32_t) {
    if (dead) return 0;
    const int32_t before = health;
    InterruptWalk();
    // A blow starts the wait for natural regeneration again.
    healthRegenCounter = 0;
    health -= amount;

    const int32_t maximum = stat[kStatLife];
    const bool ichorous = GetSkillLevel(kIchorSkill) > 0;
    // Fires only on the blow that crosses a mark, using integer division. With a maximum of 40 the
    // marks are 10 and 20, so going from 12 to 9 plays the critical sound. The quarter is tested
    // first, so a blow crossing both marks plays only that sound.
    if (health < maximum / 4 && before >= maximum / 4) {
        PlayOneOf("healthcritical", 3);
    } else if (health < maximum / 2 && before >= maximum / 2) {
        if (!ichorous) {
            PlayOneOf("healthlow", 2);
        } else if (health < maximum / 3) {
            PlayOneOf("blood", 3);
        }
    }
    // Health is not yet clamped here, so the printed HP can be negative.
    std::printf("Player takes %i damage! Remaining HP: %i/%i\n", amount, health, maximum);

    Level* onLevel = GameObj::level;
    // Blood on the hero's square, one splat at most.
    if (onLevel != nullptr && !SquareHasSplat(onLevel, x, y)) {
        const int32_t variant = RandomInt(6);
        Splat* splat = new Splat(onLevel, ichorous ? "ichor" : "blood", variant);
        QueueObjectMove(splat, x, y, onLevel);
    }
    // The sound tests above used the unclamped value.
    if (health < 0) health = 0;
    if (health > 0) {
        // Queued: the idle animation set below holds for the rest of the turn, and the hit
        // starts with the turn's other queued animations.
        PlayHitAnimation();
        SetPortraitExpression(6);
    }
    // Set on every blow, so on death it holds the final blow's cause, which the loop below
    // compares.
    deathCause = cause;
    // Counts down every brittle buff on each hit, the killing one included. At zero the buff's
    // turns, attacks and upkeep are cleared and it is marked expired. Null buffs and buffs with
    // brittle at 0 are skipped.
    for (Buff* buff : buffs) {
        if (buff == nullptr || buff->brittle <= 0) continue;
        if (--buff->brittle == 0) {
            buff->turnsLeft = 0;
            buff->attacks = 0;
            buff->manaUpkeep = 0;
            buff->expired = true;
        }
    }
    if (health > 0) {
        SetIdleAnimation();
        return 1;
    }

    health = 0;
    // Later calls stop at the dead check on entry.
    dead = 1;
    PlayMusic("tunes/death-open.ogg", "tunes/death-repeat.ogg");
    PendingMusicChange = true;
    if (TutorialFlag) GrantCombatAchievement("ACHIEVEMENT_HEROIC_FAILURE");
    for (const DeathCauseAchievement& entry : kDeathCauses) {
        if (deathCause == entry.cause) GrantCombatAchievement(entry.achievement);
    }
    const int32_t depth = onLevel != nullptr ? onLevel->depth : 0;
    // Granted when this death and the previous one in this process were both at depth 0, with
    // lastBuild nonzero. A missing level counts as depth 0.
    if (PreviousDeathDepth == 0 && depth == 0 && DiedBefore && lastBuild != 0) {
        GrantCombatAchievement("ACHIEVEMENT_NORMANDY");
    }
    DiedBefore = true;
    PreviousDeathDepth = depth;
    FlushInput();
    PutBackCursorItem(x, y);

    int32_t anim = kHeroDieR;
    // Only toxic damage picks a poison animation, chosen by facing. Every other damage type uses
    // kHeroDieR whatever the facing.
    if (damageType == kDamageToxic) anim = facing == 1 ? kHeroPoisonL : kHeroPoisonR;
    Sprite* death = heroAnimations[anim];
    // Without a sprite no animation is posted, yet the hero stays dead.
    if (death != nullptr) {
        PostBobToEnd(&bob, death, [this, death]() {
            // The hero stays down on the last frame.
            bob.SetSprite(death);
            bob.loop = false;
            bob.playing = false;
            // The guard keeps an empty sprite at frame 0 rather than -1.
            bob.frame = death->frameCount > 0 ? death->frameCount - 1 : 0;
            bob.finished = true;
        });
    }
    return 1;
}
