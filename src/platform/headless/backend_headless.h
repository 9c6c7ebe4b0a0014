// The headless backend: input comes from a list of steps, the screen stays in memory.
//
// Timing: each input event is delivered once the program has made 1000 input queries since
// the previous one (or since the start), or as many as its step says (After; 0 is the same query
// as the previous one); a blocking key read takes the next event at once.
// A screenshot step is taken when the next event would be delivered. When no step is left
// and the program has made 100000 more queries, the run ends: status 0, or 124 when the last
// step was `end` (the program was expected to have ended).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::headless {

constexpr long QueriesPerEvent = 1000;
constexpr long IdleQueriesToEnd = 100000;

struct Step {
  enum class Kind { Move, Button, Key, ExtendedKey, Close, Screenshot, End };
  Kind What = Kind::Move;
  int X = 0, Y = 0;   // Move
  int Button = 0;     // Button: 0 left, 1 right
  bool Down = false;  // Button
  uint8_t Code = 0;   // Key: the character code; ExtendedKey: the scan code
  std::string File;   // Screenshot
  int Line = 0;       // where the step came from, for messages
  // An input event: the queries since the previous event before it is handed on.
  long After = QueriesPerEvent;
};

struct Options {
  bool NoVga = false;
  int16_t GraphError = 0;  // non-zero: InitGraph reports this code
  bool NoMouse = false;
};

struct Tone {
  uint16_t Hz;
  uint32_t Ms;
};

// Starts a fresh run: options, steps, no tones, counters at zero.
void Start(const Options& opts, std::vector<Step> steps);
void SetScreenshotHandler(std::function<void(const std::string& file)> handler);
// Called before each input event is handed on and before each of the program's pauses (Sleep), with
// whether this is an input event: the moments the screen is seen, for an animation of the run.
void SetSeenHandler(std::function<void(bool event)> handler);

const std::vector<Tone>& Tones();
// Whether the run was ended by the script running out, the program still waiting for input,
// rather than by the program itself.
bool ScriptRanOut();
// Input queries made so far, and the virtual time the program's delays add up to.
long QueryCount();
uint64_t ElapsedMs();

}  // namespace platform::headless
