#include "shell/quitbox.h"

#include "platform/console.h"
#include "services/beeps.h"
#include "services/box.h"
#include "services/mouse.h"
#include "shell/mainloop.h"

using namespace platform;

namespace {

// "Yes" on the left, "No" the rest.
constexpr Rect QuitYes = ClearYes;
constexpr Rect QuitAnswers = ClearAnswers;

constexpr Question QuitQuestion{.Box = QuitBox,
                                .Yes = QuitYes,
                                .Fill = 4,
                                .Text = "Quit Tessera ?",
                                .TextX = 372,
                                .YesX = 518,
                                .NoX = 580,
                                .TextY = 373};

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
  const SavedArea background = AskQuestion(QuitQuestion);
  const bool closedAgain = WaitForAnswer();
  ClickBeep();
  MouseHide();
  QuitRequested = closedAgain || MouseInRect(QuitYes);
  WaitForAllUp();
  CloseBox(background);
}
