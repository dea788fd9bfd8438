// Hands the chest of evil the named monster of level generation it lets out.
#include "items_fixtures/evil_chest.h"
#include "levelgen/level_content.h"
#include "levels/level.h"

namespace {

Monster* CreateNamedMonsterFor(Level* level, const char* name, int32_t offset) {
    return CreateNamedMonster(*level, name, offset);
}

const bool EvilChestServicesSet = (EvilChestNamedMonster = CreateNamedMonsterFor, true);

}  // namespace
