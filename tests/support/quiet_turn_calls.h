#pragma once
// A turn through AdvanceTurn that reaches none of the field of view, the hero's spell triggers,
// the room scripts, the spawning, the queued animations, the tutorial or the store: the tests
// that drive turns see only the monsters and the hero act.
#include "shell/turn_engine.h"

// Makes every call of TurnCalls a no-op but the store's, which becomes `endOfTurn` (run once at
// the end of each turn, for counting turns; none when null). The caller keeps the old table.
inline void QuietTurnCalls(void (*endOfTurn)() = nullptr) {
    TurnCalls.updateFieldOfView = [](Level*, int32_t, int32_t, int32_t) {};
    TurnCalls.tickSpellTriggers = [](Player*) {};
    TurnCalls.roomTriggers = [] {};
    TurnCalls.monsterSpawning = [] {};
    TurnCalls.spawnWanderingMonster = [](Level*) {};
    TurnCalls.startQueuedAnimations = [] {};
    TurnCalls.clearQueuedAnimations = [] {};
    TurnCalls.tutorialStep = [] {};
    TurnCalls.storeCallbacks = endOfTurn != nullptr ? endOfTurn : [] {};
}
