/*
 * Caches the toolkit windows' pictures by layout, places the windows once, and draws and answers
 * the mouse for the open lutefisk window. LayOutWindows loads every layout's pictures to learn
 * each window's size. ReleaseClosedWindowArt then lets go the pictures of layouts no open window
 * shows, and LoadWindowArt loads them again when a window is drawn or clicked. ArtOf compares the
 * stored picture names with the layout's current names, so an entry left by another layout reads
 * as no art. A drag runs BeginToolkitWindowDrag on press, DragToolkitWindow on motion and
 * ClickToolkitWindows on release, with dragLastX and dragLastY carrying the pointer between these
 * calls.
 */
#include "interface/toolkit_window_view.h"

#include <SDL.h>

#include <map>
#include <string>

#include "core/input_log.h"
#include "interface/craft_panel.h"
#include "interface/play_field_cover.h"
#include "interface/ui_services.h"
#include "items_fixtures/crafting.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_db.h"
#include "media/font.h"
#include "media/image.h"
#include "media/screen.h"
#include "media/sprite.h"
#include "media/text.h"
#include "platform/platform.h"

// Set by BeginToolkitWindowDrag on a strip press and cleared by a press elsewhere or by the next
// ClickToolkitWindows; DragToolkitWindow moves nothing while it is false.
bool ToolkitWindowDragging = false;

