#include "slots/slotpanel.h"

#include <cstdint>

#include "editor/grid.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "services/beeps.h"
#include "services/box.h"
#include "services/clickstate.h"
#include "services/drawstate.h"
#include "services/mouse.h"
#include "slots/loadsave.h"
#include "store/iconstore.h"

using namespace platform;

std::string IconFileName = NoName;

namespace {

// Where the 32 slots' hit areas lie, without a gap.
constexpr Rect SlotArea{359, 189, 621, 325};
// The ring between the preview and the black edge of its box, as the four bars that paint it.
constexpr Rect PreviewSurround[] = {
    {361, 357, 402, 361}, {398, 362, 402, 398}, {361, 362, 365, 398}, {366, 394, 398, 398}};
constexpr Rect SelectedIconBox{194, 56, 214, 74};

// The white box with a black edge one pixel outside the picture area.
constexpr Rect SlotBox(int16_t slot) {
  return {static_cast<int16_t>(SlotOriginX(slot) - 1), static_cast<int16_t>(SlotOriginY(slot) - 1),
          static_cast<int16_t>(SlotOriginX(slot) + 32), static_cast<int16_t>(SlotOriginY(slot) + 32)};
}

// Where a click selects slot k: the box and the pixel row beneath it, so the rows of hit areas
// meet without a gap. Neighbours share an edge column; the lower slot number takes it.
constexpr Rect SlotHitArea(int16_t slot) {
  return {static_cast<int16_t>(SlotOriginX(slot) - 1), static_cast<int16_t>(SlotOriginY(slot) - 1),
          static_cast<int16_t>(SlotOriginX(slot) + 32), static_cast<int16_t>(SlotOriginY(slot) + 33)};
}

// The slot 1..32 that "Keep Icon" stores into; at most SlotCount + 1 when it is set.
int16_t SelectedSlot = 1;
// Top-left corner of the red frame on the selected slot's box edge.
int16_t SelectionFrameX = 358, SelectionFrameY = 188;

constexpr Question ClearQuestion{.Box = ClearBox,
                                 .Yes = ClearYes,
                                 .Fill = 9,
                                 .Text = " Clear Icons ?",
                                 .TextX = 372,
                                 .YesX = 519,
                                 .NoX = 580,
                                 .TextY = 373};

// The frame lies on the selected box's edge.
void DrawSelectionFrame(int16_t colour) {
  SetColor(colour);
  Rectangle(SelectionFrameX, SelectionFrameY, SelectionFrameX + 33, SelectionFrameY + 33);
}

// The first slot whose hit area holds (x, y); 0 outside them all.
int16_t SlotAt(int16_t x, int16_t y) {
  for (int16_t k = 1; k <= MaxSlots; ++k)
    if (SlotHitArea(k).Contains(x, y)) return k;
  return 0;
}

// A press inside either answer; the press on the clear-all button that opened the box is still
// counted, but it lies outside.
void WaitForClearAnswer() {
  for (;;)
    if (MousePressed(LeftButton) && MouseInRect(ClearAnswers)) return;
}

// The ring takes the fill in force, which between handlers is solid CurrentColour.
void PaintSurround() {
  SetTextJustify(LeftText, TopText);
  SaveDrawState();
  MouseHide();
  for (const Rect& bar : PreviewSurround) Bar(bar);
  RestoreDrawStateAndColour();
  MouseShow();
}

// Only the slots in use and the next free one can be selected; no undo copy is taken, so undo
// afterwards still brings back the picture from before the last edit.
void SelectSlot() {
  MouseHide();
  int16_t x, y;
  MouseGetXY(x, y);
  SaveDrawState();
  const int16_t n = GetSlotCount();
  const int16_t k = SlotAt(x, y);
  if (k != 0 && k <= n + 1) {
    SelectedSlot = k;
    DrawSelectionFrame(0);
    SelectionFrameX = SlotBox(k).X1;
    SelectionFrameY = SlotBox(k).Y1;
    DrawSelectionFrame(12);
    ShowSelectedNumber(k);
    if (k > n) {
      SetColor(15);
      SetFillStyle(SolidFill, 15);
      Bar3D(PreviewArea, 0, true);
    } else {
      DrawSlot(k, PreviewArea.X1, PreviewArea.Y1, Unframed, 0);
    }
    RebuildGrid();
  }
  RestoreDrawStateAndColour();
  MouseMoveTo(x, y);
  MouseShow();
}

}  // namespace

