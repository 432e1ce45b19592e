#pragma once
// Reads a data or script file whole, refusing what is not a regular file or is larger than the
// caller allows: a broken or hostile file must not make the game read without end.

#include <cstddef>
#include <optional>
#include <string>

namespace sl {

// The file's bytes; nullopt with `why` set ("it is a directory", "no such file", "it is larger
// than N bytes", ...) when it cannot be had.
std::optional<std::string> readTextFile(const std::string& path, size_t maxBytes, std::string& why);

}  // namespace sl
