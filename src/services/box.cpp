#include "services/box.h"

#include "services/beeps.h"
#include "services/clickstate.h"
#include "services/mouse.h"

using namespace platform;

SavedArea OpenBox(const Rect& Area) {
  MouseHide();
  ClickBeep();
  SaveDrawState();
  return SaveArea(Area);
}

void CloseBox(const SavedArea& Beneath) {
  RestoreArea(Beneath);
  RestoreDrawStateAndColour();
  MouseShow();
  ClickState = 2;
}

SavedArea AskQuestion(const Question& Q) {
  const SavedArea beneath = OpenBox(Q.Box);
  SetFillStyle(SolidFill, Q.Fill);
  SetColor(14);
  Bar3D(Q.Box, 0, true);
  Bar3D(Q.Yes, 0, true);
  OutTextXY(Q.TextX, Q.TextY, Q.Text);
  OutTextXY(Q.YesX, Q.TextY, "Yes");
  OutTextXY(Q.NoX, Q.TextY, "No");
  MouseShow();
  return beneath;
}
