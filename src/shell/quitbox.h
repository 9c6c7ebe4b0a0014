// The quit button and its confirmation box.
#pragma once

#include "services/platform/graph.h"

// The 18th tool button.
constexpr platform::Rect QuitButton{580, 435, 612, 467};
// The box covers the preview; "Yes" on its left, "No" the rest.
constexpr platform::Rect QuitBox{359, 355, 623, 399};
constexpr platform::Rect QuitYes{500, 355, 558, 399};
constexpr platform::Rect QuitAnswers{500, 355, 623, 399};

// Asks "Quit Tessera ?"; sets QuitRequested from the answer and ClickState to 2. A request to
// close the window while it is open answers "Yes".
void ConfirmQuit();
