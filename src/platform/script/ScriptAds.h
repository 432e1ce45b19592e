#pragma once
// The `ads ...` commands and expressions of scripts, on the simulated ad network.

#include <string>
#include <vector>

namespace sl {

class SimulatedAdNetwork;

// Runs a command (returns "") or evaluates an expression; throws ScriptError when malformed.
std::string runAdsScript(SimulatedAdNetwork& ads, const std::vector<std::string>& args, bool isExpression);

}  // namespace sl
