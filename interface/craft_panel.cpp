// The crafting panel: its art, drawing, clicks and dragging.
#include "interface/craft_panel.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "creatures/damage_type.h"
#include "creatures/player.h"
#include "interface/hud.h"
#include "interface/play_field_cover.h"
#include "interface/ui_services.h"
#include "items_fixtures/crafting.h"
#include "items_fixtures/item.h"
#include "items_fixtures/item_db.h"
#include "items_fixtures/toolkit_window.h"
#include "media/font.h"
#include "media/image.h"
#include "media/screen.h"
#include "media/sprite.h"
#include "media/text.h"
#include "media/tooltip.h"
#include "platform/platform.h"
#include "media/alpha_blit.h"

std::vector<CraftDrawCall>* CraftDrawRecorder = nullptr;

namespace {

constexpr int32_t kRows = 6;
// The background's size when its picture is missing (that of the shipped picture): five rows of
// 88 pixels from 60, and a column of eight 56-pixel tabs every 58 pixels from 36, low enough to
// stand above the large interface's bottom bar on a 720-pixel screen.
constexpr int32_t kPanelWidth = 640;
constexpr int32_t kPanelHeight = 504;
constexpr int32_t kTabX = 40;
constexpr int32_t kTabTop = 36;
constexpr int32_t kTabPitch = 58;
constexpr int32_t kTabSize = 56;
constexpr int32_t kRowTop = 60;
constexpr int32_t kRowPitch = 88;
// The scroll column on the right: top, page up, up, down, page down, bottom.
constexpr int32_t kScrollX = 508;
constexpr int32_t kScrollTop[6] = {140, 176, 212, 308, 344, 380};

// One picture of the panel: its file name (for the recorder) and its surface (null when the
// art is missing, or before LoadCraftPanelArt).
struct PanelPicture {
    std::string file;
    SDL_Surface* surface = nullptr;
};

struct PanelArt {
    bool loaded = false;
    PanelPicture background;
    PanelPicture close[2];  // normal, under the pointer
    PanelPicture scroll[6][3];  // top, page up, up, down, page down, bottom
    PanelPicture craft[3];
    PanelPicture filters[3][3];  // ingredients, skill, secret
    PanelPicture toggle[2];
    PanelPicture rows[4];
    PanelPicture rowsHighlighted[4];
    PanelPicture have;
    PanelPicture lack;
};
PanelArt Art;

// The tab pictures of one toolkit window: missing, present, active.
struct TabArt {
    const ToolkitLayout* layout = nullptr;
    PanelPicture pictures[3];
};
std::vector<TabArt> Tabs;

void Load(PanelPicture& picture, const std::string& file) {
    picture.file = file;
    if (!Art.loaded || file.empty() || !WarnIfArtMissing(file.c_str())) return;
    const std::string path = GetResourceFilename(file.c_str());
    picture.surface = LoadImage(path.c_str());
}

void Put(const PanelPicture& picture, int32_t x, int32_t y) { CraftBlit(picture.file.c_str(), picture.surface, x, y); }

const TabArt& TabFor(const ToolkitWindow& window) {
    for (const TabArt& tab : Tabs) {
        if (tab.layout == window.layout) return tab;
    }
    TabArt tab;
    tab.layout = window.layout;
    if (window.layout != nullptr) {
        Load(tab.pictures[0], window.layout->missing);
        Load(tab.pictures[1], window.layout->present);
        Load(tab.pictures[2], window.layout->active);
    }
    Tabs.push_back(tab);
    return Tabs.back();
}

void EnsureArt();

int32_t PanelWidth() {
    EnsureArt();
    return Art.background.surface != nullptr ? Art.background.surface->w : kPanelWidth;
}
int32_t PanelHeight() {
    EnsureArt();
    return Art.background.surface != nullptr ? Art.background.surface->h : kPanelHeight;
}

bool Inside(int32_t x, int32_t y, int32_t left, int32_t top, int32_t width, int32_t height) {
    return x >= left && x <= left + width && y >= top && y <= top + height;
}

bool InBox(int32_t x, int32_t y, const CraftPanelBox& box) { return Inside(x, y, box.x, box.y, box.w, box.h); }

CraftPanelBox Moved(CraftPanelBox box, int32_t dx, int32_t dy) {
    box.x += dx;
    box.y += dy;
    return box;
}

// The windows that stand for the panel's tabs, in list order.
std::vector<ToolkitWindow*> TabWindows() {
    std::vector<ToolkitWindow*> tabs;
    for (ToolkitWindow& window : ToolkitWindows) {
        if (window.kind != "lutefisk") tabs.push_back(&window);
    }
    return tabs;
}

int32_t ShownCount() {
    if (CurrentPlayer == nullptr || CraftPanel.tool < 0 || CraftPanel.tool >= kToolTypeCount) return 0;
    return static_cast<int32_t>(CurrentPlayer->craftableRecipes[CraftPanel.tool].size());
}

void CurrentFromMiddle(bool clearWhenNone) {
    const int32_t index = ShownRecipeAt(CraftPanel.scroll + 2);
    if (index >= 0) {
        CraftPanel.current = index;
    } else if (clearWhenNone) {
        CraftPanel.current = -1;
    }
}

// The icon frame of a definition (loaded once through an item of it).
SDL_Surface* DefinitionIcon(const ItemDef* definition) {
    if (definition == nullptr) return nullptr;
    if (definition->iconSprite == nullptr || definition->iconGeneration != SpriteMgr_Generation()) {
        Item probe(definition);
    }
    Sprite* sprite = definition->iconSprite;
    if (sprite == nullptr || sprite->frameCount == 0) return nullptr;
    sprite->Resolve();
    const int32_t frame = definition->iconNo >= 0 && definition->iconNo < sprite->frameCount ? definition->iconNo : 0;
    return sprite->frames[frame];
}

// The tooltip of an ingredient or output box: the item's name beside the pointer, when no other
// tooltip has been drawn this frame.
void ShowNameTooltip(const std::string& name, int32_t mouseX, int32_t mouseY) {
    if (name.empty() || !TooltipSlotFree) return;
    if (CraftDrawRecorder != nullptr) CraftDrawRecorder->push_back(CraftDrawCall{"tooltip " + name, mouseX, mouseY});
    if (ScreenSurface != nullptr) DrawTooltip(name.c_str(), nullptr, nullptr);
    TooltipSlotFree = false;
}

// The name of a tool tab: the toolkit's item name, else its tag.
std::string TabLabel(const ToolkitWindow& window) {
    for (const ItemDef* definition : ItemDefLists.toolkits) {
        if (definition != nullptr && window.layout != nullptr && definition->toolkitLayout == window.layout) {
            return definition->name;
        }
    }
    std::string label = window.kind;
    if (!label.empty()) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    return label;
}

const char* const kScrollLabels[6] = {"To the top", "Page up", "Up one", "Down one", "Page down", "To the bottom"};
const char* const kFilterLabels[3] = {"Only recipes with the ingredients at hand",
                                      "Only recipes your skill can make", "Show secret recipes"};

// The name under the pointer among row k's ingredient and output boxes, or empty.
std::string RowTooltipName(const Recipe& recipe, int32_t k, int32_t px, int32_t py, int32_t mouseX, int32_t mouseY) {
    const int32_t top = py + 67 + 88 * k;
    if (mouseY < top || mouseY > top + 64) return std::string();
    const int32_t n = std::min(recipe.inputCount, kRecipeInputSlots);
    for (int32_t j = 0; j < n; ++j) {
        const int32_t left = px + 408 + 72 * (j - n);
        if (mouseX >= left && mouseX <= left + 64) {
            const ItemDef* input = recipe.inputDefs[j];
            return input != nullptr ? input->name : recipe.inputNames[j];
        }
    }
    if (mouseX >= px + 432 && mouseX <= px + 496 && !recipe.outputs.empty()) {
        const RecipeOutput& output = recipe.outputs[0];
        return output.def != nullptr ? output.def->name : output.name;
    }
    return std::string();
}

// The skill readout of row k (the hero's value, the statistic's icon, the value the recipe needs
// and its mark) from its left to its right edge, relative to the panel's corner.
CraftPanelBox SkillReadoutBox(int32_t k) { return CraftPanelBox{412, 122 + 88 * k, 80, 22}; }

// What row k's skill readout says, in words: shown while the pointer rests on it.
std::string SkillReadoutText(const Recipe& recipe) {
    const int32_t level = CraftingLevel(CurrentPlayer, recipe.toolTag);
    const int32_t stat = CraftingStatOfTag(recipe.toolTag);
    std::string statName = stat == kStatSmithing   ? "Smithing"
                           : stat == kStatTinkerer ? "Tinkering"
                           : stat == kStatLathe    ? "Lathe"
                                                   : "Alchemy";
    if (recipe.toolTag == "ingot") statName = "Smithing or Tinkering";
    std::string text = statName + ": yours " + std::to_string(level);
    if (!recipe.outputs.empty()) {
        const int32_t needed = recipe.outputs[0].skill;
        text += ", this recipe needs " + std::to_string(needed) + (level >= needed ? " (enough)" : " (too low)");
    }
    return text;
}

void DrawRow(const Recipe& recipe, int32_t recipeIndex, int32_t k, int32_t px, int32_t py) {
    const int32_t n = std::min(recipe.inputCount, kRecipeInputSlots);
    const int32_t rowX = px + 112;
    const int32_t rowY = py + 60 + 88 * k;
    if (n >= 1) Put(recipeIndex == CraftPanel.current ? Art.rowsHighlighted[n - 1] : Art.rows[n - 1], rowX, rowY);
    for (int32_t j = 0; j < n; ++j) {
        const ItemDef* input = recipe.inputDefs[j];
        CraftBlit(("input " + recipe.inputNames[j]).c_str(), DefinitionIcon(input), px + 408 + 72 * (j - n), py + 67 + 88 * k);
        Put(InventoryHasItem(input) ? Art.have : Art.lack, px + 72 * (j - n + 6), py + 123 + 88 * k);
    }
    if (!recipe.outputs.empty() && recipe.outputs[0].def != nullptr) {
        const CraftPanelBox icon = CraftPanelOutputBox(k);
        CraftBlit(("output " + recipe.outputs[0].name).c_str(), DefinitionIcon(recipe.outputs[0].def), px + icon.x,
                  py + icon.y);
    }
}

// The skill check of row k: the governing statistic's icon with the hero's value left of it,
// the value the recipe needs and its mark. Drawn after the craft button, whose frame runs
// along the foot of the middle row's readout, so that no part of it covers the figures.
void DrawRowReadout(const Recipe& recipe, int32_t k, int32_t px, int32_t py) {
    const int32_t rowX = px + 112;
    const int32_t rowY = py + 60 + 88 * k;
    const int32_t level = CraftingLevel(CurrentPlayer, recipe.toolTag);
    const int32_t stat = CraftingStatOfTag(recipe.toolTag);
    CraftBlit(("skill icon " + std::to_string(stat)).c_str(), TooltipRowIcon(kTooltipRowSecondary, stat), rowX + 319,
              rowY + 65);
    const std::string value = std::to_string(level);
    if (CraftDrawRecorder != nullptr) CraftDrawRecorder->push_back(CraftDrawCall{"skill value " + value, rowX + 319, rowY + 65});
    if (ScreenSurface != nullptr) DrawSkillReadoutValue(value.c_str(), rowX + 317, rowY + 62, ScreenSurface);
    if (!recipe.outputs.empty()) {
        const int32_t needed = recipe.outputs[0].skill;
        if (ScreenSurface != nullptr) DrawNeededSkillValue(std::to_string(needed).c_str(), rowX + 345, rowY + 62, ScreenSurface);
        Put(level >= needed ? Art.have : Art.lack, rowX + 358, rowY + 65);
    }
}

}  // namespace

