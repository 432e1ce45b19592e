#pragma once
// The preferences store of the game: one SQLite database, one row per key.
//
// Every set is its own transaction and is on disk when the call returns (WAL journal,
// synchronous=FULL), so a crash or a kill right after a purchase never loses it; setTogether()
// writes a group in one transaction. Reads come from a copy loaded at open.
//
// What can go wrong, and what the store does then (the constructor never throws):
// - A file that is damaged or is not our database is moved aside to "<path>.damaged-<unix time>"
//   (with its -wal/-shm), reported in one debug-log line, and replaced by a fresh store.
// - Another copy of the game plays on the same data folder (it holds "<path>.lock"): this copy
//   shows the saved progress read-only and says once that what it plays is not saved; it never
//   writes, since its copy of the values goes stale as the other copy plays.
// - The file cannot be opened for writing (read-only file or folder, disk full, another program
//   holding the database's lock): the saved progress is read as far as possible and shown, the
//   log says once that progress cannot be saved for now, and the store keeps trying to open it
//   for writing.
// - A write fails (disk full, database busy): the change is kept and written with the next
//   retry, together with every change made meanwhile, never dropped. A busy database is waited
//   for a few milliseconds at most, once per retry interval, so a save never holds up a frame.
// Retries come from retry(), which the world calls once a frame, at most every retrySeconds.
//
// Not thread-safe: the game touches preferences from its main thread only.

#include <chrono>
#include <map>
#include <string>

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

    bool hasKey(const std::string& key) const override { return cache_.hasKey(key); }
    std::string describe(const std::string& key) const override { return cache_.describe(key); }

    const std::string& path() const { return path_; }
    // True while changes reach the file (none waiting, none refused).
    bool persistent() const { return upsert_ != nullptr && pending_.empty(); }
    // Another copy of the game holds the data folder: nothing this copy plays is saved.
    bool inUseElsewhere() const { return lockFd_ < 0 && lockHeldElsewhere_; }
    // Changes waiting to be written.
    size_t pendingWrites() const { return pending_.size(); }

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

    Outcome open(std::string& why, int busyMs);
    bool openReadOnly(std::string& why);
    void close();
    int load(std::string& err);
    void recoverFromDamage(const std::string& why);
    void change(const std::vector<PrefChange>& changes);
    bool flush();
    bool takeLock();
    void reportUnsaved(const std::string& why);

    std::string path_;
    DebugLog& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;  // only on a connection that may write
    MemoryPreferences cache_;
    std::map<std::string, Value> pending_;  // latest value of each key not yet on disk
    int lockFd_ = -1;
    bool lockHeldElsewhere_ = false;
    bool loaded_ = false;       // cache_ holds what the file holds
    bool toldUnsaved_ = false;  // one line per stretch of not saving
    bool writeFailed_ = false;  // the last write failed: wait for the retry
    int pageLimit_ = 0;
    double retrySeconds_ = 1.0;
    std::chrono::steady_clock::time_point lastTry_{};
};

}  // namespace sl
