// Any text as a script, played headless against the real game: it either runs or stops with a
// script error or a failed check, within a bounded number of frames. A first line "#scene N"
// starts in that scene instead of the boot scene.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "content/KeyboardMap.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRunner.h"
#include "platform/services/Services.h"

namespace {

constexpr int kFrameBudget = 240;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return -1;
    const std::string text(reinterpret_cast<const char*>(data), size);
    int scene = 0;
    if (text.rfind("#scene ", 0) == 0 && text.size() > 7 && text[7] >= '0' && text[7] <= '6') scene = text[7] - '0';

    sl::World world;
    // As a headless run has them: the game's keys press its controls, and links a script opens
    // are only logged (no browser is started from a fuzzing run).
    sl::ServiceOptions options;
    options.keyboardMap = sl::content::keyboardMap();
    sl::installServices(world, options);
    try {
        world.loadSceneNow(scene);
    } catch (const std::exception&) {
        return 0;
    }
    int frames = 0;
    std::ostringstream out, err;
    sl::ScriptRunner runner(
        world, sl::makeScriptHooks(world),
        [&] {
            if (++frames > kFrameBudget) throw sl::ScriptError("frame budget of the fuzzing run spent");
            world.runFrame(1.0 / 60.0);
        },
        out, err);
    (void)runner.run(text, "fuzz");
    return 0;
}
