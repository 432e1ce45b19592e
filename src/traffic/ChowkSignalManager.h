#pragma once
// Traffic lights of one intersection: its children are the signal heads (0, 1, 2 and for the
// four-way rotation 3); each head's children 0, 1, 2 are its red, yellow and green lamps. A lamp
// is lit while its object is active. At most one head is green at a time; right of way passes
// in head order with a yellow change interval shown by both heads involved.

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class ChowkSignalManager : public sl::Component {
public:
    SL_FIELD(int, signalChowkType) = 3;  // 3: three-way rotation; anything else: four-way
    SL_FIELD(float, greenLightDelay) = 0;
    SL_FIELD(float, YellowLightDelay) = 0;
    SL_FIELD(float, RedLightDelay) = 0;  // times the green phase of heads 1 and 3

    void onStart() override;
    sl::Routine StartSignal();

private:
    void applyStep(const char* pattern, int heads);

    bool warnedShort_ = false;
};