void DrawNeededSkillValue(const char* value, int32_t centre, int32_t y, SDL_Surface* surface) {
    if (value == nullptr || MediumFont == nullptr) return;
    DrawTextOutlined(centre - TextWidth(value, MediumFont) / 2, y, value, kNeededSkillValueColour,
                     kSkillReadoutValueEdge, kSkillReadoutValueEdgeWidth, surface, MediumFont);
}

void DrawSkillReadoutValue(const char* value, int32_t right, int32_t y, SDL_Surface* surface) {
    if (value == nullptr || MediumFont == nullptr) return;
    DrawTextOutlined(right - TextWidth(value, MediumFont), y, value, kSkillReadoutValueColour, kSkillReadoutValueEdge,
                     kSkillReadoutValueEdgeWidth, surface, MediumFont);
}

void CraftBlit(const char* what, SDL_Surface* picture, int32_t x, int32_t y) {
    if (CraftDrawRecorder != nullptr) CraftDrawRecorder->push_back(CraftDrawCall{what != nullptr ? what : "", x, y});
    if (picture == nullptr || ScreenSurface == nullptr) return;
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    BlitPicture(picture, nullptr, ScreenSurface, &at);
}

namespace {

// Names every picture, and loads them once LoadCraftPanelArt has run.
void SetUpArt() {
    Load(Art.background, "ui/crafting/craft_panel.png");
    for (int32_t s = 0; s < 2; ++s) Load(Art.close[s], "ui/crafting/craft_close" + std::to_string(s) + ".png");
    const char* const scrolls[6] = {"top", "pageup", "up", "down", "pagedown", "bot"};
    for (int32_t b = 0; b < 6; ++b) {
        for (int32_t s = 0; s < 3; ++s) {
            Load(Art.scroll[b][s], std::string("ui/crafting/uber_") + scrolls[b] + std::to_string(s) + ".png");
        }
    }
    const char* const filters[3] = {"ingredients", "skill", "secret"};
    for (int32_t s = 0; s < 3; ++s) {
        Load(Art.craft[s], "ui/crafting/craft_button" + std::to_string(s) + ".png");
        for (int32_t f = 0; f < 3; ++f) {
            Load(Art.filters[f][s], std::string("ui/crafting/filter_") + filters[f] + std::to_string(s) + ".png");
        }
    }
    for (int32_t s = 0; s < 2; ++s) Load(Art.toggle[s], "ui/crafting/toggle_list-grid" + std::to_string(s) + ".png");
    for (int32_t n = 0; n < 4; ++n) {
        const std::string stem = "ui/crafting/recipes_" + std::to_string(n + 1) + "ingredient_widget";
        Load(Art.rows[n], stem + ".png");
        Load(Art.rowsHighlighted[n], stem + "_highlight.png");
    }
    Load(Art.have, "ui/icons/icon_check.png");
    Load(Art.lack, "ui/icons/icon_x.png");
}

bool ArtNamed = false;

// The pictures are read when the open panel is first drawn or measured, not when the game
// starts: a game that never opens the panel never holds them.
void EnsureArt() {
    if (ArtNamed) return;
    SetUpArt();
    ArtNamed = true;
}

}  // namespace

