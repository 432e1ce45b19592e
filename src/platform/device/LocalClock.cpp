/*
 * Reads time through a replaceable function and keeps the shift apart from it, so advancing never
 * touches the source.
 */
#include "platform/device/LocalClock.h"

#include <ctime>

namespace sl {

LocalClock::LocalClock(Source source)
    : source_(source ? std::move(source) : Source([] { return std::chrono::system_clock::now(); })) {}

LocalClock::TimePoint LocalClock::fixedMidday() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 5;
    t.tm_mday = 15;
    t.tm_hour = 12;
    // With -1, mktime itself works out whether daylight saving applies on that date.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

void LocalClock::advance(double seconds) {
    offset_ += std::chrono::round<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace sl
