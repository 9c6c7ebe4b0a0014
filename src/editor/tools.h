// The drawing tools: pencil, empty box and fill box, and the left panel that runs them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graph.h"

constexpr platform::Rect LeftPanel{6, 50, 342, 405};

// The name of the tool in use: "PENCIL", "EMPTYBOX" or "FILLBOX", compared as exact text.
extern std::string CurrentTool;

// The first tool is current at start-up, and the main screen shows its marker.
void ResetTool();
void DrawStartingToolMarker();
// Whether the tool bar button selects a tool.
bool IsToolButton(int16_t button);
// Moves the red marker from the old tool's button to this one and makes its tool current; a
// button without a tool does nothing.
void SelectTool(int16_t button);
// Called while the left button is still down: "Keep Icon", then the current tool in the grid.
void LeftPanelClick();
