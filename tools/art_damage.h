// Damage-type and resistance icons of the art maker: a pictogram per damage type (a hammer for
// crushing, a flame for conflagratory, a snowflake for hyperborean...), and the resistance to a
// type as that pictogram on a shield.
//   damage <type>   the type's pictogram over the whole icon;
//   resist <type>   a steel shield with the type's pictogram on it.
// The types are the game's damage-type words (crushing, slashing, blasting ... existential; the
// icon files spell a few differently: "blast", "necromatic", "aphyxiative" name the same types).
#pragma once

#include "tools/art_shapes.h"

#include <string>
#include <vector>

namespace artw {

// The damage shapes ("damage", "resist"), or null for another name.
ShapeFn FindDamageShape(const std::string& name);

// Every damage-type word the pictograms know, in the game's order.
std::vector<std::string> DamageTypeWords();

// Draws the type's pictogram over the whole canvas (with its outline); false for an unknown type.
bool DrawDamagePictogram(Canvas& c, const std::string& type);

// Where a resist icon of the given size carries its pictogram: left, top and side of the square.
void ResistPictogramBox(int width, int height, int* x, int* y, int* side);

}  // namespace artw