static void Release(PanelPicture& picture) {
    if (picture.surface != nullptr) SDL_FreeSurface(picture.surface);
    picture.surface = nullptr;
}

// Every picture the panel holds goes back to the heap: at exit, before the lists that hold them
// are destroyed, and before the pictures are read again.
static void FreePanelPictures() {
    for (TabArt& tab : Tabs) {
        for (PanelPicture& picture : tab.pictures) Release(picture);
    }
    Tabs.clear();
    Release(Art.background);
    for (PanelPicture& picture : Art.close) Release(picture);
    for (auto& button : Art.scroll) {
        for (PanelPicture& picture : button) Release(picture);
    }
    for (PanelPicture& picture : Art.craft) Release(picture);
    for (auto& filter : Art.filters) {
        for (PanelPicture& picture : filter) Release(picture);
    }
    for (PanelPicture& picture : Art.toggle) Release(picture);
    for (PanelPicture& picture : Art.rows) Release(picture);
    for (PanelPicture& picture : Art.rowsHighlighted) Release(picture);
    Release(Art.have);
    Release(Art.lack);
    ArtNamed = false;
}

// Each call reads the pictures afresh from the data tree mounted then: what an earlier call read
// (or found missing, under another tree) is let go of, never kept in their place.
void LoadCraftPanelArt() {
    if (!Art.loaded) std::atexit(FreePanelPictures);
    FreePanelPictures();
    Art.loaded = true;  // named again, and read, at the first use
}

