#include "editor/palette.h"

#include "services/mouse.h"

using namespace platform;

int16_t CurrentColour = 0;

void SetCurrentColour(int16_t Colour) {
  MouseHide();
  SetFillStyle(SolidFill, Colour);
  SetColor(Colour);
  Bar(CurrentColourSwatch);
  CurrentColour = Colour;
  MouseShow();
}

// Swatches do not answer yet.
void PaletteClick() {}
