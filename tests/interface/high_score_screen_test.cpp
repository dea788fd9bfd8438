// The end of a run: the high-score table, the death screen (saves of a permadeath hero, the
// epitaph, the table entry) and the victory screen (achievements, music, pages, entry).
#include "interface/high_score_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <string>
#include <vector>

#include "core/high_scores.h"
#include "core/input_log.h"
#include "shell/menu_hooks.h"
#include "shell/saved_games.h"
#include "creatures/player.h"
#include "interface/continue_caption_check.h"
#include "interface/dialogs.h"
#include "interface/menu_frame.h"
#include "interface/menu_main.h"
#include "media/image.h"
#include "interface/menu_screen_hooks.h"
#include "interface/menu_test_fixture.h"
#include "interface/screens.h"
#include "levels/level.h"
#include "media/font.h"
#include "media/text.h"
#include "platform/platform.h"
#include "media/music.h"
#include "store_platform/cloud_files.h"
#include "store_platform/leaderboards.h"
#include "store_platform/stats.h"
#include "store_platform/store.h"

namespace {

std::string Table(int entries) {
    std::string text;
    for (int i = 0; i < entries; ++i) {
        text += "Hero" + std::to_string(i) + " the Adventurer\n" + std::to_string(5000 - 100 * i) + "\nKilled by a rat\n";
    }
    return text;
}

TEST(EndOfRunRules, VictoryAchievementsByDifficultyPermadeathAndBuild) {
    struct Case {
        int difficulty;
        bool permadeath, random;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {0, false, false, {"ACHIEVEMENT_KILL_ZARNOCH_EASY"}},
        {0, true, false, {"ACHIEVEMENT_KILL_ZARNOCH_EASY", "ACHIEVEMENT_KILL_ZARNOCH_EASY_PERMADEATH"}},
        {1, false, true, {"ACHIEVEMENT_RANDOM_SKILLS_BUILD", "ACHIEVEMENT_KILL_ZARNOCH_MEDIUM"}},
        {1, true, false, {"ACHIEVEMENT_KILL_ZARNOCH_MEDIUM", "ACHIEVEMENT_KILL_ZARNOCH_MEDIUM_PERMADEATH"}},
        {2, false, false, {"ACHIEVEMENT_KILL_ZARNOCH_HARD"}},
        {2, true, true,
         {"ACHIEVEMENT_RANDOM_SKILLS_BUILD", "ACHIEVEMENT_KILL_ZARNOCH_HARD", "ACHIEVEMENT_KILL_ZARNOCH_HARD_PERMADEATH"}},
        {3, true, false, {}},
        {-1, false, true, {"ACHIEVEMENT_RANDOM_SKILLS_BUILD"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VictoryAchievements(c.difficulty, c.permadeath, c.random), c.names)
            << c.difficulty << " " << c.permadeath << " " << c.random;
    }
}

TEST(EndOfRunRules, EpitaphLevelLine) {
    Level first(0, 0);
    EXPECT_EQ(EpitaphLevelLine(&first), "on Level 1");
    Level deep(0, 6);
    EXPECT_EQ(EpitaphLevelLine(&deep), "on Level 7");
    Level side(0, -1);
    side.isSideDimension = 1;
    EXPECT_EQ(EpitaphLevelLine(&side), "in a mysterious dimension");
}

class EndOfRunScreenTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        if (IsSkipped()) return;
        InstallMenuScreenHooks();
        ForgetRunEndRecord();
        storeEnv_.reset(new ScopedEnv("VAULTMERE_STORE_DIR", ""));
        SteamAPI_ShutdownForTests();
        SteamAPI_Init();
        InitSteamStats();
        SteamAPI_RunCallbacks();
        CreateLeaderboards();
        for (int i = 0; i < 4; ++i) SteamAPI_RunCallbacks();
        level_ = new Level(0, 0);
        CurrentLevel = level_;
        hero_ = new Player();
        CurrentPlayer = hero_;
        hero_->name = "Bob";
        hero_->saveName = "Bob.sav";
        hero_->score = 1234;
        hero_->difficulty = 1;
        hero_->deathCause = "by a giant rat";
        for (int i = 0; i < 7; ++i) hero_->skillIds[i] = 10 + i;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            ForgetRunEndRecord();
            CurrentPlayer = nullptr;
            CurrentLevel = nullptr;
            delete hero_;
            delete level_;
            Leaderboards.clear();
            SteamAPI_ShutdownForTests();
            InitSteamStats();
            // A death removes the hero's cloud copies too; the storage it looked up belonged
            // to the store that was just shut down.
            ResetCloudStorageLookupForTests();
            ClearHighScores();
        }
        storeEnv_.reset();
        MenuScreenTest::TearDown();
    }

    // Index records and files: the hero's save and an autosave of the given first line and
    // skills, noted as the autosave of the hero whose save name is `autosaveHero`.
    void MakeHeroSaves(const std::string& autosaveLine1, int autosaveSkillBase, const char* autosaveHero = "Bob.sav") {
        SaveSlots.clear();
        SaveSlot own;
        own.fileName = "Bob.sav";
        own.line1 = "Bob the Adventurer";
        for (int i = 0; i < 7; ++i) own.skills[i] = 10 + i;
        SaveSlot autosave = own;
        autosave.fileName = "autosave.sav";
        autosave.line1 = autosaveLine1;
        for (int i = 0; i < 7; ++i) autosave.skills[i] = autosaveSkillBase + i;
        SaveSlots.push_back(autosave);
        SaveSlots.push_back(own);
        ASSERT_TRUE(WriteSaveIndex());
        for (const char* f : {"Bob.sav", "bitmap_Bob.sav", "autosave.sav", "bitmap_autosave.sav"}) {
            WriteWholeFile(user_.file(f), "x");
        }
        ASSERT_TRUE(NoteAutosaveHeroForTests(autosaveHero));
    }

    Level* level_ = nullptr;
    Player* hero_ = nullptr;
    std::unique_ptr<ScopedEnv> storeEnv_;
};

