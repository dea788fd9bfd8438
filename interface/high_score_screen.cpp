#include "interface/high_score_screen.h"

#include "core/high_scores.h"
#include "core/input_log.h"
#include "core/text_db.h"
#include "creatures/player.h"
#include "interface/dialogs.h"
#include "interface/menu_frame.h"
#include "interface/menu_main.h"
#include "interface/menu_screen_art.h"
#include "interface/menu_screen_hooks.h"
#include "interface/screens.h"
#include "levels/level.h"
#include "media/font.h"
#include "media/music.h"
#include "media/screen.h"
#include "media/surface.h"
#include "media/text.h"
#include "platform/platform.h"
#include "store_platform/leaderboards.h"
#include "store_platform/stats.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

const char* const kVictoryPages[4] = {
    "With your last blow, Lord Zarnoch collapses to the ground... a crumbling, withered pile of bones and "
    "cloth, his evil has been sealed away.",
    "Triumphant, you ascend out of the Dungeon, to await the gratitude of a populace that can now live in a "
    "land without fear, free to go about generally being nasty to each other.",
    "Yet no evil ever truly lies vanquished. You may rest, hero, for your work is done.",
    "Evil sleeps for now, but soon, very soon, another identical hero must be called upon to enter the "
    "Vaultmere...",
};

VictoryTextBox VictoryPageTextBox(int32_t scrollWidth, int32_t scrollHeight) {
    // Our scrolls roll a fourteenth of their width at each end; the text keeps 16 pixels off.
    const int32_t inset = scrollWidth / 14 + 16;
    return VictoryTextBox{inset, 40, scrollWidth - inset, scrollHeight - 56};
}

const char* const kHighScoresTitle = "High Scores";
const char* const kNoHighScoresText = "No scores yet";

const char* const kVictoryDeathText = "Vanquished Lord Zarnoch!";

