// The body plans of the monster families and the words of a creature entry (see
// art_creatures.h).
#include "tools/art_creatures.h"

#include "tools/art_draw.h"

#include <algorithm>
#include <sstream>

namespace artw {

// The table is built on the first call and kept for the rest of the run, so pointers into it, like
// those FindBodyPlan returns, stay valid. Columns follow the comment below. A negative eye count
// gives glowing eyes of that count. Entries that stop after the mark leave the last field at its
// default.
const std::vector<BodyPlan>& BodyPlans() {
  // name, build, size, legs, tail, wings, horns, eyes, mouth, arms, mark
  static const std::vector<BodyPlan> plans = {
      {"burrower", Build::Round, 0.59f, 4, 0, 0, 4, 2, 2, false, 1, 1.07f},
      {"newt", Build::Quad, 0.55f, 4, 1, 0, 0, 2, 0, false, 1, 0.94f},
      {"leech", Build::Serpent, 0.55f, 0, 0, 0, 0, 0, 5, false, 6, 0.71f},
      {"eel", Build::Serpent, 0.70f, 0, 2, 0, 0, 2, 2, false, 3, 0.69f},
      {"knight", Build::Upright, 0.87f, 2, 0, 0, 7, -2, 0, true, 4, 0.72f},
      {"beetle", Build::Round, 0.71f, 6, 0, 0, 3, 2, 0, false, 3, 0.67f},
      {"gnoll", Build::Upright, 0.73f, 2, 1, 0, 4, 2, 4, true, 1, 0.68f},
      {"imp", Build::Upright, 0.61f, 2, 1, 1, 1, 2, 2, true, 0, 0.81f},
      {"hen", Build::Round, 0.60f, 2, 0, 2, 6, 2, 1, false, 0},
      {"golem", Build::Upright, 0.75f, 2, 0, 0, 0, -2, 0, true, 4, 2.03f},
      {"wisp", Build::Float, 0.75f, 0, 0, 0, 0, 2, 0, false, 0},
      {"lurker", Build::Round, 0.72f, 0, 0, 0, 3, 5, 3, false, 1, 1.49f},
      {"skeleton", Build::Upright, 1.00f, 2, 0, 0, 0, -2, 2, true, 2, 1.02f},
      {"stalker", Build::Quad, 0.51f, 4, 1, 0, 4, -2, 2, false, 3, 0.74f},
      {"behemoth", Build::Quad, 0.86f, 4, 3, 0, 1, 2, 4, false, 4, 0.87f},
      {"colossus", Build::Upright, 0.94f, 2, 0, 0, 0, -1, 0, true, 4, 1.74f},
      {"regent", Build::Upright, 0.86f, 2, 0, 0, 2, -2, 0, true, 5, 1.44f},
      {"maw", Build::Round, 0.85f, 0, 0, 0, 1, 1, 3, false, 0},
      {"eye", Build::Float, 0.85f, 0, 0, 0, 3, 1, 0, false, 0, 1.42f},
      {"wyrm", Build::Quad, 1.00f, 4, 3, 1, 1, 2, 2, false, 4, 0.70f},
      {"sorcerer", Build::Upright, 0.88f, 0, 0, 1, 1, -2, 0, true, 5, 1.00f},
      {"merchant", Build::Upright, 0.57f, 2, 0, 0, 8, 2, 0, true, 5, 1.01f},
      {"wraith", Build::Float, 0.90f, 0, 0, 0, 5, -2, 0, true, 0},
      {"bat", Build::Float, 0.60f, 0, 0, 1, 4, 2, 2, false, 0, 0.86f},
      {"crab", Build::Round, 0.58f, 6, 0, 0, 0, 2, 0, true, 4, 0.73f},
      {"spider", Build::Round, 0.71f, 6, 0, 0, 0, 5, 2, false, 0, 1.17f},
      {"jelly", Build::Round, 0.55f, 0, 0, 0, 0, 1, 0, false, 1, 1.58f},
      {"toad", Build::Quad, 0.64f, 4, 0, 0, 0, 2, 3, false, 1, 1.25f},
      {"ghoul", Build::Upright, 0.56f, 2, 0, 0, 0, -1, 2, true, 2, 2.20f},
      {"moth", Build::Float, 0.70f, 0, 0, 2, 3, 2, 0, false, 3},
      {"troll", Build::Upright, 0.78f, 2, 0, 0, 4, 1, 4, true, 1, 1.29f},
      {"scorpion", Build::Quad, 0.81f, 6, 3, 0, 0, 2, 0, false, 4, 0.70f},
      {"gargoyle", Build::Upright, 0.72f, 2, 0, 1, 1, -1, 2, true, 4, 0.93f},
      {"naga", Build::Serpent, 0.92f, 0, 1, 0, 2, 2, 2, true, 3, 0.84f},
      {"broodmother", Build::Round, 0.92f, 6, 0, 0, 2, 5, 3, false, 1},
      {"siren", Build::Serpent, 0.74f, 0, 2, 0, 2, -2, 0, true, 3, 1.50f},
      {"abbot", Build::Upright, 0.97f, 0, 0, 0, 5, -1, 0, true, 5, 1.74f},
      {"forgemaster", Build::Upright, 1.18f, 2, 0, 0, 7, -1, 4, true, 4, 1.10f},
      {"hollowking", Build::Float, 1.00f, 0, 0, 0, 2, -2, 3, true, 0, 1.10f},
      {"hero", Build::Upright, 0.86f, 2, 0, 0, 0, 2, 0, true, 0},
  };
  return plans;
}

// A linear search by exact, case-sensitive name, where the first match wins. An unknown name gives
// nullptr, and DrawCreature draws nothing for a pose with no plan.
const BodyPlan* FindBodyPlan(const std::string& name) {
  for (const BodyPlan& p : BodyPlans())
    if (name == p.name) return &p;
  return nullptr;
}

// The accepted values of hold=; DrawHeldThing has a drawing branch for each of these names.
const std::vector<std::string>& HeldThingNames() {
  static const std::vector<std::string> names = {
      "sword", "axe", "mace", "staff", "bow", "throw", "fist", "wand", "sparks",
      "scroll", "bottle", "food", "stars", "bubbles", "waves"};
  return names;
}

// The accepted values of wear=; DrawWorn has a drawing branch for each of these names.
const std::vector<std::string>& WornThingNames() {
  static const std::vector<std::string> names = {"band", "collar", "cape", "crest", "sash", "mask", "spikes", "belt"};
  return names;
}

// Reads whitespace-separated words left to right into pose, so a later word overrides an earlier
// one of the same kind: "l idle r atk" ends facing r and attacking. Fields that no word mentions
// keep their old values, and an empty string succeeds without changes. On the first bad word it
// writes error and returns false, and the words before it have already been applied.
bool ParseCreatureWords(const std::string& words, CreaturePose* pose, std::string* error) {
  static const std::pair<const char*, CreatureAction> kActions[] = {
      {"idle", CreatureAction::Idle}, {"atk", CreatureAction::Attack},
      {"hit", CreatureAction::Hit},   {"die", CreatureAction::Die},
      {"cast", CreatureAction::Cast}, {"run", CreatureAction::Run},
      {"sleep", CreatureAction::Sleep}, {"wait", CreatureAction::Wait}};
  std::stringstream ss(words);
  std::string w;
  while (ss >> w) {
    // A lone u, d, l or r sets the facing. DrawCreature shows u from the back, d from the front,
    // and l or r from the side.
    if (w.size() == 1 && std::string("udlr").find(w[0]) != std::string::npos) {
      pose->facing = w[0];
      continue;
    }
    bool known = false;
    // The loop does not stop at a match; each action word is listed once, so at most one entry
    // matches.
    for (const auto& a : kActions)
      if (w == a.first) {
        pose->action = a.second;
        known = true;
      }
    if (known) continue;
    // compare(0, 6, ...) on a word shorter than the prefix compares fewer characters and fails, so
    // short words fall through to the later tests.
    if (w.compare(0, 6, "badge=") == 0) {
      if (!ParseColour(w.substr(6), &pose->badge)) {
        *error = "unknown badge colour '" + w.substr(6) + "'";
        return false;
      }
      // DrawBadge, DrawWorn and the death fade treat alpha 0 as no badge, so any parsed colour is
      // made opaque to count as a badge.
      pose->badge.a = 255;
      continue;
    }
    if (w.compare(0, 5, "wear=") == 0) {
      const std::string thing = w.substr(5);
      const auto& names = WornThingNames();
      if (std::find(names.begin(), names.end(), thing) == names.end()) {
        *error = "unknown worn thing '" + thing + "'";
        return false;
      }
      pose->wear = thing;
      continue;
    }
    if (w.compare(0, 5, "hold=") == 0) {
      const std::string thing = w.substr(5);
      const auto& names = HeldThingNames();
      if (std::find(names.begin(), names.end(), thing) == names.end()) {
        *error = "unknown held thing '" + thing + "'";
        return false;
      }
      pose->hold = thing;
      continue;
    }
    *error = "unknown creature word '" + w + "' (u d l r, idle atk hit die cast run sleep wait, "
             "badge=<colour>, wear=<thing>, hold=<thing>)";
    // Any other word is refused rather than skipped, so a misspelt word cannot silently drop a
    // setting.
    return false;
  }
  return true;
}

}  // namespace artw
