// The start-up launcher (see launcher.h and mods.h).
#include "shell/launcher.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/command_state.h"
#include "core/input_log.h"
#include "shell/config.h"
#include "shell/mods.h"
#include "shell/startup.h"
#include "shell/video_modes.h"
#include "shell/workshop.h"
#include "media/display_settings.h"
#include "media/font.h"
#include "media/image.h"
#include "media/screen.h"
#include "media/sound.h"
#include "media/surface.h"
#include "media/text.h"
#include "media/text_wrap.h"
#include "platform/platform.h"
#include "store_platform/store.h"

namespace {

// Turns two corners into an SDL_Rect: In(x, y, 195, 306, 215, 326) tests a 20 x 20 box at (195,
// 306). The casts match the SDL rect fields, and every coordinate used here fits in them.
bool In(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    SDL_Rect r;
    r.x = static_cast<Sint16>(left);
    r.y = static_cast<Sint16>(top);
    r.w = static_cast<Uint16>(right - left);
    r.h = static_cast<Uint16>(bottom - top);
    return IsPointInRect(x, y, r);
}

// Any non-zero value becomes 0 and zero becomes 1, so a setting holding 2 reads as on and is
// switched off.
void Toggle(int32_t& setting) { setting = setting ? 0 : 1; }

// Maps a pointer x on the track to 0..100. For example, x 333 gives (80 * 100) / 160 = 50, x 200
// clamps to 0, and x 420 gives 104, which clamps to 100.
int32_t SliderVolume(int32_t x) {
    const int32_t v = (x - kSliderLeft) * 100 / kSliderLength;
    return v < 0 ? 0 : v > 100 ? 100 : v;
}

// A picture that failed to load, or a missing screen, just draws nothing, so the launcher still
// runs with missing art.
void Blit(SDL_Surface* picture, int32_t x, int32_t y) {
    if (picture == nullptr || ScreenSurface == nullptr) return;
    SDL_Rect at;
    at.x = static_cast<Sint16>(x);
    at.y = static_cast<Sint16>(y);
    BlitSurface(picture, nullptr, ScreenSurface, &at);
}

// ScreenSurface is replaced only when the mode is set. Calling this again is how the launcher
// switches between its 640 x 480 and 800 x 600 screens.
bool OpenWindow(int w, int h, const char* caption) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    SDL_WM_SetCaption(caption, caption);
    SDL_Surface* screen = SDL_SetVideoMode(w, h, 32, SDL_SWSURFACE);
    if (screen == nullptr) return false;
    ScreenSurface = screen;
    return true;
}

void EndFrame() {
    PresentFrame(ScreenSurface);
    // The pause is left out while an input script drives the run, so scripted runs are not slowed.
    if (!InputScriptActive()) SDL_Delay(10);
}

std::string ModeText(const VideoMode& m) { return std::to_string(m.width) + "x" + std::to_string(m.height); }

}  // namespace

bool LauncherHasNoInput() {
    const char* driver = getenv("SDL_VIDEODRIVER");
    return driver != nullptr && strcmp(driver, "dummy") == 0 && !InputScriptActive();
}

// A press first drops any drag, then grabs the music slider (y 375 to 393) or the sound slider (y
// 397 to 415). A motion keeps the slider it already has. The volume is set on the press too, so
// clicking the track moves the thumb there at once.
void LauncherPress(LauncherState& state, int32_t x, int32_t y, bool motion) {
    if (!motion) {
        state.dragging = 0;
        if (In(x, y, kSliderLeft, 375, kSliderLeft + kSliderLength, 393)) state.dragging = 1;
        if (In(x, y, kSliderLeft, 397, kSliderLeft + kSliderLength, 415)) state.dragging = 2;
    }
    if (state.dragging == 1) {
        SetConfiguredMusicVolume(SliderVolume(x));
    } else if (state.dragging == 2) {
        SetConfiguredSFXVolume(SliderVolume(x));
    }
}

