#include "editor/palette.h"

#include "services/beeps.h"
#include "services/mouse.h"

using namespace platform;

namespace {

// The click rows: colours 0..7 and 8..15, one 33-pixel band a swatch.
constexpr Rect FirstSwatchRow{360, 80, 624, 112};
constexpr Rect SecondSwatchRow{360, 120, 624, 152};

// The colour of the band under x in a swatch row, -1 in none. Neighbouring bands share an x,
// and a later band replaces an earlier one, so a shared x goes to the right-hand swatch.
int16_t SwatchBand(int16_t x) {
  int16_t choice = -1;
  for (int16_t k = 0; k < 8; ++k)
    if (SwatchX(k) <= x && x <= SwatchX(k) + 33) choice = k;
  return choice;
}

// The row test and the band take their own readings of the cursor; should it have left the
// bands in between, the colour stays as it was.
void ChooseInRow(int16_t firstColour) {
  int16_t x, y;
  MouseGetXY(x, y);
  const int16_t band = SwatchBand(x);
  if (band >= 0) SetCurrentColour(static_cast<int16_t>(firstColour + band));
}

}  // namespace

void SetCurrentColour(int16_t colour) {
  MouseHide();
  SetFillStyle(SolidFill, colour);
  SetColor(colour);
  Bar(CurrentColourSwatch);
  CurrentColour = colour;
  MouseShow();
}

void PaletteClick() {
  ClickBeep();
  MouseHide();
  if (MouseInRect(FirstSwatchRow)) ChooseInRow(0);
  if (MouseInRect(SecondSwatchRow)) ChooseInRow(8);
  MouseShow();
}
