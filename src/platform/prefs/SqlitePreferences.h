#pragma once
// The preferences store of the game: one SQLite database, one row per key.
//
// Every set is its own transaction and is on disk when the call returns (WAL journal,
// synchronous=FULL), so a crash or a kill right after a purchase never loses it. Reads come from a
// copy loaded at open. A file that is damaged or is not our database is moved aside to
// "<path>.damaged-<unix time>" (with its -wal/-shm), reported in one debug-log line, and replaced
// by a fresh store. When no store can be opened at all (read-only directory, file locked by another
// copy of the game, ...) the values are kept in memory for the session and the log says so: play
// goes on either way, and the constructor never throws.
//
// Not thread-safe: the game touches preferences from its main thread only.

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
    int getInt(const std::string& key, int defaultValue) const override {
        return cache_.getInt(key, defaultValue);
    }
    void setInt(const std::string& key, int value) override;

    float getFloat(const std::string& key) const override { return cache_.getFloat(key); }
    float getFloat(const std::string& key, float defaultValue) const override {
        return cache_.getFloat(key, defaultValue);
    }
    void setFloat(const std::string& key, float value) override;

    bool hasKey(const std::string& key) const override { return cache_.hasKey(key); }
    std::string describe(const std::string& key) const override { return cache_.describe(key); }

    const std::string& path() const { return path_; }
    // False when the store fell back to memory and nothing will be saved this session.
    bool persistent() const { return db_ != nullptr; }

private:
    enum class Outcome { Opened, Damaged, Unavailable };

    Outcome open(std::string& why);
    void close();
    int load(std::string& err);
    void recoverFromDamage(const std::string& why);
    void write(const std::string& key, int kind, int intValue, float floatValue);

    std::string path_;
    DebugLog& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    MemoryPreferences cache_;
    bool lastWriteFailed_ = false;
};

}  // namespace sl
