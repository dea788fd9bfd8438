// The hero's movement: the one-square slide, walking a found path with footsteps, sleeping,
// waiting out stuns, digesting, the melee swing and drowning.
#include <SDL.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/input_log.h"
#include "shell/shell_services.h"
#include "creatures/combat_feedback.h"
#include "creatures/monster.h"
#include "creatures/player.h"
#include "creatures/status_overlays.h"
#include "interface/ui_services.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/weapon.h"
#include "levels/level.h"
#include "levels/path_finding.h"
#include "media/effect_animation.h"
#include "media/music.h"
#include "media/screen_events.h"
#include "media/sound.h"
#include "media/sprite.h"
#include "store_platform/stats.h"
#include "store_platform/store.h"

namespace {

constexpr float kTileSide = 64.0f;

// Shared by every walk: "foot1" on 0, "foot2" on 2.
int32_t FootstepCounter = 0;

// Posts the event to be shown before what waits in the queue now, as if its frames were drawn
// in place: what waited is posted again once the event's frames are over, before its own `then`
// is applied (unless the queue has been dropped meanwhile).
void PostAhead(ScreenEvent event) {
    auto waiting = std::make_shared<std::vector<ScreenEvent>>();
    ScreenEvent next;
    while (TakeScreenEvent(&next)) waiting->push_back(std::move(next));
    if (!waiting->empty()) {
        const uint64_t drops = ScreenQueueDrops();
        std::function<void()> own = std::move(event.then);
        event.then = [waiting, drops, own]() {
            if (ScreenQueueDrops() == drops) {
                for (ScreenEvent& later : *waiting) PostScreenEvent(std::move(later));
            }
            waiting->clear();
            if (own) own();
        };
    }
    PostScreenEvent(std::move(event));
}

ScreenEvent FramesEvent(int32_t frames, int32_t durationMs, std::function<void()> then) {
    ScreenEvent event;
    event.kind = ScreenEventKind::Frames;
    event.maxFrames = frames;
    event.durationMs = durationMs;
    event.then = std::move(then);
    return event;
}

// A visible trap stands on the square.
bool HasSpottedTrap(Level* level, int32_t x, int32_t y) {
    const LevelCell* cell = level->GetCell(x, y);
    if (cell == nullptr) return false;
    for (GameObj* obj : cell->contents) {
        if (obj != nullptr && obj->IsSpottedTrap()) return true;
    }
    return false;
}

void GrantAchievement(const char* name) {
    AwardAchievement(name);
}

// A monster on a visible square that is neither tamed nor pacified.
bool HostileInSight(Level* level) {
    for (GameObj* obj : level->monsters) {
        Monster* monster = dynamic_cast<Monster*>(obj);
        if (monster == nullptr || monster->dead != 0 || monster->tame || monster->pacifyTurns > 0) continue;
        const LevelCell* cell = level->GetCell(monster->x, monster->y);
        if (cell != nullptr && (cell->flags & SquareFlag::Visible) != 0) return true;
    }
    return false;
}

}  // namespace

const char* TakeFootstepSound() {
    const int32_t step = FootstepCounter;
    FootstepCounter = (FootstepCounter + 1) % 4;
    return step == 0 ? "foot1" : step == 2 ? "foot2" : nullptr;
}

void Player::PlayHitAnimation() {
    if (dead != 0 || isPolymorphed != 0) return;
    static const HeroAnim kHitOfFacing[4] = {kHeroHitDown, kHeroHitLeft, kHeroHitUp, kHeroHitRight};
    Sprite* hit = heroAnimations[kHitOfFacing[facing >= 0 && facing < 4 ? facing : 0]];
    if (hit == nullptr) return;
    // Queued: it starts once the animations running in this turn have been started.
    QueueAnimation(&bob, hit);
}

void Player::PostAnimationToEnd(Sprite* animation, std::function<void()> then) {
    if (animation == nullptr) {
        if (then) then();
        return;
    }
    if (animation->frameCount <= 0) {
        // Nothing to show: the picture is taken at once and nothing waits for it.
        bob.SetSprite(animation);
        bob.loop = false;
        bob.playing = true;
        bob.finished = false;
        if (then) then();
        return;
    }
    ScreenEvent shown;
    shown.kind = ScreenEventKind::HeroAnimation;
    shown.bob = &bob;
    shown.sprite = animation;
    // The hero's picture advances with his level; off a level the screen advances it.
    shown.advanceBob = GameObj::level == nullptr;
    shown.then = std::move(then);
    PostScreenEvent(std::move(shown));
}

