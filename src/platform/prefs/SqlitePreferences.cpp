#include "platform/prefs/SqlitePreferences.h"

#include <sqlite3.h>

#include <ctime>
#include <exception>
#include <filesystem>
#include <limits>
#include <system_error>

namespace sl {

namespace fs = std::filesystem;

namespace {

constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;

constexpr const char* kMemoryOnly = "preferences will only be kept in memory this session";

// These failures say nothing about what the file holds: another copy of the game has it locked,
// the disk is full or read-only. Moving such a file aside would throw away good data.
bool saysFileIsDamaged(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_INTERRUPT:
        case SQLITE_PROTOCOL:
            return false;
        default:
            return true;
    }
}

// Runs one statement; `first` gets the first column of its first row (empty when there is none),
// `err` the message on failure.
int queryFirst(sqlite3* db, const char* sql, std::string& first, std::string& err) {
    first.clear();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            if (auto* t = sqlite3_column_text(st, 0)) first = reinterpret_cast<const char*>(t);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) err = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return rc;
}

bool exists(const std::string& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

}  // namespace

SqlitePreferences::SqlitePreferences(std::string path, DebugLog& log)
    : path_(std::move(path)), log_(log) {
    try {
        fs::path dir = fs::path(path_).parent_path();
        if (!dir.empty()) {
            std::error_code ec;
            fs::create_directories(dir, ec);
            if (ec) {
                log_.write("prefs: cannot create the directory " + dir.string() + " for " + path_ +
                           " (" + ec.message() + "); " + kMemoryOnly);
                return;
            }
        }
        std::string why;
        switch (open(why)) {
            case Outcome::Opened:
                return;
            case Outcome::Damaged:
                recoverFromDamage(why);
                return;
            case Outcome::Unavailable:
                log_.write("prefs: cannot open " + path_ + " (" + why + "); " + kMemoryOnly);
                return;
        }
    } catch (const std::exception& e) {
        close();
        cache_ = MemoryPreferences();
        log_.write("prefs: cannot open " + path_ + " (" + e.what() + "); " + kMemoryOnly);
    }
}

SqlitePreferences::~SqlitePreferences() {
    close();
}

