#include <cstdint>

#include "editor/palette.h"
#include "services/beeps.h"
#include "services/drawstate.h"
#include "services/mouse.h"
#include "services/platform/console.h"
#include "services/platform/dos.h"
#include "services/platform/graph.h"
#include "shell/mainloop.h"
#include "shell/regions.h"

using namespace platform;

namespace {

// A press inside either answer button, or a second request to close the window (true then).
// The press that opened the box is still counted, but it lies outside.
bool WaitForAnswer() {
  for (;;) {
    if (TakeCloseRequest()) return true;
    if (MousePressed(LeftButton) && MouseInRect(500, 355, 623, 399)) return false;
  }
}

}  // namespace

void ConfirmQuit() {
  MouseHide();
  ClickBeep();
  SaveDrawState();
  const uint32_t size = ImageSize(359, 355, 623, 399);
  void* background = GetMem(size);
  GetImage(359, 355, 623, 399, background);

  SetFillStyle(SolidFill, 4);
  SetColor(14);
  Bar3D(359, 355, 623, 399, 0, true);
  Bar3D(500, 355, 558, 399, 0, true);
  OutTextXY(372, 373, "Quit Tessera ?");
  OutTextXY(518, 373, "Yes");
  OutTextXY(580, 373, "No");

  MouseShow();
  const bool closedAgain = WaitForAnswer();
  ClickBeep();
  MouseHide();
  QuitRequested = closedAgain || MouseInRect(500, 355, 558, 399);
  while (MouseButtons() != 0) {
  }

  PutImage(359, 355, background, CopyPut);
  FreeMem(background, size);
  RestoreDrawState();
  CurrentColour = GetColor();
  MouseShow();
  ClickState = 2;
}