void Player::StepTo(int32_t tx, int32_t ty, std::function<void()> entered) {
    Level* onLevel = GameObj::level != nullptr ? GameObj::level : CurrentLevel;
    const int32_t dx = tx - x;
    const int32_t dy = ty - y;
    HeroAnim walk = kHeroWalkDown;
    if (dx > 0) {
        facing = 3;
        walk = kHeroWalkRight;
    } else if (dx < 0) {
        facing = 1;
        walk = kHeroWalkLeft;
    } else if (dy < 0) {
        facing = 2;
        walk = kHeroWalkUp;
    } else {
        facing = 0;
    }
    if (heroAnimations[walk] != nullptr && bob.sprite != heroAnimations[walk]) {
        bob.SetSprite(heroAnimations[walk]);
        bob.loop = true;
        bob.playing = true;
    }
    // Right and down: placed at once and slid back from a tile away; left and up: slid a
    // tile away, then placed.
    const bool placeFirst = dx > 0 || dy > 0;
    float* offset = dx != 0 ? &offsetX : &offsetY;
    float target = 0.0f;
    if (placeFirst) {
        PlaceOnLevel(tx, ty, onLevel, 0);
        *offset = -kTileSide;
    } else {
        *offset = 0.0f;
        target = -kTileSide;
    }
    ScreenEvent slide;
    slide.kind = ScreenEventKind::Slide;
    slide.slides.emplace_back(offset, target);
    slide.interrupted = &walkInterrupted;
    slide.then = [this, offset, placeFirst, tx, ty, onLevel, entered]() {
        *offset = 0.0f;
        if (!placeFirst) PlaceOnLevel(tx, ty, onLevel, 0);
        // The square is entered once the slide is over: shop music, theft, what lies there.
        HandlePlayerEnteredSquare();
        if (entered) entered();
    };
    PostAhead(std::move(slide));
}

void Player::SettleSlide() {
    if (offsetX != 0.0f || offsetY != 0.0f) {
        ScreenEvent settle;
        settle.kind = ScreenEventKind::Slide;
        settle.slides = {{&offsetX, 0.0f}, {&offsetY, 0.0f}};
        PostAhead(std::move(settle));
    }
    // What was pressed during the slide is dropped once the screen has caught up.
    PostInputDrop();
}

namespace {
void HideWalkDestination(Player* hero) { hero->walkingBob.UnlinkFromTiles(); }

void ShowWalkDestination(Player* hero, int32_t x, int32_t y) {
    Bob& mark = hero->walkingBob;
    mark.UnlinkFromTiles();
    if (StatusOverlays.walkDestination.sprite == nullptr) return;
    mark.SetSprite(StatusOverlays.walkDestination.sprite);
    mark.playing = true;
    mark.loop = true;
    LinkBobToTile(&mark, x, y);
}
}  // namespace

namespace {

// A path walk under way: the squares from the hero's, the next one to step onto and who is told
// how it ended.
struct PathWalk {
    Player* hero = nullptr;
    std::vector<std::pair<int32_t, int32_t>> squares;
    size_t next = 1;
    std::function<void(int32_t)> ended;
};

void EndWalk(const std::shared_ptr<PathWalk>& walk, int32_t result) {
    if (walk->ended) walk->ended(result);
}

// Stopped before the turn of a square: the stop itself takes the turn.
void StopWalkBeforeTurn(const std::shared_ptr<PathWalk>& walk) {
    Player* hero = walk->hero;
    FlushInput();
    HandBackWalkMoveKeys();
    HideWalkDestination(hero);
    hero->SetIdleAnimation();
    hero->walkInterrupted = 0;
    hero->stopWalking = 0;
    AdvanceTurn();
    EndWalk(walk, 1);
}

void WalkOn(const std::shared_ptr<PathWalk>& walk);

// The square has been entered and the frame after the slide shown: its turn, then the next.
void AfterWalkStep(const std::shared_ptr<PathWalk>& walk) {
    Player* hero = walk->hero;
    if (hero->walkInterrupted != 0) {
        StopWalkBeforeTurn(walk);
        return;
    }
    AdvanceTurn();
    // An interruption, or a room's spell that stopped the hero, ends the walk here.
    if (hero->walkInterrupted != 0 || hero->stopWalking != 0 || hero->dead != 0) {
        FlushInput();
        if (hero->dead == 0) HandBackWalkMoveKeys();
        ForgetWalkMoveKeys();
        HideWalkDestination(hero);
        hero->SetIdleAnimation();
        hero->walkInterrupted = 0;
        hero->stopWalking = 0;
        EndWalk(walk, 1);
        return;
    }
    ++walk->next;
    WalkOn(walk);
}

// The footstep and the slide onto the next square, one frame once it has been entered, then its
// turn; the end of the walk once every square has been stepped onto.
void WalkOn(const std::shared_ptr<PathWalk>& walk) {
    Player* hero = walk->hero;
    if (walk->next >= walk->squares.size()) {
        hero->SetIdleAnimation();
        HideWalkDestination(hero);
        EndWalk(walk, 0);
        return;
    }
    const int32_t nx = walk->squares[walk->next].first;
    const int32_t ny = walk->squares[walk->next].second;
    if (const char* footstep = TakeFootstepSound()) PlaySFX(footstep);
    Level* here = CurrentLevel;
    if (here == nullptr) {
        EndWalk(walk, 1);
        return;
    }
    if (here->IsSquareBlocked(nx, ny, false, true) || HasSpottedTrap(here, nx, ny)) {
        hero->walkInterrupted = 1;
        StopWalkBeforeTurn(walk);
        return;
    }
    hero->StepTo(nx, ny, [walk]() { PostAhead(FramesEvent(1, 0, [walk]() { AfterWalkStep(walk); })); });
}

}  // namespace

