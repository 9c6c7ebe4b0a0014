// An int 33h mouse driver, functions 0..6, fed by the backend's input events.
// Presses and releases are counted as events arrive, as a real driver does from its interrupt.
#pragma once

#include <cstdint>

#include "services/platform/interrupts.h"

namespace platform::mousedriver {

void Int33(Registers& Regs);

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

}  // namespace platform::mousedriver
