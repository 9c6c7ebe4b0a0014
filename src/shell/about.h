// The about box, opened by the picture in the top-left corner: three credit lines and "Ok".
#pragma once

#include "services/platform/graph.h"

// The corner box the picture sits in.
constexpr platform::Rect AboutCorner{0, 0, 44, 44};
// What the box and its shadow cover, saved while it is open.
constexpr platform::Rect AboutArea{0, 44, 230, 110};
constexpr platform::Rect AboutBox{0, 44, 220, 100};
constexpr platform::Rect AboutOk{140, 81, 220, 100};
constexpr platform::Rect AboutShadowBelow{10, 101, 230, 109};
constexpr platform::Rect AboutShadowRight{221, 55, 230, 100};

// The credit lines: in the 8 x 8 font the first two fit the box with 26 characters, the third
// shares its height with "Ok" and fits left of it with 16.
extern const char* const AboutLines[3];

// Opens the box, waits for a left click on "Ok" and puts the screen back; ClickState 2.
void ShowAbout();
