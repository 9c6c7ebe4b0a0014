#include "shell/mainloop.h"

#include "editor/palette.h"
#include "editor/toolbar.h"
#include "editor/tools.h"
#include "platform/console.h"
#include "services/mouse.h"
#include "shell/about.h"
#include "shell/quitbox.h"
#include "slots/slotpanel.h"

using namespace platform;

bool QuitRequested = false;
void (*BetweenPasses)() = nullptr;

namespace {

enum class Tested { ButtonHeld, AfterRelease };

struct Region {
  Rect Area;
  Tested When;
  void (*Handler)();
};

// In the order the click is offered. The tool bar row and the quit button overlap: the tool
// bar acts only left of x 548, so a click on the quit button goes on to the quit box.
constexpr Region Regions[] = {
    {LeftPanel, Tested::ButtonHeld, LeftPanelClick},       {PalettePanel, Tested::AfterRelease, PaletteClick},
    {SlotPanelArea, Tested::AfterRelease, SlotPanelClick}, {ToolBarRow, Tested::AfterRelease, ToolBarClick},
    {QuitButton, Tested::AfterRelease, ConfirmQuit},       {AboutCorner, Tested::AfterRelease, ShowAbout},
};

void Offer(Tested when) {
  for (const Region& region : Regions)
    if (region.When == when && ClickState == 1 && MouseInRect(region.Area)) region.Handler();
}

// Waits until the left button alone is down; keys typed meanwhile are thrown away.
// False when a request to close the window came first.
bool WaitForLeftPress() {
  for (;;) {
    FlushKeyboard();
    if (TakeCloseRequest()) return false;
    if (MouseButtons() == 1) return true;
  }
}

// Closing the window asks as the quit button does. Nothing in the loop reads the press counts,
// so the presses of earlier clicks are still counted: drop them, or the box would take the
// last one for an answer wherever the cursor rests.
void CloseRequested() {
  MousePressed(LeftButton);
  ConfirmQuit();
  MouseReleased(LeftButton);
}

void Check() {
  if (BetweenPasses) BetweenPasses();
}

}  // namespace

void MainLoop() {
  for (;;) {
    Check();
    ClickState = 1;
    if (!WaitForLeftPress()) {
      CloseRequested();
      if (QuitRequested) break;
      continue;
    }
    Offer(Tested::ButtonHeld);
    WaitForAllUpFlushingKeys();
    Offer(Tested::AfterRelease);
    if (MouseReleased(LeftButton) && QuitRequested) break;
  }
  Check();
}
