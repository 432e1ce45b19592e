#pragma once
// The local wall clock as the game reads it: the system clock (or an injected source, for tests)
// plus an offset that scripts move forward to fake time spent away from the game.

#include <chrono>
#include <functional>

namespace sl {

class LocalClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Source = std::function<TimePoint()>;

    // Without a source the system clock is read.
    explicit LocalClock(Source source = {});

    // A fixed local midday (15 June 2026, 12:00 in the machine's time zone): the clock of a run
    // that must not depend on when it runs, whatever the zone.
    static TimePoint fixedMidday();

    TimePoint now() const { return source_() + offset_; }
    void advance(double seconds);
    double offsetSeconds() const { return std::chrono::duration<double>(offset_).count(); }

private:
    Source source_;
    std::chrono::system_clock::duration offset_{0};
};

}  // namespace sl
