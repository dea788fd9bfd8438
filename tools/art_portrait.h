// The hero's portrait of the art maker: a face and shoulders in the hero's colour, one picture
// per health tier and expression, so that the portrait box shows who is playing, how hurt the
// hero is and what the face is doing (looking aside, blinking, grinning, wincing...).
//
// Manifest use: "portrait <colour> [female] <100|50|25> <expression>"; the colour is the hero's
// tunic, the expressions are those of PortraitExpressions().
#pragma once

#include "tools/art_shapes.h"

#include <string>
#include <vector>

namespace artw {

// The portrait shape for "portrait", or null for another name.
ShapeFn FindPortraitShape(const std::string& name);

// The expression words, in order.
const std::vector<std::string>& PortraitExpressions();

}  // namespace artw
