/*
 * Keeps the state of a simulated mouse and answers int 33h calls from it. Events go in through
 * OnMove and OnButton, which update the position, the button mask and the counts; Int33 hands
 * these back in registers, and the cursor functions draw from the same position and show counter.
 * A button event records the position of that moment, so a move has to be delivered before the
 * click that belongs to it.
 */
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

bool Installed = true;
int PointerX = 0, PointerY = 0;
uint16_t Buttons = 0;
// The driver's own show/hide counter: the cursor shows while it is 0.
int ShowCounter = -1;
std::array<ButtonCounts, 3> Counts{};

// Buttons is kept, so a button held across a reset still reads as down. AX = FFFFh tells the
// caller that a driver answered; without one AX keeps the 0 it came in with.
void Reset(Registers& r) {
  ShowCounter = -1;
  Counts = {};
  PointerX = ScreenWidth / 2;
  PointerY = ScreenHeight / 2;
  r.AX = 0xFFFF;
  r.BX = 2;
}

// Functions 5 and 6: the count since the last such query for that button, then reset it.
enum class Counted { Presses, Releases };

void ReportCount(Registers& r, Counted counted) {
  r.AX = Buttons;
  if (r.BX >= Counts.size()) {
    r.BX = 0;
    r.CX = r.DX = 0;
    return;
  }
  // Picked before BX is overwritten: BX carries the button number in and the count out.
  ButtonCounts& c = Counts[r.BX];
  if (counted == Counted::Presses) {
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
  if (!Installed) return;  // no handler: the registers come back as they went in
  switch (r.AX) {
    case 0:
      Reset(r);
      break;
    case 1:
      // Shows stop at 0 but hides add up: two hides from 0 give -2, and two shows are then needed.
      if (ShowCounter < 0) ++ShowCounter;
      break;
    case 2:
      --ShowCounter;
      break;
    case 3:
      r.BX = Buttons;
      r.CX = static_cast<uint16_t>(PointerX);
      r.DX = static_cast<uint16_t>(PointerY);
      break;
    case 4:
      // Read as signed, so FFFFh is -1 and clamps to 0, not to the far edge.
      PointerX = ClampX(static_cast<int16_t>(r.CX));
      PointerY = ClampY(static_cast<int16_t>(r.DX));
      backend::WarpPointer(PointerX, PointerY);
      break;
    case 5:
      ReportCount(r, Counted::Presses);
      break;
    case 6:
      ReportCount(r, Counted::Releases);
      break;
    default:
      break;
  }
}

void SetInstalled(bool present) { Installed = present; }

void OnMove(int newX, int newY) {
  PointerX = ClampX(newX);
  PointerY = ClampY(newY);
}

void OnButton(int button, bool down) {
  if (button < 0 || button >= static_cast<int>(Counts.size())) return;
  const uint16_t bit = static_cast<uint16_t>(1u << button);
  const bool wasDown = (Buttons & bit) != 0;
  // Only a change of state counts; a repeated down or up would otherwise inflate the counts.
  if (wasDown == down) return;
  ButtonCounts& c = Counts[button];
  if (down) {
    Buttons |= bit;
    if (c.Presses < 0xFFFF) ++c.Presses;
    c.PressX = static_cast<int16_t>(PointerX);
    c.PressY = static_cast<int16_t>(PointerY);
  } else {
    Buttons &= static_cast<uint16_t>(~bit);
    if (c.Releases < 0xFFFF) ++c.Releases;
    c.ReleaseX = static_cast<int16_t>(PointerX);
    c.ReleaseY = static_cast<int16_t>(PointerY);
  }
}

uint8_t CursorPixel(int dx, int dy, uint8_t under) {
  // A row each, bit 15 the leftmost pixel.
  static constexpr uint16_t screenMask[16] = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                                              0x003F, 0x001F, 0x01FF, 0x00FF, 0x30FF, 0xF87F, 0xF87F, 0xFCFF};
  static constexpr uint16_t cursorMask[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                                              0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};
  if (dx < 0 || dx >= 16 || dy < 0 || dy >= 16) return under;
  // Screen mask bit 0 blanks the pixel and cursor mask bit 1 then inverts it. At (0, 0) both bits
  // are 0, giving colour 0, the outline; at (1, 1) they are 0 and 1, giving 15, the fill; where
  // they are 1 and 0 the screen shows through.
  const uint16_t bit = static_cast<uint16_t>(0x8000u >> dx);
  const uint8_t keep = (screenMask[dy] & bit) ? 0x0F : 0x00;
  const uint8_t flip = (cursorMask[dy] & bit) ? 0x0F : 0x00;
  return static_cast<uint8_t>((under & keep) ^ flip);
}

void DrawCursorOver(uint8_t* screen) {
  if (!CursorShown()) return;
  // The position is clamped to the screen, so only the right and bottom edges can cut the arrow.
  for (int dy = 0; dy < CursorHeight && PointerY + dy < ScreenHeight; ++dy) {
    uint8_t* row = screen + static_cast<size_t>(PointerY + dy) * ScreenWidth;
    for (int dx = 0; dx < CursorWidth && PointerX + dx < ScreenWidth; ++dx)
      row[PointerX + dx] = CursorPixel(dx, dy, row[PointerX + dx]);
  }
}

bool CursorShown() { return Installed && ShowCounter == 0; }
int CursorX() { return PointerX; }
int CursorY() { return PointerY; }
uint16_t ButtonMask() { return Buttons; }

}  // namespace platform::mousedriver
