#pragma once
// The game's levels, one row each: the level selection draws a button per row, the level scene
// draws the row's stops, and the last row's completion ends the game's run of levels. Adding a
// level is adding its row.

#include <array>

namespace sl {

struct LevelRow {
    int stops;  // stops drawn for the level from the candidates; the last one drawn ends it
};

inline constexpr std::array<LevelRow, 15> kLevels{{
    {2},
    {2},
    {2},
    {2},
    {2},  // 1-5
    {2},
    {2},
    {2},
    {2},
    {2},  // 6-10
    {2},
    {2},
    {2},
    {2},
    {2},  // 11-15
}};

inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = kFirstLevel + int(kLevels.size()) - 1;
inline constexpr bool isLevelNumber(int n) { return n >= kFirstLevel && n <= kLastLevel; }
inline constexpr const LevelRow& levelRow(int n) { return kLevels[size_t(n - kFirstLevel)]; }

}  // namespace sl
