// Casting: the hero's mana cost and cast, the target pre-check, the taxa test, CastSpell by
// target type and the copies of a spell's buff templates.
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

#include "core/event_log.h"
#include "core/presentation_random.h"
#include "core/random.h"
#include "shell/shell_services.h"
#include "creatures/ability.h"
#include "creatures/hittable.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"
#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "creatures/spell.h"
#include "interface/ui_services.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_db.h"
#include "levels/level.h"
#include "levels/object_queue.h"
#include "levels/play_flags.h"
#include "levels/tile_effects.h"
#include "levels/tutorial.h"
#include "media/bob.h"
#include "media/effect_animation.h"
#include "media/screen_events.h"
#include "media/sound.h"
#include "media/sprite.h"
#include "media/ticker.h"

// Only PlayerCastSelectedSpell reads these three; it copies the target square into its run at
// once, so changing them during a cast does not move it.
Spell* SelectedSpell = nullptr;
int32_t SpellTargetX = 0;
int32_t SpellTargetY = 0;
// All entries start unset until level generation fills them in.
SpellLevelServices SpellLevel;
// Null means no recording; CastSpell logs each call, null spell included, before any other check.
SpellCallLog* SpellCallRecorder = nullptr;
// While null, the Item case of CastSpell finds no item and returns 0.
Item* (*SpellItemUnderPointer)() = nullptr;

