#pragma once
// Finding a staircase on a level, as the stairs benchmark and the tests that take the stairs
// do: the first square of the kind, column by column.
#include <cstdint>

#include "levels/level.h"
#include "levels/level_cell.h"

// A staircase of the given kind (SquareType::StairsDown or StairsUp) on the level: its square
// and its stair index; false when there is none.
inline bool FindStaircase(const Level* level, uint8_t kind, int32_t* x, int32_t* y, int32_t* index) {
    for (int32_t sx = 0; sx < level->width; ++sx) {
        for (int32_t sy = 0; sy < level->height; ++sy) {
            const LevelCell* cell = level->GetCell(sx, sy);
            if (cell->type != kind) continue;
            *x = sx;
            *y = sy;
            *index = cell->stairIndex;
            return true;
        }
    }
    return false;
}
