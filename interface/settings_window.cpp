// The in-game settings window.
#include "interface/settings_window.h"

#include "core/input_log.h"
#include "core/key_bindings.h"
#include "shell/shell_services.h"
#include "core/play_settings.h"
#include "core/text_db.h"
#include "core/tweak.h"
#include "creatures/player.h"
#include "interface/autopickup_window.h"
#include "interface/cursor.h"
#include "interface/dialogs.h"
#include "interface/game_frame.h"
#include "interface/hud.h"
#include "interface/interface_size.h"
#include "interface/key_binding_window.h"
#include "interface/layout.h"
#include "interface/menu_bar.h"
#include "interface/menu_frame.h"
#include "interface/play_screen.h"
#include "interface/screens.h"
#include "interface/window_art.h"
#include "levels/play_flags.h"
#include "levels/tutorial.h"
#include "media/display_settings.h"
#include "media/font.h"
#include "media/image.h"
#include "media/screen.h"
#include "media/sound.h"
#include "media/surface.h"
#include "media/text.h"

#include <string>

namespace {

// All positions below are in pixels from the panel's top-left corner (x_, y_), which Place works
// out every frame.
constexpr int32_t kDefaultPanelHeight = 200;
// The three exit buttons share this row: the first at kFirstExitX, the second and return buttons
// at the x that ChooseSettingsExitButtons gives.
constexpr int32_t kExitButtonY = 146;
constexpr int32_t kExitButtonWidth = 140;
constexpr int32_t kExitButtonHeight = 40;
constexpr int32_t kFirstExitX = 38;
constexpr int32_t kConfigButtonX = 418;
// The right edge is 418 + 176: the width the two config buttons are loaded with. Release then
// answers over the same span that Draw shows.
constexpr int32_t kConfigButtonRight = 594;
constexpr int32_t kKeysButtonY = 18;
constexpr int32_t kPickupButtonY = 48;
constexpr int32_t kConfigButtonHeight = 24;
// A toggle answers to a box this size from its corner. The bounds are strict, so only rx from x+1
// to x+17 counts.
constexpr int32_t kCheckSize = 18;
constexpr int32_t kHelpWidth = 200;

// Each toggle names its setting, points at the global int it flips between 0 and 1, and gives its
// checkbox corner on the panel. SettingsToggleAt returns an index into this array, so the order is
// the index.
SettingsToggle Toggles[kSettingsToggleCount] = {
    {"AutoClick", &AutoClick, 146, 15},
    {"WASDActive", &WASDActive, 146, 35},
    {"AutoLoot", &AutoLoot, 146, 55},
    {"use2XUI", &use2XUI, 374, 35},
    {"DisableClickToMove", &DisableClickToMove, 374, 55},
};

// Inside includes both ends and StrictlyInside excludes them: Inside(146, 146, 164) is true, while
// StrictlyInside(146, 146, 164) is false.
bool Inside(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
bool StrictlyInside(int32_t v, int32_t lo, int32_t hi) { return v > lo && v < hi; }

// An offset below kSliderDeadZone becomes 0, so a press near the track's left end gives volume 0.
// Any larger offset passes through unchanged.
int32_t DeadZone(int32_t offset) { return offset < kSliderDeadZone ? 0 : offset; }

// One opening of the window.
class SettingsWindow {
public:
    // Reads the tutorial and permadeath state once for this opening, and picks the exit buttons
    // from them. The first exit's art is loaded only when that button is shown. The hero is set
    // idle with his drawing offsets zeroed. Input waiting from before the window opened is thrown
    // away. The sliders start at the configured volumes.
    SettingsWindow() {
        tutorial_ = TutorialFlag;
        permadeath_ = CurrentPlayer != nullptr && CurrentPlayer->permadeath != 0;
        exits_ = ChooseSettingsExitButtons(permadeath_, tutorial_);
        check_.Reset(LoadImage("ui/gameplay/settings_toggle_check.png"));
        panel_.Reset(LoadImage(tutorial_ ? "ui/gameplay/settings_tutorial_bg.png" : "ui/gameplay/settings_bg.png"));
        keys_.Load("ui/gameplay/settings_config_keys", 176, kConfigButtonHeight);
        pickup_.Load("ui/gameplay/settings_config_pickup", 176, kConfigButtonHeight);
        thumb_.Reset(LoadImage("ui/startup/startup_slider_thumb0.png"));
        MakeDimmer();
        if (exits_.firstShown) first_.Load(exits_.firstArt, kExitButtonWidth, kExitButtonHeight);
        second_.Load(exits_.secondArt, kExitButtonWidth, kExitButtonHeight);
        return_.Load("ui/gameplay/settings_button_return", kExitButtonWidth, kExitButtonHeight);
        if (CurrentPlayer != nullptr) {
            CurrentPlayer->SetIdleAnimation();
            CurrentPlayer->offsetX = 0.0f;
            CurrentPlayer->offsetY = 0.0f;
        }
        FlushInput();
        DiscardPendingEvents();
        soundOffset_ = SliderOffsetFromVolume(ConfiguredSFXVolume());
        musicOffset_ = SliderOffsetFromVolume(ConfiguredMusicVolume());
    }

    // Returns 0 when the window just closes, and 1 for the exits that leave play. If MenuBarHover
    // is set as a pass begins, one more frame is drawn and the window closes with 0.
    int32_t Run() {
        for (;;) {
            const bool closeAfterFrame = MenuBarHover;
            Place();
            Draw();
            if (closeAfterFrame) return 0;
            SDL_Event event;
            // Events are handled until one is set aside for the next frame (Handle returns false)
            // or an exit sets result_.
            while (result_ < 0 && LoggedPollEvent(&event)) {
                if (!Handle(event)) break;
            }
            if (result_ >= 0) return result_;
        }
    }

private:
    // The tutorial panel moves the slider tracks 8 pixels right and 10 up. Outside the tutorial
    // the track starts at x_+235, music at y_+84 and sound at y_+116. In the tutorial these become
    // x_+243, y_+74 and y_+106.
    int32_t T() const { return tutorial_ ? 1 : 0; }
    int32_t TrackX() const { return x_ + 235 + 8 * T(); }
    int32_t MusicTop() const { return y_ + 84 - 10 * T(); }
    int32_t SoundTop() const { return y_ + 116 - 10 * T(); }
    // The height of the pressable band under each slider's top. With strict bounds it answers from
    // top+1 to top+17.
    static constexpr int32_t kBand = 18;

    // The strict x test means a press gives offsets 1 to kSliderTrackLength-1 only. Both ends are
    // reached through the dead zone and the clamps in SliderVolumeFromOffset.
    bool InSoundBand(int32_t mx, int32_t my) const {
        return StrictlyInside(mx, TrackX(), TrackX() + kSliderTrackLength) &&
               StrictlyInside(my, SoundTop(), SoundTop() + kBand);
    }
    bool InMusicBand(int32_t mx, int32_t my) const {
        return StrictlyInside(mx, TrackX(), TrackX() + kSliderTrackLength) &&
               StrictlyInside(my, MusicTop(), MusicTop() + kBand);
    }

    // The corner is worked out again before every frame and every control is placed from it, so
    // the buttons follow any change of the corner.
    void Place() {
        CentredPanelCorner(panel_.get(), kSettingsPanelWidth, kDefaultPanelHeight, &x_, &y_);
        first_.Place(x_ + kFirstExitX, y_ + kExitButtonY);
        second_.Place(x_ + exits_.secondX, y_ + kExitButtonY);
        return_.Place(x_ + exits_.returnX, y_ + kExitButtonY);
        keys_.Place(x_ + kConfigButtonX, y_ + kKeysButtonY);
        pickup_.Place(x_ + kConfigButtonX, y_ + kPickupButtonY);
    }

    // Stores the offset after the dead zone, so the thumb is drawn where the volume it set lies.
    void SetSound(int32_t offset) {
        soundOffset_ = DeadZone(offset);
        SetConfiguredSFXVolume(SliderVolumeFromOffset(soundOffset_));
    }
    void SetMusic(int32_t offset) {
        musicOffset_ = DeadZone(offset);
        SetConfiguredMusicVolume(SliderVolumeFromOffset(musicOffset_));
    }

    // The game screen is drawn first and the panel over it. The tutorial shows only the second
    // exit, return, sliders and close button. Each thumb is centred on its offset: x = TrackX +
    // offset - width/2. The help box is drawn last, over everything.
    void Draw() {
        TooltipSlotFree = false;
        DrawGameScreen();
        int mx = 0, my = 0;
        LoggedGetMouseState(&mx, &my);
        DrawPicture(panel_, x_, y_);
        if (!tutorial_) {
            keys_.Draw(mx, my);
            pickup_.Draw(mx, my);
            for (const SettingsToggle& t : Toggles) {
                if (*t.value != 0) DrawPicture(check_, x_ + t.x, y_ + t.y);
            }
            // The veil dims the large-interface label while that setting cannot be chosen on this
            // screen.
            if (!LargeInterfaceOffered()) DrawPicture(dimmer_, x_ + kLargeLabelX, y_ + kLargeLabelY);
            first_.Draw(mx, my);
        }
        second_.Draw(mx, my);
        return_.Draw(mx, my);
        const int32_t thumbW = thumb_ ? thumb_->w : 0;
        DrawPicture(thumb_, TrackX() + musicOffset_ - thumbW / 2, MusicTop());
        DrawPicture(thumb_, TrackX() + soundOffset_ - thumbW / 2, SoundTop());
        DrawCloseButton(x_ + kSettingsPanelWidth - 20, y_);
        if (help_) DrawHelp();
        UpdateMouseCursor();
        AdvanceFrame();
    }

    // The veil over the "Large interface" label and box, drawn while the screen is too small
    // for it.
    void MakeDimmer() {
        // With no screen surface there is no veil, and Draw is given an empty picture.
        if (ScreenSurface == nullptr) return;
        dimmer_.Reset(MakeLargeInterfaceVeil());
    }

    // The box opens at the clicked label. If its bottom would pass the screen's bottom, it is
    // raised by its own height. With helpY_ 700, h 60 and a screen 720 high, 760 > 720, so it is
    // drawn from 640. A black frame of "tooltip border size" pixels surrounds the text.
    void DrawHelp() {
        if (ScreenSurface == nullptr) return;
        const int32_t b = GetTweakInt("tooltip border size");
        const int32_t h = WrappedTextHeight(helpText_.c_str(), TickerFont, kHelpWidth);
        int32_t hy = helpY_;
        if (hy + h > Layout.screenHeight) hy -= h;
        SDL_Rect box = {static_cast<Sint16>(helpX_ - b), static_cast<Sint16>(hy - b),
                        static_cast<Uint16>(kHelpWidth + 2 * b), static_cast<Uint16>(h + 2 * b)};
        SDL_FillRect(ScreenSurface, &box, SDL_MapRGB(ScreenSurface->format, 0, 0, 0));
        DrawTextWrapped(helpText_.c_str(), helpX_, hy, helpX_ + kHelpWidth, hy + h + 1, TickerFont, kTextWhite,
                        ScreenSurface);
    }

    // False when the remaining events wait for the next frame.
    bool Handle(const SDL_Event& event) {
        // Escape or the menu binding closes the window on key release. Pressing in a slider band
        // starts a drag and sets the volume at once; the sound band is tested first. While help
        // shows, presses and motion are ignored.
        switch (event.type) {
            case SDL_KEYUP:
                if (event.key.keysym.sym == SDLK_ESCAPE || KeyBindingMatches(kBindMenu, event.key.keysym)) {
                    result_ = 0;
                }
                return true;
            case SDL_MOUSEBUTTONDOWN:
                if (help_) return true;
                if (InSoundBand(event.button.x, event.button.y)) {
                    SetSound(event.button.x - TrackX());
                    dragSound_ = true;
                } else if (InMusicBand(event.button.x, event.button.y)) {
                    SetMusic(event.button.x - TrackX());
                    dragMusic_ = true;
                }
                return true;
            case SDL_MOUSEMOTION:
                if (help_) return true;
                // Motion moves a slider only while it is dragged and the pointer is inside its
                // band. Leaving the band pauses the updates without ending the drag. Sound changes
                // play a sample at the new level.
                if (dragSound_ && InSoundBand(event.motion.x, event.motion.y)) {
                    SetSound(event.motion.x - TrackX());
                    PlaySFX("tutorialrespond");
                } else if (dragMusic_ && InMusicBand(event.motion.x, event.motion.y)) {
                    SetMusic(event.motion.x - TrackX());
                }
                return true;
            case SDL_MOUSEBUTTONUP:
                return Release(event.button.x, event.button.y);
            default:
                return true;
        }
    }

    // The order of the checks matters. An open help box takes the release and only closes.
    // Otherwise drags end, and then come the menu-bar strip, the sliders, the non-tutorial
    // controls, the second exit, and return/close.
    bool Release(int32_t mx, int32_t my) {
        if (help_) {
            help_ = false;
            return true;
        }
        dragSound_ = false;
        dragMusic_ = false;
        // The strip is 24 pixels high from 18 below the bottom bar's top, and 280 wide. For
        // example, a 600-pixel screen with a 100-pixel bar gives y 518 to 542. It returns false so
        // the remaining events wait for the next frame.
        const int32_t stripTop = Layout.screenHeight - BottomBarHeight() + 18;
        if (Inside(my, stripTop, stripTop + 24) && Inside(mx, Layout.interfaceX, Layout.interfaceX + 280)) {
            CheckMenuBarHover(mx, my);
            return false;
        }
        if (InSoundBand(mx, my)) {
            SetSound(mx - TrackX());
            PlaySFX("tutorialrespond");
        } else if (InMusicBand(mx, my)) {
            SetMusic(mx - TrackX());
        }
        const int32_t rx = mx - x_;
        const int32_t ry = my - y_;
        if (!tutorial_) {
            if (Inside(rx, kConfigButtonX, kConfigButtonRight) && Inside(ry, kKeysButtonY, kKeysButtonY + kConfigButtonHeight)) {
                ShowKeyBindingsScreen();
                return true;
            }
            if (Inside(rx, kConfigButtonX, kConfigButtonRight) &&
                Inside(ry, kPickupButtonY, kPickupButtonY + kConfigButtonHeight)) {
                ShowAutoPickupScreen();
                return true;
            }
            const int32_t toggle = SettingsToggleAt(rx, ry);
            // The large interface cannot be turned on here, so its box shows the size it needs
            // instead of flipping.
            if (toggle >= 0 && Toggles[toggle].value == &use2XUI && !LargeInterfaceOffered()) {
                // Not offered on this screen: say why instead of flipping it.
                help_ = true;
                helpText_ = LargeInterfaceTooBigText();
                helpX_ = x_ + Toggles[toggle].x;
                helpY_ = y_ + Toggles[toggle].y;
                return true;
            }
            if (toggle >= 0) {
                int32_t& value = *Toggles[toggle].value;
                // Any nonzero value becomes 0 and 0 becomes 1.
                value = value != 0 ? 0 : 1;
                // Only the interface-size toggle needs the layout reapplied at once.
                if (Toggles[toggle].value == &use2XUI) ApplyInterfaceSizeSetting();
                return true;
            }
            // Clicking a "config" question block opens its text as help at the block's corner. The
            // first block that holds the point wins.
            for (const TextBlock& block : GetQuestionBlocks("config")) {
                if (Inside(rx, block.x, block.x + block.w) && Inside(ry, block.y, block.y + block.h)) {
                    help_ = true;
                    helpText_ = block.text;
                    helpX_ = x_ + block.x;
                    helpY_ = y_ + block.y;
                    return true;
                }
            }
            // The first exit exists only outside the tutorial. Just Quit asks first; otherwise the
            // game is left with a save.
            if (first_.StrictlyContains(mx, my)) {
                PlaySFX("click");
                if (exits_.first == SettingsExitKind::JustQuit) {
                    JustQuit();
                } else {
                    SaveOnLeaveFlag = true;
                    result_ = 1;
                }
                return true;
            }
        }
        if (second_.StrictlyContains(mx, my)) {
            PlaySFX("click");
            SecondExit();
            return true;
        }
        // The close corner is the 22-by-22 square at the panel's top right (strict bounds), where
        // DrawCloseButton draws at width-20.
        if (return_.StrictlyContains(mx, my) ||
            (StrictlyInside(rx, kSettingsPanelWidth - 22, kSettingsPanelWidth) && StrictlyInside(ry, 0, 22))) {
            PlaySFX("click");
            result_ = 0;
        }
        return true;
    }

    // Two confirmations are asked. A nonzero answer to either closes the window with 0, and play
    // goes on. Whether the autosave is this hero's is read before his own save is deleted.
    // SaveOnLeaveFlag is cleared so leaving writes no save.
    void JustQuit() {
        if (ShowDialog("Are you sure you want to Just Quit? YOUR GAME WILL NOT BE SAVED AND WILL BE DELETED! FOR REAL.",
                       "ui/dialog_but_yea", "ui/dialog_but_nay") != 0 ||
            ShowDialog("Are you 100% REALLY, REALLY sure you want to Kill This Character, Permanently, And Irrevocably?",
                       "ui/dialog_but_yea", "ui/dialog_but_nay") != 0) {
            result_ = 0;
            return;
        }
        ShowDialog("Okay, you asked for it...", "ui/dialog_but_ok", nullptr);
        // The autosave goes too, but only when it is this hero's: another hero's autosave
        // is not ours to delete.
        const bool autosaveIsOurs = AutosaveRecordIsCurrentHero();
        if (CurrentPlayer != nullptr && !CurrentPlayer->saveName.empty()) {
            DeleteSaveGame(CurrentPlayer->saveName.c_str(), true);
        }
        if (autosaveIsOurs) DeleteSaveGame("autosave.sav", true);
        SaveOnLeaveFlag = false;
        result_ = 1;
    }

    // Save and continue acts only for a living hero; with no hero or a dead one, nothing happens
    // and the window stays open. A failed save is reported, and the window still closes with 0.
    // Leaving the tutorial clears TutorialContinueFlag and returns 1.
    void SecondExit() {
        switch (exits_.second) {
            case SettingsExitKind::PermadeathSaveAndQuit:
                SaveOnLeaveFlag = true;
                result_ = 1;
                break;
            case SettingsExitKind::SaveAndContinue:
                if (CurrentPlayer != nullptr && CurrentPlayer->dead == 0) {
                    if (!SaveGame(CurrentPlayer->saveName.c_str())) {
                        const std::string text = "Your game could not be saved: " + LastSaveGameError() +
                                                 ". Your last save is kept.";
                        ShowDialog(text.c_str(), "ui/dialog_but_ok", nullptr);
                    }
                    result_ = 0;
                }
                break;
            case SettingsExitKind::LeaveTutorial:
                TutorialContinueFlag = 0;
                result_ = 1;
                break;
            default:
                break;
        }
    }

    // result_ stays -1 while the window is open, and Run returns as soon as it is 0 or more.
    bool tutorial_ = false;
    bool permadeath_ = false;
    SettingsExitButtons exits_{};
    AutoSurface check_, panel_, thumb_, dimmer_;
    TwoStateButton keys_, pickup_, first_, second_, return_;
    int32_t x_ = 0, y_ = 0;
    // Pixels from TrackX, from 0 to kSliderTrackLength.
    int32_t soundOffset_ = 0, musicOffset_ = 0;
    bool dragSound_ = false, dragMusic_ = false;
    // True while a help box shows. It blocks slider input until the next release, which closes it.
    bool help_ = false;
    std::string helpText_;
    int32_t helpX_ = 0, helpY_ = 0;
    int32_t result_ = -1;
};

}  // namespace

// Clamped to 0..100 at the track's ends and linear between them. The integer division truncates,
// so converting a volume to an offset and back can come out lower.
int32_t SliderVolumeFromOffset(int32_t offset) {
    if (offset <= 0) return 0;
    if (offset >= kSliderTrackLength) return 100;
    return offset * 100 / kSliderTrackLength;
}

// The inverse of SliderVolumeFromOffset, clamped the same way and also truncating.
int32_t SliderOffsetFromVolume(int32_t volume) {
    if (volume <= 0) return 0;
    if (volume >= 100) return kSliderTrackLength;
    return volume * kSliderTrackLength / 100;
}

const SettingsToggle* GetSettingsTogglesForTests() { return Toggles; }

// Offered when it is already on, so it can always be turned off, or when the screen is large
// enough for it.
bool LargeInterfaceOffered() {
    return use2XUI != 0 || LargeInterfaceFits(Layout.screenWidth, Layout.screenHeight);
}

std::string LargeInterfaceTooBigText() {
    return "The large interface needs a screen of at least " + std::to_string(LargeInterfaceMinWidth()) + " by " +
           std::to_string(LargeInterfaceMinHeight()) + " pixels; choose a larger resolution at start-up to use it.";
}

// Returns the first toggle whose strict box holds the point, or -1. With AutoClick at (146, 15),
// the point (150, 20) returns 0.
int32_t SettingsToggleAt(int32_t rx, int32_t ry) {
    for (int32_t i = 0; i < kSettingsToggleCount; ++i) {
        const SettingsToggle& t = Toggles[i];
        if (StrictlyInside(rx, t.x, t.x + kCheckSize) && StrictlyInside(ry, t.y, t.y + kCheckSize)) return i;
    }
    return -1;
}

// The tutorial takes precedence over permadeath. The tutorial hides the first button and places
// its other two differently from the two play layouts, which share their positions.
SettingsExitButtons ChooseSettingsExitButtons(bool permadeath, bool tutorial) {
    if (tutorial) {
        return {false, SettingsExitKind::JustQuit, SettingsExitKind::LeaveTutorial,
                "ui/gameplay/settings_button_justquit", "ui/gameplay/settings_tutorial_exit", 103, 307};
    }
    if (permadeath) {
        return {true, SettingsExitKind::JustQuit, SettingsExitKind::PermadeathSaveAndQuit,
                "ui/gameplay/settings_button_justquit", "ui/gameplay/settings_button_saveandquit", 190, 374};
    }
    return {true, SettingsExitKind::SaveAndQuit, SettingsExitKind::SaveAndContinue, "ui/gameplay/settings_save_quit",
            "ui/gameplay/settings_save_continue", 190, 374};
}

// A thumbnail-sized rectangle centred on the hero's pixel on the screen: tiles from the view's
// origin times the tile size, less the view's pixel scroll, plus his offset. For example, x 10,
// originX 4, tileWidth 32, pixelX 8 and offsetX 0 give 184. With no hero it stays at the screen's
// corner.
SDL_Rect SaveThumbnailSourceRect() {
    SDL_Rect r = {0, 0, kSaveThumbnailWidth, kSaveThumbnailHeight};
    const Player* hero = CurrentPlayer;
    if (hero == nullptr) return r;
    const MapView& v = Layout.view;
    const int32_t hx = (hero->x - v.originX) * v.tileWidth - v.pixelX + static_cast<int32_t>(hero->offsetX);
    const int32_t hy = (hero->y - v.originY) * v.tileHeight - v.pixelY + static_cast<int32_t>(hero->offsetY);
    r.x = static_cast<Sint16>(hx - kSaveThumbnailWidth / 2);
    r.y = static_cast<Sint16>(hy - kSaveThumbnailHeight / 2);
    return r;
}

// The surface is made once and reused. If it cannot be made, nothing is captured.
void CaptureSaveThumbnail() {
    if (SaveThumbnailSurface == nullptr) {
        SaveThumbnailSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, kSaveThumbnailWidth, kSaveThumbnailHeight, 32,
                                                    0xFF0000, 0xFF00, 0xFF, 0);
        if (SaveThumbnailSurface == nullptr) return;
    }
    RefreshSaveThumbnail();
}