namespace {

// The cause of the cast under way (CastSpellWithCause). What lands later keeps a copy of it
// (UnderCastCause): the caller's text is gone by then.
const char* gCastCause = nullptr;

// Shared by the Adjacent, AdjacentWall and TargetAdjacentCorpse refusals in CastSpell.
const char* const kMustBeNext = "You must be next to your target to use this ability!";

// False whenever no level is loaded, so deferred strikes that run after the level has gone do
// nothing.
bool OnLevel(int32_t x, int32_t y) { return CurrentLevel != nullptr && CurrentLevel->IsInside(x, y); }

// A missing level or a square with no cell counts as unseen; this decides whether pictures are
// drawn at all.
bool SquareVisible(int32_t x, int32_t y) {
    const LevelCell* cell = CurrentLevel != nullptr ? CurrentLevel->GetCell(x, y) : nullptr;
    return cell != nullptr && cell->HasFlag(SquareFlag::Visible);
}

// The spell's own animation at a square.
void ShowAt(const Spell* spell, int32_t x, int32_t y, bool wait, std::function<void()> then = nullptr) {
    // A nonzero animCenterEffect becomes the centring flag; `then` is handed straight to the
    // effect player.
    PlayEffectAtTile(x, y, spell->animSprite.c_str(), spell->animFrames, spell->animFramerate,
                     spell->animCenterEffect != 0, wait, std::move(then));
}

// Off-level squares are skipped. Effects run before buffs, as a direct cast with no mine, no item
// and no cause of its own.
void Hit(Spell* spell, int32_t x, int32_t y, Hittable* caster) {
    if (!OnLevel(x, y)) return;
    ApplySpellEffects(spell, x, y, caster, false, nullptr, nullptr, true);
    ApplySpellBuffsAtSquare(spell, x, y, caster);
}

// Reads CurrentLevel without a null test, so it must only run while a level is loaded. Any one
// hittable object in the cell is enough.
bool HoldsHittable(int32_t x, int32_t y) {
    const LevelCell* cell = CurrentLevel->GetCell(x, y);
    if (cell == nullptr) return false;
    for (GameObj* obj : cell->contents) {
        if (obj != nullptr && obj->IsHittable()) return true;
    }
    return false;
}

// The picture does not hold up the strike: both are started together, and queued animations are
// kicked off afterwards. It always answers 1, even if Hit skipped an off-level square.
int32_t AdjacentSuccess(Spell* spell, int32_t x, int32_t y, Hittable* caster) {
    ShowAt(spell, x, y, false);
    Hit(spell, x, y, caster);
    StartQueuedAnimations();
    return 1;
}

// The first monster standing on (x, y) that the test accepts.
template <typename Test>
Monster* FirstMonsterAt(int32_t x, int32_t y, Test test) {
    if (CurrentLevel == nullptr) return nullptr;
    for (GameObj* obj : CurrentLevel->monsters) {
        if (obj == nullptr || obj->x != x || obj->y != y) continue;
        Monster* monster = static_cast<Monster*>(obj);
        if (test(monster)) return monster;
    }
    return nullptr;
}

// Narrower than MonsterMatchesTaxa: only the record's taxa counts, not its name or parent name. An
// empty spell taxa accepts every monster, and a monster without a record fails any non-empty taxa.
bool RecordTaxaFits(const Spell* spell, const Monster* monster) {
    return spell->taxa.empty() || (monster->record != nullptr && monster->record->taxa == spell->taxa);
}

// Only dead monsters are candidates. The corpse is queued for deletion, not removed, so it is
// still on the square while the effects run. The corpse stays when the first effect's kind keeps
// it, and a spell with no effects never keeps it. No buffs are handed out, and the answer is 0
// when no fitting corpse lies there.
int32_t CastAtCorpse(Spell* spell, int32_t x, int32_t y, Hittable* caster) {
    Monster* corpse =
        FirstMonsterAt(x, y, [spell](Monster* m) { return m->dead != 0 && RecordTaxaFits(spell, m); });
    if (corpse == nullptr) return 0;
    const bool keeps = !spell->effects.empty() && SpellEffectKeepsCorpse(spell->effects[0].kind);
    if (!keeps) QueueObjectDeletion(corpse);
    ShowAt(spell, x, y, false);
    ApplySpellEffects(spell, x, y, caster, false, nullptr, nullptr, true);
    return 1;
}

// The full-screen picture of an area spell, blended over the frame until its last image, goes
// to the screen queue with `then` waiting behind it; without a picture `then` is applied at
// once. The spell's sound is heard as it is cast.
void ShowAreaPicture(const Spell* spell, std::function<void()> then) {
    // The sound plays before the picture is known to exist. A missing sprite name, fewer than one
    // frame, or a series that loads with no frames runs `then` synchronously instead.
    if (!spell->sfx.empty()) PlaySFX(spell->sfx.c_str());
    Sprite* sprite = nullptr;
    if (!spell->animSprite.empty() && spell->animFrames >= 1) {
        sprite = SpriteMgr_GetOrLoadSeries(spell->animSprite.c_str(), spell->animSprite.c_str(), spell->animFrames, 1,
                                           spell->animFramerate, 0);
    }
    if (sprite == nullptr || sprite->frameCount == 0) {
        then();
        return;
    }
    ScreenEvent picture;
    picture.kind = ScreenEventKind::ScreenPicture;
    picture.sprite = sprite;
    // Centred on the point (400, 300) unless the spell asks to be centred on the hero.
    picture.screenX = 400 - sprite->width / 2;
    picture.screenY = 300 - sprite->height / 2;
    Player* hero = CurrentPlayer;
    if (spell->animCenterEffect != 0 && hero != nullptr) {
        // Centres the picture over the 64-pixel span that starts at the hero's bob. For example, a
        // 192-wide sprite with bob.x 320 gives screenX 320 - 64 = 256, so it covers 256..448,
        // whose middle is 352 = 320 + 32.
        picture.screenX = hero->bob.x - (sprite->width - 64) / 2;
        picture.screenY = hero->bob.y - (sprite->height - 64) / 2;
    }
    picture.then = std::move(then);
    PostScreenEvent(std::move(picture));
}

// The missile lands on (x, y): its impact where the hero sees, then the spell.
void LandMissile(Spell* spell, int32_t x, int32_t y, Hittable* caster) {
    // The impact picture is only drawn on squares the hero sees and does not delay the strike; the
    // strike itself lands either way.
    if (!OnLevel(x, y)) return;
    if (spell->impactFrames > 0 && SquareVisible(x, y)) {
        PlayEffectAtTile(x, y, spell->impactSprite.c_str(), spell->impactFrames, spell->impactFramerate,
                         spell->impactCenterEffect != 0, false);
    }
    Hit(spell, x, y, caster);
}

// Answers 1 once a flight is posted whose stop square is on the level, before anything has landed.
// A stop off the level still shows the flight, but nothing follows and the answer is 0.
int32_t CastMissile(Spell* spell, int32_t cx, int32_t cy, int32_t tx, int32_t ty, Hittable* caster) {
    // A missile without frames flies unseen.
    Sprite* sprite = nullptr;
    if (!spell->animSprite.empty() && spell->animFrames >= 1) {
        sprite = SpriteMgr_GetOrLoadSeries(spell->animSprite.c_str(), spell->animSprite.c_str(), spell->animFrames,
                                           0, spell->animFramerate, 1);
    }
    // The flight may stop short of the target square; everything after this uses the stop square,
    // not the target.
    const MissileFlight flight = PlanMissileFlight(cx, cy, tx, ty);
    const int32_t sx = flight.stopX;
    const int32_t sy = flight.stopY;
    if (!OnLevel(sx, sy)) {
        PostMissileFlight(cx, cy, tx, ty, flight, sprite, nullptr);
        return 0;
    }
    // Once it has arrived: a reflector may send it back to the caster's square.
    auto arrived = [spell, cx, cy, sx, sy, caster, sprite]() {
        // Rechecked because this runs only after the flight has been shown, and the level may have
        // changed in the meantime.
        if (!OnLevel(sx, sy)) return;
        // Only read: the walk ends at the first reflection.
        for (GameObj* obj : CurrentLevel->GetCell(sx, sy)->contents) {
            if (obj == nullptr || !obj->IsHittable()) continue;
            // Every hittable on the stop square rolls in turn, and a roll below its reflection
            // stat sends the missile back.
            const int32_t roll = RandomInt(100);
            if (roll < static_cast<Hittable*>(obj)->stat[kStatReflection]) {
                PlaySFX("bampf");
                // The return flight aims at the caster's square and lands where that flight stops,
                // with no second chance of reflection. It keeps the cast's cause through
                // UnderCastCause.
                const MissileFlight back = PlanMissileFlight(sx, sy, cx, cy);
                PostMissileFlight(sx, sy, cx, cy, back, sprite, UnderCastCause([spell, back, caster]() {
                                      LandMissile(spell, back.stopX, back.stopY, caster);
                                  }));
                return;
            }
        }
        LandMissile(spell, sx, sy, caster);
    };
    // Wrapping here captures the cause that is current while the spell is cast, not whichever
    // cause is current when the flight ends.
    PostMissileFlight(cx, cy, tx, ty, flight, sprite, UnderCastCause(arrived));
    return 1;
}

int32_t CastBeamMissile(Spell* spell, int32_t cx, int32_t cy, int32_t tx, int32_t ty, Hittable* caster,
                        bool fromMine) {
    // A beam needs a direction, so casting at one's own square fails. Casting with no level loaded
    // also fails.
    if (cx == tx && cy == ty) return 0;
    Level* level = CurrentLevel;
    if (level == nullptr) return 0;
    Sprite* sprite = nullptr;
    if (!spell->animSprite.empty() && spell->animFrames >= 1) {
        sprite = SpriteMgr_GetOrLoadSeries(spell->animSprite.c_str(), spell->animSprite.c_str(), spell->animFrames,
                                           1, spell->animFramerate, 1);
    }
    // The squares it passes, up to the target or the first wall or edge, which ends it unharmed.
    ScreenEvent beam;
    beam.kind = ScreenEventKind::Beam;
    beam.sprite = sprite;
    // Index 0 is the caster's own square; it is part of the drawn path but never struck.
    beam.squares.emplace_back(cx, cy);
    // The step count is the larger axis distance. For example, from (2,2) to (7,4) it takes 5
    // steps, producing squares 1 to 5.
    const int32_t steps = std::max(std::abs(tx - cx), std::abs(ty - cy));
    size_t struck = 0;
    for (int32_t done = 1; done <= steps; ++done) {
        int32_t x = 0;
        int32_t y = 0;
        MissilePathStep(cx, cy, tx, ty, done, &x, &y);
        beam.squares.emplace_back(x, y);
        // A wall or off-level square is still added to the drawn path, but the loop stops before
        // counting it as struck. If the very first step meets a wall, struck stays 0 and nothing
        // is hit.
        if (!level->IsInside(x, y) || level->SquareKind(x, y) == SquareType::Wall) break;
        struck = beam.squares.size() - 1;
    }
    // Each square is struck as the beam reaches it.
    const SquareList squares = beam.squares;
    // Shared between onSquare and strike so that the single wrapped strike learns which square the
    // beam has just reached.
    auto strikeSquare = std::make_shared<size_t>(0);
    std::function<void()> strike = UnderCastCause([spell, squares, struck, caster, fromMine, strikeSquare]() {
        const size_t index = *strikeSquare;
        // Ignores the caster's square and any square past the last one that was counted as struck.
        if (index == 0 || index > struck) return;
        const int32_t x = squares[index].first;
        const int32_t y = squares[index].second;
        ApplySpellEffects(spell, x, y, caster, fromMine, nullptr, nullptr, true);
        ApplySpellBuffsAtSquare(spell, x, y, caster);
    });
    beam.onSquare = [strike, strikeSquare](size_t index) {
        *strikeSquare = index;
        strike();
    };
    PostScreenEvent(std::move(beam));
    return 1;
}

int32_t CastTemplate(Spell* spell, int32_t cx, int32_t cy, int32_t tx, int32_t ty, Hittable* caster) {
    Player* hero = CurrentPlayer;
    // With no hero, facing 2 is used when laying out the template.
    const int32_t facing = hero != nullptr ? hero->facing : 2;
    const SquareList squares = TemplateSquares(spell, cx, cy, tx, ty, facing);
    if (squares.empty()) return 0;
    // A template spell without effects makes the hero act on each square and ignores the caster.
    // Otherwise each square is struck, or only squares holding a hittable when affectOnlyHittables
    // is set.
    auto strike = [spell, squares, caster]() {
        for (const auto& square : squares) {
            if (spell->effects.empty()) {
                HeroActsOnSquare(square.first, square.second);
            } else if (!spell->affectOnlyHittables || HoldsHittable(square.first, square.second)) {
                Hit(spell, square.first, square.second, caster);
            }
        }
    };
    Sprite* sprite = nullptr;
    // The picture is only used when the target square is visible; otherwise the squares are struck
    // at once with no delay.
    if (SquareVisible(tx, ty) && !spell->animSprite.empty() && spell->animFrames >= 1) {
        sprite = SpriteMgr_GetOrLoadSeries(spell->animSprite.c_str(), spell->animSprite.c_str(), spell->animFrames,
                                           spell->animFirstFrame, spell->animFramerate, 1);
    }
    if (sprite == nullptr || sprite->frameCount <= 0) {
        strike();
        return 1;
    }
    // The picture on every square first, then the squares are struck.
    ScreenEvent picture;
    picture.kind = ScreenEventKind::SquaresBurst;
    picture.sprite = sprite;
    picture.squares = squares;
    // The strike waits until the picture has played on every square, and keeps the cast's cause.
    picture.then = UnderCastCause(strike);
    PostScreenEvent(std::move(picture));
    return 1;
}

// Only spells that consume an item restrict the kind of item. An unrecognised type word, including
// the default "any", accepts every item.
bool ItemFits(const Spell* spell, const Item* item) {
    if (!spell->consumeItem) return true;
    const std::string& kind = spell->consumeItemType;
    if (kind == "wand") return item->type == kItemWand;
    if (kind == "gem") return item->type == kItemGem;
    if (kind == "mushroom") return item->type == kItemMushroom;
    if (kind == "weapon") return item->type == kItemWeapon;
    if (kind == "armour") return item->type == kItemArmour;
    if (kind == "food") return item->type == kItemFood;
    // Booze is food whose definition carries a booze spell.
    if (kind == "booze") return item->type == kItemFood && item->def != nullptr && item->def->booze.spell != nullptr;
    if (kind == "toolkit") return item->type == kItemToolkit;
    if (kind == "misc") return item->type == kItemMisc;
    if (kind == "artifact") return item->IsArtifact();
    return true;
}

}  // namespace