void SqlitePreferences::close() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqlitePreferences::Outcome SqlitePreferences::open(std::string& why) {
    auto fail = [&](int rc, std::string message) {
        why = std::move(message);
        // Closing would checkpoint the WAL into the file and delete it; a file about to be kept
        // aside as evidence must stay exactly as it was found.
        if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        close();
        cache_ = MemoryPreferences();
        return saysFileIsDamaged(rc) ? Outcome::Damaged : Outcome::Unavailable;
    };

    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    // SQLite quietly opens a file it may not write read-only; every later set would then fail.
    if (sqlite3_db_readonly(db_, "main") == 1)
        return fail(SQLITE_READONLY, "the file is read-only");
    sqlite3_busy_timeout(db_, 2000);

    std::string first, err;
    // A file that is not a database at all is only noticed here, at the first read.
    if ((rc = queryFirst(db_, "PRAGMA quick_check", first, err)) != SQLITE_OK) return fail(rc, err);
    if (first != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + first);

    // Read what is there before changing anything, so that a file we end up moving aside is
    // moved as we found it.
    if ((rc = queryFirst(db_,
                         "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                         "name = 'prefs'",
                         first, err)) != SQLITE_OK)
        return fail(rc, err);
    if (first != "0" && (rc = load(err)) != SQLITE_OK) return fail(rc, err);

    if ((rc = queryFirst(db_, "PRAGMA journal_mode=WAL", first, err)) != SQLITE_OK)
        return fail(rc, err);
    if (first != "wal")
        log_.warn("prefs: " + path_ + " cannot use a WAL journal, keeping the " + first +
                  " journal");
    if ((rc = queryFirst(db_, "PRAGMA synchronous=FULL", first, err)) != SQLITE_OK)
        return fail(rc, err);
    if ((rc = queryFirst(db_,
                         "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, "
                         "kind INTEGER NOT NULL, ival INTEGER, fval REAL)",
                         first, err)) != SQLITE_OK)
        return fail(rc, err);

    // A lone statement outside BEGIN is its own transaction; with synchronous=FULL its commit is
    // synced to the WAL before sqlite3_step returns.
    rc = sqlite3_prepare_v3(db_,
                            "INSERT INTO prefs(key, kind, ival, fval) VALUES(?1, ?2, ?3, ?4) "
                            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, "
                            "ival = excluded.ival, fval = excluded.fval",
                            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    return Outcome::Opened;
}

int SqlitePreferences::load(std::string& err) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, ival, fval FROM prefs", -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        auto* keyText = sqlite3_column_text(st, 0);
        if (!keyText) continue;
        std::string key(reinterpret_cast<const char*>(keyText),
                        static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        int kind = sqlite3_column_int(st, 1);
        if (kind == kKindInt) {
            cache_.setInt(key, sqlite3_column_int(st, 2));
        } else if (kind == kKindFloat) {
            // SQLite stores a NaN as NULL.
            cache_.setFloat(key, sqlite3_column_type(st, 3) == SQLITE_NULL
                                     ? std::numeric_limits<float>::quiet_NaN()
                                     : static_cast<float>(sqlite3_column_double(st, 3)));
        }
        // Rows of a kind this build does not know are left alone on disk and not offered.
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    if (rc != SQLITE_OK) err = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    return rc;
}

void SqlitePreferences::recoverFromDamage(const std::string& why) {
    close();
    cache_ = MemoryPreferences();

    const std::string base = path_ + ".damaged-" + std::to_string(std::time(nullptr));
    std::string aside = base;
    for (int n = 1; exists(aside); ++n) aside = base + "." + std::to_string(n);

    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) {
        log_.write("prefs: " + path_ + " is damaged (" + why + ") and could not be moved to " +
                   aside + " (" + ec.message() + "); " + kMemoryOnly);
        return;
    }
    // A journal left next to a fresh database would be replayed into it, so they move together.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (!exists(path_ + suffix)) continue;
        fs::rename(path_ + suffix, aside + suffix, ec);
        if (ec) {
            log_.write("prefs: " + path_ + " was damaged (" + why + ") and moved to " + aside +
                       ", but its " + suffix + " file could not be moved (" + ec.message() + "); " +
                       kMemoryOnly);
            return;
        }
    }

    std::string freshWhy;
    if (open(freshWhy) != Outcome::Opened) {
        log_.write("prefs: " + path_ + " was damaged (" + why + "); moved it to " + aside +
                   " but could not start a fresh store (" + freshWhy + "); " + kMemoryOnly);
        return;
    }
    log_.write("prefs: " + path_ + " was damaged (" + why + "); moved it to " + aside +
               " and started a fresh store");
}

void SqlitePreferences::setInt(const std::string& key, int value) {
    write(key, kKindInt, value, 0.0f);
    cache_.setInt(key, value);
}

void SqlitePreferences::setFloat(const std::string& key, float value) {
    write(key, kKindFloat, 0, value);
    cache_.setFloat(key, value);
}

void SqlitePreferences::write(const std::string& key, int kind, int intValue, float floatValue) {
    if (!upsert_) return;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, kind);
    if (kind == kKindInt) {
        sqlite3_bind_int(upsert_, 3, intValue);
        sqlite3_bind_null(upsert_, 4);
    } else {
        sqlite3_bind_null(upsert_, 3);
        sqlite3_bind_double(upsert_, 4, static_cast<double>(floatValue));
    }
    int rc = sqlite3_step(upsert_);
    std::string err = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc == SQLITE_DONE) {
        lastWriteFailed_ = false;
        return;
    }
    // One line per run of failures: a full disk must not flood the log on every change.
    if (!lastWriteFailed_)
        log_.write("prefs: could not save \"" + key + "\" to " + path_ + " (" + err +
                   "); the value is kept for this session only");
    lastWriteFailed_ = true;
}

}  // namespace sl
