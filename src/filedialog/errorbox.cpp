#include "filedialog/errorbox.h"

#include "services/beeps.h"
#include "services/mouse.h"
#include "services/platform/dos.h"

using namespace platform;

void ErrorBox(const Rect& MessageField, int16_t MessageX, int16_t MessageY, std::string_view Message) {
  const uint32_t size = ImageSize(ErrorBoxArea);
  void* background = GetMem(size);
  GetImage(ErrorBoxArea, background);

  SetColor(0);
  SetFillStyle(SolidFill, 12);
  Bar3D(ErrorBoxArea, 0, true);
  SetFillStyle(SolidFill, 15);
  Bar3D(MessageField, 0, true);
  SetColor(9);
  OutTextXY(MessageX, MessageY, Message);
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
  PutImage(ErrorBoxArea.X1, ErrorBoxArea.Y1, background, CopyPut);
  FreeMem(background, size);
  MouseShow();
}
