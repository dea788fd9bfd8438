// The picture notices with simple content, the level-up notice and the shared notice loop.
#include "interface/notices.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "core/input_log.h"
#include "creatures/player.h"
#include "interface/cursor.h"
#include "interface/dialogs.h"
#include "interface/game_frame.h"
#include "interface/hud_draw.h"
#include "interface/layout.h"
#include "items_fixtures/item.h"
#include "media/alpha_blit.h"
#include "media/bob.h"
#include "media/font.h"
#include "media/image.h"
#include "media/screen.h"
#include "media/sprite.h"
#include "media/surface.h"
#include "media/text.h"

const char* const kNoticePictureFiles[kNoticePictureCount] = {
    "ui/dialog_alert_bigger.png",
    "ui/gameplay/questcomplete_bg.png",
    "ui/gameplay/questoffer_bg.png",
    "ui/gameplay/krong_displeased.png",
    "ui/gameplay/krong_pleased.png",
    "ui/gameplay/lutefisk_god_bg.png",
    "ui/gameplay/lutefisk_god_bg_slot.png",
    "ui/fountain_bg_drink.png",
    "ui/fountain_bg_text.png",
    "ui/tutorial/tutorial_complete_bg.png",
    "ui/gameplay/monster_zoo_cleared.png",
    "ui/gameplay/monster_zoo_cleared_fem.png",
    "ui/gameplay/dialog_steal.png",
    "ui/crafting/findrecipe_1ingredient.png",
    "ui/crafting/findrecipe_2ingredient.png",
    "ui/crafting/findrecipe_3ingredient.png",
    "ui/crafting/findrecipe_4ingredient.png",
    "ui/gameplay/levelup_bg.png",
    "ui/gameplay/levelup_bg_fem.png",
};

namespace {

SDL_Surface* NoticePictures[kNoticePictureCount] = {};
bool NoticePictureTried[kNoticePictureCount] = {};  // read, or found unreadable, since the last free
bool NoticePicturesLoaded = false;

const char* const kLevelUpTitles[21] = {
    "It's Dangerous To Go Alone! Take This!",
    "Meddling Kid",
    "Your Princess Is In Another Castle",
    "Conan the Librarian",
    "Power Level: 1,370",
    "Metaphor for the Atomic Bomb",
    "Drinking from the Fire Hose",
    "The Blue Thunder of Furinkan High",
    "The Potato of Justice",
    "Power Level One Million",
    "The Pork Chop Express",
    "The Big Iron On His Hip",
    "Fighting Evil By Moonlight",
    "Licensed To Kill",
    "Oh Snap",
    "Inconceivable",
    "Keeper of the Rings of Betazed",
    "He Might Be A Giant",
    "What Is Best In Life?",
    "The White Lotus",
    "Four Balls On The Edge Of A Cliff",
};

Sprite* LevelUpBook() {
    return SpriteMgr_GetOrLoadSeries("levelupbook", "ui/gameplay/levelup_tome", 4, 0, 200, 1);
}

SDL_Surface* LoadNoticePicture(const char* file) {
    SDL_Surface* picture = LoadImage(file);
    if (picture == nullptr) std::printf("Could not read the dialog picture %s\n", file);
    return picture;
}

void DrawPicture(SDL_Surface* picture, int32_t x, int32_t y) {
    if (picture == nullptr || ScreenSurface == nullptr) return;
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    // The quick blend of the play screen: a window's parchment is redrawn every frame it is
    // open, and SDL blends such a picture a pixel at a time (the pixels are SDL's all the same).
    BlitPicture(picture, nullptr, ScreenSurface, &at);
}

}  // namespace

// Each notice picture is read the first time its notice shows: most games show few of them,
// and all of them at once held some eleven megabytes for the whole game.
SDL_Surface* NoticePictureOf(int32_t index) {
    if (index < 0 || index >= kNoticePictureCount) return nullptr;
    if (!NoticePicturesLoaded) LoadNoticePictures();
    if (!NoticePictureTried[index]) {
        NoticePictureTried[index] = true;
        NoticePictures[index] = LoadNoticePicture(kNoticePictureFiles[index]);
    }
    return NoticePictures[index];
}

bool NoticePictureReadForTests(int32_t index) {
    return index >= 0 && index < kNoticePictureCount && NoticePictureTried[index];
}

void LoadNoticePictures() {
    FreeNoticePictures();
    NoticePicturesLoaded = true;
    LevelUpBook();
}

