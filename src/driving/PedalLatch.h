#pragma once
// Pedals a mouse can hold while it steers. With one pointer a mouse player cannot keep GO down
// and turn the wheel at once, so a quick click on a pedal with the mouse leaves it down (latched):
// the bus keeps going while the mouse turns the wheel. A click on the latched pedal, or a press
// of any other pedal or brake, lets it go; a latched brake also lets go by itself once the bus
// stands. Held longer than a click, a pedal works as under a finger and comes up on release.
// Fingers, keys and the level's own brake calls never latch anything.

#include <array>

#include "platform/core/Handle.h"

namespace sl {

class GameObject;

class PedalLatch {
public:
    enum class Pedal { Accelerator, Reverse, Brake };
    static constexpr std::array<Pedal, 3> kPedals{Pedal::Accelerator, Pedal::Reverse, Pedal::Brake};
    // A release sooner than this after the press, in real seconds, is a click.
    static constexpr double kClickSeconds = 0.35;

    // A press of `p` begins; `control` is the pedal pressed (null when no pointer pressed it).
    void begin(Pedal p, bool byMouse, GameObject* control, double now);
    // At its release: true when the pedal is to stay down, because the press was a mouse click
    // (it is latched from now on) or because the press had already let the pedal go.
    bool staysDown(Pedal p, double now);
    // The press let go of the latched pedal: its release then leaves it alone.
    void ignoreNextRelease(Pedal p);

    bool latched(Pedal p) const { return at(p).latched; }
    GameObject* control(Pedal p) const { return at(p).control.get(); }
    // Forgets the latch and gives the pedal its plain look back.
    void drop(Pedal p);

private:
    struct State {
        bool pressing = false;
        bool byMouse = false;
        bool latched = false;
        bool ignoreRelease = false;
        double since = 0;
        ObjRef control;
    };
    State& at(Pedal p) { return pedals_[size_t(p)]; }
    const State& at(Pedal p) const { return pedals_[size_t(p)]; }

    std::array<State, 3> pedals_{};
};

}  // namespace sl
