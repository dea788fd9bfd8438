// The quest log panel.
#include "interface/quest_log.h"
#include "interface/cursor.h"

#include <SDL.h>

#include <algorithm>

#include "core/input_log.h"
#include "core/key_bindings.h"
#include "creatures/monster.h"
#include "creatures/player.h"
#include "interface/dialogs.h"
#include "interface/game_frame.h"
#include "interface/hud.h"
#include "interface/layout.h"
#include "interface/menu_bar.h"
#include "interface/window_art.h"
#include "interface/play_field_cover.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item.h"
#include "items_fixtures/quest.h"
#include "items_fixtures/quest_blocker.h"
#include "levels/level.h"
#include "media/font.h"
#include "media/image.h"
#include "media/screen.h"
#include "media/sound.h"
#include "media/text.h"

namespace {

// Indexes both kQuestArtFiles and QuestArtPictures, so the entries must stay in the same order as
// the file table.
enum QuestArt : int32_t {
    kArtBackground,
    kArtInProgress0,
    kArtInProgress1,
    kArtCompleted0,
    kArtCompleted1,
    kArtUp0,
    kArtUp1,
    kArtUp2,
    kArtDown0,
    kArtDown1,
    kArtDown2,
    kArtBlank,
    kArtChecked,
    kArtCrossed,
    kArtAbandon0,
    kArtAbandon1,
    kArtInProgress2,
    kArtCompleted2,
    kQuestArtCount
};

const char* const kQuestArtFiles[kQuestArtCount] = {
    "ui/gameplay/panel_quest_bg.png",
    "ui/gameplay/panel_quest_inprogress0.png",
    "ui/gameplay/panel_quest_inprogress1.png",
    "ui/gameplay/panel_quest_completed0.png",
    "ui/gameplay/panel_quest_completed1.png",
    "ui/gameplay/skilltome_arrowbutton_up0.png",
    "ui/gameplay/skilltome_arrowbutton_up1.png",
    "ui/gameplay/skilltome_arrowbutton_up2.png",
    "ui/gameplay/skilltome_arrowbutton_down0.png",
    "ui/gameplay/skilltome_arrowbutton_down1.png",
    "ui/gameplay/skilltome_arrowbutton_down2.png",
    "ui/panel_quest_checkbox_blank.png",
    "ui/panel_quest_checkbox_checked.png",
    "ui/panel_quest_checkbox_crossed.png",
    "ui/gameplay/quest_abandon0.png",
    "ui/gameplay/quest_abandon1.png",
    "ui/gameplay/panel_quest_inprogress2.png",
    "ui/gameplay/panel_quest_completed2.png",
};

// The pictures of the two tabs: at rest, under the pointer, chosen.
const QuestArt kTabArt[2][3] = {{kArtInProgress0, kArtInProgress1, kArtInProgress2},
                                {kArtCompleted0, kArtCompleted1, kArtCompleted2}};

// Entries are null while the log is closed and for pictures that could not be read.
SDL_Surface* QuestArtPictures[kQuestArtCount] = {};
// The pictures that could not be read (missing or damaged): tried once a run, so a damaged one
// is reported once, and the log opens without them from then on.
bool QuestArtUnreadable[kQuestArtCount] = {};

// Stages below 2 list under tab 0 and stage 2 under tab 1; a higher stage appears under neither
// tab.
constexpr int32_t kCompletedStage = 2;
// These sizes stand in when the background picture is missing, so placement and the click areas
// still work.
constexpr int32_t kDefaultPanelWidth = 502;
constexpr int32_t kDefaultPanelHeight = 480;
constexpr int32_t kDefaultCheckboxWidth = 24;
// The abandon button's offset from the panel corner; each entry shifts it down by that entry's y.
constexpr int32_t kAbandonLeft = 89;
constexpr int32_t kAbandonTop = 116;
constexpr int32_t kAbandonSize = 32;

// The edges are inclusive, so the test covers w + 1 by h + 1 pixels; a missing picture contains no
// point.
bool PointInSDLRect(SDL_Surface* picture, int32_t left, int32_t top, int32_t x, int32_t y) {
    if (picture == nullptr) return false;
    return x >= left && x <= left + picture->w && y >= top && y <= top + picture->h;
}

int32_t CheckboxWidth() {
    SDL_Surface* blank = QuestArtPictures[kArtBlank];
    return blank != nullptr ? blank->w : kDefaultCheckboxWidth;
}

// An entry's checkbox stands at its top-left with the abandon button below it; the description
// runs right of that column, which is as wide as the wider of the two (and a small gap), so
// that the button hides none of its lines.
int32_t DescriptionLeft() {
    // The button's right edge is at 121, so the column is at least 121 - kQuestListLeft + 4 wide,
    // however narrow the checkbox is.
    return kQuestListLeft + std::max(CheckboxWidth(), kAbandonLeft + kAbandonSize - kQuestListLeft + 4);
}

// The height an entry takes in the list: its description's, or its checkbox and button
// column's when that is taller, so that the next entry starts below the button.
int32_t EntryHeight(int32_t textHeight) {
    // An entry is never shorter than the button's bottom (148) minus kQuestListTop plus 1.
    return std::max(textHeight, kAbandonTop + kAbandonSize - kQuestListTop + 1);
}

// The wrapped height of a description in the list.
int32_t DescriptionHeight(const QuestRecord* quest, int32_t left, int32_t top) {
    // Uses the same bounds as the DrawTextWrapped call in ShowQuestLog, so the click heights match
    // the drawn ones.
    return MeasureTextWrapped(quest->description.c_str(), left + DescriptionLeft(), top + kQuestListTop,
                              left + kQuestListLeft + kQuestListSize, 100000, MediumFont);
}

}  // namespace

