/*
 * Decides whether the large interface fits the screen and keeps use2XUI and Layout.largeInterface
 * in step with that answer. The large bottom bar and large inventory pictures are measured when
 * loaded, and the header's constants stand in for any that are missing. ApplyInterfaceSizeSetting
 * clears use2XUI when the large interface does not fit, then recomputes the layout.
 */
#include "interface/interface_size.h"

#include <algorithm>

#include "core/command_state.h"
#include "interface/hud_surfaces.h"
#include "interface/layout.h"
#include "media/display_settings.h"
#include "media/screen.h"

namespace {

struct LargeSizes {
    int32_t barW, barH, inventoryW, inventoryH;
};

// The bar prefers Layout.bottomBarLarge, then Hud.bottomBar2x. With neither loaded and no
// inventory picture, the minimum width is max(1600, inventoryX + 600).
LargeSizes Sizes() {
    const SDL_Surface* bar = Layout.bottomBarLarge != nullptr ? Layout.bottomBarLarge : Hud.bottomBar2x;
    const SDL_Surface* inventory = Layout.inventoryImageLarge;
    LargeSizes s;
    s.barW = bar != nullptr ? bar->w : kLargeBottomBarWidth;
    s.barH = bar != nullptr ? bar->h : kLargeBottomBarHeight;
    s.inventoryW = inventory != nullptr ? inventory->w : kLargeInventoryWidth;
    s.inventoryH = inventory != nullptr ? inventory->h : kLargeInventoryHeight;
    return s;
}

}  // namespace

int32_t LargeInterfaceMinWidth() {
    const LargeSizes s = Sizes();
    return std::max(s.barW, ScreenLayoutState().inventoryX + s.inventoryW);
}

int32_t LargeInterfaceMinHeight() {
    const LargeSizes s = Sizes();
    return ScreenLayoutState().inventoryY + s.inventoryH + s.barH;
}

bool LargeInterfaceFits(int32_t w, int32_t h) {
    return w >= LargeInterfaceMinWidth() && h >= LargeInterfaceMinHeight();
}

void ApplyInterfaceSizeSetting() {
    int32_t w = CmdLine.screenWidth;
    int32_t h = CmdLine.screenHeight;
    // Once a screen surface exists, its real size replaces the size asked for on the command line.
    if (ScreenSurface != nullptr) {
        w = ScreenSurface->w;
        h = ScreenSurface->h;
    }
    if (use2XUI != 0 && !LargeInterfaceFits(w, h)) use2XUI = 0;
    Layout.largeInterface = use2XUI != 0 ? 1 : 0;
    UpdateScreenLayout();
}
