#pragma once
// What glows at night beyond the lamps' own faces: a soft halo round each signal lamp, so a
// junction's red or green reads from down the street. A halo is a child of its lamp, so it comes
// and goes with the lamp as the signal turns.

namespace sl {

class World;

// Puts a halo on every lamp of every signal head in the scene (call once the city is built).
void addSignalHalos(World& w);

}  // namespace sl
