#include "platform/prefs/SqlitePreferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/core/Assert.h"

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

// What the player is told while progress cannot be saved, from what SQLite and the system said.
constexpr const char* kDiskFull = "disk full";
constexpr const char* kReadOnly = "save folder is read-only";
constexpr const char* kFileReadOnly = "save file is read-only";
constexpr const char* kInUse = "save file in use by another program";
constexpr const char* kOtherCopy = "save file in use by another copy of the game";
constexpr const char* kCannotWrite = "save file cannot be written";

const char* readOnlyProblem(const std::string& path) {
    const fs::path dir = fs::path(path).parent_path();
    const bool dirWritable = ::access(dir.empty() ? "." : dir.c_str(), W_OK) == 0;
    return dirWritable && exists(path) && ::access(path.c_str(), W_OK) != 0 ? kFileReadOnly : kReadOnly;
}

const char* problemFor(int rc, int sysErrno, const std::string& path) {
    // A lock refused by the system comes with EACCES or EAGAIN: the lock decides.
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return kInUse;
    if ((rc & 0xff) == SQLITE_FULL || sysErrno == ENOSPC || sysErrno == EDQUOT) return kDiskFull;
    if (sysErrno == EROFS || sysErrno == EACCES || sysErrno == EPERM) return readOnlyProblem(path);
    switch (rc & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH: return readOnlyProblem(path);
        default: return kCannotWrite;
    }
}

bool sameValue(const std::variant<int, float>& a, const std::variant<int, float>& b) {
    if (a.index() != b.index()) return false;
    if (const int* i = std::get_if<int>(&a)) return *i == std::get<int>(b);
    const float x = std::get<float>(a), y = std::get<float>(b);
    return x == y || (std::isnan(x) && std::isnan(y));
}

// A stored row as the store reads it: none for a missing key; `foreign` for a kind this build
// does not know, which equals no value of ours.
struct Row {
    std::optional<std::variant<int, float>> value;
    bool foreign = false;
};

Row rowFrom(sqlite3_stmt* st, int kindCol) {
    Row r;
    const int kind = sqlite3_column_int(st, kindCol);
    if (kind == kKindInt)
        r.value = sqlite3_column_int(st, kindCol + 1);
    else if (kind == kKindFloat)
        // SQLite stores a NaN as NULL.
        r.value = sqlite3_column_type(st, kindCol + 2) == SQLITE_NULL
                      ? std::numeric_limits<float>::quiet_NaN()
                      : static_cast<float>(sqlite3_column_double(st, kindCol + 2));
    else
        r.foreign = true;
    return r;
}

void bindValue(sqlite3_stmt* st, const std::string& key, const std::variant<int, float>& value) {
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(st, 2, kKindInt);
        sqlite3_bind_int(st, 3, *i);
        sqlite3_bind_null(st, 4);
    } else {
        sqlite3_bind_int(st, 2, kKindFloat);
        sqlite3_bind_null(st, 3);
        sqlite3_bind_double(st, 4, static_cast<double>(std::get<float>(value)));
    }
}

void removeSet(const std::string& base) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(base + suffix, ec);
}

