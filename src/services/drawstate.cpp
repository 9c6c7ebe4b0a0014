#include "services/drawstate.h"

#include <cstdint>

#include "services/platform/console.h"
#include "services/platform/graph.h"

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
