#include "slotpanel.h"

#include "services/platform/graph.h"
#include "shell/regions.h"

using namespace platform;

int16_t SelectedSlot = 1;
int16_t SelectionFrameX = 358, SelectionFrameY = 188;

void SelectFirstSlot() {
  SelectedSlot = 1;
  SelectionFrameX = 358;
  SelectionFrameY = 188;
  SetColor(12);
  Rectangle(SelectionFrameX, SelectionFrameY, SelectionFrameX + 33, SelectionFrameY + 33);
}

// The slot boxes, the surround button, Load and Save do not answer yet.
void SlotPanelClick() {}
