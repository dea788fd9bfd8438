// Skill pictograms. Weapons reuse the item silhouettes; the schools of magic and the other
// skills have marks of their own.
#include "tools/art_skills.h"

#include "tools/art_damage.h"
#include "tools/art_items.h"
#include "tools/art_pen.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace artw {

namespace {

// One skill family: the word a label starts with, how its mark is drawn, and the colour that tints
// the skill disc, rims an ability icon and colours an item-shaped mark.
struct Family {
  const char* word;
  const char* itemShape;  // drawn with this item shape and label, or null for a mark below
  const char* itemLabel;
  Rgba colour;
};

// FindFamily scans this table in order and SkillFamilies lists its words in the same order.
// Entries with a null item shape get a hand-drawn mark in DrawMark: twin, dualwield, ember, frost,
// storm and random have their own branches, and last falls through to the skull.
const Family kFamilies[] = {
    {"sword", "sword", "steel blade", {192, 200, 208, 255}},
    {"axe", "axe", "steel hatchet", {184, 110, 60, 255}},
    {"mace", "mace", "iron cudgel", {160, 120, 70, 255}},
    {"fist", "gloves", "leather", {200, 180, 130, 255}},
    {"twin", nullptr, nullptr, {150, 150, 156, 255}},
    {"staff", "staff", "bronze", {120, 80, 44, 255}},
    {"ember", nullptr, nullptr, {236, 128, 30, 255}},
    {"frost", nullptr, nullptr, {170, 220, 240, 255}},
    {"storm", nullptr, nullptr, {80, 200, 220, 255}},
    {"crossbow", "crossbow", "iron hunting", {140, 96, 56, 255}},
    {"knife", "thrown", "steel knife", {96, 96, 104, 255}},
    {"burglary", "oddment", "steel lockpick", {212, 170, 60, 255}},
    {"hawk", "component", "eye", {30, 140, 130, 255}},
    {"random", nullptr, nullptr, {130, 60, 170, 255}},
    {"last", nullptr, nullptr, {128, 128, 132, 255}},
    {"dualwield", nullptr, nullptr, {200, 40, 36, 255}},
};

// The match is exact and case-sensitive. An empty or unknown word gives null, so callers fall back
// to their own colour and draw no mark.
const Family* FindFamily(const std::string& word) {
  for (const Family& f : kFamilies)
    if (word == f.word) return &f;
  return nullptr;
}

// The family's mark drawn over the whole canvas.
void DrawMark(Canvas& c, const Family& f) {
  // Families with an item shape reuse that item's picture, passing the family colour and the label
  // from the table. Nothing else in this function runs for them, so no Pen is made.
  if (f.itemShape) {
    ShapeArgs args;
    args.colour = f.colour;
    args.label = f.itemLabel;
    FindItemShape(f.itemShape)(c, args);
    return;
  }
  // The strokes below give coordinates and widths in the 0 to 1 range across the canvas, so one
  // mark suits any size of canvas.
  Pen p(c);
  const std::string w = f.word;
  const Rgba steel{200, 206, 214, 255};
  // Both words draw the same two blades, crossing from the lower corners to the top, with brown
  // grips at the lower corners. Only dualwield adds the red spot where the blades cross.
  if (w == "twin" || w == "dualwield") {  // two crossed blades
    p.Line(0.16f, 0.84f, 0.80f, 0.16f, 0.09f, steel);
    p.Line(0.84f, 0.84f, 0.20f, 0.16f, 0.09f, steel);
    p.Line(0.10f, 0.70f, 0.30f, 0.90f, 0.07f, Rgba{120, 80, 44, 255});
    p.Line(0.90f, 0.70f, 0.70f, 0.90f, 0.07f, Rgba{120, 80, 44, 255});
    if (w == "dualwield") p.Spot(0.5f, 0.5f, 0.12f, 0.12f, Rgba{220, 40, 40, 255});
  } else if (w == "ember") {
    // The orange flame is drawn first so that the smaller yellow core, drawn second, sits on top
    // of it.
    p.Poly({0.5f, 0.06f, 0.80f, 0.50f, 0.74f, 0.84f, 0.5f, 0.94f, 0.26f, 0.84f, 0.20f, 0.50f, 0.36f, 0.40f}, Rgba{240, 110, 30, 255});
    p.Poly({0.5f, 0.40f, 0.64f, 0.70f, 0.5f, 0.86f, 0.36f, 0.70f}, Rgba{255, 220, 90, 255});
  } else if (w == "frost") {
    // Three lines through the centre, at pi/2 and then every pi/3, make six arms. For i = 0 the
    // arm runs from (0.5, 0.1) to (0.5, 0.9).
    for (int i = 0; i < 3; ++i) {
      const float a = i * shapes::kPi / 3 + shapes::kPi / 2;
      const float dx = 0.40f * std::cos(a), dy = 0.40f * std::sin(a);
      p.Line(0.5f - dx, 0.5f - dy, 0.5f + dx, 0.5f + dy, 0.07f, Rgba{190, 236, 252, 255});
      for (int s = -1; s <= 1; s += 2) {
        // A branch starts 0.6 of the way out along each half-arm. For i = 0 and s = -1 it runs
        // from (0.5, 0.26) to (0.62, 0.14). The sideways term (dy*0.3, -dx*0.3) does not change
        // sign with s, so both branches on one arm lean to the same side.
        const float bx = 0.5f + s * dx * 0.6f, by = 0.5f + s * dy * 0.6f;
        p.Line(bx, by, bx + s * dx * 0.3f + dy * 0.3f, by + s * dy * 0.3f - dx * 0.3f, 0.04f, Rgba{190, 236, 252, 255});
      }
    }
  } else if (w == "storm") {
    p.Poly({0.58f, 0.04f, 0.24f, 0.54f, 0.48f, 0.54f, 0.36f, 0.96f, 0.78f, 0.40f, 0.54f, 0.40f, 0.70f, 0.04f}, Rgba{250, 236, 90, 255});
  } else if (w == "random") {  // a die
    // A die face showing five, with a pip in each quarter and one in the middle.
    p.Box(0.18f, 0.18f, 0.82f, 0.82f, Rgba{240, 236, 226, 255});
    const float pips[5][2] = {{0.32f, 0.32f}, {0.68f, 0.32f}, {0.5f, 0.5f}, {0.32f, 0.68f}, {0.68f, 0.68f}};
    for (const auto& q : pips) p.Spot(q[0], q[1], 0.06f, 0.06f, Rgba{30, 24, 20, 255});
  } else {  // last: a skull
    p.Ellipse(0.5f, 0.42f, 0.30f, 0.28f, Rgba{226, 218, 190, 255});
    p.Box(0.36f, 0.62f, 0.64f, 0.84f, Rgba{226, 218, 190, 255});
    p.Spot(0.38f, 0.44f, 0.08f, 0.08f, Rgba{20, 16, 14, 255});
    p.Spot(0.62f, 0.44f, 0.08f, 0.08f, Rgba{20, 16, 14, 255});
  }
  // Finish is called once, after the last stroke of every hand-drawn branch.
  p.Finish();
}

// Copies src onto c at (x0, y0), blending.
void Paste(Canvas& c, const Canvas& src, int x0, int y0) {
  // The loop runs over the source's pixels, so the whole of src lands with its top-left corner at
  // (x0, y0), blended over what c already holds.
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) c.Blend(x0 + x, y0 + y, src.Get(x, y));
}

