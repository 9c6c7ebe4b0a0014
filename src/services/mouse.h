// The mouse module: the program reaches the mouse only through these operations.
#pragma once

#include <cstdint>

#include "platform/graph.h"

constexpr int16_t LeftButton = 0;
constexpr int16_t RightButton = 1;
constexpr int16_t BothButtons = 2;

// True while this module has the cursor shown. A flag, not a counter: one MouseShow after
// any number of MouseHide calls shows the cursor.
extern bool MouseVisible;

// The generic driver call: function number and four parameters in, registers out.
void MouseCall(int16_t& Func, int16_t& P2, int16_t& P3, int16_t& P4, int16_t& P5);
void MouseShow();
void MouseHide();
// Bit 0 left, bit 1 right, bit 2 middle.
int16_t MouseButtons();
void MouseGetXY(int16_t& X, int16_t& Y);
void MouseMoveTo(int16_t X, int16_t Y);
// A press (release) was counted since the last such query. BothButtons asks the left button
// first and stops there when it reports, leaving the right button's count pending.
bool MousePressed(int16_t Sel);
bool MouseReleased(int16_t Sel);
// Both bounds included.
bool MouseInRect(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2);
inline bool MouseInRect(const platform::Rect& r) { return MouseInRect(r.X1, r.Y1, r.X2, r.Y2); }
// A key code (0..255), -1 for a click (waits for the release after a press), 0 for nothing.
int16_t PollInput(int16_t Sel);
// PollInput until it gives something; an extended key gives its second code.
int16_t WaitInput(int16_t Sel);
// Until no button is down; the second throws away the keys typed meanwhile.
void WaitForAllUp();
void WaitForAllUpFlushingKeys();
// Throws away every key waiting, both codes of an extended key included.
void FlushKeyboard();
// Resets the driver and shows the cursor at (0, 0); without a driver the program ends here.
bool MouseInit();
