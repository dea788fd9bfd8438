#include "shell/turn_engine.h"

#include "levels/game_obj.h"
#include "core/random.h"
#include "shell/game_input.h"
#include "shell/ownership_guard.h"
#include "creatures/player.h"
#include "creatures/spell.h"
#include "interface/play_screen.h"
#include "interface/screen_event_player.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "levels/level.h"
#include "levelgen/monster_spawning.h"
#include "levelgen/room_triggers.h"
#include "levels/tutorial.h"
#include "media/effect_animation.h"
#include "media/ticker.h"
#include "store_platform/store.h"

#include <algorithm>

namespace {

std::vector<std::string> AmbientPool;

void ObjectDestroyed(GameObj* obj) {
    DropFromObjectQueues(obj);
    ForgetObjectReferences(obj);
    // A hero destroyed with its level (a test level, or a level torn down under it) must not
    // leave the global pointing at freed memory.
    if (static_cast<GameObj*>(CurrentPlayer) == obj) CurrentPlayer = nullptr;
}

// The pointer lets go of an object queued for deletion.
void ReleaseCursorItem(GameObj* obj) {
    if (GetCursorItem() && static_cast<GameObj*>(GetCursorItem()) == obj) ClearCursorItem();
}

// Counts down the mines of the squares holding any, square by square in the order the
// squares lie (row after row), each square's mines in their order; expired mines go at the
// end of their square's turn. Only the squares of the level's mine list are visited.
void TickSpellMines(Level* level) {
    if (level->spellMines.empty()) return;
    static std::vector<LevelCell*> squares;  // kept, so a turn makes nothing once grown
    squares.clear();
    const LevelCell* first = level->squares.data();
    const LevelCell* end = first + level->squares.size();
    for (SpellMine* mine : level->spellMines) {
        if (mine != nullptr && mine->cell >= first && mine->cell < end) squares.push_back(mine->cell);
    }
    std::sort(squares.begin(), squares.end());
    squares.erase(std::unique(squares.begin(), squares.end()), squares.end());
    std::vector<SpellMine*> expired;
    for (LevelCell* cell : squares) {
        expired.clear();
        for (SpellMine* mine : cell->mines) {
            if (mine->turnsLeft == -1) continue;
            --mine->turnsLeft;
            if (mine->turnsLeft == 0) expired.push_back(mine);
        }
        for (SpellMine* mine : expired) level->RemoveSpellMine(mine);
    }
}

void UpdateSight(Level* level, Player* hero) {
    if (hero) TurnCalls.updateFieldOfView(level, hero->x, hero->y, hero->SightRadius());
}

void ShowAmbientMessage() {
    uint32_t r;
    do {
        r = MTRandom32() / 8589934u;
    } while (r == 500);
    if (r == 0 && !TutorialFlag && !AmbientPool.empty()) {
        const int32_t n = static_cast<int32_t>(AmbientPool.size());
        const int32_t index = n > 32766 ? 0 : CRand() / (32767 / n + 1);
        AddText(AmbientPool[static_cast<size_t>(index)], true);
    }
    AmbientPool.clear();
}

// Every object destroyed, from the first one on, leaves the queues: the hook is in place
// before the program's main runs.
struct HookAtStart {
    HookAtStart() { InstallTurnEngineHooks(); }
};
const HookAtStart kHookAtStart;

}  // namespace

TurnEngineCalls DefaultTurnEngineCalls() {
    TurnEngineCalls calls;
    // The pass ends with the room discovery itself (the after-pass hook).
    calls.updateFieldOfView = [](Level* level, int32_t x, int32_t y, int32_t radius) {
        level->UpdateFieldOfView(x, y, radius);
    };
    calls.tickSpellTriggers = [](Player* hero) { hero->TickSpellTriggers(); };
    calls.roomTriggers = DoRoomTriggerLogic;
    calls.monsterSpawning = UpdateMonsterSpawning;
    calls.spawnWanderingMonster = SpawnWanderingMonster;
    calls.startQueuedAnimations = StartQueuedAnimations;
    calls.clearQueuedAnimations = ClearQueuedAnimations;
    calls.tutorialStep = RunTutorialStep;
    calls.storeCallbacks = SteamAPI_RunCallbacks;
    return calls;
}

