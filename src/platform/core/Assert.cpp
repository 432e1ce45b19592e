/*
 * Names a broken invariant on stderr, then ends the process.
 */
#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace sl::detail {

void invariantBroken(const char* condition, const char* what, const char* file, int line) {
    std::fprintf(stderr, "stopline: invariant broken: %s (%s) at %s:%d\n", what, condition, file, line);
    // abort need not flush streams, so this comes first.
    std::fflush(stderr);
    std::abort();
}

}  // namespace sl::detail
