// Statistic icons of the art maker: a pictogram per statistic (a dumbbell for burliness, a heart
// for life, a flask for alchemy...) in the colour of the statistic's numbers, inside one frame per
// family, so the tooltips, the crafting readout and the bonus rows name the statistic by picture:
//   stat <word>   a bronze medallion for the six primary statistics, a teal tile for the
//                 secondary ones, with the statistic's pictogram in the middle.
// The words are the icon files' ("stubborness" as the file spells it).
#pragma once

#include "tools/art_shapes.h"

#include <string>
#include <vector>

namespace artw {

// The statistic shape ("stat"), or null for another name.
ShapeFn FindStatShape(const std::string& name);

// Every statistic word the pictograms know: the six primary ones first, then the secondary ones.
std::vector<std::string> StatWords();

// True for the six primary statistics' words.
bool IsPrimaryStatWord(const std::string& word);

// Draws the statistic's pictogram over the whole canvas (with its outline); false for an unknown
// word.
bool DrawStatPictogram(Canvas& c, const std::string& word);

// Where a statistic icon of the given size carries its pictogram: left, top and side of the
// square inside the frame.
void StatPictogramBox(int width, int height, int* x, int* y, int* side);

}  // namespace artw