void QuestUIArtLoad() {
    for (int32_t i = 0; i < kQuestArtCount; ++i) {
        // Skips pictures already loaded and those known to be unreadable, so calling it again only
        // tries the missing ones.
        if (QuestArtPictures[i] != nullptr || QuestArtUnreadable[i]) continue;
        QuestArtPictures[i] = LoadImage(kQuestArtFiles[i]);
        QuestArtUnreadable[i] = QuestArtPictures[i] == nullptr;
    }
}

namespace {

// Lets go of the pictures as the log closes; the unreadable ones stay known.
void ReleaseQuestArtPictures() {
    // The unreadable flags are kept, so a reopened log does not try those files again.
    for (SDL_Surface*& picture : QuestArtPictures) {
        if (picture != nullptr) SDL_FreeSurface(picture);
        picture = nullptr;
    }
}

}  // namespace

void FreeQuestUIArtForTests() {
    ReleaseQuestArtPictures();
    // Clearing the flags as well lets a test try the unreadable files again.
    for (bool& unreadable : QuestArtUnreadable) unreadable = false;
}

QuestLogCorner QuestLogPlace(int32_t width, int32_t height) {
    QuestLogCorner corner;
    // Centred horizontally; the centred top goes through WindowTopAboveBottomBar together with the
    // height.
    corner.left = Layout.screenWidth / 2 - width / 2;
    corner.top = WindowTopAboveBottomBar(Layout.screenHeight / 2 - height / 2, height);
    return corner;
}

std::vector<QuestRecord*> QuestLogEntries(int32_t tab) {
    std::vector<QuestRecord*> entries;
    // Keeps the order of ActiveQuests and skips null entries.
    for (QuestRecord* quest : ActiveQuests) {
        if (quest == nullptr) continue;
        const bool completed = quest->stage == kCompletedStage;
        if (tab == 0 ? quest->stage < kCompletedStage : completed) entries.push_back(quest);
    }
    return entries;
}

// Page p shows entries p*kQuestsPerPage up to (p+1)*kQuestsPerPage - 1, so paging down needs more
// than (p+1)*kQuestsPerPage entries.
bool QuestLogCanPageDown(int32_t page, int32_t count) { return page * kQuestsPerPage + kQuestsPerPage < count; }

int32_t QuestLogTabState(int32_t tab, int32_t chosen, bool pointerOver) {
    // The result indexes the second dimension of kTabArt: 2 chosen, 1 under the pointer, 0 at
    // rest.
    if (tab == chosen) return 2;
    return pointerOver ? 1 : 0;
}

const char* QuestLogTabPictureForTests(int32_t tab, int32_t state) {
    if (tab < 0 || tab > 1 || state < 0 || state > 2) return "";
    return kQuestArtFiles[kTabArt[tab][state]];
}

