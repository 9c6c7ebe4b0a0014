/*
 * Brackets a modal box: the cursor is hidden before the screen is copied, so the arrow is not kept
 * in the picture. AskQuestion returns with the box still open, and its result must go to CloseBox
 * once, which frees the block.
 */
#include "services/box.h"

#include "platform/dos/dos.h"
#include "services/beeps.h"
#include "services/clickstate.h"
#include "services/drawstate.h"
#include "services/mouse.h"

using namespace platform;

SavedArea SaveArea(const Rect& area) {
  SavedArea saved{area, ImageSize(area), nullptr};
  saved.Block = GetMem(saved.Size);
  GetImage(area, saved.Block);
  return saved;
}

void RestoreArea(const SavedArea& saved) {
  PutImage(saved.Area.X1, saved.Area.Y1, saved.Block, CopyPut);
  FreeMem(saved.Block, saved.Size);
}

SavedArea OpenBox(const Rect& area) {
  MouseHide();
  ClickBeep();
  // There is one saved drawing state, so opening a second box before closing the first would lose
  // the first one's colours.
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
