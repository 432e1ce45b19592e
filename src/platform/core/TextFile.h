#pragma once
// Reads a data or script file whole, refusing what is not a regular file or is larger than the
// caller allows: a broken or hostile file must not make the game read without end.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sl {

// The file's bytes; nullopt with `why` set ("it is a directory", "no such file", "it is larger
// than N bytes", ...) when it cannot be had.
std::optional<std::string> readTextFile(const std::string& path, size_t maxBytes, std::string& why);

// The text with its control bytes written as \xNN (tab and newline too), for anything printed
// that came from outside the program (a file, a command line, a script): no such text can drive
// the terminal. Bytes from 0x80 up stay, so UTF-8 reads as written.
std::string printable(std::string_view text);

}  // namespace sl
