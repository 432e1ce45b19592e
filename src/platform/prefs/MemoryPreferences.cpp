/*
 * Holds each key's value in a hash map as either an int or a float, and the alternative held is
 * the key's type. A setter replaces the whole variant; a getter asks for its own alternative and
 * falls back to the default when the other one is there. Non-finite floats are stored as given and
 * hidden on reading, so they still count in size().
 */
#include "platform/prefs/MemoryPreferences.h"

#include <charconv>
#include <cmath>

#include "platform/core/Reflection.h"

namespace sl {

namespace {
bool nonFinite(const std::variant<int, float>& v) {
    // For an int this is null, so an int is never reported as non-finite.
    const float* f = std::get_if<float>(&v);
    return f && !std::isfinite(*f);
}
}  // namespace

int MemoryPreferences::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

void MemoryPreferences::setInt(const std::string& key, int value) { values_[key] = value; }

float MemoryPreferences::getFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v && std::isfinite(*v) ? *v : defaultValue;
}

void MemoryPreferences::setFloat(const std::string& key, float value) { values_[key] = value; }

bool MemoryPreferences::hasKey(const std::string& key) const {
    auto it = values_.find(key);
    return it != values_.end() && !nonFinite(it->second);
}

std::string MemoryPreferences::describe(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end() || nonFinite(it->second)) return "absent";
    if (const int* v = std::get_if<int>(&it->second)) return std::to_string(*v);
#ifdef __EMSCRIPTEN__
    // The browser build's C++ library has no float to_chars; this gives the same text for all but
    // negative zero.
    return formatNumber(double(std::get<float>(it->second)));
#else
    // Shortest round-trip form, independent of the C locale (no decimal comma).
    char buf[64];
    // to_chars writes no terminating zero, so the text ends at res.ptr; 0.1f gives "0.1".
    auto res = std::to_chars(buf, buf + sizeof buf, std::get<float>(it->second));
    return std::string(buf, res.ptr);
#endif
}

}  // namespace sl