// rx and ry are relative to the panel corner, and heights holds the EntryHeight of each entry on
// the current page. Each entry's button is offset by the previous heights plus 2, as in the
// drawing loop. Returns the index within the page.
int32_t QuestAbandonButtonAt(int32_t rx, int32_t ry, const std::vector<int32_t>& heights) {
    // The list is clipped to 360 x 360 pixels; nothing outside it can be clicked.
    if (rx < kQuestListLeft || rx >= kQuestListLeft + kQuestListSize) return -1;
    if (ry < kQuestListTop || ry >= kQuestListTop + kQuestListSize) return -1;
    int32_t y = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        if (rx >= kAbandonLeft && rx <= kAbandonLeft + kAbandonSize && ry >= kAbandonTop + y &&
            ry <= kAbandonTop + y + kAbandonSize) {
            return static_cast<int32_t>(i);
        }
        y += heights[i] + 2;
    }
    return -1;
}

// Modal loop: each pass rebuilds the list if needed, places the panel, draws the game screen and
// then the panel, advances a frame, and handles events until close is set.
void ShowQuestLog() {
    // A hover left by the menu-bar click that closed an earlier window is no click on this one.
    MenuBarHover = false;
    if (PlayWindowReplacement replacement = GetPlayWindowReplacement()) {
        // A replacement handler takes over the whole window: no sound, no pictures and no loop.
        replacement(PlayWindow::QuestLog);
        return;
    }
    PlaySFX("questopen");
    // The pictures are held only while the log is open.
    QuestUIArtLoad();
    int32_t tab = 0;
    int32_t page = 0;
    bool rebuild = true;
    bool close = false;
    std::vector<QuestRecord*> shown;
    // Starts empty and follows the panel through Move; it stops covering when the function
    // returns.
    PlayFieldWindowCover cover(0, 0, 0, 0);
    for (;;) {
        // Set by CheckMenuBarHover after a menu-bar click below; one more frame is drawn, then the
        // log closes.
        if (MenuBarHover) close = true;
        if (rebuild) {
            shown = QuestLogEntries(tab);
            rebuild = false;
        }
        SDL_Surface* background = QuestArtPictures[kArtBackground];
        // Without a background the default size keeps the layout and hit areas usable.
        const int32_t width = background ? background->w : kDefaultPanelWidth;
        const int32_t height = background ? background->h : kDefaultPanelHeight;
        const QuestLogCorner corner = QuestLogPlace(width, height);
        const int32_t left = corner.left;
        const int32_t top = corner.top;
        // Moved before the game screen is drawn, so the cover matches where the panel is drawn
        // this frame.
        cover.Move(left, top, width, height);

        DrawGameScreen();
        int mx = 0, my = 0;
        LoggedGetMouseState(&mx, &my);
        DrawPicture(background, left, top);
        // The heading is ours to draw: the background is plain, so nothing stands under it.
        DrawLargeTextCentered(left + 150, top + 26, "Quests");
        auto drawHover = [&](QuestArt normal, QuestArt hover, int32_t x, int32_t y) {
            DrawPicture(PointInSDLRect(QuestArtPictures[normal], x, y, mx, my) ? QuestArtPictures[hover]
                                                                             : QuestArtPictures[normal],
                        x, y);
        };
        // The chosen tab shows so whether or not the pointer is on it.
        for (int32_t t = 0; t < 2; ++t) {
            const int32_t tx = left + (t == 0 ? 308 : 392);
            // The hover test uses the rest picture's size for every state.
            const bool over = PointInSDLRect(QuestArtPictures[kTabArt[t][0]], tx, top + 30, mx, my);
            DrawPicture(QuestArtPictures[kTabArt[t][QuestLogTabState(t, tab, over)]], tx, top + 30);
        }
        drawHover(kArtUp0, kArtUp1, left + 468, top + 192);
        drawHover(kArtDown0, kArtDown1, left + 468, top + 256);
        // With no entries only "NO QUESTS" shows, though the page arrows are still drawn.
        if (shown.empty()) {
            DrawLargeTextCentered(left + width / 2, top + height / 2 - 16, "NO QUESTS");
        } else if (ScreenSurface != nullptr) {
            // Confines the descriptions, checkboxes and buttons to the list square; the clip is
            // reset afterwards so the close button draws in full.
            SDL_Rect clip = {static_cast<Sint16>(left + kQuestListLeft), static_cast<Sint16>(top + kQuestListTop),
                             kQuestListSize, kQuestListSize};
            SDL_SetClipRect(ScreenSurface, &clip);
            int32_t y = 0;
            for (int32_t i = page * kQuestsPerPage; i < page * kQuestsPerPage + kQuestsPerPage &&
                                                    i < static_cast<int32_t>(shown.size());
                 ++i) {
                const QuestRecord* quest = shown[i];
                const int32_t height =
                    DrawTextWrapped(quest->description.c_str(), left + DescriptionLeft(),
                                    top + kQuestListTop + y, left + kQuestListLeft + kQuestListSize, 100000,
                                    MediumFont, kTextBlack, ScreenSurface);
                DrawPicture(QuestArtPictures[quest->stage == kCompletedStage ? kArtChecked : kArtBlank],
                            left + kQuestListLeft, top + kQuestListTop + y);
                const bool hover = mx >= left + kAbandonLeft && mx <= left + kAbandonLeft + kAbandonSize &&
                                   my >= top + kAbandonTop + y && my <= top + kAbandonTop + y + kAbandonSize;
                DrawPicture(QuestArtPictures[hover ? kArtAbandon1 : kArtAbandon0], left + kAbandonLeft,
                            top + kAbandonTop + y);
                // This step must match the heights[i] + 2 step in QuestAbandonButtonAt, or clicks
                // would land on the wrong entry.
                y += EntryHeight(height) + 2;
            }
            SDL_SetClipRect(ScreenSurface, nullptr);
        }
        DrawCloseButton(left + 482, top);
        UpdateMouseCursor();
        AdvanceFrame();

        SDL_Event event;
        // Polling stops as soon as close is set.
        while (!close && LoggedPollEvent(&event)) {
            // Only key releases count: Escape or the quest-log binding closes the log, and any
            // other key is ignored.
            if (event.type == SDL_KEYUP) {
                if (event.key.keysym.sym == SDLK_ESCAPE || KeyBindingMatches(kBindQuests, event.key.keysym)) {
                    PlaySFX("click");
                    close = true;
                }
                continue;
            }
            if (event.type != SDL_MOUSEBUTTONUP) continue;
            const int32_t x = event.button.x;
            const int32_t y = event.button.y;
            const int32_t barTop = Layout.screenHeight - BottomBarHeight();
            // A click in the menu bar's strip, 24 pixels tall and 280 wide, goes to
            // CheckMenuBarHover. The break leaves the other events for the next pass, where
            // MenuBarHover decides whether to close.
            if (y >= barTop + 18 && y <= barTop + 42 && x >= Layout.interfaceX && x <= Layout.interfaceX + 280) {
                CheckMenuBarHover(x, y);
                break;
            }
            // A tab click switches the list, rebuilds it and goes back to the first page.
            const bool tabRow = y > top + 30 && y < top + 49;
            if (tabRow && x > left + 308 && x < left + 386) {
                tab = 0;
                rebuild = true;
                page = 0;
                PlaySFX("turnpage");
            } else if (tabRow && x > left + 392 && x < left + 470) {
                tab = 1;
                rebuild = true;
                page = 0;
                PlaySFX("turnpage");
            } else if (x > left + 468 && x < left + 500 && y > top + 192 && y < top + 232) {
                // The up arrow stops at page 0; the down arrow moves only while a further page
                // exists.
                if (page > 0) --page;
            } else if (x > left + 468 && x < left + 500 && y > top + 256 && y < top + 296) {
                if (QuestLogCanPageDown(page, static_cast<int32_t>(shown.size()))) ++page;
            } else if (x > left + 482 && x < left + 502 && y > top && y < top + 20) {
                PlaySFX("click");
                close = true;
            } else {
                // The heights are measured again with the drawing's bounds for the page being
                // shown.
                std::vector<int32_t> heights;
                for (int32_t i = page * kQuestsPerPage; i < page * kQuestsPerPage + kQuestsPerPage &&
                                                        i < static_cast<int32_t>(shown.size());
                     ++i) {
                    heights.push_back(EntryHeight(DescriptionHeight(shown[i], left, top)));
                }
                const int32_t hit = QuestAbandonButtonAt(x - left, y - top, heights);
                // Only a ShowDialog result of 0 abandons the quest.
                if (hit >= 0 &&
                    ShowDialog("Are you sure you wish to abandon this quest?", "ui/dialog_but_yea",
                               "ui/dialog_but_nay") == 0) {
                    // hit is counted within the page, so the index into the list adds page *
                    // kQuestsPerPage. The entry is erased from shown directly, without a rebuild.
                    QuestRecord* quest = shown[page * kQuestsPerPage + hit];
                    shown.erase(shown.begin() + page * kQuestsPerPage + hit);
                    AbandonQuest(quest);
                }
            }
        }
        // This is the only return after the pictures were loaded, so they are always released
        // here.
        if (close) {
            PlaySFX("questclose");
            ReleaseQuestArtPictures();
            return;
        }
    }
}
