#include "platform/render/DesktopApp.h"

#include "platform/audio/AudioMixer.h"
#include "platform/visual/MeshRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>

#include "platform/core/TextFile.h"
#include "platform/device/AppControl.h"
#include "platform/device/InputState.h"
#include "platform/render/GlApi.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SdlInput.h"
#include "platform/ui/UiSystem.h"

namespace sl {

namespace {
constexpr double kFrame = 1.0 / 60.0;
// A longer stall (a debugger, a dragged window) is taken as one long frame, not a burst of them.
constexpr double kLongestFrame = 0.25;
}  // namespace

DesktopApp::DesktopApp() = default;

DesktopApp::~DesktopApp() {
    // SDL's subsystems start and stop on one thread at a time: the sound device's opening is
    // over before the window closes.
    if (world_)
        if (auto* mixer = world_->service<AudioMixer>()) mixer->backend().finishStarting();
    // GL objects go before the context does.
    renderer_.reset();
    input_.reset();
}

bool DesktopApp::open(World& world, const WindowOptions& options, std::string& error) {
    world_ = &world;
    if (!window_.open(options, error)) return false;
    vsyncWanted_ = options.vsync;
    renderer_ = std::make_unique<Renderer>();
    if (!renderer_->init(error)) return false;
    // The frame before is shown once this frame's 3D view is handed to the GL: the rasteriser
    // finishes it (its stretch, the interface) while this frame's scene is set up, instead of the
    // two taking turns (about a third more frames on a software rasteriser).
    followVsync();
    input_ = std::make_unique<SdlInput>(world, window_);
    slowFrames_ = SlowFrameLog::fromEnvironment();
    world.log().write("renderer: " + window_.glDescription());
    // The sound device opens while the first frames are drawn, not before the window.
    if (auto* mixer = world.service<AudioMixer>()) mixer->backend().start();
    return true;
}

void DesktopApp::setUncapped(bool on) {
    if (on == uncapped_) return;
    uncapped_ = on;
    window_.setVsync(!on && vsyncWanted_);
    followVsync();
}

void DesktopApp::followVsync() {
    // Under vsync the swap's wait for the display hides what a frame cost, so the preset's scale
    // holds there; without it (a software rasteriser, --uncapped) the view's resolution follows
    // the frames' work.
    if (renderer_) renderer_->setAdaptiveScale(!window_.vsync());
}

void DesktopApp::present() {
    if (!shownPending_) return;
    shownPending_ = false;
    const double freq = double(SDL_GetPerformanceFrequency());
    const Uint64 before = SDL_GetPerformanceCounter();
    window_.swap();
    const Uint64 now = SDL_GetPerformanceCounter();
    if (lastShown_ == 0) {
        // For bench/window_first_frame.sh, which knows when it started the game.
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        world_->log().write("window: first frame shown at " +
                            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count()) +
                            " ms unix time");
    }
    showTicks_ += now - before;
    // A frame's work is the time from one frame shown to the next, less the 60 Hz cap's sleep.
    if (!window_.vsync() && lastShown_ != 0 && world_->activeScene() == shownScene_)
        renderer_->frameWorked((double(now - lastShown_) / freq - idleSinceShown_) * 1000.0);
    lastShown_ = now;
    shownScene_ = world_->activeScene();
    idleSinceShown_ = 0;
}

