// The heap is given back after every scene load and then every so many frames, through the
// world's own frame, never between.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/HeapTrim.h"

namespace sl {
namespace {

TEST(HeapTrim, TrimsAfterEachSceneLoadAndEveryNthFrame) {
    SceneRegistry::add(911, "core-trim", [](World& w) { w.createObject("Thing"); });
    World world;
    HeapTrim trim(3);
    world.addSystem(&trim);
    // Freed blocks of several sizes are what it hands back; none of it may break the heap.
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 64; ++i) blocks.emplace_back(new char[size_t(4096) << (i % 6)]);
    for (size_t i = 0; i < blocks.size(); i += 2) blocks[i].reset();
    world.loadSceneNow(911);
    EXPECT_EQ(trim.trims(), 1);
    const int expected[] = {1, 1, 2, 2, 2, 3, 3};
    for (int want : expected) {
        world.runFrame(1.0 / 60);
        EXPECT_EQ(trim.trims(), want);
    }
    // A scene load asked for in a frame trims once it has taken effect.
    world.loadScene(911);
    world.runFrame(1.0 / 60);
    EXPECT_EQ(trim.trims(), 4) << "the load's, the frame count not yet due";
    world.removeSystem(&trim);
}

}  // namespace
}  // namespace sl
