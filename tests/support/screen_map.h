// The places on the 640 x 480 screen the behaviour tests look at, and the ways they read a
// screen there. The numbers are written out as the user sees them, not taken from the program's
// headers, so that an area the program moves shows as a failing test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using ScreenPixels = std::vector<uint8_t>;

// The colour of pixel (x, y); -1 for a screen that was not written.
inline int At(const ScreenPixels& screen, int x, int y) { return screen.empty() ? -1 : screen[y * 640 + x]; }

// Top-left pixel of slot k's 32 x 32 picture (k = 1..32); its box edge lies one pixel outside.
constexpr int SlotX(int k) { return 359 + 33 * ((k - 1) % 8); }
constexpr int SlotY(int k) { return 189 + 35 * ((k - 1) / 8); }
// Top-left pixel of the 32 x 32 preview.
constexpr int PreviewX = 366, PreviewY = 362;

// The quit button, and the answers of the question boxes (the quit box and the clear box), as a
// script writes a place: "x y".
inline const std::string QuitButton = "596 451";
inline const std::string YesAnswer = "529 377";
inline const std::string NoAnswer = "590 377";
// A script's click at a place.
inline std::string ClickAt(const std::string& place) { return "click " + place + "\n"; }
// The quit button, then "Yes": the program ends.
inline const std::string ConfirmQuit = ClickAt(QuitButton) + ClickAt(YesAnswer);

// Pixels in the rectangle, both corners included, that show colour.
inline int CountIn(const ScreenPixels& screen, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += At(screen, x, y) == colour;
  return n;
}

// The one-pixel edge of the rectangle is all that colour.
inline bool OutlineIs(const ScreenPixels& screen, int x1, int y1, int x2, int y2, int colour) {
  for (int x = x1; x <= x2; ++x)
    if (At(screen, x, y1) != colour || At(screen, x, y2) != colour) return false;
  for (int y = y1; y <= y2; ++y)
    if (At(screen, x1, y) != colour || At(screen, x2, y) != colour) return false;
  return true;
}

// The w x h area at (ax, ay) on a shows what the one at (bx, by) on b does; a 32 x 32 picture
// unless told.
inline bool SameArea(const ScreenPixels& a, int ax, int ay, const ScreenPixels& b, int bx, int by, int w = 32,
                     int h = 32) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (At(a, ax + x, ay + y) != At(b, bx + x, by + y)) return false;
  return true;
}
