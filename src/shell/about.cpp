#include "shell/about.h"

#include "services/box.h"
#include "services/clickstate.h"
#include "services/mouse.h"
#include "services/platform/graph.h"

using namespace platform;

// The version comes from the project's version in CMake, and only from there.
const char* const AboutLines[3] = {"Tessera", "Version " TESSERA_VERSION, "Icon set editor"};

void ShowAbout() {
  if (ClickState != 1) return;
  const SavedArea background = OpenBox(AboutArea);

  SetColor(14);
  SetFillStyle(SolidFill, 1);
  SetTextJustify(LeftText, TopText);
  Bar3D(AboutBox, 0, true);
  OutTextXY(10, 54, AboutLines[0]);
  OutTextXY(10, 69, AboutLines[1]);
  OutTextXY(10, 84, AboutLines[2]);
  SetFillStyle(SolidFill, 4);
  Bar3D(AboutOk, 0, true);
  OutTextXY(172, 86, "Ok");
  SetFillStyle(SolidFill, 0);
  Bar(AboutShadowBelow);
  Bar(AboutShadowRight);

  // The button state, not the press count: a press elsewhere dragged onto "Ok" closes it too.
  MouseShow();
  while (!(MouseButtons() == 1 && MouseInRect(AboutOk))) {
  }
  WaitForAllUp();

  MouseHide();
  CloseBox(background);
}
