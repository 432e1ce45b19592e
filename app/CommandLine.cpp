/*
 * Turns the program's arguments into a CommandLine and holds the help text. Parsing is one pass
 * from left to right: plain switches set a flag, while options with a value take the next argument
 * through two small lambdas that share the loop index. The first bad argument ends the pass with a
 * message in `error` and no result, so a caller never sees half-read options. Numbers must parse
 * whole and lie within the option's limits.
 */
#include "CommandLine.h"

#include <charconv>
#include <string>

#include "level/Levels.h"

namespace {
template <class T>
bool toNumber(const std::string& s, T& out) {
    // from_chars ignores the locale and skips no leading spaces; it also reports a number too
    // large for T as an error instead of wrapping.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The end pointer must reach the end of the string, so "12x", which parses as 12 and stops at
    // the x, is refused.
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}
}  // namespace

const char* usageText() {
    // Static because callers get a pointer into this string; it is built on the first call and
    // lives until the program exits.
    static const std::string text =
        std::string() +
        "Usage: stopline [OPTION]...\n"
        "\n"
        "Plays in a window when there is a display; --headless plays fixed frames without one.\n"
        "\n"
        "  --headless         run without a window or audio device, advancing fixed frames\n"
        "  --script FILE      play a scripted session (input, waits, checks)\n"
        "  --validate         check every scene's content; exit 1 on any breach\n"
        "  --autoplay         let the computer play a level through the player's controls\n"
        "  --level N          the level --autoplay plays, " +
        std::to_string(sl::kFirstLevel) + " to " + std::to_string(sl::kLastLevel) +
        " (default 1)\n"
        "  --mode day|night   the time of day --autoplay plays (default day)\n"
        "  --screenshot FILE  write a PNG of the rendered frame (after --frames N or the script)\n"
        "  --frames N         frames to run before stopping (headless default 1800)\n"
        "  --data-dir DIR     where saved preferences live (default $XDG_DATA_HOME/stopline)\n"
        "  --seed N           seed for random draws, to repeat a run (default: a new one each launch)\n"
        "  --scene N          build index to start in (default 0, the boot scene)\n"
        "  --fps-report       at exit, print the drawn frames' rate: fps: frames N median M p10 P min Q\n"
        "  --uncapped         draw frames as fast as the machine can, not at 60 per second\n"
        "  --verbose          print the debug log on stderr as well\n"
        "  --version          print the version and exit\n"
        "  --help             print this help and exit\n"
        "\n"
        "The debug log is kept in the data folder: $XDG_DATA_HOME/stopline/stopline.log, or\n"
        "DIR/stopline.log with --data-dir DIR. Past 2 MiB it becomes stopline.log.1 and a new one starts.\n"
        "A --script run without --data-dir starts from an empty store and keeps nothing.\n"
        "\n"
        "STOPLINE_DATA names the folder of the game's data files (city.json, ads.json) when they are\n"
        "not beside the executable. Without a display (DISPLAY and WAYLAND_DISPLAY unset) the game\n"
        "plays only headless, for example: stopline --headless --autoplay\n";
    return text.c_str();
}

// Parsing stops at the first error, so "--help --bogus" fails on the unknown option instead of
// showing help. A repeated option overwrites the earlier one.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* flag) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = std::string(flag) + " needs a value";
                return nullptr;
            }
            // Advancing the shared index keeps the loop from reading the value as an option: with
            // "--frames 60" at 0 and 1, the loop goes on at 2.
            return &args[++i];
        };
        // Both limits are inclusive, and `out` is written only on success. Reading as long long
        // first lets the range check run before the value is narrowed to the field's type.
        auto intValue = [&](const char* flag, auto& out, long long lo, long long hi) {
            const std::string* v = value(flag);
            if (!v) return false;
            long long n;
            if (!toNumber(*v, n) || n < lo || n > hi) {
                error = std::string(flag) + " wants a number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                        ", not '" + *v + "'";
                return false;
            }
            out = static_cast<std::remove_reference_t<decltype(out)>>(n);
            return true;
        };
        if (a == "--headless")
            c.headless = true;
        else if (a == "--validate")
            c.validate = true;
        else if (a == "--autoplay")
            c.autoplay = true;
        else if (a == "--help" || a == "-h")
            c.help = true;
        else if (a == "--version")
            c.version = true;
        else if (a == "--fps-report")
            c.fpsReport = true;
        else if (a == "--uncapped")
            c.uncapped = true;
        else if (a == "--verbose")
            c.verbose = true;
        else if (a == "--script") {
            auto v = value("--script");
            if (!v) return std::nullopt;
            c.script = *v;
        } else if (a == "--screenshot") {
            auto v = value("--screenshot");
            if (!v) return std::nullopt;
            c.screenshot = *v;
        } else if (a == "--data-dir") {
            auto v = value("--data-dir");
            if (!v) return std::nullopt;
            // An empty dataDir means the option was not given, so an explicit empty name is
            // refused here instead of silently choosing the default folder.
            if (v->empty()) {
                error = "--data-dir needs a folder, not an empty name";
                return std::nullopt;
            }
            c.dataDir = *v;
        } else if (a == "--mode") {
            auto v = value("--mode");
            if (!v) return std::nullopt;
            if (*v != "day" && *v != "night") {
                error = "--mode wants day or night, not '" + *v + "'";
                return std::nullopt;
            }
            c.mode = *v;
        } else if (a == "--seed") {
            // Stored only after it parses, so an explicit seed of 0 stays distinct from no seed.
            // The upper limit covers every seed clockSeed() can draw, so a logged one can be
            // passed back.
            uint64_t seed = 0;
            if (!intValue("--seed", seed, 0, (1LL << 62))) return std::nullopt;
            c.seed = seed;
        } else if (a == "--scene") {
            if (!intValue("--scene", c.scene, 0, 999)) return std::nullopt;
        } else if (a == "--frames") {
            // Negative counts are refused, which leaves the default of -1 free to mean that no
            // count was given.
            if (!intValue("--frames", c.frames, 0, 100000000)) return std::nullopt;
        } else if (a == "--level") {
            if (!intValue("--level", c.level, sl::kFirstLevel, sl::kLastLevel)) return std::nullopt;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return c;
}
