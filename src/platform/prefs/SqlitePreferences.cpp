#include "platform/prefs/SqlitePreferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

// Long enough to read past another program's short write at start-up; a save during play waits
// only the short one, and what it could not write waits for the next try.
constexpr int kOpenBusyMs = 2000;
constexpr int kWriteBusyMs = 5;

// A path as an SQLite URI, every byte that could mean something there escaped.
std::string fileUri(const std::string& path) {
    std::string out = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.') {
            out += char(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

bool execOk(sqlite3* db, const char* sql, std::string& err) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) err = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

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
        case SQLITE_PROTOCOL: return false;
        default: return true;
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

SqlitePreferences::SqlitePreferences(std::string path, DebugLog& log) : path_(std::move(path)), log_(log) {
    lastTry_ = std::chrono::steady_clock::now();
    try {
        fs::path dir = fs::path(path_).parent_path();
        if (!dir.empty()) {
            std::error_code ec;
            fs::create_directories(dir, ec);
            if (ec) {
                reportUnsaved("cannot create the directory " + dir.string() + " for " + path_ + " (" + ec.message() +
                              ")");
                return;
            }
        }
        if (!takeLock() && lockHeldElsewhere_) {
            std::string why;
            const bool read = openReadOnly(why);
            log_.write("prefs: " + path_ + " is in use by another copy of the game; " +
                       (read ? "showing its saved progress read-only" : "its progress cannot be read (" + why + ")") +
                       ", and nothing played in this copy is saved");
            return;
        }
        std::string why;
        switch (open(why, kOpenBusyMs)) {
            case Outcome::Opened: return;
            case Outcome::Damaged: recoverFromDamage(why); return;
            case Outcome::Unavailable: {
                std::string readWhy;
                if (openReadOnly(readWhy))
                    reportUnsaved("cannot open " + path_ + " for writing (" + why + "); showing the saved progress");
                else
                    reportUnsaved("cannot open " + path_ + " (" + why + ")");
                return;
            }
        }
    } catch (const std::exception& e) {
        close();
        cache_ = MemoryPreferences();
        reportUnsaved("cannot open " + path_ + " (" + e.what() + ")");
    }
}

SqlitePreferences::~SqlitePreferences() {
    if (!pending_.empty()) flush();
    close();
    if (lockFd_ >= 0) ::close(lockFd_);
}

void SqlitePreferences::close() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// One copy of the game writes a data folder at a time: each copy plays from its own copy of the
// values, so two writers would overwrite each other's progress with stale numbers.
bool SqlitePreferences::takeLock() {
    if (lockFd_ >= 0) return true;
    int fd = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;  // a folder we cannot write: the database will not open for writing either
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        lockHeldElsewhere_ = errno == EWOULDBLOCK;
        ::close(fd);
        return false;
    }
    lockFd_ = fd;
    return true;
}

void SqlitePreferences::reportUnsaved(const std::string& why) {
    if (toldUnsaved_) return;
    toldUnsaved_ = true;
    log_.write("prefs: " + why + "; progress cannot be saved for now and is kept in memory until it can be");
}

// Reads what the file holds without taking any lock for writing; the connection is closed again.
bool SqlitePreferences::openReadOnly(std::string& why) {
    close();
    for (bool immutable : {false, true}) {
        // A WAL database in a folder we cannot write may only open as immutable.
        const std::string uri = fileUri(path_) + (immutable ? "?immutable=1" : "");
        int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::string first, err;
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db_, kOpenBusyMs);
            rc = queryFirst(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", first,
                            err);
            if (rc == SQLITE_OK) {
                MemoryPreferences keep = cache_;
                cache_ = MemoryPreferences();
                if (first == "0" || (rc = load(err)) == SQLITE_OK) {
                    close();
                    loaded_ = true;
                    return true;
                }
                cache_ = keep;
            }
        } else {
            err = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        }
        why = err;
        close();
        // Immutable skips the locks: only for a file no one can be writing, never past a busy one.
        if ((rc & 0xff) != SQLITE_CANTOPEN && (rc & 0xff) != SQLITE_READONLY) break;
    }
    return false;
}

SqlitePreferences::Outcome SqlitePreferences::open(std::string& why, int busyMs) {
    auto fail = [&](int rc, std::string message) {
        why = std::move(message);
        // Closing would checkpoint the WAL into the file and delete it; a file about to be kept
        // aside as evidence must stay exactly as it was found.
        if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        close();
        cache_ = MemoryPreferences();
        return saysFileIsDamaged(rc) ? Outcome::Damaged : Outcome::Unavailable;
    };

    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    // SQLite quietly opens a file it may not write read-only; every later set would then fail.
    if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");
    sqlite3_busy_timeout(db_, busyMs);
    cache_ = MemoryPreferences();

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

    if ((rc = queryFirst(db_, "PRAGMA journal_mode=WAL", first, err)) != SQLITE_OK) return fail(rc, err);
    if (first != "wal") log_.warn("prefs: " + path_ + " cannot use a WAL journal, keeping the " + first + " journal");
    if ((rc = queryFirst(db_, "PRAGMA synchronous=FULL", first, err)) != SQLITE_OK) return fail(rc, err);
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
    if (pageLimit_ > 0) setPageLimit(pageLimit_);
    sqlite3_busy_timeout(db_, kWriteBusyMs);
    loaded_ = true;
    return Outcome::Opened;
}