// Without a hero, this does nothing.
void HeroActsOnSquare(int32_t sx, int32_t sy) {
    if (CurrentPlayer != nullptr) CurrentPlayer->ActOnSquare(sx, sy);
}

namespace {

// A copy of a buff template as the spell hands it out.
Buff* CopyBuffTemplate(const Spell* spell, const Buff& templ) {
    // The copy is passed on to AddBuff by the callers; nothing here keeps or frees it. It always
    // takes the spell's name and description in place of the template's own.
    Buff* copy = new Buff(templ);
    copy->name = spell->name;
    copy->description = spell->description;
    // A template without an icon borrows the spell's icon and its already-loaded sprite; one with
    // its own icon loads that icon's sprites.
    if (templ.icon.empty()) {
        copy->icon = spell->icon;
        copy->iconSprite = spell->iconSprite;
    } else {
        copy->LoadIconSprites();
    }
    return copy;
}

// The buff identity of Player::AddBuff: the same name and the same icon.
bool WearsSameBuff(const Hittable* creature, const Spell* spell, const Buff& templ) {
    // Uses the same icon substitution as CopyBuffTemplate, so a worn copy of this template is
    // recognised.
    const std::string& icon = templ.icon.empty() ? spell->icon : templ.icon;
    for (const Buff* worn : creature->buffs) {
        if (worn != nullptr && worn->name == spell->name && worn->icon == icon) return true;
    }
    return false;
}

// The hero stands in for a null caster, which can still give null when there is no hero.
Hittable* CasterOrHero(Hittable* caster) { return caster != nullptr ? caster : CurrentPlayer; }

}  // namespace

