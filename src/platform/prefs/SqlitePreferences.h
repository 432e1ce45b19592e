#pragma once
// The preferences store of the game: one SQLite database, one row per key.
//
// Every change is its own transaction and is on disk when the call returns (WAL journal,
// synchronous=FULL), so a crash or a kill right after a purchase never loses it; setTogether() and
// a beginTogether()/endTogether() scope write a group in one transaction. Reads come from a copy
// loaded at open.
//
// Each change remembers the value it replaced. When it is written, a key whose row the file
// changed meanwhile (another program wrote it, or this copy could only guess it) keeps the file's
// value, and with it every other key of that change: a purchase's cash and bus stay together. So
// a change made while saving was impossible never puts an old view over newer data.
//
// What can go wrong, and what the store does then (the constructor never throws):
// - A file that is damaged or is not our database is moved aside to "<path>.damaged-<unix time>"
//   (with its -wal/-shm), every row that can still be read from it goes into a fresh store, and
//   one debug-log line says so.
// - Another copy of the game plays on the same data folder (it holds "<path>.lock"): this copy
//   shows the saved progress read-only and says once that what it plays is not saved; it never
//   writes, since its copy of the values goes stale as the other copy plays.
// - The file cannot be opened for writing (read-only file or folder, disk full, another program
//   holding the database's lock): the saved progress is read without locks where locking fails
//   and shown, the log says once that progress cannot be saved for now, saveProblem() says why,
//   and the store keeps trying to open it for writing.
// - A write fails (disk full, database busy): the change is kept and written with the next
//   retry, together with every change made meanwhile, never dropped. A busy database is waited
//   for a few milliseconds at most, once per retry interval, so a save never holds up a frame.
// Retries come from retry(), which the world calls once a frame, at most every retrySeconds.
//
// Not thread-safe: the game touches preferences from its main thread only.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/DebugLog.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/Preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sl {

class SqlitePreferences final : public Preferences {
public:
    SqlitePreferences(std::string path, DebugLog& log);
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    int getInt(const std::string& key) const override { return cache_.getInt(key); }
    int getInt(const std::string& key, int defaultValue) const override { return cache_.getInt(key, defaultValue); }
    void setInt(const std::string& key, int value) override;

    float getFloat(const std::string& key) const override { return cache_.getFloat(key); }
    float getFloat(const std::string& key, float defaultValue) const override {
        return cache_.getFloat(key, defaultValue);
    }
    void setFloat(const std::string& key, float value) override;
    void setTogether(const std::vector<PrefChange>& changes) override;
    void beginTogether() override { ++togetherDepth_; }
    void endTogether() override;
    std::string saveProblem() const override { return problem_; }

    bool hasKey(const std::string& key) const override { return cache_.hasKey(key); }
    std::string describe(const std::string& key) const override { return cache_.describe(key); }

    const std::string& path() const { return path_; }
    // True while changes reach the file (none waiting, none refused).
    bool persistent() const { return upsert_ != nullptr && groups_.empty(); }
    // Another copy of the game holds the data folder: nothing this copy plays is saved.
    bool inUseElsewhere() const { return lockFd_ < 0 && lockHeldElsewhere_; }
    // Keys with a change waiting to be written.
    size_t pendingWrites() const;

    // Tries again what could not be done: opening for writing, writing what is waiting. Does
    // nothing sooner than retrySeconds after the last try, unless `now` is true.
    void retry(bool now = false);
    void setRetrySeconds(double s) { retrySeconds_ = s; }

    // Caps the database at this many pages, so that growing it fails as on a full disk (0: no
    // cap). For tests and tools that need a full disk without filling one.
    void setPageLimit(int pages);

private:
    enum class Outcome { Opened, Damaged, Unavailable };
    using Value = std::variant<int, float>;

    // One key of a change: the value it replaced (none: the key was not set) and the new one.
    struct Entry {
        std::string key;
        std::optional<Value> before;
        Value value;
    };
    using Group = std::vector<Entry>;

    Outcome open(std::string& why, int busyMs);
    bool openReadOnly(std::string& why, bool lockedByOthers);
    void close();
    int load(std::string& err);
    void recoverFromDamage(const std::string& why);
    void change(const std::vector<PrefChange>& changes);
    void submit(Group group);
    bool flush();
    void failedWrite(int rc, const std::string& err);
    void showPending();
    bool takeLock();
    void reportUnsaved(const std::string& why);
    void savedAgain();

    std::string path_;
    DebugLog& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;  // only on a connection that may write
    sqlite3_stmt* select_ = nullptr;  // one key's row, on the same connection
    MemoryPreferences cache_;
    std::vector<Group> groups_;  // changes not yet on disk, oldest first
    Group together_;             // the changes of an open beginTogether() scope
    int togetherDepth_ = 0;
    std::string problem_;      // why progress is not saved now, for the player
    std::string openProblem_;  // why the last open for writing failed, for the player
    int lockFd_ = -1;
    bool lockHeldElsewhere_ = false;
    bool toldUnsaved_ = false;  // one line per stretch of not saving
    bool writeFailed_ = false;  // the last write failed: wait for the retry
    int pageLimit_ = 0;
    double retrySeconds_ = 1.0;
    std::chrono::steady_clock::time_point lastTry_{};
};

}  // namespace sl
