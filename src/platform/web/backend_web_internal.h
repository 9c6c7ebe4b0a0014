// How the pieces of the web backend talk to each other. Only backend_web*.cpp include this; the
// page's side of each call is in page.js (Module.web).
#pragma once

namespace platform::web {

// ---- the canvas (backend_web.cpp)

// Shows the frame and the cursor if either changed since the last present, and everything when
// the canvas changed size. Before the program gives the page its turn.
void Present();
// The program has drawn something the canvas does not show yet. The cursor only hidden does not
// count: the program hides it before it draws, and what it draws is worth showing.
bool Unshown();
// The screen pixel under a point of the page (client coordinates), or the nearest one; false when
// the point does not show the screen (a letter-box bar, or outside the canvas).
bool ScreenPoint(double clientX, double clientY, int& x, int& y);
// F11: the sharp mode, or whole-number scaling again; shown with the next present.
void ToggleSharp();

// ---- input (backend_web_input.cpp)

// Registers the canvas's and the window's event handlers (again, after StopListeningToMouse).
void ListenForInput();
void StopListeningToMouse();

}  // namespace platform::web
