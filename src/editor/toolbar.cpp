#include "editor/toolbar.h"

// The tool buttons do not answer yet; the quit button is the main loop's own region.
void ToolBarClick() {}
