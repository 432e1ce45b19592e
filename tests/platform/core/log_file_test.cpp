// The debug log's file: bounded by rotation, appended across runs, and never a reason for a run
// to stop when it cannot be written.
#include "platform/core/LogFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/DebugLog.h"

namespace sl {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder and a list that collects what LogFile reports. The process id in
// the folder's name keeps test processes running side by side out of each other's files.
struct LogFileTest : ::testing::Test {
    fs::path dir = fs::path(::testing::TempDir()) / ("sl-log-" + std::to_string(getpid()));
    std::vector<std::string> problems;
    LogFile::Problem record = [this](const std::string& why) { problems.push_back(why); };

    // Tests in one process share the same folder name, and an earlier process with this id may
    // have left files behind, so the folder is cleared before it is made.
    LogFileTest() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~LogFileTest() override { fs::remove_all(dir); }

    // A file that cannot be opened gives an empty list, so callers that need the file to exist
    // check that separately or check the number of lines.
    static std::vector<std::string> lines(const fs::path& p) {
        std::vector<std::string> out;
        std::ifstream in(p);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // a prefix.
    static bool isRunLine(const std::string& l) { return l.rfind("--- run started ", 0) == 0; }
};

TEST_F(LogFileTest, RotatesPastItsLimitSoTheTwoFilesStayBoundedAndHoldTheLatestLinesWhole) {
    const std::string path = (dir / "game.log").string();
    constexpr size_t kLimit = 1000;
    constexpr int kLines = 600;
    {
        LogFile f(path, kLimit, record);
        for (int i = 0; i < kLines; ++i) f.write("line " + std::to_string(i) + " of the run");
        EXPECT_TRUE(f.ok());
    }
    EXPECT_TRUE(problems.empty());
    ASSERT_TRUE(fs::exists(path + ".1"));
    EXPECT_LE(fs::file_size(path), kLimit);
    EXPECT_LE(fs::file_size(path + ".1"), kLimit);
    // The older file, then the newer: consecutive lines, each whole, ending with the last one.
    std::vector<std::string> all = lines(path + ".1");
    for (const std::string& l : lines(path)) all.push_back(l);
    // A file of 1,000 bytes has room for 50 of these 20-byte lines, so the two files hold 100 at
    // most; 40 is a floor that still shows the older one was kept.
    ASSERT_GE(all.size(), 40u);
    const int first = kLines - int(all.size());
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i], "line " + std::to_string(first + int(i)) + " of the run") << i;
    EXPECT_FALSE(fs::exists(path + ".2"));
}

TEST_F(LogFileTest, AppendsAcrossRunsEachMarkedAtItsStart) {
    const std::string path = (dir / "game.log").string();
    // Each pass destroys its LogFile before the next one opens the same path, which is what makes
    // it stand for a separate run.
    for (const char* run : {"first", "second"}) {
        LogFile f(path, LogFile::kDefaultLimit, record);
        f.write(std::string(run) + " run");
    }
    const std::vector<std::string> got = lines(path);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_TRUE(isRunLine(got[0])) << got[0];
    EXPECT_EQ(got[1], "first run");
    EXPECT_TRUE(isRunLine(got[2])) << got[2];
    EXPECT_EQ(got[3], "second run");
    // A line that does not fit moves what the file holds aside, earlier runs and all.
    {
        LogFile f(path, 256, record);
        f.write(std::string(300, 'x'));
    }
    EXPECT_EQ(lines(path + ".1").size(), 5u) << "two runs and this one's first line, whole";
    ASSERT_EQ(lines(path).size(), 1u);
    // The newline takes the last of the 256 bytes, which leaves 255 for the text.
    EXPECT_EQ(lines(path)[0], std::string(255, 'x')) << "a line longer than the limit is cut to it";
    EXPECT_TRUE(problems.empty());
}

TEST_F(LogFileTest, ControlBytesAreWrittenAsEscapes) {
    const std::string path = (dir / "game.log").string();
    {
        LogFile f(path, LogFile::kDefaultLimit, record);
        // Each control byte becomes four visible characters, so the carriage return and newline
        // inside the message cannot split it. A raw newline would leave only its tail as the last
        // line.
        f.write("name \x1b[2Jcleared\r\nnext\x7f");
    }
    EXPECT_EQ(lines(path).back(), "name \\x1b[2Jcleared\\x0d\\x0anext\\x7f");
}

// Whatever stands in the way, the writes go on without throwing and the reason is given once.
TEST_F(LogFileTest, AFileThatCannotBeWrittenIsReportedOnceAndTheRunGoesOn) {
    // The temporary stream closes at the end of this statement, so the plain file is complete
    // before a path is built through it.
    std::ofstream(dir / "plain") << "a file, not a folder";
    fs::create_directories(dir / "folder.log");
    struct Case {
        std::string path, reason;
    };
    std::vector<Case> cases = {
        {(dir / "plain" / "game.log").string(), "Not a directory"},
        {(dir / "folder.log").string(), "Is a directory"},
    };
    // This Linux device opens normally and fails on writing, which covers an error that comes
    // after a successful open. Systems without it skip the case.
    if (fs::exists("/dev/full")) cases.push_back({"/dev/full", "No space left on device"});
    for (const Case& c : cases) {
        problems.clear();
        LogFile f(c.path, 512, record);
        // The hundred lines come to 790 bytes, past the limit of 512, so even where a rotation
        // would fall due there must be no second report.
        for (int i = 0; i < 100; ++i) f.write("line " + std::to_string(i));
        EXPECT_FALSE(f.ok()) << c.path;
        ASSERT_EQ(problems.size(), 1u) << c.path;
        EXPECT_NE(problems[0].find(c.path), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.reason), std::string::npos) << problems[0];
    }
}

TEST_F(LogFileTest, TheDebugLogFeedsItWhileScriptsStillCountFromMemory) {
    const std::string path = (dir / "game.log").string();
    DebugLog log;
    log.addSink(DebugLog::fileSink(std::make_shared<LogFile>(path, LogFile::kDefaultLimit, record)));
    log.write("random seed 3 (--seed 3 repeats this run)");
    log.warn("prefs: cannot be saved");
    EXPECT_EQ(log.count("random seed 3 (--seed 3 repeats this run)"), 1u);
    // The log and its file are still open here, so each line has to reach the file as it is
    // written, not when it closes. The first of the three lines is the run marker.
    const std::vector<std::string> got = lines(path);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], "random seed 3 (--seed 3 repeats this run)");
    EXPECT_EQ(got[2], "warning: prefs: cannot be saved");
}

}  // namespace
}  // namespace sl