CraftPanelBox CraftPanelBounds() { return CraftPanelBox{0, 0, PanelWidth(), PanelHeight()}; }

CraftPanelBox CraftPanelTabBox(int32_t tab) { return CraftPanelBox{kTabX, kTabTop + kTabPitch * tab, kTabSize, kTabSize}; }

int32_t CraftPanelTabCount() {
    const int32_t windows = static_cast<int32_t>(TabWindows().size());
    int32_t fitting = 0;
    while (fitting < windows) {
        const CraftPanelBox box = CraftPanelTabBox(fitting);
        if (box.y + box.h > PanelHeight()) break;
        ++fitting;
    }
    return fitting;
}

int32_t CraftPanelVisibleRows() {
    return std::max(0, std::min(kRows, (PanelHeight() - kRowTop) / kRowPitch));
}

CraftPanelBox CraftPanelOutputBox(int32_t row) { return CraftPanelBox{424, 69 + kRowPitch * row, 64, 64}; }

CraftPanelBox CraftPanelFilterBox(int32_t filter) {
    static const int32_t kLeft[3] = {111, 219, 291};
    static const int32_t kWidth[3] = {106, 70, 106};
    if (filter < 0 || filter >= 3) return CraftPanelBox{};
    return CraftPanelBox{kLeft[filter], 31, kWidth[filter], 20};
}

