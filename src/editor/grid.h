// The edit grid, the preview and the one undo copy.
//
// The picture being edited has no pixel array: its working copy is the PreviewArea on the
// screen, and the EditGrid shows it magnified, one 9 x 9 cell a pixel between 1-pixel lines.
// Every edit writes a cell and its preview pixel together; moves and turns change the preview
// and rebuild the grid from it.
#pragma once

#include <cstdint>

#include "platform/graph.h"

// The grid's outline; the lines are every 10 pixels inside it.
constexpr platform::Rect EditGrid{14, 80, 334, 400};
constexpr platform::Rect PreviewArea{366, 362, 397, 393};
constexpr int16_t GridCells = 32;

// A cursor position mapped to a cell: column and row 1..32, the cell interior's top-left
// corner, its centre and its preview pixel.
struct GridCell {
  int16_t Col, Row;
  int16_t Left, Top;
  int16_t CentreX, CentreY;
  int16_t PreviewX, PreviewY;
};

// The 9 x 9 pixels between the lines.
constexpr platform::Rect CellInterior(const GridCell& cell) {
  return {cell.Left, cell.Top, static_cast<int16_t>(cell.Left + 8), static_cast<int16_t>(cell.Top + 8)};
}

// Any position maps to a cell: a grid line belongs to the cell right of or below it, and
// positions outside the grid go to the nearest edge cell.
GridCell CellFromMouse(int16_t x, int16_t y);
GridCell CellAt(int16_t col, int16_t row);
// The cell interior in the fill colour and its preview pixel in CurrentColour.
void PaintCell(const GridCell& cell);
// Every cell from its preview pixel. Leaves CurrentColour and the fill colour at the last
// pixel's colour: the caller hides the cursor and brackets the call with Save/RestoreDrawState.
void RebuildGrid();

// Start-up takes the block and fills it from the (blank) preview; shutdown gives it back.
void AllocateUndoImage();
void FreeUndoImage();
void TakeUndoCopy();
// The undo button: the copy back into the preview and the grid. Takes no copy of its own.
void UndoEdit();
