/*
 * Turns a creature's name into the wording of ticker sentences, at a sentence's start or inside
 * one with a leading space, and decides whether a creature has a proper name: flagged as named, or
 * a monster whose record marks it one of a kind.
 */
#include "creatures/creature_names.h"

#include "creatures/hittable.h"
#include "creatures/monster.h"
#include "creatures/monster_db.h"

namespace {

// Only the capitalised "The " prefix counts, so "the Tidewife" does not.
bool BringsItsOwnArticle(const std::string& name) { return name.compare(0, 4, "The ") == 0; }

}  // namespace

std::string NameAtSentenceStart(const std::string& name, bool properName) {
    if (name.empty()) return "Something";
    if (properName || BringsItsOwnArticle(name)) return name;
    return "The " + name;
}

std::string NameInSentence(const std::string& name, bool properName) {
    if (name.empty()) return " something";
    // Drops the four-character "The " so the article reads lowercase: "The Tidewife" gives " the
    // Tidewife".
    if (BringsItsOwnArticle(name)) return " the " + name.substr(4);
    if (properName) return " " + name;
    return " the " + name;
}

bool IsOneOfAKind(const MonsterRecord* record) { return record != nullptr && record->special != 0; }

bool HasProperName(Hittable* creature) {
    if (creature == nullptr) return false;
    if (creature->isNamed) return true;
    // A Hittable that is not a Monster casts to null and gives false.
    const Monster* monster = dynamic_cast<const Monster*>(creature);
    return monster != nullptr && IsOneOfAKind(monster->record);
}
