#include "editor/wholeicon.h"

#include "editor/grid.h"
#include "platform/dos/dos.h"
#include "services/drawstate.h"
#include "services/mouse.h"

using namespace platform;

namespace {

struct Frame {
  bool TakesCopy;
  bool SetsColours;  // sets a colour of its own or rebuilds the grid
};

// Every operation's frame: the cursor read first and hidden, the undo copy before anything
// changes, the drawing state put back afterwards and the cursor back where it was.
template <typename Edit>
void InFrame(Frame f, Edit edit) {
  int16_t x, y;
  MouseGetXY(x, y);
  MouseHide();
  if (f.TakesCopy) TakeUndoCopy();
  if (f.SetsColours) SaveDrawState();
  edit();
  if (f.SetsColours) {
    RestoreDrawStateAndColour();
  }
  MouseMoveTo(x, y);
  MouseShow();
}

template <typename Which>
void PaintCells(Which which) {
  InFrame({.TakesCopy = true, .SetsColours = false}, [&] {
    for (int16_t row = 1; row <= GridCells; ++row)
      for (int16_t col = 1; col <= GridCells; ++col)
        if (which(col, row)) PaintCell(CellAt(col, row));
  });
}

// The target cell and its preview pixel in the colour at the centre of the source cell.
void CopyCell(const GridCell& from, const GridCell& to) {
  const uint16_t colour = GetPixel(from.CentreX, from.CentreY);
  SetFillStyle(SolidFill, static_cast<int16_t>(colour));
  Bar(CellInterior(to));
  PutPixel(to.PreviewX, to.PreviewY, colour);
}

// One pixel's move of the preview: the edge line pushed out is kept, the rest moves as a
// captured block, and the kept line comes back in at the other edge.
struct Scroll {
  int16_t SavedX, SavedY;  // first pixel of the line pushed out
  int16_t StepX, StepY;    // along that line
  Rect Block;              // the other 31 lines
  int16_t PutX, PutY;      // where the block goes
  int16_t ToX, ToY;        // first pixel of the line left free
};

constexpr int16_t P1X = PreviewArea.X1, P1Y = PreviewArea.Y1, P2X = PreviewArea.X2, P2Y = PreviewArea.Y2;
constexpr Scroll Left{P1X, P1Y, 0, 1, {P1X + 1, P1Y, P2X, P2Y}, P1X, P1Y, P2X, P1Y};
constexpr Scroll Right{P2X, P1Y, 0, 1, {P1X, P1Y, P2X - 1, P2Y}, P1X + 1, P1Y, P1X, P1Y};
constexpr Scroll Up{P1X, P1Y, 1, 0, {P1X, P1Y + 1, P2X, P2Y}, P1X, P1Y, P1X, P2Y};
constexpr Scroll Down{P1X, P2Y, 1, 0, {P1X, P1Y, P2X, P2Y - 1}, P1X, P1Y + 1, P1X, P1Y};

void ScrollBy(const Scroll& s) {
  const uint32_t size = ImageSize(s.Block);
  if (MaxAvail() < size) return;  // no room for the block: nothing happens, not even the undo copy
  InFrame({.TakesCopy = true, .SetsColours = true}, [&] {
    uint16_t line[GridCells];
    for (int16_t i = 0; i < GridCells; ++i) line[i] = GetPixel(s.SavedX + s.StepX * i, s.SavedY + s.StepY * i);
    void* block = GetMem(size);
    GetImage(s.Block, block);
    PutImage(s.PutX, s.PutY, block, CopyPut);
    FreeMem(block, size);
    for (int16_t i = 0; i < GridCells; ++i) PutPixel(s.ToX + s.StepX * i, s.ToY + s.StepY * i, line[i]);
    RebuildGrid();
  });
}

}  // namespace

void DrawGridLines() {
  InFrame({.TakesCopy = false, .SetsColours = false}, [] {
    Rectangle(EditGrid);
    for (int16_t n = 1; n <= GridCells; ++n) {
      MoveTo(EditGrid.X1 + 10 * (n - 1), EditGrid.Y1);
      LineTo(EditGrid.X1 + 10 * (n - 1), EditGrid.Y2);
      MoveTo(EditGrid.X1, EditGrid.Y1 + 10 * n);
      LineTo(EditGrid.X2, EditGrid.Y1 + 10 * n);
    }
  });
}

void FillIcon() {
  PaintCells([](int16_t, int16_t) { return true; });
}

void BorderIcon() {
  PaintCells([](int16_t col, int16_t row) { return col == 1 || col == GridCells || row == 1 || row == GridCells; });
}

void CheckerIcon() {
  PaintCells([](int16_t col, int16_t row) { return (col + row) % 2 == 1; });
}

void MirrorLeftToRight() {
  InFrame({.TakesCopy = true, .SetsColours = true}, [] {
    for (int16_t i = 1; i <= GridCells / 2; ++i)
      for (int16_t row = 1; row <= GridCells; ++row) CopyCell(CellAt(i, row), CellAt(GridCells + 1 - i, row));
  });
}

void MirrorTopToBottom() {
  InFrame({.TakesCopy = true, .SetsColours = true}, [] {
    for (int16_t i = 1; i <= GridCells / 2; ++i)
      for (int16_t col = 1; col <= GridCells; ++col) CopyCell(CellAt(col, i), CellAt(col, GridCells + 1 - i));
  });
}

void RotateClockwise() {
  InFrame({.TakesCopy = true, .SetsColours = true}, [] {
    // All of the picture is read before any of it is written.
    uint16_t old[GridCells + 1][GridCells + 1];
    for (int16_t row = 1; row <= GridCells; ++row)
      for (int16_t col = 1; col <= GridCells; ++col)
        old[col][row] = GetPixel(CellAt(col, row).PreviewX, CellAt(col, row).PreviewY);
    for (int16_t i = 1; i <= GridCells; ++i)
      for (int16_t j = 1; j <= GridCells; ++j) {
        const GridCell to = CellAt(static_cast<int16_t>(GridCells + 1 - i), j);
        PutPixel(to.PreviewX, to.PreviewY, old[j][i]);
      }
    RebuildGrid();
  });
}

void ScrollLeft() { ScrollBy(Left); }
void ScrollRight() { ScrollBy(Right); }
void ScrollUp() { ScrollBy(Up); }
void ScrollDown() { ScrollBy(Down); }
