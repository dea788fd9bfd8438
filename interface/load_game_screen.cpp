/*
 * Runs the load-game menu and returns the chosen save's file name, or an empty string. The menu
 * shows a scrolling list of saves read through MenuHooks, a preview of the selected save, and
 * Back, Done and Delete buttons. Run finds the screen's centre, reads the index, loads the art and
 * draws everything once onto MenuBackground. It then loops, updating hover pictures and passing
 * each released click to Click. Each change is drawn onto MenuBackground and shown by queueing its
 * rectangle or copying the whole background. On leaving, the index is written back if it was read
 * whole or a delete changed it, and the cached skill icons are freed.
 */
#include "interface/load_game_screen.h"

#include "core/input_log.h"
#include "creatures/ability.h"
#include "creatures/skill_db.h"
#include "interface/dialogs.h"
#include "interface/menu_frame.h"
#include "interface/menu_screen_art.h"
#include "interface/screens.h"
#include "media/font.h"
#include "media/image.h"
#include "media/screen.h"
#include "media/surface.h"
#include "media/text.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Each save row is a 400 x 64 book picture; rows are stacked with no gap from the list top at cy_
// - 180.
constexpr int32_t kRowWidth = 400;
constexpr int32_t kRowHeight = 64;

struct LoadScreenArt {
    AutoSurface back[2];
    AutoSurface done[2];
    AutoSurface panel;
    AutoSurface book[2];
    AutoSurface up[2];
    AutoSurface down[2];
    AutoSurface erase[2];

    void Load() {
        back[0].Reset(LoadMenuPicture("ui/skillselect_back0.png", 128, 64, "Back"));
        back[1].Reset(LoadMenuPicture("ui/skillselect_back2.png", 128, 64, "Back"));
        done[0].Reset(LoadMenuPicture("ui/skillselect_done0.png", 128, 64, "Done"));
        done[1].Reset(LoadMenuPicture("ui/skillselect_done2.png", 128, 64, "Done"));
        panel.Reset(LoadMenuPicture("ui/menus/loadgame_widgets.png", 800, 600));
        book[0].Reset(LoadMenuPicture("ui/menus/loadgame_book0.png", kRowWidth, kRowHeight));
        book[1].Reset(LoadMenuPicture("ui/menus/loadgame_book1.png", kRowWidth, kRowHeight));
        up[0].Reset(LoadMenuPicture("ui/menus/widearrow_scrollup0.png", 96, 32, "Up"));
        up[1].Reset(LoadMenuPicture("ui/menus/widearrow_scrollup1.png", 96, 32, "Up"));
        down[0].Reset(LoadMenuPicture("ui/menus/widearrow_scrolldown0.png", 96, 32, "Down"));
        down[1].Reset(LoadMenuPicture("ui/menus/widearrow_scrolldown1.png", 96, 32, "Down"));
        erase[0].Reset(LoadMenuPicture("ui/menus/loadgame_delete0.png", 105, 24, "Delete"));
        erase[1].Reset(LoadMenuPicture("ui/menus/loadgame_delete1.png", 105, 24, "Delete"));
    }
};

class LoadGameScreen {
public:
    std::string Run();

private:
    int32_t Count() const { return static_cast<int32_t>(rows_.size()); }
    // Takes a visible row number, not an index into rows_: i = 2 lies at cy_ - 180 + 128 = cy_ -
    // 52.
    SDL_Rect RowRect(int32_t i) const { return MakeRect(cx_ - 400, cy_ - 180 + kRowHeight * i, kRowWidth, kRowHeight); }
    SDL_Rect UpRect() const { return MakeRect(cx_ - 248, cy_ - 212, 96, 32); }
    SDL_Rect DownRect() const { return MakeRect(cx_ - 248, cy_ + 268, 96, 32); }
    SDL_Rect DeleteRect() const { return MakeRect(cx_ + 140, cy_ + 276, 105, 24); }
    // Back sits in the top-left corner and Done in the top-right, its x taken from the picture's
    // width (0 when the picture is missing).
    SDL_Rect BackRect() const { return PictureRect(art_.back[0], 0, 0); }
    SDL_Rect DoneRect() const {
        const int32_t w = art_.done[0] ? art_.done[0]->w : 0;
        return PictureRect(art_.done[0], w_ - w, 0);
    }
    SDL_Rect ListArea() const { return MakeRect(cx_ - 400, cy_ - 180, 800, 512); }
    SDL_Rect PanelArea() const { return MakeRect(cx_ - 400, cy_ - 300, 800, 600); }

