// Skill and ability icons of the art maker: a pictogram per skill family (a sword for
// swordplay, a flame for ember weaving...) instead of letters, so no two skills share a mark.
//   skill   <family>          a round icon with the family's pictogram;
//   ability <family> <name>   a gem with a rim in the family's colour and the ability's own
//                             picture (seasoned_, veteran_ and grand_ upgrades show the picture of
//                             the ability they improve with one to three chevrons).
#pragma once

#include "tools/art_shapes.h"

#include <string>
#include <vector>

namespace artw {

// The skill shapes ("skill", "ability"), or null for another name.
ShapeFn FindSkillShape(const std::string& name);

// What an ability's icon shows, as its table gives it ("damage <type>" for a damage type's
// pictogram, "item ...", "mark ...", "draw ..."); an upgrade without a row of its own answers its
// ability's; empty for an unknown name.
std::string AbilityPictureSource(const std::string& name);

// Every family word the pictograms know, in order.
std::vector<std::string> SkillFamilies();

}  // namespace artw
