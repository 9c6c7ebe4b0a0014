// The picture being edited as a test sees it on a replay's screen, and script pieces that
// aim at grid cells, swatches and tool buttons by their numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screen_map.h"

// 32 x 32 colour numbers, column and row 1..32 as the grid numbers its cells.
struct Picture {
  std::vector<int> Pixels = std::vector<int>(32 * 32, 15);

  int& At(int col, int row) { return Pixels[(row - 1) * 32 + (col - 1)]; }
  int At(int col, int row) const { return Pixels[(row - 1) * 32 + (col - 1)]; }
  bool operator==(const Picture&) const = default;

  // The same picture with every pixel taken from source(col, row) of this one.
  Picture Mapped(const std::function<int(const Picture&, int col, int row)>& source) const {
    Picture p;
    for (int row = 1; row <= 32; ++row)
      for (int col = 1; col <= 32; ++col) p.At(col, row) = source(*this, col, row);
    return p;
  }
  int Count(int colour) const {
    int n = 0;
    for (int c : Pixels) n += c == colour;
    return n;
  }
  // One line a row, a hex digit a pixel, for failure messages.
  std::string Text() const {
    if (Pixels.size() != 32u * 32u) return "(no screen)\n";
    std::string s;
    for (int row = 1; row <= 32; ++row) {
      for (int col = 1; col <= 32; ++col) s += "0123456789ABCDEF"[At(col, row) & 15];
      s += '\n';
    }
    return s;
  }
};

// The preview area (366, 362)-(397, 393) of a 640 x 480 screen.
inline Picture PreviewOf(const std::vector<uint8_t>& screen) {
  Picture p;
  if (screen.size() != 640u * 480u) return Picture{{}};
  for (int row = 1; row <= 32; ++row)
    for (int col = 1; col <= 32; ++col) p.At(col, row) = screen[(PreviewY - 1 + row) * 640 + PreviewX - 1 + col];
  return p;
}

// Pixels of the grid lines, the outline included, that are not in colour.
inline int GridLinePixelsNotIn(const std::vector<uint8_t>& screen, int colour) {
  int wrong = 0;
  for (int i = 0; i <= 32; ++i)
    for (int t = 0; t <= 320; ++t) {
      wrong += screen[(80 + t) * 640 + 14 + 10 * i] != colour;
      wrong += screen[(80 + 10 * i) * 640 + 14 + t] != colour;
    }
  return wrong;
}

// The colour the "Current Colour" swatch shows.
inline int CurrentColourOf(const std::vector<uint8_t>& screen) {
  return screen.size() == 640u * 480u ? screen[65 * 640 + 560] : -1;
}

inline std::string CellXY(int col, int row) {
  return std::to_string(10 * col + 9) + " " + std::to_string(10 * row + 75);
}
inline std::string MoveToCell(int col, int row) { return "move " + CellXY(col, row) + "\n"; }
inline std::string ClickCell(int col, int row) { return "click " + CellXY(col, row) + "\n"; }
inline std::string DragCells(int col1, int row1, int col2, int row2, int moves = 10) {
  return "drag " + CellXY(col1, row1) + " " + CellXY(col2, row2) + " " + std::to_string(moves) + "\n";
}
inline std::string ChooseColour(int colour) {
  return "click " + std::to_string(360 + 33 * (colour % 8) + 16) + " " + std::to_string(96 + 40 * (colour / 8)) + "\n";
}
// Tool bar button 1..18.
inline std::string ClickButton(int button) { return "click " + std::to_string(36 + 33 * (button - 1)) + " 451\n"; }

// Tool bar buttons by what they do.
enum Button {
  PencilButton = 1,
  EmptyBoxButton,
  FillBoxButton,
  GridLinesButton,
  FillButton,
  BorderButton,
  CheckerButton,
  MirrorLeftToRightButton,
  MirrorTopToBottomButton,
  RotateButton,
  ScrollLeftButton,
  ScrollRightButton,
  ScrollUpButton,
  ScrollDownButton,
  UndoButton,
  ClearAllButton,
};

// A picture with no symmetry of any kind, drawn with the fill box in four colours; every
// corner differs, so a mirror, turn or scroll the wrong way shows. Leaves the fill box
// selected and colour 14 current.
struct Rectangles {
  int Colour, Col1, Row1, Col2, Row2;
};
inline const std::vector<Rectangles>& LopsidedParts() {
  static const std::vector<Rectangles> parts = {{4, 1, 1, 9, 3},     {1, 3, 4, 4, 20},  {10, 30, 2, 30, 2},
                                                {0, 32, 32, 32, 32}, {0, 1, 32, 1, 32}, {14, 18, 26, 31, 29}};
  return parts;
}
inline std::string DrawLopsided() {
  std::string s = ClickButton(FillBoxButton);
  for (const Rectangles& r : LopsidedParts())
    s += ChooseColour(r.Colour) + DragCells(r.Col1, r.Row1, r.Col2, r.Row2, 4);
  return s;
}
inline Picture Lopsided() {
  Picture p;
  for (const Rectangles& r : LopsidedParts())
    for (int row = r.Row1; row <= r.Row2; ++row)
      for (int col = r.Col1; col <= r.Col2; ++col) p.At(col, row) = r.Colour;
  return p;
}