    void DrawSaveList(int32_t selection);
    void DrawPanel();
    void HidePanelPart(const SDL_Rect& r);
    void DrawArrows(int32_t x, int32_t y);
    void DrawDelete(int32_t x, int32_t y);
    void UpdateHover(int32_t x, int32_t y, const SDL_Rect& box, AutoSurface* pictures, int32_t* over);
    void DrawPreview(const SavedGameRow& row);
    void Reread();
    // A click at the frame's pointer position; true when the screen ends.
    bool Click(int32_t x, int32_t y);

    LoadScreenArt art_;
    std::vector<SavedGameRow> rows_;
    // Skill icons keyed by file name, loaded on their first preview and freed at the end of Run; a
    // failed load is kept as null and not retried.
    std::map<std::string, SDL_Surface*> icons_;
    int32_t w_ = 0, h_ = 0, cx_ = 0, cy_ = 0;
    // Index into rows_ of the top visible row.
    int32_t first_ = 0;
    // Index into rows_ of the selected save, or -1 for none.
    int32_t selection_ = -1;
    // 0 or 1, the picture that Back (and, below, Done) currently shows, so UpdateHover redraws
    // only when this changes.
    int32_t overBack_ = 0;
    int32_t overDone_ = 0;
    // The result of readSaveIndex; when true, the index is written back at the end even if nothing
    // was deleted.
    bool readWhole_ = false;
    bool changed_ = false;
    // Set only by a second click on the selected row, or by Done while a save is selected.
    bool load_ = false;
};

void LoadGameScreen::DrawSaveList(int32_t selection) {
    if (Count() == 0) {
        const SDL_Rect r = RowRect(0);
        DrawTextCentered(r.x + r.w / 2, r.y + 20, kNoSavedGamesText, MediumFont, kTextBlack, MenuBackground);
        return;
    }
    for (int32_t i = 0; i < kLoadScreenRows && first_ + i < Count(); ++i) {
        const SDL_Rect r = RowRect(i);
        // selection is an index into rows_; subtracting first_ turns it into a visible row number.
        const bool selected = selection != -1 && selection - first_ == i;
        BlitPictureAt(selected ? art_.book[1] : art_.book[0], MenuBackground, r.x, r.y);
        const std::string label = SaveRowLabel(rows_[static_cast<size_t>(first_ + i)]);
        // The label is drawn in black one pixel right and down, then in gold, which gives it a
        // shadow.
        DrawText(r.x + 85, r.y + 17, label, kTextBlack, MenuBackground, MediumFont);
        DrawText(r.x + 84, r.y + 16, label, kTextGold, MenuBackground, MediumFont);
    }
}

void LoadGameScreen::DrawPanel() {
    RestoreCleanRect(PanelArea());
    BlitPictureAt(art_.panel, MenuBackground, cx_ - 400, cy_ - 300);
}

// Puts back what the clean background and the panel show inside the rectangle.
void LoadGameScreen::HidePanelPart(const SDL_Rect& r) {
    RestoreCleanRect(r);
    if (!art_.panel) return;
    // The source is the screen rectangle shifted by the panel's corner (cx_ - 400, cy_ - 300), so
    // the panel's own pixels come back.
    SDL_Rect src = MakeRect(r.x - (cx_ - 400), r.y - (cy_ - 300), r.w, r.h);
    SDL_Rect dst = r;
    BlitSurface(art_.panel, &src, MenuBackground, &dst);
}

void LoadGameScreen::DrawArrows(int32_t x, int32_t y) {
    const SDL_Rect up = UpRect();
    const SDL_Rect down = DownRect();
    HidePanelPart(up);
    HidePanelPart(down);
    // Each arrow is shown only when the list can scroll that way; a hidden arrow stays cleared by
    // HidePanelPart.
    if (first_ > 0) BlitPictureAt(art_.up[InRectWithEdges(up, x, y) ? 1 : 0], MenuBackground, up.x, up.y);
    if (first_ + kLoadScreenRows < Count()) {
        BlitPictureAt(art_.down[InRectWithEdges(down, x, y) ? 1 : 0], MenuBackground, down.x, down.y);
    }
    QueueMenuRect(up);
    QueueMenuRect(down);
}

void LoadGameScreen::DrawDelete(int32_t x, int32_t y) {
    const SDL_Rect r = DeleteRect();
    HidePanelPart(r);
    // With no saves there is nothing to delete: the button is not shown.
    if (Count() == 0) {
        QueueMenuRect(r);
        return;
    }
    BlitPictureAt(art_.erase[InRectWithEdges(r, x, y) ? 1 : 0], MenuBackground, r.x, r.y);
    QueueMenuRect(r);
}

void LoadGameScreen::UpdateHover(int32_t x, int32_t y, const SDL_Rect& box, AutoSurface* pictures, int32_t* over) {
    // Redraws only when the hover state flips, so frames with no change queue nothing.
    const int32_t now = InRectWithoutEdges(box, x, y) ? 1 : 0;
    if (now == *over) return;
    *over = now;
    RestoreCleanRect(box);
    BlitPictureAt(pictures[now], MenuBackground, box.x, box.y);
    QueueMenuRect(box);
}

