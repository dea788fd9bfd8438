#pragma once
// What autoplay's games report and how it is shown: the lines a game's child process writes
// ("LEVEL ...", "END ...", "SAVED ..."), read back into one record per game, printed per game
// and summed up in a table over all the seeds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace autoplay {

struct LevelRecord {
    int32_t depth = 0, turns = 0, health = 0, maxHealth = 0, heroLevel = 0, kills = 0, picked = 0, carried = 0;
    int32_t side = 0;  // 1: a side dimension entered from that depth
};

struct GameResult {
    uint32_t seed = 0;
    std::vector<LevelRecord> levels;
    std::string kind;  // death, victory, stuck, crash, hang
    int32_t depth = 0;
    int32_t turns = 0;
    int32_t x = -1, y = -1;
    std::string detail;
    bool sanitizer = false;
    std::vector<std::string> saved;
    // The final fight of a won game (no FIGHT line: the hero never saw the boss near or wounded).
    struct Fight {
        bool seen = false;
        int32_t turns = 0, startHealth = 0, lost = 0, lowest = 0, maxHealth = 0;
        // What the goal asks of a final fight: the boss took at least a fifth of the hero's
        // life, or the fight lasted at least 8 turns.
        bool Fought() const { return seen && (lost * 5 >= maxHealth || turns >= 8); }
    } fight;
    bool Failure() const {
        return sanitizer || kind == "crash" || kind == "hang" || (kind == "stuck" && detail != "turn limit") || kind.empty();
    }
};

// What the hero saw of the final boss at one pass of the driver on the last level: the count
// of turns he has taken, his life and its maximum, whether the boss was in his sight, whether
// the final fight begins there (the boss seen within two squares of him or wounded), and
// whether the boss has just fallen (the count then includes the killing turn).
struct BossTurn {
    int32_t turn = 0, health = 0, maxHealth = 0;
    bool seen = false, begins = false, dead = false;
};

// The final fight measured from the passes of the driver: it runs from the first pass at which
// it begins to the pass at which the boss has fallen, the killing turn included. Its turns are
// the turns the hero took in that span. The life it cost him is every fall of his life from
// one pass to the next within the span while the boss was in his sight at either pass (the
// pass of the fall included): a blow taken while the boss was out of his sight (a minion met on
// the way back to him, a trap, hunger) is not the boss's fight, and a heal drunk during the
// fight gives none of the fallen life back. The lowest is the least life he had in the span.
// A game whose boss never fell has no fight to show.
class FinalFightMeasure {
public:
    void Note(const BossTurn& now) {
        if (ended_) return;
        if (!started_) {
            if (!now.begins && !now.dead) return;
            started_ = true;
            fight_.startHealth = fight_.lowest = now.health;
            start_ = now.turn;
            last_ = now;
        }
        if (now.health < last_.health && (now.seen || last_.seen || now.dead)) fight_.lost += last_.health - now.health;
        fight_.lowest = std::min(fight_.lowest, now.health);
        fight_.maxHealth = now.maxHealth;
        last_ = now;
        if (now.dead) {
            ended_ = true;
            fight_.seen = true;
            fight_.turns = std::max(1, now.turn - start_);
        }
    }
    bool Ended() const { return ended_; }
    GameResult::Fight Result() const { return ended_ ? fight_ : GameResult::Fight(); }

private:
    bool started_ = false;
    bool ended_ = false;
    int32_t start_ = 0;
    BossTurn last_;
    GameResult::Fight fight_;
};

inline GameResult ParseReport(uint32_t seed, const std::string& text) {
    GameResult r;
    r.seed = seed;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "LEVEL") {
            LevelRecord l;
            words >> l.depth >> l.turns >> l.health >> l.maxHealth >> l.heroLevel >> l.kills >> l.picked >> l.carried >> l.side;
            r.levels.push_back(l);
        } else if (tag == "END") {
            words >> r.kind >> r.depth >> r.turns >> r.x >> r.y;
            std::getline(words, r.detail);
            if (!r.detail.empty() && r.detail[0] == ' ') r.detail.erase(0, 1);
        } else if (tag == "FIGHT") {
            GameResult::Fight& f = r.fight;
            f.seen = static_cast<bool>(words >> f.turns >> f.startHealth >> f.lost >> f.lowest >> f.maxHealth);
        } else if (tag == "SAVED") {
            std::string name;
            words >> name;
            r.saved.push_back(name);
        }
    }
    return r;
}

inline void PrintGame(const GameResult& r) {
    std::printf("seed %u\n", r.seed);
    for (const LevelRecord& l : r.levels) {
        std::printf("  depth %2d%s: turns %5d  health %4d/%-4d  level %2d  kills %3d  items picked %2d carried %2d\n", l.depth,
                    l.side != 0 ? " (side dimension)" : "", l.turns, l.health, l.maxHealth, l.heroLevel, l.kills, l.picked,
                    l.carried);
    }
    if (r.kind == "death") {
        std::printf("  end: death on depth %d at (%d, %d) after %d turns: %s\n", r.depth, r.x, r.y, r.turns, r.detail.c_str());
    } else if (r.kind == "victory") {
        std::printf("  end: victory on depth %d after %d turns, score %s\n", r.depth, r.turns, r.detail.c_str());
        if (r.fight.seen) {
            std::printf("  final fight: %d turns, life %d of %d at its start, %d lost, lowest %d\n", r.fight.turns,
                        r.fight.startHealth, r.fight.maxHealth, r.fight.lost, r.fight.lowest);
        } else {
            std::printf("  final fight: the hero never saw the boss near or wounded\n");
        }
    } else if (r.kind == "stuck") {
        std::printf("  end: stuck on depth %d at (%d, %d) after %d turns: %s\n", r.depth, r.x, r.y, r.turns, r.detail.c_str());
    } else {
        std::printf("  end: %s: %s\n", r.kind.empty() ? "no report" : r.kind.c_str(), r.detail.c_str());
    }
    if (r.sanitizer) std::printf("  a sanitizer reported (see the game's log)\n");
    std::fflush(stdout);
}

