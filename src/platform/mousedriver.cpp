#include "platform/mousedriver.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/backend.h"
#include "platform/graph.h"

namespace platform::mousedriver {
namespace {

struct ButtonCounts {
  uint16_t Presses = 0;
  uint16_t Releases = 0;
  int16_t PressX = 0, PressY = 0;
  int16_t ReleaseX = 0, ReleaseY = 0;
};

bool installed = true;
int x = 0, y = 0;
uint16_t buttons = 0;
// The driver's own show/hide counter: the cursor shows while it is 0.
int showCounter = -1;
std::array<ButtonCounts, 3> counts{};

void Reset(Registers& r) {
  showCounter = -1;
  counts = {};
  x = ScreenWidth / 2;
  y = ScreenHeight / 2;
  r.AX = 0xFFFF;
  r.BX = 2;
}

// Functions 5 and 6: the count since the last such query for that button, then reset it.
void ReportCount(Registers& r, bool presses) {
  r.AX = buttons;
  if (r.BX >= counts.size()) {
    r.BX = 0;
    r.CX = r.DX = 0;
    return;
  }
  ButtonCounts& c = counts[r.BX];
  if (presses) {
    r.BX = c.Presses;
    r.CX = static_cast<uint16_t>(c.PressX);
    r.DX = static_cast<uint16_t>(c.PressY);
    c.Presses = 0;
  } else {
    r.BX = c.Releases;
    r.CX = static_cast<uint16_t>(c.ReleaseX);
    r.DX = static_cast<uint16_t>(c.ReleaseY);
    c.Releases = 0;
  }
}

int ClampX(int v) { return std::clamp(v, 0, ScreenWidth - 1); }
int ClampY(int v) { return std::clamp(v, 0, ScreenHeight - 1); }

}  // namespace

void Int33(Registers& r) {
  // Every driver call is an input query: the backend gets to deliver its events first.
  backend::InputQuery();
  if (!installed) return;  // no handler: the registers come back as they went in
  switch (r.AX) {
    case 0:
      Reset(r);
      break;
    case 1:
      if (showCounter < 0) ++showCounter;
      break;
    case 2:
      --showCounter;
      break;
    case 3:
      r.BX = buttons;
      r.CX = static_cast<uint16_t>(x);
      r.DX = static_cast<uint16_t>(y);
      break;
    case 4:
      x = ClampX(static_cast<int16_t>(r.CX));
      y = ClampY(static_cast<int16_t>(r.DX));
      backend::WarpPointer(x, y);
      break;
    case 5:
      ReportCount(r, true);
      break;
    case 6:
      ReportCount(r, false);
      break;
    default:
      break;
  }
}

void SetInstalled(bool present) { installed = present; }

void OnMove(int newX, int newY) {
  x = ClampX(newX);
  y = ClampY(newY);
}

void OnButton(int button, bool down) {
  if (button < 0 || button >= static_cast<int>(counts.size())) return;
  const uint16_t bit = static_cast<uint16_t>(1u << button);
  const bool wasDown = (buttons & bit) != 0;
  if (wasDown == down) return;
  ButtonCounts& c = counts[button];
  if (down) {
    buttons |= bit;
    if (c.Presses < 0xFFFF) ++c.Presses;
    c.PressX = static_cast<int16_t>(x);
    c.PressY = static_cast<int16_t>(y);
  } else {
    buttons &= static_cast<uint16_t>(~bit);
    if (c.Releases < 0xFFFF) ++c.Releases;
    c.ReleaseX = static_cast<int16_t>(x);
    c.ReleaseY = static_cast<int16_t>(y);
  }
}

uint8_t CursorPixel(int dx, int dy, uint8_t under) {
  // A row each, bit 15 the leftmost pixel.
  static constexpr uint16_t screenMask[16] = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                                              0x003F, 0x001F, 0x01FF, 0x00FF, 0x30FF, 0xF87F, 0xF87F, 0xFCFF};
  static constexpr uint16_t cursorMask[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                                              0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};
  if (dx < 0 || dx >= 16 || dy < 0 || dy >= 16) return under;
  const uint16_t bit = static_cast<uint16_t>(0x8000u >> dx);
  const uint8_t keep = (screenMask[dy] & bit) ? 0x0F : 0x00;
  const uint8_t flip = (cursorMask[dy] & bit) ? 0x0F : 0x00;
  return static_cast<uint8_t>((under & keep) ^ flip);
}

void DrawCursorOver(uint8_t* screen) {
  if (!CursorShown()) return;
  for (int dy = 0; dy < CursorHeight && y + dy < ScreenHeight; ++dy) {
    uint8_t* row = screen + static_cast<size_t>(y + dy) * ScreenWidth;
    for (int dx = 0; dx < CursorWidth && x + dx < ScreenWidth; ++dx) row[x + dx] = CursorPixel(dx, dy, row[x + dx]);
  }
}

bool CursorShown() { return installed && showCounter == 0; }
int CursorX() { return x; }
int CursorY() { return y; }
uint16_t ButtonMask() { return buttons; }

}  // namespace platform::mousedriver