// The first word of the label picks the family, and any later words are ignored. With no family,
// the disc takes a.colour and no mark is drawn.
void Skill(Canvas& c, const ShapeArgs& a) {
  std::stringstream words(a.label);
  std::string word;
  words >> word;
  const Family* f = FindFamily(word);
  // This radius leaves a one-pixel margin inside the shorter side: a 32 by 32 canvas gives r = 15.
  const float r = std::min(c.width, c.height) / 2.0f - 1.0f;
  shapes::FillEllipse(c, c.width / 2.0f, c.height / 2.0f, r, r, Shade(f ? f->colour : a.colour, 0.45f));
  // The outline is applied before the mark is pasted, so it treats only the disc, never the mark.
  shapes::Outline(c, Rgba{14, 12, 10, 255});
  if (!f) return;
  // The mark takes three quarters of the shorter side and is centred: a 32-pixel canvas gives side
  // 24, pasted at (4, 4).
  const int side = std::min(c.width, c.height) * 3 / 4;
  Canvas mark(side, side);
  DrawMark(mark, *f);
  Paste(c, mark, (c.width - side) / 2, (c.height - side) / 2);
}

// What each ability shows: "item <kind> [words]" an item picture (a material word colours it,
// else the family's colour), "damage <type>" a damage-type pictogram, "mark <family>" a skill
// family's mark, "draw <name>" one of the drawings below. An upgrade of an ability (seasoned_,
// veteran_, grand_) has a row and a picture of its own, so no two of a skill's belt icons show
// one pictogram, and one to three chevrons over it for its rank (one without a row would
// borrow its ability's picture).
struct AbilityPicture {
  // Matched whole against an ability name, including any seasoned_, veteran_ or grand_ prefix.
  const char* name;
  // DrawSource reads this as its kind word, then a second word, then the rest of the line.
  const char* source;
};

// FindAbilityPicture returns the first row whose name matches. For an item source the words after
// the item kind go to the item shape as its label: "item sword longsword steel" draws the sword
// shape with the label "longsword steel".
const AbilityPicture kAbilityPictures[] = {
    {"riposte_stance", "item shield heater steel"},   {"lunge", "item sword longsword steel"},
    {"whirling_edge", "draw whirl"},                  {"tempered_grip", "item gloves steel"},
    {"honed_edge", "item sword gladius blued"},       {"cleaving_blow", "item axe hatchet steel"},
    {"bark_hide", "item shield buckler wood"},        {"sundering_chop", "draw split"},
    {"woodcutters_back", "item armour robe copper"},  {"knotted_sinews", "item component silk"},
    {"skull_knock", "draw knock"}          ,            {"iron_will", "item helm iron"},
    {"quake_slam", "item mace maul iron"},            {"dented_plate", "item armour hauberk iron"},
    {"stubborn_stance", "item kit anvil"},            {"haymaker", "item gloves"},
    {"nimble_feet", "item component wing"},           {"flying_knee", "item thrown javelin"},
    {"calloused_knuckles", "item component lump"},    {"iron_shins", "item greaves iron"},
    {"crossed_guard", "mark twin"},                   {"flurry", "damage slashing"},
    {"blade_storm", "item thrown shuriken steel"},    {"ambidexterity", "draw pair"},
    {"scissor_cut", "draw scissors"},                 {"quarterstaff_sweep", "item staff quarterstaff wood"},
    {"focus", "item oddment orb silvered"},                    {"arcane_bolt", "damage aethereal"},
    {"hermits_diet", "item fungus cap"},              {"walking_stick", "item boots"},
    {"deep_reserves", "item bottle potion blued"},           {"spark_dart", "item wand charged"},
    {"cinder_burst", "draw burst"}      ,              {"flame_wreath", "draw wreath"},
    {"warm_hands", "item gloves emberforged"},        {"banked_coals", "item trapkit flame"},
    {"rime_shard", "item gemstone"},         {"glacial_grip", "damage hyperborean"},
    {"winter_veil", "item trapkit frost"},            {"cold_blood", "item bottle vial"},
    {"frozen_focus", "item fingerring gem silver"},                {"static_jolt", "damage voltaic"},
    {"forked_arc", "draw fork"},                      {"thunder_step", "item boots skyrender"},
    {"raised_hairs", "item component hair"},          {"eye_of_the_storm", "draw stormeye"},
    {"steady_aim", "draw crosshair"},                 {"pinning_shot", "damage piercing"},
    {"bolt_volley", "item bolts bodkin"},             {"waxed_string", "item crossbow windlass"},
    {"snipers_patience", "draw hourglass"},       {"quick_flick", "item thrown knife steel"},
    {"poisoned_tip", "damage toxic"},                 {"fan_of_knives", "draw fan"},
    {"balanced_blades", "draw balance"},        {"venom_lore", "item oddment book"},
    {"jimmy_lock", "item oddment lockpick"},          {"shadow_slip", "item oddment sleeve"},
    {"light_fingers", "item coins 3"},                {"soft_soles", "item boots"},
    {"dirty_fighting", "item component dust"},        {"keen_gaze", "item component eye"},
    {"survey", "item oddment scroll"},                {"marked_prey", "draw target"},
    {"far_horizon", "draw horizon"},              {"watchful", "item amulet"},
    // The upgrades: each its own picture of the stronger deed, under its chevrons.
    {"seasoned_lunge", "draw thrust"},                {"veteran_whirling_edge", "draw cyclone"},
    {"grand_lunge", "draw skewer"},                   {"seasoned_cleaving_blow", "draw cleave"},
    {"veteran_sundering_chop", "draw stump"},         {"grand_cleaving_blow", "draw labrys"},
    {"seasoned_skull_knock", "damage crushing"},      {"veteran_iron_will", "draw peak"},
    {"grand_quake_slam", "draw quake"},               {"seasoned_haymaker", "draw impact"},
    {"veteran_flying_knee", "draw leap"},             {"grand_haymaker", "draw fist"},
    {"seasoned_flurry", "draw claws"},                {"veteran_blade_storm", "draw vortex"},
    {"grand_flurry", "draw crosscuts"},               {"seasoned_quarterstaff_sweep", "draw sweep"},
    {"veteran_focus", "draw rays"},                   {"seasoned_spark_dart", "damage conflagratory"},
    {"veteran_cinder_burst", "draw cinders"},         {"grand_flame_wreath", "draw pillar"},
    {"seasoned_rime_shard", "draw icicles"},          {"veteran_glacial_grip", "draw icehand"},
    {"grand_winter_veil", "draw blizzard"},           {"seasoned_static_jolt", "draw spark"},
    {"veteran_forked_arc", "draw chain"},             {"grand_thunder_step", "draw cloud"},
    {"seasoned_pinning_shot", "draw pinned"},         {"veteran_bolt_volley", "draw rain"},
    {"grand_pinning_shot", "draw struck"},            {"seasoned_quick_flick", "draw spin"},
    {"veteran_poisoned_tip", "draw drops"},           {"grand_fan_of_knives", "draw starknives"},
    {"seasoned_jimmy_lock", "draw padlock"},          {"veteran_shadow_slip", "draw mask"},
    {"grand_jimmy_lock", "draw key"},                 {"seasoned_survey", "draw compass"},
    {"veteran_marked_prey", "draw tracks"},           {"grand_survey", "draw spyglass"},
};

