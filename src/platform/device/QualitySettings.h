#pragma once
// The project's rendering quality presets, selected by index: one table of everything a preset
// changes in the picture. The renderer reads the preset in force every frame; the game only picks
// one. Presets 0 and 1 draw without shadows, the higher ones with them.

#include <array>
#include <string_view>

namespace sl {

class QualitySettings {
public:
    struct Preset {
        std::string_view name;
        bool shadows;
        // The sun's shadow map's size in texels a side (0 without shadows); every preset with
        // shadows filters their edges.
        int shadowMapSize;
        // Share of the window's width and height the 3D view is drawn at before it is scaled up.
        float sceneScale;
        // Street lamps lighting the night scene, the nearest first.
        int lamps;
        // The 3D view's edges smoothed after it is drawn (at the window's own size only).
        bool smoothEdges;
    };

    static constexpr std::array<Preset, 6> kPresets{{
        {"Very Low", false, 0, 0.5f, 2, false},
        {"Low", false, 0, 0.5f, 4, false},
        {"Medium", true, 1024, 0.67f, 4, false},
        {"High", true, 1024, 0.67f, 4, false},
        {"Very High", true, 1024, 0.75f, 6, false},
        {"Ultra", true, 2048, 1.0f, 8, true},
    }};
    // In force from start-up until something selects another.
    static constexpr int kDefaultLevel = 4;

    // An index outside the table selects the nearest preset.
    void setQualityLevel(int level) {
        if (level < 0) level = 0;
        if (level >= int(kPresets.size())) level = int(kPresets.size()) - 1;
        level_ = level;
    }
    int qualityLevel() const { return level_; }
    const Preset& preset() const { return kPresets[size_t(level_)]; }
    // The preset of an index, the nearest one for an index outside the table.
    static const Preset& presetOf(int level) {
        return kPresets[size_t(level < 0 ? 0 : level >= int(kPresets.size()) ? int(kPresets.size()) - 1 : level)];
    }
    bool shadows() const { return preset().shadows; }

private:
    int level_ = kDefaultLevel;
};

}  // namespace sl
