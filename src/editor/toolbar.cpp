#include "editor/toolbar.h"

#include "editor/grid.h"
#include "editor/tools.h"
#include "editor/wholeicon.h"
#include "services/mouse.h"
#include "slots/slotpanel.h"

namespace {

void SelectPencil() { SelectTool(1); }
void SelectEmptyBox() { SelectTool(2); }
void SelectFillBox() { SelectTool(3); }

// Buttons 1..16 in order; 17 has no action and 18 belongs to the main loop.
constexpr void (*ButtonActions[])() = {
    SelectPencil, SelectEmptyBox,    SelectFillBox,     DrawGridLines,   FillIcon,   BorderIcon,
    CheckerIcon,  MirrorLeftToRight, MirrorTopToBottom, RotateClockwise, ScrollLeft, ScrollRight,
    ScrollUp,     ScrollDown,        UndoEdit,          ClearAllIcons,
};

}  // namespace

void ToolBarClick() {
  int16_t button = 1;
  for (auto action : ButtonActions) {
    if (MouseInRect(ToolButton(button))) {
      action();
      return;
    }
    ++button;
  }
}