// Every row of the prefs table that can still be read, in rowid order. A scan stops at the first
// page it cannot read; the rows behind that page are found again by seeking past it: the first
// rowid after the damage that a seek reaches is found by doubling the jump and then halving back.
std::vector<PrefChange> readableRows(sqlite3* db) {
    std::vector<PrefChange> out;
    sqlite3_stmt* scan = nullptr;
    sqlite3_stmt* probe = nullptr;
    sqlite3_stmt* top = nullptr;
    auto done = [&] {
        sqlite3_finalize(scan);
        sqlite3_finalize(probe);
        sqlite3_finalize(top);
        return out;
    };
    if (sqlite3_prepare_v2(db,
                           "SELECT rowid, key, kind, ival, fval FROM prefs NOT INDEXED WHERE rowid >= ?1 "
                           "ORDER BY rowid",
                           -1, &scan, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT rowid FROM prefs NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid LIMIT 1", -1,
                           &probe, nullptr) != SQLITE_OK)
        return done();
    // Where to stop seeking: the largest rowid when the right edge of the table still reads.
    sqlite3_int64 last = std::numeric_limits<sqlite3_int64>::max() / 4;
    if (sqlite3_prepare_v2(db, "SELECT max(rowid) FROM prefs", -1, &top, nullptr) == SQLITE_OK &&
        sqlite3_step(top) == SQLITE_ROW && sqlite3_column_type(top, 0) != SQLITE_NULL)
        last = sqlite3_column_int64(top, 0);

    // SQLITE_ROW with the first rowid at or after `from`, SQLITE_DONE when there is none, or an error.
    auto seek = [&](sqlite3_int64 from, sqlite3_int64& found) {
        sqlite3_reset(probe);
        sqlite3_bind_int64(probe, 1, from);
        const int rc = sqlite3_step(probe);
        if (rc == SQLITE_ROW) found = sqlite3_column_int64(probe, 0);
        return rc;
    };

    sqlite3_int64 after = 0;
    for (int pass = 0; pass < 100000; ++pass) {
        const sqlite3_int64 passStart = after;
        sqlite3_reset(scan);
        // From after + 1, as a seek to it: a seek to `after` itself may land in the damage.
        sqlite3_bind_int64(scan, 1, after + 1);
        int rc;
        while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
            after = sqlite3_column_int64(scan, 0);
            auto* keyText = sqlite3_column_text(scan, 1);
            if (!keyText) continue;
            Row r = rowFrom(scan, 2);
            if (!r.value) continue;  // a kind this build does not know is not carried over
            out.push_back({std::string(reinterpret_cast<const char*>(keyText),
                                       static_cast<size_t>(sqlite3_column_bytes(scan, 1))),
                           *r.value});
        }
        if (rc == SQLITE_DONE || after >= last) return done();
        // Unreadable from after + 1 on: jump until a seek lands, then close in on the first
        // rowid that reads.
        sqlite3_int64 bad = after, jump = 1, found = 0, at = 0;
        bool landed = false;
        while (!landed && bad < last) {
            at = bad + std::min(jump, last - bad);
            rc = seek(at, found);
            if (rc == SQLITE_DONE) return done();
            if (rc == SQLITE_ROW) {
                landed = true;
            } else {
                bad = at;
                jump = jump > last / 2 ? last : jump * 2;
            }
        }
        if (!landed) return done();
        sqlite3_int64 lo = bad + 1, hi = at;
        while (lo < hi) {
            const sqlite3_int64 mid = lo + (hi - lo) / 2;
            sqlite3_int64 f = 0;
            if (seek(mid, f) == SQLITE_ROW) {
                hi = mid;
                found = f;
            } else {
                lo = mid + 1;
            }
        }
        // A seek that lands where the scan just failed: nothing more can be read.
        if (found - 1 <= passStart) return done();
        after = found - 1;
    }
    return done();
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
                problem_ = problemFor(SQLITE_CANTOPEN, ec.value(), path_);
                reportUnsaved("cannot create the directory " + dir.string() + " for " + path_ + " (" + ec.message() +
                              ")");
                return;
            }
        }
        if (!takeLock() && lockHeldElsewhere_) {
            problem_ = kOtherCopy;
            std::string why;
            const bool read = openReadOnly(why, false);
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
                problem_ = openProblem_;
                std::string readWhy;
                // Past another program's lock only a read without locks gets through; waiting for
                // the lock once more would only hold up the start.
                if (openReadOnly(readWhy, problem_ == kInUse))
                    reportUnsaved("cannot open " + path_ + " for writing (" + why + "); showing the saved progress");
                else
                    reportUnsaved("cannot open " + path_ + " (" + why + "; reading it: " + readWhy + ")");
                return;
            }
        }
    } catch (const std::exception& e) {
        close();
        cache_ = MemoryPreferences();
        if (problem_.empty()) problem_ = kCannotWrite;
        reportUnsaved("cannot open " + path_ + " (" + e.what() + ")");
    }
}

SqlitePreferences::~SqlitePreferences() {
    if (!together_.empty()) submit(std::move(together_));
    if (!groups_.empty()) flush();
    close();
    if (lockFd_ >= 0) ::close(lockFd_);
}

void SqlitePreferences::close() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_finalize(select_);
    select_ = nullptr;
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

void SqlitePreferences::savedAgain() {
    problem_.clear();
    if (!toldUnsaved_) return;
    toldUnsaved_ = false;
    log_.write("prefs: " + path_ + " is saved again");
}

