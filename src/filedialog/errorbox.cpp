#include "filedialog/errorbox.h"

#include "services/beeps.h"
#include "services/box.h"
#include "services/mouse.h"

using namespace platform;

namespace {

constexpr Rect ErrorBoxArea{260, 156, 480, 239};
constexpr Rect ErrorOkButton{320, 206, 420, 223};

}  // namespace

void ErrorBox(const MessageField& where, std::string_view message) {
  const SavedArea background = SaveArea(ErrorBoxArea);

  SetColor(0);
  SetFillStyle(SolidFill, 12);
  Bar3D(ErrorBoxArea, 0, true);
  SetFillStyle(SolidFill, 15);
  Bar3D(where.Field, 0, true);
  SetColor(9);
  OutTextXY(where.TextX, where.TextY, message);
  SetColor(0);
  SetFillStyle(SolidFill, 14);
  Bar3D(ErrorOkButton, 0, true);
  OutTextXY(366, 211, "OK");
  SetFillStyle(SolidFill, 15);
  AlertBeep();

  // Presses counted before the box opened are no answers: the click that led here may lie on OK.
  MousePressed(LeftButton);
  MouseReleased(LeftButton);
  MouseShow();
  do {
    WaitInput(LeftButton);
  } while (!MouseInRect(ErrorOkButton));

  MouseHide();
  RestoreArea(background);
  MouseShow();
}
