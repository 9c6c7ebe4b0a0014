// The drawing tools: pencil, empty box and fill box, and the left panel that runs them.
#pragma once

#include <string>

#include "editor/toolbar.h"
#include "services/platform/graph.h"

constexpr platform::Rect LeftPanel{6, 50, 342, 405};
// The red marker above tool button 1..3, and the part of the blue strip that clearing it repaints.
constexpr platform::Rect ToolMarker(int16_t button) {
  return {ToolButtonX(button), 420, static_cast<int16_t>(ToolButtonX(button) + 32), 424};
}
constexpr platform::Rect ToolMarkerStrip{15, 415, 151, 429};

// "PENCIL", "EMPTYBOX" or "FILLBOX", compared as exact text.
extern std::string CurrentTool;

// Tool buttons 1..3: moves the red marker above the button and makes its tool current.
void SelectTool(int16_t button);
// Called while the left button is still down: "Keep Icon", then the current tool in the grid.
void LeftPanelClick();
