/*
 * Turns the world's clock into a local hour and tests it against dawn and dusk; a missing clock or
 * a failed conversion counts as day.
 */
#include "frontend/TimeOfDay.h"

#include <ctime>

#include "platform/core/World.h"
#include "platform/device/LocalClock.h"

namespace sl {

namespace {
constexpr int kDawn = 7;
constexpr int kDusk = 19;
}  // namespace

// Night spans midnight, hence the "or": 6 and 19 are night, 7 and 18 are day.
bool nightAtHour(int hour) { return hour < kDawn || hour >= kDusk; }

bool frontEndNight(const World& world) {
    const auto* clock = world.service<LocalClock>();
    if (!clock) return false;
    const std::time_t now = std::chrono::system_clock::to_time_t(clock->now());
    std::tm local{};
    if (!localtime_r(&now, &local)) return false;
    return nightAtHour(local.tm_hour);
}

}  // namespace sl
