#include "editor/toolbar.h"

#include "editor/grid.h"
#include "editor/tools.h"
#include "editor/wholeicon.h"
#include "services/mouse.h"
#include "slots/slotpanel.h"

using namespace platform;

namespace {

constexpr int16_t ToolButtons = 18;

// A button's click area: 33 pixels wide, sharing no column with its neighbours; also the
// picture with its right-hand box edge.
constexpr Rect ToolButton(int16_t button) {
  return {ToolButtonX(button), ToolButtonY, static_cast<int16_t>(ToolButtonX(button) + 32), ToolButtonY + 32};
}

struct Operation {
  int16_t Button;
  void (*Run)();
};

// The buttons after the tools' (tools.cpp); 17 has no action and 18 belongs to the main loop.
constexpr Operation Operations[] = {
    {4, DrawGridLines},     {5, FillIcon},         {6, BorderIcon},     {7, CheckerIcon},  {8, MirrorLeftToRight},
    {9, MirrorTopToBottom}, {10, RotateClockwise}, {11, ScrollLeft},    {12, ScrollRight}, {13, ScrollUp},
    {14, ScrollDown},       {15, UndoEdit},        {16, ClearAllIcons},
};

}  // namespace

// The click areas share no column, so at most one button is under the cursor.
void ToolBarClick() {
  for (int16_t button = 1; button < ToolButtons; ++button) {
    if (!MouseInRect(ToolButton(button))) continue;
    if (IsToolButton(button)) SelectTool(button);
    for (const Operation& operation : Operations)
      if (operation.Button == button) operation.Run();
    return;
  }
}
