// Lines and outlines: drawing colour, line thickness and write mode apply.
//
// A figure (a line, a rectangle, the outline of a 3-D bar) is first gathered as a set of
// pixels and then written, each pixel once. That is what makes XOR exact: drawing the same
// figure twice gives the screen back, even where a rectangle's sides meet or a thick line
// overlaps itself.
#include <algorithm>
#include <vector>

#include "platform/graph.h"
#include "platform/graph_internal.h"

namespace platform {

using graph_detail::Graph;

namespace {

class Figure {
 public:
  Figure() { Offsets().clear(); }

  // A line in the current thickness: a thick line takes the pixel on either side across
  // its longer axis, above and below for a mostly horizontal line, left and right otherwise.
  void AddLine(int x1, int y1, int x2, int y2) {
    const bool thick = Graph.Now.Thickness == ThickWidth;
    graph_detail::WalkLine(x1, y1, x2, y2, [&](int x, int y, bool horizontal) {
      Add(x, y);
      if (!thick) return;
      Add(horizontal ? x : x - 1, horizontal ? y - 1 : y);
      Add(horizontal ? x : x + 1, horizontal ? y + 1 : y);
    });
  }

  void AddRectangle(int x1, int y1, int x2, int y2) {
    AddLine(x1, y1, x2, y1);
    AddLine(x1, y2, x2, y2);
    AddLine(x1, y1, x1, y2);
    AddLine(x2, y1, x2, y2);
  }

  void Draw() {
    Drawn.Touch();
    std::vector<int>& offsets = Offsets();
    uint8_t* pixels = &Graph.Pixels[0][0];
    const uint8_t colour = Graph.Now.Color;
    if (Graph.Now.WriteMode != XORPut) {
      for (int at : offsets) pixels[at] = colour;
      return;
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    for (int at : offsets) pixels[at] ^= colour;
  }

 private:
  // One buffer for all figures: rubber bands are drawn many times a second.
  static std::vector<int>& Offsets() {
    static std::vector<int> offsets;
    return offsets;
  }

  void Add(int x, int y) {
    if (!graph_detail::OnScreen(x, y)) return;
    Offsets().push_back(y * ScreenWidth + x);
    Drawn.Add(x, y);
  }

  graph_detail::Extent Drawn;
};

}  // namespace

void Line(int x1, int y1, int x2, int y2) {
  Figure figure;
  figure.AddLine(x1, y1, x2, y2);
  figure.Draw();
}

void MoveTo(int x, int y) {
  Graph.Now.X = x;
  Graph.Now.Y = y;
}

void LineTo(int x, int y) {
  Line(Graph.Now.X, Graph.Now.Y, x, y);
  MoveTo(x, y);
}

int GetX() { return Graph.Now.X; }
int GetY() { return Graph.Now.Y; }

void Rectangle(int x1, int y1, int x2, int y2) {
  Figure figure;
  figure.AddRectangle(x1, y1, x2, y2);
  figure.Draw();
}

// The 3-D part leans up and to the right by Depth across and 3/4 Depth up. Without Top the
// bar can carry another one on top of it: its top face is left open. At depth 0 there is no
// 3-D part and the front's outline is whole either way.
void Bar3D(int x1, int y1, int x2, int y2, uint16_t Depth, bool Top) {
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  Bar(left, top, right, bottom);
  Figure figure;
  figure.AddRectangle(left, top, right, bottom);
  if (Depth > 0) {
    const int dx = Depth, dy = Depth * 3 / 4;
    figure.AddLine(right + dx, bottom - dy, right + dx, top - dy);
    figure.AddLine(right, bottom, right + dx, bottom - dy);
    if (Top) {
      figure.AddLine(left, top, left + dx, top - dy);
      figure.AddLine(left + dx, top - dy, right + dx, top - dy);
      figure.AddLine(right, top, right + dx, top - dy);
    }
  }
  figure.Draw();
}

}  // namespace platform
