#pragma once
// A text store in memory that can outlive the preferences over it (to reopen them) and can be
// told to refuse writes, as a full browser storage does.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs/TextStorePreferences.h"

namespace sl::test {

class MapTextStore final : public TextStore {
public:
    using Entries = std::map<std::string, std::string>;

    explicit MapTextStore(std::shared_ptr<Entries> entries = std::make_shared<Entries>(),
                          std::shared_ptr<bool> refuse = std::make_shared<bool>(false))
        : entries_(std::move(entries)), refuse_(std::move(refuse)) {}

    std::vector<std::pair<std::string, std::string>> entries() const override {
        return {entries_->begin(), entries_->end()};
    }
    bool put(const std::string& key, const std::string& text) override {
        if (*refuse_) return false;
        (*entries_)[key] = text;
        return true;
    }

private:
    std::shared_ptr<Entries> entries_;
    std::shared_ptr<bool> refuse_;
};

}  // namespace sl::test
