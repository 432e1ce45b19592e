#include "platform/prefs/TextStorePreferences.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace sl {

TextStorePreferences::TextStorePreferences(std::unique_ptr<TextStore> store, DebugLog& log)
    : store_(std::move(store)), log_(log) {
    size_t damaged = 0;
    std::string firstDamaged;
    for (const auto& [key, text] : store_->entries()) {
        const auto value = decode(text);
        if (!value) {
            if (damaged++ == 0) firstDamaged = key;
            continue;
        }
        if (const int* i = std::get_if<int>(&*value))
            cache_.setInt(key, *i);
        else
            cache_.setFloat(key, std::get<float>(*value));
    }
    if (damaged)
        log_.warn("preferences: " + std::to_string(damaged) + " damaged entries read as absent, the first is \"" +
                  firstDamaged + "\"");
}

std::string TextStorePreferences::encode(const std::variant<int, float>& value) {
    char buf[64];
    if (const int* i = std::get_if<int>(&value)) {
        auto res = std::to_chars(buf, buf + sizeof buf, *i);
        return "i:" + std::string(buf, res.ptr);
    }
    // Nine significant digits read back to the same float. The game never changes the C locale,
    // so the decimal point is a point.
    std::snprintf(buf, sizeof buf, "%.9g", double(std::get<float>(value)));
    return std::string("f:") + buf;
}

std::optional<std::variant<int, float>> TextStorePreferences::decode(const std::string& text) {
    if (text.size() < 3 || text[1] != ':') return std::nullopt;
    const char* first = text.data() + 2;
    const char* last = text.data() + text.size();
    if (text[0] == 'i') {
        int v = 0;
        auto res = std::from_chars(first, last, v);
        if (res.ec != std::errc{} || res.ptr != last) return std::nullopt;
        return v;
    }
    if (text[0] == 'f') {
        // strtof, not from_chars: the browser build's C++ library has no float from_chars. The game
        // never changes the C locale, so the decimal point is a point.
        if (*first == ' ' || *first == '+') return std::nullopt;
        char* end = nullptr;
        const float v = std::strtof(first, &end);
        if (end != last) return std::nullopt;
        return v;
    }
    return std::nullopt;
}

void TextStorePreferences::setInt(const std::string& key, int value) {
    cache_.setInt(key, value);
    write(key, value);
}

void TextStorePreferences::setFloat(const std::string& key, float value) {
    cache_.setFloat(key, value);
    write(key, value);
}

void TextStorePreferences::write(const std::string& key, const std::variant<int, float>& value) {
    refused_ = !store_->put(key, encode(value));
    if (!refused_ || refusedReported_) return;
    refusedReported_ = true;
    log_.warn("preferences: the store refused \"" + key + "\"; changes are kept for this session only");
}

}  // namespace sl
