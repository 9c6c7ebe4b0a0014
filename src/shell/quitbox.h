// The quit button and its confirmation box.
#pragma once

#include "platform/graph.h"
#include "slots/slotpanel.h"

// The 18th tool button.
constexpr platform::Rect QuitButton{580, 435, 612, 467};
// The question takes the place of the clear question over the preview.
constexpr platform::Rect QuitBox = ClearBox;

// Asks "Quit Tessera ?"; sets QuitRequested from the answer and ClickState to 2. A request to
// close the window while it is open answers "Yes".
void ConfirmQuit();