// With a hero, the level is redrawn with the tooltip and cursor off, and both flags are restored
// afterwards. Without one, whatever is on the screen is copied. The thumbnail is cleared to black
// first.
void RefreshSaveThumbnail() {
    if (SaveThumbnailSurface == nullptr || ScreenSurface == nullptr) return;
    if (CurrentPlayer != nullptr) {
        // A fresh frame of the level without any window, tooltip or mouse pointer over it.
        const bool slot = TooltipSlotFree;
        const bool pointer = CursorVisible;
        TooltipSlotFree = false;
        CursorVisible = false;
        DrawGameScreen();
        CursorVisible = pointer;
        TooltipSlotFree = slot;
    }
    SDL_FillRect(SaveThumbnailSurface, nullptr, 0);
    SDL_Rect source = SaveThumbnailSourceRect();
    SDL_Rect at = {0, 0, 0, 0};
    // Parts of the rectangle off the screen stay black.
    if (source.x < 0) {
        at.x = static_cast<Sint16>(-source.x);
        source.w = static_cast<Uint16>(source.w + source.x);
        source.x = 0;
    }
    if (source.y < 0) {
        at.y = static_cast<Sint16>(-source.y);
        source.h = static_cast<Uint16>(source.h + source.y);
        source.y = 0;
    }
    SDL_BlitSurface(ScreenSurface, &source, SaveThumbnailSurface, &at);
}

// The thumbnail is taken before the window is built. It therefore shows the level before the
// constructor resets the hero's drawing offsets.
int32_t ShowSettingsScreen() {
    if (PlayWindowReplacement replacement = GetPlayWindowReplacement()) return replacement(PlayWindow::Settings);
    CaptureSaveThumbnail();
    SettingsWindow window;
    return window.Run();
}

// Returns a new surface, or null if it cannot be made. It is filled with the veil colour and given
// a per-surface alpha, so drawing it over the label dims it.
SDL_Surface* MakeLargeInterfaceVeil() {
    SDL_Surface* veil = SDL_CreateRGBSurface(SDL_SWSURFACE, kLargeLabelW, kLargeLabelH, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    if (veil == nullptr) return nullptr;
    SDL_FillRect(veil, nullptr, SDL_MapRGB(veil->format, kLargeInterfaceVeil.r, kLargeInterfaceVeil.g, kLargeInterfaceVeil.b));
    SDL_SetAlpha(veil, SDL_SRCALPHA, kLargeInterfaceVeilAlpha);
    return veil;
}
