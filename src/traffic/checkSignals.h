#pragma once
// On a traffic object: told of a signal head whose red lamp is lit, it raises the process-wide
// StopAtSignal flag and polls the head every 0.5 s until the red lamp goes out.

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace sl {
class GameObject;
}

class checkSignals : public sl::Component {
public:
    static bool StopAtSignal;

    void onStart() override;
    void CheckSig(sl::GameObject* obj);
    sl::Routine CheckSignalPosition(sl::GameObject* obj);
};