namespace {

// Size of a window whose background is missing or not yet loaded, so such a window still gets a
// place and a 256 x 256 hit area.
constexpr int32_t kDefaultWindowSize = 256;
// Side of the close box measured from layout.closePos; InBox includes both edges, so the box spans
// 25 pixels each way.
constexpr int32_t kCloseBoxSize = 24;
// The title strip a drag starts on: the window's top 20 pixels, less 20 at the right.
constexpr int32_t kTitleStripHeight = 20;
constexpr int32_t kTitleStripRightMargin = 20;
// Screen point of the drag's start or last move; DragToolkitWindow moves the window by the change
// from here.
int32_t dragLastX = 0;
int32_t dragLastY = 0;

// The pictures a layout names (null when missing), with the names they were loaded for and the
// background's size. Placing the windows reads every layout's pictures once for their sizes;
// only a window that is open, drawn or clicked keeps them, and they are let go again once it
// is closed (the sizes stay).
struct WindowArt {
    // PictureNames of the layout the entry was loaded for; ArtOf ignores the entry when this no
    // longer matches.
    std::string names;
    bool held = false;  // the pictures below are loaded
    // The sizes survive ReleasePictures, so a closed window keeps its place and hit area.
    int32_t width = kDefaultWindowSize;
    int32_t height = kDefaultWindowSize;
    SDL_Surface* background = nullptr;
    // Index 0 is the resting picture and sets the button's hit box; index 1 is drawn while the
    // pointer is over it.
    SDL_Surface* craftButton[3] = {};
    SDL_Surface* recipeButton[2] = {};
    SDL_Surface* fillButton[2] = {};
};
// Keyed by layout address; entries outlive closed windows and are removed only by
// FreeToolkitWindowArt.
std::map<const ToolkitLayout*, WindowArt> LoadedArt;
// Returned by ArtOf when nothing is known, giving null pictures and the 256 x 256 size;
// LoadWindowArt compares addresses with it to tell it apart.
const WindowArt kNoArt;

// The picture names of a layout in one string: a layout that takes the address of one freed
// before gets the pictures of its own names.
std::string PictureNames(const ToolkitLayout& layout) {
    // The newlines keep the parts apart, so a background "ab" with button "c" and a background "a"
    // with button "bc" give different strings.
    return layout.bg + "\n" + layout.craftButton + "\n" + layout.recipeButton + "\n" + layout.autofillButton;
}

// Lets the pictures go; the names and the size stay.
void ReleasePictures(WindowArt& art) {
    // SDL_FreeSurface ignores null, so pictures that never loaded need no check.
    SDL_FreeSurface(art.background);
    for (SDL_Surface*& picture : art.craftButton) SDL_FreeSurface(picture);
    for (SDL_Surface*& picture : art.recipeButton) SDL_FreeSurface(picture);
    for (SDL_Surface*& picture : art.fillButton) SDL_FreeSurface(picture);
    // These are copied aside because assigning a fresh WindowArt resets every field, held
    // included.
    const std::string names = art.names;
    const int32_t width = art.width;
    const int32_t height = art.height;
    art = WindowArt();
    art.names = names;
    art.width = width;
    art.height = height;
}

// The names are reset too, so ArtOf gives kNoArt until LoadWindowArt fills the entry again.
void FreeArt(WindowArt& art) {
    ReleasePictures(art);
    art = WindowArt();
}

bool InBox(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

// Slot boxes of a layout are kept as x1, x2, y1, y2.
bool InSlot(const ToolkitLayout& layout, int32_t slot, int32_t x, int32_t y) {
    const int32_t* box = layout.slots[slot];
    return InBox(x, y, box[0], box[2], box[1], box[3]);
}

bool InOutput(const ToolkitLayout& layout, int32_t x, int32_t y) {
    return InBox(x, y, layout.output[0], layout.output[1], layout.output[2], layout.output[3]);
}

bool InCloseBox(const ToolkitLayout& layout, int32_t x, int32_t y) {
    return InBox(x, y, layout.closePos[0], layout.closePos[1], layout.closePos[0] + kCloseBoxSize,
                 layout.closePos[1] + kCloseBoxSize);
}

SDL_Surface* LoadPicture(const std::string& name) {
    // An empty name means the layout has no such picture; null also comes back when
    // WarnIfArtMissing rejects the name, and callers then fall back to default sizes.
    if (name.empty() || !WarnIfArtMissing(name.c_str())) return nullptr;
    const std::string file = GetResourceFilename(name.c_str());
    return LoadImage(file.c_str());
}

// The window's pictures and size as known so far (none before it is first placed).
const WindowArt& ArtOf(const ToolkitWindow& window) {
    if (window.layout == nullptr) return kNoArt;
    const auto found = LoadedArt.find(window.layout);
    // A names mismatch means the entry was loaded for another layout at the same address, so
    // neither its size nor its pictures are used.
    if (found == LoadedArt.end() || found->second.names != PictureNames(*window.layout)) return kNoArt;
    return found->second;
}

void LoadWindowArt(const ToolkitWindow& window) {
    if (window.layout == nullptr) return;
    const WindowArt& known = ArtOf(window);
    // Returns early only when current pictures are held; a released entry or one with other names
    // is loaded afresh.
    if (&known != &kNoArt && known.held) return;
    const ToolkitLayout& layout = *window.layout;
    // operator[] creates the entry on first use; FreeArt clears anything an earlier layout left
    // there before the new names are stored.
    WindowArt& art = LoadedArt[window.layout];
    FreeArt(art);
    art.names = PictureNames(layout);
    art.held = true;
    art.background = LoadPicture(layout.bg);
    // A 300 x 200 background makes the window 300 x 200; without one it stays 256 x 256.
    art.width = art.background != nullptr ? art.background->w : kDefaultWindowSize;
    art.height = art.background != nullptr ? art.background->h : kDefaultWindowSize;
    // Button pictures add the state index and .png to the layout's name, so a craft button named
    // "cb" loads cb0.png, cb1.png and cb2.png.
    if (!layout.craftButton.empty()) {
        for (int32_t i = 0; i < 3; ++i) art.craftButton[i] = LoadPicture(layout.craftButton + std::to_string(i) + ".png");
    }
    for (int32_t i = 0; i < 2; ++i) {
        if (!layout.recipeButton.empty()) art.recipeButton[i] = LoadPicture(layout.recipeButton + std::to_string(i) + ".png");
        if (!layout.autofillButton.empty()) art.fillButton[i] = LoadPicture(layout.autofillButton + std::to_string(i) + ".png");
    }
}

// Lets the pictures of layouts no open window shows go (they load again when one opens).
void ReleaseClosedWindowArt() {
    // Only held entries are checked, and one open window showing the layout is enough to keep its
    // pictures.
    for (auto& entry : LoadedArt) {
        if (!entry.second.held) continue;
        bool shown = false;
        for (const ToolkitWindow& window : ToolkitWindows) shown = shown || (window.open && window.layout == entry.first);
        if (!shown) ReleasePictures(entry.second);
    }
}

// The background's size, or 256 x 256 without one.
int32_t WindowWidth(const ToolkitWindow& window) {
    return ArtOf(window).width;
}

int32_t WindowHeight(const ToolkitWindow& window) {
    return ArtOf(window).height;
}

// A button's box at its offset: the picture's size, or 64 x 32 without one.
bool OnButton(const SDL_Surface* picture, const int32_t at[2], int32_t x, int32_t y) {
    const int32_t w = picture != nullptr ? picture->w : 64;
    const int32_t h = picture != nullptr ? picture->h : 32;
    return InBox(x, y, at[0], at[1], at[0] + w, at[1] + h);
}

SDL_Surface* IconFrame(const Item* item) {
    // Null when the item has no icon sprite or its sprite has no frames.
    if (item == nullptr || item->iconSprite == nullptr || item->iconSprite->frameCount == 0) return nullptr;
    int32_t frame = item->bob.frame;
    // An animation frame outside the sprite's range falls back to frame 0 instead of indexing past
    // the frames.
    if (frame < 0 || frame >= item->iconSprite->frameCount) frame = 0;
    item->iconSprite->Resolve();
    return item->iconSprite->frames[frame];
}

// Runs once until FreeToolkitWindowArt clears windowsLaidOut. The lutefisk window is centred; the
// others go in rows of three. Example on 1280 x 720 with 256 x 256 windows: the first row is at x
// 192, 448 and 704 with y 104, and the next row starts at x 640 - 512 = 128, y 360.
void LayOutWindows() {
    if (CraftPanel.windowsLaidOut) return;
    CraftPanel.windowsLaidOut = true;
    const int32_t screenW = ScreenSurface != nullptr ? ScreenSurface->w : 1280;
    const int32_t screenH = ScreenSurface != nullptr ? ScreenSurface->h : 720;
    // x = -1 marks that no row window has been placed yet; the first one fixes the start from its
    // own height.
    int32_t x = -1;
    int32_t y = 0;
    int32_t inRow = 0;
    for (ToolkitWindow& window : ToolkitWindows) {
        // Pictures are loaded here only to learn sizes; the release at the end lets those of
        // closed windows go again.
        LoadWindowArt(window);
        const int32_t w = WindowWidth(window);
        const int32_t h = WindowHeight(window);
        // A 256 x 256 lutefisk window on 1280 x 720 goes to (512, 232) and takes no place in the
        // rows.
        if (window.kind == "lutefisk") {
            window.x = screenW / 2 - w / 2;
            window.y = screenH / 2 - h / 2;
            continue;
        }
        if (x < 0) {
            x = screenW / 2 - 448;
            y = screenH / 2 - h;
        }
        window.x = x;
        window.y = y;
        x += w;
        if (++inRow == 3) {
            inRow = 0;
            x = screenW / 2 - 2 * w;
            y += h;
        }
    }
    ReleaseClosedWindowArt();
}

}  // namespace

// Each entry's surfaces are freed before the map is cleared; clearing the map alone would leave
// them allocated.
void FreeToolkitWindowArt() {
    for (auto& entry : LoadedArt) FreeArt(entry.second);
    LoadedArt.clear();
    CraftPanel.windowsLaidOut = false;
}

// One count per map entry, so two windows sharing a layout count once.
int32_t ToolkitWindowsHoldingPicturesForTests() {
    int32_t holding = 0;
    for (const auto& entry : LoadedArt) holding += entry.second.held ? 1 : 0;
    return holding;
}

// Pictures of windows closed since the last frame are let go first. Each open lutefisk window with
// a layout then loads what it needs and draws its background, three buttons, slot icons with
// counts, the output and the close box, all offset from its stored corner.
void DrawToolkitWindows(int32_t mouseX, int32_t mouseY) {
    LayOutWindows();
    ReleaseClosedWindowArt();
    for (ToolkitWindow& window : ToolkitWindows) {
        if (!window.open || window.kind != "lutefisk" || window.layout == nullptr) continue;
        LoadWindowArt(window);
        const WindowArt& art = ArtOf(window);
        const ToolkitLayout& layout = *window.layout;
        const int32_t x = window.x;
        const int32_t y = window.y;
        CraftBlit(layout.bg.c_str(), art.background, x, y);
        if (art.background != nullptr) CoverWithHudWindow(x, y, art.background->w, art.background->h);
        // Hover is tested in window-relative coordinates against each button's resting picture
        // box.
        const bool overCraft = OnButton(art.craftButton[0], layout.craftButtonPos, mouseX - x, mouseY - y);
        const bool overFill = OnButton(art.fillButton[0], layout.autofillButtonPos, mouseX - x, mouseY - y);
        const bool overRecipe = OnButton(art.recipeButton[0], layout.recipeButtonPos, mouseX - x, mouseY - y);
        CraftBlit("craft button", art.craftButton[overCraft ? 1 : 0], x + layout.craftButtonPos[0], y + layout.craftButtonPos[1]);
        CraftBlit("fill button", art.fillButton[overFill ? 1 : 0], x + layout.autofillButtonPos[0],
                  y + layout.autofillButtonPos[1]);
        CraftBlit("recipe button", art.recipeButton[overRecipe ? 1 : 0], x + layout.recipeButtonPos[0],
                  y + layout.recipeButtonPos[1]);
        for (size_t s = 0; s < window.slots.size(); ++s) {
            Item* item = window.slots[s];
            if (item == nullptr) continue;
            const int32_t* box = layout.slots[s];
            // Slot boxes are x1, x2, y1, y2, so the icon sits at (x1, y1) and its count 16 pixels
            // in from (x2, y2).
            CraftBlit("slot item", IconFrame(item), x + box[0], y + box[2]);
            if (item->count > 0 && ScreenSurface != nullptr) {
                DrawText(x + box[1] - 16, y + box[3] - 16, std::to_string(item->count).c_str(), kTextWhite, ScreenSurface, TickerFont);
            }
        }
        if (window.output != nullptr) {
            // The output box is x1, y1, x2, y2, unlike slot boxes, so its count is placed from
            // output[2] and output[3].
            CraftBlit("output item", IconFrame(window.output), x + layout.output[0], y + layout.output[1]);
            if (window.output->count > 0 && ScreenSurface != nullptr) {
                DrawText(x + layout.output[2] - 16, y + layout.output[3] - 16, std::to_string(window.output->count).c_str(),
                         kTextWhite, ScreenSurface, TickerFont);
            }
        }
        CraftBlit("close", nullptr, x + layout.closePos[0], y + layout.closePos[1]);
        DrawCloseButton(x + layout.closePos[0], y + layout.closePos[1]);
    }
}

// The first open lutefisk window whose strip holds the point starts the drag. For a 256-wide
// window at (512, 232), a press at (700, 240) gives rx 188 and ry 8, inside the strip, which
// reaches rx 236 and ry 20.
bool BeginToolkitWindowDrag(int32_t x, int32_t y) {
    for (ToolkitWindow& window : ToolkitWindows) {
        if (!window.open || window.kind != "lutefisk") continue;
        const int32_t rx = x - window.x;
        const int32_t ry = y - window.y;
        const bool onStrip = rx >= 0 && rx <= WindowWidth(window) - kTitleStripRightMargin && ry >= 0 &&
                             ry <= kTitleStripHeight;
        // The close box reaches into the strip: a press there is the start of a click on it.
        if (onStrip && !(window.layout != nullptr && InCloseBox(*window.layout, rx, ry))) {
            dragLastX = x;
            dragLastY = y;
            ToolkitWindowDragging = true;
            return true;
        }
    }
    ToolkitWindowDragging = false;
    return false;
}

void DragToolkitWindow(int32_t x, int32_t y) {
    if (!ToolkitWindowDragging) return;
    for (ToolkitWindow& window : ToolkitWindows) {
        if (!window.open || window.kind != "lutefisk") continue;
        // A move from (700, 240) to (710, 235) shifts the window by +10, -5.
        window.x += x - dragLastX;
        window.y += y - dragLastY;
        break;
    }
    // The last point is updated even when no window moved, so a later move does not jump.
    dragLastX = x;
    dragLastY = y;
}

// A release that ends a drag is taken without reaching any window. Windows are tried from the back
// of the list, so a later window gets the click first, each in coordinates relative to its corner.
bool ClickToolkitWindows(int32_t x, int32_t y) {
    if (ToolkitWindowDragging) {
        ToolkitWindowDragging = false;
        return true;
    }
    for (auto it = ToolkitWindows.rbegin(); it != ToolkitWindows.rend(); ++it) {
        if (!it->open || it->kind != "lutefisk") continue;
        if (ClickToolkitWindow(*it, x - it->x, y - it->y)) return true;
    }
    return false;
}

// The pictures are loaded first so the size and button boxes match what is drawn. The tests run in
// order: close box, lutefisk output, slots, output taking, fill, recipe and, for other kinds,
// craft. Any point inside the window answers true even when nothing was hit, so the click does not
// pass through.
bool ClickToolkitWindow(ToolkitWindow& window, int32_t x, int32_t y) {
    if (window.layout == nullptr) return false;
    LoadWindowArt(window);
    // Bounds are half-open: a 256-wide window takes x 0 to 255.
    if (x < 0 || y < 0 || x >= WindowWidth(window) || y >= WindowHeight(window)) return false;
    const ToolkitLayout& layout = *window.layout;
    const WindowArt& art = ArtOf(window);
    if (InCloseBox(layout, x, y)) {
        CloseToolkitWindow(window);
        return true;
    }
    if (window.kind == "lutefisk" && InOutput(layout, x, y)) {
        FeedLutefiskCube(window);
        return true;
    }
    for (size_t s = 0; s < window.slots.size(); ++s) {
        if (InSlot(layout, static_cast<int32_t>(s), x, y)) {
            // Alt is read at the moment of the click and handed to the slot handler.
            ClickToolkitSlot(window.slots[s], (LoggedGetModState() & KMOD_ALT) != 0);
            return true;
        }
    }
    // Taking the output needs an empty cursor; Shift is passed on to choose how it is taken.
    if (InOutput(layout, x, y) && GetCursorItem() == nullptr && window.output != nullptr) {
        TakeToolkitOutput(window, (LoggedGetModState() & KMOD_SHIFT) != 0);
        return true;
    }
    if (OnButton(art.fillButton[0], layout.autofillButtonPos, x, y)) {
        FillToolkitSlots(window);
        return true;
    }
    if (OnButton(art.recipeButton[0], layout.recipeButtonPos, x, y)) {
        OpenRecipeBookOf(window);
        return true;
    }
    if (window.kind != "lutefisk" && OnButton(art.craftButton[0], layout.craftButtonPos, x, y)) {
        CraftInToolkitWindow(window);
        return true;
    }
    return true;
}
