#include "services/drawstate.h"

#include <cstdint>

#include "platform/console.h"
#include "platform/dos/dos.h"
#include "platform/graph.h"
#include "services/clickstate.h"

using namespace platform;

namespace {

int16_t SavedColour = 0;
FillSettingsType SavedFill{SolidFill, 0};

}  // namespace

void FlushKeyboard() {
  while (KeyWaiting()) ReadKeyCode();
}

void SaveDrawState() {
  SavedColour = GetColor();
  GetFillSettings(SavedFill);
}

void RestoreDrawState() {
  SetColor(SavedColour);
  SetFillStyle(SavedFill.Pattern, SavedFill.Color);
}

void RestoreDrawStateAndColour() {
  RestoreDrawState();
  CurrentColour = GetColor();
}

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
