#include "slots/slotpanel.h"

#include "editor/palette.h"
#include "services/clickstate.h"
#include "services/mouse.h"
#include "services/platform/graph.h"
#include "slots/loadsave.h"
#include "store/iconstore.h"

using namespace platform;

int16_t SelectedSlot = 1;
int16_t SelectionFrameX = 358, SelectionFrameY = 188;
std::string IconFileName = NoName;

void DrawSlotBoxes() {
  const int16_t remembered = CurrentColour;
  SetTextJustify(CenterText, CenterText);
  SetColor(0);
  for (int16_t k = 1; k <= MaxSlots; ++k) {
    SetFillStyle(SolidFill, 15);
    Bar3D(SlotBox(k), 0, true);
    OutTextXY(SlotOriginX(k) + 16, SlotOriginY(k) + 16, std::to_string(k));
  }
  SetTextJustify(LeftText, TopText);
  CurrentColour = remembered;
  SetColor(CurrentColour);
}

void SelectFirstSlot() {
  SelectedSlot = 1;
  SelectionFrameX = 358;
  SelectionFrameY = 188;
  SetColor(12);
  Rectangle(SelectionFrameX, SelectionFrameY, SelectionFrameX + 33, SelectionFrameY + 33);
}

// Only Save answers yet; the slot boxes and the surround button do not.
void SlotPanelClick() {
  if (MouseInRect(SaveButton)) SaveCommand();
  ClickState = 2;
}

void PaintSurround() {}
void SelectSlot() {}
void KeepIcon() {}
void ClearAllIcons() {}
