// The window's size, place and full-screen choice kept across runs, and damaged files giving a
// window that can still be seen.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "platform/render/GameWindow.h"
#include "platform/render/WindowState.h"

namespace sl {
namespace {

namespace fs = std::filesystem;

// Checks that window state survives a trip through text and through a file, and that bad input
// costs only the fields it spoils. The first test works on strings alone; the fixture's tests open
// offscreen windows against a state file in a temporary directory, then look at the window or load
// the file again. A window's state is expected on disk once its GameWindow is destroyed, so the
// inner blocks must close before the file is read.
TEST(WindowStateFile, RoundTripsAndDamageFallsBackFieldByField) {
    WindowState s;
    s.width = 900;
    s.height = 540;
    s.x = -20;
    s.y = 1100;
    s.fullscreen = true;
    auto back = WindowState::parse(s.serialize());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 900);
    EXPECT_EQ(back->height, 540);
    EXPECT_EQ(back->x, -20);
    EXPECT_EQ(back->y, 1100);
    EXPECT_TRUE(back->fullscreen);

    // Expected fallback sizes come from a default-made state, so the table holds if the defaults
    // change.
    const WindowState d;
    struct Case {
        const char* text;
        bool parsed;
        int width, height;
        bool placed, fullscreen;
    };
    // Text that is not a whole JSON object gives no state; an object with bad fields still parses.
    // Width and height stand or fall together: 800 with no height gives both defaults. A place
    // likewise needs both coordinates: x 10 with y -999999 counts as unplaced, yet 800 by 600 is
    // kept.
    const Case cases[] = {
        {"", false, d.width, d.height, false, false},
        {"[1,2]", false, d.width, d.height, false, false},
        {"{\"width\": 800", false, d.width, d.height, false, false},
        {"{}", true, d.width, d.height, false, false},
        {"{\"width\": 0, \"height\": 600}", true, d.width, d.height, false, false},
        {"{\"width\": 800}", true, d.width, d.height, false, false},
        {"{\"width\": 99999999999, \"height\": 600}", true, d.width, d.height, false, false},
        {"{\"width\": 800.5, \"height\": 600}", true, d.width, d.height, false, false},
        {"{\"width\": 800, \"height\": 600, \"x\": 10}", true, 800, 600, false, false},
        {"{\"width\": 800, \"height\": 600, \"x\": 10, \"y\": -999999}", true, 800, 600, false, false},
        {"{\"width\": 800, \"height\": 600, \"x\": 10, \"y\": 20, \"fullscreen\": \"yes\"}", true, 800, 600, true,
         false},
    };
    for (const Case& c : cases) {
        auto p = WindowState::parse(c.text);
        ASSERT_EQ(bool(p), c.parsed) << c.text;
        if (!p) continue;
        EXPECT_EQ(p->width, c.width) << c.text;
        EXPECT_EQ(p->height, c.height) << c.text;
        EXPECT_EQ(p->x.has_value() && p->y.has_value(), c.placed) << c.text;
        EXPECT_EQ(p->fullscreen, c.fullscreen) << c.text;
    }
}

class WindowStateRun : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char tmpl[] = "/tmp/sl-window-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The data directory is not made here, so a first save has to create it.
        path = (dir / "data" / kWindowStateFileName).string();
    }
    void TearDown() override { fs::remove_all(dir); }
    WindowOptions options() const {
        WindowOptions o;
        o.offscreen = true;
        o.width = 640;
        o.height = 400;
        o.statePath = path;
        return o;
    }
    fs::path dir;
    std::string path;
};

TEST_F(WindowStateRun, SizeAndFullScreenComeBackOnTheNextRun) {
    {
        GameWindow w;
        std::string error;
        SL_NEED_GL_OPENED(w.open(options(), error), error);
        int width = 0, height = 0;
        w.windowSize(width, height);
        EXPECT_EQ(width, 640) << "without a file the asked-for size holds";
        // Resized through SDL rather than GameWindow, which must notice the new size itself before
        // going full screen.
        SDL_SetWindowSize(w.handle(), 900, 500);
        w.toggleFullscreen();
        EXPECT_TRUE(w.state().fullscreen);
        EXPECT_EQ(w.state().width, 900) << "full screen keeps the windowed size to come back to";
    }
    const auto kept = WindowState::load(path);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width, 900);
    EXPECT_EQ(kept->height, 500);
    EXPECT_TRUE(kept->fullscreen);
    EXPECT_FALSE(fs::exists(path + ".new"));
    {
        GameWindow w;
        std::string error;
        ASSERT_TRUE(w.open(options(), error)) << error;
        EXPECT_TRUE(w.fullscreen());
        // This run started full screen from the file, so the toggle leaves it; the size must then
        // be the stored 900 by 500, not the 640 by 400 in the options.
        w.toggleFullscreen();
        int width = 0, height = 0;
        w.windowSize(width, height);
        EXPECT_EQ(width, 900);
        EXPECT_EQ(height, 500);
    }
    EXPECT_FALSE(WindowState::load(path).value().fullscreen);
}

TEST_F(WindowStateRun, APlaceOnADisplayComesBackAndOneOffEveryDisplayIsDropped) {
    struct Case {
        int x, y;
        bool kept;
    };
    // 100,60 must come back exactly; 30000,30000 only has to come back as something else.
    for (const Case c : {Case{100, 60, true}, Case{30000, 30000, false}}) {
        WindowState s;
        s.width = 640;
        s.height = 400;
        s.x = c.x;
        s.y = c.y;
        ASSERT_TRUE(s.save(path));
        GameWindow w;
        std::string error;
        SL_NEED_GL_OPENED(w.open(options(), error), error);
        int x = 0, y = 0;
        SDL_GetWindowPosition(w.handle(), &x, &y);
        EXPECT_EQ(x == c.x && y == c.y, c.kept) << c.x << "," << c.y << " came back as " << x << "," << y;
    }
}

TEST_F(WindowStateRun, ADamagedFileGivesTheAskedForWindowAndIsReplaced) {
    // Without the parent directory the stream would fail silently and the test would run with no
    // file at all.
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the window opens.
    std::ofstream(path) << "\x01\x02 not json";
    {
        GameWindow w;
        std::string error;
        SL_NEED_GL_OPENED(w.open(options(), error), error);
        EXPECT_FALSE(w.fullscreen());
        int width = 0, height = 0;
        w.windowSize(width, height);
        EXPECT_EQ(width, 640);
    }
    // The planted bytes do not parse, so a value here means closing the window rewrote the file.
    EXPECT_TRUE(WindowState::load(path));
}

}  // namespace
}  // namespace sl