void ApplySpellBuffsAtSquare(Spell* spell, int32_t x, int32_t y, Hittable* caster) {
    if (spell == nullptr || CurrentLevel == nullptr) return;
    Player* hero = CurrentPlayer;
    for (const Buff& templ : spell->buffTemplates) {
        // Templates without applyToPlayer are skipped entirely, for the hero and for monsters
        // alike.
        if (!templ.applyToPlayer) continue;
        // The hero receives a copy only when standing on this square of the current level, and no
        // stacking check is made for him.
        if (hero != nullptr && hero->GameObj::level == CurrentLevel && hero->x == x && hero->y == y) {
            hero->AddBuff(CopyBuffTemplate(spell, templ));
        }
        // Walks a snapshot of the list, so monsters added or removed while buffs are handed out
        // are not visited in this pass.
        const std::vector<GameObj*> monsters = CurrentLevel->monsters;
        for (GameObj* obj : monsters) {
            if (obj == nullptr || obj->x != x || obj->y != y) continue;
            Monster* monster = static_cast<Monster*>(obj);
            // When a non-stacking buff is already worn, this leaves the whole function, so later
            // monsters and later templates get nothing.
            if (!templ.allowStacking && WearsSameBuff(monster, spell, templ)) return;
            // A self template goes to the caster, or to the hero when there is no caster, once for
            // each monster standing on the square.
            Hittable* receiver = templ.self ? CasterOrHero(caster) : monster;
            if (receiver != nullptr) receiver->AddBuff(CopyBuffTemplate(spell, templ));
        }
    }
}

