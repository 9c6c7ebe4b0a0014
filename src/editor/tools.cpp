#include "editor/tools.h"

#include <algorithm>

#include "editor/grid.h"
#include "editor/toolbar.h"
#include "services/drawstate.h"
#include "services/mouse.h"
#include "slots/slotpanel.h"

using namespace platform;

namespace {

// The red marker in the blue strip above a tool's button.
constexpr Rect ToolMarker(int16_t button) {
  return {ToolButtonX(button), 420, static_cast<int16_t>(ToolButtonX(button) + 32), 424};
}

// One stroke: the cell under the cursor on every sample, until the release or until the cursor
// leaves the grid. Samples are not joined; the cursor stays hidden and the cells show the way.
void PencilStroke() {
  MouseHide();
  TakeUndoCopy();
  GridCell cell;
  for (;;) {
    int16_t x, y;
    MouseGetXY(x, y);
    cell = CellFromMouse(x, y);
    PaintCell(cell);
    if (!MouseInRect(EditGrid) || MouseReleased(LeftButton)) break;
  }
  MouseMoveTo(cell.CentreX, cell.CentreY);
  MouseShow();
}

void PaintBox(const GridCell& anchor, const GridCell& end, bool filled) {
  const int16_t left = std::min(anchor.Col, end.Col), right = std::max(anchor.Col, end.Col);
  const int16_t top = std::min(anchor.Row, end.Row), bottom = std::max(anchor.Row, end.Row);
  if (filled) {
    for (int16_t m = top; m <= bottom; ++m)
      for (int16_t k = left; k <= right; ++k) PaintCell(CellAt(k, m));
    return;
  }
  for (int16_t k = left; k <= right; ++k) {
    PaintCell(CellAt(k, top));
    PaintCell(CellAt(k, bottom));
  }
  for (int16_t m = top; m <= bottom; ++m) {
    PaintCell(CellAt(left, m));
    PaintCell(CellAt(right, m));
  }
}

// A box from the cell of the press to the cell of the release, shown meanwhile by a white XOR
// rubber band between the two centres. Leaving the grid cancels it: nothing painted, no copy.
void BoxDrag(bool filled) {
  SaveDrawState();
  MouseHide();
  int16_t x, y;
  MouseGetXY(x, y);
  const GridCell anchor = CellFromMouse(x, y);
  SetColor(15);
  SetWriteMode(XORPut);
  SetLineStyle(SolidLn, 0, ThickWidth);
  // Each band stays up while the mouse is asked, the next position included, so that the
  // screen shows it: drawn and taken off again at once, it would never reach a frame.
  MouseGetXY(x, y);
  GridCell current = CellFromMouse(x, y);
  for (;;) {
    Rectangle(anchor.CentreX, anchor.CentreY, current.CentreX, current.CentreY);
    const bool done = !MouseInRect(EditGrid) || MouseReleased(LeftButton);
    GridCell next = current;
    if (!done) {
      MouseGetXY(x, y);
      next = CellFromMouse(x, y);
    }
    Rectangle(anchor.CentreX, anchor.CentreY, current.CentreX, current.CentreY);
    if (done) break;
    current = next;
  }
  if (MouseInRect(EditGrid)) {
    TakeUndoCopy();
    MouseGetXY(x, y);
    current = CellFromMouse(x, y);
    PaintBox(anchor, current, filled);
  }
  MouseMoveTo(current.CentreX, current.CentreY);
  RestoreDrawStateAndColour();
  SetWriteMode(CopyPut);
  SetLineStyle(SolidLn, 0, NormWidth);
  MouseShow();
}

void EmptyBoxDrag() { BoxDrag(false); }
void FillBoxDrag() { BoxDrag(true); }

// A tool: its name, the tool bar button that selects it, and what a press in the grid does
// while it is current. The first row is current at start-up.
struct Tool {
  const char* Name;
  int16_t Button;
  void (*Stroke)();
};

constexpr Tool Tools[] = {
    {"PENCIL", 1, PencilStroke},
    {"EMPTYBOX", 2, EmptyBoxDrag},
    {"FILLBOX", 3, FillBoxDrag},
};

const Tool* ToolOfButton(int16_t button) {
  for (const Tool& tool : Tools)
    if (tool.Button == button) return &tool;
  return nullptr;
}

const Tool* ToolNamed(const std::string& name) {
  for (const Tool& tool : Tools)
    if (name == tool.Name) return &tool;
  return nullptr;
}

// Yellow edges on red; leaves those colours set.
void DrawMarker(int16_t button) {
  SetColor(14);
  SetFillStyle(SolidFill, 12);
  Bar3D(ToolMarker(button), 0, true);
}

}  // namespace

std::string CurrentTool = Tools[0].Name;

void ResetTool() { CurrentTool = Tools[0].Name; }

void DrawStartingToolMarker() { DrawMarker(Tools[0].Button); }

bool IsToolButton(int16_t button) { return ToolOfButton(button) != nullptr; }

// Only the old tool's marker is taken away, with the strip's blue.
void SelectTool(int16_t button) {
  const Tool* chosen = ToolOfButton(button);
  if (chosen == nullptr) return;
  SaveDrawState();
  if (const Tool* old = ToolNamed(CurrentTool)) {
    SetFillStyle(SolidFill, 1);
    Bar(ToolMarker(old->Button));
  }
  DrawMarker(button);
  RestoreDrawState();
  CurrentTool = chosen->Name;
}

void LeftPanelClick() {
  if (MouseInRect(KeepIconButton)) KeepIcon();
  if (!MouseInRect(EditGrid) || MouseButtons() != 1) return;
  if (const Tool* tool = ToolNamed(CurrentTool)) tool->Stroke();
}
