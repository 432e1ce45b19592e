#include "platform/prefs/BrowserStore.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

// clang-format off
EM_JS(int, sl_storage_available, (), {
    try { return typeof localStorage !== 'undefined' && localStorage !== null ? 1 : 0; } catch (e) { return 0; }
});
// Every key under the prefix and its text, as a JSON array of pairs in memory the caller frees.
EM_JS(char*, sl_storage_dump, (const char* prefixPtr), {
    var prefix = UTF8ToString(prefixPtr);
    var pairs = [];
    try {
        for (var i = 0; i < localStorage.length; ++i) {
            var k = localStorage.key(i);
            if (k !== null && k.startsWith(prefix)) pairs.push([k.substring(prefix.length), localStorage.getItem(k)]);
        }
    } catch (e) {}
    var out = JSON.stringify(pairs);
    var n = lengthBytesUTF8(out) + 1;
    var p = _malloc(n);
    stringToUTF8(out, p, n);
    return p;
});
// A tab that finds the game already open in another (the page sets stoplineElsewhere) plays
// read-only: its values last the session and never overwrite the other tab's progress.
EM_JS(int, sl_storage_put, (const char* keyPtr, const char* textPtr), {
    if (typeof window !== 'undefined' && window.stoplineElsewhere === true) return 1;
    try { localStorage.setItem(UTF8ToString(keyPtr), UTF8ToString(textPtr)); return 1; } catch (e) { return 0; }
});
// clang-format on

namespace sl {
namespace {

class LocalStorage final : public TextStore {
public:
    explicit LocalStorage(std::string prefix) : prefix_(std::move(prefix)) {}

    std::vector<std::pair<std::string, std::string>> entries() const override {
        std::vector<std::pair<std::string, std::string>> out;
        char* dump = sl_storage_dump(prefix_.c_str());
        // With exceptions turned off, text that does not parse yields a discarded value, which
        // fails the array check below and gives an empty list.
        const auto pairs = nlohmann::json::parse(dump, nullptr, false);
        // The parsed value owns its strings, so the buffer from _malloc can go before the pairs
        // are read.
        std::free(dump);
        if (!pairs.is_array()) return out;
        for (const auto& p : pairs)
            if (p.is_array() && p.size() == 2 && p[0].is_string() && p[1].is_string())
                out.emplace_back(p[0].get<std::string>(), p[1].get<std::string>());
        return out;
    }
    bool put(const std::string& key, const std::string& text) override {
        return sl_storage_put((prefix_ + key).c_str(), text.c_str()) != 0;
    }

private:
    std::string prefix_;
};

}  // namespace

std::unique_ptr<TextStore> openBrowserStore(const std::string& prefix) {
    if (!sl_storage_available()) return nullptr;
    // The slash ends the prefix: without it "game" would also match the keys of "game2".
    return std::make_unique<LocalStorage>(prefix + "/");
}

}  // namespace sl

#else

namespace sl {

std::unique_ptr<TextStore> openBrowserStore(const std::string&) { return nullptr; }

}  // namespace sl

#endif