int SqlitePreferences::load(std::string& err) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, ival, fval FROM prefs", -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        auto* keyText = sqlite3_column_text(st, 0);
        if (!keyText) continue;
        std::string key(reinterpret_cast<const char*>(keyText), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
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
        log_.write("prefs: " + path_ + " is damaged (" + why + ") and could not be moved to " + aside + " (" +
                   ec.message() + "); " + kMemoryOnly);
        return;
    }
    // A journal left next to a fresh database would be replayed into it, so they move together.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (!exists(path_ + suffix)) continue;
        fs::rename(path_ + suffix, aside + suffix, ec);
        if (ec) {
            log_.write("prefs: " + path_ + " was damaged (" + why + ") and moved to " + aside + ", but its " + suffix +
                       " file could not be moved (" + ec.message() + "); " + kMemoryOnly);
            return;
        }
    }

    std::string freshWhy;
    if (open(freshWhy, kOpenBusyMs) != Outcome::Opened) {
        log_.write("prefs: " + path_ + " was damaged (" + why + "); moved it to " + aside +
                   " but could not start a fresh store (" + freshWhy + "); " + kMemoryOnly);
        return;
    }
    log_.write("prefs: " + path_ + " was damaged (" + why + "); moved it to " + aside + " and started a fresh store");
}

void SqlitePreferences::setInt(const std::string& key, int value) { change({{key, value}}); }

void SqlitePreferences::setFloat(const std::string& key, float value) { change({{key, value}}); }

void SqlitePreferences::setTogether(const std::vector<PrefChange>& changes) { change(changes); }

void SqlitePreferences::change(const std::vector<PrefChange>& changes) {
    for (const PrefChange& c : changes) {
        if (const int* i = std::get_if<int>(&c.value))
            cache_.setInt(c.key, *i);
        else
            cache_.setFloat(c.key, std::get<float>(c.value));
    }
    // This copy's values go stale while another copy plays: they are never written.
    if (lockHeldElsewhere_) return;
    for (const PrefChange& c : changes) pending_[c.key] = c.value;
    // After a failed write the next try waits for the retry interval: a busy database would
    // otherwise cost its busy wait on every change.
    if (upsert_ && !writeFailed_)
        flush();
    else
        retry();
}

// Writes every waiting change in one transaction: all of them or none.
bool SqlitePreferences::flush() {
    if (pending_.empty()) return true;
    if (!upsert_) return false;
    std::string err;
    // A lone statement is its own transaction; a group needs one around it.
    const bool group = pending_.size() > 1;
    if (group && !execOk(db_, "BEGIN IMMEDIATE", err)) {
        writeFailed_ = true;
        lastTry_ = std::chrono::steady_clock::now();
        reportUnsaved("could not save to " + path_ + " (" + err + ")");
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : pending_) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(upsert_, 2, kKindInt);
            sqlite3_bind_int(upsert_, 3, *i);
            sqlite3_bind_null(upsert_, 4);
        } else {
            sqlite3_bind_int(upsert_, 2, kKindFloat);
            sqlite3_bind_null(upsert_, 3);
            sqlite3_bind_double(upsert_, 4, static_cast<double>(std::get<float>(value)));
        }
        int rc = sqlite3_step(upsert_);
        if (rc != SQLITE_DONE) err = sqlite3_errmsg(db_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        if (rc != SQLITE_DONE) {
            ok = false;
            break;
        }
    }
    if (ok && group && !execOk(db_, "COMMIT", err)) ok = false;
    if (!ok) {
        std::string ignored;
        if (!sqlite3_get_autocommit(db_)) execOk(db_, "ROLLBACK", ignored);
        writeFailed_ = true;
        lastTry_ = std::chrono::steady_clock::now();
        reportUnsaved("could not save to " + path_ + " (" + err + ")");
        return false;
    }
    pending_.clear();
    writeFailed_ = false;
    if (toldUnsaved_) {
        toldUnsaved_ = false;
        log_.write("prefs: " + path_ + " is saved again");
    }
    return true;
}

void SqlitePreferences::retry(bool now) {
    if (lockHeldElsewhere_) return;
    const auto t = std::chrono::steady_clock::now();
    if (!now && std::chrono::duration<double>(t - lastTry_).count() < retrySeconds_) return;
    lastTry_ = t;
    if (upsert_) {
        flush();
        return;
    }
    std::error_code ec;
    if (fs::path dir = fs::path(path_).parent_path(); !dir.empty()) fs::create_directories(dir, ec);
    if (!takeLock() && lockHeldElsewhere_) {
        log_.write("prefs: " + path_ + " is now in use by another copy of the game; " +
                   std::to_string(pending_.size()) + " changes of this copy will not be saved");
        return;
    }
    // Reopened, the file is read afresh and what this copy changed meanwhile goes on top of it.
    const MemoryPreferences keep = cache_;
    const bool wasLoaded = loaded_;
    std::string why;
    // Between frames: a file still busy is tried again later rather than waited for.
    if (open(why, kWriteBusyMs) != Outcome::Opened) {
        cache_ = keep;
        loaded_ = wasLoaded;
        return;
    }
    for (const auto& [key, value] : pending_) {
        if (const int* i = std::get_if<int>(&value))
            cache_.setInt(key, *i);
        else
            cache_.setFloat(key, std::get<float>(value));
    }
    flush();
}

void SqlitePreferences::setPageLimit(int pages) {
    pageLimit_ = pages;
    if (!db_) return;
    std::string first, err;
    const std::string sql = "PRAGMA max_page_count=" + std::to_string(pages > 0 ? pages : 1073741823);
    queryFirst(db_, sql.c_str(), first, err);
}

}  // namespace sl
