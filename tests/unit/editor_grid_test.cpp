/*
 * Checks the mapping between mouse positions, the 32 x 32 editing grid and the preview that shows
 * one pixel per cell, and then the drawing that relies on it. The mapping tests need no screen,
 * while the others run on the graphics fixture. RebuildGrid carries colours from the preview to
 * the cells, and LeftPanelClick carries a tool's colour to both.
 */
#include <gtest/gtest.h>

#include "editor/grid.h"
#include "editor/palette.h"
#include "editor/tools.h"
#include "graph_fixture.h"
#include "platform/mousedriver.h"
#include "services/mouse.h"

using namespace platform;

namespace {

TEST(CellFromMouse, LinesBelongToTheCellRightOfAndBelowThemAndOutsideClampsToTheEdge) {
  struct Case {
    int16_t X, Y, Col, Row;
  } cases[] = {
      {23, 89, 1, 1}, {24, 90, 2, 2},  {0, 0, 1, 1},       {334, 400, 32, 32}, {639, 479, 32, 32}, {13, 79, 1, 1},
      {33, 99, 2, 2}, {34, 100, 3, 3}, {323, 389, 31, 31}, {324, 390, 32, 32}, {-5, 200, 1, 13},   {200, -11, 19, 1},
  };
  // The first lines lie at x = 14 and y = 80, ten pixels apart. So x = 24 gives (24 - 14) / 10 + 1
  // = 2, and x = 334 gives 33, which is clamped to 32.
  for (const Case& c : cases) {
    const GridCell cell = CellFromMouse(c.X, c.Y);
    EXPECT_EQ(cell.Col, c.Col) << c.X << "," << c.Y;
    EXPECT_EQ(cell.Row, c.Row) << c.X << "," << c.Y;
  }
}

TEST(CellFromMouse, EveryCentreMapsBackToItsCellWithItsCornerAndPreviewPixel) {
  for (int16_t row = 1; row <= 32; ++row)
    for (int16_t col = 1; col <= 32; ++col) {
      const GridCell cell = CellFromMouse(static_cast<int16_t>(10 * col + 9), static_cast<int16_t>(10 * row + 75));
      ASSERT_EQ(cell.Col, col);
      ASSERT_EQ(cell.Row, row);
      // The grid line left of the cell is at 10 * col + 4, so Left is the first pixel inside. The
      // inside is nine pixels wide, which puts the centre four further on.
      EXPECT_EQ(cell.Left, 10 * col + 5);
      EXPECT_EQ(cell.Top, 10 * row + 71);
      EXPECT_EQ(cell.CentreX, 10 * col + 9);
      EXPECT_EQ(cell.CentreY, 10 * row + 75);
      EXPECT_EQ(cell.PreviewX, 365 + col);
      EXPECT_EQ(cell.PreviewY, 361 + row);
    }
}

class GridOnScreen : public GraphTest {};

TEST_F(GridOnScreen, RebuildFillsEachCellFromItsPreviewPixelAndLeavesTheLines) {
  // Lines in a colour no pixel has, and a preview where every pixel differs from its neighbours.
  SetColor(13);
  Rectangle(EditGrid);
  for (int i = 0; i < 32; ++i) {
    Line(14 + 10 * i, 80, 14 + 10 * i, 400);
    Line(14, 90 + 10 * i, 334, 90 + 10 * i);
  }
  // The remainder is 0 to 12, so colour 13 can come only from the lines.
  for (int row = 1; row <= 32; ++row)
    for (int col = 1; col <= 32; ++col) PutPixel(365 + col, 361 + row, uint16_t((col * 7 + row * 3) % 13));
  RebuildGrid();
  for (int16_t row = 1; row <= 32; ++row)
    for (int16_t col = 1; col <= 32; ++col) {
      const GridCell cell = CellAt(col, row);
      const uint16_t colour = uint16_t((col * 7 + row * 3) % 13);
      const Rect inside = CellInterior(cell);
      for (int y = inside.Y1; y <= inside.Y2; ++y)
        for (int x = inside.X1; x <= inside.X2; ++x) ASSERT_EQ(GetPixel(x, y), colour) << col << "," << row;
      EXPECT_EQ(GetPixel(cell.Left - 1, cell.Top - 1), 13);
      EXPECT_EQ(GetPixel(cell.Left + 9, cell.Top + 9), 13);
    }
  EXPECT_EQ(CurrentColour, (32 * 7 + 32 * 3) % 13);  // the last pixel's: the caller puts it right
}

// The left panel asks the buttons itself: with the right one held as well, no tool acts.
TEST_F(GridOnScreen, NoToolActsWhileTheRightButtonIsHeldToo) {
  for (const char* tool : {"PENCIL", "EMPTYBOX", "FILLBOX"})
    for (bool right : {false, true}) {
      SCOPED_TRACE(std::string(tool) + (right ? " with the right button" : ""));
      // The release is scripted because the test cannot let the button go itself while
      // LeftPanelClick is running.
      headless::Step release;
      release.What = headless::Step::Kind::Button;
      release.Button = 0;
      release.Down = false;
      headless::Start({}, {release});
      MouseInit();
      SetFillStyle(SolidFill, 15);
      Bar(EditGrid);
      Bar(PreviewArea);
      AllocateUndoImage();
      SetCurrentColour(4);
      CurrentTool = tool;
      mousedriver::OnButton(0, true);
      mousedriver::OnButton(1, right);
      MouseMoveTo(100, 200);
      MousePressed(LeftButton);
      MouseReleased(LeftButton);
      LeftPanelClick();
      mousedriver::OnButton(1, false);
      FreeUndoImage();
      // The mouse at (100, 200) is in column (100 - 14) / 10 + 1 = 9 and row (200 - 80) / 10 + 1 =
      // 13, whose centre is (99, 205). Without movement even a box tool colours just this cell.
      EXPECT_EQ(GetPixel(CellAt(9, 13).PreviewX, CellAt(9, 13).PreviewY), right ? 15 : 4);
      EXPECT_EQ(GetPixel(99, 205), right ? 15 : 4);
    }
}

}  // namespace
