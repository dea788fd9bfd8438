/*
 * Shows the credits as pages of entries drawn on the sepia menu backdrop, turning one page per
 * click. ShowCredits builds the backdrop once and reads every picture entry's image up front. For
 * each page it sets the menu backgrounds from that backdrop, and DrawPage darkens the sand panel
 * and lays the entries downward, using KindOfCredit to pick each entry's layout and
 * CreditEntryHeight to step down. It then shows the frame, waits for a mouse release or an Escape
 * release, and frees the backgrounds before the next page. The pictures are freed once the last
 * page is left.
 */
#include "interface/credits_screen.h"

#include "core/input_log.h"
#include "interface/hud_draw.h"
#include "interface/menu_frame.h"
#include "interface/menu_screen_art.h"
#include "interface/screens.h"
#include "media/font.h"
#include "media/image.h"
#include "media/screen.h"
#include "media/surface.h"
#include "media/text.h"

#include <cstring>
#include <algorithm>
#include <vector>

namespace {

bool Set(const char* text) {
    return text != nullptr;
}

// Draws a line over a black copy of itself one pixel right and down.
void DrawShadowedGold(int32_t x, int32_t y, const char* text) {
    DrawText(x + 1, y + 1, text, kTextBlack, MenuBackground, MediumFont);
    DrawText(x, y, text, kTextGold, MenuBackground, MediumFont);
}

void DrawShadowedGoldCentered(int32_t x, int32_t y, const char* text) {
    DrawTextCentered(x + 1, y + 1, text, MediumFont, kTextBlack, MenuBackground);
    DrawTextCentered(x, y, text, MediumFont, kTextGold, MenuBackground);
}

// The pages have no button: a caption on a dark plate just under the parchment (which a
// full page of entries fills) says how to go on, and on the last page how to get back.
void DrawWayOn(bool lastPage) {
    const char* caption = lastPage ? "Click to return to the menu" : "Click to continue";
    const int32_t w = MenuScreenWidth();
    const int32_t h = MenuScreenHeight();
    const int32_t textH = TextHeight(caption, MediumFont);
    // The caption sits 306 below the screen's centre, pulled up so it and a 3-pixel margin fit:
    // with h = 600 and a 20-pixel caption, 606 + 23 exceeds 600, so top becomes 577.
    int32_t top = h / 2 + 306;
    if (top + textH + 3 > h) top = h - textH - 3;
    HudRecordText(caption, w / 2, top);
    DrawClickToContinue(MenuBackground, w / 2, top, false, caption);
}

// Darkens the area of the surface to `percent` of its brightness.
void DarkenArea(SDL_Surface* surface, SDL_Rect area, int32_t percent) {
    // The area is clipped to the surface first, so an area lying wholly outside it leaves the
    // loops empty; a failed lock leaves the surface unchanged.
    if (surface == nullptr) return;
    const int32_t x0 = std::max<int32_t>(0, area.x);
    const int32_t y0 = std::max<int32_t>(0, area.y);
    const int32_t x1 = std::min<int32_t>(surface->w, area.x + area.w);
    const int32_t y1 = std::min<int32_t>(surface->h, area.y + area.h);
    if (SDL_LockSurface(surface) != 0) return;
    const int bpp = surface->format->BytesPerPixel;
    for (int32_t y = y0; y < y1; ++y) {
        Uint8* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int32_t x = x0; x < x1; ++x) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, row + x * bpp, static_cast<size_t>(bpp));
            Uint8 r, g, b;
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            // Each channel is scaled by integer division, e.g. at 50 percent a red of 201 becomes
            // 100.
            pixel = SDL_MapRGB(surface->format, static_cast<Uint8>(r * percent / 100), static_cast<Uint8>(g * percent / 100),
                               static_cast<Uint8>(b * percent / 100));
            std::memcpy(row + x * bpp, &pixel, static_cast<size_t>(bpp));
        }
    }
    SDL_UnlockSurface(surface);
}

