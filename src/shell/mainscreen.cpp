#include "mainscreen.h"

#include <string>

#include "editor/palette.h"
#include "services/platform/graph.h"
#include "store/iconstore.h"

using namespace platform;

namespace {

// A box is a filled rectangle outlined in the drawing colour.
void Box(int16_t Fill, int16_t Outline, int x1, int y1, int x2, int y2) {
  SetFillStyle(SolidFill, Fill);
  SetColor(Outline);
  Bar3D(x1, y1, x2, y2, 0, true);
}

void Text(int16_t Colour, int x, int y, const char* S) {
  SetColor(Colour);
  OutTextXY(x, y, S);
}

void DrawTitleBar() {
  SetColor(15);
  Box(3, 15, 0, 0, 639, 479);
  Box(1, 15, 0, 0, 639, 44);
  Box(1, 15, 0, 0, 44, 44);
  Box(1, 15, GetMaxX() - 44, 0, GetMaxX(), 44);
  DrawSlot(23, 6, 6, true, 0);
  DrawSlot(24, GetMaxX() - 38, 6, true, 0);
  SetColor(14);
  SetTextStyle(SansSerifFont, HorizDir, 4);
  OutTextXY(120, 4, "Tessera");
  SetTextStyle(DefaultFont, HorizDir, 1);
}

void DrawPanels() {
  Box(7, 12, 6, 50, 342, 405);
  Box(7, 12, 352, 50, 633, 160);
  Box(7, 12, 352, 165, 633, 405);
  Box(7, 12, 6, 410, 633, 474);
}

void DrawLeftPanel() {
  Box(15, 0, 14, 80, 334, 400);
  Box(1, 14, 14, 55, 334, 75);
  Box(9, 14, 254, 55, 334, 75);
  Text(14, 259, 61, "Keep Icon");
  Text(14, 70, 61, "Selected Icon :");
  Text(14, 194, 61, "1");
  SetColor(0);
  for (int i = 0; i < 32; ++i) {
    Line(14 + 10 * i, 80, 14 + 10 * i, 400);
    Line(14, 90 + 10 * i, 334, 90 + 10 * i);
  }
}

void DrawPalettePanel() {
  Box(1, 14, 360, 55, 622, 75);
  Box(1, 14, 498, 55, 622, 75);
  Text(14, 370, 61, "Current Colour");
  SetColor(0);
  Line(362, 116, 620, 116);
  for (int16_t k = 0; k < 16; ++k) {
    const int16_t x = static_cast<int16_t>(360 + 33 * (k % 8));
    const int16_t y = static_cast<int16_t>(80 + 40 * (k / 8));
    DrawSlot(22, x, y, false, 0);
    Box(k, 0, x + 5, y + 5, x + 26, y + 26);
  }
  CurrentColour = 0;
  SetFillStyle(SolidFill, 0);
  Bar(500, 57, 620, 73);
}

// A button made of the two halves, with a shadowed caption.
void DrawHalvesButton(int16_t X, const char* Caption) {
  DrawSlot(19, X, 362, true, 0);
  DrawSlot(20, X + 32, 362, true, 0);
  Text(0, X + 16, 372, Caption);
  Text(14, X + 17, 374, Caption);
}

void DrawSlotPanel() {
  Box(1, 14, 359, 170, 622, 185);
  Text(14, 362, 174, "Icon File :");
  Text(14, 455, 174, "< No Name >");
  DrawSlotBoxes();
  Box(1, 14, 360, 333, 622, 348);
  Text(14, 432, 337, "Icon Selection");
  SetColor(12);
  Rectangle(359, 355, 404, 400);
  Box(15, 0, 360, 356, 403, 399);
  DrawSlot(25, 416, 362, false, 0);
  DrawHalvesButton(460, "Load");
  DrawHalvesButton(540, "Save");
}

void DrawToolBar() {
  Box(1, 14, 14, 414, 622, 430);
  Box(12, 14, 20, 420, 52, 424);
  Text(14, 290, 419, "Tool Bar");
  SetFillStyle(SolidFill, 15);
  SetColor(0);
  for (int16_t k = 1; 20 + 33 * (k - 1) < 600; ++k) {
    const int16_t x = static_cast<int16_t>(20 + 33 * (k - 1));
    Bar3D(x - 1, 434, x + 32, 467, 0, true);
    DrawSlot(k, x, 435, true, 0);
  }
}

}  // namespace

int16_t SlotOriginX(int16_t Slot) { return static_cast<int16_t>(359 + 33 * ((Slot - 1) % 8)); }
int16_t SlotOriginY(int16_t Slot) { return static_cast<int16_t>(189 + 35 * ((Slot - 1) / 8)); }

void DrawMainScreen() {
  DrawTitleBar();
  DrawPanels();
  DrawLeftPanel();
  DrawPalettePanel();
  DrawSlotPanel();
  DrawToolBar();
}

void DrawSlotBoxes() {
  const int16_t remembered = CurrentColour;
  SetTextJustify(CenterText, CenterText);
  SetColor(0);
  for (int16_t k = 1; k <= MaxSlots; ++k) {
    const int x = SlotOriginX(k), y = SlotOriginY(k);
    SetFillStyle(SolidFill, 15);
    Bar3D(x - 1, y - 1, x + 32, y + 32, 0, true);
    OutTextXY(x + 16, y + 16, std::to_string(k));
  }
  SetTextJustify(LeftText, TopText);
  CurrentColour = remembered;
  SetColor(CurrentColour);
}