void LoadGameScreen::DrawPreview(const SavedGameRow& row) {
    const int32_t px = cx_ - 400;
    const int32_t py = cy_ - 300;
    DrawText(px + 429, py + 376, row.line1, kTextBlack, MenuBackground, MediumFont);
    DrawText(px + 429, py + 400, row.line2, kTextBlack, MenuBackground, MediumFont);
    // An empty path means the file name was refused, and then no file is opened.
    const std::string thumbnail = SaveThumbnailPath(row.fileName);
    if (!thumbnail.empty()) {
        SDL_RWops* rw = SDL_RWFromFile(thumbnail.c_str(), "rb");
        // With freesrc set to 1, SDL_LoadBMP_RW closes the stream itself.
        SDL_Surface* picture = rw != nullptr ? SDL_LoadBMP_RW(rw, 1) : nullptr;
        if (picture != nullptr) {
            BlitPictureAt(picture, MenuBackground, cx_ + 16, cy_ - 196);
            SDL_FreeSurface(picture);
        }
    }
    for (int32_t k = 0; k < kSavedGameSkillCount; ++k) {
        // Skills 0..3 form a row starting at +446 and the rest a lower row starting at +484, both
        // 76 pixels apart; k = 5 lands at px + 560, py + 499.
        const int32_t x = k < 4 ? px + 446 + 76 * k : px + 484 + 76 * (k - 4);
        const int32_t y = k < 4 ? py + 423 : py + 499;
        // Every start skill whose id matches is drawn, all at the same spot.
        for (const AbilityRecord* ability : AbilityList) {
            if (ability == nullptr || !ability->startSkill || ability->skillId != row.skills[k]) continue;
            if (ability->icon.empty()) continue;
            auto found = icons_.find(ability->icon);
            if (found == icons_.end()) found = icons_.emplace(ability->icon, LoadImage(ability->icon.c_str())).first;
            BlitPictureAt(found->second, MenuBackground, x, y);
        }
    }
}

void LoadGameScreen::Reread() {
    if (MenuHooks.readSaveIndex != nullptr) {
        // The hook fills rows_ itself; without the hook the list stays empty.
        readWhole_ = MenuHooks.readSaveIndex(&rows_);
    } else {
        rows_.clear();
        readWhole_ = false;
    }
}

bool LoadGameScreen::Click(int32_t x, int32_t y) {
    if (InRectWithEdges(UpRect(), x, y)) {
        if (first_ > 0) --first_;
        DrawSaveList(selection_);
        QueueMenuRect(ListArea());
        return false;
    }
    if (InRectWithEdges(DownRect(), x, y)) {
        if (first_ + kLoadScreenRows < Count()) ++first_;
        DrawSaveList(selection_);
        QueueMenuRect(ListArea());
        return false;
    }
    // Delete acts only while a save is selected; with none, the click falls through to the row and
    // button tests.
    if (InRectWithEdges(DeleteRect(), x, y) && selection_ != -1) {
        // A save and its cloud copy go for good: one misclick must not cost a game, so the
        // player is asked first, as Just Quit asks.
        if (ShowDialog(kDeleteSaveQuestion, "ui/dialog_but_yea", "ui/dialog_but_nay") == 0) {
            const std::string name = rows_[static_cast<size_t>(selection_)].fileName;
            if (MenuHooks.deleteSave != nullptr) MenuHooks.deleteSave(name);
            Reread();
            changed_ = true;
            selection_ = -1;
            // Keeps the visible window in range after the list has shrunk: with first 5, 8 saves
            // left and 6 rows on screen, first becomes min(5, 2) = 2.
            first_ = ClampFirstSaveRow(first_, Count());
        }
        // The question was drawn over the whole screen: everything is drawn again.
        RestoreCleanRect(MakeRect(0, 0, w_, h_));
        BlitPictureAt(art_.back[0], MenuBackground, 0, 0);
        BlitPictureAt(art_.done[0], MenuBackground, DoneRect().x, 0);
        // Both hover states are reset because Back and Done were just drawn with their normal
        // pictures.
        overBack_ = 0;
        overDone_ = 0;
        QueueMenuRect(BackRect());
        QueueMenuRect(DoneRect());
        DrawPanel();
        DrawSaveList(selection_);
        if (selection_ != -1) DrawPreview(rows_[static_cast<size_t>(selection_)]);
        QueueMenuRect(PanelArea());
        DrawDelete(x, y);
        CopyMenuBackgroundToScreen();
        return false;
    }
    // Neighbouring rows share one pixel line, where the lower row wins.
    int32_t hit = -1;
    for (int32_t i = 0; i < kLoadScreenRows && first_ + i < Count(); ++i) {
        if (InRectWithEdges(RowRect(i), x, y)) hit = i;
    }
    if (hit != -1) {
        // A second click on the row already selected loads that save.
        if (selection_ == first_ + hit) {
            load_ = true;
            return true;
        }
        selection_ = first_ + hit;
        // The panel is drawn again under the rows, which clears the previous preview.
        DrawPanel();
        DrawSaveList(selection_);
        QueueMenuRect(ListArea());
        DrawPreview(rows_[static_cast<size_t>(selection_)]);
        DrawDelete(x, y);
        CopyMenuBackgroundToScreen();
        return false;
    }
    // Back ends the screen without loading.
    if (InRectWithoutEdges(BackRect(), x, y)) return true;
    if (InRectWithoutEdges(DoneRect(), x, y)) {
        // Done loads only while a save is selected; otherwise it just closes the screen.
        load_ = selection_ != -1;
        return true;
    }
    return false;
}

