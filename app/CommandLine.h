#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    bool validate = false;
    bool autoplay = false;
    bool help = false;
    bool version = false;
    bool fpsReport = false;
    bool uncapped = false;
    bool verbose = false;  // the debug log on stderr too
    std::string script;
    std::string screenshot;
    std::string dataDir;
    std::optional<uint64_t> seed;  // none: a new seed from the clock on every launch
    int scene = 0;
    int frames = -1;
    int level = 1;
    std::string mode = "day";
};

// Parses argv; on a bad flag returns nullopt and sets `error`.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);
const char* usageText();
