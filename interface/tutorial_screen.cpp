/*
 * The tutorial picker. It lists the loaded tutorials a page of kTutorialRows rows at a time over a
 * centred panel, scrolls the list with the arrow buttons or the mouse wheel, and plays the
 * tutorial whose row is clicked. Run loads the pictures and sets aside the player's key bindings,
 * autoloot switches and chosen-skill flags. It then loops, redrawing the back button and arrows
 * and acting on mouse releases, and puts everything back when the screen is left. Play builds a
 * training hero with MakeTrainingHero, hands the room to the menu hooks' game loop, and moves on
 * to the next tutorial while the continue flag is set.
 */
#include "interface/tutorial_screen.h"

#include "core/input_log.h"
#include "core/key_bindings.h"
#include "creatures/ability.h"
#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "interface/dialogs.h"
#include "interface/layout.h"
#include "interface/menu_frame.h"
#include "interface/menu_screen_art.h"
#include "interface/menu_screen_hooks.h"
#include "interface/screens.h"
#include "items_fixtures/inventory.h"
#include "items_fixtures/item_creation.h"
#include "items_fixtures/skill_item.h"
#include "levels/play_flags.h"
#include "levels/tutorial.h"
#include "media/font.h"
#include "media/image.h"
#include "media/music.h"
#include "media/screen.h"
#include "media/surface.h"
#include "media/text.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <map>
#include <vector>

// Shown by Play before the first tutorial that runs during each visit to this screen; Run resets
// noticeShown_ so the next visit shows it again.
const char* const kTutorialNoticeText =
    "You will use the default key bindings and autoloot will be turned off while you are learning about the "
    "horrors that await you in the Dungeon.  Don't worry, you can take all your customizations with you at "
    "the end of the school day.";

namespace {

// The number of autoloot switches swapped for zeros while the screen is open. The exchange hook
// hands back the values it replaced.
constexpr int32_t kAutoLootSwitchCount = 12;
// A row's name runs from 87 pixels into the row to the roller at its right end.
constexpr int32_t kNameLeft = 87;
// The name field is 496 - 87 = 409 pixels wide.
constexpr int32_t kNameRight = 496;

// The large font when the name fits between the icon and the roller, else the medium one.
TTF_Font* TutorialNameFont(const std::string& name) {
    int w = 0;
    int h = 0;
    // For example, a name measuring 380 pixels in the large font fits in the 409 and keeps it; one
    // measuring 450 pixels drops to the medium font. A failed measurement also drops to the medium
    // font, and a missing medium font falls back to the large one.
    if (LargeFont != nullptr && TTF_SizeUTF8(LargeFont, name.c_str(), &w, &h) == 0 && w <= kNameRight - kNameLeft) {
        return LargeFont;
    }
    return MediumFont != nullptr ? MediumFont : LargeFont;
}

// Puts a new SkillItem for the named ability into the first empty ability slot. If every slot is
// filled, nothing is added. An unknown name is only reported.
void PutAbilityOnBelt(Player* hero, const std::string& name) {
    AbilityRecord* ability = FindAbilityByName(name);
    if (ability == nullptr) {
        std::printf("Tutorial: no ability \"%s\"\n", name.c_str());
        return;
    }
    for (Item*& slot : hero->abilitySlots) {
        if (slot != nullptr) continue;
        slot = new SkillItem(ability);
        return;
    }
}

class TutorialScreen {
public:
    void Run();

private:
    int32_t Count() const { return static_cast<int32_t>(Tutorials.size()); }
    // Rows are 86 pixels apart, starting 77 pixels below the panel's top. For example, row 2 lies
    // at py_ + 249, and its size is the row widget picture's size.
    SDL_Rect RowRect(int32_t r) const {
        return PictureRect(widget_, px_ + 148, py_ + 77 + 86 * r);
    }
    SDL_Rect UpRect() const { return PictureRect(up_[0], px_ + 683, py_ + 281); }
    SDL_Rect DownRect() const { return PictureRect(down_[0], px_ + 683, py_ + 345); }
    // The back button sits at the screen's top-left corner, not relative to the panel.
    SDL_Rect BackRect() const { return PictureRect(back_[0], 0, 0); }
    void DrawTutorialList();
    void DrawArrow(AutoSurface* pictures, const SDL_Rect& box, bool canScroll, int32_t x, int32_t y, Uint8 buttons);
    void Play(int32_t index);
    SDL_Surface* Icon(Tutorial* t);