std::string LoadGameScreen::Run() {
    w_ = MenuScreenWidth();
    h_ = MenuScreenHeight();
    cx_ = w_ / 2;
    cy_ = h_ / 2;
    first_ = 0;
    selection_ = -1;
    Reread();
    art_.Load();
    {
        AutoSurface backdrop(DrawMenuBackground("ui/menus/menubg_sepia.png", "ui/menus/title_loadgame.png"));
        if (!backdrop || !SetMenuBackgrounds(backdrop, true)) {
            FreeMenuBackgrounds();
            return std::string();
        }
    }
    BlitPictureAt(art_.back[0], MenuBackground, 0, 0);
    BlitPictureAt(art_.done[0], MenuBackground, DoneRect().x, 0);
    DrawPanel();
    DrawSaveList(-1);
    // The Delete button is shown from the start only when saves exist, as DrawDelete does later.
    if (Count() > 0) BlitPictureAt(art_.erase[0], MenuBackground, DeleteRect().x, DeleteRect().y);
    CopyMenuBackgroundToScreen();
    PresentFrame(ScreenSurface);
    SDL_Delay(10);

    for (bool done = false; !done;) {
        PresentMenuFrame();
        int x = 0, y = 0;
        LoggedGetMouseState(&x, &y);
        // The list and arrows are redrawn every frame only when the list can scroll, so that the
        // arrows' hover pictures follow the pointer.
        if (Count() > kLoadScreenRows) {
            DrawSaveList(selection_);
            DrawArrows(x, y);
        }
        UpdateHover(x, y, BackRect(), art_.back, &overBack_);
        DrawDelete(x, y);
        UpdateHover(x, y, DoneRect(), art_.done, &overDone_);
        SDL_Event event;
        while (!done && LoggedPollEvent(&event)) {
            if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE) {
                load_ = false;
                done = true;
            } else if (event.type == SDL_MOUSEBUTTONUP) {
                // The click acts where it happened: a press and release that arrive in one
                // frame come before the pointer read at the frame's start has caught up.
                done = Click(event.button.x, event.button.y);
            }
        }
    }
    // A damaged index is written back only when the screen changed it.
    if ((readWhole_ || changed_) && MenuHooks.writeSaveIndex != nullptr) MenuHooks.writeSaveIndex(rows_);
    FreeMenuBackgrounds();
    for (auto& icon : icons_) {
        if (icon.second != nullptr) SDL_FreeSurface(icon.second);
    }
    icons_.clear();
    // The selection is checked against the list again, since a delete may have shortened it.
    if (!load_ || selection_ < 0 || selection_ >= Count()) return std::string();
    return rows_[static_cast<size_t>(selection_)].fileName;
}

}  // namespace

const char* const kNoSavedGamesText = "No saved games yet";
const char* const kDeleteSaveQuestion =
    "Are you sure you want to delete this saved game? It will be gone for good, and its cloud copy with it.";

std::string SaveRowLabel(const SavedGameRow& row) {
    // The autosave file gets a fixed label; every other save shows its first info line.
    return row.fileName == "autosave.sav" ? std::string("Automatic Save") : row.line1;
}

// Gives the largest first row that still fills the screen, clamped at 0, so a list that fits on
// one screen always gives 0.
int32_t ClampFirstSaveRow(int32_t first, int32_t count) {
    return std::max(0, std::min(first, count - kLoadScreenRows));
}

std::string SaveThumbnailPath(const std::string& fileName) {
    // An empty name, "." or "..", a name longer than 254 characters, or one holding a slash,
    // backslash, colon or control character gives no path, so only a plain file name is joined to
    // the user path.
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.size() > 254) return std::string();
    for (char c : fileName) {
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return std::string();
        }
    }
    return UserFilePath("bitmap_" + fileName);
}

std::string ShowLoadGameScreen() {
    LoadGameScreen screen;
    return screen.Run();
}
