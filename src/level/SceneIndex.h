#pragma once
// The build index of every scene. Scenes are loaded by index, and the menus step to the next or
// previous index, so the shipped scenes keep this order; nothing else spells an index.

namespace sl {

inline constexpr int kBootScene = 0;
inline constexpr int kMainMenuScene = 1;
inline constexpr int kBusSelectionScene = 2;
inline constexpr int kLevelSelectionScene = 3;
inline constexpr int kModeSelectionScene = 4;
inline constexpr int kDayLevelScene = 5;
inline constexpr int kNightLevelScene = 6;

// The scenes the game ships are 0 up to this count; --validate checks each of them.
inline constexpr int kShippedSceneCount = 7;
// The scene names, by build index, that logs and scripts show.
inline constexpr const char* kShippedSceneNames[kShippedSceneCount] = {
    "Boot", "MainMenu", "BusSelection", "LevelSelection", "ModeSelection", "DayLevel", "NightLevel"};

// A flat test ground outside the menus' reach, started with --scene.
inline constexpr int kFlatTestScene = 100;

inline constexpr bool isLevelScene(int index) { return index == kDayLevelScene || index == kNightLevelScene; }

}  // namespace sl
