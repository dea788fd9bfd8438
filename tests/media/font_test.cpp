// Opening the game font at its five sizes.
#include "media/font.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/fifo_watch.h"
#include "support/platform_fixtures.h"
#include "support/run_game.h"

namespace {

const char* const kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TTF_Font* const* const kHandles[] = {&LargeFont, &MediumFont, &AltMediumFont, &TickerFont, &SmallFont};

class FontTest : public testing::Test {
protected:
    void TearDown() override { FreeFonts(); }
    TempDir tmp_;

    static bool HasSystemFont() { return static_cast<bool>(std::ifstream(kSystemFont, std::ios::binary)); }
    // Writes the system font where the game looks for its own.
    bool PlaceSystemFontAsGameFont() {
        std::ifstream src(kSystemFont, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(src)), std::istreambuf_iterator<char>());
        return !bytes.empty() && MakeFileWithParents(tmp_.file("fonts/Austin.ttf"), bytes);
    }
};

TEST_F(FontTest, MissingFontFileFailsAndLeavesNoHandle) {
    ScopedWorkingDir cwd(tmp_.path());
    ASSERT_TRUE(cwd.ok());
    // The game cannot start without it: the reason is an error, on standard error.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadFonts());
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Couldn't load font"), std::string::npos) << out;
    for (TTF_Font* const* handle : kHandles) EXPECT_EQ(*handle, nullptr);
}

TEST_F(FontTest, UnreadableFontFileFails) {
    ASSERT_TRUE(MakeFileWithParents(tmp_.file("fonts/Austin.ttf"), "not a font at all"));
    ScopedWorkingDir cwd(tmp_.path());
    ASSERT_TRUE(cwd.ok());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadFonts());
    testing::internal::GetCapturedStderr();
    for (TTF_Font* const* handle : kHandles) EXPECT_EQ(*handle, nullptr);
}

// A named pipe, a folder or a file far larger than any font where the font should be is named
// in the error, never opened: a pipe would block the start for ever.
TEST_F(FontTest, APipeAFolderOrAHugeFileAsTheFontIsRefusedWithoutOpeningIt) {
    ASSERT_TRUE(MakeFileWithParents(tmp_.file("fonts/keep.txt"), ""));
    ScopedWorkingDir cwd(tmp_.path());
    ASSERT_TRUE(cwd.ok());
    struct Case {
        const char* label;
        const char* said;
    };
    const Case cases[] = {{"pipe", "fonts/Austin.ttf is not a regular file"},
                          {"folder", "fonts/Austin.ttf is not a regular file"},
                          {"huge", "fonts/Austin.ttf is larger than"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(system("rm -rf fonts/Austin.ttf"), 0);
        const std::string label = c.label;
        if (label == "pipe") {
            ASSERT_EQ(mkfifo("fonts/Austin.ttf", 0600), 0);
        }
        if (label == "folder") {
            ASSERT_EQ(mkdir("fonts/Austin.ttf", 0700), 0);
        }
        if (label == "huge") {
            ASSERT_TRUE(MakeFileWithParents("fonts/Austin.ttf", ""));
            ASSERT_EQ(truncate("fonts/Austin.ttf", 600ll << 20), 0);
        }
        FifoWatch watch({tmp_.file("fonts/Austin.ttf")});
        testing::internal::CaptureStderr();
        EXPECT_FALSE(LoadFonts());
        const std::string out = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(watch.Opened()) << "the pipe was opened";
        EXPECT_NE(out.find("Couldn't load font"), std::string::npos) << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        for (TTF_Font* const* handle : kHandles) EXPECT_EQ(*handle, nullptr);
    }
    ASSERT_EQ(system("rm -rf fonts/Austin.ttf"), 0);
}

TEST_F(FontTest, OpensFiveHandlesAtTheirSizes) {
    if (!HasSystemFont()) GTEST_SKIP() << "no system font to stand in for the game font";
    ASSERT_TRUE(PlaceSystemFontAsGameFont());
    ScopedWorkingDir cwd(tmp_.path());
    ASSERT_TRUE(cwd.ok());

    ASSERT_TRUE(LoadFonts());
    for (TTF_Font* const* handle : kHandles) ASSERT_NE(*handle, nullptr);
    EXPECT_NE(MediumFont, AltMediumFont);
    EXPECT_GT(TTF_FontHeight(LargeFont), TTF_FontHeight(MediumFont));
    EXPECT_EQ(TTF_FontHeight(MediumFont), TTF_FontHeight(AltMediumFont));
    EXPECT_GT(TTF_FontHeight(MediumFont), TTF_FontHeight(TickerFont));
    EXPECT_GT(TTF_FontHeight(TickerFont), TTF_FontHeight(SmallFont));

    // Loading again replaces the handles.
    ASSERT_TRUE(LoadFonts());
    for (TTF_Font* const* handle : kHandles) EXPECT_NE(*handle, nullptr);
}

// SDL_ttf counts its users. Another user in the process (the art maker's labels) that starts
// SDL_ttf before the game's fonts and stops it while they are open must not take them down: the
// game holds a reference of its own, so the library stays up and its faces stay usable.
TEST_F(FontTest, AnotherUserOfTheTrueTypeLibraryStoppingLeavesTheFontsOpen) {
    if (!HasSystemFont()) GTEST_SKIP() << "no system font to stand in for the game font";
    ASSERT_TRUE(PlaceSystemFontAsGameFont());
    ScopedWorkingDir cwd(tmp_.path());
    ASSERT_TRUE(cwd.ok());

    ASSERT_EQ(TTF_Init(), 0);  // the other user, first
    ASSERT_TRUE(LoadFonts());
    TTF_Quit();  // the other user is done
    ASSERT_TRUE(TTF_WasInit()) << "the game's fonts lost their library";
    SDL_Color white = {255, 255, 255, 0};
    SDL_Surface* text = TTF_RenderUTF8_Solid(MediumFont, "Vaultmere", white);
    ASSERT_NE(text, nullptr) << TTF_GetError();
    EXPECT_GT(text->w, 0);
    SDL_FreeSurface(text);

    // And the other way round: the fonts loaded again while the other user comes and goes.
    ASSERT_TRUE(LoadFonts());
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Quit();
    EXPECT_TRUE(TTF_WasInit());
    for (TTF_Font* const* handle : kHandles) EXPECT_NE(*handle, nullptr);
}

}  // namespace
