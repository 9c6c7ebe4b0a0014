/*
 * Draws the mouse driver's arrow, scaled, into the two bitmaps of a monochrome cursor. Arrow maps
 * each window pixel back to a driver pixel, and SeenAt sorts that into one of four looks by trying
 * it on colours 0 and 15. The look decides which of the two bits are set.
 */
#include "platform/window/hostcursor.h"

#include <cmath>

#include "platform/mousedriver.h"

namespace platform::hostcursor {

namespace {

enum class Seen : uint8_t { Screen, Black, White, Inverted };

// What the driver's masks make of a pixel, told by what they make of black and of white.
Seen SeenAt(int dx, int dy) {
  const bool onBlack = mousedriver::CursorPixel(dx, dy, 0) != 0, onWhite = mousedriver::CursorPixel(dx, dy, 15) != 0;
  if (onBlack == onWhite) return onBlack ? Seen::White : Seen::Black;
  // Colours that stay different are either swapped (0 becomes nonzero, 15 becomes 0) or left as
  // they were.
  return onBlack ? Seen::Inverted : Seen::Screen;
}

}  // namespace

Bitmaps Arrow(double pixelsPerPixel) {
  Bitmaps b;
  const int width = static_cast<int>(std::ceil(mousedriver::CursorWidth * pixelsPerPixel));
  // Rounded up to whole bytes, 17 to 24 for instance; the loop stops at the unrounded width, so
  // the padding stays clear in both bitmaps and shows the screen.
  b.Width = (width + 7) / 8 * 8;
  b.Height = static_cast<int>(std::ceil(mousedriver::CursorHeight * pixelsPerPixel));
  const size_t rowBytes = static_cast<size_t>(b.Width / 8);
  b.Data.assign(rowBytes * static_cast<size_t>(b.Height), 0);
  b.Mask.assign(b.Data.size(), 0);
  for (int y = 0; y < b.Height; ++y) {
    for (int x = 0; x < width; ++x) {
      // At scale 1.5, x of 0 and 1 fall in driver pixel 0, 2 in pixel 1 and 3 in pixel 2.
      const Seen seen = SeenAt(static_cast<int>(x / pixelsPerPixel), static_cast<int>(y / pixelsPerPixel));
      const size_t at = static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8);
      const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
      if (seen == Seen::Black || seen == Seen::Inverted) b.Data[at] |= bit;
      if (seen == Seen::Black || seen == Seen::White) b.Mask[at] |= bit;
    }
  }
  return b;
}

}  // namespace platform::hostcursor
