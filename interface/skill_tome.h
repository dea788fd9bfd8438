#pragma once
// The skill tome, where the hero spends skill points on the next ability of a skill, and the
// ability belt picker, the pop-up above an ability-belt slot listing the learned abilities
// that can go on the belt. ShowSkillTome is declared in interface/dialogs.h;
// PickAbilityForBeltSlot and CountSkillSlotsWithAbilities in interface/hud.h.
#include <SDL.h>

#include <cstdint>
#include <vector>

struct AbilityRecord;

// The first of the hero's seven skill slots the tome shows (0..2); kept between openings.
extern int32_t TomeScroll;
constexpr int32_t kTomeScrollMax = 2;
constexpr int32_t kTomeRows = 5;

// left <= x <= right and top <= y <= bottom.
bool PointInRect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Raises the hero's level in the slot holding that skill by one.
void IncrementSkillLevel(int32_t skillId);
// The ability belongs to the skill of that slot, casts a spell, and the hero's level in the
// skill is above the ability's level; a polymorphed-only ability needs the hero polymorphed,
// and while polymorphed the ability's tag must be the form's.
bool CanPutAbilityOnBelt(const AbilityRecord* ability, int32_t skillSlot);
// Awards every achievement the skill's records name (the local store keeps them).
void SetSkillMasteryAchievement(int32_t skillId);
// The ability can be learned now: the hero has a point to spend, holds the skill, and its
// level in the skill equals the ability's level.
bool AbilityLearnable(const AbilityRecord* ability);
// Learns the ability: takes off and puts back the hero's weapons (references 13, 12 and 19
// with slots 1, 2 and 8) around the level-up, spends one point, plays "prayer", recalculates
// the hero; awards the skill's achievement when nothing of the skill lies higher; puts a skill
// item of it into the first empty ability-belt slot. False when it is not learnable.
bool LearnAbility(AbilityRecord* ability);
// Moves TomeScroll by delta within 0..2.
void ScrollTome(int32_t delta);
// The picture index (0..3) of a tome arrow: 3 when the list cannot move that way.
int32_t TomeArrowPicture(bool up, bool hovered, bool held);

// Where the tome window and its controls lie on the screen. The window (832 wide, `height`
// high: its background picture's height) is centred across the screen and stands 304 pixels
// above the screen's middle, raised where that would run onto the bottom bar, so that the bar
// with its ability belt stays in view (never above the screen's top). Every control is placed
// from the window's corner.
struct SkillTomePlaces {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 832;
    int32_t height = 0;
    SDL_Rect close;      // the close box, edges included
    int32_t arrowX = 0;  // both arrows, 32 by 40
    int32_t upY = 0;
    int32_t downY = 0;
    int32_t pointsY = 0;  // the line of unspent skill points
    // The top of shown row r (0..4): its widget (the row's frame, 760 by 80) at (left + 24,
    // top + 48) from there, its abilities at (left + 136 + 80 level, top + 64).
    int32_t RowTop(int32_t r) const { return top + 96 * r; }
    // The square of the ability of level 0..7 in shown row r, 64 by 64: drawn there and clicked
    // and pointed at there (edges included).
    SDL_Rect AbilityRect(int32_t r, int32_t level) const;
    // The row's heading, the skill's name and the hero's level in it, for a text w by h pixels
    // (at most 15 high): above the row's frame, from its inner left edge, in the parchment
    // between that frame and the one above, clear of every ability and every frame.
    SDL_Rect NameRect(int32_t r, int32_t w, int32_t h) const;
};
constexpr int32_t kSkillTomeWidth = 832;
constexpr int32_t kSkillTomeHeight = 592;  // without its picture
constexpr int32_t kTomeAbilitySide = 64;
SkillTomePlaces SkillTomeLayout(int32_t height);

// The picker's rows: for the skill slots 0..6 in order, the abilities of each slot that pass
// CanPutAbilityOnBelt (slots without any make no row).
std::vector<std::vector<AbilityRecord*>> AbilityPickerRows();
// The picker's ability under a screen point for belt slot b; null for none.
AbilityRecord* AbilityPickerAt(int32_t beltSlot, int32_t mx, int32_t my);
// Puts a skill item of the ability into belt slot b, selects and uses it; the item it replaces
// goes through the deletion queue with every reference to it cleared.
void PutAbilityInBeltSlot(int32_t beltSlot, AbilityRecord* ability);
void DrawAbilityPicker(int32_t beltSlot);
void ShowAbilityPickerTooltip(int32_t beltSlot);
