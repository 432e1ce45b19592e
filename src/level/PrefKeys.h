#pragma once
// Every key the game keeps in the preferences store. Nothing else spells a key: a typo in a key
// silently reads 0, so all readers and writers go through these names.

#include <string>

namespace sl::PrefKeys {

// In-game money balance.
inline constexpr char cash[] = "cash";
// The level being played, or to be played next (1..15).
inline constexpr char levelno[] = "levelno";
// Levels 1 to this number are playable.
inline constexpr char unlocklevelno[] = "unlocklevelno";
// Index of the chosen bus.
inline constexpr char vehicle[] = "vehicle";
// 0 = sound effects on, 1 = off.
inline constexpr char sounds[] = "sounds";
// 0 = music on, 1 = off.
inline constexpr char music[] = "music";
// 0 = shadows on, 1 = off.
inline constexpr char shadows[] = "shadows";
// Tilt steering multiplier (the only float key).
inline constexpr char tiltsens[] = "tiltsens";
// 1 = automatic, 2 = manual transmission.
inline constexpr char transmission[] = "transmission";
// -1 = never ask again; otherwise completions since the rate-us dialog was last shown.
inline constexpr char rateuscounter[] = "rateuscounter";

// "vehicle" + index + "lock": 1 when the bus with that index is owned.
inline std::string vehicleLock(int index) { return "vehicle" + std::to_string(index) + "lock"; }

}  // namespace sl::PrefKeys
