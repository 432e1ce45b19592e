/*
 * Keeps scene builders by build index and template builders by name in two process-wide maps,
 * which the static methods fill and search; a lookup that misses gives null or an empty name.
 */
#include "platform/core/SceneRegistry.h"

#include <map>

namespace sl {

namespace {
struct SceneEntry {
    std::string name;
    SceneBuilder build;
};
// Built on first use, so registration may run during the static initialisation of another source
// file.
std::map<int, SceneEntry>& scenes() {
    static std::map<int, SceneEntry> s;
    return s;
}
std::map<std::string, TemplateBuilder, std::less<>>& templates() {
    static std::map<std::string, TemplateBuilder, std::less<>> t;
    return t;
}
}  // namespace

// A repeated index replaces the earlier scene.
void SceneRegistry::add(int i, std::string name, SceneBuilder b) { scenes()[i] = {std::move(name), std::move(b)}; }
const SceneBuilder* SceneRegistry::find(int i) {
    auto it = scenes().find(i);
    return it == scenes().end() ? nullptr : &it->second.build;
}
std::string SceneRegistry::nameOf(int i) {
    auto it = scenes().find(i);
    return it == scenes().end() ? std::string() : it->second.name;
}
void SceneRegistry::addTemplate(std::string name, TemplateBuilder b) { templates()[std::move(name)] = std::move(b); }
const TemplateBuilder* SceneRegistry::findTemplate(std::string_view name) {
    auto it = templates().find(name);
    return it == templates().end() ? nullptr : &it->second;
}

}  // namespace sl