CraftPanelBox CraftPanelCraftButtonBox() { return CraftPanelBox{408, 232, 192, 88}; }

CraftPanelBox CraftPanelCloseBox() { return CraftPanelBox{508, 0, 22, 22}; }

CraftPanelBox CraftPanelScrollBox(int32_t button) {
    if (button < 0 || button >= 6) return CraftPanelBox{};
    return CraftPanelBox{kScrollX, kScrollTop[button], 64, 32};
}

void DrawCraftPanel(int32_t mouseX, int32_t mouseY) {
    if (!CraftPanel.open) return;
    EnsureArt();
    // The panel keeps above the bottom bar (its life and mana, buttons and portrait).
    CraftPanel.y = WindowTopAboveBottomBar(CraftPanel.y, PanelHeight());
    const int32_t px = CraftPanel.x;
    const int32_t py = CraftPanel.y;
    // The label of the control under the pointer, shown after the rows.
    std::string label;
    Put(Art.background, px, py);
    CoverWithHudWindow(px, py, CraftPanelBounds().w, CraftPanelBounds().h);
    const CraftPanelBox close = Moved(CraftPanelCloseBox(), px, py);
    Put(Art.close[InBox(mouseX, mouseY, close) ? 1 : 0], close.x, close.y);
    const bool filterOn[3] = {CraftPanel.filterIngredients, CraftPanel.filterSkill, CraftPanel.filterSecret};
    for (int32_t f = 0; f < 3; ++f) {
        const CraftPanelBox box = Moved(CraftPanelFilterBox(f), px, py);
        const bool over = InBox(mouseX, mouseY, box);
        if (over) label = kFilterLabels[f];
        Put(Art.filters[f][over ? 2 : (filterOn[f] ? 1 : 0)], box.x, box.y);
    }
    const std::vector<ToolkitWindow*> tabs = TabWindows();
    const int32_t tabCount = CraftPanelTabCount();
    for (int32_t i = 0; i < tabCount; ++i) {
        const ToolkitWindow& window = *tabs[static_cast<size_t>(i)];
        const TabArt& art = TabFor(window);
        const CraftPanelBox tab = Moved(CraftPanelTabBox(i), px, py);
        const bool over = InBox(mouseX, mouseY, tab);
        if (over) label = TabLabel(window);
        int32_t state = 0;
        if (ToolTypeOfTag(window.kind) == CraftPanel.tool) {
            state = 2;
        } else if (FindToolkitOfKind(window.kind.c_str()) != nullptr) {
            state = over ? 2 : 1;
        }
        Put(art.pictures[state], tab.x, tab.y);
    }
    // Row k shows the shown recipe at scroll + k; positions outside the list stay empty.
    const int32_t rows = CraftPanelVisibleRows();
    for (int32_t k = 0; k < rows; ++k) {
        const int32_t index = ShownRecipeAt(CraftPanel.scroll + k);
        if (index < 0) continue;
        DrawRow(Recipes[static_cast<size_t>(index)], index, k, px, py);
    }
    // The craft button frames the middle row's output (the recipe it makes); the scroll buttons
    // stand on it where the two meet, and take the clicks there.
    const CraftPanelBox button = Moved(CraftPanelCraftButtonBox(), px, py);
    bool overScroll = false;
    for (int32_t b = 0; b < 6; ++b) overScroll = overScroll || InBox(mouseX, mouseY, Moved(CraftPanelScrollBox(b), px, py));
    // Greyed while the middle row's recipe cannot be made (no recipe there, its kit or an
    // ingredient missing): lit, and brighter under the pointer, once it can.
    const bool canCraft = RecipeCanBeMadeNow(ShownRecipeAt(CraftPanel.scroll + 2));
    Put(Art.craft[!canCraft ? 2 : (InBox(mouseX, mouseY, button) && !overScroll ? 1 : 0)], button.x, button.y);
    for (int32_t k = 0; k < rows; ++k) {
        const int32_t index = ShownRecipeAt(CraftPanel.scroll + k);
        if (index >= 0) DrawRowReadout(Recipes[static_cast<size_t>(index)], k, px, py);
    }
    for (int32_t b = 0; b < 6; ++b) {
        const CraftPanelBox scroll = Moved(CraftPanelScrollBox(b), px, py);
        const bool over = InBox(mouseX, mouseY, scroll);
        if (over) label = kScrollLabels[b];
        Put(Art.scroll[b][over ? 1 : 0], scroll.x, scroll.y);
    }
    // Tooltips last, over the rows.
    for (int32_t k = 0; k < rows; ++k) {
        const int32_t index = ShownRecipeAt(CraftPanel.scroll + k);
        if (index < 0) continue;
        const Recipe& recipe = Recipes[static_cast<size_t>(index)];
        // The readout's numbers lie over the foot of the output's box: they take the pointer.
        if (InBox(mouseX, mouseY, Moved(SkillReadoutBox(k), px, py))) {
            label = SkillReadoutText(recipe);
            break;
        }
        const std::string name = RowTooltipName(recipe, k, px, py, mouseX, mouseY);
        if (!name.empty()) {
            label = name;
            break;
        }
    }
    ShowNameTooltip(label, mouseX, mouseY);
}

