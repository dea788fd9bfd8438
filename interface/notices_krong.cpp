// The two notices with tables in them: the Anvil of Krong's verdict on an artifact, and a
// recipe found on a bookshelf. Both borrow the tooltip module's icons, colours and boxes.
#include "interface/notices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/input_log.h"
#include "creatures/damage_type.h"
#include "interface/game_frame.h"
#include "interface/inventory_window.h"
#include "interface/layout.h"
#include "items_fixtures/armour.h"
#include "items_fixtures/crafting.h"
#include "items_fixtures/item.h"
#include "items_fixtures/weapon.h"
#include "media/font.h"
#include "media/image.h"
#include "media/screen.h"
#include "media/sprite.h"
#include "media/surface.h"
#include "media/text.h"
#include "media/tooltip.h"
#include "media/alpha_blit.h"

// Indexed by FoundRecipe::tool, and ShowFoundRecipeNotice reads an entry only after checking that
// the tool is in 0..6; the entry becomes the hover title over the tool's picture.
const char* const kRecipeToolNames[kRecipeToolCount] = {
    "Modular Alchemy Kit",  "Porta-Still",    "Elven Ingot Grinder", "Dwarven Ingot Press", "Tinkerer Parts",
    "My Little Anvil Junior Smithing Kit", "n-Dimensional Lathe",
};


// Only DrawTitleTooltip sets this, and nothing here clears it, so it keeps the last title drawn
// even after later frames show no tooltip.
std::string LastNoticeTooltip;

