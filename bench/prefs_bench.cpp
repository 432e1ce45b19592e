// Preference reads happen every frame in places (sound and steering settings); writes happen on
// player actions and each one waits for the disk.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/DebugLog.h"
#include "platform/prefs/SqlitePreferences.h"

namespace {

// Set PREFS_BENCH_DIR to measure on a particular disk; the default is the system temp dir.
class ScratchStore {
public:
    ScratchStore() {
        const char* where = std::getenv("PREFS_BENCH_DIR");
        std::string tmpl =
            (where ? std::string(where) : std::filesystem::temp_directory_path().string()) + "/sl-prefs-bench-XXXXXX";
        dir_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
        prefs_ = std::make_unique<sl::SqlitePreferences>(dir_ + "/prefs.sqlite", log_);
    }
    ~ScratchStore() {
        prefs_.reset();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    sl::SqlitePreferences& prefs() { return *prefs_; }
    std::string path() const { return dir_ + "/prefs.sqlite"; }

private:
    std::string dir_;
    sl::DebugLog log_;
    std::unique_ptr<sl::SqlitePreferences> prefs_;
};

void BM_GetIntCached(benchmark::State& state) {
    ScratchStore store;
    for (int i = 0; i < 64; ++i) store.prefs().setInt("vehicle" + std::to_string(i) + "lock", i);
    store.prefs().setInt("sounds", 1);
    const std::string key = "sounds";
    for (auto _ : state) benchmark::DoNotOptimize(store.prefs().getInt(key));
}
BENCHMARK(BM_GetIntCached);

void BM_SetIntDurable(benchmark::State& state) {
    ScratchStore store;
    if (!store.prefs().persistent()) state.SkipWithError("no on-disk store");
    const std::string key = "cash";
    int cash = 0;
    for (auto _ : state) store.prefs().setInt(key, cash += 1500);
}
BENCHMARK(BM_SetIntDurable)->Unit(benchmark::kMicrosecond);

// A save while another program holds the database's write lock: the frame pays the short busy
// wait, and the change waits for a retry.
void BM_SetIntWhileTheDatabaseIsLocked(benchmark::State& state) {
    ScratchStore store;
    store.prefs().setInt("cash", 0);
    store.prefs().setRetrySeconds(1e9);
    sqlite3* other = nullptr;
    if (sqlite3_open(store.path().c_str(), &other) != SQLITE_OK ||
        sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        state.SkipWithError("cannot take the write lock");
    int cash = 0;
    for (auto _ : state) store.prefs().setInt("cash", cash += 1500);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(BM_SetIntWhileTheDatabaseIsLocked)->Unit(benchmark::kMillisecond);

}  // namespace
