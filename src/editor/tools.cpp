#include "editor/tools.h"

#include "editor/grid.h"
#include "services/mouse.h"
#include "slots/slotpanel.h"

std::string CurrentTool = "PENCIL";

// The marker does not move yet.
void SelectTool(int16_t Button) { (void)Button; }

void LeftPanelClick() {
  if (MouseInRect(KeepIconButton)) KeepIcon();
  // The tools do not draw yet.
}