// The frame, in the loop's own order: the devices, the world's update, the scene's drawing, the
// frame before shown, the window's drawing, the rest of the world's frame (destruction, a scene
// load), then this frame handed to the rasteriser.
void DesktopApp::frame(double realDelta) {
    const double freq = double(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    if (lastFrameEnd_ == 0) lastFrameEnd_ = start;
    input_->pump();
    if (const auto* in = world_->service<InputState>(); in && in->keyDown(kFpsKey)) showFps_ = !showFps_;
    if (showFps_) {
        char text[48];
        // With the view drawn below the window's size, at how much of it.
        const float scale = renderer_->stats().sceneScale;
        if (renderer_->stats().camera && scale < 0.995f)
            std::snprintf(text, sizeof text, "%.0f fps  3D %.0f%%", frameRate_.recent(), scale * 100);
        else
            std::snprintf(text, sizeof text, "%.0f fps", frameRate_.recent());
        renderer_->setReadout(text);
    } else {
        renderer_->setReadout({});
    }
    const Uint64 pumped = SDL_GetPerformanceCounter();
    showTicks_ = 0;
    world_->update(realDelta);
    const Uint64 updated = SDL_GetPerformanceCounter();
    int fw = 0, fh = 0;
    window_.drawableSize(fw, fh);
    renderer_->renderScene(*world_, fw, fh);
    // The frame before is shown once this frame's 3D view is handed to the GL and before anything
    // is drawn into the window: the rasteriser draws that view while the window is swapped.
    present();
    renderer_->renderWindow(*world_);
    // The renderer only reads the scene; what it put on the GPU leaves the CPU here.
    MeshRenderer::handOverUploads(*world_, renderer_->uploads());
    const Uint64 drawn = SDL_GetPerformanceCounter();
    world_->finishFrame();
    // Hand this frame to the rasteriser now; it is shown during the next frame's drawing.
    glFlush();
    shownPending_ = true;
    const Uint64 ran = SDL_GetPerformanceCounter();
    if (slowFrames_) {
        const double ms = 1000.0 / freq;
        std::string note;
        if (world_->activeScene() != lastScene_) note = "scene load";
        if (const size_t baked = renderer_->stats().fontBakes) {
            note += note.empty() ? "" : ", ";
            note += std::to_string(baked) + " font sizes baked";
        }
        const Uint64 render = drawn - updated;
        const Uint64 draw = render > showTicks_ ? render - showTicks_ : 0;
        slowFrames_->add({double(pumped - start) * ms, double((updated - pumped) + (ran - drawn)) * ms,
                          double(draw) * ms, double(showTicks_) * ms},
                         world_->activeScene(), note);
    }
    lastScene_ = world_->activeScene();
    if (!window_.vsync() && !uncapped_) {
        // Without vsync, hold the frame rate at 60 rather than spinning the CPU.
        const double spent = double(SDL_GetPerformanceCounter() - start) / freq;
        if (spent < kFrame) {
            const Uint64 sleep = SDL_GetPerformanceCounter();
            SDL_Delay(Uint32((kFrame - spent) * 1000));
            idleSinceShown_ += double(SDL_GetPerformanceCounter() - sleep) / freq;
        }
    }
    const Uint64 end = SDL_GetPerformanceCounter();
    frameRate_.add(double(end - lastFrameEnd_) / freq);
    lastFrameEnd_ = end;
}

int DesktopApp::run(int maxFrames) {
    AppControl* app = world_->service<AppControl>();
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = double(SDL_GetPerformanceFrequency());
    for (int n = 0; !(app && app->quitRequested()) && (maxFrames < 0 || n < maxFrames); ++n) {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = std::min(double(now - last) / freq, kLongestFrame);
        last = now;
        frame(dt);
    }
    return 0;
}

int DesktopApp::screenshot(World& world, const std::string& path, std::ostream& out, std::ostream& err, int width,
                           int height, FrameRate* times) {
    GameWindow window;
    WindowOptions o;
    o.offscreen = true;
    o.width = width;
    o.height = height;
    std::string error;
    if (!window.open(o, error)) {
        err << "stopline: screenshot: " << printable(error) << "\n";
        return 1;
    }
    int w = 0, h = 0;
    window.drawableSize(w, h);
    if (auto* ui = world.service<UiSystem>()) ui->setScreenSize({float(w), float(h)});
    std::vector<unsigned char> px;
    FrameStats stats;
    {
        Renderer r;
        if (!r.init(error)) {
            err << "stopline: screenshot: " << printable(error) << "\n";
            return 1;
        }
        const Uint64 start = SDL_GetPerformanceCounter();
        r.render(world, w, h);
        px = Renderer::readPixels(w, h);
        if (times) times->add(double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency()));
        stats = r.stats();
    }
    if (!Screenshot::writePng(path, w, h, px)) {
        err << "stopline: screenshot: cannot write " << printable(path) << "\n";
        return 1;
    }
    const ImageStats s = Screenshot::measure(px);
    char line[512];
    std::snprintf(line, sizeof line,
                  "screenshot %s %dx%d scene %d meshes %zu drawn %zu interface %zu ads %zu camera %d "
                  "luminance %.4f variance %.5f rgb %.4f %.4f %.4f\n",
                  printable(path).c_str(), w, h, world.activeScene(), stats.meshes, stats.drawn, stats.interface,
                  stats.adOverlays, stats.camera ? 1 : 0, s.meanLuminance, s.luminanceVariance, s.meanR, s.meanG,
                  s.meanB);
    out << line;
    return 0;
}

}  // namespace sl