void Player::WalkPathTo(int32_t tx, int32_t ty, std::function<void(int32_t)> ended) {
    Level* onLevel = CurrentLevel;
    const auto refuse = [&ended]() {
        if (ended) ended(1);
    };
    if (onLevel == nullptr || dead != 0) return refuse();
    // A click on the wall top above a floor square means the floor square.
    if (onLevel->SquareKind(tx, ty) == SquareType::Wall) {
        const int32_t below = onLevel->SquareKind(tx, ty + 1);
        if (below == SquareType::Floor || below == SquareType::ShopFloor) ++ty;
    }
    HideWalkDestination(this);
    FlushInput();
    ForgetWalkMoveKeys();
    int32_t length = 0;
    aiNode** nodes = FindPath(x, y, tx, ty, &length, this);
    if (nodes == nullptr || length <= 0) {
        delete[] nodes;
        return refuse();
    }
    auto walk = std::make_shared<PathWalk>();
    walk->hero = this;
    walk->ended = std::move(ended);
    for (int32_t i = 0; i < length; ++i) {
        const AStarSquare* square = static_cast<const AStarSquare*>(nodes[i]);
        walk->squares.emplace_back(square->x, square->y);
    }
    delete[] nodes;
    ShowWalkDestination(this, tx, ty);
    // A stop a room's spell made before this walk (a key step) is no part of it.
    stopWalking = 0;
    WalkOn(walk);
}

void Player::Sleep() {
    if (sleepTurns <= 0 || dead != 0) {
        SetIdleAnimation();
        return;
    }
    Sprite* sleeping = heroAnimations[kHeroSleep];
    if (sleeping != nullptr) bob.SetSprite(sleeping);
    const int32_t divisor = AnimationSpeedDivisor > 0 ? AnimationSpeedDivisor : 1;
    // A quarter of a second of the game clock a turn slept.
    PostAhead(FramesEvent(0, 250 / divisor, [this]() {
        --sleepTurns;
        AdvanceTurn();
        Sleep();
    }));
}

void Player::PassSkippedTurns() {
    while (stunTurns > 0 && dead == 0) {
        AdvanceTurn();
        --stunTurns;
    }
    // The older skip counter of the input loop ends with the stun.
    skipTurns = 0;
}

bool Player::IsDigesting() const {
    return foodRegenLeft > 0 || boozeRegenLeft > 0;
}

void Player::Digest() {
    if (!IsDigesting()) return;
    AdvanceTurn();
    // One frame a turn, until the meal is gone, the hero dies or a hostile comes into sight.
    PostAhead(FramesEvent(1, 0, [this]() {
        if (dead != 0 || CurrentLevel == nullptr || HostileInSight(CurrentLevel)) return;
        Digest();
    }));
}

void Player::Drown() {
    PlaySFX("fountain");
    walkInterrupted = 1;
    glowBob.UnlinkFromTiles();
    health = 0;
    dead = 1;
    FlushInput();
    PutBackCursorItem(x, y);
    Sprite* drowning = SpriteMgr_GetOrLoad("playerDrownR", "sprites/hero/hero_drown_r.spr");
    // The death picture is never replaced by an idle one: dead is already set.
    PostAnimationToEnd(drowning, []() {
        PlayMusic("tunes/death-open.ogg", "tunes/death-repeat.ogg");
        PendingMusicChange = true;
        GrantAchievement("ACHIEVEMENT_DROWNING");
    });
}

void PlayerSwingAt(int32_t tx, int32_t ty, const char* hitSound) {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    Weapon* weapon = hero->secondHandWeapon != nullptr ? hero->secondHandWeapon : hero->firstHandWeapon;
    int32_t group = kHeroWeaponGroups - 1;  // unarmed
    if (weapon != nullptr) {
        const int32_t weaponClass = GetWeaponClass(weapon->Kind());
        if (weaponClass >= 0 && weaponClass <= 3) group = weaponClass;
    }
    const int32_t dx = tx - hero->x;
    const int32_t dy = ty - hero->y;
    int32_t side = -1;
    int32_t newFacing = hero->facing;
    if (dx == -1 && dy == 0) {
        side = 0;
        newFacing = 1;
    } else if (dx == 1 && dy == 0) {
        side = 1;
        newFacing = 3;
    } else if (dx == 0 && dy == 1) {
        side = 2;
        newFacing = 0;
    } else if (dx == 0 && dy == -1) {
        side = 3;
        newFacing = 2;
    }
    // The hit sound's name is kept: the caller's text may be gone once the swing has been shown.
    const std::string sound = hitSound != nullptr ? hitSound : "";
    const auto afterSwing = [hero, side, newFacing, sound]() {
        if (side >= 0) hero->facing = newFacing;
        hero->SetIdleAnimation();
        if (!sound.empty()) PlaySFX(sound.c_str());
    };
    if (side >= 0) {
        PlaySFX("swing");
        if (hero->dead == 0) {
            hero->PostAnimationToEnd(hero->heroAnimations[HeroAttackAnim(group, side)], afterSwing);
            return;
        }
    }
    afterSwing();
}
