#pragma once
// Invariants: what the code relies on and cannot go on without, where carrying on would corrupt
// state (a build batch closed twice, a frame run inside a frame, a save group ended that never
// began). SL_ASSERT checks one in the development, sanitizer and fuzz builds and stops the process
// there, naming it; the release build leaves the check out. Not for bad input, which gets an
// error and is survived: only for what the code itself must never do.

namespace sl::detail {
[[noreturn]] void invariantBroken(const char* condition, const char* what, const char* file, int line);
}  // namespace sl::detail

#ifdef STOPLINE_INVARIANTS
#define SL_ASSERT(condition, what) \
    ((condition) ? static_cast<void>(0) : ::sl::detail::invariantBroken(#condition, what, __FILE__, __LINE__))
#else
#define SL_ASSERT(condition, what) static_cast<void>(0)
#endif
