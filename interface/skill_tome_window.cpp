// The skill tome window: the hero's skills five at a time with their abilities by level.
#include <SDL.h>

#include <string>

#include "core/input_log.h"
#include "interface/cursor.h"
#include "core/key_bindings.h"
#include "shell/shell_services.h"
#include "creatures/player.h"
#include "creatures/skill_db.h"
#include "interface/dialogs.h"
#include "interface/game_frame.h"
#include "interface/hud.h"
#include "interface/hud_belts.h"
#include "interface/layout.h"
#include "interface/menu_bar.h"
#include "interface/menu_frame.h"
#include "interface/skill_tome.h"
#include "interface/window_art.h"
#include "interface/play_field_cover.h"
#include "media/font.h"
#include "media/image.h"
#include "media/screen.h"
#include "media/surface.h"
#include "media/text.h"
#include "media/tooltip.h"

// Runs the skill tome as a modal loop over the live play screen: each frame it redraws the game,
// the tome, its five visible rows of skills with their abilities by level and, when open, the belt
// picker, then handles the queued input. Clicks and keys go to the shared helpers in
// skill_tome.cpp, so learning, scrolling and belt placement change the hero and TomeScroll
// directly and show on the next frame. SkillTomeOpenings counts each call, including those handed
// to a window replacement. The learn highlight is registered as a shared bob on entry and
// unregistered whichever way the loop ends.
int32_t SkillTomeOpenings = 0;

namespace {

constexpr int32_t kIcon = kTomeAbilitySide;
// Shown instead of the full tooltip for abilities above the hero's level in their skill.
constexpr const char* kUnknownAbility = "You do not know anything about this ability yet.";

// Loaded anew on each opening and freed when the window returns; up and down hold the four arrow
// pictures that TomeArrowPicture indexes.
struct TomeArt {
    AutoSurface select, dither, learn0, learn1, background;
    AutoSurface widgets[8];
    AutoSurface up[4], down[4];
    TomeArt() {
        select.Reset(LoadImage("ui/ability_quickbar_select.png"));
        dither.Reset(LoadImage("ui/64x64_dither.png"));
        learn0.Reset(LoadImage("ui/gameplay/skilltome_learn0.png"));
        learn1.Reset(LoadImage("ui/gameplay/skilltome_learn1.png"));
        background.Reset(LoadImage("ui/gameplay/skilltome_bg.png"));
        for (int i = 0; i < 8; ++i) {
            widgets[i].Reset(LoadImage(("ui/gameplay/skilltome_skillwidget" + std::to_string(i + 1) + ".png").c_str()));
        }
        for (int i = 0; i < 4; ++i) {
            up[i].Reset(LoadImage(("ui/gameplay/skilltome_arrowbutton_up" + std::to_string(i) + ".png").c_str()));
            down[i].Reset(LoadImage(("ui/gameplay/skilltome_arrowbutton_down" + std::to_string(i) + ".png").c_str()));
        }
    }
};

// Where an ability of shown row r lies: its square's top-left corner.
bool AbilitySquare(const AbilityRecord* ability, const SkillTomePlaces& tome, int32_t r, int32_t* x, int32_t* y) {
    // Levels outside 0..7 have no square, so such abilities are neither drawn nor clickable.
    if (ability->level < 0 || ability->level > 7) return false;
    const SDL_Rect square = tome.AbilityRect(r, ability->level);
    *x = square.x;
    *y = square.y;
    return true;
}

// True when the click lies in the ability belt row (the belt geometry of the bottom bar).
int32_t AbilityBeltSlotAt(int32_t mx, int32_t my) {
    // Returns the index of the first belt slot whose cell, edges included, holds the point, or -1;
    // the cell is 64 or 32 pixels depending on whether the interface is large.
    const int32_t cell = Layout.largeInterface != 0 ? 64 : 32;
    for (int32_t i = 0; i < kBeltSlotCount; ++i) {
        const HudPoint p = BeltSlotOrigin(true, i);
        if (PointInRect(mx, my, p.x, p.y, p.x + cell, p.y + cell)) return i;
    }
    return -1;
}

}  // namespace

