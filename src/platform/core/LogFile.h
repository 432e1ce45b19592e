#pragma once
// The debug log kept in a file, for whoever looks into a run afterwards: one line per log line,
// appended across runs, each run starting with a line that says when it began.
//
// Bounded: when a line would take the file past its limit, the file is renamed to "<path>.1"
// (replacing the one before) and a fresh file is started, so the two together never hold much
// more than twice the limit. A line longer than the limit is cut to it.
//
// It never stops a run. A file that cannot be created or written (a folder that cannot be
// written, a full disk) is reported once through `problem`, and from then on the lines go
// nowhere; the log's other outputs carry on. Control bytes are written as \xNN, so that reading
// the file in a terminal shows what was logged and does nothing else.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace sl {

class LogFile {
public:
    static constexpr size_t kDefaultLimit = size_t(2) << 20;

    // Called at most once, with why the file cannot be written.
    using Problem = std::function<void(const std::string& why)>;

    LogFile(std::string path, size_t limitBytes, Problem problem);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    void write(std::string_view line);

    // False once the file could not be written; nothing more is tried.
    bool ok() const { return !failed_; }
    const std::string& path() const { return path_; }
    std::string rotatedPath() const { return path_ + ".1"; }

private:
    bool open(const char* mode);
    void rotate();
    void fail(const std::string& why);

    std::string path_;
    size_t limit_;
    Problem problem_;
    std::FILE* file_ = nullptr;
    size_t size_ = 0;
    bool failed_ = false;
};

}  // namespace sl
