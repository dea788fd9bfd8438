// Minimap marks of the art maker: every kind of thing the minimap shows has its own shape and
// colour, so a glance tells the hero from the stairs and the stairs up from the stairs down.
//   mapmark <kind>   the mark of one kind (the minimap's icon names: player, stairsup ...),
//                    crisp pixels, outlined in black from 8 pixels up.
#pragma once

#include "tools/art_shapes.h"

#include <string>
#include <vector>

namespace artw {

// The mark shape ("mapmark"), or null for another name.
ShapeFn FindMarkShape(const std::string& name);

// Every kind the marks know, in order.
std::vector<std::string> MapMarkKinds();

}  // namespace artw
