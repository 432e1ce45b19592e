// The on-disk store: what survives a restart, a kill, and a file that is not what it should be.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/core/DebugLog.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/SqlitePreferences.h"

namespace sl {
namespace {

namespace fs = std::filesystem;

// Runs SQL against the file with a connection of its own, outside the store.
void rawSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only, and the calling test goes on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // err stays null when the SQL succeeds, which sqlite3_free accepts.
    sqlite3_free(err);
    sqlite3_close(db);
}

// Each test opens the store itself, so that it can close it and open it again on the same path, or
// prepare the file beforehand. The directory and the log outlive the stores made in a test body.
class SqlitePreferencesTest : public ::testing::Test {
protected:
    std::string path() const { return dir_.file("prefs.sqlite"); }

    // Files next to the store that were set aside as damaged, sorted by name.
    std::vector<std::string> damagedFiles(bool withJournals = false) const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir_.path())) {
            std::string name = e.path().filename().string();
            // SQLite's side files keep their suffix when they are moved, so one damaged store can
            // leave three files. They are left out by default, to let a test count stores by
            // counting names.
            bool journal = name.ends_with("-wal") || name.ends_with("-shm");
            if (name.starts_with("prefs.sqlite.damaged-") && (withJournals || !journal))
                out.push_back(e.path().string());
        }
        // Directory order is unspecified. Sorted, a main file comes before its own -shm and -wal,
        // which the tests rely on when they index the result.
        std::sort(out.begin(), out.end());
        return out;
    }

    test::TempDir dir_;
    DebugLog log_;
};

TEST_F(SqlitePreferencesTest, EveryValueAndItsTypeSurviveAReopen) {
    const std::vector<std::string> keys = {"cash", "vehicle3lock", "", "'; DROP TABLE prefs; --", "ключ"};
    {
        // The block ends the first store's life, so the reads further down come from the file and
        // not from values held in memory.
        SqlitePreferences prefs(path(), log_);
        // The values run from -2 to 2, so the third key holds a stored zero. The default of 99
        // below tells that zero from a key that was lost.
        for (size_t i = 0; i < keys.size(); ++i) prefs.setInt(keys[i], static_cast<int>(i) - 2);
        prefs.setInt("rateuscounter", INT_MIN);
        prefs.setFloat("tiltsens", 0.1f);
        prefs.setFloat("huge", 3.4028235e38f);
        prefs.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        prefs.setInt("levelno", 4);
        prefs.setInt("levelno", 5);
        // This key changes its type between two writes. After the reopen only the float may be
        // left, and an int read has to give the default of -1.
        prefs.setInt("flip", 7);
        prefs.setFloat("flip", 2.5f);
    }
    SqlitePreferences prefs(path(), log_);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(prefs.getInt(keys[i], 99), static_cast<int>(i) - 2) << keys[i];
    EXPECT_EQ(prefs.getInt("rateuscounter"), INT_MIN);
    EXPECT_EQ(prefs.getFloat("tiltsens"), 0.1f);
    EXPECT_EQ(prefs.getFloat("huge"), 3.4028235e38f);
    EXPECT_EQ(prefs.describe("nan"), "absent") << "a NaN on disk reads as not stored";
    EXPECT_EQ(prefs.getFloat("nan", 0.5f), 0.5f);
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
    // The temporary store opens, reads and closes within this statement.
    EXPECT_EQ(SqlitePreferences(nested, log_).getInt("cash"), 1500);
    EXPECT_TRUE(log_.lines().empty());
}

// A process killed the instant a set returns must find the value on the next start.
pid_t forkWriter(const std::string& path, void (*body)(SqlitePreferences&, int fd), int fd) {
    // The child leaves only by _exit or a signal. It therefore runs none of the destructors it
    // inherited, among them the one that would delete the directory the parent still needs.
    pid_t pid = fork();
    if (pid == 0) {
        DebugLog log;
        // Opened after the fork, because a SQLite connection must not be carried from one process
        // into another.
        SqlitePreferences prefs(path, log);
        // Status 3 means the store did not open on its file, and 4 below that the body returned
        // although it should have been killed. expectKilled prints the status.
        if (!prefs.persistent()) _exit(3);
        body(prefs, fd);
        _exit(4);
    }
    return pid;
}

