#pragma once
// The cash balance grows by rewards for as long as the player plays; at the largest amount the
// store holds it stays there instead of wrapping round to a debt.

#include <algorithm>
#include <climits>

#include "level/PrefKeys.h"
#include "platform/prefs/Preferences.h"

namespace sl {

// Adds `amount` to "cash", saturating at the integer limits, and returns the new balance.
inline int addCash(Preferences& prefs, int amount) {
    const long long sum = static_cast<long long>(prefs.getInt(PrefKeys::cash)) + amount;
    const int cash = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
    prefs.setInt(PrefKeys::cash, cash);
    return cash;
}

}  // namespace sl
