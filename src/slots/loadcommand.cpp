// The Load button: a set chosen in the file dialog replaces the one in the store.
#include "editor/grid.h"
#include "filedialog/errorbox.h"
#include "filedialog/filedialog.h"
#include "platform/dos/dos.h"
#include "platform/graph.h"
#include "services/beeps.h"
#include "services/drawstate.h"
#include "services/mouse.h"
#include "slots/loadsave.h"
#include "slots/slotpanel.h"
#include "store/iconstore.h"

using namespace platform;

namespace {

// Every box with its number, covered by the picture where the slot is in use; the box edges
// also take away the old red frame.
void RedrawSlots() {
  DrawSlotBoxes();
  for (int16_t k = 1; k <= MaxSlots; ++k) DrawSlot(k, SlotOriginX(k), SlotOriginY(k), Unframed, 0);
  ShowSelectedNumber(1);
  SelectFirstSlot();
}

}  // namespace

void LoadCommand() {
  ClickBeep();
  SetTextJustify(LeftText, TopText);
  SaveDrawState();
  std::string chosen;
  if (!FileDialog(chosen, "*.IDF")) return;
  MouseHide();

  // The whole file is read before anything changes, so a set that cannot be read leaves the
  // set, its name and the screen as they were.
  if (LoadWholeIconFile(chosen) != 0) {
    ErrorBox(WideMessageField, "Error : File not Loaded");
    RestoreDrawStateAndColour();
    MouseShow();
    return;
  }

  std::string dir, name, ext;
  SplitPath(chosen, dir, name, ext);
  ShowIconFileName(name + ext);
  SavePath = chosen;

  RedrawSlots();
  if (GetSlotCount() < 1) {
    SetFillStyle(SolidFill, 15);
    SetColor(0);
    Bar3D(PreviewBox, 0, true);
  }
  DrawSlot(1, PreviewArea.X1, PreviewArea.Y1, Unframed, 0);
  RebuildGrid();
  RestoreDrawStateAndColour();
  MouseShow();
}
