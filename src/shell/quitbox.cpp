#include "shell/quitbox.h"

#include "editor/palette.h"
#include "services/beeps.h"
#include "services/drawstate.h"
#include "services/mouse.h"
#include "services/platform/console.h"
#include "services/platform/graph.h"
#include "shell/mainloop.h"

using namespace platform;

namespace {

// A press inside either answer button, or a second request to close the window (true then).
// The press that opened the box is still counted, but it lies outside.
bool WaitForAnswer() {
  for (;;) {
    if (TakeCloseRequest()) return true;
    if (MousePressed(LeftButton) && MouseInRect(QuitAnswers)) return false;
  }
}

}  // namespace

void ConfirmQuit() {
  MouseHide();
  ClickBeep();
  SaveDrawState();
  const SavedArea background = SaveArea(QuitBox);

  SetFillStyle(SolidFill, 4);
  SetColor(14);
  Bar3D(QuitBox, 0, true);
  Bar3D(QuitYes, 0, true);
  OutTextXY(372, 373, "Quit Tessera ?");
  OutTextXY(518, 373, "Yes");
  OutTextXY(580, 373, "No");

  MouseShow();
  const bool closedAgain = WaitForAnswer();
  ClickBeep();
  MouseHide();
  QuitRequested = closedAgain || MouseInRect(QuitYes);
  while (MouseButtons() != 0) {
  }

  RestoreArea(background);
  RestoreDrawState();
  CurrentColour = GetColor();
  MouseShow();
  ClickState = 2;
}
