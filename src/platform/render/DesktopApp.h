#pragma once
// The game on a desktop: a window, the devices, the renderer, and the loop that owns the frame:
// it runs frames on the clock (devices, the world's update, the drawing, the rest of the world's
// frame) until the game asks to quit or the window is closed.
// The keyboard shortcuts and the taps on ad overlays are the world's own services (every run has
// them). Also the offscreen screenshot of a world's current frame, for CI and for `--screenshot`.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/render/FrameRate.h"
#include "platform/render/GameWindow.h"

namespace sl {

class Renderer;
class SdlInput;

class DesktopApp {
public:
    DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;
    ~DesktopApp();

    // Opens the window and hooks everything into the world (which must have its services).
    bool open(World& world, const WindowOptions& options, std::string& error);
    // Plays until quit (or `maxFrames` frames, when not negative); returns the process exit code.
    int run(int maxFrames = -1);
    // One frame: devices, the world's update, the drawing (which shows the frame before), the
    // world's frame end, then the wait that holds the rate at 60 when the display does not (unless uncapped).
    void frame(double realDelta);

    // Frames as fast as the machine draws them, for measuring: no 60 Hz wait, and no wait for
    // the display's refresh either.
    void setUncapped(bool on);
    const FrameRate& frameRate() const { return frameRate_; }
    // The key that shows or hides the frame-rate readout.
    static constexpr const char* kFpsKey = "F10";

    Renderer& renderer() { return *renderer_; }
    GameWindow& window() { return window_; }

    // Renders the world as it stands into an offscreen 1280 x 720 (or the given size) frame and
    // writes it as a PNG; prints one line of figures on `out`. Returns 0, or 1 with the reason
    // on `err`. The frame's drawing time goes into `times` when given.
    static int screenshot(World& world, const std::string& path, std::ostream& out, std::ostream& err, int width = 1280,
                          int height = 720, FrameRate* times = nullptr);

private:
    // The renderer's adaptive scale is on exactly when the window is not held to vsync.
    void followVsync();
    // Shows the frame drawn last, if it is not yet shown, and tells the renderer's adaptive scale
    // what it cost. The renderer calls it once this frame's 3D view is handed to the GL.
    void present();

    World* world_ = nullptr;
    GameWindow window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<SdlInput> input_;
    FrameRate frameRate_;
    bool uncapped_ = false;
    bool vsyncWanted_ = true;
    bool showFps_ = false;
    std::unique_ptr<SlowFrameLog> slowFrames_;
    int lastScene_ = -1;
    uint64_t lastFrameEnd_ = 0;
    bool shownPending_ = false;  // the window holds a drawn frame not yet shown
    uint64_t lastShown_ = 0;     // when the last one was shown
    int shownScene_ = -1;        // and in which scene
    double idleSinceShown_ = 0;  // seconds slept for the 60 Hz cap since then
    uint64_t showTicks_ = 0;     // this frame's time in the swap
};

}  // namespace sl