// The middle result; for an even count the mean of the two middle ones (5 and 6 give 5.5).
inline double Median(std::vector<int32_t> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t half = v.size() / 2;
    if (v.size() % 2 == 1) return v[half];
    return (static_cast<double>(v[half - 1]) + static_cast<double>(v[half])) / 2.0;
}

// The figures the balance goals are read from: the deadliest depth (deaths over games reaching
// it), deaths on depth 1 before turn 200, and each won game's final fight.
inline void PrintChecks(const std::vector<GameResult>& results) {
    std::map<int32_t, int32_t> reached, deaths;
    int32_t early = 0;
    for (const GameResult& r : results) {
        std::set<int32_t> seen;
        for (const LevelRecord& l : r.levels) seen.insert(l.depth);
        for (int32_t d : seen) ++reached[d];
        if (r.kind != "death") continue;
        ++deaths[r.depth];
        if (r.depth == 1 && r.turns < 200) ++early;
    }
    int32_t worst = 0;
    double worstShare = -1.0;
    for (const auto& d : deaths) {
        const int32_t games = std::max(reached[d.first], d.second);
        const double share = static_cast<double>(d.second) / games;
        if (share > worstShare) {
            worstShare = share;
            worst = d.first;
        }
    }
    if (worstShare >= 0.0) {
        std::printf("  deadliest depth: %d (%d deaths of %d games reaching it)\n", worst, deaths[worst],
                    std::max(reached[worst], deaths[worst]));
    } else {
        std::printf("  deadliest depth: none (no deaths)\n");
    }
    std::printf("  deaths on depth 1 before turn 200: %d\n", early);
    int32_t wins = 0, fought = 0;
    std::string fights;
    for (const GameResult& r : results) {
        if (r.kind != "victory") continue;
        ++wins;
        if (r.fight.Fought()) ++fought;
        char line[160];
        if (r.fight.seen) {
            std::snprintf(line, sizeof line, "\n    seed %u: %d turns, %d of %d life lost (%.0f %%), lowest %d", r.seed,
                          r.fight.turns, r.fight.lost, r.fight.maxHealth,
                          r.fight.maxHealth > 0 ? 100.0 * r.fight.lost / r.fight.maxHealth : 0.0, r.fight.lowest);
        } else {
            std::snprintf(line, sizeof line, "\n    seed %u: the hero never saw the boss near or wounded", r.seed);
        }
        fights += line;
    }
    std::printf("  final fights of the wins (a fifth of the hero's life lost, or 8 turns): %d of %d%s\n", fought, wins,
                fights.c_str());
}

inline void PrintTable(const std::vector<GameResult>& results) {
    std::vector<int32_t> deepest;
    std::map<int32_t, std::vector<int32_t>> turnsByDepth;
    std::map<int32_t, int32_t> reached;
    std::map<int32_t, std::map<std::string, int32_t>> deathsByDepth;
    int32_t wins = 0;
    std::map<std::string, int32_t> ends;
    for (const GameResult& r : results) {
        int32_t deep = r.depth;
        for (const LevelRecord& l : r.levels) {
            deep = std::max(deep, l.depth);
            if (l.side == 0) turnsByDepth[l.depth].push_back(l.turns);
        }
        std::set<int32_t> seen;
        for (const LevelRecord& l : r.levels) seen.insert(l.depth);
        for (int32_t d : seen) ++reached[d];
        deepest.push_back(deep);
        if (r.kind == "victory") ++wins;
        if (r.kind == "death") {
            std::string cause = r.detail;
            ++deathsByDepth[r.depth][cause];
        }
        ++ends[r.kind == "stuck" ? "stuck (" + r.detail.substr(0, r.detail.find(':')) + ")" : r.kind];
    }
    const int32_t games = static_cast<int32_t>(results.size());
    const auto spread = std::minmax_element(deepest.begin(), deepest.end());
    std::printf("\nautoplay summary: %d games, median depth reached %g (spread %d-%d), win rate %d/%d (%.0f %%)\n", games,
                Median(deepest), deepest.empty() ? 0 : *spread.first, deepest.empty() ? 0 : *spread.second, wins, games,
                games > 0 ? 100.0 * wins / games : 0.0);
    std::printf("  ends:");
    for (const auto& e : ends) std::printf(" %s %d;", e.first.c_str(), e.second);
    std::printf("\n  depth | games reaching | median turns | deaths | causes of death\n");
    for (const auto& entry : reached) {
        const int32_t depth = entry.first;
        int32_t deaths = 0;
        std::string causes;
        for (const auto& c : deathsByDepth[depth]) {
            deaths += c.second;
            causes += (causes.empty() ? "" : "; ") + c.first + (c.second > 1 ? " x" + std::to_string(c.second) : "");
        }
        std::printf("  %5d | %14d | %12g | %6d | %s\n", depth, entry.second, Median(turnsByDepth[depth]), deaths, causes.c_str());
    }
    PrintChecks(results);
}

}  // namespace autoplay