// Drawings of the upgrades; false for a name not among them.
bool UpgradeDrawing(Canvas& c, const Pen& p, const std::string& name, Rgba bright) {
  // Every pixel from row y*height, truncated, down to the bottom is made fully transparent across
  // the whole width. With y = 0.62 on a 24-row canvas that is rows 14 to 23. Strokes made after
  // the call are beyond its reach, which is how cleave keeps its axe head below the cut line.
  auto clearBelow = [&c](float y) {  // cuts a ring to the arc above y
    for (int row = static_cast<int>(y * c.height); row < c.height; ++row)
      for (int x = 0; x < c.width; ++x) c.Set(x, row, Rgba{0, 0, 0, 0});
  };
  // Only the colours shared by several drawings are named here. The bright colour comes from the
  // caller, already lightened from the family colour.
  const Rgba steel{206, 212, 222, 255}, wood{130, 86, 46, 255}, fire{250, 120, 30, 255};
  const Rgba flame{255, 220, 90, 255}, ice{180, 230, 250, 255}, bolt{250, 236, 90, 255};
  const Rgba green{110, 200, 60, 255}, dark{40, 34, 30, 255}, brass{214, 170, 60, 255};
  // The blade points right, with a guard in the bright colour and three speed lines to its left.
  if (name == "thrust") {  // a level blade driving right, the rush behind it
    p.Poly({0.30f, 0.42f, 0.82f, 0.42f, 0.98f, 0.50f, 0.82f, 0.58f, 0.30f, 0.58f}, steel);
    p.Box(0.24f, 0.30f, 0.30f, 0.70f, bright);
    p.Line(0.04f, 0.24f, 0.20f, 0.24f, 0.05f, bright);
    p.Line(0.04f, 0.50f, 0.18f, 0.50f, 0.05f, bright);
    p.Line(0.04f, 0.76f, 0.20f, 0.76f, 0.05f, bright);
  } else if (name == "cyclone") {  // three blades swept round one hub
    // Each blade is a triangle from the hub to a point 0.40 out at angle a, closed by a point 0.30
    // out one radian further round. The three blades sit 2pi/3 apart.
    for (int i = 0; i < 3; ++i) {
      const float a = i * 2 * shapes::kPi / 3;
      const float x = 0.5f + 0.40f * std::cos(a), y = 0.5f + 0.40f * std::sin(a);
      const float bx = 0.5f + 0.30f * std::cos(a + 1.0f), by = 0.5f + 0.30f * std::sin(a + 1.0f);
      p.Poly({0.5f, 0.5f, x, y, bx, by}, steel);
    }
    p.Spot(0.5f, 0.5f, 0.10f, 0.10f, bright);
  } else if (name == "skewer") {  // a blade run through a round shield
    p.Ellipse(0.5f, 0.5f, 0.30f, 0.30f, wood);
    p.Line(0.06f, 0.94f, 0.94f, 0.06f, 0.10f, steel);
    p.Spot(0.5f, 0.5f, 0.08f, 0.08f, bright);
  } else if (name == "cleave") {  // the wide arc of a swing, the axe head at its end
    // The band is drawn and then its lower part is erased, leaving only the arc above y = 0.62.
    // The axe head is drawn after the erase so it stays whole.
    p.Band(0.5f, 0.62f, 0.46f, 0.36f, 1.0f, bright);
    clearBelow(0.62f);
    p.Poly({0.80f, 0.40f, 0.98f, 0.46f, 0.98f, 0.84f, 0.80f, 0.78f}, steel);
  } else if (name == "stump") {  // an axe left standing in a stump
    // The stump is drawn first, with its lighter top face over it; the handle and then the blade
    // are laid over the stump.
    p.Box(0.16f, 0.56f, 0.84f, 0.94f, wood);
    p.Spot(0.5f, 0.56f, 0.34f, 0.08f, Rgba{200, 160, 110, 255});
    p.Line(0.5f, 0.52f, 0.86f, 0.10f, 0.07f, Rgba{160, 110, 60, 255});
    p.Poly({0.36f, 0.30f, 0.58f, 0.26f, 0.62f, 0.50f, 0.42f, 0.58f}, steel);
  } else if (name == "labrys") {  // a double-bladed axe
    // The haft is drawn first so that the two mirrored heads cover it.
    p.Line(0.5f, 0.04f, 0.5f, 0.96f, 0.08f, wood);
    p.Poly({0.46f, 0.22f, 0.10f, 0.08f, 0.04f, 0.36f, 0.10f, 0.62f, 0.46f, 0.48f}, steel);
    p.Poly({0.54f, 0.22f, 0.90f, 0.08f, 0.96f, 0.36f, 0.90f, 0.62f, 0.54f, 0.48f}, steel);
  } else if (name == "peak") {  // an unmoved mountain
    p.Poly({0.04f, 0.92f, 0.40f, 0.16f, 0.56f, 0.44f, 0.70f, 0.30f, 0.96f, 0.92f}, Rgba{130, 126, 120, 255});
    p.Poly({0.32f, 0.32f, 0.40f, 0.16f, 0.48f, 0.32f}, Rgba{240, 240, 244, 255});
  } else if (name == "quake") {  // the ground cracking round a blow
    p.Box(0.04f, 0.62f, 0.96f, 0.94f, Rgba{120, 96, 70, 255});
    // Three cracks run out from one point on the ground's top edge at y = 0.62, just below the
    // grey head drawn above it.
    p.Line(0.5f, 0.62f, 0.30f, 0.94f, 0.04f, dark);
    p.Line(0.5f, 0.62f, 0.76f, 0.94f, 0.04f, dark);
    p.Line(0.5f, 0.62f, 0.10f, 0.76f, 0.04f, dark);
    p.Ellipse(0.5f, 0.30f, 0.22f, 0.20f, Rgba{150, 150, 156, 255});
    p.Line(0.10f, 0.50f, 0.26f, 0.40f, 0.04f, bright);
    p.Line(0.90f, 0.50f, 0.74f, 0.40f, 0.04f, bright);
  } else if (name == "impact") {  // the star of a landed blow
    std::vector<float> star;
    // The sixteen vertices step pi/8 apart and alternate between radius 0.46 (even i) and 0.20
    // (odd i), giving an eight-pointed star. The bright spot is drawn over its centre.
    for (int i = 0; i < 16; ++i) {
      const float a = i * shapes::kPi / 8, r = i % 2 ? 0.20f : 0.46f;
      star.push_back(0.5f + r * std::cos(a));
      star.push_back(0.5f + r * std::sin(a));
    }
    p.Poly(star, flame);
    p.Spot(0.5f, 0.5f, 0.12f, 0.12f, bright);
  } else if (name == "leap") {  // the arc of a jump and where it lands
    // As in cleave, the rows below 0.80 are erased to leave an arch. The bright arrowhead and the
    // dark take-off mark are drawn after the erase, so it does not touch them.
    p.Band(0.5f, 0.80f, 0.42f, 0.32f, 1.2f, bright);
    clearBelow(0.80f);
    p.Poly({0.92f, 0.66f, 0.98f, 0.86f, 0.78f, 0.80f}, bright);
    p.Spot(0.14f, 0.86f, 0.08f, 0.05f, dark);
  } else if (name == "fist") {  // a clenched fist flying, lines behind
    p.Box(0.36f, 0.30f, 0.80f, 0.70f, Rgba{220, 180, 140, 255});
    // Three short dark lines across the front of the fist mark the fingers, and the ellipse is the
    // thumb.
    for (float y : {0.40f, 0.50f, 0.60f}) p.Line(0.68f, y, 0.80f, y, 0.02f, dark);
    p.Ellipse(0.40f, 0.64f, 0.10f, 0.08f, Rgba{220, 180, 140, 255});
    for (float y : {0.30f, 0.50f, 0.70f}) p.Line(0.04f, y, 0.26f, y, 0.05f, bright);
  } else if (name == "claws") {  // three parallel rents
    // Each rent runs from upper left to lower right, and the three are shifted sideways by d: the
    // first runs from x 0.00 to 0.52.
    for (float d : {-0.24f, 0.0f, 0.24f}) p.Line(0.24f + d, 0.10f, 0.76f + d, 0.90f, 0.07f, bright);
  } else if (name == "vortex") {  // small blades spun in a ring
    for (int i = 0; i < 8; ++i) {
      // Eight short strokes start on a ring of radius 0.36 at angle a and head off at a + 1.6
      // radians, just past a right angle. Together they read as blades spinning round the ring.
      const float a = i * shapes::kPi / 4, x = 0.5f + 0.36f * std::cos(a), y = 0.5f + 0.36f * std::sin(a);
      p.Line(x, y, x + 0.12f * std::cos(a + 1.6f), y + 0.12f * std::sin(a + 1.6f), 0.06f, steel);
    }
  } else if (name == "crosscuts") {  // many crossing cuts
    // A small X, 0.16 to each side, is drawn round the centre of each quarter.
    const float centres[4][2] = {{0.26f, 0.26f}, {0.74f, 0.26f}, {0.26f, 0.74f}, {0.74f, 0.74f}};
    for (const auto& q : centres) {
      p.Line(q[0] - 0.16f, q[1] - 0.16f, q[0] + 0.16f, q[1] + 0.16f, 0.05f, steel);
      p.Line(q[0] + 0.16f, q[1] - 0.16f, q[0] - 0.16f, q[1] + 0.16f, 0.05f, steel);
    }
  } else if (name == "sweep") {  // a staff laid low and the arc it sweeps
    // The rows below 0.56 are erased to leave an arc, then the staff is laid across lower down, at
    // y = 0.80.
    p.Band(0.5f, 0.56f, 0.44f, 0.34f, 1.0f, bright);
    clearBelow(0.56f);
    p.Line(0.04f, 0.80f, 0.96f, 0.80f, 0.09f, wood);
  } else if (name == "rays") {  // a gathered light, rays all round
    // Eight rays, pi/4 apart, run from radius 0.22 out to 0.44. The violet core is drawn last,
    // over their inner ends.
    for (int i = 0; i < 8; ++i) {
      const float a = i * shapes::kPi / 4;
      p.Line(0.5f + 0.22f * std::cos(a), 0.5f + 0.22f * std::sin(a), 0.5f + 0.44f * std::cos(a),
             0.5f + 0.44f * std::sin(a), 0.05f, flame);
    }
    p.Ellipse(0.5f, 0.5f, 0.16f, 0.16f, Rgba{200, 170, 250, 255});
  } else if (name == "cinders") {  // a scatter of glowing cinders
    const float at[7][2] = {{0.5f, 0.5f}, {0.20f, 0.24f}, {0.78f, 0.20f}, {0.14f, 0.66f}, {0.84f, 0.62f}, {0.46f, 0.14f}, {0.56f, 0.86f}};
    // Index 0 is the large central cinder, radius 0.16. The rest have radius 0.08, odd indices in
    // fire and even ones in flame.
    for (int i = 0; i < 7; ++i) p.Ellipse(at[i][0], at[i][1], i ? 0.08f : 0.16f, i ? 0.08f : 0.16f, i % 2 ? fire : flame);
  } else if (name == "pillar") {  // a tall column of flame
    // The inner yellow tongue is drawn after the orange column so it shows on top.
    p.Poly({0.5f, 0.02f, 0.66f, 0.30f, 0.68f, 0.96f, 0.32f, 0.96f, 0.34f, 0.30f}, fire);
    p.Poly({0.5f, 0.36f, 0.58f, 0.60f, 0.56f, 0.92f, 0.44f, 0.92f, 0.42f, 0.60f}, flame);
  } else if (name == "icicles") {  // icicles hanging from a ledge
    // The ledge is a box along the top. Its three icicles hang from y = 0.20 and are different
    // lengths.
    p.Box(0.04f, 0.08f, 0.96f, 0.20f, Rgba{220, 236, 244, 255});
    p.Poly({0.10f, 0.20f, 0.30f, 0.20f, 0.20f, 0.80f}, ice);
    p.Poly({0.40f, 0.20f, 0.60f, 0.20f, 0.50f, 0.96f}, ice);
    p.Poly({0.70f, 0.20f, 0.90f, 0.20f, 0.80f, 0.66f}, ice);
  } else if (name == "icehand") {  // a hand of ice closing its grip
    p.Ellipse(0.46f, 0.62f, 0.24f, 0.22f, ice);
    // Four fingers rise from the palm top at y 0.52. The bool (k == 0 || k == 3) counts as 1, so
    // the two outer fingertips stop at y 0.22 and the middle two at 0.14.
    for (int k = 0; k < 4; ++k) p.Line(0.30f + k * 0.11f, 0.52f, 0.28f + k * 0.12f, 0.14f + (k == 0 || k == 3) * 0.08f, 0.08f, ice);
    p.Line(0.66f, 0.66f, 0.88f, 0.46f, 0.08f, ice);
    p.Spot(0.40f, 0.66f, 0.06f, 0.05f, Rgba{240, 252, 255, 255});
  } else if (name == "blizzard") {  // driving wind and snow
    // Three wind lines each rise by 0.10 from left to right, and three snowflakes sit at the
    // right.
    for (float y : {0.24f, 0.50f, 0.76f}) p.Line(0.06f, y, 0.70f, y - 0.10f, 0.05f, Rgba{220, 236, 244, 255});
    for (const float q : {0.30f, 0.62f}) p.Spot(0.84f, q, 0.06f, 0.06f, Rgba{255, 255, 255, 255});
    p.Spot(0.80f, 0.86f, 0.06f, 0.06f, Rgba{255, 255, 255, 255});
  } else if (name == "spark") {  // a four-pointed spark
    // Eight vertices alternate between the four long tips and inner points 0.08 from the centre on
    // the diagonals.
    p.Poly({0.5f, 0.04f, 0.58f, 0.42f, 0.96f, 0.5f, 0.58f, 0.58f, 0.5f, 0.96f, 0.42f, 0.58f, 0.04f, 0.5f, 0.42f, 0.42f}, bolt);
  } else if (name == "chain") {  // a bolt leaping foe to foe
    const float at[3][2] = {{0.14f, 0.20f}, {0.84f, 0.46f}, {0.20f, 0.84f}};
    p.Line(at[0][0], at[0][1], at[1][0], at[1][1], 0.05f, bolt);
    p.Line(at[1][0], at[1][1], at[2][0], at[2][1], 0.05f, bolt);
    // The red foes are drawn after the two bolt segments, so they cover the segments' ends.
    for (const auto& q : at) p.Ellipse(q[0], q[1], 0.11f, 0.11f, Rgba{200, 60, 50, 255});
  } else if (name == "cloud") {  // a storm cloud striking the ground
    p.Ellipse(0.34f, 0.34f, 0.22f, 0.18f, Rgba{110, 116, 130, 255});
    p.Ellipse(0.62f, 0.30f, 0.26f, 0.22f, Rgba{110, 116, 130, 255});
    // The bolt hangs from under the two cloud puffs and is drawn after them.
    p.Poly({0.52f, 0.46f, 0.36f, 0.72f, 0.50f, 0.72f, 0.42f, 0.96f, 0.68f, 0.64f, 0.54f, 0.64f, 0.64f, 0.46f}, bolt);
  } else if (name == "pinned") {  // a bolt fast in a plank
    p.Box(0.62f, 0.04f, 0.84f, 0.96f, wood);
    p.Line(0.04f, 0.5f, 0.70f, 0.5f, 0.06f, Rgba{150, 110, 70, 255});
    // The bright fletching is at the left end of the shaft, and the plank on the right covers the
    // shaft's tip.
    p.Poly({0.04f, 0.36f, 0.20f, 0.5f, 0.04f, 0.64f}, bright);
  } else if (name == "rain") {  // bolts falling in a row
    // Each bolt is a shaft from y 0.06 to 0.74 with a steel head pointing down. The head overlaps
    // the shaft from 0.70.
    for (float x : {0.20f, 0.5f, 0.80f}) {
      p.Line(x, 0.06f, x, 0.74f, 0.05f, Rgba{150, 110, 70, 255});
      p.Poly({x - 0.08f, 0.70f, x + 0.08f, 0.70f, x, 0.94f}, steel);
    }
  } else if (name == "struck") {  // a bolt deep in a shield boss
    p.Ellipse(0.40f, 0.56f, 0.34f, 0.34f, Rgba{150, 150, 156, 255});
    p.Spot(0.40f, 0.56f, 0.10f, 0.10f, brass);
    // The shaft runs from the boss out to the upper right, and the bright fletching triangle sits
    // at its far end.
    p.Line(0.40f, 0.56f, 0.94f, 0.06f, 0.06f, Rgba{150, 110, 70, 255});
    p.Poly({0.82f, 0.04f, 0.98f, 0.02f, 0.96f, 0.18f}, bright);
  } else if (name == "spin") {  // a knife spinning in flight
    // The bright ring is the knife's spin path; the blade and then its grip are drawn across the
    // ring.
    p.Band(0.5f, 0.5f, 0.44f, 0.38f, 1.0f, bright);
    p.Line(0.30f, 0.70f, 0.70f, 0.30f, 0.08f, steel);
    p.Line(0.24f, 0.76f, 0.34f, 0.66f, 0.10f, Rgba{120, 80, 44, 255});
  } else if (name == "drops") {  // venom dripping in drops
    const float at[3][3] = {{0.30f, 0.34f, 0.14f}, {0.68f, 0.50f, 0.18f}, {0.34f, 0.78f, 0.12f}};
    for (const auto& q : at) {
      // Each drop is a triangle whose tip is 2.2 radii above the centre, capped below by a circle
      // of that radius. The first drop has radius 0.14, so its tip is at y 0.34 - 0.308 = 0.032.
      p.Poly({q[0], q[1] - 2.2f * q[2], q[0] + q[2], q[1], q[0] - q[2], q[1]}, green);
      p.Ellipse(q[0], q[1], q[2], q[2], green);
    }
  } else if (name == "starknives") {  // knives flying out every way
    // Six knives, pi/3 apart, run from radius 0.14 out to 0.46, and the bright hub covers their
    // inner ends.
    for (int i = 0; i < 6; ++i) {
      const float a = i * shapes::kPi / 3;
      p.Line(0.5f + 0.14f * std::cos(a), 0.5f + 0.14f * std::sin(a), 0.5f + 0.46f * std::cos(a),
             0.5f + 0.46f * std::sin(a), 0.07f, steel);
    }
    p.Spot(0.5f, 0.5f, 0.08f, 0.08f, bright);
  } else if (name == "padlock") {  // a padlock
    // The shackle is a band; the brass body is drawn after it and covers its lower part, leaving
    // the arch above. The dark spot is the keyhole.
    p.Band(0.5f, 0.40f, 0.24f, 0.16f, 1.0f, steel);
    p.Box(0.22f, 0.44f, 0.78f, 0.92f, brass);
    p.Spot(0.5f, 0.64f, 0.06f, 0.08f, dark);
  } else if (name == "mask") {  // a thief's mask
    p.Poly({0.04f, 0.40f, 0.50f, 0.30f, 0.96f, 0.40f, 0.90f, 0.66f, 0.50f, 0.58f, 0.10f, 0.66f}, Rgba{50, 44, 60, 255});
    p.Spot(0.30f, 0.48f, 0.10f, 0.06f, Rgba{240, 236, 226, 255});
    p.Spot(0.70f, 0.48f, 0.10f, 0.06f, Rgba{240, 236, 226, 255});
  } else if (name == "key") {  // an upright key, bow above and bit below
    // The key's bow is a ring at the top. Its shaft runs down from 0.40, and two boxes to its
    // right form the bit.
    p.Band(0.5f, 0.22f, 0.20f, 0.09f, 1.0f, steel);
    p.Line(0.5f, 0.40f, 0.5f, 0.92f, 0.10f, steel);
    p.Box(0.5f, 0.64f, 0.74f, 0.72f, steel);
    p.Box(0.5f, 0.80f, 0.70f, 0.90f, steel);
  } else if (name == "compass") {  // a compass rose
    // The pale north-south diamond is drawn first, then the bright east-west one over it, then a
    // red triangle over the north half.
    p.Poly({0.5f, 0.04f, 0.60f, 0.5f, 0.5f, 0.96f, 0.40f, 0.5f}, Rgba{236, 230, 214, 255});
    p.Poly({0.04f, 0.5f, 0.5f, 0.40f, 0.96f, 0.5f, 0.5f, 0.60f}, bright);
    p.Poly({0.5f, 0.04f, 0.60f, 0.5f, 0.40f, 0.5f}, Rgba{210, 40, 36, 255});
  } else if (name == "tracks") {  // the prey's trail of prints
    const float at[3][2] = {{0.22f, 0.70f}, {0.50f, 0.44f}, {0.78f, 0.18f}};
    // Each print is a pad ellipse with three toe spots in a row 0.09 above it. The prints step up
    // and to the right.
    for (const auto& q : at) {
      p.Ellipse(q[0], q[1] + 0.04f, 0.10f, 0.08f, Rgba{226, 214, 180, 255});
      for (int k = -1; k <= 1; ++k) p.Spot(q[0] + k * 0.09f, q[1] - 0.09f, 0.04f, 0.04f, Rgba{226, 214, 180, 255});
    }
  } else if (name == "spyglass") {  // a spyglass raised to the far view
    // The brass eyepiece and the wider brown barrel meet at (0.46, 0.50), and the blue lens sits
    // at the far end.
    p.Line(0.10f, 0.86f, 0.46f, 0.50f, 0.14f, brass);
    p.Line(0.46f, 0.50f, 0.86f, 0.14f, 0.18f, Rgba{120, 80, 44, 255});
    p.Ellipse(0.88f, 0.12f, 0.09f, 0.09f, Rgba{160, 210, 230, 255});
  } else {
    // A name this function does not draw returns false without touching the canvas, so Drawing
    // goes on to its own list.
    return false;
  }
  return true;
}

