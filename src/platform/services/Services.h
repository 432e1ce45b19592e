#pragma once
// Installs every platform service a world needs to play. Every run gets the same set, whether it
// opens a window, runs headless, plays in a browser page or backs a test: only the audio device is
// optional (silent unless asked for), and ads always come from the simulated ad network. The
// input services are among them: the keyboard shortcuts, the taps on ad overlays and the back
// key that goes to an ad on screen, so a script's keys and touches go the player's way.

#include <array>
#include <string>

#include "platform/device/KeyboardMap.h"
#include "platform/script/ScriptRunner.h"

namespace sl {

class World;

struct ServiceOptions {
    std::string dataDir;  // empty: an in-memory preferences store
    uint64_t seed = 1;
    bool audioDevice = false;  // open a real audio device (the desktop app)
    // Which key presses which on-screen control: the game's content. Empty: keys press no control.
    KeyboardMap keyboardMap;
    // Which gamepad control stands for which key: the game's content too. Empty: a pad does nothing.
    PadMap padMap;
    // Links go to the desktop's opener or a browser tab: for the window and the browser page,
    // where a player sits. Otherwise (headless runs, scripts, tests) they are only written on the
    // debug log and no program is ever started.
    bool openLinks = false;
    // The local clock reads the system's for the window and the browser page. Otherwise it starts
    // at a fixed midday (`LocalClock::fixedMidday`) and moves only when a script jumps it, so what
    // depends on the time of day comes out the same on every run.
    bool wallClock = false;
    // Where the debug log goes besides memory: a bounded, rotated file (empty: none), and stderr.
    // Attached before anything else is installed, so the store's first words reach them. A file
    // that cannot be written is said once on stderr and the run goes on without it.
    std::string logFile;
    bool logToStderr = false;
};

void installServices(World& world, const ServiceOptions& options = {});

// The script runner's view of the installed services.
ScriptHooks makeScriptHooks(World& world);

class UiRect;

// The rectangle's screen bounds as x, y, w, h in 1280 x 720 interface pixels, origin top left,
// as scripts and the ad overlays measure.
std::array<float, 4> interfaceRect(const World& world, const UiRect& r);

// Every binding of every button and pointer-event entry, active or not, in creation order.
std::vector<ScriptHooks::BoundControl> boundControls(World& world);

}  // namespace sl
