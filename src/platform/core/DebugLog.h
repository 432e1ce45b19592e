#pragma once
// The developer log. Lines are plain text, never shown to the player. Sinks decide where they go:
// memory for tests and scripts, stderr or a file for the app.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sl {

class DebugLog {
public:
    using Sink = std::function<void(const std::string&)>;

    void write(std::string line);
    void warn(std::string_view line) { write("warning: " + std::string(line)); }

    void addSink(Sink sink) { sinks_.push_back(std::move(sink)); }
    void clearSinks() { sinks_.clear(); }

    // The memory sink: every line since the last clear.
    const std::vector<std::string>& lines() const { return lines_; }
    void clearMemory() { lines_.clear(); }
    void setKeepInMemory(bool keep) { keep_ = keep; }
    size_t count(std::string_view exact) const;
    size_t countContaining(std::string_view part) const;

    static Sink stderrSink();
    static Sink fileSink(const std::string& path);

private:
    std::vector<Sink> sinks_;
    std::vector<std::string> lines_;
    bool keep_ = true;
};

// "True"/"False", the way the log prints booleans.
inline const char* boolText(bool b) { return b ? "True" : "False"; }

}  // namespace sl