void ApplySpellBuffsToCaster(Spell* spell, Hittable* caster) {
    if (spell == nullptr) return;
    Hittable* receiver = CasterOrHero(caster);
    if (receiver == nullptr) return;
    // Every template is given, without the applyToPlayer filter or a stacking check.
    for (const Buff& templ : spell->buffTemplates) receiver->AddBuff(CopyBuffTemplate(spell, templ));
}

namespace {

Sprite* HeroCastSprite(const Player* hero) {
    // Facing 1 is left, 2 is up, 3 is right, and any other value, including 0, is down. This
    // matches the facings chosen in PlayerCastSelectedSpell.
    switch (hero->facing) {
        case 1: return hero->heroAnimations[kHeroCastLeft];
        case 2: return hero->heroAnimations[kHeroCastUp];
        case 3: return hero->heroAnimations[kHeroCastRight];
        default: return hero->heroAnimations[kHeroCastDown];
    }
}

}  // namespace

namespace {

// A hero's cast under way. Each repeat, each cast trigger and the turn come once the pictures of
// what went before have been shown, so each meets the level the one before it left.
struct HeroCastRun {
    Spell* spell = nullptr;
    int32_t targetX = 0;
    int32_t targetY = 0;
    int32_t casts = 1;
    bool wasPolymorphed = false;
};

// The cast triggers of the hero's abilities from `next` on, then the turn.
void CastTriggersFrom(const HeroCastRun& run, size_t next) {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    for (size_t k = next; k < AbilityList.size(); ++k) {
        AbilityRecord* ability = AbilityList[k];
        if (ability == nullptr || ability->triggerOnCast.spell == nullptr) continue;
        // The hero's skill level must be above the ability's level for the trigger to be
        // considered.
        if (hero->GetSkillLevel(ability->skillId) <= ability->level) continue;
        if (PercentRoll() >= ability->triggerOnCast.percent) continue;
        Spell* trigger = ability->triggerOnCast.spell;
        if (!trigger->sfx.empty()) PlaySFX(trigger->sfx.c_str());
        // Triggers are cast from the hero's square at the run's target square, as indirect casts.
        CastSpell(trigger, hero->x, hero->y, run.targetX, run.targetY, hero, false, false);
        AfterPostedEvents([run, k]() { CastTriggersFrom(run, k + 1); });
        return;
    }
    AdvanceTurn();
}

// Cast number `i` of the run once its picture has been shown: the spell itself, then the next.
void HeroCastGoesOff(const HeroCastRun& run, int32_t i);

// Cast number `i` of the run (`result` the answer of the one before), or what follows the last.
void HeroCastRepeat(const HeroCastRun& run, int32_t i, int32_t result) {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    Spell* spell = run.spell;
    // Only the last cast's answer decides the cooldown. For example, downtime 3 adds 4 to the
    // counter.
    if (i >= run.casts) {
        if (result == 1 && spell->hasCooldown) spell->cooldownCounter += spell->downtime + 1;
        // A hero who became polymorphed during this cast loses the selected spell.
        if (!run.wasPolymorphed && hero->isPolymorphed != 0) SelectedSpell = nullptr;
        CastTriggersFrom(run, 0);
        return;
    }
    // The spell goes off once the hero has been seen to cast it, or his strike has been seen to
    // land.
    if (!spell->attack) {
        PostBobToEnd(&hero->bob, HeroCastSprite(hero), [run, i]() { HeroCastGoesOff(run, i); });
        return;
    }
    // Indexed by facing: 0 is down (+y), 1 left, 2 up, 3 right. An out-of-range facing strikes as
    // facing 0.
    static const int32_t kStepX[] = {0, -1, 0, 1};
    static const int32_t kStepY[] = {1, 0, -1, 0};
    const int32_t f = hero->facing >= 0 && hero->facing < 4 ? hero->facing : 0;
    HeroActsOnSquare(hero->x + kStepX[f], hero->y + kStepY[f]);
    // The spell goes off only after the pictures of the hero's strike have been shown.
    AfterPostedEvents([run, i]() { HeroCastGoesOff(run, i); });
}

void HeroCastGoesOff(const HeroCastRun& run, int32_t i) {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    Spell* spell = run.spell;
    hero->SetIdleAnimation();
    ++spell->castCount;
    AddCollectedStat(("Player Cast [" + spell->name + "]").c_str(), 1);
    // Area spells are skipped here because ShowAreaPicture plays their sound itself.
    if (spell->targetType != SpellTarget::Area && !spell->sfx.empty()) PlaySFX(spell->sfx.c_str());
    // Mana flows back only after a stretch without casting.
    hero->manaRegenCounter = 0;
    // `cast` is carried forward to the next repeat, and the last one decides the cooldown.
    const int32_t cast = CastSpell(spell, hero->x, hero->y, run.targetX, run.targetY, hero, false, true);
    if (cast == 1 && TutorialFlag) NotifyTutorial(5, spell->name);
    AfterPostedEvents([run, i, cast]() { HeroCastRepeat(run, i + 1, cast); });
}

}  // namespace

