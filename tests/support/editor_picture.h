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

  int& At(int Col, int Row) { return Pixels[(Row - 1) * 32 + (Col - 1)]; }
  int At(int Col, int Row) const { return Pixels[(Row - 1) * 32 + (Col - 1)]; }
  bool operator==(const Picture&) const = default;

  // The same picture with every pixel taken from Source(col, row) of this one.
  Picture Mapped(const std::function<int(const Picture&, int Col, int Row)>& Source) const {
    Picture p;
    for (int row = 1; row <= 32; ++row)
      for (int col = 1; col <= 32; ++col) p.At(col, row) = Source(*this, col, row);
    return p;
  }
  int Count(int Colour) const {
    int n = 0;
    for (int c : Pixels) n += c == Colour;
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
inline Picture PreviewOf(const std::vector<uint8_t>& Screen) {
  Picture p;
  if (Screen.size() != 640u * 480u) return Picture{{}};
  for (int row = 1; row <= 32; ++row)
    for (int col = 1; col <= 32; ++col) p.At(col, row) = Screen[(PreviewY - 1 + row) * 640 + PreviewX - 1 + col];
  return p;
}

// Pixels of the grid lines, the outline included, that are not in Colour.
inline int GridLinePixelsNotIn(const std::vector<uint8_t>& Screen, int Colour) {
  int wrong = 0;
  for (int i = 0; i <= 32; ++i)
    for (int t = 0; t <= 320; ++t) {
      wrong += Screen[(80 + t) * 640 + 14 + 10 * i] != Colour;
      wrong += Screen[(80 + 10 * i) * 640 + 14 + t] != Colour;
    }
  return wrong;
}

// The colour the "Current Colour" swatch shows.
inline int CurrentColourOf(const std::vector<uint8_t>& Screen) {
  return Screen.size() == 640u * 480u ? Screen[65 * 640 + 560] : -1;
}

inline std::string CellXY(int Col, int Row) {
  return std::to_string(10 * Col + 9) + " " + std::to_string(10 * Row + 75);
}
inline std::string MoveToCell(int Col, int Row) { return "move " + CellXY(Col, Row) + "\n"; }
inline std::string ClickCell(int Col, int Row) { return "click " + CellXY(Col, Row) + "\n"; }
inline std::string DragCells(int Col1, int Row1, int Col2, int Row2, int Moves = 10) {
  return "drag " + CellXY(Col1, Row1) + " " + CellXY(Col2, Row2) + " " + std::to_string(Moves) + "\n";
}
inline std::string ChooseColour(int Colour) {
  return "click " + std::to_string(360 + 33 * (Colour % 8) + 16) + " " + std::to_string(96 + 40 * (Colour / 8)) + "\n";
}
// Tool bar button 1..18.
inline std::string ClickButton(int Button) { return "click " + std::to_string(36 + 33 * (Button - 1)) + " 451\n"; }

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
