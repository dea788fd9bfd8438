// Hands the quests the services of level generation they use: a random open square for a
// quest's first target, an open square near the spot where an objective was met, the named
// monster and the horde.
#include "items_fixtures/quest.h"
#include "levelgen/level_content.h"
#include "levelgen/square_pickers.h"
#include "levels/level.h"

namespace {

int32_t FindOpenSquareNearFor(int32_t* outX, int32_t* outY, int32_t x, int32_t y, Level* level) {
    return FindOpenSquareNear(outX, outY, x, y, level);
}

Monster* CreateNamedMonsterFor(Level* level, const char* name, int32_t offset) {
    return CreateNamedMonster(*level, name, offset);
}

// The quest's horde: a drawn leader, no least size and the tuned additional size.
void SpawnQuestHorde(Level* level, int32_t x, int32_t y, QuestRecord* quest) {
    SpawnHorde(*level, x, y, quest, nullptr, 0, -1);
}

const bool QuestServicesSet = [] {
    QuestLevel.pickRandomOpenSquare = PickRandomOpenSquare;
    QuestLevel.findOpenSquareNear = FindOpenSquareNearFor;
    QuestLevel.createNamedMonster = CreateNamedMonsterFor;
    QuestLevel.spawnHorde = SpawnQuestHorde;
    return true;
}();

}  // namespace
