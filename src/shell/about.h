// The about box, opened by the picture in the top-left corner: three credit lines and "Ok".
#pragma once

#include "platform/graph.h"

// The corner box the picture sits in.
constexpr platform::Rect AboutCorner{0, 0, 44, 44};
// Opens the box, waits for a left click on "Ok" and puts the screen back; ClickState 2.
void ShowAbout();