    AutoSurface back_[2];
    AutoSurface widget_;
    AutoSurface star_;
    AutoSurface panel_;
    AutoSurface up_[4];
    AutoSurface down_[4];
    // Holds each tutorial's icon after its first draw, including a null for a missing one. The
    // surfaces are freed at the end of Run.
    std::map<Tutorial*, SDL_Surface*> icons_;
    int32_t px_ = 0, py_ = 0;
    // The index of the tutorial in the top row. Scrolling keeps it between 0 and Count() -
    // kTutorialRows.
    int32_t first_ = 0;
    bool noticeShown_ = false;
};

SDL_Surface* TutorialScreen::Icon(Tutorial* t) {
    auto found = icons_.find(t);
    if (found != icons_.end()) return found->second;
    // An empty icon path, or a load that fails, is cached as null, so the load is not tried again
    // on every redraw.
    SDL_Surface* icon = t->icon.empty() ? nullptr : LoadImage(t->icon.c_str());
    icons_[t] = icon;
    return icon;
}

void TutorialScreen::DrawTutorialList() {
    const int32_t starWidth = star_ ? star_->w : 32;
    // The star-wide strip 116 pixels into the panel is painted black before the panel is laid over
    // it. Completed-tutorial stars are later drawn from 108 pixels in, partly over this strip.
    SDL_Rect strip = MakeRect(px_ + 116, py_ + 77, starWidth, 516);
    SDL_FillRect(MenuBackground, &strip, SDL_MapRGB(MenuBackground->format, 0, 0, 0));
    BlitPictureAt(panel_, MenuBackground, px_, py_);
    // The loop stops at the last tutorial, so a short final page leaves its lower rows empty. A
    // null entry leaves its row empty too.
    for (int32_t r = 0; r < kTutorialRows && first_ + r < Count(); ++r) {
        Tutorial* t = Tutorials[static_cast<size_t>(first_ + r)];
        if (t == nullptr) continue;
        const int32_t rowX = px_ + 148;
        const int32_t rowY = py_ + 77 + 86 * r;
        BlitPictureAt(widget_, MenuBackground, rowX, rowY);
        // A name longer than even the medium font allows is cut at the roller.
        SDL_Rect nameArea = MakeRect(rowX + kNameLeft, rowY, kNameRight - kNameLeft, 44);
        SDL_SetClipRect(MenuBackground, &nameArea);
        DrawText(rowX + kNameLeft, rowY + 5, t->name, kTextBlack, MenuBackground, TutorialNameFont(t->name));
        SDL_SetClipRect(MenuBackground, nullptr);
        if (!t->description.empty()) {
            // The description wraps inside the row's box from (87, 45) to (499, 64), in the ticker
            // font.
            DrawTextWrapped(t->description.c_str(), rowX + 87, rowY + 45, rowX + 499, rowY + 64, TickerFont, kTextBlack,
                            MenuBackground);
        }
        SDL_Surface* icon = Icon(t);
        if (icon != nullptr) {
            BlitPictureAt(icon, MenuBackground, rowX + 8, rowY + 10);
            QueueMenuRect(PictureRect(icon, rowX + 8, rowY + 10));
        }
        // A completed tutorial gets a gold star 40 pixels left of its row.
        if (t->completed != 0) {
            BlitPictureAt(star_, MenuBackground, rowX - 40, rowY + 6);
            QueueMenuRect(PictureRect(star_, rowX - 40, rowY + 6));
        }
    }
}

void TutorialScreen::DrawArrow(AutoSurface* pictures, const SDL_Rect& box, bool canScroll, int32_t x, int32_t y,
                               Uint8 buttons) {
    // Picks the arrow picture: 3 when the list cannot scroll that way, 2 when the pointer is over
    // the arrow with the left button held, 1 when it is over the arrow, and 0 otherwise.
    int32_t state = 3;
    if (canScroll) {
        const bool over = InRectWithEdges(box, x, y);
        state = over && (buttons & SDL_BUTTON(1)) != 0 ? 2 : (over ? 1 : 0);
    }
    BlitPictureAt(pictures[state], MenuBackground, box.x, box.y);
    QueueMenuRect(box);
}

void TutorialScreen::Play(int32_t index) {
    // The loop lets a finished tutorial run straight into the next one without going back to the
    // list.
    for (;;) {
        Tutorial* t = Tutorials[static_cast<size_t>(index)];
        BeginTutorial(t);
        // The previous run's notices, the continue flag and the open inventory and equipment panes
        // are cleared before the new hero is built.
        PendingTutorialNotices.clear();
        TutorialContinueFlag = 0;
        Layout.inventoryOpen = 0;
        Layout.equipmentOpen = 0;
        MakeTrainingHero(*t);
        if (CurrentPlayer != nullptr) {
            // The new hero's sliding offsets and the camera are zeroed, so the first frame starts
            // from the start square rather than the last run's view.
            CurrentPlayer->offsetX = 0.0f;
            CurrentPlayer->offsetY = 0.0f;
        }
        Layout.view.pixelX = 0;
        Layout.view.pixelY = 0;
        Layout.view.originX = 0;
        Layout.view.originY = 0;
        // Every hook is optional and is skipped when unset. This one places the hero in the
        // tutorial's room at its start square.
        if (MenuHooks.startTutorial != nullptr) MenuHooks.startTutorial(t->room.c_str(), t->playerStartX, t->playerStartY);
        if (!noticeShown_) {
            ShowDialog(kTutorialNoticeText, "ui/dialog_but_ok", nullptr);
            noticeShown_ = true;
        }
        if (MenuHooks.advanceTurn != nullptr) MenuHooks.advanceTurn();
        if (MenuHooks.runGameLoop != nullptr) MenuHooks.runGameLoop();
        StopMusic();
        if (MenuHooks.discardEvents != nullptr) MenuHooks.discardEvents();
        // The continue flag chains to the next tutorial, but only while one exists. After the last
        // tutorial the loop ends either way.
        if (TutorialContinueFlag != 0 && index + 1 < Count()) {
            ++index;
            continue;
        }
        break;
    }
    // After the tutorials, the title music returns and the list is redrawn, since a finished
    // tutorial may now show its star.
    PlayMusic("tunes/finaltitle.ogg", "", 0);
    DrawTutorialList();
    CopyMenuBackgroundToScreen();
}

void TutorialScreen::Run() {
    // Tutorials are loaded lazily on the first visit to the screen.
    if (!TutorialsLoaded) LoadTutorial();
    back_[0].Reset(LoadMenuPicture("ui/skillselect_back0.png", 128, 64, "Back"));
    back_[1].Reset(LoadMenuPicture("ui/skillselect_back2.png", 128, 64, "Back"));
    widget_.Reset(LoadMenuPicture("ui/menus/tutorial_widget0.png", 520, 80));
    star_.Reset(LoadMenuPicture("ui/menus/gold_star.png", 32, 32));
    panel_.Reset(LoadMenuPicture("ui/menus/tutorial_panel.png", 780, 600));
    for (int32_t s = 0; s < 4; ++s) {
        const std::string n = std::to_string(s);
        up_[s].Reset(LoadMenuPicture(("ui/gameplay/skilltome_arrowbutton_up" + n + ".png").c_str(), 32, 40, "Up"));
        down_[s].Reset(LoadMenuPicture(("ui/gameplay/skilltome_arrowbutton_down" + n + ".png").c_str(), 32, 40, "Down"));
    }
    // Without the panel picture, the panel is taken as 780 x 600. On a 1024 x 768 screen that
    // centres it at (122, 84).
    const int32_t pw = panel_ ? panel_->w : 780;
    const int32_t ph = panel_ ? panel_->h : 600;
    px_ = MenuScreenWidth() / 2 - pw / 2;
    py_ = MenuScreenHeight() / 2 - ph / 2;
    AutoSurface backdrop(DrawMenuBackground("ui/menus/menubg_sepia.png", "ui/menus/title_tutorials.png"));
    // If the background cannot be built, the screen returns before bindings or switches are
    // touched, so there is nothing to restore.
    if (!backdrop || !SetMenuBackgrounds(backdrop, false)) {
        FreeMenuBackgrounds();
        return;
    }
    first_ = 0;
    noticeShown_ = false;
    DrawTutorialList();
    CopyMenuBackgroundToScreen();
    PresentFrame(ScreenSurface);
    SDL_Delay(10);

    // The player's own bindings, switches and skill flags, put back when the screen is left;
    // the configuration file keeps them meanwhile.
    KeyBindingMap keptBindings = InitKeyBindings();
    std::vector<int32_t> keptAutoLoot;
    if (MenuHooks.exchangeAutoLoot != nullptr) {
        // The autoloot switches are turned off for the tutorials. The previous values come back
        // from the exchange and are reinstated on leaving.
        keptAutoLoot = MenuHooks.exchangeAutoLoot(std::vector<int32_t>(kAutoLootSwitchCount, 0));
    }
    if (MenuHooks.holdConfigValues != nullptr) {
        // The autoloot pointer is passed only when the switches were actually exchanged; otherwise
        // keptAutoLoot is empty.
        MenuHooks.holdConfigValues(&keptBindings, MenuHooks.exchangeAutoLoot != nullptr ? &keptAutoLoot : nullptr);
    }
    std::vector<uint8_t> keptChosen;
    // MakeTrainingHero clears and sets the chosen flags, so the player's flags are copied here, in
    // SkillDB order.
    for (const SkillRecord& record : SkillDB) keptChosen.push_back(record.chosen);

    // -1 matches neither 0 nor 1, so the back button is drawn on the first pass. It is reset after
    // a tutorial, which has redrawn the whole screen.
    int32_t overBack = -1;
    for (bool leave = false; !leave;) {
        int x = 0, y = 0;
        const Uint8 buttons = LoggedGetMouseState(&x, &y);
        const int32_t over = InRectWithEdges(BackRect(), x, y) ? 1 : 0;
        if (over != overBack) {
            overBack = over;
            BlitPictureAt(back_[over], MenuBackground, 0, 0);
            QueueMenuRect(BackRect());
        }
        DrawArrow(up_, UpRect(), first_ > 0, x, y, buttons);
        // With no more tutorials than rows, Count() - kTutorialRows is zero or less, so the down
        // arrow never enables.
        DrawArrow(down_, DownRect(), first_ < Count() - kTutorialRows, x, y, buttons);
        MenuDirtyFrames = 1;
        PresentMenuFrame();
        SDL_Event event;
        while (!leave && LoggedPollEvent(&event)) {
            // Escape acts on key release. Setting leave also stops the polling of this frame's
            // remaining events.
            if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE) {
                leave = true;
                continue;
            }
            if (event.type != SDL_MOUSEBUTTONUP) continue;
            const int32_t b = event.button.button;
            const int32_t ex = event.button.x;
            const int32_t ey = event.button.y;
            // The wheel scrolls wherever the pointer is; a left click scrolls only on an arrow.
            // The back button is tested first, then up, down and the rows.
            const bool up = b == SDL_BUTTON_WHEELUP || (b == SDL_BUTTON_LEFT && InRectWithEdges(UpRect(), ex, ey));
            const bool down = b == SDL_BUTTON_WHEELDOWN || (b == SDL_BUTTON_LEFT && InRectWithEdges(DownRect(), ex, ey));
            if (b == SDL_BUTTON_LEFT && InRectWithEdges(BackRect(), ex, ey)) {
                leave = true;
            } else if (up) {
                if (first_ > 0) {
                    --first_;
                    DrawTutorialList();
                    CopyMenuBackgroundToScreen();
                }
            } else if (down) {
                if (first_ < Count() - kTutorialRows) {
                    ++first_;
                    DrawTutorialList();
                    CopyMenuBackgroundToScreen();
                }
            } else if (b == SDL_BUTTON_LEFT) {
                for (int32_t r = 0; r < kTutorialRows; ++r) {
                    // Rows past the end of the list ignore clicks. After a tutorial, the rest of
                    // the rows are not tested for this release.
                    if (first_ + r >= Count() || !InRectWithEdges(RowRect(r), ex, ey)) continue;
                    Play(first_ + r);
                    overBack = -1;
                    break;
                }
            }
        }
    }

