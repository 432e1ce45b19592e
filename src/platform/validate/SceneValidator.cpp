/*
 * Collects breaches of the scene's contracts as messages tied to an object's path. validateWorld
 * goes through the live registered components, testing each one's fields and then running its
 * class's checks, and finishes with the checks of the whole world. validateScene runs the same
 * pass on a scene it loads into a world of its own. Checks added through addWorldCheck are shared
 * by all later validations.
 */
#include "platform/validate/SceneValidator.h"

#include "platform/core/Binding.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"

namespace sl {

namespace {

void checkBindings(const BindingList& list, const std::string& where, std::vector<std::string>& out) {
    for (const Binding& b : list.bindings()) {
        Component* target = b.target.get();
        // At most one breach per binding. The order matters: the later tests and messages use the
        // target that the first has shown to exist.
        if (!target) {
            out.push_back(where + " calls " + b.operation + " on an object that is gone");
        } else if (!target->classInfo()) {
            out.push_back(where + " calls " + b.operation + " on an unregistered component");
        } else if (!b.resolve()) {
            out.push_back(where + " calls " + std::string(target->className()) + "." + b.operation + " with " +
                          argKindName(b.argKind()) + ", which is not a registered operation");
        }
    }
}

std::vector<WorldCheck>& worldChecks() {
    // Built on first use, so a check can be added during static initialisation, whatever order the
    // source files are initialised in.
    static std::vector<WorldCheck> checks;
    return checks;
}

}  // namespace

void addWorldCheck(WorldCheck check) { worldChecks().push_back(std::move(check)); }

std::vector<Breach> validateWorld(World& world) {
    std::vector<Breach> out;
    for (Component* c : world.allComponents()) {
        if (c->destroyed() || !c->classInfo()) continue;
        const ClassInfo& info = *c->classInfo();
        std::vector<std::string> found;
        for (const FieldInfo& f : info.fields) {
            const std::string name = info.name + "." + f.name;
            // A single reference is read as element 0.
            if (f.kind == FieldKind::ObjectRef && !f.optional && !f.object(*c, 0)) {
                found.push_back(name + " is not set");
            } else if (f.kind == FieldKind::ObjectRefArray && !f.optional) {
                // An empty array passes, since only its elements are tested; with three elements
                // and the last one null, the message names [2].
                size_t n = f.size(*c);
                for (size_t i = 0; i < n; ++i)
                    if (!f.object(*c, i)) found.push_back(name + "[" + std::to_string(i) + "] is not set");
            } else if (f.kind == FieldKind::Bindings) {
                if (const BindingList* list = f.bindings(*c)) checkBindings(*list, name, found);
            }
        }
        for (const ContentCheck& check : info.checks) check(*c, found);
        // Class checks write bare messages; the scene and the object's path are added here for all
        // of them.
        for (auto& m : found) out.push_back({world.activeScene(), c->gameObject().path(), std::move(m)});
    }
    for (const WorldCheck& check : worldChecks()) check(world, out);
    return out;
}

std::vector<Breach> validateScene(int buildIndex) {
    World world;
    installServices(world);
    // An unknown index is reported as a breach of its own, before any load is tried.
    if (!SceneRegistry::find(buildIndex)) return {{buildIndex, "/", "no scene is registered at this build index"}};
    world.loadSceneNow(buildIndex);
    auto breaches = validateWorld(world);
    // Replaces the world's active scene number with the index that was asked for.
    for (auto& b : breaches) b.scene = buildIndex;
    return breaches;
}

std::string describe(const Breach& b) {
    return "scene " + std::to_string(b.scene) + " " + SceneRegistry::nameOf(b.scene) + ": " + b.path + ": " + b.message;
}

}  // namespace sl