void PlayerCastSelectedSpell() {
    Player* hero = CurrentPlayer;
    Spell* spell = SelectedSpell;
    // Spells with a cooldown skip both the mana charge and the mute check below; cooldownCounter
    // is not tested here.
    if (hero == nullptr || spell == nullptr) return;
    const bool wasPolymorphed = hero->isPolymorphed != 0;
    if (!spell->hasCooldown) {
        const int32_t cost = GetSpellManaCost(spell);
        if (cost > hero->mana) {
            static const char* const kLowSounds[] = {"manalow1", "manalow2", "manalow3", "manalow4", "manalow5"};
            // The draw is clamped so the index never goes past the last of the five sounds.
            const int32_t pick = PresentationRand() / 6554;
            PlaySFX(kLowSounds[pick < 5 ? pick : 4]);
            AddText("You have insufficient magic to cast that spell!", true);
            return;
        }
        // A mute buff refuses the cast before any mana is taken.
        for (const Buff* buff : hero->buffs) {
            if (buff != nullptr && buff->mute) {
                AddText("You are prevented from casting spells!", true);
                return;
            }
        }
        // Mana is paid once for all repeats of a multi-attack.
        hero->mana -= cost;
    }
    // Casting reveals the hero.
    RemovePlayerInvisibility();

    // Self spells leave the facing unchanged.
    if (spell->targetType != SpellTarget::Self) {
        const int32_t dx = SpellTargetX - hero->x;
        const int32_t dy = SpellTargetY - hero->y;
        // The larger axis distance picks the facing, and ties go to the horizontal. For example, a
        // target 2 right and 2 down gives facing 3 (right).
        if (std::abs(dy) > std::abs(dx)) {
            hero->facing = dy >= 0 ? 0 : 2;
        } else {
            hero->facing = dx >= 0 ? 3 : 1;
        }
    }
    HeroCastRun run;
    run.spell = spell;
    run.targetX = SpellTargetX;
    run.targetY = SpellTargetY;
    // Non-positive multiAttack values give a single cast, and larger ones are capped at
    // kMaxMultiAttack.
    run.casts = spell->multiAttack > 0 ? std::min(spell->multiAttack, kMaxMultiAttack) : 1;
    run.wasPolymorphed = wasPolymorphed;
    if (run.casts > 1) PlaySFX("combo");
    HeroCastRepeat(run, 0, 0);
}

// Without a hero, magic power and savvy count as 0, so the cost is mp raised to mincost. For
// example, mp 10, magic 7 × 0.5 (floor 3) and savvy 5 × 0.3 (floor 1) give 6, which stands when
// mincost is 2.
int32_t GetSpellManaCost(const Spell* spell) {
    if (spell == nullptr) return 0;
    const Player* hero = CurrentPlayer;
    const float magic = hero != nullptr ? static_cast<float>(hero->stat[kStatMagicPower]) : 0.0f;
    const float savvy = hero != nullptr ? static_cast<float>(hero->primary[kPrimarySavvy]) : 0.0f;
    float cost = static_cast<float>(spell->mp) - std::floor(magic * spell->magPowBonus);
    cost -= std::floor(savvy * spell->savvyBonus);
    if (cost < static_cast<float>(spell->mincost)) cost = static_cast<float>(spell->mincost);
    return static_cast<int32_t>(cost);
}

bool CheckSpellTarget(const Spell* spell, int32_t casterX, int32_t casterY, int32_t targetX, int32_t targetY) {
    if (spell == nullptr) return false;
    // Adjacency here means one orthogonal step (Manhattan distance 1), so diagonal squares and the
    // hero's own square are refused. With no level, Target and TargetEmptyFloor fail.
    switch (spell->targetType) {
        case SpellTarget::Adjacent:
        case SpellTarget::TargetAdjacentCorpse:
        case SpellTarget::AdjacentWall:
            return std::abs(casterX - targetX) + std::abs(casterY - targetY) == 1;
        case SpellTarget::Target:
            // Target needs a blocked square and TargetEmptyFloor an unblocked one, using the same
            // blocking test for both.
            return CurrentLevel != nullptr && CurrentLevel->IsSquareBlocked(targetX, targetY, false, true);
        case SpellTarget::TargetEmptyFloor:
            return CurrentLevel != nullptr && !CurrentLevel->IsSquareBlocked(targetX, targetY, false, true);
        default:
            return true;
    }
}

