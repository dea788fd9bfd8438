// The find-recipe notice draws each tool as the first picture of the tool's pair that the
// crafting panel's art holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../media/image_test_support.h"
#include "interface/hud.h"
#include "interface/inventory_window.h"

namespace media_test {
namespace {

class RecipeToolPictures : public DataFolderTest {};

TEST_F(RecipeToolPictures, EachToolShowsTheFirstPictureOfItsPair) {
    const char* const tools[] = {"alchemy_kit", "distilling_kit", "ingot_grinder", "ingot_press",
                                 "tinkerer_kit", "travel_anvil", "n-dimensional_lathe"};
    // Both pictures of every pair, each of its own width, so each surface is told apart.
    for (int32_t tool = 0; tool < 7; ++tool) {
        for (int32_t second = 0; second < 2; ++second) {
            const int width = 2 + 2 * tool + second;
            Put(std::string("ui/crafting/recipes_tools_") + tools[tool] + std::to_string(second) + ".png",
                EncodePng(width, 3, 4, std::vector<uint8_t>(static_cast<size_t>(width) * 3 * 4, 77)));
        }
    }
    Mount();
    LoadRecipeBookArt();
    for (int32_t tool = 0; tool < 7; ++tool) {
        SDL_Surface* picture = RecipeToolPicture(tool);
        ASSERT_NE(picture, nullptr) << tools[tool];
        EXPECT_EQ(picture->w, 2 + 2 * tool) << tools[tool];
    }
    EXPECT_EQ(RecipeToolPicture(-1), nullptr);
    EXPECT_EQ(RecipeToolPicture(7), nullptr);
}

// Each picture is read once and kept: a damaged one is reported once, not at every frame that
// asks for it, and a good one is the same surface at every use.
TEST_F(RecipeToolPictures, EachPictureIsReadOnceAndKept) {
    Put("ui/crafting/recipes_tools_alchemy_kit0.png", EncodePng(5, 3, 4, std::vector<uint8_t>(5 * 3 * 4, 9)));
    Put("ui/crafting/recipes_tools_distilling_kit0.png", "not a picture at all");
    Mount();
    LoadRecipeBookArt();
    testing::internal::CaptureStdout();
    SDL_Surface* first = RecipeToolPicture(0);
    for (int32_t frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(RecipeToolPicture(0), first);
        EXPECT_EQ(RecipeToolPicture(1), nullptr);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->w, 5);
    size_t reports = 0;
    const std::string report = "Could not load resource 'ui/crafting/recipes_tools_distilling_kit0.png'";
    for (size_t at = printed.find(report); at != std::string::npos; at = printed.find(report, at + 1)) ++reports;
    EXPECT_EQ(reports, 1u) << printed;
}

}  // namespace
}  // namespace media_test