void ShowSkillTome() {
    ++SkillTomeOpenings;
    // A hover left by the menu-bar click that closed an earlier window is no click on this one.
    MenuBarHover = false;
    // A replacement handles the whole window; the art, cover and bob are then never set up.
    if (PlayWindowReplacement replacement = GetPlayWindowReplacement()) {
        replacement(PlayWindow::SkillTome);
        return;
    }
    TomeArt art;
    // Input queued before the window opened is dropped so that it cannot act on the tome.
    FlushInput();
    DiscardPendingEvents();
    AttachSkillTomeLearnSprite();
    RegisterSharedBob(&SkillTomeLearnBob);
    // Starts with an empty rectangle and is moved to the window's bounds each frame.
    PlayFieldWindowCover cover(0, 0, 0, 0);
    for (bool open = true; open;) {
        // A menu-bar click below goes to CheckMenuBarHover; once MenuBarHover is set, the window
        // closes at the top of the next frame.
        if (MenuBarHover) break;
        Player* hero = CurrentPlayer;
        const SkillTomePlaces tome =
            SkillTomeLayout(art.background ? art.background->h : kSkillTomeHeight);
        const int32_t left = tome.left;
        const SDL_Rect& close = tome.close;
        int mx = 0, my = 0;
        const Uint8 buttons = LoggedGetMouseState(&mx, &my);
        const bool held = (buttons & SDL_BUTTON(1)) != 0;
        cover.Move(left, tome.top, tome.width, tome.height);

        DrawGameScreen();
        DrawPicture(art.background, left, tome.top);
        DrawCloseButton(close.x, close.y);
        const int32_t upX = tome.arrowX, upY = tome.upY, downY = tome.downY;
        const bool onUp = PointInRect(mx, my, upX, upY, upX + 32, upY + 40);
        const bool onDown = PointInRect(mx, my, upX, downY, upX + 32, downY + 40);
        DrawPicture(art.up[TomeArrowPicture(true, onUp, held)], upX, upY);
        DrawPicture(art.down[TomeArrowPicture(false, onDown, held)], upX, downY);

        AbilityRecord* hovered = nullptr;
        AbilityRecord* learnable = nullptr;
        // With seven slots and TomeScroll at most 2, the rows shown are slots TomeScroll to
        // TomeScroll + 4, for example slots 2 to 6 at the bottom of the list.
        for (int32_t slot = TomeScroll; hero != nullptr && slot < TomeScroll + kTomeRows && slot < kBuildSkillCount;
             ++slot) {
            const int32_t rowTop = tome.RowTop(slot - TomeScroll);
            // The frame is drawn before the empty-slot check, so an empty skill slot still shows
            // its frame.
            DrawPicture(art.widgets[0], left + 24, rowTop + 48);
            const int32_t skillId = hero->skillIds[slot];
            if (skillId == kNoSkillId) continue;
            // The row's heading: the skill's name and the hero's level in it, above its frame.
            if (const SkillRecord* skill = FindSkillById(skillId)) {
                const std::string label = skill->name + "  " + std::to_string(hero->GetSkillLevel(skillId));
                const SDL_Color ink = {70, 45, 20, 0};  // dark brown: readable on the parchment
                const SDL_Rect at =
                    tome.NameRect(slot - TomeScroll, TextWidth(label, LabelFont), TextHeight(label, LabelFont));
                DrawText(at.x, at.y, label, ink, nullptr, LabelFont);
            }
            for (AbilityRecord* ability : AbilityList) {
                int32_t x = 0, y = 0;
                if (ability == nullptr || ability->skillId != skillId ||
                    !AbilitySquare(ability, tome, slot - TomeScroll, &x, &y)) {
                    continue;
                }
                DrawPicture(ability->LargeIconPicture(), x, y);
                const bool pointerOn = PointInRect(mx, my, x, y, x + kIcon, y + kIcon);
                // Dimmed while not yet learned: at skill level 2 the abilities of levels 2 and up
                // are dithered.
                if (hero->GetSkillLevel(skillId) <= ability->level) DrawPicture(art.dither, x, y);
                if (AbilityLearnable(ability)) {
                    // Under the pointer a learnable square shows the learn picture; elsewhere the
                    // bob is moved there, so with several learnable squares the bob sits on the
                    // last one visited and is drawn once after the loop.
                    if (pointerOn) {
                        DrawPicture(art.learn1, x, y);
                    } else {
                        SkillTomeLearnBob.x = x;
                        SkillTomeLearnBob.y = y;
                        learnable = ability;
                    }
                }
                if (pointerOn) hovered = ability;
            }
        }
        if (learnable != nullptr && SkillTomeLearnBob.sprite != nullptr) SkillTomeLearnBob.Draw();
        if (hero != nullptr) {
            DrawMediumTextRightAligned(left + 512, tome.pointsY, "Skill points:");
            DrawMediumText(left + 520, tome.pointsY, std::to_string(hero->skillPoints).c_str());
        }
        if (Layout.abilityPickerOpen != 0) {
            DrawAbilityPicker(Layout.abilityPickerSlot);
            // The picker lies over the tome's lowest rows: an ability of the picker under the
            // pointer is what the pointer rests on (a click there picks it), not the tome's
            // ability hidden below it.
            if (AbilityPickerAt(Layout.abilityPickerSlot, mx, my) != nullptr) hovered = nullptr;
            // The play screen below drew the picker's tooltip already, but the tome covers it:
            // it is drawn again on top.
            if (hovered == nullptr) ShowAbilityPickerTooltip(Layout.abilityPickerSlot);
        }
        // At skill level 2 a level-2 ability, the next to learn, gets its full tooltip, while
        // levels 3 and up show only their name and kUnknownAbility.
        if (hovered != nullptr) {
            if (hero != nullptr && hero->GetSkillLevel(hovered->skillId) < hovered->level) {
                DrawTooltip(hovered->name.c_str(), nullptr, kUnknownAbility);
            } else {
                DrawAbilityTooltip(MakeAbilityTooltipInfo(*hovered), false);
            }
        }
        UpdateMouseCursor();
        AdvanceFrame();

        SDL_Event event;
        // Only key releases and button releases act; every other event is read and dropped.
        while (open && LoggedPollEvent(&event)) {
            if (event.type == SDL_KEYUP) {
                const SDL_keysym& key = event.key.keysym;
                if (key.sym == SDLK_ESCAPE || KeyBindingMatches(kBindSkills, key)) {
                    open = false;
                } else if (key.sym == SDLK_UP || KeyBindingMatches(kBindUp, key)) {
                    ScrollTome(-1);
                } else if (key.sym == SDLK_DOWN || KeyBindingMatches(kBindDown, key)) {
                    ScrollTome(1);
                }
                continue;
            }
            if (event.type != SDL_MOUSEBUTTONUP) continue;
            if (event.button.button == SDL_BUTTON_WHEELUP) {
                ScrollTome(-1);
                continue;
            }
            if (event.button.button == SDL_BUTTON_WHEELDOWN) {
                ScrollTome(1);
                continue;
            }
            if (event.button.button != SDL_BUTTON_LEFT) continue;
            const int32_t x = event.button.x;
            const int32_t y = event.button.y;
            if (Layout.abilityPickerOpen != 0) {
                // While the picker is open, any left click goes to it and closes it; the break
                // leaves the remaining events for the next frame.
                PickAbilityForBeltSlot(Layout.abilityPickerSlot);
                break;
            }
            const int32_t beltSlot = AbilityBeltSlotAt(x, y);
            // A click on a belt cell opens the picker for that slot only when some skill slot has
            // a belt-ready ability.
            if (beltSlot >= 0 && CountSkillSlotsWithAbilities() > 0) {
                Layout.abilityPickerOpen = 1;
                Layout.abilityPickerSlot = beltSlot;
                break;
            }
            if (PointInRect(x, y, close.x, close.y, close.x + close.w, close.y + close.h)) {
                open = false;
            } else if (PointInRect(x, y, upX, upY, upX + 32, upY + 40)) {
                ScrollTome(-1);
            } else if (PointInRect(x, y, upX, downY, upX + 32, downY + 40)) {
                ScrollTome(1);
            } else if (MenuBarIndexAt(x, y) >= 0) {
                CheckMenuBarHover(x, y);
            } else if (hero != nullptr) {
                // Every learnable ability under the click is learned; each one spends a point, and
                // the scan goes on with the updated hero.
                for (int32_t slot = TomeScroll; slot < TomeScroll + kTomeRows && slot < kBuildSkillCount; ++slot) {
                    for (AbilityRecord* ability : AbilityList) {
                        int32_t ax = 0, ay = 0;
                        if (ability == nullptr || ability->skillId != hero->skillIds[slot] ||
                            !AbilitySquare(ability, tome, slot - TomeScroll, &ax, &ay)) {
                            continue;
                        }
                        if (PointInRect(x, y, ax, ay, ax + kIcon, ay + kIcon) && AbilityLearnable(ability)) {
                            LearnAbility(ability);
                        }
                    }
                }
            }
        }
    }
    UnregisterSharedBob(&SkillTomeLearnBob);
}