// Broader than the record-taxa test used by the corpse and monster casts: the record's name or
// parent name matches as well.
bool MonsterMatchesTaxa(const std::string& taxa, const Monster* monster) {
    if (taxa.empty()) return true;
    if (monster == nullptr || monster->record == nullptr) return false;
    const MonsterRecord* r = monster->record;
    return taxa == r->taxa || taxa == r->name || taxa == r->parentName;
}

const char* CurrentSpellCastCause() { return gCastCause; }

// The text is copied when the action is wrapped, not when it runs. Running the wrapper installs
// that cause, then restores whatever cause was current before, so nested wrappers unwind
// correctly. A wrapper made with no cause runs with null even if a cause is current at run time.
std::function<void()> UnderCastCause(std::function<void()> action) {
    std::shared_ptr<const std::string> cause;
    if (gCastCause != nullptr) cause = std::make_shared<const std::string>(gCastCause);
    return [cause, action = std::move(action)]() {
        const char* outer = gCastCause;
        gCastCause = cause != nullptr ? cause->c_str() : nullptr;
        action();
        gCastCause = outer;
    };
}


// The cause holds only while CastSpell runs synchronously; deferred parts keep it through
// UnderCastCause. The previous cause is restored so that nested calls unwind correctly.
int32_t CastSpellWithCause(Spell* spell, int32_t casterX, int32_t casterY, int32_t targetX, int32_t targetY,
                           Hittable* caster, const char* cause) {
    const char* outer = gCastCause;
    gCastCause = cause;
    const int32_t result = CastSpell(spell, casterX, casterY, targetX, targetY, caster, false, true);
    gCastCause = outer;
    return result;
}