void FreeNoticePictures() {
    for (SDL_Surface*& picture : NoticePictures) {
        SDL_FreeSurface(picture);
        picture = nullptr;
    }
    std::fill(std::begin(NoticePictureTried), std::end(NoticePictureTried), false);
    NoticePicturesLoaded = false;
}

namespace {

const char* const kNoticeWayOut = "Click or press Enter";

// The art's parchment scrolls roll a fourteenth of their width at each end; text keeps off
// the rolls by this margin.
constexpr int32_t kScrollRollDivisor = 14;
constexpr int32_t kScrollTextMargin = 8;
// The level-up book's top, relative to the notice.
constexpr int32_t kLevelUpBookTop = 192;
// The scroll the lutefisk gift's picture holds under the name: its left edge and width.
constexpr int32_t kGiftScrollLeft = 14;
constexpr int32_t kGiftScrollWidth = 492;
// The quest reward notice's heading and line, over the reward.
constexpr const char* kQuestRewardHeading = "Quest Reward";
constexpr const char* kQuestRewardText = "Your quest is done. The goddess gives you:";

// Draws a notice text in the 18-point font inside [left, right]: on one line centred on
// centreX when it fits there, moved toward the middle when the line would reach past an edge,
// else wrapped with each line centred; its top at `top`, raised so that it ends at `bottom` at
// the latest. Returns its height.
int32_t DrawNoticeTextFitted(const char* text, int32_t centreX, int32_t top, int32_t left, int32_t right,
                             int32_t bottom, SDL_Color colour) {
    if (text == nullptr || text[0] == '\0' || right <= left) return 0;
    const int32_t width = TextWidth(text, MediumFont);
    if (width <= right - left) {
        // One line, centred where it is asked for unless that would reach past an edge.
        const int32_t cx = std::max(left + width / 2, std::min(centreX, right - (width - width / 2)));
        const int32_t height = TextHeight(text, MediumFont);
        const int32_t y = std::min(top, bottom - height);
        if (colour.r == 0 && colour.g == 0 && colour.b == 0) {
            DrawMediumTextCentered(cx, y, text);
        } else {
            DrawTextCentered(cx, y, text, MediumFont, colour, ScreenSurface);
        }
        return height;
    }
    // Wider than the room: wrapped, each line centred, the block kept above the bottom.
    const int32_t height = WrappedTextHeight(text, MediumFont, right - left);
    const int32_t y = std::min(top, bottom - height);
    return DrawTextWrappedCentered(text, left, y, right, y + height, MediumFont, colour, ScreenSurface);
}

// The width of one rolled end of a parchment scroll of the given width in our art.
int32_t NoticeScrollRoll(int32_t width) { return width / kScrollRollDivisor; }

// The way out of a notice, on a dark strip just under its picture (the picture's art and
// content keep their whole area).
void DrawNoticeWayOut(SDL_Surface* background, int32_t x, int32_t y) {
    const int32_t w = background != nullptr ? background->w : 0;
    const int32_t h = background != nullptr ? background->h : 0;
    const int32_t cx = x + w / 2;
    const int32_t top = y + h + 4;
    HudRecordText(kNoticeWayOut, cx, top);
    if (ScreenSurface == nullptr) return;
    const int32_t textW = TextWidth(kNoticeWayOut, MediumFont);
    const int32_t textH = TextHeight(kNoticeWayOut, MediumFont);
    SDL_Rect box = {static_cast<Sint16>(cx - textW / 2 - 8), static_cast<Sint16>(top - 2),
                    static_cast<Uint16>(textW + 16), static_cast<Uint16>(textH + 4)};
    SDL_FillRect(ScreenSurface, &box, SDL_MapRGB(ScreenSurface->format, 16, 12, 8));
    DrawMediumTextCenteredGold(cx, top, kNoticeWayOut, ScreenSurface);
}

// A copy of a 32-bit picture at twice its size (Scale2x), alpha kept; null when it cannot be
// made. The picture given stays the caller's.
SDL_Surface* DoubledSurface(SDL_Surface* picture) {
    SDL_Surface* twice = SDL_CreateRGBSurface(0, picture->w * 2, picture->h * 2, 32, picture->format->Rmask,
                                              picture->format->Gmask, picture->format->Bmask, picture->format->Amask);
    if (twice != nullptr) {
        SDL_LockSurface(picture);
        SDL_LockSurface(twice);
        DoublePixels32(static_cast<const uint32_t*>(picture->pixels), picture->w, picture->h,
                       static_cast<size_t>(picture->pitch), static_cast<uint32_t*>(twice->pixels),
                       static_cast<size_t>(twice->pitch), true);
        SDL_UnlockSurface(twice);
        SDL_UnlockSurface(picture);
        SDL_SetAlpha(twice, SDL_SRCALPHA, 255);
    }
    return twice;
}

}  // namespace

