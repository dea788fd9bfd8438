#pragma once
// How the ticker's lines name a creature. A common creature takes the article ("The Cave
// Flitter bites you!", "You hit the Cave Flitter!"); a proper name takes none: a monster with a
// name of its own, a one-of-a-kind creature (a record kept out of the random placement tables,
// such as Lord Zarnoch), and a name that brings its own article ("The Tidewife", which reads
// "the Tidewife" inside a sentence).
#include <string>

class Hittable;
struct MonsterRecord;

// The name at the start of a sentence: "Something" for an empty (unseen) name.
std::string NameAtSentenceStart(const std::string& name, bool properName);
// The name after a verb, with its leading space: " something" for an empty name.
std::string NameInSentence(const std::string& name, bool properName);
// A record of a one-of-a-kind creature: its display name is a proper name.
bool IsOneOfAKind(const MonsterRecord* record);
// The creature's name (GetName) is a proper name: a monster's own name, or a one-of-a-kind one.
bool HasProperName(Hittable* creature);
