// Every registered number, boolean and text field reads back through the script interface what a
// script set into it: one component of each registered class, from the scenes the game ships (and
// a small scene of its own for the classes none of them holds). Each field in turn is set to a
// value of its own, read back, every other field of the component is read unchanged, and the old
// value is put back, so that a field registered against the wrong member (or two names on one
// member) shows.

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "level/SceneIndex.h"
#include "level/checkparking.h"
#include "platform/anim/SimpleAnimation.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/movers/TrafficSpawner.h"
#include "platform/script/ScriptRunner.h"
#include "platform/services/Services.h"

namespace sl::test {
namespace {

bool scalar(const FieldInfo& f) {
    const bool kind = f.kind == FieldKind::Int || f.kind == FieldKind::Float || f.kind == FieldKind::Bool ||
                      f.kind == FieldKind::Text;
    return kind && !f.isArray && f.set;
}

// As one script word, whatever the text holds.
std::string word(const std::string& text) {
    std::string q = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') q += '\\';
        q += ch;
    }
    return q + "\"";
}

// A value unlike the field's current one. Numbers stay near where they are, so that a setter that
// keeps its field in a range keeps them as set.
std::string newValue(const FieldInfo& f, const std::string& now, int i) {
    switch (f.kind) {
        case FieldKind::Bool: return now == "True" ? "False" : "True";
        case FieldKind::Int: return std::to_string(std::stoi(now) + 1 + i);
        case FieldKind::Float: {
            const float v = std::stof(now);
            const float step = 1.0f / float(64 + i);
            return formatNumber(v > 0.5f ? v - step : v + step);
        }
        default: return word("round trip " + std::to_string(i));
    }
}

// A value for the round trip that the field's rules let in (an index into a list stays in the list,
// a flag that needs another field set stays as it is); the field keeps its value.
std::string allowedValue(const FieldInfo& f, Component& c, const std::string& now, int i) {
    std::vector<std::string> tries{newValue(f, now, i)};
    if (f.kind == FieldKind::Int) {
        tries.push_back(std::to_string(std::stoi(now) + 1));
        tries.push_back(std::to_string(std::stoi(now) - 1));
    }
    for (const std::string& v : tries) {
        const bool taken = f.set(c, v);
        f.set(c, now);
        if (taken) return v;
    }
    return f.kind == FieldKind::Text ? word(now) : now;
}

// The round trip of every scalar field of the world's first component of the class, as a script.
std::string roundTrip(const ClassInfo& info, Component& c) {
    std::vector<std::pair<std::string, std::string>> before;  // field, its text before
    for (const FieldInfo& f : info.fields)
        if (scalar(f)) before.emplace_back(info.name + "." + f.name, f.text(c, 0));
    std::string script;
    size_t i = 0;
    for (const FieldInfo& f : info.fields) {
        if (!scalar(f)) continue;
        const auto& [name, was] = before[i];
        const std::string v = f.rule.empty() ? newValue(f, was, int(i)) : allowedValue(f, c, was, int(i));
        script += "set field " + name + " " + v + "\nexpect field " + name + " == " + v + "\n";
        for (const auto& [other, otherWas] : before)
            if (other != name) script += "expect field " + other + " == " + word(otherWas) + "\n";
        script += "set field " + name + " " + word(was) + "\n";
        ++i;
    }
    return script;
}

// The classes that no shipped scene holds, each on an object of its own.
const std::vector<std::function<void(GameObject&)>> kOwnScene = {
    [](GameObject& o) { o.addComponent<checkparking>(); },
    [](GameObject& o) { o.addComponent<SimpleAnimation>(); },
    [](GameObject& o) { o.addComponent<TrafficSpawner>(); },
};

TEST(FieldRoundTrip, EveryScalarFieldOfEveryClassReadsBackWhatAScriptSet) {
    std::set<std::string> covered;
    // Each shipped scene, then the test scene, then the small scene of the classes they lack.
    std::vector<int> scenes;
    for (int s = 0; s < kShippedSceneCount; ++s) scenes.push_back(s);
    scenes.push_back(kFlatTestScene);
    scenes.push_back(-1);
    for (int scene : scenes) {
        World world;
        installServices(world);
        if (scene >= 0) {
            ASSERT_TRUE(SceneRegistry::find(scene)) << "scene " << scene;
            world.loadSceneNow(scene);
        } else {
            world.beginBuild();
            for (const auto& add : kOwnScene) add(*world.createObject("Own"));
            world.endBuild();
        }
        for (const ClassInfo* info : Reflection::all()) {
            Component* c = covered.count(info->name) ? nullptr : world.firstLive(info->name);
            if (!c) continue;
            covered.insert(info->name);
            const std::string script = roundTrip(*info, *c);
            if (script.empty()) continue;
            std::ostringstream out, err;
            ScriptRunner runner(
                world, {}, [&] { world.runFrame(1.0 / 60); }, out, err);
            EXPECT_EQ(runner.run(script, info->name), 0) << "scene " << scene << ": " << err.str();
        }
    }
    for (const ClassInfo* info : Reflection::all()) {
        bool any = false;
        for (const FieldInfo& f : info->fields) any = any || scalar(f);
        if (any && !covered.count(info->name))
            ADD_FAILURE() << info->name << " has number, boolean or text fields but no scene here holds one";
    }
}

// A class whose registration sits in a file nothing else of the program needs is never linked in,
// and its components are then invisible to scripts and the validator.
TEST(FieldRoundTrip, EveryComponentOfTheShippedScenesIsOfARegisteredClass) {
    for (int scene = 0; scene < kShippedSceneCount; ++scene) {
        World world;
        installServices(world);
        world.loadSceneNow(scene);
        std::set<std::string> unregistered;
        for (const Component* c : world.allComponents())
            if (!c->classInfo()) {
                char* name = abi::__cxa_demangle(typeid(*c).name(), nullptr, nullptr, nullptr);
                unregistered.insert(name ? name : typeid(*c).name());
                std::free(name);
            }
        for (const std::string& type : unregistered) ADD_FAILURE() << "scene " << scene << ": " << type;
    }
}

}  // namespace
}  // namespace sl::test
