#pragma once
// The ownership check: every item and object of the running game must have exactly one
// holder. It walks the whole game state - each level's object list and squares, what the
// pedestals, chests, urns and vending machines hold, what monsters carry, the backpack cells,
// the belt, the equipment and skill-bar slots, the cursor, the toolkit and lutefisk slots,
// the quests' links and the active and selected items - and names every item or object held
// by two places or more, by none, or pointed at after it is gone.
//
// An object waiting in the deletion or move queue is between holders: it is not counted
// as held, and not missed either.
#include <string>
#include <vector>

// One line per fault found (empty when every item and object has exactly one holder). Each
// line names the item or object and every place that holds it.
std::vector<std::string> FindOwnershipFaults();
