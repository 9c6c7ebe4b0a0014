#include "mainloop.h"

#include "services/drawstate.h"
#include "services/mouse.h"
#include "services/platform/console.h"
#include "shell/regions.h"

using namespace platform;

int16_t ClickState = 1;
bool QuitRequested = false;

namespace {

// Waits until the left button alone is down; keys typed meanwhile are thrown away.
// False when a request to close the window came first.
bool WaitForLeftPress() {
  for (;;) {
    FlushKeyboard();
    if (TakeCloseRequest()) return false;
    if (MouseButtons() == 1) return true;
  }
}

void WaitForAllUp() {
  do {
    FlushKeyboard();
  } while (MouseButtons() != 0);
}

void OfferAfterRelease(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, void (*Handler)()) {
  if (ClickState == 1 && MouseInRect(X1, Y1, X2, Y2)) Handler();
}

}  // namespace

void MainLoop() {
  for (;;) {
    ClickState = 1;
    if (!WaitForLeftPress()) {
      // Closing the window asks as the quit button does.
      ConfirmQuit();
      MouseReleased(LeftButton);
      if (QuitRequested) return;
      continue;
    }
    if (MouseInRect(6, 50, 342, 405)) LeftPanelClick();
    WaitForAllUp();
    OfferAfterRelease(352, 50, 633, 160, PaletteClick);
    OfferAfterRelease(352, 175, 633, 405, SlotPanelClick);
    OfferAfterRelease(20, 435, 612, 467, ToolBarClick);
    OfferAfterRelease(580, 435, 612, 467, ConfirmQuit);
    OfferAfterRelease(0, 0, 44, 44, ShowAbout);
    if (MouseReleased(LeftButton) && QuitRequested) return;
  }
}
