#include "editor/grid.h"

#include "platform/dos/dos.h"
#include "services/clickstate.h"
#include "services/drawstate.h"
#include "services/mouse.h"
#include "store/iconimage.h"

using namespace platform;

namespace {

// The preview as it was before the latest edit that took a copy; a heap block of
// ImageBlockSize bytes from start-up to shutdown.
void* UndoImage = nullptr;

// Truncating division, then clamped to 1..32, as 16-bit arithmetic gives it.
int16_t CellIndex(int16_t offset) {
  int16_t n = static_cast<int16_t>(offset / 10);
  n = n <= 0 ? 1 : static_cast<int16_t>(n + 1);
  return n > GridCells ? GridCells : n;
}

}  // namespace

// Cells 10 pixels apart, each inside the line on its left and above it.
GridCell CellAt(int16_t col, int16_t row) {
  const int16_t left = static_cast<int16_t>(EditGrid.X1 + 10 * (col - 1) + 1);
  const int16_t top = static_cast<int16_t>(EditGrid.Y1 + 10 * (row - 1) + 1);
  return {col,
          row,
          left,
          top,
          static_cast<int16_t>(left + 4),
          static_cast<int16_t>(top + 4),
          static_cast<int16_t>(PreviewArea.X1 + col - 1),
          static_cast<int16_t>(PreviewArea.Y1 + row - 1)};
}

GridCell CellFromMouse(int16_t x, int16_t y) {
  return CellAt(CellIndex(static_cast<int16_t>(x - EditGrid.X1)), CellIndex(static_cast<int16_t>(y - EditGrid.Y1)));
}

void PaintCell(const GridCell& cell) {
  Bar(CellInterior(cell));
  PutPixel(cell.PreviewX, cell.PreviewY, static_cast<uint16_t>(CurrentColour));
}

void RebuildGrid() {
  for (int16_t row = 1; row <= GridCells; ++row)
    for (int16_t col = 1; col <= GridCells; ++col) {
      const GridCell cell = CellAt(col, row);
      CurrentColour = static_cast<int16_t>(GetPixel(cell.PreviewX, cell.PreviewY));
      SetFillStyle(SolidFill, CurrentColour);
      Bar(CellInterior(cell));
    }
}

void AllocateUndoImage() {
  UndoImage = GetMem(ImageBlockSize);
  TakeUndoCopy();
}

void FreeUndoImage() {
  if (!UndoImage) return;
  FreeMem(UndoImage, ImageBlockSize);
  UndoImage = nullptr;
}

void TakeUndoCopy() { GetImage(PreviewArea, UndoImage); }

void UndoEdit() {
  int16_t x, y;
  MouseGetXY(x, y);
  MouseHide();
  SaveDrawState();
  PutImage(PreviewArea.X1, PreviewArea.Y1, UndoImage, CopyPut);
  RebuildGrid();
  RestoreDrawStateAndColour();
  MouseMoveTo(x, y);
  MouseShow();
}
