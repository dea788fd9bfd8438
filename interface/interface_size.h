#pragma once
// Which interface size the play screen uses: the large one only where it keeps every control on
// the screen.
#include <cstdint>

// The large bottom bar's size and the large inventory window's size while their pictures are
// not loaded.
constexpr int32_t kLargeBottomBarWidth = 1600;
constexpr int32_t kLargeBottomBarHeight = 216;
constexpr int32_t kLargeInventoryWidth = 600;
constexpr int32_t kLargeInventoryHeight = 530;

// True when the large interface keeps every control on a screen of w x h: the large bottom bar
// fits its width (so the menu buttons, gold counter and Digest do not pass the left edge) and
// the large inventory window at its starting place stays inside the screen and above the large
// bottom bar (so all eight columns, the sort button and the close cross can be reached).
bool LargeInterfaceFits(int32_t w, int32_t h);
// The smallest screen that LargeInterfaceFits, for telling the player.
int32_t LargeInterfaceMinWidth();
int32_t LargeInterfaceMinHeight();

// Takes the interface size from the use2XUI setting: the large interface only where it fits the
// screen; where it does not, the setting is turned off, so that everything reading it (the
// backpack grid's geometry as well) sees the small interface that is shown. Then recomputes the
// screen layout. Called when the video mode is set and when the setting is flipped.
void ApplyInterfaceSizeSetting();
