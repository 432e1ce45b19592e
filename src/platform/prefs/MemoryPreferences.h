#pragma once
// A preferences store that lives only as long as the object: for tests, for script sessions
// without a data directory, and as the read cache of the on-disk store.

#include <string>
#include <unordered_map>
#include <variant>

#include "platform/prefs/Preferences.h"

namespace sl {

class MemoryPreferences final : public Preferences {
public:
    int getInt(const std::string& key) const override { return getInt(key, 0); }
    int getInt(const std::string& key, int defaultValue) const override;
    void setInt(const std::string& key, int value) override;

    float getFloat(const std::string& key) const override { return getFloat(key, 0.0f); }
    float getFloat(const std::string& key, float defaultValue) const override;
    void setFloat(const std::string& key, float value) override;

    bool hasKey(const std::string& key) const override;
    std::string describe(const std::string& key) const override;

    size_t size() const { return values_.size(); }
    // Forgets the key, as if it had never been set.
    void erase(const std::string& key) { values_.erase(key); }
    // The stored value as it is, a non-finite float too; null when the key was never set.
    const std::variant<int, float>* find(const std::string& key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }

private:
    std::unordered_map<std::string, std::variant<int, float>> values_;
};

}  // namespace sl