TEST_F(EndOfRunScreenTest, HighScoresShowTheFirstTenAndEndOnAnyRelease) {
    // The picture of eleven or twelve entries is the picture of ten; nine differ.
    std::vector<SDL_Surface*> shots;
    for (int entries : {10, 12, 11, 9}) {
        WriteWholeFile(user_.file("hiscores.txt"), Table(entries));
        Script("wait 40\nclick 1 10 10\n");
        ShowHighScores();
        shots.push_back(NewScreenSized(1280, 720));
        SDL_BlitSurface(ScreenSurface, nullptr, shots.back(), nullptr);
    }
    // The pointer's trail aside (top-left corner), the pictures compare.
    EXPECT_EQ(CountDifferentPixels(shots[0], 100, 100, shots[1], 100, 100, 1080, 600), 0);
    EXPECT_EQ(CountDifferentPixels(shots[0], 100, 100, shots[2], 100, 100, 1080, 600), 0);
    // Row 9 (y = cy - 140 + 360 = 580): its score lies left of cx + 240.
    EXPECT_GT(CountDifferentPixels(shots[0], 400, 580, shots[3], 400, 580, 480, 40), 0);
    EXPECT_GT(CountDifferentPixels(shots[0], 830, 580, shots[3], 830, 580, 50, 20), 0);
    EXPECT_EQ(CountDifferentPixels(shots[0], 881, 580, shots[3], 881, 580, 100, 40), 0);
    for (SDL_Surface* s : shots) SDL_FreeSurface(s);

    // A key press alone does not end it; a key release or a button release does.
    Script("keydown a\nwait 500\nkeyup a\n");
    ShowHighScores();
    EXPECT_GE(LoggedGetTicks(), 500u);
    Script("buttondown 3 50 50\nwait 300\nbuttonup 3 50 50\n");
    ShowHighScores();
    EXPECT_GE(LoggedGetTicks(), 300u);
}

