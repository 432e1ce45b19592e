/*
 * Builds a small scene with known mistakes in its references, child objects and button bindings,
 * and compares the validator's report, order included, with the expected lines. Wired supplies the
 * cases: its registration names fields that must be set, one that may stay empty, and a custom
 * check. The same scene is then repaired and has to validate without a single breach.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/validate/SceneValidator.h"

namespace {

struct Wired : sl::Component {
    sl::ObjRef needed;
    sl::ObjRef spare;
    std::vector<sl::ObjRef> list;
    void Go() {}
};

}  // namespace

SL_REGISTER_CLASS(Wired) {
    // optional() applies to the field just before it, so the unset spare is not reported.
    c.field("needed", &Wired::needed).field("spare", &Wired::spare).optional().field("list", &Wired::list);
    c.op("Go", &Wired::Go);
    c.check([](const Wired& w, std::vector<std::string>& out) {
        if (!w.gameObject().find("campos")) out.push_back("has no child \"campos\"");
    });
}

TEST(SceneValidator, ReportsEachBreachWithItsPath) {
    sl::World world;
    sl::GameObject* root = world.createObject("Level");
    sl::GameObject* bus = world.createObject("Bus", root);
    Wired* w = bus->addComponent<Wired>();
    w->list = {root, nullptr};
    sl::GameObject* button = world.createObject("Play", root);
    auto* b = button->addComponent<sl::Button>();
    b->onClick.add(w, "Go");
    b->onClick.add(w, "Gone");
    // Go takes no argument, so with a bound integer no registered operation matches.
    b->onClick.add(w, "Go", 3);

    std::vector<std::string> lines;
    for (auto& br : sl::validateWorld(world)) lines.push_back(br.path + ": " + br.message);
    std::vector<std::string> want = {
        "/Level/Bus: Wired.needed is not set",
        "/Level/Bus: Wired.list[1] is not set",
        "/Level/Bus: has no child \"campos\"",
        "/Level/Play: Button.onClick calls Wired.Gone with nothing, which is not a registered operation",
        "/Level/Play: Button.onClick calls Wired.Go with an integer, which is not a registered operation",
    };
    EXPECT_EQ(lines, want);

    w->needed = root;
    w->list[1] = bus;
    world.createObject("campos", bus);
    b->onClick.clear();
    b->onClick.add(w, "Go");
    EXPECT_TRUE(sl::validateWorld(world).empty());
}
