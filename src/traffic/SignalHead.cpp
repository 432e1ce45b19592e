/*
 * Validates a signal head's two ids and its place directly under an intersection, and answers
 * lookups by scanning the world's heads for an exact match of both ids.
 */
#include "traffic/SignalHead.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "traffic/ChowkSignalManager.h"

namespace {

void checkContent(const SignalHead& h, std::vector<std::string>& out) {
    if (h.junction.empty() || h.approachFrom.empty()) out.push_back("names no junction or no approach");
    const sl::GameObject* chowk = h.gameObject().parent();
    if (!chowk || !chowk->getComponent<ChowkSignalManager>())
        out.push_back("is not a child of an intersection with a ChowkSignalManager");
}

}  // namespace

SL_REGISTER_CLASS(SignalHead) { c.check(&checkContent); }

SignalHead* SignalHead::facing(const sl::World& world, const std::string& junction, const std::string& approachFrom) {
    // A linear scan in which the first match wins, so a second head with the same pair is not
    // returned.
    for (SignalHead* h : world.findComponents<SignalHead>())
        if (h->junction == junction && h->approachFrom == approachFrom) return h;
    return nullptr;
}