// Drawings of their own for the abilities no item or mark shows.
void Drawing(Canvas& c, const std::string& name, Rgba colour) {
  // One Pen serves both the upgrade drawings and the ones below, and Finish is called on it once,
  // at the end, whichever branch drew.
  Pen p(c);
  const Rgba steel{206, 212, 222, 255};
  // The bright colour is the family colour shaded by 1.25 and is passed into UpgradeDrawing as
  // well.
  const Rgba bright = Shade(colour, 1.25f);
  // The branch is empty on purpose: the drawing has already been made, and this only stops the
  // name being tried against the list below.
  if (UpgradeDrawing(c, p, name, bright)) {
  } else if (name == "whirl") {  // a blade and the circle it sweeps
    p.Band(0.5f, 0.5f, 0.46f, 0.36f, 1.0f, bright);
    p.Poly({0.86f, 0.30f, 0.98f, 0.56f, 0.72f, 0.50f}, bright);
    p.Line(0.30f, 0.70f, 0.70f, 0.30f, 0.10f, steel);
  } else if (name == "knock") {  // a mace head ringing off a helmed head, stars round it
    p.Ellipse(0.40f, 0.62f, 0.26f, 0.26f, Rgba{214, 190, 160, 255});
    p.Poly({0.14f, 0.60f, 0.20f, 0.40f, 0.40f, 0.32f, 0.60f, 0.40f, 0.66f, 0.60f}, Rgba{150, 150, 160, 255});
    p.Line(0.96f, 0.04f, 0.74f, 0.26f, 0.07f, Rgba{120, 80, 44, 255});
    p.Ellipse(0.70f, 0.30f, 0.12f, 0.12f, steel);
    // Each star has eight vertices, alternating between tips 0.09 out and inner points 0.03 out on
    // the diagonals.
    for (const auto& q : {std::pair<float, float>{0.14f, 0.20f}, {0.40f, 0.10f}, {0.88f, 0.60f}}) {
      const float x = q.first, y = q.second;
      p.Poly({x, y - 0.09f, x + 0.03f, y - 0.03f, x + 0.09f, y, x + 0.03f, y + 0.03f, x, y + 0.09f, x - 0.03f,
              y + 0.03f, x - 0.09f, y, x - 0.03f, y - 0.03f},
             Rgba{255, 236, 110, 255});
    }
  } else if (name == "burst") {  // a ball of fire bursting, flames thrown out all round
    // Eight flame triangles, pi/4 apart and turned by 0.2 radians, each have a base 0.18 out
    // spanning 0.35 radians either side and a tip 0.46 out. The ball drawn next covers the bases.
    for (int i = 0; i < 8; ++i) {
      const float a = i * shapes::kPi / 4 + 0.2f, ca = std::cos(a), sa = std::sin(a);
      p.Poly({0.5f + 0.18f * std::cos(a - 0.35f), 0.5f + 0.18f * std::sin(a - 0.35f), 0.5f + 0.46f * ca,
              0.5f + 0.46f * sa, 0.5f + 0.18f * std::cos(a + 0.35f), 0.5f + 0.18f * std::sin(a + 0.35f)},
             Rgba{225, 60, 20, 255});
    }
    p.Ellipse(0.5f, 0.5f, 0.24f, 0.24f, Rgba{245, 120, 30, 255});
    p.Spot(0.46f, 0.46f, 0.08f, 0.08f, Rgba{255, 210, 110, 255});
    for (const auto& q : {std::pair<float, float>{0.14f, 0.86f}, {0.88f, 0.12f}, {0.90f, 0.84f}})
      p.Spot(q.first, q.second, 0.05f, 0.05f, Rgba{255, 150, 40, 255});
  } else if (name == "stormeye") {  // still air at the heart of a whirling storm
    p.Band(0.5f, 0.5f, 0.46f, 0.38f, 1.0f, Rgba{110, 120, 150, 255});
    p.Band(0.5f, 0.5f, 0.32f, 0.25f, 1.0f, Rgba{150, 160, 190, 255});
    // Four streaks, pi/2 apart, each curl inward from radius 0.42 to 0.30, 0.9 radians further
    // round.
    for (int i = 0; i < 4; ++i) {
      const float a = i * shapes::kPi / 2;
      p.Line(0.5f + 0.42f * std::cos(a), 0.5f + 0.42f * std::sin(a), 0.5f + 0.30f * std::cos(a + 0.9f),
             0.5f + 0.30f * std::sin(a + 0.9f), 0.06f, Rgba{200, 210, 230, 255});
    }
    p.Ellipse(0.5f, 0.5f, 0.14f, 0.14f, Rgba{120, 200, 250, 255});
  } else if (name == "hourglass") {  // an hourglass, the sand running: waiting for the shot
    const Rgba wood{130, 86, 46, 255}, glass{200, 226, 236, 255}, sand{236, 200, 110, 255};
    p.Box(0.18f, 0.04f, 0.82f, 0.14f, wood);
    p.Box(0.18f, 0.86f, 0.82f, 0.96f, wood);
    // The glass outline pinches at the waist. The top sand, the bottom pile and the falling stream
    // are drawn over it.
    p.Poly({0.26f, 0.14f, 0.74f, 0.14f, 0.54f, 0.50f, 0.74f, 0.86f, 0.26f, 0.86f, 0.46f, 0.50f}, glass);
    p.Poly({0.36f, 0.30f, 0.64f, 0.30f, 0.5f, 0.48f}, sand);
    p.Poly({0.5f, 0.66f, 0.70f, 0.86f, 0.30f, 0.86f}, sand);
    p.Line(0.5f, 0.48f, 0.5f, 0.70f, 0.03f, sand);
  } else if (name == "horizon") {  // a far skyline: the sun half risen over distant hills
    p.Box(0.04f, 0.10f, 0.96f, 0.62f, Rgba{110, 170, 220, 255});
    // The sun is centred just above the skyline. The hills are drawn after it and cover its lower
    // half, so it looks half risen.
    p.Ellipse(0.62f, 0.60f, 0.20f, 0.20f, Rgba{255, 214, 90, 255});
    p.Poly({0.04f, 0.62f, 0.22f, 0.50f, 0.40f, 0.60f, 0.58f, 0.52f, 0.80f, 0.62f, 0.96f, 0.56f, 0.96f, 0.90f,
            0.04f, 0.90f},
           Rgba{70, 120, 60, 255});
    p.Line(0.04f, 0.62f, 0.96f, 0.62f, 0.03f, Rgba{40, 70, 36, 255});
  } else if (name == "pair") {  // two blades side by side, points up
    for (float x : {0.32f, 0.68f}) {
      // Each blade's point is at the top, with a bright guard below it and a brown grip below
      // that.
      p.Poly({x, 0.06f, x + 0.08f, 0.20f, x + 0.08f, 0.66f, x - 0.08f, 0.66f, x - 0.08f, 0.20f}, steel);
      p.Box(x - 0.16f, 0.66f, x + 0.16f, 0.74f, bright);
      p.Box(x - 0.05f, 0.74f, x + 0.05f, 0.94f, Rgba{120, 80, 44, 255});
    }
  } else if (name == "scissors") {  // two blades crossing at a pin, ring handles below
    // The two blades cross, each running from a top corner down to the opposite side. The ring
    // handles sit below them.
    p.Line(0.24f, 0.10f, 0.64f, 0.66f, 0.09f, steel);
    p.Line(0.76f, 0.10f, 0.36f, 0.66f, 0.09f, steel);
    p.Band(0.30f, 0.80f, 0.15f, 0.08f, 1.0f, bright);
    p.Band(0.70f, 0.80f, 0.15f, 0.08f, 1.0f, bright);
  } else if (name == "wreath") {  // a ring of small flames
    for (int i = 0; i < 6; ++i) {
      // Six flames stand on a ring of radius 0.32, pi/3 apart. Each has a yellow core drawn over
      // its lower part.
      const float a = i * shapes::kPi / 3, x = 0.5f + 0.32f * std::cos(a), y = 0.5f + 0.32f * std::sin(a);
      p.Poly({x, y - 0.16f, x + 0.10f, y + 0.06f, x, y + 0.12f, x - 0.10f, y + 0.06f}, Rgba{250, 120, 30, 255});
      p.Spot(x, y + 0.04f, 0.04f, 0.05f, Rgba{255, 220, 90, 255});
    }
  } else if (name == "fork") {  // lightning that splits in two
    p.Line(0.5f, 0.04f, 0.40f, 0.40f, 0.10f, Rgba{250, 236, 90, 255});
    p.Line(0.40f, 0.40f, 0.56f, 0.50f, 0.10f, Rgba{250, 236, 90, 255});
    p.Line(0.56f, 0.50f, 0.18f, 0.94f, 0.09f, Rgba{250, 236, 90, 255});
    p.Line(0.56f, 0.50f, 0.86f, 0.90f, 0.09f, Rgba{250, 236, 90, 255});
  } else if (name == "crosshair") {  // an aiming cross in a ring
    p.Band(0.5f, 0.5f, 0.40f, 0.32f, 1.0f, bright);
    p.Line(0.5f, 0.04f, 0.5f, 0.36f, 0.07f, bright);
    p.Line(0.5f, 0.64f, 0.5f, 0.96f, 0.07f, bright);
    p.Line(0.04f, 0.5f, 0.36f, 0.5f, 0.07f, bright);
    p.Line(0.64f, 0.5f, 0.96f, 0.5f, 0.07f, bright);
  } else if (name == "fan") {  // three knives fanned out
    // Three knives fan out from a pivot at (0.5, 0.86), at -pi/2 and 0.55 radians to either side.
    // The reach is 0.44 across and 0.80 up, so the middle tip is at (0.5, 0.06) and the right one
    // at about (0.73, 0.18).
    for (int i = -1; i <= 1; ++i) {
      const float a = -shapes::kPi / 2 + i * 0.55f;
      const float tx = 0.5f + 0.44f * std::cos(a), ty = 0.86f + 0.80f * std::sin(a);
      p.Line(0.5f, 0.86f, tx, ty, 0.09f, steel);
    }
    p.Spot(0.5f, 0.86f, 0.10f, 0.08f, Rgba{120, 80, 44, 255});
  } else if (name == "balance") {  // a pair of scales
    // The post and base are bright. The steel beam carries two strings to each pan.
    p.Line(0.5f, 0.10f, 0.5f, 0.86f, 0.08f, bright);
    p.Box(0.30f, 0.84f, 0.70f, 0.94f, bright);
    p.Line(0.10f, 0.24f, 0.90f, 0.24f, 0.07f, steel);
    p.Line(0.16f, 0.24f, 0.08f, 0.56f, 0.04f, steel);
    p.Line(0.16f, 0.24f, 0.26f, 0.56f, 0.04f, steel);
    p.Line(0.84f, 0.24f, 0.74f, 0.56f, 0.04f, steel);
    p.Line(0.84f, 0.24f, 0.92f, 0.56f, 0.04f, steel);
    p.Poly({0.04f, 0.56f, 0.30f, 0.56f, 0.24f, 0.66f, 0.10f, 0.66f}, steel);
    p.Poly({0.70f, 0.56f, 0.96f, 0.56f, 0.90f, 0.66f, 0.76f, 0.66f}, steel);
  } else if (name == "split") {  // a log split in two by a blade
    // The two halves of the log lean apart, and the blade is drawn last, down the gap between
    // them.
    p.Poly({0.10f, 0.30f, 0.44f, 0.22f, 0.40f, 0.92f, 0.08f, 0.84f}, Rgba{150, 100, 56, 255});
    p.Poly({0.56f, 0.22f, 0.90f, 0.30f, 0.92f, 0.84f, 0.60f, 0.92f}, Rgba{150, 100, 56, 255});
    p.Line(0.5f, 0.04f, 0.5f, 0.60f, 0.12f, steel);
  } else {  // target: rings round a bull's-eye
    p.Ellipse(0.5f, 0.5f, 0.44f, 0.44f, Rgba{236, 230, 214, 255});
    p.Band(0.5f, 0.5f, 0.34f, 0.22f, 1.0f, Rgba{210, 40, 36, 255});
    p.Spot(0.5f, 0.5f, 0.10f, 0.10f, Rgba{210, 40, 36, 255});
  }
  p.Finish();
}

