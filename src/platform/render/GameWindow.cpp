/*
 * Opens the window and its GL context together, trying desktop GL first and GLES second, and
 * carries the window's place and size from one run to the next. The saved state is read in open(),
 * kept up to date in windowed_ while the window goes in and out of full screen, and written by the
 * destructor. windowed_ holds the last windowed geometry, so a run that ends in full screen still
 * saves a size to come back to. The size queries give 0 by 0 while there is no window.
 */
#include "platform/render/GameWindow.h"

#include <SDL.h>
#include "platform/render/GlApi.h"

namespace sl {

namespace {

// SDL reads these attributes when it creates the window and the context, so they must be set
// before both. The reset clears what an earlier attempt asked for.
void requestContext(bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No depth buffer: the 3D view is drawn offscreen with its own, and a window without one is
    // filled on the software rasteriser's fast path.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

// A saved place is used only while some display still shows the window's top left corner area
// (a monitor unplugged since must not leave the window off screen).
bool onSomeDisplay(int x, int y) {
    // The point tested lies 48 units in from the corner both ways. On a display spanning 0 to
    // 1920, a window at x = 1880 gives 1928 and is refused, while x = -40 gives 8 and is kept.
    constexpr int kGrip = 48;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0 && x + kGrip > r.x && y + kGrip > r.y && x + kGrip < r.x + r.w &&
            y + kGrip < r.y + r.h)
            return true;
    }
    return false;
}

}  // namespace

GameWindow::~GameWindow() {
    // Saved first, because state() asks the live window for its size and place. The context then
    // goes before the window it was made for, and the video subsystem last.
    if (window_ && !statePath_.empty()) state().save(statePath_);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GameWindow::open(const WindowOptions& o, std::string& error) {
    if (o.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    // Set as soon as the subsystem is up, so that the destructor shuts it down even when no window
    // or context follows.
    ownsVideo_ = true;
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!o.offscreen) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    WindowState saved;
    saved.width = o.width;
    saved.height = o.height;
    if (!o.statePath.empty())
        if (auto kept = WindowState::load(o.statePath)) saved = *kept;
    const bool placed = saved.x && saved.y && onSomeDisplay(*saved.x, *saved.y);
    const int x = placed ? *saved.x : int(SDL_WINDOWPOS_CENTERED), y = placed ? *saved.y : int(SDL_WINDOWPOS_CENTERED);
    // The window is made anew for each kind of context, since its pixel format follows the
    // attributes set before its creation. A failed round leaves window_ null for the next one.
    for (bool gles : {false, true}) {
        requestContext(gles);
        window_ = SDL_CreateWindow(o.title.c_str(), x, y, saved.width, saved.height, flags);
        if (!window_) {
            error = std::string("no window: ") + SDL_GetError();
            continue;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_) {
            gles_ = gles;
            break;
        }
        error = std::string("no GL 3.3 core or GLES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!context_) return false;
    statePath_ = o.statePath;
    windowed_ = saved;
    // A place that no display shows is forgotten, so that leaving full screen does not move the
    // window back to it.
    if (!placed) windowed_.x = windowed_.y = std::nullopt;
    windowed_.fullscreen = false;
    // fullscreen_ is still false here, so the toggle turns full screen on, and it first records
    // the window's present geometry in windowed_.
    if (saved.fullscreen) toggleFullscreen();
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    // A driver that refuses leaves vsync_ false.
    vsync_ = o.vsync && !o.offscreen && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    description_ = std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
    return true;
}

void GameWindow::drawableSize(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

void GameWindow::windowSize(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
}

WindowState GameWindow::state() const {
    WindowState s = windowed_;
    s.fullscreen = fullscreen_;
    // In full screen the window's own size is the display's, so the remembered windowed geometry
    // is returned instead.
    if (window_ && !fullscreen_) {
        SDL_GetWindowSize(window_, &s.width, &s.height);
        int x = 0, y = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        s.x = x;
        s.y = y;
    }
    return s;
}

void GameWindow::toggleFullscreen() {
    if (!window_) return;
    // Must run before the flag flips: state() reads the window's geometry just while fullscreen_
    // is false.
    if (!fullscreen_) windowed_ = state();
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Not every video driver gives the window its size back by itself.
    if (!fullscreen_) {
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        if (windowed_.x && windowed_.y) SDL_SetWindowPosition(window_, *windowed_.x, *windowed_.y);
    }
}

void GameWindow::setVsync(bool on) {
    if (!window_) return;
    vsync_ = on && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
}

void GameWindow::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace sl
