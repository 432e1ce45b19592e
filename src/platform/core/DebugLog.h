#pragma once
// The developer log. Lines are plain text, never shown to the player. Sinks decide where they go:
// memory for tests and scripts; for the app a bounded file in the data folder (LogFile) and,
// with --verbose, stderr.
//
// Memory keeps a window of the latest lines, not the whole run: a level writes some 150 lines a
// game second. Counts that must stay exact however long the run (a script's `logged` checks) are
// watched: a watched text is counted as each line arrives, from the last clear on.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sl {

class LogFile;

class DebugLog {
public:
    using Sink = std::function<void(const std::string&)>;
    static constexpr size_t kDefaultWindow = 4096;

    void write(std::string line);
    void warn(std::string_view line) { write("warning: " + std::string(line)); }

    void addSink(Sink sink) { sinks_.push_back(std::move(sink)); }
    void clearSinks() { sinks_.clear(); }

    // The memory sink: the lines since the last clear, oldest first; at least the last window()
    // of them are there, older ones are dropped a block at a time.
    const std::vector<std::string>& lines() const { return lines_; }
    void clearMemory();
    void setKeepInMemory(bool keep) { keep_ = keep; }
    size_t window() const { return window_; }
    void setWindow(size_t lines) { window_ = lines ? lines : 1; }

    // From now on, counts lines that are (exact) or contain the text as they arrive, starting
    // from the matching lines in memory. Watching the same text twice is watching it once.
    void watch(std::string_view text, bool exact);
    // Lines since the last clear that are / contain the text: exact for a watched text, else
    // among the lines still in memory.
    size_t count(std::string_view exact) const;
    size_t countContaining(std::string_view part) const;

    // Each line on stderr, control bytes as \xNN.
    static Sink stderrSink();
    static Sink fileSink(std::shared_ptr<LogFile> file);

private:
    struct Watch {
        std::string text;
        bool exact;
        size_t count;
    };
    const Watch* watched(std::string_view text, bool exact) const;
    size_t scan(std::string_view text, bool exact) const;

    std::vector<Sink> sinks_;
    std::vector<std::string> lines_;
    std::vector<Watch> watches_;
    size_t window_ = kDefaultWindow;
    bool keep_ = true;
};

// "True"/"False", the way the log prints booleans.
inline const char* boolText(bool b) { return b ? "True" : "False"; }

}  // namespace sl
