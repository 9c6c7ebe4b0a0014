#include "services/drawstate.h"

#include <cstdint>

#include "platform/console.h"
#include "platform/dos/dos.h"
#include "platform/graph.h"
#include "services/clickstate.h"

using namespace platform;

namespace {

int16_t savedColour = 0;
FillSettingsType savedFill{SolidFill, 0};

}  // namespace

void FlushKeyboard() {
  while (KeyWaiting()) ReadKeyCode();
}

void SaveDrawState() {
  savedColour = GetColor();
  GetFillSettings(savedFill);
}

void RestoreDrawState() {
  SetColor(savedColour);
  SetFillStyle(savedFill.Pattern, savedFill.Color);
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