void expectKilled(pid_t pid) {
    int status = 0;
    // waitpid returns once the child is gone, so the locks it held are released before the parent
    // opens the same file.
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
            // SIGKILL cannot be caught, so no destructor, flush or close runs after the last set.
            // What the parent finds must have been handed to the system by the time each set
            // returned. The system itself lives on, so this covers the loss of the process and not
            // of power.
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
            // The loop has no end of its own: it runs until the parent kills the process. The
            // number goes into the pipe only after both sets have returned, so a number the parent
            // reads stands for a finished pair of writes.
            for (int i = 0;; ++i) {
                prefs.setInt("k" + std::to_string(i), i);
                prefs.setInt("last", i);
                if (write(fd, &i, sizeof i) != sizeof i) _exit(5);
            }
        },
        fds[1]);
    ASSERT_GT(pid, 0);
    // The parent has to give up its copy of the write end. Otherwise a child that died early would
    // leave the read below waiting for ever instead of returning 0.
    close(fds[1]);
    int acknowledged = -1;
    // Numbers arrive in order, so the loop stops at 40. The child keeps writing in the meantime,
    // which lets the kill land at an arbitrary point of a later set. If the pipe ends early, the
    // last number read is kept and the ASSERT_GE below fails.
    while (acknowledged < 40 && read(fds[0], &acknowledged, sizeof acknowledged) > 0) {}
    kill(pid, SIGKILL);
    expectKilled(pid);
    close(fds[0]);
    ASSERT_GE(acknowledged, 40);

    SqlitePreferences prefs(path(), log_);
    for (int i = 0; i <= acknowledged; ++i) EXPECT_EQ(prefs.getInt("k" + std::to_string(i), -1), i);
    // The child may have gone further than the last number read, so a higher value is right as
    // well: with 40 acknowledged, 43 would pass.
    EXPECT_GE(prefs.getInt("last"), acknowledged);
    EXPECT_TRUE(log_.lines().empty());
}

// A kind of damage and the function that produces it. The name ends up in the test id, so it may
// hold only letters, digits and underscores, and PrintTo makes gtest show it instead of the raw
// bytes of the struct.
struct DamagedFile {
    const char* name;
    void (*make)(const std::string& path);
    friend void PrintTo(const DamagedFile& d, std::ostream* os) { *os << d.name; }
};

class DamagedFileTest : public SqlitePreferencesTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedFileTest, IsSetAsideOnceAndAFreshStoreTakesOver) {
    GetParam().make(path());
    // Read before the store is opened, since opening moves the file away. These bytes are later
    // compared with the copy set aside.
    const std::string original = test::readFile(path());

    {
        SqlitePreferences prefs(path(), log_);
        EXPECT_TRUE(prefs.persistent());
        // Two of the damaged files hold an entry for cash, and none of it may show through in the
        // fresh store.
        EXPECT_FALSE(prefs.hasKey("cash"));
        prefs.setInt("cash", 1500);
    }

