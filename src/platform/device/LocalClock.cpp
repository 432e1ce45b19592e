/*
 * Falls back to the system clock without a source; advance adds up in the offset, rounded to clock
 * ticks.
 */
#include "platform/device/LocalClock.h"

namespace sl {

LocalClock::LocalClock(Source source)
    : source_(source ? std::move(source) : Source([] { return std::chrono::system_clock::now(); })) {}

void LocalClock::advance(double seconds) {
    offset_ += std::chrono::round<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace sl
