#pragma once
// The project's rendering quality presets, selected by index. The renderer reads the preset in
// force every frame; the game only picks one. Presets 0 and 1 draw without shadows, the higher
// ones with them.

#include <array>
#include <string_view>

namespace sl {

class QualitySettings {
public:
    struct Preset {
        std::string_view name;
        bool shadows;
    };

    static constexpr std::array<Preset, 6> kPresets{{
        {"Very Low", false},
        {"Low", false},
        {"Medium", true},
        {"High", true},
        {"Very High", true},
        {"Ultra", true},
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
    bool shadows() const { return preset().shadows; }

private:
    int level_ = kDefaultLevel;
};

}  // namespace sl
