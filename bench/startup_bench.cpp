// Start-up as a player meets it: a fresh `stopline --headless` process run to its first frame of
// a scene, from exec to exit. Nothing is warm between runs but the OS file cache, so sounds,
// fonts, the map file and the scene are all made from nothing each time, as at a real start.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The game next to the benchmark programs in the build tree.
std::string gamePath() {
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "stopline").string();
}

// Runs the game once; false when it could not be started or did not exit cleanly.
bool runOnce(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// range(0): the build index started in; 1 frame is played there.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
    const std::string game = gamePath();
    if (access(game.c_str(), X_OK) != 0) {
        state.SkipWithError(("no game at " + game).c_str());
        return;
    }
    const fs::path data = fs::temp_directory_path() / ("stopline-startup-bench-" + std::to_string(getpid()));
    fs::create_directories(data);
    const std::vector<std::string> args = {game,       "--headless", "--scene",    std::to_string(state.range(0)),
                                           "--frames", "1",          "--data-dir", data.string()};
    // The first run creates the preferences file; what is timed is a start with one in place.
    if (!runOnce(args)) {
        state.SkipWithError("the game did not run");
        return;
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = runOnce(args);
        const auto t1 = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("the game did not run");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    std::error_code ignored;
    fs::remove_all(data, ignored);
}
// 1: the main menu, the first thing a player sees after the boot scene; 5 and 6: a level
// scene loaded straight away, as a level's first load in a fresh process.
BENCHMARK(BM_ColdStartToFirstFrame)
    ->ArgName("scene")
    ->Arg(1)
    ->Arg(5)
    ->Arg(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
