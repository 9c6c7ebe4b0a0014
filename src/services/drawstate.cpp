/*
 * Keeps the drawing colour and fill in two variables that a restore leaves unchanged, so one save
 * can serve several restores.
 */
#include "services/drawstate.h"

#include <cstdint>

#include "platform/graph.h"
#include "services/clickstate.h"

using namespace platform;

namespace {

int16_t SavedColour = 0;
FillSettingsType SavedFill{SolidFill, 0};

}  // namespace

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
