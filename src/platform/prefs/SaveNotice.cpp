/*
 * Compares the store's problem with the last one seen to choose warning, all-clear or silence.
 */
#include "platform/prefs/SaveNotice.h"

#include "platform/prefs/Preferences.h"

namespace sl {

void SaveNotice::update(double now) {
    std::string problem = prefs_.saveProblem();
    if (!problem.empty()) {
        if (problem != problem_) text_ = "Progress cannot be saved: " + problem;
        problem_ = std::move(problem);
        return;
    }
    if (!problem_.empty()) {
        problem_.clear();
        text_ = "Progress is saved again";
        clearAt_ = now + kSavedAgainSeconds;
        return;
    }
    // Not reached while a problem lasts, so only the all-clear expires: set at 10.0, gone at 14.0.
    if (!text_.empty() && now >= clearAt_) text_.clear();
}

}  // namespace sl
