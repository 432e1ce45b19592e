// stopline: the game. With a display it opens a window; --headless plays fixed frames without
// one, for scripts, automated play, validation and benchmarks.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ads/AdsSettings.h"
#include "content/Autoplay.h"
#include "content/KeyboardMap.h"
#include "content/MapLayout.h"
#include "content/MeshParts.h"
#include "level/SceneIndex.h"
#include "platform/core/ContentDir.h"
#include "platform/core/HeapTrim.h"
#include "platform/core/TextFile.h"
#include "platform/core/World.h"
#include "platform/device/AppControl.h"
#include "platform/device/Reachability.h"
#include "platform/prefs/DataDir.h"
#include "platform/render/DesktopApp.h"
#include "platform/render/SceneRenderer.h"
#include "platform/script/ScriptRunner.h"
#include "platform/services/Services.h"
#include "platform/validate/SceneValidator.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr size_t kMaxScriptBytes = 16u << 20;

// The game asks to quit (the main menu's exit dialog) through AppControl, and that is the one way:
// every loop below stops at the end of the frame in which it was asked.
bool quitRequested(const sl::World& world) {
    const auto* app = world.service<sl::AppControl>();
    return app && app->quitRequested();
}

void runFrame(sl::World& world) { world.runFrame(kFrame); }

bool hasDisplay() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(var); v && *v) return true;
    // Someone who names a video driver (a framebuffer console, say) knows what they ask for.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver;
}

uint64_t clockSeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    uint64_t s = uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    s ^= uint64_t(getpid()) << 32;
    // Mixed so that launches a moment apart do not start from neighbouring seeds.
    s = (s ^ (s >> 30)) * 0xbf58476d1ce4e5b9ULL;
    s = (s ^ (s >> 27)) * 0x94d049bb133111ebULL;
    return (s ^ (s >> 31)) & ((1ULL << 62) - 1);
}

int runScript(sl::World& world, const CommandLine& cl) {
    std::string why;
    const auto text = sl::readTextFile(cl.script, kMaxScriptBytes, why);
    if (!text) {
        std::cerr << "stopline: cannot read script " << sl::printable(cl.script) << ": " << why << "\n";
        return 2;
    }
    sl::ScriptRunner runner(
        world, sl::makeScriptHooks(world), [&] { runFrame(world); }, std::cout, std::cerr);
    return runner.run(*text, cl.script);
}

// The computer plays from the boot scene to the end of one level and says what happens.
int runAutoplay(sl::World& world, const CommandLine& cl, const std::function<void()>& frame) {
    sl::Autoplay::Options o;
    o.level = cl.level;
    o.night = cl.mode == "night";
    // The demo phone is online, so the boot scene goes on to the menu.
    if (auto* reach = world.service<sl::Reachability>()) reach->setOverride(sl::NetworkReachability::ViaLocalNetwork);
    sl::Autoplay player(world, sl::MapLayout::load(sl::MapLayout::defaultPath()), o, [](const std::string& line) {
        std::printf("%s\n", sl::printable(line).c_str());
        std::fflush(stdout);
    });
    for (;;) {
        auto status = player.step();
        if (status == sl::Autoplay::Status::Complete) return 0;
        if (status == sl::Autoplay::Status::Failed) {
            std::fprintf(stderr, "stopline: autoplay failed: %s\n", sl::printable(player.failure()).c_str());
            return 1;
        }
        if (quitRequested(world)) return 1;
        frame();
    }
}

// The window: frames on the clock until the game quits or the window is closed; autoplay runs
// its fixed frames in it as a demo.
int runWindow(sl::World& world, const CommandLine& cl, const std::string& dataDir) {
    sl::DesktopApp app;
    sl::WindowOptions window;
    window.statePath = dataDir + "/" + sl::kWindowStateFileName;
    std::string error;
    if (!app.open(world, window, error)) {
        std::fprintf(stderr, "stopline: %s (--headless plays without a display)\n", sl::printable(error).c_str());
        return 2;
    }
    app.setUncapped(cl.uncapped);
    // The driver's churn would leave freed pages resident; a window run gives them back.
    sl::HeapTrim heapTrim;
    world.addSystem(&heapTrim);
    struct Detach {
        sl::World& world;
        sl::WorldSystem* system;
        ~Detach() { world.removeSystem(system); }
    } detach{world, &heapTrim};
    // Printed however the run ends, a quit or an error included.
    struct Report {
        const sl::DesktopApp& app;
        bool on;
        ~Report() {
            if (on) std::printf("%s\n", app.frameRate().reportLine().c_str());
        }
    } report{app, cl.fpsReport};
    if (cl.autoplay) return runAutoplay(world, cl, [&] { app.frame(kFrame); });
    return app.run(cl.frames);
}