LauncherAction LauncherRelease(LauncherState& state, int32_t x, int32_t y) {
    // Any release ends a drag, even one that finishes outside the slider.
    state.dragging = 0;
    // While the picker is open it takes every click, so the buttons and boxes under it cannot be
    // hit.
    if (state.pickerOpen) {
        if (In(x, y, 553, 349, 569, 361)) {
            if (state.pickerTop > 0) --state.pickerTop;
            return LauncherAction::None;
        }
        if (In(x, y, 553, 407, 569, 427)) {
            // The top row stops where the last mode fills the bottom row: with 10 modes and 4 rows
            // it goes no further than 6.
            if (state.pickerTop < VideoModeCount - kPickerRows) ++state.pickerTop;
            return LauncherAction::None;
        }
        for (int32_t i = 0; i < kPickerRows; ++i) {
            const int32_t index = state.pickerTop + i;
            // Rows are 18 pixels apart from y 348 and 17 high. A row past the end of the list
            // (fewer than 4 modes) cannot be picked and falls through to close the list.
            if (index < VideoModeCount && In(x, y, 410, 348 + 18 * i, 552, 348 + 18 * i + 17)) {
                currentResolution = index;
                state.pickerOpen = false;
                return LauncherAction::None;
            }
        }
        // Any other click closes the list.
        state.pickerOpen = false;
        return LauncherAction::None;
    }
    if (In(x, y, 195, 306, 215, 326)) Toggle(useFullscreen);
    else if (In(x, y, 195, 326, 215, 346)) Toggle(smoothScaling);
    else if (In(x, y, 195, 346, 215, 366)) Toggle(enableColourBlind);
    else if (In(x, y, 543, 374, 563, 394)) Toggle(enableMusic);
    else if (In(x, y, 543, 396, 563, 416)) Toggle(enableSound);
    else if (In(x, y, 410, 326, 569, 346)) {
        // Without listed modes there is nothing to choose: the box only shows the size.
        if (VideoModeCount > 0) {
            state.pickerOpen = true;
            // Opens the list so that the current mode sits in the bottom row. Current 7 of 10
            // modes gives top 4 (modes 4 to 7). Current 1 gives -2, which clamps to 0. With 3
            // modes the upper bound is -1, and the final clamp lifts it to 0.
            state.pickerTop = currentResolution - kPickerRows + 1;
            if (state.pickerTop > VideoModeCount - kPickerRows) state.pickerTop = VideoModeCount - kPickerRows;
            if (state.pickerTop < 0) state.pickerTop = 0;
        }
    } else if (In(x, y, 376, 426, 596, 460)) {
        return LauncherAction::Start;
    } else if (In(x, y, 276, 430, 363, 458)) {
        return LauncherAction::Mods;
    } else if (In(x, y, 42, 430, 262, 458)) {
        return LauncherAction::Quit;
    }
    return LauncherAction::None;
}

bool IsModScreenClick(const SDL_Event& event) {
    if (event.type != SDL_MOUSEBUTTONUP) return false;
    return event.button.button != SDL_BUTTON_WHEELUP && event.button.button != SDL_BUTTON_WHEELDOWN;
}

// Rows are tested before the buttons. A click on a row flips enabled on ModList[scroll + i] and
// stays on the screen. Start gives 1, Basic gives 0 and Quit gives -1.
int32_t ModScreenRelease(int32_t& scroll, int32_t x, int32_t y) {
    const int32_t count = static_cast<int32_t>(ModList.size());
    for (int32_t i = 0; i < kModRows; ++i) {
        const int32_t top = kModRowTop + 64 * i;
        if (!In(x, y, kModRowLeft, top, kModRowLeft + kModRowWidth, top + 60)) continue;
        // A row that shows no mod does nothing.
        const int32_t index = scroll + i;
        if (index < count) ModList[static_cast<size_t>(index)].enabled = ModList[static_cast<size_t>(index)].enabled ? 0 : 1;
        return kModScreenStay;
    }
    if (In(x, y, 754, 312, 786, 352)) {
        // Scrolls down only while a mod is hidden below: with 8 mods and 6 rows, scroll stops at
        // 2.
        if (scroll + kModRows < count) ++scroll;
    } else if (In(x, y, 754, 248, 786, 288)) {
        if (scroll >= 1) --scroll;
    } else if (In(x, y, 534, 542, 754, 576)) {
        return 1;
    } else if (In(x, y, 288, 546, 508, 574)) {
        return 0;
    } else if (In(x, y, 42, 546, 262, 574)) {
        return -1;
    }
    return kModScreenStay;
}