namespace {

// Draws the whole picture with its top-left corner at (x, y); a null picture or a missing screen
// draws nothing.
void Blit(SDL_Surface* picture, int32_t x, int32_t y) {
    if (picture == nullptr || ScreenSurface == nullptr) return;
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    BlitPicture(picture, nullptr, ScreenSurface, &at);
}

// Only type 1 that really is a Weapon, or type 2 that really is an Armour, yields a record; any
// other type, or a type that disagrees with the dynamic class, yields null, which callers read as
// "not an artifact".
const ArtifactRecord* ArtifactOf(Item* item) {
    if (item == nullptr) return nullptr;
    if (item->type == 1) {
        if (Weapon* weapon = dynamic_cast<Weapon*>(item)) return &weapon->artifactRecord;
    } else if (item->type == 2) {
        if (Armour* armour = dynamic_cast<Armour*>(item)) return &armour->artifactRecord;
    }
    return nullptr;
}

// The title-only tooltip of the pointed-at thing, when the frame has not shown one yet.
void DrawTitleTooltip(const std::string& title) {
    // TooltipSlotFree says this frame has drawn no tooltip yet; taking it here stops a second
    // tooltip from being drawn over the first.
    if (!TooltipSlotFree) return;
    TooltipSlotFree = false;
    LastNoticeTooltip = title;
    DrawTooltip(title.c_str(), nullptr, nullptr);
}

// The contrast ratio of a colour against black, as the web's accessibility guidelines reckon
// it from the colour's relative luminance.
double RatioOnBlack(SDL_Color colour) {
    auto linear = [](Uint8 v) {
        const double c = v / 255.0;
        // Worked through: white gives luminance 1 and a ratio of 1.05 / 0.05 = 21, while black
        // gives 0.05 / 0.05 = 1; DrawKrongRow compares the result against 4.5.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
    return (luminance + 0.05) / 0.05;
}

void Fill(int32_t x, int32_t y, int32_t w, int32_t h, Uint8 r, Uint8 g, Uint8 b) {
    // Boxes with zero or negative width or height draw nothing.
    if (ScreenSurface == nullptr || w <= 0 || h <= 0) return;
    SDL_Rect box = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    SDL_FillRect(ScreenSurface, &box, SDL_MapRGB(ScreenSurface->format, r, g, b));
}

// The strip under a row of the verdict, across the text column.
constexpr int32_t kKrongStripLeft = 302;
// The strip is 212 pixels wide, from 302 to 514 relative to the background, just covering the
// 304..512 column the verdict text is wrapped in.
constexpr int32_t kKrongStripRight = 514;

// One row of the verdict: each icon with its value beside it in its own colour. The icons and
// colours are the tooltip's, made to be read on its black, so the row lies on a black strip;
// a value too dark to read on black (under 4.5 to 1) stands on a white tag of its own.

void DrawKrongRow(const std::vector<KrongEntry>& row, int32_t x, int32_t top) {
    const int32_t n = static_cast<int32_t>(row.size());
    // The strip starts one pixel above the row and is 18 high, the same step ShowKrongDialog moves
    // down by, so the strips of consecutive rows touch.
    Fill(x + kKrongStripLeft, top - 1, kKrongStripRight - kKrongStripLeft, 18, 0, 0, 0);
    for (int32_t k = 0; k < n; ++k) {
        const int32_t iconX = x + KrongIconOffset(k, n);
        Blit(row[k].icon, iconX, top);
        const std::string value = std::to_string(row[k].value);
        if (RatioOnBlack(row[k].colour) < 4.5) {
            // The tag runs on a little past the value, short of the next icon.
            const int32_t textW = TextWidth(value, TickerFont);
            // room is the gap between neighbouring icons less the 18 pixels from icon to value.
            // For n = 2, s = 52, the offsets are 304 and 408, so room = 86 and the tag is textW +
            // 16 wide; it is never narrower than textW + 4.
            const int32_t room = KrongIconOffset(1, n) - KrongIconOffset(0, n) - 18;
            Fill(iconX + 16, top - 1, std::max(textW + 4, std::min(textW + 16, room)), 18, 255, 255, 255);
        }
        DrawText(iconX + 18, top, value, row[k].colour, ScreenSurface, TickerFont);
    }
}

bool Inside(int32_t mx, int32_t my, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return mx >= left && mx <= right && my >= top && my <= bottom;
}

Sprite* DefinitionIcon(const ItemDef* def) {
    if (def == nullptr || def->iconFile.empty()) return nullptr;
    return SpriteMgr_Find(def->iconFile.c_str());
}

}  // namespace

int32_t KrongIconOffset(int32_t k, int32_t n) {
    // A row with no entries returns the first place and avoids dividing by zero. For n = 3, s =
    // 208 / 6 = 34, so the icons sit at 304, 372 and 440.
    if (n <= 0) return 304;
    const int32_t s = 208 / (2 * n);
    return 304 + 2 * k * s;
}

std::vector<std::vector<KrongEntry>> KrongBonusRows(Item* item) {
    std::vector<std::vector<KrongEntry>> rows;
    const ArtifactRecord* record = ArtifactOf(item);
    // Non-artifacts and artifacts with no granted buff give no rows at all.
    if (record == nullptr || record->grantedBuff == nullptr) return rows;
    const Buff& bonus = *record->grantedBuff;
    std::vector<KrongEntry> row;
    // add keeps only nonzero values, and close pushes the row only when it is non-empty, so empty
    // categories drop out while the order stays damage, resistance, primary, secondary.
    auto add = [&row](int32_t tooltipRow, int32_t index, int32_t value) {
        if (value != 0) row.push_back({TooltipRowIcon(tooltipRow, index), value, TooltipRowColour(tooltipRow, index)});
    };
    auto close = [&rows, &row]() {
        if (!row.empty()) rows.push_back(row);
        // The row has already been copied into rows, so clearing it starts the next category
        // empty.
        row.clear();
    };
    for (int32_t t = 0; t < kDamageTypeCount; ++t) add(kTooltipRowDamage, t, bonus.damage[t]);
    close();
    for (int32_t t = 0; t < kDamageTypeCount; ++t) add(kTooltipRowResist, t, bonus.resist[t]);
    close();
    for (int32_t i = 0; i < kPrimaryStatCount; ++i) add(kTooltipRowBase, i, bonus.primaryMods[i]);
    close();
    for (int32_t i = 0; i < kSecondaryStatCount; ++i) add(kTooltipRowSecondary, i, bonus.secondaryMods[i]);
    close();
    return rows;
}

void ShowKrongDialog(Item* artifact, bool pleased, const char* text) {
    // The rows and power sentences are built once, before RunNotice, because the content lambda
    // below runs on every frame.
    const std::vector<std::vector<KrongEntry>> rows = KrongBonusRows(artifact);
    const ArtifactRecord* record = ArtifactOf(artifact);
    std::string powers[2];
    if (record != nullptr) {
        if (record->firstPower != nullptr) powers[0] = "It " + record->firstPower->description;
        if (record->secondPower != nullptr) powers[1] = "It " + record->secondPower->description;
    }
    RunNotice(NoticePictureOf(pleased ? kPictureKrongPleased : kPictureKrongDispleased),
              [&](int32_t x, int32_t y) {
                  DrawItemIcon(artifact, x + 153, y + 168);
                  const int32_t t =
                      DrawTextWrapped(text, x + 304, y + 192, x + 512, y + 200, TickerFont, kTextBlack, ScreenSurface);
                  // The value returned by the wrapped verdict is added to its top, and the first
                  // bonus row starts 18 pixels below that; each later row is 18 lower.
                  int32_t top = y + 192 + t + 18;
                  for (const std::vector<KrongEntry>& row : rows) {
                      DrawKrongRow(row, x, top);
                      top += 18;
                  }
                  for (const std::string& power : powers) {
                      // A missing power leaves its string empty and takes no space.
                      if (power.empty()) continue;
                      const int32_t h = DrawTextWrapped(power.c_str(), x + 304, top, x + 504, y + 200, TickerFont,
                                                        kTextBlack, ScreenSurface);
                      top += h + 18;
                  }
              });
}

// The last ingredient always lands at 236 whatever the count, so the ingredients stay packed
// towards the tool at 324. For n = 4 they sit at 20, 92, 164 and 236; for n = 1 the only one sits
// at 236.
int32_t RecipeIngredientX(int32_t i, int32_t n) { return 308 + 72 * (i - n); }

void ShowFoundRecipeNotice(const FoundRecipe& recipe) {
    // The background is read again on each call and freed when AutoSurface goes out of scope; if
    // it cannot be read, a message is printed and RunNotice gets null.
    AutoSurface background(LoadImage("ui/crafting/findrecipe_bg.png"));
    if (background.get() == nullptr) std::printf("Could not read the dialog picture ui/crafting/findrecipe_bg.png\n");
    const int32_t n = recipe.ingredientCount;
    const bool countKnown = n >= 1 && n <= 4;
    // The count picks one of the four overlays, so n = 3 gives kPictureRecipe3; a count outside
    // 1..4 draws neither overlay nor ingredients.
    SDL_Surface* overlay = countKnown ? NoticePictureOf(kPictureRecipe1 + n - 1) : nullptr;
    const bool toolKnown = recipe.tool >= 0 && recipe.tool < kRecipeToolCount;
    Sprite* outputIcon = DefinitionIcon(recipe.outputDef);
    RunNotice(background.get(), [&](int32_t x, int32_t y) {
        Blit(overlay, x, y);
        // On one line when it fits between the scroll's rolled ends (a fourteenth of its width
        // each), else wrapped there from a little higher.
        const int32_t inset = 496 / 14 + 8;
        if (TextWidth(recipe.outputName, MediumFont) <= 496 - 2 * inset) {
            DrawMediumTextCentered(x + 248, y + 15, recipe.outputName.c_str());
        } else {
            DrawTextWrappedCentered(recipe.outputName.c_str(), x + inset, y + 4, x + 496 - inset, y + 64, MediumFont,
                                    kTextBlack, ScreenSurface);
        }
        int mx = 0;
        int my = 0;
        // The pointer is read every frame, so the title follows it. Later checks overwrite earlier
        // ones, so the output box beats the tool, which beats an ingredient.
        LoggedGetMouseState(&mx, &my);
        std::string tooltip;
        if (countKnown) {
            for (int32_t i = 0; i < 4; ++i) {
                const ItemDef* ingredient = recipe.ingredients[i];
                if (ingredient == nullptr) continue;
                if (Sprite* icon = DefinitionIcon(ingredient)) icon->DrawFrame(x + RecipeIngredientX(i, n), y + 68, 0);
                // The hover box starts two pixels right of the icon and covers 65 by 65 pixels,
                // because Inside counts both edges.
                const int32_t left = x + 310 + 72 * (i - n);
                if (Inside(mx, my, left, y + 68, left + 64, y + 132)) tooltip = ingredient->name;
            }
        }
        if (toolKnown) {
            Blit(RecipeToolPicture(recipe.tool), x + 324, y + 68);
            if (Inside(mx, my, x + 324, y + 68, x + 388, y + 132)) tooltip = kRecipeToolNames[recipe.tool];
        }
        if (outputIcon != nullptr) outputIcon->DrawFrame(x + 414, y + 68, 0);
        // The output box is hoverable even without an icon; an empty name yields no tooltip
        // because of the check below.
        if (Inside(mx, my, x + 414, y + 68, x + 478, y + 132)) tooltip = recipe.outputName;
        if (!tooltip.empty()) DrawTitleTooltip(tooltip);
    });
}

void ShowFindRecipeDialog(const Recipe* recipe) {
    FoundRecipe found;
    // With a null recipe, the -1 tool and the zero count show no tool picture, no overlay and no
    // ingredients.
    found.tool = -1;
    if (recipe != nullptr) {
        found.ingredientCount = recipe->inputCount;
        // At most four slots are copied, and no more than kRecipeInputSlots; any slot left over
        // stays null from FoundRecipe's initializer.
        for (int32_t i = 0; i < 4 && i < kRecipeInputSlots; ++i) found.ingredients[i] = recipe->inputDefs[i];
        if (!recipe->outputs.empty()) {
            found.outputName = recipe->outputs.front().name;
            found.outputDef = recipe->outputs.front().def;
        }
        // toolType is passed on unchecked; ShowFoundRecipeNotice range-checks it before use.
        found.tool = recipe->toolType;
    }
    ShowFoundRecipeNotice(found);
}
