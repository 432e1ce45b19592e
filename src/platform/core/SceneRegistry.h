#pragma once
// Scenes by build index and object templates by name: the content fills it at start-up, the
// world builds from it.

#include <functional>
#include <string>
#include <string_view>

namespace sl {

class World;
class GameObject;

using SceneBuilder = std::function<void(World&)>;
using TemplateBuilder = std::function<GameObject*(World&, GameObject* parent)>;

// Scenes by build index and object templates by name. Filled by the content at start-up.
class SceneRegistry {
public:
    static void add(int buildIndex, std::string name, SceneBuilder b);
    static const SceneBuilder* find(int buildIndex);
    static std::string nameOf(int buildIndex);
    static void addTemplate(std::string name, TemplateBuilder b);
    static const TemplateBuilder* findTemplate(std::string_view name);
};

}  // namespace sl