TurnEngineCalls TurnCalls = DefaultTurnEngineCalls();

void InstallTurnEngineHooks() {
    SetGameObjDestroyHook(ObjectDestroyed);
    ObjectQueueHooks queueHooks;
    queueHooks.deletionQueued = ReleaseCursorItem;
    queueHooks.forgetReferences = ForgetObjectReferences;
    SetObjectQueueHooks(queueHooks);
}

void ForgetObjectReferences(GameObj* obj) {
    if (!obj) return;
    if (CurrentPlayer && static_cast<GameObj*>(CurrentPlayer) != obj) {
        for (Item*& slot : CurrentPlayer->quickSlots) {
            if (static_cast<GameObj*>(slot) == obj) slot = nullptr;
        }
        for (Item*& slot : CurrentPlayer->abilitySlots) {
            if (static_cast<GameObj*>(slot) == obj) slot = nullptr;
        }
        CurrentPlayer->ForgetEquipped(obj);
    }
    if (static_cast<GameObj*>(ActiveItem) == obj) ActiveItem = nullptr;
    for (Item*& cell : InventoryGrid.cells) {
        if (static_cast<GameObj*>(cell) == obj) cell = nullptr;
    }
    if (static_cast<GameObj*>(SelectedSkillItem) == obj) SelectedSkillItem = nullptr;
    if (static_cast<GameObj*>(TooltipItem) == obj) TooltipItem = nullptr;
    if (GetCursorItem() && static_cast<GameObj*>(GetCursorItem()) == obj) ClearCursorItem();
}

void AddAmbientMessage(const std::string& text) {
    AmbientPool.push_back(text);
}

const std::vector<std::string>& AmbientMessagesForTests() {
    return AmbientPool;
}

void AdvanceTurn() {
    // The screen catches up with the rules (media/screen_events.h): first what the hero's action
    // posted, then after each step of the turn that may post.
    PlayScreenEvents();
    InventoryChanged = false;
    InventoryFullReported = false;
    // A zoo discovered from now on is announced again.
    MonsterSpawner.zooAnnounced = false;
    ApplyDeferredObjectMoves();
    Level* level = CurrentLevel;
    if (!level) return;
    Player* hero = CurrentPlayer;
    ++HeroInputTurns;

    if (hero) hero->AddExperience(0, 0);
    UpdateSight(level, hero);

    // The end of the list is read afresh at every step: objects added during the walk are
    // updated in the same turn.
    for (size_t i = 0; i < level->objects.size(); ++i) {
        if (hero && hero->dead) break;
        level->objects[i]->Update();
        PlayScreenEvents();
    }

    if (hero) {
        hero->UpdateBuffs();
        TurnCalls.tickSpellTriggers(hero);
        // What the hero's triggered spells strike has landed before the room scripts look.
        PlayScreenEvents();
    }
    TurnCalls.roomTriggers();
    PlayScreenEvents();
    DeleteQueuedObjects();
    TurnCalls.monsterSpawning();
    TickSpellMines(level);
    PlayScreenEvents();

    if (!TutorialFlag && hero) {
        hero->wanderingMonsterTurns += 1;
        if (hero->wanderingMonsterTurns > 100) {
            hero->wanderingMonsterTurns -= 100;
            TurnCalls.spawnWanderingMonster(level);
        }
    }

    UpdateSight(level, hero);
    ShowAmbientMessage();
    TurnCalls.startQueuedAnimations();
    TurnCalls.clearQueuedAnimations();
    for (size_t i = 0; i < level->objects.size(); ++i) level->objects[i]->ReturnToIdle();
    for (Spell* spell : SpellList) {
        if (spell && spell->cooldownCounter > 0) --spell->cooldownCounter;
    }
    ApplyQueuedMoves();
    if (TutorialFlag) TurnCalls.tutorialStep();
    TurnCalls.storeCallbacks();
    GuardOwnership("at the end of a turn");
}
