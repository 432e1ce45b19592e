#include "platform/core/LogFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/core/TextFile.h"

namespace sl {

namespace {
// Room for the run's first line and a line or two after it, however small the limit asked for.
constexpr size_t kSmallestLimit = 256;
}  // namespace

LogFile::LogFile(std::string path, size_t limitBytes, Problem problem)
    : path_(std::move(path)), limit_(std::max(limitBytes, kSmallestLimit)), problem_(std::move(problem)) {
    // The data folder of a first run does not exist yet.
    if (const auto dir = std::filesystem::path(path_).parent_path(); !dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
    }
    if (!open("a")) return;
    char when[32] = "?";
    const std::time_t now = std::time(nullptr);
    if (std::tm t{}; gmtime_r(&now, &t)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &t);
    write(std::string("--- run started ") + when + ", process " + std::to_string(getpid()) + " ---");
}

LogFile::~LogFile() {
    if (file_) std::fclose(file_);
}

bool LogFile::open(const char* mode) {
    // "e": not handed on to programs the game starts.
    file_ = std::fopen(path_.c_str(), (std::string(mode) + "e").c_str());
    if (!file_) {
        fail(std::strerror(errno));
        return false;
    }
    struct stat st {};
    size_ = fstat(fileno(file_), &st) == 0 && S_ISREG(st.st_mode) ? size_t(st.st_size) : 0;
    return true;
}

void LogFile::rotate() {
    std::fclose(file_);
    file_ = nullptr;
    // Should the old file not move aside, it is started afresh: the bound holds either way.
    if (std::rename(path_.c_str(), rotatedPath().c_str()) == 0)
        open("a");
    else
        open("w");
}

void LogFile::write(std::string_view line) {
    if (failed_) return;
    std::string text = printable(line);
    if (text.size() >= limit_) text.resize(limit_ - 1);
    text += '\n';
    if (size_ > 0 && size_ + text.size() > limit_) {
        rotate();
        if (failed_) return;
    }
    // Flushed line by line: the lines before a crash are the ones wanted most.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
        fail(std::strerror(errno));
        return;
    }
    size_ += text.size();
}

void LogFile::fail(const std::string& why) {
    failed_ = true;
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (problem_)
        problem_("the debug log cannot be written to " + printable(path_) + " (" + why +
                 "); the game plays on without a log file");
}

}  // namespace sl