namespace {

const char* const kGravePicture = "ui/zarnoch_grave.png";

// Shows MenuBackground whole, then runs menu frames until a mouse-button release (or, with
// keys, a key release) or the window's close button has come.
void ShowAndWaitForRelease(bool keysToo) {
    CopyMenuBackgroundToScreen();
    PresentFrame(ScreenSurface);
    SDL_Delay(10);
    for (bool done = false; !done;) {
        PresentMenuFrame();
        SDL_Event event;
        while (!done && LoggedPollEvent(&event)) {
            if (event.type == SDL_MOUSEBUTTONUP) done = true;
            if (keysToo && event.type == SDL_KEYUP) done = true;
            // The close button ends the program as a termination signal does: the request is
            // served at the next poll for input, which records what the run's end has not
            // recorded yet.
            if (event.type == SDL_QUIT) {
                RequestTermination();
                done = true;
            }
        }
    }
}

bool OpenGraveBackdrop() {
    AutoSurface backdrop(DrawMenuBackground(kGravePicture, nullptr));
    if (!backdrop || !SetMenuBackgrounds(backdrop, true)) {
        FreeMenuBackgrounds();
        return false;
    }
    return true;
}

bool FileExists(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

void PostScore(const Player& hero) {
    UploadRunScore(hero.difficulty, hero.permadeath != 0, hero.score);
}

void FillBox(SDL_Surface* surface, int32_t left, int32_t top, int32_t right, int32_t bottom, Uint8 r, Uint8 g,
             Uint8 b) {
    SDL_Rect box = {static_cast<Sint16>(left), static_cast<Sint16>(top), static_cast<Uint16>(std::max(0, right - left)),
                    static_cast<Uint16>(std::max(0, bottom - top))};
    SDL_FillRect(surface, &box, SDL_MapRGB(surface->format, r, g, b));
}

// A pale stone tablet set into the grave, from top to bottom and wide enough for the widest
// line, where the black lines of the epitaph read (the grave itself is too dark for them).
void DrawEpitaphTablet(int32_t cx, int32_t top, int32_t bottom, int32_t widest) {
    const int32_t half = std::min(widest / 2 + 24, 380);
    FillBox(MenuBackground, cx - half, top, cx + half, bottom, 40, 38, 34);
    FillBox(MenuBackground, cx - half + 1, top + 1, cx + half - 1, bottom - 1, 128, 122, 110);
    FillBox(MenuBackground, cx - half + 4, top + 4, cx + half - 4, bottom - 4, 212, 206, 192);
}

void DrawEpitaph(const Player& hero) {
    const int32_t cx = MenuScreenWidth() / 2;
    const int32_t cy = MenuScreenHeight() / 2;
    DrawTextCentered(cx, cy - 120, hero.name.c_str(), LargeFont, kTextGold, MenuBackground);
    DrawTextCentered(cx, cy - 90, "the", LargeFont, kTextGold, MenuBackground);
    DrawTextCentered(cx, cy - 60, hero.GetTitle().c_str(), LargeFont, kTextGold, MenuBackground);
    std::string simile;
    MakeRandomSimile(simile, hero.female != 0);
    const std::string killed = "Killed " + hero.deathCause;
    const std::string where = EpitaphLevelLine(CurrentLevel);
    const std::string score = "Your score: " + std::to_string(hero.score);
    // The lines in black stand on the tablet: from just above the simile to just below the score.
    const int32_t used = MeasureTextWrapped(killed.c_str(), cx - 250, cy + 60, cx + 250, cy + 120, LargeFont);
    const int32_t widest =
        std::max({500, TextWidth(simile, LargeFont), TextWidth(where, LargeFont), TextWidth(score, LargeFont)});
    DrawEpitaphTablet(cx, cy - 12, cy + used + 120 + TextHeight(score, LargeFont) + 12, widest);
    DrawTextCentered(cx, cy, simile.c_str(), LargeFont, kTextBlack, MenuBackground);
    DrawTextWrappedCentered(killed.c_str(), cx - 250, cy + 60, cx + 250, cy + 120, LargeFont, kTextBlack,
                            MenuBackground);
    DrawTextCentered(cx, cy + used + 70, where.c_str(), LargeFont, kTextBlack, MenuBackground);
    DrawTextCentered(cx, cy + used + 120, score.c_str(), LargeFont, kTextBlack, MenuBackground);
}

// The victory picture's middle, cut to the screen as the title picture is.
void DrawVictoryPicture(SDL_Surface* picture) {
    SDL_FillRect(MenuBackground, nullptr, SDL_MapRGB(MenuBackground->format, 0, 0, 0));
    if (picture != nullptr) DrawTitlePictureMiddle(picture, MenuBackground);
}

// What the closing screens of the run in play have recorded so far, so that an end of the
// program while they show records each part once.
struct RunEndRecord {
    bool achievementsGranted = false;
    bool scorePosted = false;
    bool savesRemoved = false;
    bool scoreEntered = false;
};
RunEndRecord Recorded;

void GrantVictoryAchievementsOnce(const Player& hero) {
    if (Recorded.achievementsGranted) return;
    Recorded.achievementsGranted = true;
    for (const std::string& name : VictoryAchievements(hero.difficulty, hero.permadeath != 0, hero.randomBuild != 0)) {
        AwardAchievement(name.c_str());
    }
}

void PostScoreOnce(const Player& hero) {
    if (Recorded.scorePosted) return;
    Recorded.scorePosted = true;
    PostScore(hero);
}

void RemoveDeadHeroSavesOnce() {
    if (Recorded.savesRemoved) return;
    Recorded.savesRemoved = true;
    if (MenuHooks.deleteDeadHeroSaves != nullptr) MenuHooks.deleteDeadHeroSaves();
}

void EnterHighScoreOnce(const Player& hero) {
    if (Recorded.scoreEntered) return;
    Recorded.scoreEntered = true;
    RecordHighScore(HighScoreName(hero), hero.score, hero.deathCause);
}

}  // namespace

void ForgetRunEndRecord() {
    Recorded = RunEndRecord{};
}

void CompleteVictoryRecord() {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    GrantVictoryAchievementsOnce(*hero);
    hero->deathCause = kVictoryDeathText;
    PostScoreOnce(*hero);
    EnterHighScoreOnce(*hero);
}

void CompleteDeathRecord() {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    PostScoreOnce(*hero);
    RemoveDeadHeroSavesOnce();
    EnterHighScoreOnce(*hero);
}

std::vector<std::string> VictoryAchievements(int32_t difficulty, bool permadeath, bool randomBuild) {
    std::vector<std::string> names;
    if (randomBuild) names.push_back("ACHIEVEMENT_RANDOM_SKILLS_BUILD");
    static const char* const kLevels[3] = {"EASY", "MEDIUM", "HARD"};
    if (difficulty >= 0 && difficulty <= 2) {
        const std::string base = std::string("ACHIEVEMENT_KILL_ZARNOCH_") + kLevels[difficulty];
        names.push_back(base);
        if (permadeath) names.push_back(base + "_PERMADEATH");
    }
    return names;
}

std::string EpitaphLevelLine(const Level* level) {
    if (level != nullptr && level->isSideDimension != 0) return "in a mysterious dimension";
    return "on Level " + std::to_string((level != nullptr ? level->depth : 0) + 1);
}

std::string HighScoreName(const Player& hero) {
    return hero.name + " the " + hero.GetTitle();
}

bool RecordHighScore(const std::string& name, int32_t score, const std::string& text) {
    if (!LoadHighScores() && FileExists(UserFilePath("hiscores.txt"))) {
        std::printf("hiscores.txt could not be read; the table is left as it is\n");
        return false;
    }
    HighScoreEntry entry;
    entry.name = name;
    entry.score = score;
    entry.text = text;
    if (!AddHighScore(entry)) return false;
    return SaveHighScores();
}

void ShowHighScores() {
    LoadHighScores();
    if (!OpenGraveBackdrop()) return;
    const int32_t cx = MenuScreenWidth() / 2;
    const int32_t cy = MenuScreenHeight() / 2;
    const std::vector<HighScoreEntry>& table = GetHighScores();
    // The heading inside the grave's frame, an empty table said in words, and Back at the
    // corner where the other menu screens keep it (any click or key leaves the screen).
    DrawTextCentered(cx, cy - 250, kHighScoresTitle, LargeFont, kTextGold, MenuBackground);
    // Gold like the table's rows: black would not read on the dark grave.
    if (table.empty()) DrawTextCentered(cx, cy - 40, kNoHighScoresText, LargeFont, kTextGold, MenuBackground);
    {
        AutoSurface back(LoadMenuPicture("ui/skillselect_back0.png", 128, 64, "Back"));
        BlitPictureAt(back, MenuBackground, 0, 0);
    }
    for (int32_t i = 0; i < kShownHighScores && i < static_cast<int32_t>(table.size()); ++i) {
        const HighScoreEntry& entry = table[static_cast<size_t>(i)];
        const int32_t y = cy - 140 + 40 * i;
        DrawStyledText(cx - 240, y, entry.name.c_str(), 1, MenuBackground);
        DrawStyledText(cx - 240, y + 16, entry.text.c_str(), 1, MenuBackground);
        DrawStyledText(cx + 240, y, std::to_string(entry.score).c_str(), 2, MenuBackground);
    }
    ShowAndWaitForRelease(true);
    FreeMenuBackgrounds();
}

void ShowDeathScreen() {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    ForgetRunEndRecord();
    PostScoreOnce(*hero);
    RemoveDeadHeroSavesOnce();
    if (OpenGraveBackdrop()) {
        DrawEpitaph(*hero);
        DrawClickToContinue(MenuBackground, MenuScreenWidth() / 2, ClickToContinueTop(MenuScreenHeight()), false);
        ShowAndWaitForRelease(false);
        FreeMenuBackgrounds();
    }
    EnterHighScoreOnce(*hero);
    ShowHighScores();
}

void ShowVictoryScreen() {
    Player* hero = CurrentPlayer;
    if (hero == nullptr) return;
    AutoSurface picture(LoadMenuPicture(hero->female != 0 ? "ui/zarnoch_victory_big_fem.png"
                                                           : "ui/zarnoch_victory_big.png"));
    FreeMenuBackgrounds();
    MenuBackground = CreateScreenSizedSurface();
    // The run was recorded as the boss fell (CompleteVictoryRecord): what it recorded is not
    // recorded again here. A new or loaded game forgets the record.
    GrantVictoryAchievementsOnce(*hero);
    PlayMusic("tunes/victory-intro.ogg", "tunes/victory-repeat.ogg", 0);
    if (MenuBackground != nullptr) {
        DrawVictoryPicture(picture);
        DrawClickToContinue(MenuBackground, MenuScreenWidth() / 2, ClickToContinueTop(MenuScreenHeight()), false);
        ShowAndWaitForRelease(false);
        if (!DialogBoxPicture) LoadDialogs();
        AutoSurface standInBox(DialogBoxPicture ? nullptr : MakeStandInDialogBox());
        SDL_Surface* box = DialogBoxPicture ? DialogBoxPicture : standInBox.get();
        const int32_t cx = MenuScreenWidth() / 2;
        const int32_t cy = MenuScreenHeight() / 2;
        const int32_t bw = box != nullptr ? box->w : 420;
        const int32_t bh = box != nullptr ? box->h : 260;
        const int32_t bx = cx - bw / 2;
        const int32_t by = cy - bh / 2;
        for (const char* page : kVictoryPages) {
            DrawVictoryPicture(picture);
            BlitPictureAt(box, MenuBackground, bx, by);
            const VictoryTextBox text = VictoryPageTextBox(bw, bh);
            DrawTextWrapped(page, bx + text.left, by + text.top, bx + text.right, by + text.bottom, AltMediumFont,
                            kTextBlack, MenuBackground);
            // Below the text, where a dialog has its buttons: only a click turns the page.
            DrawClickToContinue(MenuBackground, cx, by + bh - 44, true);
            ShowAndWaitForRelease(false);
        }
    }
    hero->deathCause = kVictoryDeathText;
    PostScoreOnce(*hero);
    FreeMenuBackgrounds();
    picture.Reset();
    EnterHighScoreOnce(*hero);
    ShowHighScores();
}