    std::vector<std::string> aside = damagedFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::readFile(aside[0]), original) << "the damaged file must be kept as it was";
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.countContaining(path() + " was damaged"), 1u) << log_.lines()[0];
    EXPECT_EQ(log_.countContaining("moved it to " + aside[0]), 1u) << log_.lines()[0];

    // Cleared so that the check for an empty log below speaks of the second opening alone, which
    // must find a healthy file and set nothing aside.
    log_.clearMemory();
    SqlitePreferences reopened(path(), log_);
    EXPECT_EQ(reopened.getInt("cash"), 1500);
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_EQ(damagedFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, DamagedFileTest,
    ::testing::Values(DamagedFile{"Garbage",
                                  [](const std::string& p) {
                                      std::string bytes;
                                      // A fixed pattern gives the same file on every run. Its
                                      // first byte is 0x5a, a Z, so it already differs from the S
                                      // that a SQLite file begins with.
                                      for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 37) ^ 0x5a);
                                      test::writeFile(p, bytes);
                                  }},
                      DamagedFile{"Text", [](const std::string& p) { test::writeFile(p, "cash=1500\nlevelno=3\n"); }},
                      DamagedFile{"BadHeader",
                                  [](const std::string& p) {
                                      // The length of 16 is passed because the signature ends in a
                                      // zero byte, which would otherwise be dropped. With the 4080
                                      // bytes after it the file is 4096 long: a right signature in
                                      // front of a senseless header.
                                      test::writeFile(p,
                                                      std::string("SQLite format 3\0", 16) + std::string(4080, '\xff'));
                                  }},
                      DamagedFile{"ForeignTable",
                                  [](const std::string& p) {
                                      // A healthy database whose table has the expected name but
                                      // other columns. SQLite has no complaint about it, so the
                                      // store has to notice the difference itself.
                                      rawSql(p,
                                             "CREATE TABLE prefs(name TEXT, value TEXT);"
                                             "INSERT INTO prefs VALUES('cash', 'lots');");
                                  }},
                      DamagedFile{"CorruptPages",
                                  [](const std::string& p) {
                                      {
                                          // The store creates its own table here. A separate log
                                          // keeps this set-up out of the lines the test counts.
                                          DebugLog quiet;
                                          SqlitePreferences(p, quiet).setInt("cash", 1);
                                      }
                                      // One statement adds 2000 rows to the store's table, which
                                      // makes the file larger than the three pages needed below.
                                      rawSql(p,
                                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                             "WHERE i < 2000) INSERT INTO prefs "
                                             "SELECT 'key number ' || i, 0, i, NULL FROM n");
                                      std::string bytes = test::readFile(p);
                                      ASSERT_GT(bytes.size(), 3 * 4096u);
                                      // The first 4096 bytes, with the header and the schema, stay
                                      // whole, and bytes 4096 to 12287 are overwritten. The file
                                      // still looks like a database at first, and the damage lies
                                      // in the pages behind.
                                      for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = '\x13';
                                      test::writeFile(p, bytes);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// Adds 2000 rows that mean nothing to the game, and a game key behind them, then overwrites one
// table page in the middle that holds only such rows. Returns the damaged file's bytes.
std::string addRowsAndDamageAPageOfThem(const std::string& path) {
    rawSql(path,
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
           "INSERT INTO prefs SELECT 'unrelated key ' || i, 0, i, NULL FROM n;"
           "INSERT INTO prefs VALUES('rateuscounter', 0, 1, NULL);");
    EXPECT_FALSE(fs::exists(path + "-wal")) << "the fixture wants everything in the main file";

    // A table leaf page in the middle of the file that holds none of the game's keys.
    std::string bytes = test::readFile(path);
    constexpr size_t kPage = 4096;
    std::vector<size_t> leaves;
    for (size_t at = kPage; at + kPage <= bytes.size(); at += kPage) {
        const std::string page = bytes.substr(at, kPage);
        if (page[0] != '\x0d' || page.find("unrelated key") == std::string::npos) continue;
        bool game = false;
        for (const char* key : {"cash", "unlocklevelno", "vehicle", "tiltsens", "rateuscounter"})
            game = game || page.find(key) != std::string::npos;
        if (!game) leaves.push_back(at);
    }
    EXPECT_GT(leaves.size(), 4u);
    if (leaves.size() <= 4) return bytes;
    const size_t damaged = leaves[leaves.size() / 2];
    for (size_t i = damaged; i < damaged + kPage; ++i) bytes[i] = '\xff';
    test::writeFile(path, bytes);
    return bytes;
}

// A small tmpfs of its own, to be filled up and freed again. Mounting needs the right to, so a
// test that wants one is skipped where the tests run without it.
class SmallDisk {
public:
    SmallDisk(const std::string& at, const char* size) : at_(at) {
        fs::create_directory(at_);
        mounted_ = mount("tmpfs", at_.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    std::string file(const std::string& name) const { return at_ + "/" + name; }
    // Takes every block that is left.
    void fill() const {
        const int fd = ::open(file("filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {}
        ::close(fd);
    }
    void free() const { fs::remove(file("filler")); }

private:
    std::string at_;
    std::string why_;
    bool mounted_ = false;
};

// One page of the table overwritten, holding only rows that do not matter to the player: every
// other row is read back into a fresh store, those behind the damaged page too.
TEST_F(SqlitePreferencesTest, ADamagedPageLosesOnlyTheRowsOnIt) {
    {
        SqlitePreferences prefs(path(), log_);
        prefs.setTogether({{"cash", 4242}, {"unlocklevelno", 5}, {"vehicle", 1}, {"vehicle1lock", 1}});
        prefs.setFloat("tiltsens", 1.5f);
    }
    const std::string bytes = addRowsAndDamageAPageOfThem(path());
    if (HasFailure()) return;

    {
        SqlitePreferences prefs(path(), log_);
        EXPECT_TRUE(prefs.persistent());
        EXPECT_EQ(prefs.saveProblem(), "");
        EXPECT_EQ(prefs.getInt("cash"), 4242);
        EXPECT_EQ(prefs.getInt("unlocklevelno"), 5);
        EXPECT_EQ(prefs.getInt("vehicle1lock"), 1);
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_EQ(log_.countContaining("entries that could be read"), 1u) << log_.lines()[0];
    }
    std::vector<std::string> aside = damagedFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::readFile(aside[0]), bytes) << "the damaged file is kept as it was";
    for (const std::string& f : damagedFiles(true)) EXPECT_EQ(f.find(".salvage"), std::string::npos) << f;

    log_.clearMemory();
    SqlitePreferences reopened(path(), log_);
    EXPECT_TRUE(log_.lines().empty()) << "the fresh store is sound";
    EXPECT_EQ(reopened.getInt("cash"), 4242);
    EXPECT_EQ(reopened.getInt("unlocklevelno"), 5);
    EXPECT_EQ(reopened.getInt("vehicle"), 1);
    EXPECT_EQ(reopened.getInt("vehicle1lock"), 1);
    EXPECT_EQ(reopened.getFloat("tiltsens"), 1.5f);
    EXPECT_EQ(reopened.getInt("rateuscounter", -1), 1) << "rows behind the damaged page are found";
    int unrelated = 0;
    for (int i = 1; i <= 2000; ++i) unrelated += reopened.getInt("unrelated key " + std::to_string(i), -1) == i;
    EXPECT_LT(unrelated, 2000);
    EXPECT_GT(unrelated, 1800) << "only the rows of one page are lost";
}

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
    // The three are the main file, its -shm and its -wal, in that sorted order. The same stem on
    // all of them keeps the set together for anyone who wants to recover it.
    ASSERT_EQ(aside.size(), 3u);
    EXPECT_EQ(aside[1], aside[0] + "-shm");
    EXPECT_EQ(aside[2], aside[0] + "-wal");
    EXPECT_EQ(test::readFile(aside[2]), "stale wal") << "the WAL must not be checkpointed away";
    // The fresh store may have a -wal of its own under the old name, so the test rules out the
    // stale content and not the file.
    EXPECT_FALSE(fs::exists(path() + "-wal") && test::readFile(path() + "-wal") == "stale wal");
    EXPECT_EQ(SqlitePreferences(path(), log_).getInt("vehicle"), 2);
    // The line comes from the first opening; the one just above finds a good file and adds none.
    EXPECT_EQ(log_.lines().size(), 1u);
}

TEST_F(SqlitePreferencesTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    // The three rounds follow each other closely, so names that were told apart by a coarse clock
    // alone would collide.
    for (const char* junk : {"first junk", "second junk", "third junk"}) {
        test::writeFile(path(), junk);
        SqlitePreferences prefs(path(), log_);
        EXPECT_TRUE(prefs.persistent());
    }
    std::vector<std::string> kept;
    // The contents are compared, sorted, because the order of the file names need not be the order
    // in which the damage happened.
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
    // The store stays usable without a file: persistent() tells the caller that nothing is being
    // saved, while sets and gets go on working from memory.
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

void fillToThePageLimit(SqlitePreferences& prefs, const std::string& path);

// Another program (a backup tool, an sqlite3 shell) holds the file's exclusive lock when the game
// starts: the saved progress is still shown, what the menus would write only if nothing were
// there (defaults) is not written, and what is earned meanwhile lands on top once the lock goes.
TEST_F(SqlitePreferencesTest, AFileLockedByAnotherProgramShowsItsProgressAndKeepsIt) {
    {
        SqlitePreferences prefs(path(), log_);
        prefs.setTogether({{"cash", 4242}, {"unlocklevelno", 5}, {"music", 1}, {"vehicle2lock", 1}});
        prefs.setFloat("tiltsens", 1.5f);
    }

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
        EXPECT_EQ(prefs.saveProblem(), "save file in use by another program");
        EXPECT_EQ(log_.lines().size(), 1u);
        EXPECT_TRUE(damagedFiles(true).empty()) << "a busy file is not a damaged file";
        EXPECT_EQ(prefs.getInt("cash"), 4242) << "the shop shows the saved cash";
        EXPECT_EQ(prefs.getInt("unlocklevelno"), 5) << "the level screen shows the unlocked levels";
        EXPECT_EQ(prefs.getFloat("tiltsens"), 1.5f);
        // The menus write their defaults only where nothing is stored.
        if (!prefs.hasKey("unlocklevelno")) prefs.setInt("unlocklevelno", 1);
        if (!prefs.hasKey("music")) prefs.setInt("music", 0);
        // A rewarded video and a completed level while the lock is held.
        prefs.setInt("cash", prefs.getInt("cash") + 500);
        prefs.setTogether({{"cash", prefs.getInt("cash") + 1500}, {"levelno", 2}});
        EXPECT_EQ(prefs.pendingWrites(), 2u);
        prefs.retry(true);
        EXPECT_FALSE(prefs.persistent()) << "still locked";

        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        prefs.retry(true);
        EXPECT_TRUE(prefs.persistent());
        EXPECT_EQ(prefs.saveProblem(), "");
        EXPECT_EQ(log_.countContaining("is saved again"), 1u);
    }

    log_.clearMemory();
    SqlitePreferences reopened(path(), log_);
    EXPECT_EQ(reopened.getInt("cash"), 6242);
    EXPECT_EQ(reopened.getInt("unlocklevelno"), 5);
    EXPECT_EQ(reopened.getInt("levelno"), 2);
    EXPECT_EQ(reopened.getInt("music"), 1);
    EXPECT_EQ(reopened.getInt("vehicle2lock"), 1);
    EXPECT_EQ(reopened.getFloat("tiltsens"), 1.5f);
    EXPECT_TRUE(log_.lines().empty());
}

// What was changed here while saving failed was made on the values shown then. When the file
// has moved on meanwhile (another program wrote it), a change of keys it moved is left out whole:
// the file's newer values stay, and a purchase never keeps its bus without its price.
TEST_F(SqlitePreferencesTest, AChangeMadeOnAnOlderViewNeverReplacesNewerData) {
    SqlitePreferences prefs(path(), log_);
    prefs.setRetrySeconds(0);
    prefs.setTogether({{"cash", 3000}, {"levelno", 4}});
    fillToThePageLimit(prefs, path());
    // A purchase the full disk refuses (its last key needs a page), and what follows it waits.
    prefs.setTogether({{"cash", 1000}, {"vehicle2lock", 1}, {"bus paint " + std::string(3000, 'p'), 1}});
    prefs.setInt("levelno", 5);
    prefs.setInt("music", 1);
    EXPECT_EQ(prefs.pendingWrites(), 5u);
    EXPECT_EQ(prefs.saveProblem(), "disk full");

    rawSql(path(), "UPDATE prefs SET ival = 9000 WHERE key = 'cash'");
    prefs.setPageLimit(0);
    prefs.retry(true);
    EXPECT_TRUE(prefs.persistent());
    EXPECT_EQ(prefs.getInt("cash"), 9000) << "the game shows what the file holds";
    EXPECT_FALSE(prefs.hasKey("vehicle2lock")) << "the bus is not shown as owned without its price";
    EXPECT_EQ(log_.countContaining("kept its \"cash\", \"vehicle2lock\""), 1u) << log_.lines().back();

    DebugLog quiet;
    SqlitePreferences reopened(path(), quiet);
    EXPECT_EQ(reopened.getInt("cash"), 9000);
    EXPECT_FALSE(reopened.hasKey("vehicle2lock")) << "the bus goes with its price";
    EXPECT_EQ(reopened.getInt("levelno"), 5) << "keys the file did not move are written";
    EXPECT_EQ(reopened.getInt("music"), 1);
}

// A scope of sets is one transaction: nothing of it is in the file before the scope ends, all
// of it after, and a write that fails keeps all of it waiting together.
TEST_F(SqlitePreferencesTest, SetsInATogetherScopeAreOneTransaction) {
    SqlitePreferences prefs(path(), log_);
    prefs.setInt("cash", 100);
    auto onDisk = [&](const char* key) {
        DebugLog quiet;
        return SqlitePreferences(path(), quiet).describe(key);
    };
    {
        Together outer(prefs);
        prefs.setInt("cash", 1600);
        {
            Together inner(prefs);
            prefs.setInt("unlocklevelno", 2);
        }
        prefs.setInt("levelno", 2);
        prefs.setInt("cash", 1700);
        EXPECT_EQ(prefs.getInt("cash"), 1700) << "the game sees its changes at once";
        EXPECT_EQ(onDisk("cash"), "100");
        EXPECT_EQ(onDisk("unlocklevelno"), "absent") << "an inner scope's end writes nothing";
    }
    EXPECT_EQ(onDisk("cash"), "1700");
    EXPECT_EQ(onDisk("unlocklevelno"), "2");
    EXPECT_EQ(onDisk("levelno"), "2");

    fillToThePageLimit(prefs, path());
    {
        Together t(prefs);
        prefs.setInt("cash", 3200);
        prefs.setInt("a key long enough to need a page " + std::string(3000, 'k'), 3);
    }
    EXPECT_EQ(prefs.pendingWrites(), 2u);
    EXPECT_EQ(onDisk("cash"), "1700") << "neither half of a failed group is on disk";
    prefs.setPageLimit(0);
    prefs.retry(true);
    EXPECT_EQ(onDisk("cash"), "3200");
}

// Fills the store up to the cap, so that the next write needs a page the "disk" does not have.
void fillToThePageLimit(SqlitePreferences& prefs, const std::string& path) {
    // Each key is over 200 characters long, so the 40 entries take more than 8000 bytes and spread
    // over several pages.
    for (int i = 0; i < 40; ++i) prefs.setInt("filler " + std::to_string(i) + std::string(200, 'x'), i);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const int pages = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    // The present size becomes the cap: changes that fit into existing pages may still succeed,
    // but the file cannot grow. That is why the caller adds a key of some 3000 characters to the
    // write that is meant to fail.
    prefs.setPageLimit(pages);
}

// A bus bought while the disk was full, then a reward earned once space came back: after a
// restart the bus is owned and both amounts of cash are there.
TEST_F(SqlitePreferencesTest, WritesThatFailOnAFullDiskAreKeptAndWrittenTogetherLater) {
    {
        SqlitePreferences prefs(path(), log_);
        prefs.setRetrySeconds(0);  // every change tries again, as a frame a second later would
        prefs.setInt("cash", 3000);
        fillToThePageLimit(prefs, path());
        log_.clearMemory();

        // The price and the bus go in one call with the long key. Since that key does not fit, the
        // whole group has to stay out of the file, and all three changes are counted as pending.
        prefs.setTogether(
            {{"cash", 1000}, {"vehicle2lock", 1}, {"a key long enough to need a page " + std::string(3000, 'k'), 1}});
        EXPECT_EQ(prefs.pendingWrites(), 3u);
        EXPECT_FALSE(prefs.persistent());
        EXPECT_EQ(prefs.getInt("vehicle2lock"), 1) << "the game shows the purchase";
        // With an interval of zero this set tries the disk again while it is still full. That
        // further failure must not add a second line to the log.
        prefs.setInt("sounds", 1);
        ASSERT_EQ(log_.lines().size(), 1u) << "one line for the whole stretch";
        EXPECT_EQ(log_.countContaining("progress cannot be saved"), 1u) << log_.lines()[0];
        {
            // What is on disk holds neither half of the purchase.
            DebugLog other;
            // A second store on the same file serves as a view of what was really committed. It
            // has its own log, so that its notice about the file being in use does not disturb the
            // count in log_.
            SqlitePreferences view(path(), other);
            EXPECT_TRUE(view.inUseElsewhere());
            EXPECT_EQ(view.getInt("cash"), 3000);
            EXPECT_FALSE(view.hasKey("vehicle2lock"));
        }

        prefs.setPageLimit(0);
        // This one set also carries out what was waiting. The cash pending at 1000 is replaced by
        // 1500, while the bus and the sounds setting go to disk unchanged, which the reopened
        // store confirms.
        prefs.setInt("cash", 1500);  // the reward
        EXPECT_TRUE(prefs.persistent());
        EXPECT_EQ(prefs.pendingWrites(), 0u);
        EXPECT_EQ(log_.countContaining("is saved again"), 1u);
    }
    SqlitePreferences reopened(path(), log_);
    EXPECT_EQ(reopened.getInt("cash"), 1500);
    EXPECT_EQ(reopened.getInt("vehicle2lock"), 1);
    EXPECT_EQ(reopened.getInt("sounds"), 1);
}

// While another program holds the write lock a save waits milliseconds, not the open time-out,
// and what it could not write goes in with the next retry.
TEST_F(SqlitePreferencesTest, ABusyDatabaseDefersTheWriteInsteadOfWaiting) {
    SqlitePreferences prefs(path(), log_);
    prefs.setInt("cash", 100);
    // With an hour between tries, none can come due while the test runs.
    prefs.setRetrySeconds(3600);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without having to change anything.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // This set meets the lock, gives up and keeps the change. The value reads back as 200 straight
    // away although the file still holds 100.
    prefs.setInt("cash", 200);
    EXPECT_EQ(prefs.pendingWrites(), 1u);
    EXPECT_EQ(prefs.getInt("cash"), 200);
    prefs.setInt("levelno", 2);  // waits for the retry instead of for the lock again
    prefs.retry();               // not due yet: nothing is tried inside the interval
    EXPECT_EQ(prefs.pendingWrites(), 2u);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The forced try ignores the hour and writes both waiting changes now that the lock is gone.
    prefs.retry(true);
    EXPECT_EQ(prefs.pendingWrites(), 0u);
    // prefs is still open here, so the store opened for the check may report the file as in use.
    // That line goes to a log of its own.
    DebugLog quiet;
    EXPECT_EQ(SqlitePreferences(path(), quiet).getInt("cash"), 200) << "the deferred write reached the file";
}

// Each copy plays from its own copy of the values: a second copy on the same folder must not
// write its stale numbers over the first one's progress.
TEST_F(SqlitePreferencesTest, ASecondCopyOnTheSameFolderShowsTheProgressReadOnly) {
    SqlitePreferences first(path(), log_);
    first.setInt("cash", 1500);
    first.setInt("unlocklevelno", 4);

    DebugLog secondLog;
    {
        SqlitePreferences second(path(), secondLog);
        EXPECT_TRUE(second.inUseElsewhere());
        EXPECT_FALSE(second.persistent());
        EXPECT_EQ(second.saveProblem(), "save file in use by another copy of the game");
        EXPECT_EQ(second.getInt("cash"), 1500);
        EXPECT_EQ(second.getInt("unlocklevelno"), 4);
        ASSERT_EQ(secondLog.lines().size(), 1u);
        EXPECT_EQ(secondLog.countContaining("in use by another copy of the game"), 1u) << secondLog.lines()[0];

        first.setInt("cash", 3000);   // the first copy plays on
        second.setInt("cash", 2000);  // the second plays from its stale 1500
        EXPECT_EQ(second.getInt("cash"), 2000);
        second.retry(true);
    }
    EXPECT_EQ(first.getInt("cash"), 3000);
    EXPECT_TRUE(log_.lines().empty());
    first.setInt("levelno", 2);
    EXPECT_TRUE(first.persistent());
}

// A real full disk: a small tmpfs, filled after a clean exit (no -shm file left, and none can be
// made). Needs the right to mount, so it is skipped where the tests run without it.
TEST_F(SqlitePreferencesTest, AFullDiskAtLaunchShowsTheProgressAndSavesOnceThereIsRoom) {
    SmallDisk disk(dir_.file("disk"), "256k");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (" << disk.why() << ")";
    const std::string store = disk.file("prefs.sqlite");
    {
        SqlitePreferences prefs(store, log_);
        prefs.setTogether({{"cash", 4242}, {"unlocklevelno", 5}, {"vehicle1lock", 1}});
    }
    ASSERT_FALSE(fs::exists(store + "-shm"));
    disk.fill();

    {
        SqlitePreferences prefs(store, log_);
        EXPECT_FALSE(prefs.persistent());
        EXPECT_EQ(prefs.saveProblem(), "disk full");
        EXPECT_EQ(prefs.getInt("cash"), 4242);
        EXPECT_EQ(prefs.getInt("unlocklevelno"), 5);
        EXPECT_EQ(prefs.getInt("vehicle1lock"), 1);
        EXPECT_EQ(log_.countContaining("showing the saved progress"), 1u) << log_.lines().front();
        prefs.setInt("cash", prefs.getInt("cash") + 1500);
        prefs.retry(true);
        EXPECT_EQ(prefs.saveProblem(), "disk full");

        disk.free();
        prefs.retry(true);
        EXPECT_TRUE(prefs.persistent());
        EXPECT_EQ(prefs.saveProblem(), "");
    }
    EXPECT_TRUE(damagedFiles(true).empty());
    log_.clearMemory();
    SqlitePreferences reopened(store, log_);
    EXPECT_EQ(reopened.getInt("cash"), 5742);
    EXPECT_EQ(reopened.getInt("unlocklevelno"), 5);
    EXPECT_EQ(reopened.getInt("vehicle1lock"), 1);
    EXPECT_TRUE(log_.lines().empty());
}

// A damaged file on a full disk, which cannot even be opened for writing: what can be read is
// shown all the same, and once there is room the file is salvaged and what was earned meanwhile
// goes on top.
TEST_F(SqlitePreferencesTest, ADamagedFileOnAFullDiskIsSalvagedOnceThereIsRoom) {
    SmallDisk disk(dir_.file("disk"), "1m");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (" << disk.why() << ")";
    const std::string store = disk.file("prefs.sqlite");
    {
        SqlitePreferences prefs(store, log_);
        prefs.setTogether({{"cash", 4242}, {"unlocklevelno", 5}, {"vehicle1lock", 1}});
    }
    addRowsAndDamageAPageOfThem(store);
    if (HasFailure()) return;
    disk.fill();

    {
        SqlitePreferences prefs(store, log_);
        EXPECT_EQ(prefs.getInt("cash"), 4242);
        EXPECT_EQ(prefs.getInt("unlocklevelno"), 5);
        EXPECT_EQ(prefs.getInt("vehicle1lock"), 1);
        EXPECT_EQ(prefs.saveProblem(), "disk full");
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_EQ(log_.countContaining("showing the saved progress"), 1u) << log_.lines()[0];
        prefs.setInt("cash", prefs.getInt("cash") + 1500);

        disk.free();
        prefs.retry(true);
        EXPECT_TRUE(prefs.persistent());
        EXPECT_EQ(log_.countContaining("entries that could be read"), 1u) << log_.lines().back();
        int aside = 0;
        for (auto& e : fs::directory_iterator(disk.file("")))
            aside += e.path().filename().string().starts_with("prefs.sqlite.damaged-") &&
                     !e.path().string().ends_with("-wal") && !e.path().string().ends_with("-shm");
        EXPECT_EQ(aside, 1) << "the damaged file is kept aside";
    }
    log_.clearMemory();
    SqlitePreferences reopened(store, log_);
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_EQ(reopened.getInt("cash"), 5742);
    EXPECT_EQ(reopened.getInt("unlocklevelno"), 5);
    EXPECT_EQ(reopened.getInt("vehicle1lock"), 1);
    EXPECT_EQ(reopened.getInt("rateuscounter", -1), 1);
}

// Real permissions: a store in a folder and file this user may only read (root is made nobody,
// since permissions do not stop root).
TEST_F(SqlitePreferencesTest, AReadOnlyFolderShowsTheSavedProgressAndSavesOnceWritable) {
    { SqlitePreferences(path(), log_).setInt("cash", 1500); }
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    pid_t pid = fork();
    if (pid == 0) {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        DebugLog log;
        SqlitePreferences prefs(path(), log);
        if (prefs.getInt("cash") != 1500) _exit(11);
        if (prefs.persistent() || log.countContaining("progress cannot be saved") != 1) _exit(12);
        if (prefs.saveProblem() != "save folder is read-only") _exit(16);
        prefs.setInt("levelno", 3);
        if (prefs.getInt("levelno") != 3 || prefs.pendingWrites() != 1) _exit(13);
        char c = 0;
        if (write(toParent[1], &c, 1) != 1 || read(toChild[0], &c, 1) != 1) _exit(14);
        prefs.retry(true);
        if (!prefs.persistent()) _exit(15);
        if (!prefs.saveProblem().empty()) _exit(17);
        _exit(0);
    }
    ASSERT_GT(pid, 0);
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    // The player frees the folder while the game runs.
    fs::permissions(dir_.path(), fs::perms::all);
    fs::permissions(path(), fs::perms::all);
    ASSERT_EQ(write(toChild[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the _exit codes above";
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
    SqlitePreferences reopened(path(), log_);
    EXPECT_EQ(reopened.getInt("cash"), 1500);
    EXPECT_EQ(reopened.getInt("levelno"), 3);
}

}  // namespace
}  // namespace sl
