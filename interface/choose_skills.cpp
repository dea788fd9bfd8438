/*
 * Runs the skill selection screen, where the player picks exactly seven offered skills from a
 * scrolling grid of ten by five cells, or fills the choice through the Last Choice or Random
 * Skills shortcuts. ShowChooseSkillsScreen builds the backgrounds and loads one icon per table
 * record into a SkillScreen, then loops: each frame it redraws the scroll arrows, and each event
 * moves the hover highlight, edits the caller's chosen vector or ends the screen. The grid's
 * layout is worked out in three places that must agree: DrawGrid, SkillAtScreenPoint and
 * SkillCellPosition. All three count only offered skills from SkillScrollPosition onward.
 */
#include "interface/choose_skills.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/input_log.h"
#include "creatures/skill_db.h"
#include "interface/menu_frame.h"
#include "interface/new_game_common.h"
#include "interface/screens.h"
#include "media/font.h"
#include "media/image.h"
#include "media/sound.h"
#include "media/text.h"
#include "media/text_wrap.h"
#include "platform/platform.h"

// Starts at the table's first position and is never reset here, so a second visit opens the grid
// where the last one left it.
int32_t SkillScrollPosition = 0;

namespace {

// The Done button answers only when exactly this many skills are chosen.
constexpr int32_t kChosenMax = 7;
constexpr int32_t kSepiaHeight = 600;  // the sepia panel laid over the backdrop
constexpr int32_t kGridColumns = 10;
constexpr int32_t kGridRows = 5;
constexpr int32_t kGridCells = kGridColumns * kGridRows;
// Hover and click results below zero: kNone means nothing, kLastChoice and kRandomSkills are the
// shortcut records' ids, and zero or more is a real skill's table position.
constexpr int32_t kNone = -100;
constexpr int32_t kHoverUnknown = -101;  // forces the next ShowHover to redraw
constexpr int32_t kLastChoice = -1;
constexpr int32_t kRandomSkills = -2;

// The table position of the pseudo-skill record with this identifier, or -1.
int32_t PseudoRecordIndex(int32_t id) {
    // Searches from the table's end; if an id repeats, the last record carrying it is the one
    // returned.
    for (size_t i = SkillDB.size(); i-- > 0;) {
        if (SkillDB[i].id == id) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t RealSkillCount() {
    // The last two records are the pseudo-skills, so with 60 records the real skills are positions
    // 0 to 57.
    const int32_t n = static_cast<int32_t>(SkillDB.size()) - 2;
    return n > 0 ? n : 0;
}

int32_t Left() {
    // The screen is laid out as a 1024 x 600 area centred on the display; a 1280-wide display
    // gives a left edge of 128.
    return MenuScreenWidth() / 2 - 512;
}

int32_t Top() {
    return MenuScreenHeight() / 2 - 300;
}

constexpr int32_t kCaptionWidth = 76;
// The band of a cell under its icon that holds the caption (from the cell's corner).
constexpr int32_t kCaptionBandTop = 52;
constexpr int32_t kCaptionBandWidth = 78;
constexpr int32_t kCaptionBandHeight = 24;

// Both edges are inside, so a box from 10 to 50 answers for 41 pixels.
bool InBox(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

// Sets the pointer to null, so Free can run again without freeing twice.
void FreeSurface(SDL_Surface*& s) {
    if (s != nullptr) SDL_FreeSurface(s);
    s = nullptr;
}

// Holds the screen's pictures. Redraws work by copying back from clean, which carries the grid,
// the chosen panel and the shortcut icons and captions, but never the chosen skills' icons or the
// hover highlights.
struct SkillScreen {
    // The caller's vector, edited in place by clicks; holds table positions.
    std::vector<int32_t>* chosen = nullptr;
    SDL_Surface* clean = nullptr;         // MenuCleanBackground while the screen runs
    // A second copy of the untouched backdrop, used only to wipe the grid's cells before they are
    // drawn again.
    SDL_Surface* gridBackground = nullptr;
    SDL_Surface* glow = nullptr;
    SDL_Surface* shadow = nullptr;
    // Indexed by table position; a null entry means the picture failed to load and is skipped when
    // drawing.
    std::vector<SDL_Surface*> icons;      // one per record
    bool scrollArt = false;
    SDL_Surface* holder = nullptr;
    SDL_Surface* up[4] = {};
    SDL_Surface* down[4] = {};
    // What ShowHover last highlighted; equal targets are not redrawn.
    int32_t hovered = kNone;

    // The icon of the pseudo-skill record with this identifier (kLastChoice or kRandomSkills).
    SDL_Surface* PseudoIcon(int32_t which) const {
        const int32_t index = PseudoRecordIndex(which);
        return index >= 0 && index < static_cast<int32_t>(icons.size()) ? icons[static_cast<size_t>(index)] : nullptr;
    }

    void CopyArea(SDL_Surface* from, SDL_Surface* to, int32_t x, int32_t y, int32_t w, int32_t h) const {
        if (from == nullptr || to == nullptr) return;
        // The same rectangle is used in both surfaces, so this only works between surfaces laid
        // out alike, such as the backgrounds here.
        SDL_Rect src = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
        SDL_Rect dst = src;
        SDL_BlitSurface(from, &src, to, &dst);
    }

    void DrawIcon(SDL_Surface* icon, SDL_Surface* target, int32_t x, int32_t y) const {
        if (icon == nullptr || target == nullptr) return;
        SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 72, 72};
        SDL_BlitSurface(icon, nullptr, target, &at);
    }

    void DrawCellCaption(const std::string& name, int32_t cellX, int32_t cellY, bool dimmed) const {
        DrawSkillCellCaption(name, cellX, cellY, dimmed, clean);
    }

    // The two shortcuts' names ("Last Choice", "Random Skills") under their icons on the bar,
    // in gold on its dark wood; drawn once on the clean background, which every redraw of the
    // shortcuts copies back.
    void DrawShortcutCaptions(SDL_Surface* target) const {
        TTF_Font* font = CaptionFont != nullptr ? CaptionFont : SmallFont;
        if (font == nullptr || target == nullptr) return;
        const int32_t left = Left();
        const int32_t top = Top();
        for (const int32_t which : {kLastChoice, kRandomSkills}) {
            const int32_t index = PseudoRecordIndex(which);
            if (index < 0) continue;
            const std::string& name = SkillDB[static_cast<size_t>(index)].name;
            const int32_t centre = left + (which == kLastChoice ? 774 : 854);
            DrawText(centre - TextWidth(name, font) / 2, top + 456, name, kTextGold, target, font);
        }
    }

    void DrawGrid() {
        const int32_t left = Left();
        const int32_t top = Top();
        // Wipes only the 394-pixel cell area, so the shortcut icons and captions below it on clean
        // survive.
        CopyArea(gridBackground, clean, left + 116, top + 2, 858, 394);
        int32_t n = 0;
        for (int32_t p = SkillScrollPosition; p < RealSkillCount() && n < kGridCells; ++p) {
            if (!IsOfferedSkill(p)) continue;
            const int32_t column = n % kGridColumns;
            const int32_t row = n / kGridColumns;
            DrawIcon(icons[p], clean, left + 120 + 78 * column, top + 6 + 76 * row);
            // A chosen cell gets the glow and plain letters; any other cell gets the shadow and a
            // dimmed caption.
            const bool isChosen = std::find(chosen->begin(), chosen->end(), p) != chosen->end();
            BlitOnMenu(isChosen ? glow : shadow, clean, left + 116 + 78 * column, top + 2 + 76 * row);
            DrawCellCaption(SkillDB[static_cast<size_t>(p)].name, left + 116 + 78 * column, top + 2 + 76 * row, !isChosen);
            ++n;
        }
        // 470 pixels high reaches into the chosen panel, so an icon removed from the choice
        // disappears here, because chosen icons live only on MenuBackground.
        CopyArea(clean, MenuBackground, left + 116, top + 2, 858, 470);
        SDL_Rect grid = {static_cast<Sint16>(left + 116), static_cast<Sint16>(top + 2), 858, 470};
        QueueMenuRect(grid);
        for (size_t i = 0; i < chosen->size(); ++i) {
            const int32_t p = (*chosen)[i];
            if (p < 0 || p >= RealSkillCount()) continue;
            // Chosen slots are 88 pixels apart from left + 131: the third one, i = 2, sits at left
            // + 307.
            DrawIcon(icons[p], MenuBackground, left + 131 + 88 * static_cast<int32_t>(i), top + 400);
        }
        DrawIcon(PseudoIcon(kLastChoice), MenuBackground, left + 750, top + 405);
        DrawIcon(PseudoIcon(kRandomSkills), MenuBackground, left + 830, top + 405);
        SDL_Rect panel = {static_cast<Sint16>(left + 112), static_cast<Sint16>(top + 380), 800, 104};
        QueueMenuRect(panel);
        MenuDirtyFrames = 2;
    }

    // The state picks the picture: 0 at rest, 1 under the pointer, 2 while held. cx + 394 equals
    // left + 906, which is where the click handler looks for the arrows.
    void DrawScrollArrows(int32_t mx, int32_t my, bool held) {
        if (!scrollArt) return;
        const int32_t cx = MenuScreenWidth() / 2;
        const int32_t top = Top();
        CopyArea(clean, MenuBackground, cx + 380, top + 98, 96, 184);
        BlitOnMenu(holder, MenuBackground, cx + 380, top + 98);
        auto state = [&](int32_t x, int32_t y) {
            if (!InBox(mx, my, x, y, x + 40, y + 50)) return 0;
            return held ? 2 : 1;
        };
        BlitOnMenu(up[state(cx + 394, top + 136)], MenuBackground, cx + 394, top + 136);
        BlitOnMenu(down[state(cx + 394, top + 196)], MenuBackground, cx + 394, top + 196);
    }

    // Checks the grid first, then the chosen slots, then the two shortcuts. The shortcut boxes are
    // 64 pixels square, smaller than the 72-pixel icons.
    int32_t HoverTarget(int32_t x, int32_t y) const {
        const int32_t left = Left();
        const int32_t top = Top();
        if (InBox(x, y, left + 116, top + 2, left + 896, top + 382)) {
            const int32_t p = SkillAtScreenPoint(x, y);
            return p >= 0 ? p : kNone;
        }
        for (size_t i = 0; i < chosen->size(); ++i) {
            const int32_t ix = left + 131 + 88 * static_cast<int32_t>(i);
            if (InBox(x, y, ix, top + 400, ix + 72, top + 472)) {
                const int32_t p = (*chosen)[i];
                return p >= 0 && p < RealSkillCount() ? p : kNone;
            }
        }
        if (InBox(x, y, left + 750, top + 405, left + 814, top + 469)) return kLastChoice;
        if (InBox(x, y, left + 830, top + 405, left + 894, top + 469)) return kRandomSkills;
        return kNone;
    }

    void ShowHover(int32_t target) {
        // Skipping repeated targets keeps mouse motion inside one cell from redrawing the info
        // panel on each event.
        if (target == hovered) return;
        hovered = target;
        const int32_t left = Left();
        const int32_t top = Top();
        // Clears the name and description area and both shortcut glows back to clean before the
        // new highlight is drawn.
        CopyArea(clean, MenuBackground, left + 116, top + 480, 792, 120);
        // The whole 78 x 76 glow of either shortcut is taken back, not only its icon's square.
        CopyArea(clean, MenuBackground, left + 746, top + 401, 78, 76);
        CopyArea(clean, MenuBackground, left + 826, top + 401, 78, 76);
        DrawIcon(PseudoIcon(kLastChoice), MenuBackground, left + 750, top + 405);
        DrawIcon(PseudoIcon(kRandomSkills), MenuBackground, left + 830, top + 405);
        SDL_Rect pseudo = {static_cast<Sint16>(left + 746), static_cast<Sint16>(top + 401), 158, 76};
        QueueMenuRect(pseudo);
        if (target != kNone) {
            const SkillRecord* record = nullptr;
            if (target == kLastChoice || target == kRandomSkills) {
                BlitOnMenu(glow, MenuBackground, left + (target == kLastChoice ? 746 : 826), top + 401);
                const int32_t index = PseudoRecordIndex(target);
                if (index >= 0) record = &SkillDB[static_cast<size_t>(index)];
            } else {
                const HudPoint cell = SkillCellPosition(target);
                // A skill scrolled above the grid, reachable only through its chosen slot, has no
                // cell to glow, so only its text is shown.
                if (target >= SkillScrollPosition) BlitOnMenu(glow, MenuBackground, cell.x, cell.y);
                record = GetSkillRecord(target);
            }
            if (record != nullptr) {
                DrawLargeTextCentered(left + 298, top + 520, record->name.c_str(), MenuBackground);
                DrawTextWrapped(record->description.c_str(), left + 480, top + 496, left + 892, top + 576,
                                MediumFont, kTextBlack, MenuBackground);
            }
        }
        SDL_Rect info = {static_cast<Sint16>(left + 116), static_cast<Sint16>(top + 480), 858, 120};
        QueueMenuRect(info);
    }

    // Redraws the grid after a click at (x, y) changed it. The grid's redraw takes back the
    // highlight of whatever the pointer rests on (a shortcut's glow all but its lowest strip,
    // which lies below the redrawn area): the highlight is drawn again, whole, for what lies
    // under the pointer now.
    void RedrawGrid(int32_t x, int32_t y) {
        DrawGrid();
        // DrawGrid has erased the highlight, so the cached target must not suppress the redraw
        // even when the pointer is still on the same target.
        hovered = kHoverUnknown;
        ShowHover(HoverTarget(x, y));
    }

    // Moves one row of ten offered skills. With every skill offered and the position at 20,
    // stepping back counts 20 down to 11 and stops at 10; stepping forward from 0 counts 0 to 9
    // and stops at 10.
    void StepScroll(int32_t direction) {
        int32_t passed = 0;
        int32_t p = SkillScrollPosition;
        while (passed < kGridColumns) {
            if (direction < 0) {
                if (p <= 0) break;
                if (IsOfferedSkill(p)) ++passed;
                --p;
            } else {
                if (p >= RealSkillCount()) break;
                if (IsOfferedSkill(p)) ++passed;
                ++p;
            }
        }
        SkillScrollPosition = p < 0 ? 0 : p;
    }

    // The clean surface is not freed here; it belongs to the menu backgrounds, which are freed
    // separately.
    void Free() {
        FreeSurface(gridBackground);
        FreeSurface(glow);
        FreeSurface(shadow);
        FreeSurface(holder);
        for (int32_t i = 0; i < 4; ++i) {
            FreeSurface(up[i]);
            FreeSurface(down[i]);
        }
        for (SDL_Surface*& icon : icons) FreeSurface(icon);
        icons.clear();
    }
};

}  // namespace

// The skill's name under its icon, inside the cell's 78 x 76 box: the icons are 48 pixels
// high, which leaves a band of 24 pixels below each for two close-set lines of the caption
// font. A name that needs more takes the small font; a word too wide even for that is cut
// short (hovering the skill still shows its whole name).
void DrawSkillCellCaption(const std::string& name, int32_t cellX, int32_t cellY, bool dimmed, SDL_Surface* target) {
    struct Face {
        TTF_Font* font;
        int32_t lineStep;
    };
    // The caption font with 11-pixel lines is tried first, then the small font with 10-pixel
    // lines. A missing font is skipped.
    const Face faces[] = {{CaptionFont, 11}, {SmallFont, 10}};
    for (const Face& face : faces) {
        if (face.font == nullptr) continue;
        std::vector<std::string> lines;
        for (const WrappedLine& line : WrapTextLines(name.c_str(), face.font, kCaptionWidth)) lines.push_back(line.text);
        const bool fits = lines.size() <= 2 && std::all_of(lines.begin(), lines.end(), [&](const std::string& l) {
                              return TextWidth(l, face.font) <= kCaptionWidth;
                          });
        // The last usable face must draw something, so it falls through to cutting instead of
        // moving on to another face.
        const bool last = &face == &faces[1] || faces[1].font == nullptr;
        if (!fits && !last) continue;
        if (!fits) {
            std::string cut = name;
            while (!cut.empty() && TextWidth(cut + "...", face.font) > kCaptionWidth) cut.pop_back();
            lines = {cut + "..."};
        }
        // In a dimmed cell every line's halo comes first, so that no halo covers the letters of
        // the line above; the halos stay in the caption's band, clear of the icon.
        SDL_Rect clip = {0, 0, 0, 0};
        if (dimmed && target != nullptr) {
            // Saves the target's clip so it can be restored for the letters after the halo pass.
            SDL_GetClipRect(target, &clip);
            SDL_Rect band = {static_cast<Sint16>(cellX), static_cast<Sint16>(cellY + kCaptionBandTop),
                             static_cast<Uint16>(kCaptionBandWidth), static_cast<Uint16>(kCaptionBandHeight)};
            SDL_SetClipRect(target, &band);
        }
        for (const bool letters : {false, true}) {
            if (!letters && !dimmed) continue;
            if (letters && dimmed && target != nullptr) SDL_SetClipRect(target, &clip);
            // One line starts 56 below the cell's top; two lines start at 51, for example 51 and
            // 62 with the caption font.
            int32_t y = cellY + (lines.size() == 1 ? 56 : 51);
            for (const std::string& line : lines) {
                // 39 is half the 78-pixel cell, so each line is centred on its own width.
                const int32_t x = cellX + 39 - TextWidth(line, face.font) / 2;
                if (letters) {
                    DrawText(x, y, line, kTextBlack, target, face.font);
                } else {
                    DrawTextOutlined(x, y, line.c_str(), kSkillCaptionEdge, kSkillCaptionEdge, kSkillCaptionEdgeWidth,
                                     target, face.font);
                }
                y += face.lineStep;
            }
        }
        return;
    }
}

bool IsOfferedSkill(int32_t position) {
    // Positions past RealSkillCount, the pseudo records included, are never offered.
    if (position < 0 || position >= RealSkillCount()) return false;
    return SkillDB[static_cast<size_t>(position)].deprecated == 0;
}

int32_t SkillAtScreenPoint(int32_t x, int32_t y) {
    // W / 2 - 396 is left + 116, the grid's left edge, so dx and dy are measured from the first
    // cell's corner.
    const int32_t dx = x - MenuScreenWidth() / 2 + 396;
    const int32_t dy = y - MenuScreenHeight() / 2 + 298;
    if (dx < 0 || dy < 0) return -1;
    const int32_t column = dx / 78;
    const int32_t row = dy / 76;
    // The grid's right and bottom edges belong to no cell.
    if (column >= kGridColumns || row >= kGridRows) return -1;
    // The cell number counts offered skills from the scroll position: row 1, column 2 is cell 12,
    // the thirteenth offered skill.
    int32_t cell = row * kGridColumns + column;
    for (int32_t p = SkillScrollPosition; p < RealSkillCount(); ++p) {
        if (!IsOfferedSkill(p)) continue;
        if (cell-- == 0) return p;
    }
    return -1;
}

HudPoint SkillCellPosition(int32_t position) {
    int32_t n = 0;
    // Gives cell 0 when the position lies before the scroll position; a position far past the grid
    // gives a row below the fifth.
    for (int32_t p = SkillScrollPosition; p < position && p < RealSkillCount(); ++p) n += IsOfferedSkill(p);
    HudPoint point;
    point.x = (n % kGridColumns) * 78 + Left() + 116;
    point.y = (n / kGridColumns) * 76 + Top() + 2;
    return point;
}

std::vector<int32_t> FilterLastChoice(const std::vector<int32_t>& codes) {
    std::vector<int32_t> kept;
    for (int32_t code : codes) {
        // Keeps the file's order; duplicates and positions that are not offered are dropped
        // without taking a place.
        if (static_cast<int32_t>(kept.size()) >= kChosenMax) break;
        if (!IsOfferedSkill(code)) continue;
        if (std::find(kept.begin(), kept.end(), code) != kept.end()) continue;
        kept.push_back(code);
    }
    return kept;
}

std::vector<int32_t> ReadLastTxtCodes() {
    std::vector<int32_t> codes;
    FILE* file = OpenRegularFile(UserFilePath("last.txt"));
    if (file == nullptr) {
        // No previous hero: the first seven skills.
        for (int32_t i = 0; i < kChosenMax; ++i) codes.push_back(i);
        return codes;
    }
    char line[64];
    // Reads at most seven numbers. A line that does not start with a number stops the reading.
    while (static_cast<int32_t>(codes.size()) < kChosenMax && std::fgets(line, sizeof line, file) != nullptr) {
        char* end = nullptr;
        const long value = std::strtol(line, &end, 10);
        if (end == line) break;
        // Values beyond a million become -1, which FilterLastChoice drops because it is not an
        // offered position.
        codes.push_back(value < -1000000 || value > 1000000 ? -1 : static_cast<int32_t>(value));
    }
    std::fclose(file);
    return codes;
}

bool ShowChooseSkillsScreen(std::vector<int32_t>& chosen, int32_t* usedRandom, int32_t* usedLastChoice) {
    // With fewer than two records there are no real skills, and the screen reports a cancel.
    if (SkillDB.size() < 2) return false;
    const int32_t W = MenuScreenWidth();
    const int32_t H = MenuScreenHeight();
    const int32_t left = Left();
    const int32_t top = Top();
    SkillScreen screen;
    screen.chosen = &chosen;

    // Both surfaces get the same three pictures. The backdrop goes to SetMenuBackgrounds and is
    // freed right after that call; gridBackground is kept to wipe the cells.
    SDL_Surface* backdrop = MakeTitledMenuBackground("ui/menus/title_chooseskills.png", kSepiaHeight);
    screen.gridBackground = MakeTitledMenuBackground("ui/menus/title_chooseskills.png", kSepiaHeight);
    for (const char* name : {"ui/menus/menubg_sepia.png", "ui/menus/skillchoose_skillinfo_bg.png",
                             "ui/menus/selected_skills_panel.png"}) {
        SDL_Surface* picture = LoadMenuPicture(name);
        int32_t x = W / 2 - 400;
        int32_t y = H / 2 - 300;
        // The info panel goes under the grid at top + 480, the chosen panel at top + 380; the
        // sepia panel is centred.
        if (std::string(name) == "ui/menus/skillchoose_skillinfo_bg.png") {
            x = left + 116;
            y = top + 480;
        } else if (std::string(name) == "ui/menus/selected_skills_panel.png") {
            x = left + 112;
            y = top + 380;
        }
        BlitOnMenu(picture, backdrop, x, y);
        BlitOnMenu(picture, screen.gridBackground, x, y);
        if (picture != nullptr) SDL_FreeSurface(picture);
    }
    BackDoneButtons buttons;
    screen.glow = LoadMenuPicture("skills/skill_glow.png", 78, 76);
    screen.shadow = LoadMenuPicture("skills/skill_shadow.png", 78, 76);
    const bool ready = SetMenuBackgrounds(backdrop, true);
    if (backdrop != nullptr) SDL_FreeSurface(backdrop);
    if (!ready) {
        screen.Free();
        return false;
    }
    // Valid only after SetMenuBackgrounds has succeeded, and until FreeMenuBackgrounds runs.
    screen.clean = MenuCleanBackground;
    for (const SkillRecord& record : SkillDB) {
        // One icon per record, pseudo records included, so icons and SkillDB share their indices.
        screen.icons.push_back(LoadMenuPicture(record.icon.c_str(), 72, 72, record.name.c_str()));
    }
    // The shortcut icons and captions are drawn once on clean, so every later copy from clean
    // brings them back.
    screen.DrawIcon(screen.PseudoIcon(kLastChoice), screen.clean, left + 750, top + 405);
    screen.DrawIcon(screen.PseudoIcon(kRandomSkills), screen.clean, left + 830, top + 405);
    screen.DrawShortcutCaptions(screen.clean);
    // Counts table positions, not offered skills, so the arrows may appear even when deprecated
    // skills leave the grid with room to spare.
    if (RealSkillCount() > kGridCells) {
        screen.scrollArt = true;
        screen.holder = LoadMenuPicture("ui/menus/scroll_holder.png", 96, 184);
        for (int32_t i = 0; i < 4; ++i) {
            screen.up[i] = LoadMenuPicture(("ui/menus/arrowbutton_up" + std::to_string(i) + ".png").c_str(), 40, 50);
            screen.down[i] = LoadMenuPicture(("ui/menus/arrowbutton_down" + std::to_string(i) + ".png").c_str(), 40, 50);
        }
    }
    CopyMenuBackgroundToScreen();
    SDL_Rect whole = {0, 0, static_cast<Uint16>(W), static_cast<Uint16>(H)};
    screen.CopyArea(screen.clean, MenuBackground, 0, 0, W, H);
    QueueMenuRect(whole);
    screen.DrawGrid();
    buttons.DrawAtRest();
    MenuDirtyFrames = 2;

    // Stays -1 while the screen runs; 0 means Back, Escape or quit, and 1 means Done.
    int32_t result = -1;
    while (result < 0) {
        PresentMenuFrame();
        int mx = 0;
        int my = 0;
        const Uint8 held = LoggedGetMouseState(&mx, &my);
        // Called every frame rather than on events, so the held look follows the button state
        // between events.
        screen.DrawScrollArrows(mx, my, (held & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0);
        buttons.UpdateHover(mx, my);
        bool done = false;
        SDL_Event event;
        while (result < 0 && LoggedPollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) {
                result = 0;
            } else if (event.type == SDL_KEYUP) {
                if (event.key.keysym.sym == SDLK_ESCAPE) result = 0;
            } else if (event.type == SDL_MOUSEMOTION) {
                screen.ShowHover(screen.HoverTarget(event.motion.x, event.motion.y));
            } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
                const int32_t x = event.button.x;
                const int32_t y = event.button.y;
                bool handled = false;
                // Clicking a chosen slot removes that skill; the slots after it shift left on the
                // next DrawGrid.
                for (size_t i = 0; i < chosen.size() && !handled; ++i) {
                    const int32_t ix = left + 131 + 88 * static_cast<int32_t>(i);
                    if (InBox(x, y, ix, top + 400, ix + 72, top + 472)) {
                        PlaySFX("click");
                        chosen.erase(chosen.begin() + static_cast<std::ptrdiff_t>(i));
                        screen.RedrawGrid(x, y);
                        handled = true;
                    }
                }
                if (handled) continue;
                if (screen.scrollArt && InBox(x, y, left + 906, top + 136, left + 946, top + 186)) {
                    // Up does nothing at the first position; the click is still taken, so it never
                    // reaches the grid.
                    if (SkillScrollPosition > 0) {
                        screen.StepScroll(-1);
                        screen.RedrawGrid(x, y);
                    }
                    continue;
                }
                if (screen.scrollArt && InBox(x, y, left + 906, top + 196, left + 946, top + 246)) {
                    // Down stops once fifty table positions past the scroll position would reach
                    // the end.
                    if (SkillScrollPosition + kGridCells < RealSkillCount()) {
                        screen.StepScroll(1);
                        screen.RedrawGrid(x, y);
                    }
                    continue;
                }
                // The two shortcuts lie inside this horizontal span, below the grid's rows, so
                // both are tested here.
                if (x >= left + 116 && x <= left + 896) {
                    int32_t target = kNone;
                    if (InBox(x, y, left + 750, top + 405, left + 814, top + 469)) {
                        target = kLastChoice;
                    } else if (InBox(x, y, left + 830, top + 405, left + 894, top + 469)) {
                        target = kRandomSkills;
                    } else if (y >= top + 2 && y <= top + 382) {
                        const int32_t p = SkillAtScreenPoint(x, y);
                        if (p >= 0) target = p;
                    }
                    if (target != kNone) {
                        *usedRandom = 0;
                        *usedLastChoice = 0;
                        if (target == kLastChoice) {
                            *usedLastChoice = 1;
                            chosen = FilterLastChoice(ReadLastTxtCodes());
                        } else if (target == kRandomSkills) {
                            *usedRandom = 1;
                            PickRandomSkills(chosen);
                        } else if (auto at = std::find(chosen.begin(), chosen.end(), target); at != chosen.end()) {
                            PlaySFX("click");
                            chosen.erase(at);
                        } else if (static_cast<int32_t>(chosen.size()) < kChosenMax) {
                            PlaySFX("click");
                            chosen.push_back(target);
                        }
                        screen.RedrawGrid(x, y);
                        continue;
                    }
                }
                // The Back button is hard-coded at the top left and the Done button at the top
                // right, 112 pixels wide.
                if (InBox(x, y, 8, 8, 120, 56)) {
                    result = 0;
                } else if (static_cast<int32_t>(chosen.size()) == kChosenMax &&
                           InBox(x, y, W - 112, 8, W, 56)) {
                    done = true;
                }
            }
        }
        // Done counts only if nothing in the same batch of events has set a result, such as an
        // Escape after the click.
        if (done && result < 0) result = 1;
    }
    // Both the screen's own pictures and the menu backgrounds are released before returning.
    screen.Free();
    FreeMenuBackgrounds();
    return result == 1;
}
