/*
 * Reaches the mouse driver through interrupt 0x33, with MouseCall moving parameters into registers
 * and results back. The other operations go through Call, which returns the results as a register
 * set. MouseVisible mirrors the cursor state so that repeated shows or hides do not reach the
 * driver, whose own count would otherwise drift. PollInput combines keyboard and buttons, and the
 * waiting functions loop on such queries.
 */
#include "services/mouse.h"

#include "platform/console.h"
#include "platform/graph.h"
#include "platform/interrupts.h"

using namespace platform;

bool MouseVisible = false;

namespace {

uint16_t U(int16_t v) { return static_cast<uint16_t>(v); }
int16_t S(uint16_t v) { return static_cast<int16_t>(v); }

// Functions 3 to 6 (and all others the program uses) take only BX, CX and DX.
Registers Call(int16_t func, int16_t p2 = 0, int16_t p3 = 0, int16_t p4 = 0) {
  int16_t p5 = 0;
  MouseCall(func, p2, p3, p4, p5);
  Registers r{};
  r.AX = U(func);
  r.BX = U(p2);
  r.CX = U(p3);
  r.DX = U(p4);
  return r;
}

bool ResetDriver() {
  const Registers r = Call(0);
  // A driver that is present answers the reset with AX 0xFFFF, which is -1 as a signed number.
  if (S(r.AX) >= 0) return false;
  MouseVisible = false;  // the reset leaves the cursor hidden
  return true;
}

bool CountReported(int16_t func, int16_t sel) {
  // BX carries the button number in and the count out. Asking clears that button's count in the
  // driver, so each press or release is reported by one query only.
  if (sel == LeftButton || sel == BothButtons) {
    if (S(Call(func, LeftButton).BX) > 0) return true;
  }
  if (sel == RightButton || sel == BothButtons) {
    if (S(Call(func, RightButton).BX) > 0) return true;
  }
  return false;
}

}  // namespace

void MouseCall(int16_t& Func, int16_t& P2, int16_t& P3, int16_t& P4, int16_t& P5) {
  if (Func < 0) return;
  Registers r{};
  r.AX = U(Func);
  r.BX = U(P2);
  r.CX = U(P3);
  switch (Func) {
    case 9:
    case 12:
    case 20:
    case 22:
    case 23:
    case 24:
    case 51:
      r.DX = U(P4);
      r.ES = U(P5);
      break;
    // This function takes no BX parameter, so the four values shift along to CX, DX, SI and DI.
    case 16:
      r.CX = U(P2);
      r.DX = U(P3);
      r.SI = U(P4);
      r.DI = U(P5);
      break;
    case 43:
      r.SI = U(P4);
      r.ES = U(P5);
      break;
    default:
      r.DX = U(P4);
      break;
  }
  CallInterrupt(0x33, r);
  Func = S(r.AX);
  P2 = S(r.BX);
  P3 = S(r.CX);
  P4 = S(r.DX);
  // The returned AX, not the function number, picks the extra results.
  switch (Func) {
    case 20:
    case 41:
      P2 = S(r.ES);
      break;
    case 31:
      P3 = S(r.ES);
      break;
    case 44:
    case 45:
      P3 = S(r.ES);
      P4 = S(r.SI);
      break;
    default:
      break;
  }
}

void MouseShow() {
  if (MouseVisible) return;
  Call(1);
  MouseVisible = true;
}

void MouseHide() {
  if (!MouseVisible) return;
  Call(2);
  MouseVisible = false;
}

int16_t MouseButtons() { return S(Call(3).BX); }

void MouseGetXY(int16_t& X, int16_t& Y) {
  const Registers r = Call(3);
  X = S(r.CX);
  Y = S(r.DX);
  // In 320-wide modes the driver still counts columns to 640, so its 200 is screen column 100;
  // MouseMoveTo doubles for the same reason.
  if (GetMaxX() == 319) X = static_cast<int16_t>(X / 2);
}

void MouseMoveTo(int16_t X, int16_t Y) {
  if (GetMaxX() == 319) X = static_cast<int16_t>(X * 2);
  Call(4, 0, X, Y);
}

bool MousePressed(int16_t Sel) { return CountReported(5, Sel); }
bool MouseReleased(int16_t Sel) { return CountReported(6, Sel); }

bool MouseInRect(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) {
  int16_t x, y;
  MouseGetXY(x, y);
  return X1 <= x && x <= X2 && Y1 <= y && y <= Y2;
}

int16_t PollInput(int16_t Sel) {
  // Keys come first, so a click stays counted in the driver until no key is waiting.
  if (KeyWaiting()) return ReadKeyCode();
  if (MousePressed(Sel)) {
    // With BothButtons the release of either button ends this wait.
    while (!MouseReleased(Sel)) {
    }
    return -1;
  }
  // A release whose press was already counted by an earlier query still gives a click.
  if (MouseReleased(Sel)) return -1;
  return 0;
}

int16_t WaitInput(int16_t Sel) {
  int16_t code;
  do {
    code = PollInput(Sel);
  } while (code == 0);
  return code;
}

void FlushKeyboard() {
  while (KeyWaiting()) ReadKeyCode();
}

void WaitForAllUp() {
  while (MouseButtons() != 0) {
  }
}

void WaitForAllUpFlushingKeys() {
  // Keys are flushed at least once, even when no button is down.
  do {
    FlushKeyboard();
  } while (MouseButtons() != 0);
}

bool MouseInit() {
  if (!ResetDriver()) {
    CloseGraph();
    ClrScr();
    WriteLine("Microsoft Mouse or compatible driver NOT found.");
    Halt(0);
  }
  // In a graphics mode numbered 0 the driver would not know the screen; mode 6 is 640 x 200.
  if (GetGraphMode() == 0) PokeBiosData(0x49, 6);
  MouseMoveTo(0, 0);
  // The reset cleared MouseVisible, so this call does reach the driver.
  MouseShow();
  MouseVisible = true;
  return true;
}
