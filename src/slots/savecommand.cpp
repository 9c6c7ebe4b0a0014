#include <algorithm>
#include <cstdint>
#include <string>

#include "filedialog/errorbox.h"
#include "platform/graph.h"
#include "services/beeps.h"
#include "services/box.h"
#include "services/clickstate.h"
#include "services/drawstate.h"
#include "services/mouse.h"
#include "services/textentry.h"
#include "slots/loadsave.h"
#include "slots/slotpanel.h"
#include "store/iconstore.h"

using namespace platform;

namespace {

// The store leaves the old file as it was when a save fails; the user must hear of it, or they
// would go on believing the set is kept.
void ShowNotSaved() {
  ErrorBox(WideMessageField, "Error : File not Saved");
  MouseHide();
}

bool Saved(int16_t result) {
  if (result == 0) return true;
  ShowNotSaved();
  return false;
}

// A name of up to eight characters in the red box; a full stop becomes "-", so the user
// cannot give an extension of their own. The name and the bar change only once it is saved.
void SaveUnderNewName() {
  const SavedArea background = SaveArea(NameEntryBox);
  SetFillStyle(SolidFill, 4);
  SetColor(14);
  Bar3D(NameEntryBox, 0, true);
  OutTextXY(369, 339, "Enter FileName >");
  MoveTo(499, 339);

  std::string typed;
  const bool named = ReadLine(typed, 8, 15, 4);
  RestoreArea(background);
  if (!named) return;

  std::replace(typed.begin(), typed.end(), '.', '-');
  // A drive or a directory in a typed name would take the set out of the current directory and
  // put a path in the bar: such a name is refused as any other name DOS does not take.
  if (typed.find_first_of("\\/:") != std::string::npos) {
    ShowNotSaved();
    return;
  }
  const std::string name = typed + ".IDF";
  if (!Saved(SaveIconFile(name))) return;
  SavePath = name;
  ShowIconFileName(name);
}

}  // namespace

void SaveCommand() {
  ClickBeep();
  int16_t x = 0, y = 0;
  MouseGetXY(x, y);
  MouseHide();
  SaveDrawState();
  // A set whose last save failed has no file to go to (it may be read-only, or its folder gone):
  // it is asked for a name, which saves it in the current directory.
  if (IconFileName != NoName && SetHasFile()) {
    Saved(ResaveIconFile());
  } else {
    SaveUnderNewName();
  }
  RestoreDrawStateAndColour();
  MouseMoveTo(x, y);
  MouseShow();
  ClickState = 3;
}
