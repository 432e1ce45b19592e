/*
 * Turns the window's state into JSON and back, and reads and writes it as a file. Loading goes
 * through parse, which starts from the defaults and replaces just the values that pass their
 * checks, so one bad field does not cost the others. Saving writes a sibling file first and then
 * renames it over the target.
 */
#include "platform/render/WindowState.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sl {

namespace {

using nlohmann::json;

// Null when the key is absent, not an integer or out of range. It is read wide so that 5000000000
// fails the range check instead of wrapping into an int.
std::optional<int> intField(const json& doc, const char* key, int lo, int hi) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer()) return std::nullopt;
    const auto v = it->get<long long>();
    if (v < lo || v > hi) return std::nullopt;
    return int(v);
}

}  // namespace

std::optional<WindowState> WindowState::parse(const std::string& text) {
    // Exceptions are turned off here; bad text comes back as a discarded value.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    WindowState s;
    auto w = intField(doc, "width", kMinSide, kMaxSide), h = intField(doc, "height", kMinSide, kMaxSide);
    // Half a size is no size: both or neither.
    if (w && h) {
        // A width of 1600 with a height of 100 keeps the default for both.
        s.width = *w;
        s.height = *h;
    }
    // A place far off every plausible desktop is dropped rather than trusted.
    auto x = intField(doc, "x", -kMaxSide, 4 * kMaxSide), y = intField(doc, "y", -kMaxSide, 4 * kMaxSide);
    if (x && y) {
        s.x = x;
        s.y = y;
    }
    if (auto it = doc.find("fullscreen"); it != doc.end() && it->is_boolean()) s.fullscreen = it->get<bool>();
    return s;
}

std::string WindowState::serialize() const {
    json doc = {{"width", width}, {"height", height}, {"fullscreen", fullscreen}};
    if (x && y) {
        doc["x"] = *x;
        doc["y"] = *y;
    }
    return doc.dump(2) + "\n";
}

std::optional<WindowState> WindowState::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

bool WindowState::save(const std::string& path) const {
    std::error_code ec;
    const std::filesystem::path target(path);
    // An error here is not checked: if the folder is missing, opening the file below fails and
    // reports it.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    const std::string tmp = path + ".new";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << serialize();
        // Flushing brings write errors such as a full disk to light before the old file is
        // replaced.
        out.flush();
        if (!out) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::filesystem::rename(tmp, target, ec);
    if (ec) std::remove(tmp.c_str());
    return !ec;
}

}  // namespace sl
