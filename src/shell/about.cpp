#include "shell/about.h"

#include "platform/graph.h"
#include "services/box.h"
#include "services/clickstate.h"
#include "services/mouse.h"

using namespace platform;

namespace {

// What the box and its shadow cover, saved while it is open.
constexpr Rect AboutArea{0, 44, 230, 110};
constexpr Rect AboutBox{0, 44, 220, 100};
constexpr Rect AboutOk{140, 81, 220, 100};
constexpr Rect AboutShadowBelow{10, 101, 230, 109};
constexpr Rect AboutShadowRight{221, 55, 230, 100};

// The credit lines: in the 8 x 8 font the first two fit the box with 26 characters, the third
// shares its height with "Ok" and fits left of it with 16. The version comes from the
// project's version in CMake, and only from there.
const char* const AboutLines[3] = {"Tessera", ("Version " TESSERA_VERSION), "Icon set editor"};

}  // namespace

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
