#pragma once
// The city behind the front end: the level's own city, by day or by night, with a bus parked in
// the bay of one of its stops beside the stop's shelter and a few people waiting. The main menu
// circles it; the shop stands its turntable on the street. Only what is near is kept: the fog
// closes in early, and everything well beyond it is switched off, so the screen costs a fraction
// of a level's frame.

#include "platform/core/Math.h"

namespace sl {

class World;
class GameObject;

struct MenuCity {
    GameObject* root = nullptr;
    // The bay's centre on the road and the way the bus faces; +x of the stop is the kerb side.
    Vec3 bay;
    Vec3 forward;
    Vec3 kerbSide;
    bool night = false;
};

// `withBus`: park a bus in the bay (the menu); the shop brings its own buses.
MenuCity buildMenuCity(World& w, bool night, bool withBus);

}  // namespace sl
