// Presenting the screen surface through OpenGL, and the fallback when OpenGL is missing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "media/opengl_present.h"

namespace {

bool DummyVideo() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && std::strcmp(driver, "dummy") == 0;
}

// The screen surface of OpenGL mode: 32 bits, bytes R, G, B, unused.
SDL_Surface* MakeScreenSurface(int w, int h) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0);
}

// A pattern that tells every row and column apart, with a red top-left pixel.
void DrawPattern(SDL_Surface* s) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            row[x] = SDL_MapRGB(s->format, static_cast<Uint8>(x * 7), static_cast<Uint8>(y * 5),
                                static_cast<Uint8>((x + y) * 3 + 40));
        }
    }
    reinterpret_cast<Uint32*>(s->pixels)[0] = SDL_MapRGB(s->format, 255, 0, 0);
    SDL_UnlockSurface(s);
}

void PixelRGB(SDL_Surface* s, int x, int y, Uint8* r, Uint8* g, Uint8* b) {
    SDL_LockSurface(s);
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 value = 0;
    std::memcpy(&value, p, s->format->BytesPerPixel);
    SDL_GetRGB(value, s->format, r, g, b);
    SDL_UnlockSurface(s);
}

class OpenGLPresentTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override {
        if (screen_) SDL_FreeSurface(screen_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Surface* screen_ = nullptr;
};

int ErrorsLeft = 0;
unsigned int VAULTMERE_GLAPI ThreeErrors() { return ErrorsLeft > 0 ? (--ErrorsLeft, 0x0502u) : 0u; }
unsigned int VAULTMERE_GLAPI ErrorForEver() { return 0x0505u; }  // GL_OUT_OF_MEMORY, again and again

// Pending errors are read until none is left, but never for ever.
TEST(OpenGLErrors, ClearingReadsPendingErrorsAndStopsAtTheCap) {
    ErrorsLeft = 3;
    EXPECT_EQ(ClearOpenGLErrors(ThreeErrors), 3);
    EXPECT_EQ(ErrorsLeft, 0);
    EXPECT_EQ(ClearOpenGLErrors(ThreeErrors), 0);
    EXPECT_EQ(ClearOpenGLErrors(ErrorForEver), kMaxOpenGLErrorReads);
    EXPECT_EQ(ClearOpenGLErrors(nullptr), 0);
}

TEST_F(OpenGLPresentTest, EntryPointsAreMissingWithoutAnOpenGLDriver) {
    if (!DummyVideo()) GTEST_SKIP() << "needs the dummy video driver";
    EXPECT_FALSE(LoadOpenGLEntryPoints());
    EXPECT_EQ(MissingOpenGLEntryPointForTests(), "glBegin");
    EXPECT_EQ(SDL_SetVideoMode(64, 48, 32, SDL_OPENGL), nullptr);  // no OpenGL here at all
}

// Without OpenGL the frame still reaches the window: InitOpenGLPresent sets a plain window of
// the same size and each frame is blitted there and flipped.
TEST_F(OpenGLPresentTest, WithoutOpenGLFramesAreShownThroughSDL) {
    if (!DummyVideo()) GTEST_SKIP() << "needs the dummy video driver";
    ASSERT_NE(SDL_SetVideoMode(64, 48, 32, 0), nullptr) << SDL_GetError();
    screen_ = MakeScreenSurface(64, 48);
    ASSERT_NE(screen_, nullptr);
    DrawPattern(screen_);

    EXPECT_FALSE(InitOpenGLPresent());
    EXPECT_FALSE(OpenGLPresentActiveForTests());
    SDL_Surface* window = SDL_GetVideoSurface();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->w, 64);
    EXPECT_EQ(window->h, 48);

    PresentScreenOpenGL(screen_);
    DrawScreenOpenGL(screen_);  // nothing to draw with: harmless
    PresentScreenOpenGL(nullptr);
    for (const auto& at : {std::make_pair(0, 0), std::make_pair(17, 9), std::make_pair(63, 47)}) {
        Uint8 r1, g1, b1, r2, g2, b2;
        PixelRGB(screen_, at.first, at.second, &r1, &g1, &b1);
        PixelRGB(window, at.first, at.second, &r2, &g2, &b2);
        EXPECT_EQ(r1, r2);
        EXPECT_EQ(g1, g2);
        EXPECT_EQ(b1, b2);
    }
    Uint8 r, g, b;
    PixelRGB(window, 0, 0, &r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
}

// Needs a real display with OpenGL: test.sh runs it under Xvfb (Mesa's software renderer) with
// VAULTMERE_GL_TEST=1 and SDL_VIDEODRIVER=x11. Asked for, it fails rather than skips when there
// is no such display. The quad drawn from the texture must give back the screen surface pixel for
// pixel, the top row at the top of the window.
TEST_F(OpenGLPresentTest, TheOpenGLPictureMatchesTheScreenSurface) {
    if (std::getenv("VAULTMERE_GL_TEST") == nullptr) {
        GTEST_SKIP() << "set VAULTMERE_GL_TEST=1 under a display with OpenGL";
    }
    ASSERT_FALSE(DummyVideo()) << "VAULTMERE_GL_TEST=1 needs a display: SDL_VIDEODRIVER=x11 under Xvfb";
    const int w = 1280;
    const int h = 720;  // not powers of two
    ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    ASSERT_NE(SDL_SetVideoMode(w, h, 32, SDL_OPENGL), nullptr) << SDL_GetError();
    screen_ = MakeScreenSurface(w, h);
    ASSERT_NE(screen_, nullptr);
    DrawPattern(screen_);
    ASSERT_TRUE(InitOpenGLPresent()) << MissingOpenGLEntryPointForTests();
    EXPECT_TRUE(OpenGLPresentActiveForTests());

    typedef void (*ReadPixelsFn)(int, int, int, int, unsigned, unsigned, void*);
    typedef void (*ReadBufferFn)(unsigned);
    auto readPixels = reinterpret_cast<ReadPixelsFn>(SDL_GL_GetProcAddress("glReadPixels"));
    auto readBuffer = reinterpret_cast<ReadBufferFn>(SDL_GL_GetProcAddress("glReadBuffer"));
    ASSERT_NE(readPixels, nullptr);
    ASSERT_NE(readBuffer, nullptr);

    DrawScreenOpenGL(screen_);
    std::vector<Uint8> shown(static_cast<size_t>(w) * h * 4);
    readBuffer(0x0405);                                     // GL_BACK
    readPixels(0, 0, w, h, 0x1908, 0x1401, shown.data());  // GL_RGBA, GL_UNSIGNED_BYTE
    SDL_GL_SwapBuffers();
    PresentScreenOpenGL(screen_);  // a whole present runs as well

    int differing = 0;
    SDL_LockSurface(screen_);
    for (int y = 0; y < h; ++y) {
        const Uint8* want = static_cast<const Uint8*>(screen_->pixels) + y * screen_->pitch;
        const Uint8* got = shown.data() + static_cast<size_t>(h - 1 - y) * w * 4;  // GL rows go up
        for (int x = 0; x < w; ++x) {
            if (std::memcmp(want + x * 4, got + x * 4, 3) != 0) ++differing;
        }
    }
    SDL_UnlockSurface(screen_);
    EXPECT_EQ(differing, 0);
    const Uint8* topLeft = shown.data() + static_cast<size_t>(h - 1) * w * 4;
    EXPECT_EQ(topLeft[0], 255);
    EXPECT_EQ(topLeft[1], 0);
    EXPECT_EQ(topLeft[2], 0);
}

}  // namespace