// Reads what the file holds without taking any lock for writing; the connection is closed again.
// Where the file's locks cannot be taken (another program holds them, the disk has no room for the
// shared-memory file, the folder is read-only) it is read as immutable: without locks and without
// its WAL, which a cleanly closed store does not have.
bool SqlitePreferences::openReadOnly(std::string& why, bool lockedByOthers) {
    close();
    for (bool immutable : {false, true}) {
        if (!immutable && lockedByOthers) continue;
        const std::string uri = fileUri(path_) + (immutable ? "?immutable=1" : "");
        int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::string first, err;
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db_, immutable ? 0 : kOpenBusyMs);
            rc = queryFirst(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", first,
                            err);
            if (rc == SQLITE_OK) {
                MemoryPreferences keep = cache_;
                cache_ = MemoryPreferences();
                if (first == "0" || (rc = load(err)) == SQLITE_OK) {
                    close();
                    return true;
                }
                if (saysFileIsDamaged(rc)) {
                    // Damaged as well: the rows that still read are shown. The file is salvaged
                    // for good once it opens for writing.
                    cache_ = MemoryPreferences();
                    for (const PrefChange& c : readableRows(db_)) {
                        if (const int* i = std::get_if<int>(&c.value))
                            cache_.setInt(c.key, *i);
                        else
                            cache_.setFloat(c.key, std::get<float>(c.value));
                    }
                    close();
                    return true;
                }
                cache_ = keep;
            }
        } else {
            err = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        }
        why = err;
        close();
    }
    return false;
}

