// Pictures that tell a moment of the game with its own figures: the hero crumbling to specks
// or fading out of the world, the hero over the fallen final boss, the monsters of a zoo
// behind bars. The figures are drawn by the creature drawing (tools/art_creatures.h), so they
// always match the game's sprites.
//
// Manifest entries (the figures are written "plan colour [words]" as for a creature):
//   dissolve <speck colour> <figure>            the figure breaks into specks, top first,
//                                              over the frames (fewer left in each)
//   vanish   <glow colour> <figure>             the figure thins into a glowing shimmer
//   victory  <backdrop colour> <hero>|<foe>     the hero standing over the fallen foe in a
//                                              lit vault; the middle of the picture holds it
//   zoo      <panel colour> <title>|<figure>;<figure>...  a banner: the title over a row of
//                                              creatures behind cage bars
//   story    <sky colour> <threat>|<hero>|<caption>  a dusk landscape with a keep on the
//                                              skyline, the threat looming in the sky, the hero
//                                              on the near ground ("-" for none), the caption
//                                              in light letters on a dark band at the foot
#pragma once

#include <string>

#include "tools/art_shapes.h"

namespace artw {

// One of the shapes above, or null.
ShapeFn FindSceneShape(const std::string& name);

}  // namespace artw
