#include "platform/core/DebugLog.h"

namespace sl {

void DebugLog::write(std::string line) {
    for (auto& s : sinks_) s(line);
    if (keep_) lines_.push_back(std::move(line));
}

size_t DebugLog::count(std::string_view exact) const {
    size_t n = 0;
    for (auto& l : lines_) n += (l == exact);
    return n;
}

size_t DebugLog::countContaining(std::string_view part) const {
    size_t n = 0;
    for (auto& l : lines_) n += (l.find(part) != std::string::npos);
    return n;
}

DebugLog::Sink DebugLog::stderrSink() {
    return [](const std::string& l) { std::fprintf(stderr, "%s\n", l.c_str()); };
}

DebugLog::Sink DebugLog::fileSink(const std::string& path) {
    std::shared_ptr<FILE> f(std::fopen(path.c_str(), "a"), [](FILE* p) {
        if (p) std::fclose(p);
    });
    return [f](const std::string& l) {
        if (!f) return;
        std::fprintf(f.get(), "%s\n", l.c_str());
        std::fflush(f.get());
    };
}

}  // namespace sl