void RunNotice(SDL_Surface* background, const std::function<void(int32_t x, int32_t y)>& content) {
    // A button held as the notice opens belongs to the click that opened it: its release is
    // not the player's answer.
    int mx = 0;
    int my = 0;
    Uint8 heldAtOpen = LoggedGetMouseState(&mx, &my);
    for (;;) {
        // No tooltip of the screen under the notice shows beside it; the notice's own content
        // may show one.
        TooltipSlotFree = false;
        DrawGameScreen();
        TooltipSlotFree = true;
        int32_t x = 0;
        int32_t y = 0;
        CentredPanelCorner(background, 0, 0, &x, &y);
        DrawPicture(background, x, y);
        if (content) content(x, y);
        DrawNoticeWayOut(background, x, y);
        UpdateMouseCursor();
        AdvanceFrame();

        SDL_Event event;
        while (LoggedPollEvent(&event)) {
            if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.keysym.sym == SDLK_RETURN) return;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                // Pressed again after the notice opened: its next release counts.
                heldAtOpen = static_cast<Uint8>(heldAtOpen & ~SDL_BUTTON(event.button.button));
            } else if (event.type == SDL_MOUSEBUTTONUP) {
                const Uint8 mask = static_cast<Uint8>(SDL_BUTTON(event.button.button));
                if ((heldAtOpen & mask) != 0) {
                    heldAtOpen = static_cast<Uint8>(heldAtOpen & ~mask);
                    continue;
                }
                return;
            }
        }
    }
}

namespace {

// What a reward notice calls the item: its name, followed by the name of its kind in brackets
// when that differs (an artifact's own name). Empty for none.
std::string RewardLabel(Item* item) {
    if (item == nullptr) return std::string();
    std::string label = item->GetItemName();
    // An artifact's own name ("Grun, the Tepid Ghoul") reads as a creature's: the kind of
    // thing it is follows it.
    if (item->def != nullptr && !item->def->name.empty() && item->def->name != label) {
        label += " (" + item->def->name + ")";
    }
    return label;
}

}  // namespace

void DrawItemIcon(Item* item, int32_t x, int32_t y) {
    if (item == nullptr || item->iconSprite == nullptr) return;
    item->iconSprite->DrawFrame(x, y, 0);
}

const char* LevelUpTitle(int32_t level) {
    if (level >= 1 && level <= 21) return kLevelUpTitles[level - 1];
    return "The Balls Are Inert";
}

void ShowZooClearedDialog(Item* reward) {
    const bool female = CurrentPlayer != nullptr && CurrentPlayer->female != 0;
    const std::string name = RewardLabel(reward);
    RunNotice(NoticePictureOf(female ? kPictureZooClearedFemale : kPictureZooCleared),
              [reward, &name](int32_t x, int32_t y) {
                  // What happened heads the notice; the reward's name stands left of its icon.
                  DrawLargeTextCenteredGold(x + 220, y + 18, kZooClearedHeading);
                  DrawTextWrappedCentered(kZooClearedText, x + 32, y + 96, x + 408, y + 220, MediumFont, kTextGold,
                                          ScreenSurface);
                  DrawItemIcon(reward, x + 358, y + 304);
                  if (!name.empty()) {
                      DrawTextWrappedCentered(name.c_str(), x + 24, y + 312, x + 340, y + 372, MediumFont, kTextGold,
                                              ScreenSurface);
                  }
              });
}

void ShowStealDialog(Item* item) {
    const std::string name = item != nullptr ? item->GetItemName() : std::string();
    RunNotice(NoticePictureOf(kPictureSteal), [item, &name](int32_t x, int32_t y) {
        DrawLargeTextCenteredGold(x + 210, y + 18, kStealHeading);
        DrawItemIcon(item, x + 127, y + 86);
        // The lifted item's name right of its icon.
        if (!name.empty()) {
            DrawTextWrapped(name.c_str(), x + 210, y + 100, x + 400, y + 200, MediumFont, kTextGold, ScreenSurface);
        }
    });
}

