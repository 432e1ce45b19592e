#pragma once
// The preferences store over a store of text entries that keeps every write by itself: the
// browser's local storage in the web build, where there is no file system that outlives the page.
//
// Each key is one entry holding its type and value as text ("i:1500", "f:0.5"), written the moment
// it is set, so a reload or a closed tab right after a purchase keeps it. Reads come from a copy
// loaded at construction. An entry that does not parse (edited by hand, written by something
// else) is reported once on the debug log and left as it is until the game writes that key again;
// it reads as absent. A write the store refuses (storage full, storage disabled) keeps the value
// for the session and says so on the log once: play goes on either way.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/DebugLog.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/Preferences.h"

namespace sl {

class TextStore {
public:
    virtual ~TextStore() = default;
    // Every stored (key, text) pair.
    virtual std::vector<std::pair<std::string, std::string>> entries() const = 0;
    // Stores the text under the key; false when the store refused it.
    virtual bool put(const std::string& key, const std::string& text) = 0;
};

class TextStorePreferences final : public Preferences {
public:
    TextStorePreferences(std::unique_ptr<TextStore> store, DebugLog& log);

    int getInt(const std::string& key) const override { return cache_.getInt(key); }
    int getInt(const std::string& key, int defaultValue) const override { return cache_.getInt(key, defaultValue); }
    void setInt(const std::string& key, int value) override;

    float getFloat(const std::string& key) const override { return cache_.getFloat(key); }
    float getFloat(const std::string& key, float defaultValue) const override {
        return cache_.getFloat(key, defaultValue);
    }
    void setFloat(const std::string& key, float value) override;

    bool hasKey(const std::string& key) const override { return cache_.hasKey(key); }
    std::string describe(const std::string& key) const override { return cache_.describe(key); }
    // From a refused write until the store takes one again.
    std::string saveProblem() const override { return refused_ ? "browser storage is full or disabled" : ""; }

    // A value as it is stored, and back; nullopt for text that is not a stored value.
    static std::string encode(const std::variant<int, float>& value);
    static std::optional<std::variant<int, float>> decode(const std::string& text);

private:
    void write(const std::string& key, const std::variant<int, float>& value);

    std::unique_ptr<TextStore> store_;
    DebugLog& log_;
    MemoryPreferences cache_;
    bool refusedReported_ = false;
    bool refused_ = false;
};

}  // namespace sl