int32_t ModScreenKey(const SDL_Event& event) {
    if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE) return 0;
    return kModScreenStay;
}

std::string ModScreenNotice() {
    if (!ModList.empty()) return std::string();
    const std::string user = GetUserDataPath();
    // With a user path, "mods" is appended to it as it stands.
    const std::string folder = user.empty() ? std::string("the \"mods\" folder of the user folder") : user + "mods";
    return "No mods found. Each mod is a folder of its own in " + folder +
           ", holding a \"mod\" folder with its mod.xml. Mods put there are listed here the next time the game "
           "starts.";
}

std::vector<std::string> ModScreenNoticeLines(const std::string& notice, int width,
                                              const std::function<int(const std::string&)>& measure) {
    std::vector<std::string> lines;
    for (std::string line : WrapWords(notice, width, measure)) {
        // Trailing spaces are trimmed only from a line that is too wide, in case they alone push
        // it over.
        if (measure(line) > width) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
        }
        // What is left wider than the line after wrapping is one word: it goes over as many
        // lines as it needs, each ending after the last separator that fits, and never inside
        // a character of several bytes.
        const auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
        while (measure(line) > width) {
            size_t cut = 0;
            size_t fits = 0;
            // Tries each prefix that ends at the start of a UTF-8 character (continuation bytes
            // are skipped). fits keeps the longest prefix within width, and cut keeps the longest
            // one that ends in a slash or backslash. If measure counted characters with width 10,
            // "/data/games/mods" would give fits 10 and cut 6. "/data/" is pushed and "games/mods"
            // is left, which fits.
            for (size_t end = 1; end < line.size(); ++end) {
                if (continues(line[end])) continue;
                if (measure(line.substr(0, end)) > width) break;
                fits = end;
                if (line[end - 1] == '/' || line[end - 1] == '\\') cut = end;
            }
            if (cut == 0) cut = fits;
            // Taking at least one whole character makes each pass shorten the line, so the loop
            // always ends.
            if (cut == 0) {  // not even one character fits: it stands alone
                cut = 1;
                while (cut < line.size() && continues(line[cut])) ++cut;
            }
            lines.push_back(line.substr(0, cut));
            line.erase(0, cut);
        }
        // A line used up exactly by the breaking adds no empty line.
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

int RunModLauncher() {
    // With no one to answer, or no window, the launch goes ahead as if Start were chosen.
    if (LauncherHasNoInput() || !OpenWindow(800, 600, "Dwarven Mod Launcher")) return 1;
    AutoSurface background(LoadImage("ui/startup/modlauncher_bg.png"));
    AutoSurface start[2] = {AutoSurface(LoadImage("ui/startup/startup_but_start0.png")),
                            AutoSurface(LoadImage("ui/startup/startup_but_start1.png"))};
    AutoSurface basic[2] = {AutoSurface(LoadImage("ui/startup/startup_but_basic0.png")),
                            AutoSurface(LoadImage("ui/startup/startup_but_basic1.png"))};
    AutoSurface quit[2] = {AutoSurface(LoadImage("ui/startup/startup_but_quit0.png")),
                           AutoSurface(LoadImage("ui/startup/startup_but_quit1.png"))};
    AutoSurface up[3] = {AutoSurface(LoadImage("ui/gameplay/skilltome_arrowbutton_up0.png")),
                         AutoSurface(LoadImage("ui/gameplay/skilltome_arrowbutton_up1.png")),
                         AutoSurface(LoadImage("ui/gameplay/skilltome_arrowbutton_up3.png"))};
    AutoSurface down[3] = {AutoSurface(LoadImage("ui/gameplay/skilltome_arrowbutton_down0.png")),
                           AutoSurface(LoadImage("ui/gameplay/skilltome_arrowbutton_down1.png")),
                           AutoSurface(LoadImage("ui/gameplay/skilltome_arrowbutton_down3.png"))};
    AutoSurface widget(LoadImage("ui/startup/modlauncher_modwidget.png"));
    AutoSurface check(LoadImage("ui/startup/modlauncher_check.png"));
    int32_t scroll = 0;
    for (;;) {
        const int32_t count = static_cast<int32_t>(ModList.size());
        // Keeps the last page full: 8 mods give a largest scroll of 2, and 4 mods give 0.
        if (scroll > count - kModRows) scroll = count - kModRows > 0 ? count - kModRows : 0;
        int mx = 0, my = 0;
        LoggedGetMouseState(&mx, &my);
        SDL_FillRect(ScreenSurface, nullptr, 0);
        Blit(background, 0, 0);
        for (int32_t i = 0; i < kModRows && scroll + i < count; ++i) {
            const ModRecord& mod = ModList[static_cast<size_t>(scroll + i)];
            const int32_t top = kModRowTop + 64 * i;
            Blit(widget, kModRowLeft, top);
            DrawMediumTextCenteredGold(kModRowLeft + kModRowWidth / 2, top + 4, mod.name.c_str());
            DrawTextWrapped(mod.description.c_str(), kModRowLeft + 40, top + 24, kModRowLeft + kModRowWidth - 10,
                            top + 44, SmallFont, kTextGold, ScreenSurface);
            if (mod.enabled) Blit(check, kModRowLeft + 10, top + 20);
            // Only mods with a non-zero workshop id get the status line, and each shows the same
            // GetWorkshopStatus text.
            if (mod.workshopId != 0) {
                const std::string status = "Steam Workshop: " + GetWorkshopStatus();
                DrawText(kModRowLeft + 40, top + 44, status, kTextWhite, ScreenSurface, SmallFont);
            }
        }
        const std::string notice = ModScreenNotice();
        if (!notice.empty()) {
            const int noticeWidth = kModRowWidth - 80;
            const auto measure = [](const std::string& text) { return TextWidth(text, TickerFont); };
            int lineTop = kModRowTop + 20;
            // Each line is centred on its own measured width, and lines are stacked by their
            // TextHeight.
            for (const std::string& line : ModScreenNoticeLines(notice, noticeWidth, measure)) {
                DrawText(kModRowLeft + kModRowWidth / 2 - measure(line) / 2, lineTop, line, kTextGold, ScreenSurface,
                         TickerFont);
                lineTop += TextHeight(line, TickerFont);
            }
        }
        const bool canUp = scroll >= 1;
        const bool canDown = scroll + kModRows < count;
        // Frame 2 (the "3" file) shows an arrow that cannot scroll. Otherwise frame 1 shows while
        // hovered and frame 0 otherwise.
        Blit(up[!canUp ? 2 : In(mx, my, 754, 248, 786, 288) ? 1 : 0], 754, 248);
        Blit(down[!canDown ? 2 : In(mx, my, 754, 312, 786, 352) ? 1 : 0], 754, 312);
        Blit(start[In(mx, my, 534, 542, 754, 576) ? 1 : 0], 534, 542);
        Blit(basic[In(mx, my, 288, 546, 508, 574) ? 1 : 0], 288, 546);
        Blit(quit[In(mx, my, 42, 546, 262, 574) ? 1 : 0], 42, 546);
        SteamAPI_RunCallbacks();
        EndFrame();
        SDL_Event event;
        // The key is checked before the click. The first event that leaves plays the click and
        // returns at once, and events still queued are not read here.
        while (LoggedPollEvent(&event)) {
            if (event.type == SDL_QUIT) return -1;
            int32_t result = ModScreenKey(event);
            if (result == kModScreenStay && IsModScreenClick(event)) {
                result = ModScreenRelease(scroll, event.button.x, event.button.y);
            }
            if (result != kModScreenStay) {
                PlaySFX("click");
                return result;
            }
        }
        // A headless run whose script has run out starts the game instead of looping forever.
        if (LauncherHasNoInput()) return 1;
    }
}

void LaunchInitialConfig() {
    // Without input or a window the screen is skipped, but the settings are still applied and
    // written below.
    if (!LauncherHasNoInput() && OpenWindow(640, 480, "Choose Thy Configuration Wisely")) {
        LauncherState state;
        AutoSurface background(LoadImage("ui/startup/startup_bg.png"));
        AutoSurface start[2] = {AutoSurface(LoadImage("ui/startup/startup_but_start0.png")),
                                AutoSurface(LoadImage("ui/startup/startup_but_start1.png"))};
        AutoSurface mods[2] = {AutoSurface(LoadImage("ui/startup/startup_but_mods0.png")),
                               AutoSurface(LoadImage("ui/startup/startup_but_mods1.png"))};
        AutoSurface quit[2] = {AutoSurface(LoadImage("ui/startup/startup_but_quit0.png")),
                               AutoSurface(LoadImage("ui/startup/startup_but_quit1.png"))};
        AutoSurface check(LoadImage("ui/startup/startup_box_check20x.png"));
        AutoSurface thumb[2] = {AutoSurface(LoadImage("ui/startup/startup_slider_thumb0.png")),
                                AutoSurface(LoadImage("ui/startup/startup_slider_thumb1.png"))};
        AutoSurface fill(LoadImage("ui/startup/startup_slider_fill.png"));
        AutoSurface pickerBox(LoadImage("ui/startup/picker_box.png"));
        AutoSurface pickerArrow[2] = {AutoSurface(LoadImage("ui/startup/picker_arrow0.png")),
                                      AutoSurface(LoadImage("ui/startup/picker_arrow1.png"))};
        AutoSurface pickerUp[2] = {AutoSurface(LoadImage("ui/startup/picker_up0.png")),
                                   AutoSurface(LoadImage("ui/startup/picker_up1.png"))};
        AutoSurface pickerDown[2] = {AutoSurface(LoadImage("ui/startup/picker_down0.png")),
                                     AutoSurface(LoadImage("ui/startup/picker_down1.png"))};
        bool leave = false;
        while (!leave) {
            int mx = 0, my = 0;
            LoggedGetMouseState(&mx, &my);
            SDL_FillRect(ScreenSurface, nullptr, 0);
            Blit(background, 0, 0);
            Blit(start[In(mx, my, 376, 426, 596, 460) ? 1 : 0], 376, 426);
            Blit(mods[In(mx, my, 276, 430, 363, 458) ? 1 : 0], 276, 430);
            Blit(quit[In(mx, my, 42, 430, 262, 458) ? 1 : 0], 42, 430);
            if (useFullscreen) Blit(check, 195, 306);
            if (smoothScaling) Blit(check, 195, 326);
            if (enableColourBlind) Blit(check, 195, 346);
            if (enableMusic) Blit(check, 543, 374);
            if (enableSound) Blit(check, 543, 396);
            const int32_t volumes[2] = {ConfiguredMusicVolume(), ConfiguredSFXVolume()};
            for (int s = 0; s < 2; ++s) {
                const int32_t top = s == 0 ? 375 : 397;
                // With volume 50 the thumb is at 253 + 50 * 160 / 100 = 333. The fill is cut to
                // the 80 pixels left of it, and the thumb is drawn 5 pixels to the left so it
                // centres on that point.
                const int32_t at = kSliderLeft + volumes[s] * kSliderLength / 100;
                if (fill.get() != nullptr) {
                    SDL_Rect part = {0, 0, static_cast<Uint16>(at - kSliderLeft), static_cast<Uint16>(fill->h)};
                    SDL_Rect where = {static_cast<Sint16>(kSliderLeft), static_cast<Sint16>(top), 0, 0};
                    BlitSurface(fill, &part, ScreenSurface, &where);
                }
                // The lit thumb shows only for the slider being dragged: dragging 1 is s 0,
                // dragging 2 is s 1.
                Blit(thumb[state.dragging == s + 1 ? 1 : 0], at - 5, top);
            }
            Blit(pickerBox, 410, 326);
            Blit(pickerArrow[In(mx, my, 553, 326, 569, 346) ? 1 : 0], 553, 326);
            const VideoMode* chosen = ChosenVideoMode();
            // With no chosen mode in the list, the box shows the command-line size instead.
            const std::string shown = chosen != nullptr ? ModeText(*chosen)
                                                        : std::to_string(CmdLine.screenWidth) + "x" +
                                                              std::to_string(CmdLine.screenHeight);
            DrawText(414, 328, shown, kTextWhite, ScreenSurface, SmallFont);
            // Drawn after the rest of the screen, so the open list covers what lies under it.
            if (state.pickerOpen) {
                SDL_Rect list = {410, 347, 160, 81};
                SDL_FillRect(ScreenSurface, &list, SDL_MapRGB(ScreenSurface->format, 24, 24, 32));
                for (int32_t i = 0; i < kPickerRows && state.pickerTop + i < VideoModeCount; ++i) {
                    const int32_t index = state.pickerTop + i;
                    const SDL_Color colour = index == currentResolution ? kTextGold : kTextWhite;
                    DrawText(414, 348 + 18 * i, ModeText(VideoModes[static_cast<size_t>(index)]), colour,
                             ScreenSurface, SmallFont);
                }
                Blit(pickerUp[In(mx, my, 553, 349, 569, 361) ? 1 : 0], 553, 349);
                Blit(pickerDown[In(mx, my, 553, 407, 569, 427) ? 1 : 0], 553, 407);
            }
            SteamAPI_RunCallbacks();
            EndFrame();
            SDL_Event event;
            // Once leave is set, polling stops, so no later event can undo the choice.
            while (!leave && LoggedPollEvent(&event)) {
                if (event.type == SDL_QUIT) ExitEarly(0);
                if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
                    LauncherPress(state, event.button.x, event.button.y, false);
                } else if (event.type == SDL_MOUSEMOTION && state.dragging != 0) {
                    LauncherPress(state, event.motion.x, event.motion.y, true);
                } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
                    const LauncherAction action = LauncherRelease(state, event.button.x, event.button.y);
                    if (action == LauncherAction::Start) leave = true;
                    if (action == LauncherAction::Quit) ExitEarly(0);
                    if (action == LauncherAction::Mods) {
                        // The mod screen opens its own 800 x 600 window. Back (0) reopens this 640
                        // x 480 window, and if that fails the launch goes ahead. Start (1) leaves
                        // to launch, and Quit or closing the window (-1) exits.
                        const int result = RunModLauncher();
                        if (result == 1) leave = true;
                        if (result == -1) ExitEarly(0);
                        if (result == 0 && !OpenWindow(640, 480, "Choose Thy Configuration Wisely")) leave = true;
                    }
                }
            }
            // A headless run whose script is used up cannot answer any more.
            if (LauncherHasNoInput()) leave = true;
        }
    }
    // Runs on every path out of the launcher, so the chosen settings are applied and then saved.
    ApplyStartupScreenSettings(true);
    WriteConfig();
}
