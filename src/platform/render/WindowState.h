#pragma once
// The window's size, place and full-screen choice, kept across runs in a small file in the
// player's data folder (beside the preferences, but not in them: the game's own settings stay
// what they are). A damaged or odd file gives the defaults, never a window nobody can see.

#include <optional>
#include <string>

namespace sl {

inline constexpr const char* kWindowStateFileName = "window.json";

struct WindowState {
    int width = 1280;
    int height = 720;
    // Where the window's top left corner was, when the desktop told us.
    std::optional<int> x, y;
    bool fullscreen = false;

    // Sizes outside these are taken as damage and give the default size.
    static constexpr int kMinSide = 320;
    static constexpr int kMaxSide = 16384;

    // Null for text that is not a state file; out-of-range values fall back one by one.
    static std::optional<WindowState> parse(const std::string& text);
    std::string serialize() const;

    // The file's state; null when it is missing or damaged.
    static std::optional<WindowState> load(const std::string& path);
    // Written whole or not at all (a new file renamed over the old one); false when it could not be.
    bool save(const std::string& path) const;
};

}  // namespace sl