void DrawSlotBoxes() {
  const int16_t remembered = CurrentColour;
  SetTextJustify(CenterText, CenterText);
  SetColor(0);
  for (int16_t k = 1; k <= MaxSlots; ++k) {
    SetFillStyle(SolidFill, 15);
    Bar3D(SlotBox(k), 0, true);
    OutTextXY(SlotOriginX(k) + 16, SlotOriginY(k) + 16, std::to_string(k));
  }
  SetTextJustify(LeftText, TopText);
  CurrentColour = remembered;
  SetColor(CurrentColour);
}

void SelectFirstSlot() {
  SelectedSlot = 1;
  SelectionFrameX = SlotBox(1).X1;
  SelectionFrameY = SlotBox(1).Y1;
  DrawSelectionFrame(12);
}

void ShowIconFileName(const std::string& name) {
  SetColor(14);
  SetFillStyle(SolidFill, 1);
  Bar3D(IconFileBar, 0, true);
  OutTextXY(362, 174, "Icon File :");
  OutTextXY(455, 174, name);
  IconFileName = name;
  platform::ShowSetName(name == NoName ? "" : name);
}

void ShowSelectedNumber(int16_t slot) {
  SetColor(14);
  SetFillStyle(SolidFill, 1);
  Bar(SelectedIconBox);
  SetTextJustify(LeftText, TopText);
  OutTextXY(SelectedIconBox.X1, 61, std::to_string(slot));
}

// Each test is made whether or not an earlier one acted; Save leaves ClickState at 3, which
// keeps the slots from answering the same click.
void SlotPanelClick() {
  if (MouseInRect(SurroundButton)) PaintSurround();
  if (MouseInRect(SaveButton)) SaveCommand();
  if (ClickState == 1 && MouseInRect(SlotArea)) SelectSlot();
  if (MouseInRect(LoadButton)) LoadCommand();
  ClickState = 2;
}

// SelectedSlot is never beyond the next free slot, so the keep always lands.
void KeepIcon() {
  ClickBeep();
  MouseHide();
  const int16_t n = GetSlotCount();
  if (SelectedSlot <= n)
    ReplaceSlot(SelectedSlot, PreviewArea.X1, PreviewArea.Y1);
  else
    AppendSlot(SelectedSlot, PreviewArea.X1, PreviewArea.Y1);
  DrawSlot(SelectedSlot, SlotOriginX(SelectedSlot), SlotOriginY(SelectedSlot), Unframed, 0);
  MouseShow();
}

void ClearAllIcons() {
  const SavedArea background = AskQuestion(ClearQuestion);
  WaitForClearAnswer();
  ClickBeep();
  int16_t x, y;
  MouseGetXY(x, y);
  MouseHide();
  const bool yes = ClearYes.Contains(x, y);
  if (yes) {
    WaitForAllUp();
    DrawSlotBoxes();
    SelectFirstSlot();
    // The box covers the preview now, so the slots take the blank picture itself rather than
    // a capture of the screen.
    BlankAllSlots();
    SetSlotCount(0);
    ShowIconFileName(NoName);
  }
  WaitForAllUp();
  RestoreArea(background);
  if (yes) {
    SetFillStyle(SolidFill, 15);
    SetColor(12);
    Rectangle(PreviewFrame);
    SetColor(0);
    Bar3D(PreviewBox, 0, true);
    RebuildGrid();
    ShowSelectedNumber(1);
    ClickState = 2;
  }
  RestoreDrawStateAndColour();
  MouseMoveTo(x, y);
  MouseShow();
}
