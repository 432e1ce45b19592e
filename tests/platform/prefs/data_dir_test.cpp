/*
 * Checks how the data directory is chosen from XDG_DATA_HOME, HOME and the account's home
 * directory, and how the preferences file name is joined to it. The tests change the real process
 * environment through a scoped guard, which puts the old values back, so the cases do not affect
 * one another.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/prefs/DataDir.h"

namespace sl {
namespace {

// Sets or clears an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // The value is copied because setenv can invalidate the pointer getenv gave. An empty old_
        // means the variable was unset, and the destructor unsets it again.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDir, FollowsXdgDataHomeThenHome) {
    // Only an absolute XDG_DATA_HOME counts: unset, empty and relative values fall through to
    // HOME. A trailing slash must not be doubled, so /srv/data/ gives /srv/data/stopline.
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/srv/data", "/home/ann", "/srv/data/stopline"},
        {"/srv/data/", "/home/ann", "/srv/data/stopline"},
        {nullptr, "/home/ann", "/home/ann/.local/share/stopline"},
        {"", "/home/ann/", "/home/ann/.local/share/stopline"},
        {"relative/dir", "/home/ann", "/home/ann/.local/share/stopline"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(defaultDataDir(), c.expected);
    }
}

TEST(DataDir, WithoutHomeFallsBackToTheAccountsHomeDirectory) {
    EnvVar xdg("XDG_DATA_HOME", nullptr);
    EnvVar home("HOME", nullptr);
    std::string dir = defaultDataDir();
    EXPECT_TRUE(dir.ends_with("/.local/share/stopline")) << dir;
    EXPECT_FALSE(dir.starts_with("/.local")) << "an unset HOME must not become the root";
}

TEST(DataDir, PrefsFileSitsInTheDataDir) {
    EXPECT_EQ(prefsFilePath("/srv/data/stopline"), "/srv/data/stopline/prefs.sqlite");
    EXPECT_EQ(prefsFilePath("/srv/data/stopline/"), "/srv/data/stopline/prefs.sqlite");
    EXPECT_EQ(prefsFilePath("/"), "/prefs.sqlite");
}

}  // namespace
}  // namespace sl