SqlitePreferences::Outcome SqlitePreferences::open(std::string& why, int busyMs) {
    auto fail = [&](int rc, std::string message) {
        why = std::move(message);
        openProblem_ = problemFor(rc, db_ ? sqlite3_system_errno(db_) : 0, path_);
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

    rc = sqlite3_prepare_v3(db_,
                            "INSERT INTO prefs(key, kind, ival, fval) VALUES(?1, ?2, ?3, ?4) "
                            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, "
                            "ival = excluded.ival, fval = excluded.fval",
                            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    rc = sqlite3_prepare_v3(db_, "SELECT kind, ival, fval FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                            &select_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    if (pageLimit_ > 0) setPageLimit(pageLimit_);
    sqlite3_busy_timeout(db_, kWriteBusyMs);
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
        // Rows of a kind this build does not know are left alone on disk and not offered.
        const Row r = rowFrom(st, 1);
        if (!r.value) continue;
        if (const int* i = std::get_if<int>(&*r.value))
            cache_.setInt(key, *i);
        else
            cache_.setFloat(key, std::get<float>(*r.value));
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
        if (problem_.empty()) problem_ = kCannotWrite;
        return;
    }
    // A journal left next to a fresh database would be replayed into it, so they move together.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (!exists(path_ + suffix)) continue;
        fs::rename(path_ + suffix, aside + suffix, ec);
        if (ec) {
            log_.write("prefs: " + path_ + " was damaged (" + why + ") and moved to " + aside + ", but its " + suffix +
                       " file could not be moved (" + ec.message() + "); " + kMemoryOnly);
            if (problem_.empty()) problem_ = kCannotWrite;
            return;
        }
    }

    // The rows that still read. The copy set aside stays as it was found: they are read from a
    // scratch copy of it (which may replay its journal), or, without room for one, from the copy
    // itself without locks or journal.
    std::vector<PrefChange> rows;
    {
        const std::string scratch = aside + ".salvage";
        bool copied = true;
        for (const char* suffix : {"", "-wal", "-journal"}) {
            if (!exists(aside + suffix)) continue;
            fs::copy_file(aside + suffix, scratch + suffix, fs::copy_options::overwrite_existing, ec);
            if (ec) copied = false;
        }
        sqlite3* damaged = nullptr;
        const std::string uri = copied ? fileUri(scratch) : fileUri(aside) + "?immutable=1";
        if (sqlite3_open_v2(uri.c_str(), &damaged,
                            (copied ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_URI,
                            nullptr) == SQLITE_OK)
            rows = readableRows(damaged);
        sqlite3_close_v2(damaged);
        removeSet(scratch);
    }

    // The rows read go in before anything this copy changed meanwhile, which then goes on top;
    // they wait with it when the fresh store cannot be written yet.
    const size_t salvagedCount = rows.size();
    if (!rows.empty()) {
        Group salvaged;
        for (PrefChange& c : rows) salvaged.push_back({std::move(c.key), std::nullopt, c.value});
        groups_.insert(groups_.begin(), std::move(salvaged));
    }
    const std::string found =
        salvagedCount ? " with the " + std::to_string(salvagedCount) + " entries that could be read" : std::string();
    std::string freshWhy;
    if (open(freshWhy, kOpenBusyMs) != Outcome::Opened) {
        problem_ = openProblem_;
        log_.write(
            "prefs: " + path_ + " was damaged (" + why + "); moved it to " + aside +
            " but could not start a fresh store (" + freshWhy + ")" +
            (salvagedCount ? "; kept the " + std::to_string(salvagedCount) + " entries that could be read" : "") +
            "; progress cannot be saved for now and is kept in memory until it can be");
        toldUnsaved_ = true;
        showPending();
        return;
    }
    log_.write("prefs: " + path_ + " was damaged (" + why + "); moved it to " + aside + " and started a fresh store" +
               found);
    showPending();
    flush();
}

void SqlitePreferences::setInt(const std::string& key, int value) { change({{key, value}}); }

void SqlitePreferences::setFloat(const std::string& key, float value) { change({{key, value}}); }

void SqlitePreferences::setTogether(const std::vector<PrefChange>& changes) { change(changes); }

void SqlitePreferences::endTogether() {
    SL_ASSERT(togetherDepth_ > 0, "a group of changes ended that never began");
    if (togetherDepth_ == 0 || --togetherDepth_ > 0 || together_.empty()) return;
    submit(std::move(together_));
    together_.clear();
}

size_t SqlitePreferences::pendingWrites() const {
    std::vector<const std::string*> keys;
    for (const Group& g : groups_)
        for (const Entry& e : g)
            if (std::none_of(keys.begin(), keys.end(), [&](const std::string* k) { return *k == e.key; }))
                keys.push_back(&e.key);
    return keys.size();
}

void SqlitePreferences::change(const std::vector<PrefChange>& changes) {
    Group fresh;
    Group& group = togetherDepth_ > 0 ? together_ : fresh;
    for (const PrefChange& c : changes) {
        // A key set twice in one change keeps the value from before the first set.
        auto same = std::find_if(group.begin(), group.end(), [&](const Entry& e) { return e.key == c.key; });
        if (same != group.end()) {
            same->value = c.value;
        } else {
            const Value* before = cache_.find(c.key);
            group.push_back({c.key, before ? std::optional<Value>(*before) : std::nullopt, c.value});
        }
        if (const int* i = std::get_if<int>(&c.value))
            cache_.setInt(c.key, *i);
        else
            cache_.setFloat(c.key, std::get<float>(c.value));
    }
    // This copy's values go stale while another copy plays: they are never written.
    if (lockHeldElsewhere_) {
        together_.clear();
        return;
    }
    if (togetherDepth_ == 0) submit(std::move(fresh));
}

void SqlitePreferences::submit(Group group) {
    if (group.empty()) return;
    // A change of the same keys as the one still waiting (a setting changed again, a slider
    // moved on) replaces its values: what it replaced stays the first one's.
    if (!groups_.empty() && groups_.back().size() == group.size() &&
        std::all_of(group.begin(), group.end(), [&](const Entry& e) {
            return std::any_of(groups_.back().begin(), groups_.back().end(),
                               [&](const Entry& w) { return w.key == e.key; });
        })) {
        for (const Entry& e : group)
            for (Entry& w : groups_.back())
                if (w.key == e.key) w.value = e.value;
    } else {
        groups_.push_back(std::move(group));
    }
    // After a failed write the next try waits for the retry interval: a busy database would
    // otherwise cost its busy wait on every change.
    if (upsert_ && !writeFailed_)
        flush();
    else
        retry();
}

void SqlitePreferences::failedWrite(int rc, const std::string& err) {
    problem_ = problemFor(rc, db_ ? sqlite3_system_errno(db_) : 0, path_);
    writeFailed_ = true;
    lastTry_ = std::chrono::steady_clock::now();
    reportUnsaved("could not save to " + path_ + " (" + err + ")");
}

// Writes every waiting change in one transaction: all of them or none. A change whose keys the
// file changed meanwhile to something else than what the change replaced is left out, whole, and
// the file's values are shown instead.
bool SqlitePreferences::flush() {
    if (groups_.empty()) return true;
    if (!upsert_) return false;
    std::string err;
    if (!execOk(db_, "BEGIN IMMEDIATE", err)) {
        failedWrite(sqlite3_extended_errcode(db_), err);
        return false;
    }
    int rc = SQLITE_OK;
    std::vector<const Group*> kept;
    auto fileRow = [&](const std::string& key, Row& row) {
        sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(select_);
        row = rc == SQLITE_ROW ? rowFrom(select_, 0) : Row{};
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(select_);
        sqlite3_clear_bindings(select_);
    };
    for (const Group& g : groups_) {
        bool overtaken = false;
        for (const Entry& e : g) {
            Row row;
            fileRow(e.key, row);
            if (rc != SQLITE_OK) break;
            const bool asBefore = row.value && e.before ? sameValue(*row.value, *e.before) : !row.value && !row.foreign;
            const bool asNow = row.value && sameValue(*row.value, e.value);
            if (!asBefore && !asNow && (row.value || row.foreign)) overtaken = true;
        }
        if (rc != SQLITE_OK) break;
        if (overtaken) continue;
        kept.push_back(&g);
        for (const Entry& e : g) {
            bindValue(upsert_, e.key, e.value);
            rc = sqlite3_step(upsert_);
            sqlite3_reset(upsert_);
            sqlite3_clear_bindings(upsert_);
            if (rc != SQLITE_DONE) break;
            rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK) break;
    }
    if (rc == SQLITE_OK && !execOk(db_, "COMMIT", err)) rc = sqlite3_extended_errcode(db_);
    if (rc != SQLITE_OK) {
        if (err.empty()) err = sqlite3_errmsg(db_);
        const int failed = sqlite3_extended_errcode(db_);
        std::string ignored;
        if (!sqlite3_get_autocommit(db_)) execOk(db_, "ROLLBACK", ignored);
        failedWrite(failed != SQLITE_OK ? failed : rc, err);
        return false;
    }
    if (kept.size() != groups_.size()) {
        // What the file holds is shown for every key of a change left out: the bus of a purchase
        // left out is not shown as owned.
        std::string keys;
        for (const Group& g : groups_) {
            if (std::find(kept.begin(), kept.end(), &g) != kept.end()) continue;
            for (const Entry& e : g) {
                if (keys.find("\"" + e.key + "\"") == std::string::npos)
                    keys += (keys.empty() ? "\"" : ", \"") + e.key + "\"";
                Row row;
                fileRow(e.key, row);
                if (!row.value)
                    cache_.erase(e.key);
                else if (std::holds_alternative<int>(*row.value))
                    cache_.setInt(e.key, std::get<int>(*row.value));
                else
                    cache_.setFloat(e.key, std::get<float>(*row.value));
            }
        }
        log_.write("prefs: " + path_ + " changed while this copy could not save; kept its " + keys +
                   " instead of what was changed here");
    }
    groups_.clear();
    writeFailed_ = false;
    savedAgain();
    return true;
}

// The waiting changes on top of the values just read, so that the game shows them.
void SqlitePreferences::showPending() {
    for (const Group& g : groups_)
        for (const Entry& e : g) {
            if (const int* i = std::get_if<int>(&e.value))
                cache_.setInt(e.key, *i);
            else
                cache_.setFloat(e.key, std::get<float>(e.value));
        }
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
        problem_ = kOtherCopy;
        log_.write("prefs: " + path_ + " is now in use by another copy of the game; " +
                   std::to_string(pendingWrites()) + " changes of this copy will not be saved");
        return;
    }
    // Reopened, the file is read afresh and what this copy changed meanwhile goes on top of it.
    const MemoryPreferences keep = cache_;
    std::string why;
    // Between frames: a file still busy is tried again later rather than waited for.
    switch (open(why, kWriteBusyMs)) {
        case Outcome::Opened: break;
        case Outcome::Damaged:
            // Unreadable at the start, damaged now that it opens: salvaged as at the start.
            recoverFromDamage(why);
            if (!upsert_) showPending();
            return;
        case Outcome::Unavailable:
            cache_ = keep;
            problem_ = openProblem_;
            return;
    }
    showPending();
    if (flush()) savedAgain();
}

void SqlitePreferences::setPageLimit(int pages) {
    pageLimit_ = pages;
    if (!db_) return;
    std::string first, err;
    const std::string sql = "PRAGMA max_page_count=" + std::to_string(pages > 0 ? pages : 1073741823);
    queryFirst(db_, sql.c_str(), first, err);
}

}  // namespace sl
