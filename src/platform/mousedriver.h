// An int 33h mouse driver, functions 0..6, fed by the backend's input events.
// Presses and releases are counted as events arrive, as a real driver does from its interrupt.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"

namespace platform::mousedriver {

void Int33(Registers& regs);

// Whether a driver is installed (the backend decides at start, --no-mouse says no).
void SetInstalled(bool present);

// Events from the backend. Buttons: 0 left, 1 right, 2 middle. Positions are clamped to the screen.
void OnMove(int x, int y);
void OnButton(int button, bool down);

// For the backend's cursor drawing.
bool CursorShown();
int CursorX();
int CursorY();
uint16_t ButtonMask();

// The driver's default graphics cursor, an arrow whose hot spot is its top-left pixel, given as
// the driver gives it: a 16 x 16 screen mask and cursor mask. Where it shows, a pixel is the
// screen's colour AND the screen mask XOR the cursor mask, in all four planes. CursorWidth x
// CursorHeight is the part that can differ from the screen beneath.
constexpr int CursorWidth = 11, CursorHeight = 16;

// What the user sees at (dx, dy) from the hot spot over a screen pixel of colour under.
uint8_t CursorPixel(int dx, int dy, uint8_t under);
// Puts the cursor, where the driver shows it now, over screen (a copy of the frame): the
// screen as the user sees it.
void DrawCursorOver(uint8_t* screen);

}  // namespace platform::mousedriver
