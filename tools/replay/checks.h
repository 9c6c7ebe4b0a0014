// What must hold whenever no handler runs, checked by the replay between main-loop passes.
// A broken rule is reported on standard error with BrokenRuleMark in front, so every test that
// replays a script sees it.
#pragma once

#include <string>

namespace replay {

constexpr const char* BrokenRuleMark = "tessera-replay: broken between passes: ";

// The drawing-state rule (drawing colour = solid fill colour = CurrentColour, thin solid lines,
// copy mode, default font at size 1, left/top justification) and every grid cell showing its
// preview pixel's colour. Empty when all holds.
std::string BrokenRule();

void InstallChecks();

}  // namespace replay