TEST_F(EndOfRunScreenTest, DeathRemovesOnlyAPermadeathHerosOwnSaves) {
    struct Case {
        int permadeath;
        std::string autosaveLine1;
        int autosaveSkills;
        const char* autosaveHero;
        bool saveKept, autosaveKept;
    };
    const Case cases[] = {
        {1, "Bob the Adventurer", 10, "Bob.sav", false, false},
        {0, "Bob the Adventurer", 10, "Bob.sav", true, true},
        {1, "Alice the Adventurer", 10, "Alice.sav", false, true},  // another hero's autosave
        {1, "Bob the Adventurer", 20, "Bob_1.sav", false, true},    // same name, other skills
        {1, "Bob the Adventurer", 10, "Bob_1.sav", false, true},    // same name and build
    };
    for (const Case& c : cases) {
        MakeHeroSaves(c.autosaveLine1, c.autosaveSkills, c.autosaveHero);
        hero_->permadeath = c.permadeath;
        Script("wait 40\nclick 1 10 10\nwait 40\nclick 1 10 10\n");
        ShowDeathScreen();
        EXPECT_EQ(FileExists(user_.file("Bob.sav")), c.saveKept) << c.permadeath << " " << c.autosaveLine1;
        EXPECT_EQ(FileExists(user_.file("bitmap_Bob.sav")), c.saveKept);
        EXPECT_EQ(FileExists(user_.file("autosave.sav")), c.autosaveKept) << c.autosaveLine1 << c.autosaveSkills;
        ReadSaveIndex(nullptr);
        EXPECT_EQ(SaveSlots.size(), static_cast<size_t>((c.saveKept ? 1 : 0) + (c.autosaveKept ? 1 : 0)));
        std::remove(user_.file("hiscores.txt").c_str());
    }
}

TEST_F(EndOfRunScreenTest, DeathWaitsForAMouseReleaseAndEntersTheRunOnce) {
    hero_->permadeath = 1;
    // Keys do not end the epitaph; the button release does, then any release ends the table.
    Script("wait 40\nkey a\nkey escape\nwait 400\nclick 1 10 10\nwait 40\nclick 1 10 10\n");
    ShowDeathScreen();
    EXPECT_GE(LoggedGetTicks(), 400u);
    const std::string table = ReadWholeFile(user_.file("hiscores.txt"));
    EXPECT_EQ(table, "Bob the Adventurer\n1234\nby a giant rat\n");
    int32_t score = -1;
    ASSERT_NE(SteamUserStats(), nullptr);
    EXPECT_TRUE(SteamUserStats()->GetLeaderboardScoreForTests("Dwarven Moderation + Permadeath", &score));
    EXPECT_EQ(score, 1234);
    // The same run again is a duplicate: the file stays byte for byte.
    Script("wait 40\nclick 1 10 10\nwait 40\nclick 1 10 10\n");
    ShowDeathScreen();
    EXPECT_EQ(ReadWholeFile(user_.file("hiscores.txt")), table);
}