void ShowFountainTextDialog(const char* text) {
    RunNotice(NoticePictureOf(kPictureFountainText), [text](int32_t x, int32_t y) {
        DrawTextWrappedCentered(text, x + 52, y + 280, x + 366, y + 350, MediumFont, kTextBlack, ScreenSurface);
    });
}

void ShowLutefiskGiftDialog(Item* item) {
    const std::string name = item != nullptr ? item->GetItemName() : std::string();
    RunNotice(NoticePictureOf(kPictureLutefiskGodSlot), [item, &name](int32_t x, int32_t y) {
        DrawItemIcon(item, x + 227, y + 164);
        // Black, on the light scroll the picture holds under the name, between its rolls.
        const int32_t inset = kGiftScrollLeft + NoticeScrollRoll(kGiftScrollWidth) + kScrollTextMargin;
        DrawTextWrappedCentered(name.c_str(), x + inset, y + 331, x + kGiftScrollLeft + kGiftScrollWidth - (inset - kGiftScrollLeft),
                                y + 381, MediumFont, kTextBlack, ScreenSurface);
    });
}

void ShowQuestCompleteDialog(Item* reward) {
    const std::string name = RewardLabel(reward);
    RunNotice(NoticePictureOf(kPictureQuestComplete), [reward, &name](int32_t x, int32_t y) {
        // Why the item comes, over the item itself.
        DrawLargeTextCentered(x + 240, y + 28, kQuestRewardHeading);
        DrawTextWrappedCentered(kQuestRewardText, x + 60, y + 92, x + 420, y + 160, MediumFont, kTextBlack,
                                ScreenSurface);
        DrawItemIcon(reward, x + 200, y + 168);
        const int32_t h = WrappedTextHeight(name.c_str(), MediumFont, 287);
        DrawTextWrappedCentered(name.c_str(), x + 88, y + 312 - h / 2, x + 375, y + 360, MediumFont, kTextBlack,
                                ScreenSurface);
    });
}

void ShowLutefiskTitheDialog(int32_t count) {
    const std::string line = "You have tithed " + std::to_string(count) + " pieces of lutefisk.";
    // Over the tally stand the god's name and the statue the hero tithes to, at four times its
    // size on the level.
    AutoSurface statue(LoadAlphaImage(kLutefiskStatuePicture));
    if (statue) statue.Reset(DoubledSurface(statue));
    RunNotice(NoticePictureOf(kPictureLutefiskGod), [&line, &statue](int32_t x, int32_t y) {
        DrawLargeTextCenteredGold(x + 264, y + kLutefiskHeadingTop, kLutefiskHeading);
        if (statue) DrawPicture(statue, x + 264 - statue->w / 2, y + kLutefiskStatueBottom - statue->h);
        DrawMediumTextCentered(x + 264, y + 344, line.c_str());
    });
}

void ShowLevelUpDialog() {
    const bool female = CurrentPlayer != nullptr && CurrentPlayer->female != 0;
    // Kept from the first level-up, as the other notices' pictures: the notice's first frame
    // reads nothing after that.
    SDL_Surface* background = NoticePictureOf(female ? kPictureLevelUpFemale : kPictureLevelUp);
    Bob book;
    book.SetSprite(LevelUpBook());
    const char* title = LevelUpTitle(CurrentPlayer != nullptr ? CurrentPlayer->level : 0);
    Uint32 previous = LoggedGetTicks();
    RunNotice(background, [&](int32_t x, int32_t y) {
        DrawLargeTextCentered(x + 280, y + 24, "Level Up!");
        // Right of the middle over the book where it fits; a long title moves left, or wraps,
        // so that it stays on the scroll between its rolls, ending where one line would.
        const int32_t w = background ? background->w : 560;
        const int32_t inset = NoticeScrollRoll(w) + kScrollTextMargin;
        DrawNoticeTextFitted(title, x + 395, y + 172, x + inset, x + w - inset, y + 172 + TextHeight("Ag", MediumFont),
                             kTextBlack);
        DrawTextWrapped("You must learn a new skill from your Skill Tome to gain the full effect of your new level.",
                        x + 160, y + 235, x + 352, y + 323, MediumFont, kTextBlack, ScreenSurface);
        book.x = x + 368;
        book.y = y + kLevelUpBookTop;
        book.Draw();
        const Uint32 now = LoggedGetTicks();
        book.Update(static_cast<int32_t>(now - previous));
        previous = now;
    });
    MenuBarHover = false;
    ShowSkillTome();
}

