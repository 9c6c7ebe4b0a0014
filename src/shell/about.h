// The about box, opened by the picture in the top-left corner.
#pragma once

#include "services/platform/graph.h"

// The corner box the picture sits in.
constexpr platform::Rect AboutCorner{0, 0, 44, 44};

void ShowAbout();
