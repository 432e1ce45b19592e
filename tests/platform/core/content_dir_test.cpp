// Finding the game's own data: beside the executable for an install and for a build, or where
// STOPLINE_DATA says, and never in a folder someone else could fill.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/ContentDir.h"

namespace sl {
namespace {

namespace fs = std::filesystem;

class ContentDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/sl-content-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        fs::create_directories(root / "bin");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path makeData(const fs::path& dir) {
        fs::create_directories(dir);
        std::ofstream(dir / "city.json") << "{}";
        return dir;
    }
    std::string find(const char* env) {
        warning.clear();
        return findContentDir(env, (root / "bin" / "stopline").string(), warning);
    }
    std::string failure(const char* env) {
        try {
            find(env);
        } catch (const ContentDirError& e) {
            return e.what();
        }
        return "(found " + find(env) + ")";
    }
    fs::path root;
    std::string warning;
};

TEST_F(ContentDirTest, InstallLayoutThenBuildLayoutThenTheEnvironmentOverBoth) {
    const fs::path built = makeData(root / "bin" / "share" / "stopline");
    EXPECT_EQ(find(nullptr), built.string());
    const fs::path installed = makeData(root / "share" / "stopline");
    EXPECT_EQ(find(nullptr), installed.string());
    const fs::path elsewhere = makeData(root / "elsewhere");
    EXPECT_EQ(find(elsewhere.c_str()), elsewhere.string());
    // Set but empty counts as unset.
    EXPECT_EQ(find(""), installed.string());
    EXPECT_TRUE(warning.empty()) << warning;
}

TEST_F(ContentDirTest, NoDataNamesWhereItLookedAndHowToSayWhereItIs) {
    const std::string none = failure(nullptr);
    EXPECT_NE(none.find((root / "bin" / ".." / "share" / "stopline").string()), std::string::npos) << none;
    EXPECT_NE(none.find((root / "bin" / "share" / "stopline").string()), std::string::npos) << none;
    EXPECT_NE(none.find("STOPLINE_DATA"), std::string::npos) << none;
    // A wrong STOPLINE_DATA is an error even when the executable's own data is there.
    makeData(root / "share" / "stopline");
    const std::string wrong = failure((root / "missing").c_str());
    EXPECT_NE(wrong.find("STOPLINE_DATA names " + (root / "missing").string()), std::string::npos) << wrong;
    std::ofstream(root / "plain-file") << "x";
    EXPECT_NE(failure((root / "plain-file").c_str()).find("not a folder"), std::string::npos);
}

TEST_F(ContentDirTest, DataAnyoneMayReplaceIsRefusedAndASharedStickyFolderIsNot) {
    const fs::path data = makeData(root / "share" / "stopline");
    struct Case {
        fs::path path;
        mode_t mode;
        bool refused;
    };
    const Case cases[] = {
        {data, 0777, true},                // the data folder itself
        {root / "share", 0777, true},      // a folder above it
        {root / "share", 01777, false},    // sticky, like /tmp: nobody can rename what is not theirs
        {data / "city.json", 0666, true},  // one of the files
        {data, 0775, false},               // group-writable stays allowed (user-private groups)
    };
    for (const Case& c : cases) {
        struct stat before {};
        ASSERT_EQ(stat(c.path.c_str(), &before), 0);
        ASSERT_EQ(chmod(c.path.c_str(), c.mode), 0);
        const std::string message = failure(nullptr);
        chmod(c.path.c_str(), before.st_mode & 07777);
        if (c.refused) {
            EXPECT_NE(message.find("anyone may write to " + fs::canonical(c.path).string()), std::string::npos)
                << c.path << " " << message;
            EXPECT_NE(message.find("refusing"), std::string::npos) << message;
        } else {
            EXPECT_EQ(message, "(found " + data.string() + ")") << c.path;
        }
    }
    // Through STOPLINE_DATA the same holds.
    chmod(data.c_str(), 0777);
    EXPECT_NE(failure(data.c_str()).find("refusing"), std::string::npos);
    chmod(data.c_str(), 0755);
}

TEST_F(ContentDirTest, DataOwnedByAnotherUserIsReadWithAWarning) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
    const fs::path data = makeData(root / "share" / "stopline");
    ASSERT_EQ(chown(root.c_str(), 4242, 4242), 0);
    EXPECT_EQ(find(nullptr), data.string());
    EXPECT_NE(warning.find("belongs to another user (uid 4242)"), std::string::npos) << warning;
}

}  // namespace
}  // namespace sl