bool ClickCraftPanel(int32_t x, int32_t y) {
    if (!CraftPanel.open) return false;
    const int32_t rx = x - CraftPanel.x;
    const int32_t ry = y - CraftPanel.y;
    if (rx < 0 || ry < 0 || rx > PanelWidth() || ry > PanelHeight()) return false;
    if (InBox(rx, ry, CraftPanelCloseBox())) {
        CraftPanel.open = false;
        return true;
    }
    // The tabs answer where they are drawn.
    const std::vector<ToolkitWindow*> tabs = TabWindows();
    const int32_t tabCount = CraftPanelTabCount();
    for (int32_t i = 0; i < tabCount; ++i) {
        if (InBox(rx, ry, CraftPanelTabBox(i))) {
            const int32_t tool = ToolTypeOfTag(tabs[static_cast<size_t>(i)]->kind);
            if (tool >= 0) CraftPanel.tool = tool;
            CraftPanel.scroll = -2;
            return true;
        }
    }
    bool* const filters[3] = {&CraftPanel.filterIngredients, &CraftPanel.filterSkill, &CraftPanel.filterSecret};
    for (int32_t f = 0; f < 3; ++f) {
        if (!InBox(rx, ry, CraftPanelFilterBox(f))) continue;
        *filters[f] = !*filters[f];
        if (CurrentPlayer != nullptr) CurrentPlayer->RefreshCraftableRecipes();
        return true;
    }
    int32_t scrollButton = -1;
    for (int32_t b = 0; b < 6 && scrollButton < 0; ++b) {
        if (InBox(rx, ry, CraftPanelScrollBox(b))) scrollButton = b;
    }
    if (scrollButton >= 0) {
        const int32_t count = ShownCount();
        const int32_t last = std::max(-2, count - 3);
        int32_t& scroll = CraftPanel.scroll;
        switch (scrollButton) {
            case 0:
                scroll = -2;
                CurrentFromMiddle(false);
                break;
            case 1:
                scroll = std::max(-2, scroll - 6);
                CurrentFromMiddle(true);
                break;
            case 2:
                scroll = std::max(-2, scroll - 1);
                CurrentFromMiddle(false);
                break;
            case 3:
                scroll = std::max(-2, std::min(scroll + 1, last));
                CurrentFromMiddle(false);
                break;
            case 4:
                scroll = std::max(-2, std::min(scroll + 6, last));
                CurrentFromMiddle(false);
                break;
            default: {
                scroll = last;
                const int32_t lastIndex = ShownRecipeAt(count - 1);
                if (lastIndex >= 0) CraftPanel.current = lastIndex;
                break;
            }
        }
        return true;
    }
    if (InBox(rx, ry, CraftPanelCraftButtonBox())) {
        const int32_t index = ShownRecipeAt(CraftPanel.scroll + 2);
        // No recipe in the middle row: the button does nothing.
        if (index < 0) return true;
        CraftPanel.current = index;
        CraftRecipeFromPanel(index);
    }
    return true;
}

int32_t BeginCraftPanelDrag(int32_t x, int32_t y) {
    if (!CraftPanel.open) return 0;
    const int32_t px = CraftPanel.x;
    const int32_t py = CraftPanel.y;
    if (x >= px + 105 && x <= px + std::min(398, PanelWidth()) && y >= py && y <= py + 28) {
        CraftPanel.grabX = x - px;
        CraftPanel.grabY = y - py;
        CraftPanel.dragging = true;
        return 1;
    }
    return 0;
}

void DragCraftPanel(int32_t x, int32_t y) {
    if (!CraftPanel.dragging) return;
    CraftPanel.x = x - CraftPanel.grabX;
    CraftPanel.y = WindowTopAboveBottomBar(y - CraftPanel.grabY, PanelHeight());
}
