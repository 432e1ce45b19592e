#pragma once
// Checks built scene content against what its components rely on: every reference field set,
// every binding naming a registered operation, and each class's own contract checks (tags, child
// names and orders, ...). Components trust their scene, so this runs once, up front, over every
// shipped scene, and in the test suite.

#include <functional>
#include <string>
#include <vector>

namespace sl {

class World;

struct Breach {
    int scene = -1;
    std::string path;     // the object's path, "/Level/Buses/Bus0"
    std::string message;  // "StopPicker.stops[2] is not set"
};

std::vector<Breach> validateWorld(World& world);

// A check of the scene as a whole (where no single component's contract holds it, such as the
// layout of the interface against the screen's ads); run by validateWorld after the components'.
using WorldCheck = std::function<void(World& world, std::vector<Breach>& out)>;
void addWorldCheck(WorldCheck check);
// Builds the scene of that build index in a fresh world and checks it.
std::vector<Breach> validateScene(int buildIndex);
std::string describe(const Breach& b);

}  // namespace sl
