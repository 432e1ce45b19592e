#pragma once
// Day or night for the front end's city, by the player's local clock: the menu and the shop show
// the city as it is outside the window. The clock is the world's `LocalClock`, which a headless
// run holds at a fixed midday and a script moves on with `clock +S`.

namespace sl {

class World;

// Night from 19:00 to 6:59.
bool nightAtHour(int hour);
// By the world's local clock; day when it has none.
bool frontEndNight(const World& world);

}  // namespace sl
