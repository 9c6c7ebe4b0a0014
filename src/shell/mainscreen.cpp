/*
 * Paints the whole editor screen once, from filled boxes, captions and pictures held in the icon
 * slots. DrawMainScreen works from back to front: background and title bar, empty panels, then the
 * contents of each panel. The helpers share the graphics state, so each sets the colours it needs
 * and may leave them changed for the next. The slots must already hold the interface pictures.
 */
#include "shell/mainscreen.h"

#include "editor/grid.h"
#include "editor/palette.h"
#include "editor/toolbar.h"
#include "editor/tools.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "shell/about.h"
#include "slots/loadsave.h"
#include "slots/slotpanel.h"
#include "store/iconstore.h"

using namespace platform;

namespace {

constexpr Rect WholeScreen{0, 0, 639, 479};
constexpr Rect TitleBar{0, 0, 639, 44};
constexpr Rect LeftPanelHeader{14, 55, 334, 75};
constexpr Rect PaletteHeader{360, 55, 622, 75};

// A box is a filled rectangle outlined in the drawing colour.
void Box(int16_t fill, int16_t outline, const Rect& area) {
  SetFillStyle(SolidFill, fill);
  SetColor(outline);
  Bar3D(area, 0, true);
}

void Text(int16_t colour, int x, int y, const char* s) {
  SetColor(colour);
  OutTextXY(x, y, s);
}

void DrawTitleBar() {
  SetColor(15);
  // This fills the entire screen, so anything drawn earlier would be lost.
  Box(3, 15, WholeScreen);
  Box(1, 15, TitleBar);
  Box(1, 15, AboutCorner);
  Box(1, 15, {static_cast<int16_t>(GetMaxX() - 44), 0, GetMaxX(), 44});
  DrawSlot(23, 6, 6, Unframed, 0);
  ShowAppIcon(6, 6);
  DrawSlot(24, GetMaxX() - 38, 6, Unframed, 0);
  SetColor(14);
  SetTextStyle(SansSerifFont, HorizDir, 4);
  OutTextXY(120, 4, "Tessera");
  // Back to the default font, which the captions drawn later rely on.
  SetTextStyle(DefaultFont, HorizDir, 1);
}

void DrawPanels() {
  Box(7, 12, LeftPanel);
  Box(7, 12, PalettePanel);
  Box(7, 12, SlotPanelBox);
  Box(7, 12, ToolPanel);
}

void DrawLeftPanel() {
  Box(15, 0, EditGrid);
  Box(1, 14, LeftPanelHeader);
  Box(9, 14, KeepIconButton);
  Text(14, 259, 61, "Keep Icon");
  Text(14, 70, 61, "Selected Icon :");
  Text(14, 194, 61, "1");
  // Text left its own colour set; the grid lines need black.
  SetColor(0);
  for (int i = 0; i < GridCells; ++i) {
    // The verticals start on the grid's left edge, the horizontals one cell below its top: for i =
    // 0 they lie at X1 and at Y1 + 10.
    Line(EditGrid.X1 + 10 * i, EditGrid.Y1, EditGrid.X1 + 10 * i, EditGrid.Y2);
    Line(EditGrid.X1, EditGrid.Y1 + 10 + 10 * i, EditGrid.X2, EditGrid.Y1 + 10 + 10 * i);
  }
}

void DrawPalettePanel() {
  Box(1, 14, PaletteHeader);
  Box(1, 14, CurrentColourLabel);
  Text(14, 370, 61, "Current Colour");
  SetColor(0);
  Line(362, 116, 620, 116);
  for (int16_t k = 0; k < 16; ++k) {
    const int16_t x = SwatchX(k), y = SwatchY(k);
    DrawSlot(22, x, y, Framed, 0);
    // The colour fills the picture from 5 to 26, leaving the rim of slot 22 visible around it.
    Box(k, 0,
        {static_cast<int16_t>(x + 5), static_cast<int16_t>(y + 5), static_cast<int16_t>(x + 26),
         static_cast<int16_t>(y + 26)});
  }
  // The variable and the swatch are set together so that they agree from the start.
  CurrentColour = 0;
  SetFillStyle(SolidFill, 0);
  Bar(CurrentColourSwatch);
}

// A button made of the two halves, with a shadowed caption.
void DrawHalvesButton(int16_t x, const char* caption) {
  DrawSlot(19, x, 362, Unframed, 0);
  DrawSlot(20, x + 32, 362, Unframed, 0);
  // The black copy must come first: the yellow one, a pixel right and two down, is drawn over it.
  Text(0, x + 16, 372, caption);
  Text(14, x + 17, 374, caption);
}

void DrawSlotPanel() {
  Box(1, 14, IconFileBar);
  Text(14, 362, 174, "Icon File :");
  Text(14, 455, 174, NoName);
  DrawSlotBoxes();
  Box(1, 14, IconSelectionBar);
  Text(14, 432, 337, "Icon Selection");
  SetColor(12);
  Rectangle(PreviewFrame);
  // This white box is the blank preview that start-up later copies into every slot.
  Box(15, 0, PreviewBox);
  DrawSlot(25, SurroundButton.X1, SurroundButton.Y1, Framed, 0);
  DrawHalvesButton(LoadButton.X1, "Load");
  DrawHalvesButton(SaveButton.X1, "Save");
}

void DrawToolBar() {
  Box(1, 14, ToolBarStrip);
  DrawStartingToolMarker();
  Text(14, 290, 419, "Tool Bar");
  SetFillStyle(SolidFill, 15);
  SetColor(0);
  // k is both the button's position and the slot of its picture; the row ends at the first button
  // that would start at x 600 or beyond.
  for (int16_t k = 1; ToolButtonX(k) < 600; ++k) {
    const int16_t x = ToolButtonX(k);
    Bar3D(x - 1, ToolButtonY - 1, x + 32, ToolButtonY + 32, 0, true);
    DrawSlot(k, x, ToolButtonY, Unframed, 0);
  }
}

}  // namespace

void DrawMainScreen() {
  DrawTitleBar();
  DrawPanels();
  DrawLeftPanel();
  DrawPalettePanel();
  DrawSlotPanel();
  DrawToolBar();
}
