// The on-disk store: what survives a restart, a kill, and a file that is not what it should be.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/core/DebugLog.h"
#include "platform/prefs/SqlitePreferences.h"

namespace sl {
namespace {

namespace fs = std::filesystem;

// Runs SQL against the file with a connection of its own, outside the store.
void rawSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

class SqlitePreferencesTest : public ::testing::Test {
protected:
    std::string path() const { return dir_.file("prefs.sqlite"); }

    // Files next to the store that were set aside as damaged, sorted by name.
    std::vector<std::string> damagedFiles(bool withJournals = false) const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir_.path())) {
            std::string name = e.path().filename().string();
            bool journal = name.ends_with("-wal") || name.ends_with("-shm");
            if (name.starts_with("prefs.sqlite.damaged-") && (withJournals || !journal))
                out.push_back(e.path().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    test::TempDir dir_;
    DebugLog log_;
};

TEST_F(SqlitePreferencesTest, EveryValueAndItsTypeSurviveAReopen) {
    const std::vector<std::string> keys = {"cash", "vehicle3lock", "", "'; DROP TABLE prefs; --",
                                           "ключ"};
    {
        SqlitePreferences prefs(path(), log_);
        for (size_t i = 0; i < keys.size(); ++i) prefs.setInt(keys[i], static_cast<int>(i) - 2);
        prefs.setInt("rateuscounter", INT_MIN);
        prefs.setFloat("tiltsens", 0.1f);
        prefs.setFloat("huge", 3.4028235e38f);
        prefs.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        prefs.setInt("levelno", 4);
        prefs.setInt("levelno", 5);
        prefs.setInt("flip", 7);
        prefs.setFloat("flip", 2.5f);
    }
    SqlitePreferences prefs(path(), log_);
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(prefs.getInt(keys[i], 99), static_cast<int>(i) - 2) << keys[i];
    EXPECT_EQ(prefs.getInt("rateuscounter"), INT_MIN);
    EXPECT_EQ(prefs.getFloat("tiltsens"), 0.1f);
    EXPECT_EQ(prefs.getFloat("huge"), 3.4028235e38f);
    EXPECT_TRUE(std::isnan(prefs.getFloat("nan")));
    EXPECT_EQ(prefs.getInt("levelno"), 5);
    EXPECT_EQ(prefs.getFloat("flip"), 2.5f);
    EXPECT_EQ(prefs.getInt("flip", -1), -1);
    EXPECT_FALSE(prefs.hasKey("music"));
    EXPECT_TRUE(prefs.persistent());
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SqlitePreferencesTest, MissingDirectoriesAreCreated) {
    std::string nested = dir_.file("a/b/c/prefs.sqlite");
    {
        SqlitePreferences prefs(nested, log_);
        EXPECT_TRUE(prefs.persistent());
        prefs.setInt("cash", 1500);
    }
    EXPECT_EQ(SqlitePreferences(nested, log_).getInt("cash"), 1500);
    EXPECT_TRUE(log_.lines().empty());
}

// A process killed the instant a set returns must find the value on the next start.
pid_t forkWriter(const std::string& path, void (*body)(SqlitePreferences&, int fd), int fd) {
    pid_t pid = fork();
    if (pid == 0) {
        DebugLog log;
        SqlitePreferences prefs(path, log);
        if (!prefs.persistent()) _exit(3);
        body(prefs, fd);
        _exit(4);
    }
    return pid;
}

void expectKilled(pid_t pid) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

TEST_F(SqlitePreferencesTest, KillRightAfterASetLosesNothing) {
    pid_t pid = forkWriter(
        path(),
        [](SqlitePreferences& prefs, int) {
            prefs.setInt("levelno", 2);
            prefs.setFloat("tiltsens", 1.75f);
            prefs.setInt("cash", 1500);
            prefs.setInt("cash", 3000);
            kill(getpid(), SIGKILL);
        },
        -1);
    ASSERT_GT(pid, 0);
    expectKilled(pid);

    SqlitePreferences prefs(path(), log_);
    EXPECT_EQ(prefs.getInt("levelno"), 2);
    EXPECT_EQ(prefs.getFloat("tiltsens"), 1.75f);
    EXPECT_EQ(prefs.getInt("cash"), 3000);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SqlitePreferencesTest, KillAtAnyMomentKeepsEveryAcknowledgedSet) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = forkWriter(
        path(),
        [](SqlitePreferences& prefs, int fd) {
            for (int i = 0;; ++i) {
                prefs.setInt("k" + std::to_string(i), i);
                prefs.setInt("last", i);
                if (write(fd, &i, sizeof i) != sizeof i) _exit(5);
            }
        },
        fds[1]);
    ASSERT_GT(pid, 0);
    close(fds[1]);
    int acknowledged = -1;
    while (acknowledged < 40 && read(fds[0], &acknowledged, sizeof acknowledged) > 0) {
    }
    kill(pid, SIGKILL);
    expectKilled(pid);
    close(fds[0]);
    ASSERT_GE(acknowledged, 40);

    SqlitePreferences prefs(path(), log_);
    for (int i = 0; i <= acknowledged; ++i) EXPECT_EQ(prefs.getInt("k" + std::to_string(i), -1), i);
    EXPECT_GE(prefs.getInt("last"), acknowledged);
    EXPECT_TRUE(log_.lines().empty());
}

struct DamagedFile {
    const char* name;
    void (*make)(const std::string& path);
    friend void PrintTo(const DamagedFile& d, std::ostream* os) { *os << d.name; }
};

class DamagedFileTest : public SqlitePreferencesTest,
                        public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedFileTest, IsSetAsideOnceAndAFreshStoreTakesOver) {
    GetParam().make(path());
    const std::string original = test::readFile(path());

    {
        SqlitePreferences prefs(path(), log_);
        EXPECT_TRUE(prefs.persistent());
        EXPECT_FALSE(prefs.hasKey("cash"));
        prefs.setInt("cash", 1500);
    }

    std::vector<std::string> aside = damagedFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::readFile(aside[0]), original) << "the damaged file must be kept as it was";
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.countContaining(path() + " was damaged"), 1u) << log_.lines()[0];
    EXPECT_EQ(log_.countContaining("moved it to " + aside[0]), 1u) << log_.lines()[0];

    log_.clearMemory();
    SqlitePreferences reopened(path(), log_);
    EXPECT_EQ(reopened.getInt("cash"), 1500);
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_EQ(damagedFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, DamagedFileTest,
    ::testing::Values(
        DamagedFile{"Garbage",
                    [](const std::string& p) {
                        std::string bytes;
                        for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 37) ^ 0x5a);
                        test::writeFile(p, bytes);
                    }},
        DamagedFile{"Text",
                    [](const std::string& p) { test::writeFile(p, "cash=1500\nlevelno=3\n"); }},
        DamagedFile{"BadHeader",
                    [](const std::string& p) {
                        test::writeFile(
                            p, std::string("SQLite format 3\0", 16) + std::string(4080, '\xff'));
                    }},
        DamagedFile{"ForeignTable",
                    [](const std::string& p) {
                        rawSql(p,
                               "CREATE TABLE prefs(name TEXT, value TEXT);"
                               "INSERT INTO prefs VALUES('cash', 'lots');");
                    }},
        DamagedFile{"CorruptPages",
                    [](const std::string& p) {
                        {
                            DebugLog quiet;
                            SqlitePreferences(p, quiet).setInt("cash", 1);
                        }
                        rawSql(p,
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < 2000) INSERT INTO prefs "
                               "SELECT 'key number ' || i, 0, i, NULL FROM n");
                        std::string bytes = test::readFile(p);
                        ASSERT_GT(bytes.size(), 3 * 4096u);
                        for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = '\x13';
                        test::writeFile(p, bytes);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePreferencesTest, JournalFilesMoveWithTheDamagedFile) {
    // Longer than a page, so that SQLite treats the -wal as belonging to it.
    test::writeFile(path(), std::string(3 * 4096, 'x'));
    test::writeFile(path() + "-wal", "stale wal");
    test::writeFile(path() + "-shm", "stale shm");
    {
        SqlitePreferences prefs(path(), log_);
        prefs.setInt("vehicle", 2);
    }
    std::vector<std::string> aside = damagedFiles(true);
    ASSERT_EQ(aside.size(), 3u);
    EXPECT_EQ(aside[1], aside[0] + "-shm");
    EXPECT_EQ(aside[2], aside[0] + "-wal");
    EXPECT_EQ(test::readFile(aside[2]), "stale wal") << "the WAL must not be checkpointed away";
    EXPECT_FALSE(fs::exists(path() + "-wal") && test::readFile(path() + "-wal") == "stale wal");
    EXPECT_EQ(SqlitePreferences(path(), log_).getInt("vehicle"), 2);
    EXPECT_EQ(log_.lines().size(), 1u);
}

