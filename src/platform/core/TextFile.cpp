/*
 * Reads a regular file chunk by chunk under a size cap, reporting failure through a reason text,
 * and separately escapes control bytes for printing.
 */
#include "platform/core/TextFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace sl {

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, since a UTF-8 byte held in a signed char would be negative and pass the test for
    // below 0x20.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::optional<std::string> readTextFile(const std::string& path, size_t maxBytes, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) {
        why = "no such file";
        return std::nullopt;
    }
    // A directory opens as a stream that reads nothing, and a pipe may never end.
    if (!fs::is_regular_file(st)) {
        why = fs::is_directory(st) ? "it is a directory" : "it is not a regular file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "it cannot be opened";
        return std::nullopt;
    }
    std::string text;
    char buf[65536];
    // The last, short chunk fails the read but still counts: 70000 bytes come as 65536, then 4464,
    // then 0, which ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, size_t(in.gcount()));
        // Tested per chunk, so the overshoot stays within one buffer.
        if (text.size() > maxBytes) {
            why = "it is larger than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
    }
    // Reaching the end sets eof and fail, not bad.
    if (in.bad()) {
        why = "it cannot be read";
        return std::nullopt;
    }
    return text;
}

}  // namespace sl
