/*
 * Hands each log line to the sinks, tallies it against the watched texts and, while memory is
 * kept, stores it in the window. Counting asks a watch's running tally first and otherwise scans
 * the stored lines, so a text has to be watched before its lines are dropped for its count to stay
 * exact.
 */
#include "platform/core/DebugLog.h"

#include "platform/core/LogFile.h"
#include "platform/core/TextFile.h"

namespace sl {

namespace {
bool matches(const std::string& line, std::string_view text, bool exact) {
    return exact ? line == text : line.find(text) != std::string::npos;
}
}  // namespace

void DebugLog::write(std::string line) {
    for (auto& s : sinks_) s(line);
    for (auto& w : watches_) w.count += matches(line, w.text, w.exact);
    // The sinks and watches have had the line by now, so turning memory off stops only the
    // storing.
    if (!keep_) return;
    // Dropping a whole window at once keeps the cost of a line constant on average.
    if (lines_.size() >= 2 * window_) lines_.erase(lines_.begin(), lines_.end() - std::ptrdiff_t(window_));
    // With a window of 4, the ninth line finds eight stored, drops the oldest four and makes five.
    lines_.push_back(std::move(line));
}

void DebugLog::clearMemory() {
    lines_.clear();
    for (auto& w : watches_) w.count = 0;
}

void DebugLog::watch(std::string_view text, bool exact) {
    if (watched(text, exact)) return;
    watches_.push_back({std::string(text), exact, scan(text, exact)});
}

// The pointer goes into `watches_`, so it holds only until watch() adds another.
const DebugLog::Watch* DebugLog::watched(std::string_view text, bool exact) const {
    for (auto& w : watches_)
        if (w.exact == exact && w.text == text) return &w;
    return nullptr;
}

size_t DebugLog::scan(std::string_view text, bool exact) const {
    size_t n = 0;
    for (auto& l : lines_) n += matches(l, text, exact);
    return n;
}

size_t DebugLog::count(std::string_view exact) const {
    if (const Watch* w = watched(exact, true)) return w->count;
    return scan(exact, true);
}

size_t DebugLog::countContaining(std::string_view part) const {
    if (const Watch* w = watched(part, false)) return w->count;
    return scan(part, false);
}

DebugLog::Sink DebugLog::stderrSink() {
    return [](const std::string& l) { std::fprintf(stderr, "%s\n", printable(l).c_str()); };
}

DebugLog::Sink DebugLog::fileSink(std::shared_ptr<LogFile> file) {
    return [file = std::move(file)](const std::string& l) { file->write(l); };
}

}  // namespace sl