int32_t CastSpell(Spell* spell, int32_t casterX, int32_t casterY, int32_t targetX, int32_t targetY, Hittable* caster,
                  bool fromMine, bool isDirectCast) {
    if (SpellCallRecorder != nullptr) {
        SpellCallRecorder->casts.push_back({spell, casterX, casterY, targetX, targetY, caster, fromMine, isDirectCast});
    }
    if (spell == nullptr || CurrentLevel == nullptr) return 0;
    const Player* hero = CurrentPlayer;
    // With no hero, Rook and KnightlyLeap measure from the caster's square.
    const int32_t heroX = hero != nullptr ? hero->x : casterX;
    const int32_t heroY = hero != nullptr ? hero->y : casterY;
    const int32_t ddx = targetX - casterX;
    const int32_t ddy = targetY - casterY;
    // True for the caster's own square and its four orthogonal neighbours; a diagonal gives 1 + 1
    // = 2 and is refused.
    const bool nextTo = ddx * ddx + ddy * ddy < 2;
    switch (spell->targetType) {
        // Buffs go to the caster, not to the square, using every template.
        case SpellTarget::Self:
            if (!spell->animSprite.empty()) ShowAt(spell, casterX, casterY, false);
            ApplySpellEffects(spell, casterX, casterY, caster, false, nullptr, nullptr, true);
            ApplySpellBuffsToCaster(spell, caster);
            return 1;
        case SpellTarget::Missile:
            return CastMissile(spell, casterX, casterY, targetX, targetY, caster);
        case SpellTarget::Adjacent:
        case SpellTarget::AdjacentWall:
            if (nextTo) return AdjacentSuccess(spell, targetX, targetY, caster);
            AddText(kMustBeNext, true);
            return 0;
        case SpellTarget::Rook:
            // Any distance along the hero's row or column counts, the hero's own square included.
            if (targetX == heroX || targetY == heroY) return AdjacentSuccess(spell, targetX, targetY, caster);
            return 0;
        case SpellTarget::KnightlyLeap: {
            const int32_t ax = std::abs(targetX - heroX);
            const int32_t ay = std::abs(targetY - heroY);
            // The target must be a knight's move away from the hero: 2 by 1 in either order.
            if ((ax == 2 && ay == 1) || (ax == 1 && ay == 2)) return AdjacentSuccess(spell, targetX, targetY, caster);
            return 0;
        }
        case SpellTarget::Area: {
            // The squares are centred on the caster, not the target, and computed at cast time, so
            // squares that change meanwhile are still struck. The answer is 1 before anything has
            // been struck.
            const SquareList squares = AreaSquares(casterX, casterY, spell->radius);
            ShowAreaPicture(spell, UnderCastCause([spell, squares, caster]() {
                for (const auto& square : squares) {
                    if (spell->affectOnlyHittables && !HoldsHittable(square.first, square.second)) continue;
                    Hit(spell, square.first, square.second, caster);
                }
                StartQueuedAnimations();
            }));
            return 1;
        }
        case SpellTarget::Lockable: {
            const LevelCell* cell = CurrentLevel->GetCell(targetX, targetY);
            if (cell == nullptr) return 0;
            bool found = false;
            // A deletion is only queued: the square keeps what stands on it meanwhile.
            for (GameObj* obj : cell->contents) {
                // Every door or chest on the square counts, and a consuming spell queues each of
                // them for deletion.
                if (obj == nullptr || !obj->IsDoorOrChest()) continue;
                found = true;
                if (spell->consumeItem) QueueObjectDeletion(obj);
            }
            if (!found) return 0;
            // The burst is centred on the target and sized by the spell's radius.
            CastBurstSpell(targetX, targetY, static_cast<float>(spell->radius), spell->animSprite.c_str(),
                           spell->animFrames, spell->animFramerate, spell, caster);
            return 1;
        }
        case SpellTarget::TargetZombie: {
            Monster* zombie = FirstMonsterAt(targetX, targetY,
                                             [](Monster* m) { return m->record != nullptr && m->record->zomby != 0; });
            if (zombie == nullptr) return 0;
            ShowAt(spell, targetX, targetY, false);
            Hit(spell, targetX, targetY, caster);
            return 1;
        }
        case SpellTarget::Fireball:
            CastBurstSpell(targetX, targetY, static_cast<float>(spell->radius), spell->animSprite.c_str(),
                           spell->animFrames, spell->animFramerate, spell, caster);
            return 1;
        case SpellTarget::Cone:
            // Uses the spell's radius as the range. A spread of 0.5 as the cosine limit admits
            // squares within 60 degrees of the aim.
            CastConeSpell(casterX, casterY, targetX, targetY, static_cast<float>(spell->radius), 0.5f,
                          spell->animSprite.c_str(), spell->animFrames, spell->animFramerate, spell, caster);
            return 1;
        case SpellTarget::Target:
        case SpellTarget::TargetFloor:
        case SpellTarget::TargetEmptyFloor:
        {
            // Off-level targets fail with 0.
            if (!OnLevel(targetX, targetY)) return 0;
            // A spell in step with its picture lands once the picture is over.
            auto land = UnderCastCause([spell, targetX, targetY, caster, fromMine, isDirectCast]() {
                ApplySpellEffects(spell, targetX, targetY, caster, fromMine, nullptr, nullptr, isDirectCast);
                ApplySpellBuffsAtSquare(spell, targetX, targetY, caster);
            });
            if (SquareVisible(targetX, targetY)) {
                // The picture waits only when sync is set, and `land` is handed over as the action
                // to run after it. On an unseen square the spell lands at once.
                ShowAt(spell, targetX, targetY, spell->sync, land);
            } else {
                land();
            }
            return 1;
        }
        case SpellTarget::TargetCorpse:
            return CastAtCorpse(spell, targetX, targetY, caster);
        case SpellTarget::TargetAdjacentCorpse:
            if (nextTo) return CastAtCorpse(spell, targetX, targetY, caster);
            AddText(kMustBeNext, true);
            return 0;
        case SpellTarget::TargetMonster: {
            Monster* monster =
                FirstMonsterAt(targetX, targetY, [spell](Monster* m) { return m->dead == 0 && RecordTaxaFits(spell, m); });
            if (monster == nullptr) return 0;
            ShowAt(spell, targetX, targetY, false);
            ApplySpellEffects(spell, targetX, targetY, caster, false, nullptr, nullptr, true);
            return 1;
        }
        case SpellTarget::Item: {
            Item* item = SpellItemUnderPointer != nullptr ? SpellItemUnderPointer() : nullptr;
            if (item == nullptr || !ItemFits(spell, item)) return 0;
            // The effects run at the caster's square with the item, and no buffs are handed out.
            ApplySpellEffects(spell, casterX, casterY, caster, false, item, nullptr, true);
            return 1;
        }
        case SpellTarget::Beam:
        // Both beam kinds take the same path here.
        case SpellTarget::DiggingBeam:
            CastBeamSpell(casterX, casterY, targetX, targetY, spell->animSprite.c_str(), spell->animFrames,
                          spell->animFramerate, spell, caster);
            return 1;
        case SpellTarget::BeamMissile:
            return CastBeamMissile(spell, casterX, casterY, targetX, targetY, caster, fromMine);
        case SpellTarget::Template:
            return CastTemplate(spell, casterX, casterY, targetX, targetY, caster);
        // Bad, Special and any unlisted code do nothing and answer 0.
        default:
            return 0;
    }
}
