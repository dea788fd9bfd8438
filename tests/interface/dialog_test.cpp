// The message box: which input closes it with which answer and sound, and what it draws.
#include "media/screen.h"
#include "interface/dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "creatures/player.h"
#include "interface/menu_test_fixture.h"
#include "media/audio_device.h"
#include "media/image.h"

namespace {

// At 1280 x 720 with the 420 x 260 box and 32-pixel-high buttons the click row lies strictly
// between y = 442 and y = 474 (b = 360 + 130 - 32 = 458).
constexpr const char* kNoSound = "(nothing yet)";

// The fixture adds only the Run helper to MenuScreenTest; DialogClickAreas and AutoSurfaceHolder
// below are plain tests that do not use it.
class DialogTest : public MenuScreenTest {
protected:
    // Runs the dialog on a script; the answer, with the last sound requested.
    int32_t Run(const std::string& input, const char* first, const char* second, std::string* sound) {
        // Setting the sentinel before each script lets a way out that plays no effect still read
        // back as kNoSound, instead of the previous case's "click" or "key".
        PlaySFX(kNoSound);  // an unknown name: plays nothing, but marks "no sound since"
        Script(input);
        // The script is queued before the box opens, so ShowDialog takes it as its input; the
        // cases pass nullptr as the second name for the one-button notice.
        const int32_t answer = ShowDialog("Are you quite sure about this?", first, second);
        *sound = LastRequestedSFXForTests();
        return answer;
    }
};

TEST_F(DialogTest, AnswersAndSoundsForEachWayOut) {
    struct Case {
        const char* name;
        bool question;
        const char* input;
        int32_t answer;
        const char* sound;
    };
    // Every closing script starts with "wait 40" so its events arrive after the box is open. The
    // notice answers 1 by its button ("click") or by Enter (silent), and it closes on the release
    // of Enter: a lone keydown leaves it open, a lone keyup closes it, and quit is ignored. The
    // question answers 0 by its first button ("key") and 1 by its second ("click"), and ignores
    // every key. In the edge cases x 562 and 718 and y 442 and 474 all miss, so only the last
    // action closes the box.
    const Case cases[] = {
        {"notice button", false, "wait 40\nclick 1 640 458", 1, "click"},
        {"notice Enter", false, "wait 40\nkey return", 1, kNoSound},
        {"notice: the Enter press alone stays open", false,
         "wait 40\nkeydown return\nwait 40\nclick 1 700 460", 1, "click"},
        {"notice ignores Escape, other keys and the other mouse buttons", false,
         "wait 40\nkey escape\nkey space\nclick 3 640 458\nclick 2 640 458\nquit\nwait 40\nkeyup return", 1, kNoSound},
        {"notice click edges", false,
         "wait 40\nclick 1 562 458\nclick 1 718 458\nclick 1 640 442\nclick 1 640 474\nwait 40\nkey return", 1, kNoSound},
        {"question first", true, "wait 40\nclick 1 540 458", 0, "key"},
        {"question first, far left", true, "wait 40\nclick 1 323 443", 0, "key"},
        {"question second", true, "wait 40\nclick 1 740 458", 1, "click"},
        {"question second, far right", true, "wait 40\nclick 1 806 473", 1, "click"},
        {"question ignores every key and the other buttons", true,
         "wait 40\nkey return\nkey escape\nclick 3 540 458\nclick 2 740 458\nwait 40\nclick 1 740 458", 1, "click"},
        {"question: the first button's edges and the gap hit nothing", true,
         "wait 40\nclick 1 322 458\nclick 1 640 458\nclick 1 540 442\nclick 1 540 474\nwait 40\nclick 1 740 458", 1, "click"},
        {"question: the second button's edges and the gap hit nothing", true,
         "wait 40\nclick 1 656 458\nclick 1 648 458\nclick 1 807 458\nclick 1 740 474\nwait 40\nclick 1 540 458", 0, "key"},
        {"a click already queued when the box opens is dropped", false, "click 1 640 458\nwait 40\nkey return", 1,
         kNoSound},
    };
    // Every case runs on the same fixture, so the sound check depends on Run resetting the
    // sentinel for each case.
    for (const Case& c : cases) {
        std::string sound;
        const int32_t answer = c.question ? Run(c.input, "ui/dialog_but_yea", "ui/dialog_but_nay", &sound)
                                          : Run(c.input, "ui/dialog_but_ok", nullptr, &sound);
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(sound, c.sound) << c.name;
    }
}

// Checks that "click" and "key", the two names Run can report, load real buffers. The device is
// shut down afterwards only if this test opened it, so a device opened earlier stays open.
TEST_F(DialogTest, ItsSoundsAreRealEffects) {
    const bool hadDevice = AudioDeviceAvailable();
    ASSERT_TRUE(InitAudioDevice());
    LoadSFX();
    EXPECT_NE(SoundEffectBufferForTests("click"), 0u);
    EXPECT_NE(SoundEffectBufferForTests("key"), 0u);
    ShutdownSFX();
    if (!hadDevice) ShutdownAudioDevice();
}

// The screen starts black, like the reference below, so the regions compared hold only what the
// dialog drew.
TEST_F(DialogTest, DrawsTheBoxTheTextAndBothButtonsCentred) {
    SDL_FillRect(ScreenSurface, nullptr, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
    std::string sound;
    // The other art names of the yes/no pair find the same pictures ignoring case.
    testing::internal::CaptureStdout();
    // Mixed-case art names must still load, and any "could not be read" message on stdout fails
    // the test. The pointer is moved to (20, 20), away from the row, so both buttons show their
    // resting pictures "0".
    EXPECT_EQ(Run("wait 40\nmove 20 20\nwait 40\nclick 1 540 458", "ui/dialog_but_Yea", "ui/dialog_but_Nay", &sound), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("could not be read"), std::string::npos) << out;

    SDL_Surface* ref = NewScreenSized(1280, 720);
    SDL_FillRect(ref, nullptr, SDL_MapRGB(ref->format, 0, 0, 0));
    SDL_Surface* box = LoadImage("ui/dialog_alert.png");
    SDL_Surface* yes = LoadImage("ui/dialog_but_yea0.png");
    SDL_Surface* no = LoadImage("ui/dialog_but_nay0.png");
    ASSERT_TRUE(box && yes && no);
    ASSERT_EQ(box->w, 420);
    ASSERT_EQ(box->h, 260);
    // (430, 230) centres the 420 x 260 box: (1280 - 420) / 2 and (720 - 260) / 2.
    SDL_Rect at = {430, 230, 0, 0};
    SDL_BlitSurface(box, nullptr, ref, &at);
    // The buttons are centred at a quarter (105) and three quarters (315) of the box's width, with
    // their bottoms 16 pixels above the box's bottom at 490. A 32-high button therefore starts at
    // y = 442.
    SDL_Rect yesAt = {static_cast<Sint16>(430 + 105 - yes->w / 2), static_cast<Sint16>(230 + 260 - yes->h - 16), 0, 0};
    SDL_Rect noAt = {static_cast<Sint16>(430 + 315 - no->w / 2), static_cast<Sint16>(230 + 260 - no->h - 16), 0, 0};
    const SDL_Rect yesRect = {yesAt.x, yesAt.y, static_cast<Uint16>(yes->w), static_cast<Uint16>(yes->h)};
    const SDL_Rect noRect = {noAt.x, noAt.y, static_cast<Uint16>(no->w), static_cast<Uint16>(no->h)};
    SDL_BlitSurface(yes, nullptr, ref, &yesAt);
    SDL_BlitSurface(no, nullptr, ref, &noAt);
    EXPECT_EQ(CountDifferentPixels(ScreenSurface, yesRect.x, yesRect.y, ref, yesRect.x, yesRect.y, yesRect.w, yesRect.h), 0);
    EXPECT_EQ(CountDifferentPixels(ScreenSurface, noRect.x, noRect.y, ref, noRect.x, noRect.y, noRect.w, noRect.h), 0);
    // The buttons lie inside their click areas.
    EXPECT_GT(yesRect.x, 640 - 318);
    EXPECT_LT(yesRect.x + yesRect.w, 640);
    EXPECT_GT(noRect.x, 640 + 16);
    EXPECT_LT(noRect.x + noRect.w, 640 + 167);
    // The text is written in the box's text area, and nowhere else.
    EXPECT_GT(CountDifferentPixels(ScreenSurface, 462, 278, ref, 462, 278, 356, 30), 100);
    EXPECT_EQ(CountDifferentPixels(ScreenSurface, 430, 230, ref, 430, 230, 420, 40), 0);
    for (SDL_Surface* s : {ref, box, yes, no}) SDL_FreeSurface(s);
}

TEST_F(DialogTest, HeldButtonShowsItsPressedPicture) {
    std::string sound;
    // The button is held for 60 ms before the release, so the last frame drawn before the answer
    // shows the pressed picture "2".
    EXPECT_EQ(Run("wait 40\nbuttondown 1 640 458\nwait 60\nbuttonup 1 640 458", "ui/dialog_but_ok", nullptr, &sound), 1);
    SDL_Surface* pressed = LoadImage("ui/dialog_but_ok2.png");
    SDL_Surface* rest = LoadImage("ui/dialog_but_ok0.png");
    SDL_Surface* box = LoadImage("ui/dialog_alert.png");
    ASSERT_TRUE(pressed && rest && box);
    SDL_Surface* ref = NewScreenSized(1280, 720);
    SDL_FillRect(ref, nullptr, SDL_MapRGB(ref->format, 0, 0, 0));
    SDL_Rect at = {430, 230, 0, 0};
    SDL_BlitSurface(box, nullptr, ref, &at);
    // 490 is the box's bottom edge (230 + 260).
    SDL_Rect b = {static_cast<Sint16>(640 - pressed->w / 2), static_cast<Sint16>(490 - pressed->h - 16), 0, 0};
    SDL_BlitSurface(pressed, nullptr, ref, &b);
    // Left half only: the pointer may be drawn at the pointer position.
    EXPECT_EQ(CountDifferentPixels(ScreenSurface, 640 - pressed->w / 2, 442, ref, 640 - pressed->w / 2, 442, pressed->w / 2 - 2, pressed->h), 0);
    for (SDL_Surface* s : {pressed, rest, box, ref}) SDL_FreeSurface(s);
}

TEST_F(DialogTest, TheHeroStandsStillUnderTheBox) {
    Player hero;
    hero.offsetX = 0.5f;
    hero.offsetY = -0.25f;
    Player* saved = CurrentPlayer;
    // The hero lives on the stack, so the previous player is put back before the checks and before
    // the hero goes out of scope.
    CurrentPlayer = &hero;
    std::string sound;
    EXPECT_EQ(Run("wait 40\nkey return", "ui/dialog_but_ok", nullptr, &sound), 1);
    CurrentPlayer = saved;
    EXPECT_EQ(hero.offsetX, 0.0f);
    EXPECT_EQ(hero.offsetY, 0.0f);
}

TEST(DialogClickAreas, FixedDistancesFromTheScreenCentre) {
    // Box 260 high, first button 32 high: b = 458 at 1280 x 720.
    Layout = ScreenLayoutState();
    // DialogButtonAt returns -1 for a miss, 0 for the first button and 1 for the second; a
    // notice's only button answers 1. Its area spans x 563 to 717, the question's first area spans
    // 323 to 639, and the second spans 657 to 806.
    EXPECT_EQ(DialogButtonAt(640, 458, false, 260, 32), 1);
    EXPECT_EQ(DialogButtonAt(563, 443, false, 260, 32), 1);
    EXPECT_EQ(DialogButtonAt(562, 458, false, 260, 32), -1);
    EXPECT_EQ(DialogButtonAt(323, 458, true, 260, 32), 0);
    EXPECT_EQ(DialogButtonAt(639, 458, true, 260, 32), 0);
    EXPECT_EQ(DialogButtonAt(640, 458, true, 260, 32), -1);
    EXPECT_EQ(DialogButtonAt(656, 458, true, 260, 32), -1);
    EXPECT_EQ(DialogButtonAt(657, 458, true, 260, 32), 1);
    EXPECT_EQ(DialogButtonAt(806, 458, true, 260, 32), 1);
    EXPECT_EQ(DialogButtonAt(807, 458, true, 260, 32), -1);
    // The row moves with the box and the first button's height.
    EXPECT_EQ(DialogButtonAt(540, 458, true, 300, 32), -1);
    EXPECT_EQ(DialogButtonAt(540, 478, true, 300, 32), 0);
    EXPECT_EQ(DialogButtonAt(540, 448, true, 260, 52), 0);
}

TEST(AutoSurfaceHolder, FreesWhatItHolds) {
    // Freed surfaces are not observable directly; ASan reports a leak or a double free.
    {
        // Reset frees the 4 x 4 surface before holding the 2 x 2. Release returns the pointer and
        // leaves null, so the caller frees it. A default AutoSurface holds null and is destroyed
        // holding nothing.
        AutoSurface held(SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0));
        ASSERT_NE(held.get(), nullptr);
        held.Reset(SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0));
        EXPECT_EQ(held->w, 2);
        SDL_Surface* kept = held.Release();
        EXPECT_EQ(held.get(), nullptr);
        SDL_FreeSurface(kept);
    }
    AutoSurface empty;
    EXPECT_EQ(empty.get(), nullptr);
}

}  // namespace
