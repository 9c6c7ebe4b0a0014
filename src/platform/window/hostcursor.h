// The mouse driver's arrow as a cursor of the window system, which moves it with the pointer the
// moment the pointer moves: the driver's masks at the window's scale, in the two bitmaps of a
// monochrome cursor (the form SDL_CreateCursor takes).
#pragma once

#include <cstdint>
#include <vector>

namespace platform::hostcursor {

// Rows of Width bits (a multiple of 8), the leftmost pixel the top bit of the row's first byte.
// Mask set: the cursor's own pixel, black where Data is set and white where it is not; mask clear:
// the screen shows through, inverted where Data is set.
struct Bitmaps {
  int Width = 0, Height = 0;
  int HotX = 0, HotY = 0;
  std::vector<uint8_t> Data, Mask;
};

// The arrow with each screen pixel pixelsPerPixel window pixels wide and high (a window pixel shows
// the screen pixel it lies in).
Bitmaps Arrow(double pixelsPerPixel);

}  // namespace platform::hostcursor
