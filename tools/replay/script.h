// The tessera-replay script: one step a line, `#` starts a comment.
#pragma once

#include <string>
#include <vector>

#include "platform/headless/backend_headless.h"

namespace replay {

struct ScriptError {
  int Line;
  std::string Message;
};

// Turns the script text into steps; false with the first error otherwise.
bool ParseScript(const std::string& text, std::vector<platform::headless::Step>& steps, ScriptError& error);

}  // namespace replay