    // Leaving clears the tutorial flag and restores the bindings, switches and skill flags taken
    // before the loop.
    TutorialFlag = false;
    KeyBindingTable = keptBindings;
    if (MenuHooks.exchangeAutoLoot != nullptr) MenuHooks.exchangeAutoLoot(keptAutoLoot);
    if (MenuHooks.holdConfigValues != nullptr) MenuHooks.holdConfigValues(nullptr, nullptr);
    // The copy stops at the shorter of the two lengths, so a change in SkillDB's size cannot index
    // past either one.
    for (size_t i = 0; i < SkillDB.size() && i < keptChosen.size(); ++i) SkillDB[i].chosen = keptChosen[i];
    FreeMenuBackgrounds();
    // Cached icons are freed here. The AutoSurface members release their own pictures when the
    // screen object is destroyed.
    for (auto& icon : icons_) {
        if (icon.second != nullptr) SDL_FreeSurface(icon.second);
    }
    icons_.clear();
}

}  // namespace

// Makes a fresh hero and stores it in CurrentPlayer. At most kBuildSkillCount of the tutorial's
// skills are used.
void MakeTrainingHero(const Tutorial& tutorial) {
    Player* hero = new Player();
    CurrentPlayer = hero;
    hero->saveName = "herointraining.sav";
    hero->name = "Hero In Training";
    hero->female = 0;
    // Only the tutorial's skills are chosen: the starting kit follows the flags.
    ClearChosenSkills();
    const size_t count = tutorial.skills.size() < static_cast<size_t>(kBuildSkillCount)
                             ? tutorial.skills.size()
                             : static_cast<size_t>(kBuildSkillCount);
    // The first pass fills the skill slots in order and flags each known skill as chosen.
    for (size_t k = 0; k < count; ++k) {
        hero->skillIds[k] = tutorial.skills[k];
        SkillRecord* record = FindSkillById(tutorial.skills[k]);
        if (record != nullptr) record->chosen = 1;
    }
    // The second pass adds one level to the first slot holding each listed id. A skill listed
    // twice, say {A, A}, fills slots 0 and 1, but slot 0 receives both levels.
    for (size_t k = 0; k < count; ++k) {
        for (int32_t slot = 0; slot < kBuildSkillCount; ++slot) {
            if (hero->skillIds[slot] != tutorial.skills[k]) continue;
            hero->SetSkillLevel(slot, hero->skillLevels[slot] + 1);
            break;
        }
    }
    // The flag is already set while the kit and equipment are handed out, so code that checks it,
    // such as armour's OnEquip notifying the tutorial, treats this as a tutorial.
    TutorialFlag = true;
    hero->LoadAnimations(hero);
    hero->GiveStartingKit();
    for (const std::string& name : tutorial.equipment) hero->GiveEquipmentByName(name);
    for (const std::string& name : tutorial.items) {
        Item* item = CreateItemByName(name);
        if (item == nullptr) {
            std::printf("Tutorial: no item \"%s\"\n", name.c_str());
            continue;
        }
        // An item the inventory does not take is deleted here, so it is not leaked.
        if (!AddItemToInventory(item, 0)) delete item;
    }
    // Abilities go to the first free belt slots in the listed order.
    for (const std::string& name : tutorial.abilities) PutAbilityOnBelt(hero, name);
}

void ShowTutorialScreen() {
    // The screen object lasts for one visit, so its pictures and scroll position start fresh each
    // time.
    TutorialScreen screen;
    screen.Run();
}
