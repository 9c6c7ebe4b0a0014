// What the pieces of the rasteriser (graph*.cpp) share: the one framebuffer, the current
// settings and the line walker. Not for use outside graph*.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "platform/graph.h"

namespace platform::graph_detail {

struct Settings {
  uint8_t Color = 15;
  FillSettingsType Fill{SolidFill, 15};
  int16_t LineStyle = SolidLn;
  uint16_t LinePattern = 0xFFFF;
  int16_t Thickness = NormWidth;
  int16_t WriteMode = CopyPut;
  int X = 0, Y = 0;  // the current position
  int16_t Font = DefaultFont;
  int16_t Direction = HorizDir;
  uint16_t CharSize = 1;
  int16_t Horiz = LeftText;
  int16_t Vert = TopText;
};

// A box of screen pixels, both corners included; empty when X2 < X1.
struct Box {
  int X1 = 0, Y1 = 0, X2 = -1, Y2 = -1;
  bool Empty() const { return X2 < X1 || Y2 < Y1; }
};

// Where the frame was drawn on since the backends last looked: a few boxes, so that a look
// compares about what was drawn. Boxes that lie close share one.
class DrawnAreas {
 public:
  static constexpr int MaxBoxes = 4;
  void Add(Box b);
  void Clear() { Count = 0; }
  std::span<const Box> All() const { return {Boxes, static_cast<size_t>(Count)}; }

 private:
  Box Boxes[MaxBoxes];
  int Count = 0;
};

struct GraphState {
  uint8_t Pixels[ScreenHeight][ScreenWidth] = {};
  uint64_t Version = 0;  // every drawing call counts, whether or not it changed a pixel
  DrawnAreas Drawn;
  bool Active = false;
  int16_t Result = grOk;
  Settings Now;
};

extern GraphState Graph;

inline bool OnScreen(int x, int y) {
  return unsigned(x) < unsigned(ScreenWidth) && unsigned(y) < unsigned(ScreenHeight);
}

// Every drawing call goes through here once with the box it may draw in (clipped here), so that
// the backends can tell cheaply whether the frame's pixels changed.
inline void Touch(int x1, int y1, int x2, int y2) {
  ++Graph.Version;
  Graph.Drawn.Add(Box{x1 < 0 ? 0 : x1, y1 < 0 ? 0 : y1, x2 >= ScreenWidth ? ScreenWidth - 1 : x2,
                      y2 >= ScreenHeight ? ScreenHeight - 1 : y2});
}

// The box of the pixels a call writes one by one, for a call that cannot tell it beforehand.
struct Extent {
  int X1 = ScreenWidth, Y1 = ScreenHeight, X2 = -1, Y2 = -1;
  void Add(int x, int y) {
    if (x < X1) X1 = x;
    if (x > X2) X2 = x;
    if (y < Y1) Y1 = y;
    if (y > Y2) Y2 = y;
  }
  void Touch() const { graph_detail::Touch(X1, Y1, X2, Y2); }
};

// floor(n / d + 1/2) for d > 0, exact for negative n as well.
inline int64_t RoundDiv(int64_t n, int64_t d) {
  const int64_t twice = 2 * n + d, den = 2 * d;
  return twice >= 0 ? twice / den : -((-twice + den - 1) / den);
}

// Walks the pixels of the line from (x1, y1) to (x2, y2), both ends included, one pixel per
// step of the longer axis (the pixels Bresenham picks). The walk always runs from the lower
// end of the longer axis, so a line and its reverse are the same pixels, and steps that lie
// off the screen along the longer axis are skipped rather than walked. plot gets (x, y,
// horizontal), horizontal telling whether the longer axis is x.
template <typename Plot>
void WalkLine(int x1, int y1, int x2, int y2, Plot plot) {
  const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
  const bool horizontal = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  int64_t a1 = horizontal ? x1 : y1, b1 = horizontal ? y1 : x1;
  int64_t a2 = horizontal ? x2 : y2, b2 = horizontal ? y2 : x2;
  if (a2 < a1) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const int64_t run = a2 - a1, rise = b2 - b1;
  // Thick lines reach one pixel across, never along, so the visible range along is the screen's.
  const int64_t limit = horizontal ? ScreenWidth - 1 : ScreenHeight - 1;
  const int64_t from = a1 < 0 ? 0 : a1, to = a2 > limit ? limit : a2;
  for (int64_t a = from; a <= to; ++a) {
    const int64_t b = run == 0 ? b1 : b1 + RoundDiv((a - a1) * rise, run);
    if (horizontal)
      plot(int(a), int(b), true);
    else
      plot(int(b), int(a), false);
  }
}

}  // namespace platform::graph_detail
