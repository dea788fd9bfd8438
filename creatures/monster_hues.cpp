#include "creatures/monster_hues.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

// The art sets not every shift leaves standing out from their floors, with the shifts that do
// (whole degrees, runs "first-last"). Written by `monstersheet SOURCE_DIR --hues` from the art
// manifests and the branch, monster and room data; the art tests hold it to the art.
struct SafeHueRow {
    const char* idleDownSprite;
    const char* runs;
};

constexpr SafeHueRow kSafeHues[] = {
#include "creatures/monster_hue_table.inc"
};

std::vector<HueRange> ParseRuns(const char* text) {
    std::vector<HueRange> out;
    const char* p = text;
    while (*p != '\0') {
        char* end = nullptr;
        const long first = std::strtol(p, &end, 10);
        if (end == p || *end != '-') break;
        p = end + 1;
        const long last = std::strtol(p, &end, 10);
        if (end == p) break;
        out.push_back({static_cast<int16_t>(first), static_cast<int16_t>(last)});
        p = end;
        while (*p == ' ') ++p;
    }
    return out;
}

const std::map<std::string, std::vector<HueRange>>& Table() {
    static const auto* table = [] {
        auto* t = new std::map<std::string, std::vector<HueRange>>();
        for (const SafeHueRow& row : kSafeHues) (*t)[row.idleDownSprite] = ParseRuns(row.runs);
        return t;
    }();
    return *table;
}

}  // namespace

const std::vector<HueRange>& SafeHueRanges(const std::string& idleDownSprite) {
    static const std::vector<HueRange> every;
    const auto& table = Table();
    const auto found = table.find(idleDownSprite);
    return found != table.end() ? found->second : every;
}

int32_t SpreadHueDraw(const std::vector<HueRange>& ranges, int32_t draw) {
    draw = std::max(0, std::min(draw, kMaxHueDraw));
    int32_t count = 0;
    for (const HueRange& r : ranges) count += r.last - r.first + 1;
    if (count <= 0) return draw;
    int32_t step = draw * count / (kMaxHueDraw + 1);
    for (const HueRange& r : ranges) {
        const int32_t size = r.last - r.first + 1;
        if (step < size) return r.first + step;
        step -= size;
    }
    return ranges.back().last;
}

int32_t SafeHueShift(const std::string& idleDownSprite, int32_t draw) {
    return SpreadHueDraw(SafeHueRanges(idleDownSprite), draw);
}