// Draws the source of an ability picture over the whole canvas; false when it names nothing.
bool DrawSource(Canvas& c, const std::string& source, Rgba familyColour) {
  // The first two words are the kind and the subject, and everything after them becomes rest. With
  // "item sword longsword steel", kind is "item", what is "sword" and rest is "longsword steel".
  std::stringstream words(source);
  std::string kind, what;
  words >> kind >> what;
  std::string rest;
  std::getline(words, rest);
  // Only the single space that >> leaves in front of the remainder is removed. A source of just
  // two words leaves rest empty.
  if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  if (kind == "item") {
    // An unknown item kind returns false, and Ability then falls back to the family mark.
    const ShapeFn draw = FindItemShape(what);
    if (!draw) return false;
    ShapeArgs args;
    // The item shape is handed the family colour and the remaining words as its label.
    args.colour = familyColour;
    args.label = rest;
    draw(c, args);
    return true;
  }
  // The damage pictogram's own success decides the result.
  if (kind == "damage") return DrawDamagePictogram(c, what);
  // The result is true only when the family word is found in kFamilies.
  if (kind == "mark") {
    const Family* f = FindFamily(what);
    if (f) DrawMark(c, *f);
    return f != nullptr;
  }
  if (kind == "draw") {
    // This always reports success, because Drawing falls back to the target for any name.
    Drawing(c, what, familyColour);
    return true;
  }
  // Any other first word, or an empty source, draws nothing and returns false.
  return false;
}

