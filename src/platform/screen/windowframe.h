// The window's picture: the 640 x 480 frame of colour numbers with the mouse cursor over it,
// scaled by a whole number into a window's 32-bit pixels. Drawing is by area, so that a frame in
// which only the cursor moved, or only a cell changed, costs about that area and no more.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::windowframe {

// A screen area, both corners included.
struct Area {
  int X1 = 0, Y1 = 0, X2 = -1, Y2 = -1;
  bool Empty() const { return X2 < X1 || Y2 < Y1; }
  bool operator==(const Area&) const = default;
};

struct Cursor {
  bool Shown = false;
  int X = 0, Y = 0;  // the hot spot: the arrow's tip, the top-left of the driver's shape
  bool operator==(const Cursor&) const = default;
};

// What a window or canvas shows now, so that only what changed is drawn again.
struct Shown {
  uint64_t FrameVersion = 0;
  Cursor Pointer;
  bool Valid = false;  // false: all of it needs drawing
};

// What it should show: the frame as drawn and the cursor where the driver shows it.
Shown Wanted();
bool Differs(const Shown& a, const Shown& b);
// The program hides the cursor before it draws: a cursor that has only gone away is not worth
// a present of its own, the drawing that follows is.
bool OnlyCursorHidden(const Shown& now, const Shown& before);

// What the cursor covers, cut at the screen's edges; empty while it is hidden.
Area CursorArea(const Cursor& c);

// What must be drawn again when the cursor goes from before to now: both boxes, or one around
// them when they lie close (one request to the window system costs more than a few pixels).
std::vector<Area> CursorChange(const Cursor& before, const Cursor& now);

// Frames of ScreenWidth x ScreenHeight colour numbers. The areas in which they differ: runs of
// differing rows, each as wide as the differences within it, and side by side where a row's
// changes lie far apart. Runs a few rows or pixels apart are one area, and there are never more
// than MaxAreas (the last then takes in all that follow).
constexpr int MaxAreas = 32;
std::vector<Area> ChangedAreas(const uint8_t* now, const uint8_t* before);

// The sharp mode along one axis of the picture: for each window pixel, the screen pixel it shows and
// that pixel's share of 256, the rest being the next one's. A window pixel shows what lies under
// the middle half of it: one screen pixel's colour exactly, or where an edge of two passes through
// that half, both, by how much of it each covers.
struct SharpAxis {
  std::vector<int> First;
  std::vector<uint16_t> Share;
};
SharpAxis SharpScaling(int screenPixels, int windowPixels);

// 32-bit window pixels: Pixels is the window pixel of the screen's top left corner, Pitch the
// distance between window rows in pixels. Columns and Rows, when given, scale in the sharp mode
// instead of by Scale.
struct Target {
  uint32_t* Pixels = nullptr;
  int Pitch = 0;
  int Scale = 1;
  const SharpAxis* Columns = nullptr;
  const SharpAxis* Rows = nullptr;
};

// The window pixels that show screen pixels first..last along an axis, from the picture's edge:
// the first and how many.
struct Span {
  int First = 0, Count = 0;
};
Span WindowSpan(int first, int last, int scale, const SharpAxis* sharp);

// Draws area a of the frame, with the cursor over it in the driver's shape (mousedriver.h), as
// Scale x Scale blocks of palette colours; in the sharp mode the window pixels that show any of a,
// palette colours mixed byte by byte.
void DrawArea(const uint8_t* frame, const Area& a, const Cursor& c, const uint32_t (&palette)[16], const Target& t);

}  // namespace platform::windowframe