// The program can end before the closing screens were clicked through: what they record is
// then recorded at once, for a run whose screens never showed.
TEST_F(EndOfRunScreenTest, AnEndTheScreensNeverShowedIsRecordedAsTheyRecordIt) {
    struct Case {
        const char* label;
        bool victory;
        const char* text;   // the high-score line's text
        bool savesKept;     // the permadeath hero's save and its own autosave
    };
    const Case cases[] = {
        {"death", false, "by a giant rat", false},
        {"victory", true, "Vanquished Lord Zarnoch!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ForgetRunEndRecord();
        Leaderboards.clear();
        SteamAPI_ShutdownForTests();
        SteamAPI_Init();
        InitSteamStats();
        CreateLeaderboards();
        for (int i = 0; i < 4; ++i) SteamAPI_RunCallbacks();
        std::remove(user_.file("hiscores.txt").c_str());
        hero_->permadeath = 1;
        hero_->difficulty = 0;
        hero_->deathCause = "by a giant rat";
        MakeHeroSaves("Bob the Adventurer", 10);
        if (c.victory) {
            CompleteVictoryRecord();
        } else {
            CompleteDeathRecord();
        }
        EXPECT_EQ(ReadWholeFile(user_.file("hiscores.txt")), std::string("Bob the Adventurer\n1234\n") + c.text + "\n");
        int32_t score = -1;
        ASSERT_NE(SteamUserStats(), nullptr);
        EXPECT_TRUE(SteamUserStats()->GetLeaderboardScoreForTests("Elvishly Easy + Permadeath", &score));
        EXPECT_EQ(score, 1234);
        bool easy = false;
        SteamUserStats()->GetAchievementForTests("ACHIEVEMENT_KILL_ZARNOCH_EASY_PERMADEATH", &easy);
        EXPECT_EQ(easy, c.victory);
        EXPECT_EQ(FileExists(user_.file("Bob.sav")), c.savesKept);
        EXPECT_EQ(FileExists(user_.file("autosave.sav")), c.savesKept);
    }
}

// The window's close button on the epitaph asks the program to end (which records the rest of
// the death) instead of being ignored.
bool TerminationAsked = false;
void NoteTermination() { TerminationAsked = true; }

TEST_F(EndOfRunScreenTest, TheCloseButtonOnTheEpitaphEndsTheProgram) {
    TerminationAsked = false;
    const TerminationHandler previous = SetTerminationHandler(NoteTermination);
    // The close request comes on the epitaph; the high-score table then waits for a click
    // (a second click would end the table had the close been ignored).
    Script("wait 40\nquit\nwait 40\nclick 1 10 10\nwait 40\nclick 1 10 10\n");
    ShowDeathScreen();
    SetTerminationHandler(previous);
    EXPECT_TRUE(TerminationAsked);
}

TEST_F(EndOfRunScreenTest, AnUnreadableTableIsNeverReplaced) {
    // A folder where the table should be cannot be read: nothing is written over it.
    ASSERT_TRUE(MakeDirectoryTree(user_.file("hiscores.txt")));
    EXPECT_FALSE(RecordHighScore("Bob the Adventurer", 10, "by a rat"));
    struct stat info;
    ASSERT_EQ(stat(user_.file("hiscores.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // No file at all: the first entry makes it.
    ASSERT_EQ(rmdir(user_.file("hiscores.txt").c_str()), 0);
    EXPECT_TRUE(RecordHighScore("Bob the Adventurer", 10, "by a rat"));
    EXPECT_EQ(ReadWholeFile(user_.file("hiscores.txt")), "Bob the Adventurer\n10\nby a rat\n");
}

// The relative luminance of an 0xRRGGBB colour and the contrast ratio of two luminances, as
// the web's accessibility guidelines define them (4.5 to 1 is their minimum for body text).
double RelativeLuminance(uint32_t rgb) {
    auto lin = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(rgb >> 16) + 0.7152 * lin((rgb >> 8) & 0xFF) + 0.0722 * lin(rgb & 0xFF);
}
double ContrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// How a line of text in the box stands out from what it is written on: the contrast between
// the box's median luminance (the ground: letters cover far less than half of a line's box)
// and its pixel farthest from it (the letters' own colour).
double BandContrast(SDL_Surface* s, int left, int top, int w, int h) {
    std::vector<double> lum;
    for (int y = top; y < top + h; ++y)
        for (int x = left; x < left + w; ++x) lum.push_back(RelativeLuminance(MenuPixelRgb(s, x, y)));
    std::vector<double> sorted = lum;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double ground = sorted[sorted.size() / 2];
    double best = 1.0;
    for (double v : lum) best = std::max(best, ContrastRatio(v, ground));
    return best;
}

SDL_Surface* EpitaphShot = nullptr;
void TakeEpitaphShot() {
    if (EpitaphShot == nullptr) EpitaphShot = SDL_CreateRGBSurface(SDL_SWSURFACE, 1280, 720, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_BlitSurface(ScreenSurface, nullptr, EpitaphShot, nullptr);
}

// The lowest line of the picture below y 420 (cy + 60) holding pure black text pixels
// between cx - 250 and cx + 250.
int LowestTextLine(SDL_Surface* s) {
    int lowest = -1;
    for (int y = 420; y < 720; ++y)
        for (int x = 390; x < 890; ++x)
            if (MenuPixelRgb(s, x, y) == 0) lowest = y;
    return lowest;
}

TEST_F(EndOfRunScreenTest, LongCauseWrapsAndMovesTheLinesBelowDown) {
    hero_->permadeath = 0;
    SetScriptScreenshotTaker(TakeEpitaphShot);
    std::vector<int> lowest;
    for (const char* cause : {"by a rat",
                              "by a very large and exceedingly ill-tempered rat that had been waiting "
                              "patiently in the dark for a hero exactly like this one"}) {
        hero_->deathCause = cause;
        Script("wait 40\nscreenshot\nwait 40\nclick 1 10 10\nwait 40\nclick 1 10 10\n");
        ShowDeathScreen();
        ASSERT_NE(EpitaphShot, nullptr);
        lowest.push_back(LowestTextLine(EpitaphShot));
    }
    SetScriptScreenshotTaker(nullptr);
    SDL_FreeSurface(EpitaphShot);
    EpitaphShot = nullptr;
    ASSERT_GT(lowest[0], 420);
    // At least one more wrapped line of the 32-point font pushes the score line down.
    EXPECT_GE(lowest[1], lowest[0] + 30);
}

// Every line of the epitaph reads on the grave: the name, "the" and the title above, the
// simile, the cause, the level and the score below, each at least 4.5 to 1 from its ground.
TEST_F(EndOfRunScreenTest, EveryEpitaphLineStandsOutFromTheGrave) {
    hero_->permadeath = 0;
    hero_->deathCause = "by a giant rat";
    SetScriptScreenshotTaker(TakeEpitaphShot);
    Script("wait 40\nscreenshot\nwait 40\nclick 1 10 10\nwait 40\nclick 1 10 10\n");
    ShowDeathScreen();
    SetScriptScreenshotTaker(nullptr);
    ASSERT_NE(EpitaphShot, nullptr);
    const int lineHeight = TextHeight("Killed by a giant rat", LargeFont);
    ASSERT_GT(lineHeight, 20);
    // Tops of the lines (cy = 360), the cause taking one line of height lineHeight.
    struct Line {
        const char* what;
        int top;
    };
    const Line lines[] = {{"name", 240},   {"the", 270},  {"title", 300},
                          {"simile", 360}, {"cause", 420}, {"level", 360 + lineHeight + 70},
                          {"score", 360 + lineHeight + 120}};
    for (const Line& line : lines) {
        EXPECT_GE(BandContrast(EpitaphShot, 390, line.top, 500, lineHeight), 4.5) << line.what;
    }
    SDL_FreeSurface(EpitaphShot);
    EpitaphShot = nullptr;
}

// The epitaph waits for a click and says so: a caption in the strip of stone below the grave
// (which ends 300 pixels below the middle), standing out from its ground (the band is the
// caption's middle, 40 pixels above the screen's bottom).
TEST_F(EndOfRunScreenTest, TheEpitaphSaysAClickGoesOn) {
    SetScriptScreenshotTaker(continue_caption::TakeShot);
    Script("wait 40\nscreenshot\nclick 1 10 10\nwait 40\nclick 1 10 10\n");
    ShowDeathScreen();
    SetScriptScreenshotTaker(nullptr);
    ASSERT_EQ(continue_caption::Shots().size(), 1u);
    SDL_Surface* grave = DrawMenuBackground("ui/zarnoch_grave.png", nullptr);
    ASSERT_NE(grave, nullptr);
    const continue_caption::Band band = continue_caption::Measure(continue_caption::Shots()[0], grave, 560, 680, 160, 20);
    SDL_FreeSurface(grave);
    continue_caption::FreeShots();
    EXPECT_GT(band.differing, 500) << "no caption below the grave";
    EXPECT_GE(band.contrast, 4.5);
}

// The victory picture and each of the four pages wait for a click and say so: under the
// picture a caption along the bottom, on a page one inside the box below the text.
TEST_F(EndOfRunScreenTest, VictoryPicturesAndPagesSayAClickGoesOn) {
    hero_->female = 0;
    SetScriptScreenshotTaker(continue_caption::TakeShot);
    std::string script = "wait 40\n";
    for (int i = 0; i < 5; ++i) script += "screenshot\nclick 1 10 10\nwait 40\n";
    script += "click 1 10 10\n";
    Script(script);
    ShowVictoryScreen();
    SetScriptScreenshotTaker(nullptr);
    ASSERT_EQ(continue_caption::Shots().size(), 5u);
    // The bare picture, and the bare page: the picture with the empty box (420 x 260) centred.
    SDL_Surface* bare = NewScreenSized(1280, 720);
    SDL_Surface* picture = LoadImage("ui/zarnoch_victory_big.png");
    ASSERT_NE(picture, nullptr);
    DrawTitlePictureMiddle(picture, bare);
    SDL_FreeSurface(picture);
    const continue_caption::Band under = continue_caption::Measure(continue_caption::Shots()[0], bare, 560, 680, 160, 20);
    EXPECT_GT(under.differing, 500) << "no caption on the victory picture";
    EXPECT_GE(under.contrast, 4.5);
    if (DialogBoxPicture == nullptr) LoadDialogs();
    ASSERT_NE(DialogBoxPicture, nullptr);
    SDL_Rect at = {static_cast<Sint16>(640 - DialogBoxPicture->w / 2), static_cast<Sint16>(360 - DialogBoxPicture->h / 2), 0, 0};
    SDL_BlitSurface(DialogBoxPicture, nullptr, bare, &at);
    // Below the text area (which ends 64 pixels above the box's bottom).
    const int bandTop = at.y + DialogBoxPicture->h - 60;
    for (size_t page = 1; page < 5; ++page) {
        SCOPED_TRACE(page);
        const continue_caption::Band band =
            continue_caption::Measure(continue_caption::Shots()[page], bare, 560, bandTop, 160, 40);
        EXPECT_GT(band.differing, 300) << "no caption in the box";
        EXPECT_GE(band.contrast, 4.5);
    }
    SDL_FreeSurface(bare);
    continue_caption::FreeShots();
}

// The won run is recorded when the final boss falls; the closing screens that follow record
// nothing a second time: no second post, no table written again.
// Each victory page's text stands off the scroll's rolled ends by a clear margin (the roll is
// a fourteenth of the width) and fits, wrapped, between its top and the click-to-continue line.
TEST_F(EndOfRunScreenTest, VictoryPageTextKeepsOffTheRollsAndFitsItsScroll) {
    const int32_t w = 420;
    const int32_t h = 260;
    const VictoryTextBox box = VictoryPageTextBox(w, h);
    EXPECT_GE(box.left, w / 14 + 12);
    EXPECT_LE(box.right, w - w / 14 - 12);
    EXPECT_LE(box.bottom, h - 44) << "the text reaches the click-to-continue line";
    ASSERT_NE(AltMediumFont, nullptr);
    for (const char* page : kVictoryPages) {
        EXPECT_LE(WrappedTextHeight(page, AltMediumFont, box.right - box.left), box.bottom - box.top) << page;
    }
}

TEST_F(EndOfRunScreenTest, TheVictoryScreensDoNotRecordARunRecordedAsTheBossFell) {
    hero_->difficulty = 2;
    CompleteVictoryRecord();
    EXPECT_EQ(ReadWholeFile(user_.file("hiscores.txt")), "Bob the Adventurer\n1234\nVanquished Lord Zarnoch!\n");
    int32_t score = -1;
    ASSERT_TRUE(SteamUserStats()->GetLeaderboardScoreForTests("Going Rogue", &score));
    EXPECT_EQ(score, 1234);
    // Written again, the table would come back; posted again, the board would hold the new score.
    std::remove(user_.file("hiscores.txt").c_str());
    hero_->score = 5000;
    std::string script = "wait 40\n";
    for (int i = 0; i < 5; ++i) script += "click 1 10 10\nwait 40\n";
    script += "click 1 10 10\n";
    Script(script);
    ShowVictoryScreen();
    EXPECT_FALSE(FileExists(user_.file("hiscores.txt")));
    ASSERT_TRUE(SteamUserStats()->GetLeaderboardScoreForTests("Going Rogue", &score));
    EXPECT_EQ(score, 1234);
    EXPECT_EQ(hero_->deathCause, "Vanquished Lord Zarnoch!");
}

TEST_F(EndOfRunScreenTest, VictoryGrantsPlaysWaitsAndRecords) {
    hero_->difficulty = 2;
    hero_->permadeath = 1;
    hero_->randomBuild = 0;
    hero_->female = 1;
    // The picture and four pages each need a mouse release; keys are ignored.
    std::string script = "wait 40\nkey return\nwait 200\n";
    for (int i = 0; i < 5; ++i) script += "click 1 10 10\nwait 40\n";
    script += "click 1 10 10\n";
    Script(script);
    ShowVictoryScreen();
    EXPECT_GE(LoggedGetTicks(), 200u);
    EXPECT_EQ(CurrentMusicIntroForTests(), "tunes/victory-intro.ogg");
    EXPECT_EQ(CurrentMusicLoopForTests(), "tunes/victory-repeat.ogg");
    bool hard = false, hardPermadeath = false, random = true;
    SteamUserStats()->GetAchievementForTests("ACHIEVEMENT_KILL_ZARNOCH_HARD", &hard);
    SteamUserStats()->GetAchievementForTests("ACHIEVEMENT_KILL_ZARNOCH_HARD_PERMADEATH", &hardPermadeath);
    SteamUserStats()->GetAchievementForTests("ACHIEVEMENT_RANDOM_SKILLS_BUILD", &random);
    EXPECT_TRUE(hard);
    EXPECT_TRUE(hardPermadeath);
    EXPECT_FALSE(random);
    EXPECT_EQ(hero_->deathCause, "Vanquished Lord Zarnoch!");
    EXPECT_EQ(ReadWholeFile(user_.file("hiscores.txt")), "Bob the Adventurer\n1234\nVanquished Lord Zarnoch!\n");
    int32_t score = -1;
    EXPECT_TRUE(SteamUserStats()->GetLeaderboardScoreForTests("Going Rogue + Permadeath", &score));
    EXPECT_EQ(score, 1234);
}

// The screen names itself inside the grave, says when the table is empty, and shows Back.
// Compared with the bare grave: the title band (y 90..130), the middle band where the empty
// text stands (y 320..360) and Back's corner.
TEST_F(EndOfRunScreenTest, HighScoresHaveATitleAnEmptyTextAndBack) {
    SDL_Surface* grave = DrawMenuBackground("ui/zarnoch_grave.png", nullptr);
    ASSERT_NE(grave, nullptr);
    struct Case {
        int entries;
        bool emptyText;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        if (c.entries == 0) {
            std::remove(user_.file("hiscores.txt").c_str());
        } else {
            WriteWholeFile(user_.file("hiscores.txt"), Table(c.entries));
        }
        Script("wait 40\nclick 1 1270 710\n");
        ShowHighScores();
        EXPECT_GT(CountDifferentPixels(ScreenSurface, 440, 90, grave, 440, 90, 400, 40), 200) << c.entries;
        EXPECT_GT(CountDifferentPixels(ScreenSurface, 10, 10, grave, 10, 10, 100, 40), 500) << c.entries;
        const int middle = CountDifferentPixels(ScreenSurface, 440, 320, grave, 440, 320, 400, 40);
        if (c.emptyText) {
            EXPECT_GT(middle, 200);
            // The words read on the grave: their strongest pixels stand at a contrast of at
            // least 4.5 to 1 from the grave's own colour there.
            double best = 1.0;
            for (int y = 320; y < 360; ++y)
                for (int x = 440; x < 840; ++x) {
                    best = std::max(best, ContrastRatio(RelativeLuminance(MenuPixelRgb(ScreenSurface, x, y)),
                                                        RelativeLuminance(MenuPixelRgb(grave, x, y))));
                }
            EXPECT_GE(best, 4.5) << "the empty table's words do not stand out from the grave";
        } else {
            // One row (y 220..260): nothing stands in the middle band, and the row's gold reads
            // on the grave.
            EXPECT_EQ(middle, 0);
            EXPECT_GE(BandContrast(ScreenSurface, 400, 220, 480, 40), 4.5);
        }
    }
    SDL_FreeSurface(grave);
}

}  // namespace
