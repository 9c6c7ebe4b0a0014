// The tool bar: 18 buttons along the bottom. Buttons 1..3 select a tool, 4..16 run a
// whole-icon operation, 17 has no action and 18 is the quit button, which the main loop
// handles itself.
#pragma once

#include <cstdint>

#include "platform/graph.h"

constexpr platform::Rect ToolPanel{6, 410, 633, 474};
// The blue strip above the buttons that carries the tool marker, and its title.
constexpr platform::Rect ToolBarStrip{14, 414, 622, 430};
// The row of all 18 buttons, as the main loop tests it.
constexpr platform::Rect ToolBarRow{20, 435, 612, 467};

// A button (1..18): its picture's top-left corner.
constexpr int16_t ToolButtonX(int16_t button) { return static_cast<int16_t>(20 + 33 * (button - 1)); }
constexpr int16_t ToolButtonY = 435;

// Runs the action of the button under the cursor (buttons 1..16); silent, ClickState untouched.
void ToolBarClick();
