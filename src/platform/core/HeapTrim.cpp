/*
 * Counts frames to pace the trims; without glibc a trim only advances the counter.
 */
#include "platform/core/HeapTrim.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace sl {

void HeapTrim::onFrameEnd(World&) {
    if (++frames_ < every_) return;
    frames_ = 0;
    trimNow();
}

void HeapTrim::trimNow() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    ++trims_;
}

}  // namespace sl