TEST_F(SqlitePreferencesTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    for (const char* junk : {"first junk", "second junk", "third junk"}) {
        test::writeFile(path(), junk);
        SqlitePreferences prefs(path(), log_);
        EXPECT_TRUE(prefs.persistent());
    }
    std::vector<std::string> kept;
    for (auto& f : damagedFiles()) kept.push_back(test::readFile(f));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first junk", "second junk", "third junk"}));
    EXPECT_EQ(log_.lines().size(), 3u);
}

TEST_F(SqlitePreferencesTest, UnusableDirectoryFallsBackToMemory) {
    // A regular file where the directory should be: fails for root too.
    test::writeFile(dir_.file("blocker"), "x");
    std::string unusable = dir_.file("blocker/stopline/prefs.sqlite");

    SqlitePreferences prefs(unusable, log_);
    EXPECT_FALSE(prefs.persistent());
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.countContaining(unusable), 1u) << log_.lines()[0];
    EXPECT_EQ(log_.countContaining("kept in memory"), 1u) << log_.lines()[0];

    prefs.setInt("cash", 1500);
    prefs.setFloat("tiltsens", 0.5f);
    EXPECT_EQ(prefs.getInt("cash"), 1500);
    EXPECT_EQ(prefs.describe("tiltsens"), "0.5");
    EXPECT_EQ(log_.lines().size(), 1u) << "writes in memory are not failures to report";
}

TEST_F(SqlitePreferencesTest, AFileLockedByAnotherProgramIsLeftAlone) {
    { SqlitePreferences(path(), log_).setInt("cash", 1500); }

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA journal_mode=DELETE; PRAGMA locking_mode=EXCLUSIVE;"
                           "BEGIN EXCLUSIVE; UPDATE prefs SET ival = 0;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    {
        SqlitePreferences prefs(path(), log_);
        EXPECT_FALSE(prefs.persistent());
        EXPECT_EQ(log_.lines().size(), 1u);
        EXPECT_TRUE(damagedFiles(true).empty()) << "a busy file is not a damaged file";
    }

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    log_.clearMemory();
    EXPECT_EQ(SqlitePreferences(path(), log_).getInt("cash"), 1500);
    EXPECT_TRUE(log_.lines().empty());
}

}  // namespace
}  // namespace sl