void DrawPage(int32_t first, const std::vector<SDL_Surface*>& pictures) {
    const int32_t w = MenuScreenWidth();
    const int32_t h = MenuScreenHeight();
    // The gold lettering stands on the sand panel darkened to a deep brown: on the sand itself
    // it read poorly. The panel's light rim stays.
    DarkenArea(MenuBackground,
               SDL_Rect{static_cast<Sint16>(w / 2 - 396), static_cast<Sint16>(h / 2 - 296), 792, 592}, 50);
    int32_t y = h / 2 - 300;
    const int32_t x0 = w / 2 - 336;
    // Stops at the page's end or at the last entry, so the last page may hold fewer entries.
    for (int32_t i = first; i < first + kCreditsPerPage && i < kCreditCount; ++i) {
        const CreditEntry& entry = kCredits[i];
        const CreditKind kind = KindOfCredit(entry);
        switch (kind) {
        case CreditKind::WithPicture:
            BlitPictureAt(pictures[static_cast<size_t>(i)], MenuBackground, x0, y);
            DrawShadowedGold(x0 + 68, y + 4, entry.first);
            DrawShadowedGold(x0 + 68, y + 32, entry.second);
            break;
        case CreditKind::WithoutPicture:
            DrawShadowedGoldCentered(x0 + 335, y + 4, entry.first);
            DrawShadowedGoldCentered(x0 + 335, y + 32, entry.second);
            break;
        case CreditKind::Heading:
            DrawTextCentered(w / 2, y, entry.first, LargeFont, kTextGold, MenuBackground);
            break;
        case CreditKind::Spacer:
            break;
        }
        y += CreditEntryHeight(kind);
    }
    // The page is the last when the next page would start at or past the end of the list.
    DrawWayOn(first + kCreditsPerPage >= kCreditCount);
}

}  // namespace

CreditKind KindOfCredit(const CreditEntry& entry) {
    // Both texts null makes a spacer, only the second null a heading, e.g. {"Music", nullptr,
    // nullptr} is a heading; two texts give a picture entry only when a picture name is set.
    if (!Set(entry.first) && !Set(entry.second)) return CreditKind::Spacer;
    if (!Set(entry.second)) return CreditKind::Heading;
    return Set(entry.picture) ? CreditKind::WithPicture : CreditKind::WithoutPicture;
}

int32_t CreditEntryHeight(CreditKind kind) {
    // Two-line entries take 72 pixels, headings and spacers 48.
    return kind == CreditKind::WithPicture || kind == CreditKind::WithoutPicture ? 72 : 48;
}

void ShowCredits() {
    AutoSurface backdrop(DrawMenuBackground("ui/menus/menubg_sepia.png", "ui/menus/title_credits.png"));
    // Without a backdrop no page is shown and nothing is loaded.
    if (!backdrop) return;
    // Indexed by entry, so DrawPage can look a picture up by the entry's index; entries of other
    // kinds keep null.
    std::vector<SDL_Surface*> pictures(static_cast<size_t>(kCreditCount), nullptr);
    for (int32_t i = 0; i < kCreditCount; ++i) {
        if (KindOfCredit(kCredits[i]) == CreditKind::WithPicture) pictures[static_cast<size_t>(i)] = LoadImage(kCredits[i].picture);
    }
    for (int32_t first = 0; first < kCreditCount; first += kCreditsPerPage) {
        // If the backgrounds cannot be set, the remaining pages are skipped and only the pictures
        // are freed.
        if (!SetMenuBackgrounds(backdrop, false)) break;
        DrawPage(first, pictures);
        CopyMenuBackgroundToScreen();
        PresentFrame(ScreenSurface);
        SDL_Delay(10);
        for (bool turn = false; !turn;) {
            PresentMenuFrame();
            SDL_Event event;
            while (!turn && LoggedPollEvent(&event)) {
                // Any mouse button's release or an Escape release turns the page; Escape does not
                // leave early, and the loop ends on its own after the last page.
                if (event.type == SDL_MOUSEBUTTONUP) turn = true;
                if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE) turn = true;
            }
        }
        // Pairs with the SetMenuBackgrounds at the top of this page's turn.
        FreeMenuBackgrounds();
    }
    for (SDL_Surface* picture : pictures) {
        if (picture != nullptr) SDL_FreeSurface(picture);
    }
}
