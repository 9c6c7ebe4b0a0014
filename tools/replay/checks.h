// What must hold whenever no handler runs, checked by the replay between main-loop passes.
// A broken rule is reported on standard error with BrokenRuleMark in front, so every test that
// replays a script sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace replay {

constexpr const char* BrokenRuleMark = "tessera-replay: broken between passes: ";

// The drawing-state rule (drawing colour = solid fill colour = CurrentColour, thin solid lines,
// copy mode, default font at size 1, left/top justification), the cursor shown, and every grid
// cell showing its preview pixel's colour. Empty when all holds.
std::string BrokenRule();

void InstallChecks();

// How the program left the machine when it ended.
struct EndState {
  size_t HeapInUse;
  bool Graphics;
  int16_t TextMode;
  uint8_t TextColor, TextBackground;
};
EndState ObservedEndState();

// After a quit the user confirmed: no heap block still taken, the graphics mode closed and the
// console back in text mode 3 with light grey on black. Empty when all holds.
std::string BrokenAtQuit(const EndState& end);

constexpr const char* BrokenAtQuitMark = "tessera-replay: broken at quit: ";
// The replay's exit status when a run that quit broke the rule above.
constexpr int BrokenAtQuitStatus = 3;
// Said instead when the script ran out after a confirmed quit, before the program ended.
constexpr const char* QuitNotReachedNote =
    "tessera-replay: the script ran out after the quit was confirmed, before the program ended";

}  // namespace replay
