// Preloaded into the game (LD_PRELOAD) to kill it with SIGKILL at one chosen system call, the way
// a crash or a killed process stops it: SL_KILL_AT="fdatasync:N" or "pwrite:N" names the N-th
// fdatasync/fsync or pwrite/pwrite64 of the run. SL_KILL_COUNTS=FILE, when set, gets the numbers
// of both kinds of call at a normal exit, so a test knows how many points there are to try.

// The calls are defined under their own names, whatever the build says about file offsets.
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int syncs = 0;
int writes = 0;

struct Target {
    bool sync = false;
    int n = 0;
};

const Target& target() {
    static const Target t = [] {
        Target r;
        const char* at = std::getenv("SL_KILL_AT");
        if (!at) return r;
        if (std::strncmp(at, "fdatasync:", 10) == 0) {
            r.sync = true;
            r.n = std::atoi(at + 10);
        } else if (std::strncmp(at, "pwrite:", 7) == 0) {
            r.n = std::atoi(at + 7);
        }
        return r;
    }();
    return t;
}

void count(bool sync) {
    const int n = sync ? ++syncs : ++writes;
    if (target().n > 0 && target().sync == sync && n == target().n) kill(getpid(), SIGKILL);
}

template <class F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

struct Report {
    ~Report() {
        const char* file = std::getenv("SL_KILL_COUNTS");
        if (!file) return;
        if (FILE* f = std::fopen(file, "w")) {
            std::fprintf(f, "fdatasync %d pwrite %d\n", syncs, writes);
            std::fclose(f);
        }
    }
} report;

}  // namespace

extern "C" {

int fdatasync(int fd) {
    count(true);
    static auto f = real<int (*)(int)>("fdatasync");
    return f(fd);
}

int fsync(int fd) {
    count(true);
    static auto f = real<int (*)(int)>("fsync");
    return f(fd);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    count(false);
    static auto f = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return f(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) {
    count(false);
    static auto f = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return f(fd, buf, n, at);
}
}
