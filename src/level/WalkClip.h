#pragma once
// The figures' walk clip "Move_Walk225", shared by the walkers. It is kept running rather than
// restarted every frame. A clip poses the object it sits on, so it belongs on the figure's model,
// below the object that walks.

#include <vector>

#include "platform/anim/SimpleAnimation.h"
#include "platform/core/GameObject.h"

namespace sl {

inline SimpleAnimation* walkClip(const GameObject& figure) {
    std::vector<SimpleAnimation*> clips;
    figure.getComponentsInChildren(clips, true);
    for (SimpleAnimation* a : clips)
        if (a->clip.name == "Move_Walk225") return a;
    return nullptr;
}

inline void playWalk(GameObject& figure) {
    SimpleAnimation* walk = walkClip(figure);
    if (walk && walk->isActiveAndEnabled() && !walk->isPlaying()) walk->play();
}

}  // namespace sl
