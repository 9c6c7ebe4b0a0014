#include "palette.h"

#include "services/mouse.h"
#include "services/platform/graph.h"
#include "shell/regions.h"

using namespace platform;

int16_t CurrentColour = 0;

void SetCurrentColour(int16_t Colour) {
  MouseHide();
  SetFillStyle(SolidFill, Colour);
  SetColor(Colour);
  Bar(500, 57, 620, 73);
  CurrentColour = Colour;
  MouseShow();
}

// Swatches do not answer yet.
void PaletteClick() {}