int runHeadless(sl::World& world, const CommandLine& cl) {
    int last = world.activeScene();
    std::printf("scene %d %s\n", last, sl::SceneRegistry::nameOf(last).c_str());
    int frames = cl.frames >= 0 ? cl.frames : 60 * 30;
    for (int f = 0; f < frames && !quitRequested(world); ++f) {
        runFrame(world);
        if (world.activeScene() != last) {
            last = world.activeScene();
            std::printf("%.2f s: scene %d %s\n", world.time().realTime, last, sl::SceneRegistry::nameOf(last).c_str());
        }
    }
    if (!quitRequested(world)) std::printf("%.2f s: stopped after %d frames\n", world.time().realTime, frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!cl) {
        std::fprintf(stderr, "stopline: %s\n%s", sl::printable(error).c_str(), usageText());
        return 2;
    }
    if (cl->help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (cl->version) {
        std::printf("stopline %s\n", STOPLINE_VERSION);
        return 0;
    }
    // The game's own data, looked up once; without it nothing can run.
    try {
        sl::contentDir();
    } catch (const sl::ContentDirError& e) {
        std::fprintf(stderr, "stopline: %s\n", sl::printable(e.what()).c_str());
        return 2;
    }
    if (cl->validate) {
        // Scenes are built from the data files; one that is missing or broken is no breach to
        // count but a game that cannot start.
        try {
            size_t total = 0;
            for (int i = 0; i < sl::kShippedSceneCount; ++i) {
                auto breaches = sl::validateScene(i);
                for (auto& b : breaches) std::printf("%s\n", sl::printable(sl::describe(b)).c_str());
                total += breaches.size();
            }
            for (const std::string& p : sl::content::keyboardMapProblems(sl::content::keyboardMap())) {
                std::printf("%s\n", sl::printable(p).c_str());
                ++total;
            }
            std::printf(total ? "%zu breaches\n" : "all scenes valid\n", total);
            return total ? 1 : 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "stopline: cannot validate the scenes: %s\n", sl::printable(e.what()).c_str());
            return 2;
        }
    }
    if (!sl::SceneRegistry::find(cl->scene)) {
        std::fprintf(stderr, "stopline: no scene with build index %d\n", cl->scene);
        return 2;
    }

    const bool windowed = !cl->headless && cl->script.empty() && cl->screenshot.empty();
    // Without a display SDL would fall back to an invisible window that runs flat out.
    if (windowed && !hasDisplay()) {
        std::fprintf(stderr,
                     "stopline: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "To play without one, let the computer drive a level: stopline --headless --autoplay\n"
                     "or play a script: stopline --headless --script FILE\n");
        return 2;
    }

    // Only a window or a screenshot draws; other runs build the scenes without their triangles.
    sl::MeshBuilder::keepGeometry(windowed || !cl->screenshot.empty());
    // A window draws with one renderer from start to end, so what it has uploaded it can keep
    // on the GPU side alone; a screenshot's renderer is made afresh and needs the triangles.
    sl::SceneRenderer::dropUploadedTriangles(windowed);

    // A data folder asked for that cannot hold the saved game is refused before anything is played
    // that could not be kept.
    if (!cl->dataDir.empty())
        if (const std::string why = sl::dataDirProblem(cl->dataDir); !why.empty()) {
            std::fprintf(stderr, "stopline: --data-dir %s cannot hold the saved game: %s\n",
                         sl::printable(cl->dataDir).c_str(), why.c_str());
            return 2;
        }

    sl::World world;
    sl::ServiceOptions options;
    // A script starts from an empty store unless it names a data folder: a test run never reads
    // or writes the player's own progress.
    const bool scripted = !cl->script.empty();
    options.dataDir = !cl->dataDir.empty() ? cl->dataDir : scripted ? std::string() : sl::defaultDataDir();
    // The stops and everything else drawn at random differ from launch to launch unless a seed
    // is given; the log keeps the one used so that a run can be repeated.
    options.seed = cl->seed ? *cl->seed : clockSeed();
    options.audioDevice = windowed;
    // Only a player at the window follows a link; a headless run writes it on the log.
    options.openLinks = windowed;
    options.wallClock = windowed;
    if (!options.dataDir.empty()) options.logFile = sl::logFilePath(options.dataDir);
    options.logToStderr = cl->verbose;
    // The keys of the on-screen controls are the game's, the same in a window and a script.
    options.keyboardMap = sl::content::keyboardMap();
    options.padMap = sl::content::padMap();
    // Broken settings or scene data stop start-up with a message naming the file and field.
    try {
        sl::installServices(world, options);
        world.log().write("random seed " + std::to_string(options.seed) + " (--seed " + std::to_string(options.seed) +
                          " repeats this run)");
        world.loadSceneNow(cl->scene);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stopline: %s\n", sl::printable(e.what()).c_str());
        return 2;
    }

    try {
        if (windowed) return runWindow(world, *cl, options.dataDir);
        int rc = 0;
        if (!cl->script.empty())
            rc = runScript(world, *cl);
        else if (cl->autoplay)
            rc = runAutoplay(world, *cl, [&] { runFrame(world); });
        else
            rc = runHeadless(world, *cl);
        if (quitRequested(world)) {
            std::printf("%.2f s: the game quit\n", world.time().realTime);
            return 0;
        }
        // The frame as the run left it, also after a failed check: that is when it is wanted most.
        if (!cl->screenshot.empty() && rc != 2) {
            sl::FrameRate drawn;
            const int shot = sl::DesktopApp::screenshot(world, cl->screenshot, std::cout, std::cerr, 1280, 720, &drawn);
            if (cl->fpsReport) std::printf("%s\n", drawn.reportLine().c_str());
            if (rc == 0) rc = shot;
        }
        return rc;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stopline: %s\n", sl::printable(e.what()).c_str());
        return 2;
    }
}
