// Play-screen state shared with the rest of the game.
#include "interface/play_screen.h"

#include "interface/ui_services.h"

SDL_Surface* SaveThumbnailSurface = nullptr;
Item* TooltipItem = nullptr;

void FreeSaveThumbnail() {
    if (SaveThumbnailSurface != nullptr) SDL_FreeSurface(SaveThumbnailSurface);
    SaveThumbnailSurface = nullptr;
}

void ForgetTooltipItem(const Item* item) {
    if (item != nullptr && TooltipItem == item) TooltipItem = nullptr;
}
