/*
 * Brackets a modal box over the screen: OpenBox hides the cursor before copying the area, so the
 * copy holds no pointer image, and CloseBox needs that same copy; AskQuestion builds on OpenBox
 * and leaves closing to its caller.
 */
#include "services/box.h"

#include "services/beeps.h"
#include "services/clickstate.h"
#include "services/mouse.h"

using namespace platform;

SavedArea OpenBox(const Rect& area) {
  MouseHide();
  ClickBeep();
  SaveDrawState();
  return SaveArea(area);
}

void CloseBox(const SavedArea& beneath) {
  RestoreArea(beneath);
  RestoreDrawStateAndColour();
  MouseShow();
  ClickState = 2;
}

SavedArea AskQuestion(const Question& q) {
  const SavedArea beneath = OpenBox(q.Box);
  SetFillStyle(SolidFill, q.Fill);
  SetColor(14);
  Bar3D(q.Box, 0, true);
  Bar3D(q.Yes, 0, true);
  OutTextXY(q.TextX, q.TextY, q.Text);
  OutTextXY(q.YesX, q.TextY, "Yes");
  OutTextXY(q.NoX, q.TextY, "No");
  MouseShow();
  return beneath;
}