// The ability's own picture and its rank among the upgrades (0 for the ability itself).
const AbilityPicture* FindAbilityPicture(std::string name, int* rank) {
  *rank = 0;
  // The full name is kept, because an upgrade with a row of its own is looked up under its whole
  // name before any prefix is stripped.
  const std::string full = name;
  const char* prefixes[] = {"seasoned_", "veteran_", "grand_"};
  // Each prefix is tried once, in the order listed, against what is left of the name. The rank
  // becomes the position, counted from 1, of the last prefix stripped.
  for (int i = 0; i < 3; ++i) {
    const std::string pre = prefixes[i];
    if (name.compare(0, pre.size(), pre) == 0) {
      name = name.substr(pre.size());
      *rank = i + 1;
    }
  }
  // An exact row wins first: "grand_lunge" has its own row, so it returns that row with rank 3.
  for (const AbilityPicture& a : kAbilityPictures)
    if (full == a.name) return &a;
  // Otherwise the base ability's row is borrowed: "veteran_lunge" has no row, so it returns the
  // lunge row with rank 2. If nothing matches, the result is null but the rank stays as set.
  for (const AbilityPicture& a : kAbilityPictures)
    if (name == a.name) return &a;
  return nullptr;
}

// The label's first word is the family and its second is the ability name.
void Ability(Canvas& c, const ShapeArgs& a) {
  std::stringstream words(a.label);
  std::string word, name;
  words >> word >> name;
  const Family* f = FindFamily(word);
  const Rgba rim = f ? f->colour : a.colour;
  const int w = c.width, h = c.height;
  // The rim is a tenth of the width, never less than 2 pixels: a 32-pixel icon gets 3 and a
  // 16-pixel icon gets 2.
  const int t = std::max(2, w / 10);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // d is the pixel's distance to the nearest edge, so pixels with d < t form the rim.
      const int d = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
      // corner adds the distances to the nearest side and the nearest top or bottom edge. The
      // pixels with a sum of 0, 1 or 2, six at each corner, are skipped and left as they were.
      const int corner = std::min(x, w - 1 - x) + std::min(y, h - 1 - y);
      if (corner < 3) continue;  // clipped corners
      // The outermost ring (d == 0) is shaded 0.5, the rest of the rim 1.1 and the inside 0.3.
      c.Set(x, y, d < t ? Shade(rim, d == 0 ? 0.5f : 1.1f) : Shade(rim, 0.3f));
    }
  int rank = 0;
  const AbilityPicture* picture = FindAbilityPicture(name, &rank);
  // The picture fills the inside; an upgrade's chevrons sit over its lower edge.
  const int side = h - 2 * t;
  // The picture is a square of side h - 2t, pasted t pixels down and centred across. On a 32 by 32
  // icon with t = 3 it is 26 pixels square at (3, 3). If the icon is too short, no picture is
  // drawn.
  if (side > 0) {
    Canvas mark(side, side);
    // If the ability has no row or its source draws nothing, the family mark is used instead. With
    // no family either, the square is pasted blank.
    if (!picture || !DrawSource(mark, picture->source, rim)) {
      if (f) DrawMark(mark, *f);
    }
    Paste(c, mark, (w - side) / 2, t);
  }
  // Chevrons pointing up, side by side above the bottom rim, outlined in black.
  const Rgba light{250, 246, 232, 255};
  // The | 1 makes the chevron width odd, so each chevron has a single apex pixel: width 24 gives 4
  // | 1 = 5 and width 16 gives 3. The base line y0 sits two rows above the bottom rim.
  const int cw = std::max(3, w / 6) | 1, y0 = h - t - 2;
  // The chevrons are drawn on a canvas of their own so that the outline applies to them alone
  // before they are pasted over the icon.
  Canvas chevrons(w, h);
  for (int i = 0; i < rank; ++i) {
    // Chevrons are spaced cw + 2 apart around the middle. With rank 3, cw 5 and w 32 the centres
    // are 9, 16 and 23; with rank 2 the truncating division gives 13 and 19.
    const int cx = w / 2 + (2 * i - (rank - 1)) * (cw + 2) / 2;
    for (int dx = -cw / 2; dx <= cw / 2; ++dx) {
      // The rise is greatest at dx = 0 and falls to none at the ends, so the apex is cw/2 rows
      // above y0 and the chevron points up. Each column sets two pixels, making the stroke two
      // rows thick.
      const int y = y0 - (cw / 2 - std::abs(dx));
      chevrons.Set(cx + dx, y, light);
      chevrons.Set(cx + dx, y + 1, light);
    }
  }
  // For rank 0 the canvas stays empty, but it is still outlined and pasted.
  shapes::Outline(chevrons, Rgba{14, 12, 10, 255});
  Paste(c, chevrons, 0, 0);
}

}  // namespace

// The rank is discarded, so an upgrade without a row of its own returns its base ability's source.
// An unknown name returns an empty string.
std::string AbilityPictureSource(const std::string& name) {
  int rank = 0;
  const AbilityPicture* picture = FindAbilityPicture(name, &rank);
  return picture != nullptr ? picture->source : std::string();
}

// Only these two names map to drawing functions; any other name gives null.
ShapeFn FindSkillShape(const std::string& name) {
  if (name == "skill") return Skill;
  if (name == "ability") return Ability;
  return nullptr;
}

// The family words come out in table order, one per row of kFamilies.
std::vector<std::string> SkillFamilies() {
  std::vector<std::string> out;
  for (const Family& f : kFamilies) out.push_back(f.word);
  return out;
}

}  // namespace artw
