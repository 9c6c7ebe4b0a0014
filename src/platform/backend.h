// What the platform needs from a backend. Three backends exist, chosen at link time:
// backend_sdl*.cpp (the window), backend_headless.cpp (scripts, tests) and backend_web*.cpp (the
// browser build).
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::backend {

// DetectGraph: is there a display to draw on?
bool VideoPresent();
// InitGraph: 0 when the display is open, or a negative graphics error code.
int16_t OpenGraphics();
// CloseGraph: the last frame has been drawn.
void CloseGraphics();

// Every input query (a mouse driver call, KeyWaiting, ReadKeyCode) comes here first, so the
// backend can deliver its input events and present the screen.
void InputQuery();
// A blocking key read found the queue empty: deliver input until a key is waiting.
void WaitForKey();

// The speaker and the clock.
void ToneOn(uint16_t hz);
void ToneOff();
void Sleep(uint16_t ms);

// The mouse driver moved the cursor (function 4): move the real pointer too.
void WarpPointer(int x, int y);

// The name of the set in the editor, as "Icon File :" shows it; empty while it has none. A window
// shows it in its title.
void ShowSetName(std::string_view name);

// The program's picture, AppIconSize x AppIconSize colour numbers, row by row. A window shows it as
// its icon.
constexpr int AppIconSize = 32;
void ShowAppIcon(const uint8_t* picture);

}  // namespace platform::backend
