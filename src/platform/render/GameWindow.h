#pragma once
// The SDL window with its GL context: desktop GL 3.3 core where the driver has it, GLES 3.0
// otherwise. Resizable, F11 toggles borderless full screen, vsync when the driver allows it.
// Offscreen, it uses SDL's offscreen driver (EGL, with Mesa's software rasteriser when there is
// no GPU), so screenshots and benchmarks run without a display.

#include <string>

#include "platform/render/WindowState.h"

struct SDL_Window;

namespace sl {

struct WindowOptions {
    std::string title = "Stopline";
    int width = 1280;
    int height = 720;
    bool offscreen = false;
    bool vsync = true;
    // Where the window's size, place and full-screen choice are kept across runs; none when empty.
    // What the file holds wins over width and height above.
    std::string statePath;
};

class GameWindow {
public:
    GameWindow() = default;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow();

    // False with `error` set when no window or no usable context can be had.
    bool open(const WindowOptions& options, std::string& error);
    bool isOpen() const { return window_ != nullptr; }

    // Size in framebuffer pixels, and in the window's own units (mouse coordinates).
    void drawableSize(int& w, int& h) const;
    void windowSize(int& w, int& h) const;
    void toggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    // Shows the frame; waits for the display when vsync is on.
    void swap();
    bool vsync() const { return vsync_; }
    // Waits for the display on each swap, or not; on only where the driver allows it.
    void setVsync(bool on);
    bool gles() const { return gles_; }
    const std::string& glDescription() const { return description_; }
    SDL_Window* handle() const { return window_; }
    // What would be kept for the next run now: the windowed size and place, and full screen or not.
    WindowState state() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool gles_ = false;
    bool ownsVideo_ = false;
    std::string description_;
    std::string statePath_;
    // The size and place to come back to from full screen.
    WindowState windowed_;
};

}  // namespace sl
