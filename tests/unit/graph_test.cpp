// The rasteriser's primitives, pixel by pixel on small areas of the screen.
#include "platform/graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <utility>

#include "graph_fixture.h"
#include "platform/headless/backend_headless.h"

using namespace platform;

namespace {

// ---------------------------------------------------------------- the graphics mode

TEST_F(GraphTest, InitGraphClearsTheScreenAndSetsTheDefaults) {
  // Every setting is moved away from its default and the screen is painted first, so that a value
  // InitGraph failed to reset would be noticed.
  SetColor(4);
  SetFillStyle(SolidFill, 2);
  SetLineStyle(SolidLn, 0, ThickWidth);
  SetWriteMode(XORPut);
  SetTextStyle(SansSerifFont, HorizDir, 4);
  SetTextJustify(CenterText, CenterText);
  MoveTo(50, 60);
  Bar(0, 0, 639, 479);

  // InitGraph takes driver and mode by reference and reports a failure through driver, so both
  // must be variables.
  int16_t driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_TRUE(GraphicsActive());
  const uint8_t* screen = FrameBuffer();
  // The frame buffer holds one byte per pixel, row after row, so counting zero bytes counts black
  // pixels.
  EXPECT_EQ(std::count(screen, screen + ScreenWidth * ScreenHeight, 0), ScreenWidth * ScreenHeight);
  EXPECT_EQ(GetColor(), 15);
  FillSettingsType fill{};
  GetFillSettings(fill);
  EXPECT_EQ(fill.Pattern, SolidFill);
  EXPECT_EQ(fill.Color, 15);
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
  EXPECT_EQ(GetGraphMode(), VGAHi);
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 479);

  // Default font at size 1, left/top: a full-block character covers exactly (0,0)-(7,7).
  EXPECT_EQ(TextWidth("AB"), 16);
  EXPECT_EQ(TextHeight("AB"), 8);
  OutTextXY(0, 0, "\xDB");
  Box cell = InkBounds(0, 0, 20, 20, 15);
  EXPECT_EQ(cell.Left, 0);
  EXPECT_EQ(cell.Top, 0);
  EXPECT_EQ(cell.Right, 7);
  EXPECT_EQ(cell.Bottom, 7);

  // Thin lines in copy mode: a line drawn twice stays, one pixel high.
  Line(10, 12, 14, 12);
  Line(10, 12, 14, 12);
  EXPECT_EQ(Take(9, 11, 7, 3), (Picture{"0000000", "0FFFFF0", "0000000"}));
}

TEST_F(GraphTest, InitGraphFailuresAreReportedOnceAndLeaveGraphicsOff) {
  // The fixture has graphics on, so it is switched off here: the GraphicsActive check below then
  // tells whether a failed call turned it on.
  CloseGraph();
  struct Case {
    headless::Options Opts;
    int16_t Driver, Mode, Expected;
  };
  headless::Options noVga, driverMissing;
  noVga.NoVga = true;
  driverMissing.GraphError = grFileNotFound;
  const Case cases[] = {
      {noVga, Detect, 0, grNotDetected},
      {driverMissing, VGA, VGAHi, grFileNotFound},
      {{}, 7, VGAHi, grInvalidDriver},
      {{}, VGA, 1, grInvalidMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected);
    headless::Start(c.Opts, {});
    int16_t driver = c.Driver, mode = c.Mode;
    InitGraph(driver, mode, "");
    // The error code arrives twice, in driver and in GraphResult. Reading GraphResult resets it to
    // grOk, so the order of these checks matters.
    EXPECT_EQ(driver, c.Expected);
    EXPECT_EQ(GraphResult(), c.Expected);
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_FALSE(GraphicsActive());
  }
}

TEST_F(GraphTest, DetectGraphFindsTheVgaOnlyWhenThereIsADisplay) {
  int16_t driver = 0, mode = 0;
  DetectGraph(driver, mode);
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(mode, VGAHi);
  headless::Options noVga;
  noVga.NoVga = true;
  headless::Start(noVga, {});
  DetectGraph(driver, mode);
  EXPECT_EQ(driver, grNotDetected);
}

TEST_F(GraphTest, ErrorMessages) {
  EXPECT_EQ(GraphErrorMsg(grOk), "No error");
  EXPECT_EQ(GraphErrorMsg(grNotDetected), "Graphics hardware not detected");
  EXPECT_EQ(GraphErrorMsg(grFileNotFound), "Device driver file not found");
  EXPECT_EQ(GraphErrorMsg(grInvalidMode), "Invalid graphics mode for selected driver");
  EXPECT_EQ(GraphErrorMsg(-99), "Graphics error");
}

TEST_F(GraphTest, CloseGraphKeepsThePicture) {
  PutPixel(3, 4, 9);
  CloseGraph();
  EXPECT_FALSE(GraphicsActive());
  EXPECT_EQ(FrameBuffer()[4 * ScreenWidth + 3], 9);
}

TEST_F(GraphTest, RegistrationsAnswerTheFontAndDriverNumbers) {
  EXPECT_EQ(RegisterBGIfont(SansSerifFontProc), SansSerifFont);
  EXPECT_EQ(RegisterBGIfont(SmallFontProc), SmallFont);
  EXPECT_EQ(RegisterBGIdriver(VgaDriverProc), VGA);
}

TEST_F(GraphTest, TheFrameVersionChangesWithThePixelsOnly) {
  // Ten bytes hold a 1 x 1 image: four of header, one for each of the four planes, and two
  // reserved.
  uint8_t block[10] = {};
  SetFillStyle(SolidFill, 4);
  Bar(0, 0, 7, 7);
  GetImage(0, 0, 0, 0, block);  // one red pixel
  SetFillStyle(SolidFill, 2);
  SetColor(5);
  // Each call draws in its own black area, so its first run must change pixels and its second must
  // not. The calls that draw from the current position set it themselves, otherwise the second run
  // would draw somewhere else.
  const std::function<void()> calls[] = {
      [] { Bar(20, 20, 21, 21); },
      [] { Bar3D(30, 30, 34, 34, 0, true); },
      [] { Rectangle(40, 40, 43, 43); },
      [] { Line(50, 50, 55, 55); },
      [] {
        MoveTo(60, 50);
        LineTo(70, 60);
      },
      [] { PutPixel(100, 1, 3); },
      [&] { PutImage(200, 5, block, CopyPut); },
      [] { OutTextXY(300, 0, "A"); },
      [] {
        MoveTo(400, 0);
        OutText("B");
      },
  };
  for (size_t i = 0; i < std::size(calls); ++i) {
    const uint64_t before = FrameVersion();
    calls[i]();
    const uint64_t drawn = FrameVersion();
    EXPECT_GT(drawn, before) << "call " << i;
    calls[i]();  // the same pixels again
    EXPECT_EQ(FrameVersion(), drawn) << "call " << i;
  }
}

TEST_F(GraphTest, AFigureDrawnAndTakenOffBetweenTwoLooksIsNoChange) {
  // The second XOR rectangle cancels the first before FrameVersion is asked again. The version
  // must therefore follow from the pixels found at each look, not from a count of drawing calls.
  const uint64_t before = FrameVersion();
  SetWriteMode(XORPut);
  SetColor(15);
  Rectangle(10, 10, 200, 150);
  Rectangle(10, 10, 200, 150);
  EXPECT_EQ(FrameVersion(), before);
  Rectangle(10, 10, 200, 150);
  EXPECT_GT(FrameVersion(), before) << "the band stays up";
}

TEST_F(GraphTest, AChangeAmongManyDrawingsFarApartIsSeen) {
  // More places than the frame keeps apart, each drawn with what is there already but one.
  for (int changed = 0; changed < 8; ++changed) {
    const uint64_t before = FrameVersion();
    // The eight points run diagonally from (0, 0) to (560, 420). Seven are written with the colour
    // they already have, and the one real change takes each place in turn, so a change lost at any
    // one of them is found.
    for (int i = 0; i < 8; ++i) PutPixel(80 * i, 60 * i, i == changed ? 9 : GetPixel(80 * i, 60 * i));
    EXPECT_GT(FrameVersion(), before) << "pixel " << changed;
    PutPixel(80 * changed, 60 * changed, 0);
    FrameVersion();
  }
}

TEST_F(GraphTest, ANewGraphicsModeIsANewFrameEvenWhenBlack) {
  // The screen is black before and after, so comparing pixels alone would show no difference.
  const uint64_t before = FrameVersion();
  CloseGraph();
  int16_t driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  EXPECT_GT(FrameVersion(), before);
}

// ---------------------------------------------------------------- bars and outlines

TEST_F(GraphTest, BarFillsBothCornersInEitherOrderWithoutOutlineOrWriteMode) {
  SetFillStyle(SolidFill, 2);
  Bar(0, 0, 5, 4);
  SetColor(14);
  // Neither setting may reach the bar: XOR would give 2 ^ 9 = 11, seen as "B", and an outline
  // would show as "E".
  SetWriteMode(XORPut);
  SetFillStyle(SolidFill, 9);
  Bar(4, 3, 1, 1);
  EXPECT_EQ(Take(0, 0, 6, 5), (Picture{"222222", "299992", "299992", "299992", "222222"}));
}

TEST_F(GraphTest, Bar3DAtDepthZeroIsABarWithItsWholeOutline) {
  // At depth 0 there is no top face to draw, so the flag must make no difference. The outline lies
  // on the corner pixels themselves and leaves 3 x 2 pixels of fill.
  for (bool top : {true, false}) {
    SCOPED_TRACE(top);
    SetFillStyle(SolidFill, 0);
    Bar(0, 0, 10, 10);
    SetColor(14);
    SetFillStyle(SolidFill, 1);
    Bar3D(5, 4, 1, 1, 0, top);
    EXPECT_EQ(Take(0, 0, 7, 6), (Picture{"0000000", "0EEEEE0", "0E111E0", "0E111E0", "0EEEEE0", "0000000"}));
  }
}

TEST_F(GraphTest, RectangleIsAnOutlineInTheDrawingColour) {
  SetColor(12);
  Rectangle(4, 3, 1, 1);
  EXPECT_EQ(Take(0, 0, 6, 5), (Picture{"000000", "0CCCC0", "0C00C0", "0CCCC0", "000000"}));
}

TEST_F(GraphTest, ThickRectangleWidensEverySideAcross) {
  SetColor(10);
  SetLineStyle(SolidLn, 0, ThickWidth);
  // Each side is widened by one pixel to both sides but not lengthened: the top covers x 2..8 and
  // y 1..3, the left side x 1..3 and y 2..7. That is why the outermost corner pixels, such as (1,
  // 1), stay black.
  Rectangle(2, 2, 8, 7);
  EXPECT_EQ(Take(0, 0, 11, 10), (Picture{
                                    "00000000000",
                                    "00AAAAAAA00",
                                    "0AAAAAAAAA0",
                                    "0AAAAAAAAA0",
                                    "0AAA000AAA0",
                                    "0AAA000AAA0",
                                    "0AAAAAAAAA0",
                                    "0AAAAAAAAA0",
                                    "00AAAAAAA00",
                                    "00000000000",
                                }));
}

TEST_F(GraphTest, LinesIncludeBothEndsAndFollowBresenham) {
  SetColor(3);
  // Five steps across and two down put two pixels on each row. The line is drawn from its far end,
  // and the steep one below has the same pattern with the axes exchanged.
  Line(5, 2, 0, 0);
  EXPECT_EQ(Take(0, 0, 6, 3), (Picture{"330000", "003300", "000033"}));
  Bar(0, 0, 9, 9);  // white
  Line(0, 0, 2, 5);
  EXPECT_EQ(Take(0, 0, 3, 6), (Picture{"3FF", "3FF", "F3F", "F3F", "FF3", "FF3"}));
}

TEST_F(GraphTest, ThickLinesAreThreePixelsAcrossTheirLongerAxis) {
  SetColor(10);
  SetLineStyle(SolidLn, 0, ThickWidth);
  Line(1, 2, 5, 2);
  EXPECT_EQ(Take(0, 0, 7, 5), (Picture{"0000000", "0AAAAA0", "0AAAAA0", "0AAAAA0", "0000000"}));

  SetFillStyle(SolidFill, 0);
  Bar(0, 0, 10, 10);
  Line(2, 1, 2, 4);
  EXPECT_EQ(Take(0, 0, 5, 6), (Picture{"00000", "0AAA0", "0AAA0", "0AAA0", "0AAA0", "00000"}));

  Bar(0, 0, 10, 10);
  // The thin line has y = 1 at x 1..2, y = 2 at x 3..4 and y = 3 at x 5..6. Each of its pixels
  // also gets the one above and the one below, so row 0 holds x 1..2 and row 2 holds x 1..6.
  Line(1, 1, 6, 3);
  EXPECT_EQ(Take(0, 0, 8, 6), (Picture{"0AA00000", "0AAAA000", "0AAAAAA0", "000AAAA0", "00000AA0", "00000000"}));
}

// XOR must touch every pixel of a figure exactly once: the pixels one XOR drawing changes
// are exactly those a copy drawing paints, and a second drawing gives the screen back.
TEST_F(GraphTest, XorFiguresChangeEachOfTheirPixelsOnceAndUndoThemselves) {
  struct Case {
    const char* Name;
    std::function<void(int, int)> Draw;  // at an origin
  };
  // The narrow rectangles are the hard cases. With one column both upright sides are the same
  // pixels, and two separate XOR lines would cancel out. With two columns the thick sides overlap.
  const Case figures[] = {
      {"rectangle", [](int x, int y) { Rectangle(x + 1, y + 1, x + 8, y + 6); }},
      {"one column", [](int x, int y) { Rectangle(x + 3, y + 6, x + 3, y + 1); }},
      {"one row", [](int x, int y) { Rectangle(x + 1, y + 3, x + 8, y + 3); }},
      {"one pixel", [](int x, int y) { Rectangle(x + 4, y + 4, x + 4, y + 4); }},
      {"two columns", [](int x, int y) { Rectangle(x + 3, y + 1, x + 4, y + 6); }},
      {"flat line", [](int x, int y) { Line(x + 1, y + 2, x + 9, y + 5); }},
      {"steep line", [](int x, int y) { Line(x + 2, y + 1, x + 5, y + 8); }},
  };
  // The figures reach at most 9 across and 8 down, one more when thick, so they fit in w x h.
  // Pictures are taken with a margin of one pixel, which also catches anything drawn outside.
  constexpr int w = 12, h = 10, copy = 100, xored = 200;
  for (int16_t thickness : {NormWidth, ThickWidth}) {
    for (const Case& f : figures) {
      SCOPED_TRACE(std::string(f.Name) + (thickness == ThickWidth ? " thick" : " thin"));
      SetFillStyle(SolidFill, 0);
      Bar(copy - 2, copy - 2, xored + w + 2, xored + h + 2);
      SetColor(13);
      SetLineStyle(SolidLn, 0, thickness);
      SetWriteMode(CopyPut);
      f.Draw(copy, copy);
      // On black ground in copy mode, the "D" digits (colour 13) form the mask of pixels that the
      // XOR drawing has to change.
      const Picture painted = Take(copy - 1, copy - 1, w + 2, h + 2);

      PaintNoise(xored - 1, xored - 1, w + 2, h + 2);
      const Picture before = Take(xored - 1, xored - 1, w + 2, h + 2);
      SetWriteMode(XORPut);
      f.Draw(xored, xored);
      const Picture once = Take(xored - 1, xored - 1, w + 2, h + 2);
      for (int r = 0; r < h + 2; ++r)
        for (int c = 0; c < w + 2; ++c) {
          const uint16_t was = HexDigit(before[r][c]);
          EXPECT_EQ(HexDigit(once[r][c]), painted[r][c] == 'D' ? was ^ 13 : was) << "at " << c << "," << r;
        }
      f.Draw(xored, xored);
      EXPECT_EQ(Take(xored - 1, xored - 1, w + 2, h + 2), before);
    }
  }
  SetWriteMode(CopyPut);
}

// ---------------------------------------------------------------- pixels, the current position, the edges

TEST_F(GraphTest, LineToDrawsFromTheCurrentPositionAndMovesIt) {
  MoveTo(1, 1);
  LineTo(4, 1);
  LineTo(4, 3);
  EXPECT_EQ(GetX(), 4);
  EXPECT_EQ(GetY(), 3);
  Line(0, 3, 1, 3);  // Line leaves the current position alone
  EXPECT_EQ(GetX(), 4);
  EXPECT_EQ(Take(0, 0, 6, 4), (Picture{"000000", "0FFFF0", "0000F0", "FF00F0"}));
}

TEST_F(GraphTest, PixelsIgnoreTheWriteModeAndOffScreenPixelsAreDropped) {
  SetWriteMode(XORPut);
  PutPixel(2, 2, 5);
  // 0x35 keeps its low four bits, 5. If the write mode counted, the second put would give 5 ^ 5 =
  // 0.
  PutPixel(2, 2, 0x35);  // only the colour bits count
  EXPECT_EQ(GetPixel(2, 2), 5);
  SetWriteMode(CopyPut);
  // 640 and 480 are the first values outside. In a buffer of consecutive rows an unchecked (640,
  // 0) would land on (0, 1).
  const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {640, 0}, {0, 480}, {INT_MIN, INT_MAX}};
  for (auto [x, y] : outside) {
    PutPixel(x, y, 7);
    EXPECT_EQ(GetPixel(x, y), 0);
  }
}

TEST_F(GraphTest, DrawingAcrossAndBeyondTheEdgesKeepsTheVisiblePart) {
  SetLineStyle(SolidLn, 0, ThickWidth);
  Rectangle(0, 0, 639, 479);
  // Half of the thick outline falls off the screen: of its three pixels across, 0 and 1 are left,
  // and 2 is already inside.
  EXPECT_EQ(GetPixel(0, 0), 15);
  EXPECT_EQ(GetPixel(639, 479), 15);
  EXPECT_EQ(GetPixel(1, 1), 15);
  EXPECT_EQ(GetPixel(2, 2), 0);

  SetLineStyle(SolidLn, 0, NormWidth);
  Line(-10, 5, 20, 5);
  EXPECT_EQ(Take(0, 4, 3, 3), (Picture{"FF0", "FFF", "FF0"}));
  // The halved limits keep the distance between the ends at exactly INT_MAX, so the test itself
  // asks for no length that overflows an int.
  Line(INT_MIN / 2, 100, INT_MAX / 2, 100);  // must not take a walk of two billion steps
  EXPECT_EQ(GetPixel(320, 100), 15);
  SetFillStyle(SolidFill, 4);
  Bar(-5, 470, 3, 600);
  // The fifth column is still the thick bottom side of the rectangle drawn above, which shows that
  // the bar stops at x = 3.
  EXPECT_EQ(Take(0, 478, 5, 2), (Picture{"4444F", "4444F"}));
  // These four have no check of their own: they lie wholly outside or cross the lower right
  // corner, and must simply return.
  Bar(700, 10, 650, 20);
  Bar3D(-20, -20, -10, -10, 0, true);
  OutTextXY(636, 476, "Tessera");
  OutTextXY(INT_MIN / 2, INT_MIN / 2, "x");
}

// ---------------------------------------------------------------- text

TEST_F(GraphTest, TextDrawsOnlyTheGlyphPixelsInCopyMode) {
  PaintNoise(0, 0, 20, 10);
  const Picture before = Take(0, 0, 20, 10);
  SetColor(1);
  SetWriteMode(XORPut);  // text is not affected
  OutTextXY(1, 1, "H");
  // The second "H" would wipe out the first if text obeyed XOR mode.
  OutTextXY(1, 1, "H");
  const Picture after = Take(0, 0, 20, 10);
  int changed = 0;
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 20; ++c)
      if (after[r][c] != before[r][c]) {
        ++changed;
        EXPECT_EQ(after[r][c], '1');
        EXPECT_TRUE(c >= 1 && c <= 8 && r >= 1 && r <= 8) << c << "," << r;
      }
  // Noise pixels that already had colour 1 do not count as changed, so only a lower bound can be
  // asked for.
  EXPECT_GT(changed, 10);
}

TEST_F(GraphTest, DefaultFontSizesScaleTheCell) {
  SetTextStyle(DefaultFont, HorizDir, 3);
  EXPECT_EQ(TextWidth("ab"), 48);
  EXPECT_EQ(TextHeight("ab"), 24);
  OutTextXY(10, 10, "\xDB");
  Box cell = InkBounds(0, 0, 60, 60, 15);
  EXPECT_EQ(cell.Left, 10);
  EXPECT_EQ(cell.Right, 33);
  EXPECT_EQ(cell.Top, 10);
  EXPECT_EQ(cell.Bottom, 33);
}

// Two full-block characters show the text's cell exactly.
TEST_F(GraphTest, JustificationPlacesTheTextAroundItsReferencePoint) {
  struct Case {
    int16_t Horiz, Vert;
    int Left, Top;
  };
  // The two characters cover 16 x 8 pixels. Centred on (100, 100) they start at 100 - 8 = 92 and
  // 100 - 4 = 96, and right and bottom justified at 84 and 92.
  const Case cases[] = {
      {LeftText, TopText, 100, 100},  {CenterText, CenterText, 92, 96}, {RightText, BottomText, 84, 92},
      {CenterText, TopText, 92, 100}, {LeftText, BottomText, 100, 92},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Horiz) + "/" + std::to_string(c.Vert));
    SetFillStyle(SolidFill, 0);
    Bar(50, 50, 150, 150);
    SetTextJustify(c.Horiz, c.Vert);
    OutTextXY(100, 100, "\xDB\xDB");
    const Box cell = InkBounds(50, 50, 100, 100, 15);
    EXPECT_EQ(cell.Left, c.Left);
    EXPECT_EQ(cell.Top, c.Top);
    EXPECT_EQ(cell.Right, c.Left + 15);
    EXPECT_EQ(cell.Bottom, c.Top + 7);
  }
}

// The slot numbers: "12" centred on the middle of a 32 x 32 box sits in the box's middle.
TEST_F(GraphTest, CentredTwoDigitNumberSitsInTheMiddleOfItsBox) {
  const int x = 392, y = 224;
  SetColor(0);
  SetFillStyle(SolidFill, 15);
  // The box has its outline one pixel outside the measured 32 x 32 area. It has the same colour 0
  // as the digits and would otherwise count as ink.
  Bar3D(x - 1, y - 1, x + 32, y + 32, 0, true);
  SetTextJustify(CenterText, CenterText);
  OutTextXY(x + 16, y + 16, "12");
  const Box ink = InkBounds(x, y, 32, 32, 0);
  ASSERT_FALSE(ink.Empty());
  // The text cell is 16 x 8 around (x + 16, y + 16), so it covers x + 8 to x + 23 and y + 12 to y
  // + 19.
  EXPECT_GE(ink.Left, x + 8);
  EXPECT_LE(ink.Right, x + 23);
  EXPECT_GE(ink.Top, y + 12);
  EXPECT_LE(ink.Bottom, y + 19);
}

TEST_F(GraphTest, OutTextMovesTheCurrentPositionOnlyWhenLeftJustified) {
  struct Case {
    int16_t Font, Horiz, Vert;
    bool Moves;
  };
  const Case cases[] = {
      {DefaultFont, LeftText, TopText, true},    {DefaultFont, LeftText, BottomText, true},
      {DefaultFont, CenterText, TopText, false}, {DefaultFont, RightText, TopText, false},
      {SansSerifFont, LeftText, TopText, true},  {SmallFont, CenterText, CenterText, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Font) + ":" + std::to_string(c.Horiz) + "/" + std::to_string(c.Vert));
    SetTextStyle(c.Font, HorizDir, c.Font == DefaultFont ? 1 : 4);
    SetTextJustify(c.Horiz, c.Vert);
    MoveTo(10, 200);
    OutText("Ab");
    EXPECT_EQ(GetX(), c.Moves ? 10 + TextWidth("Ab") : 10);
    EXPECT_EQ(GetY(), 200);
  }
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetTextJustify(LeftText, TopText);
  MoveTo(10, 20);
  OutText("AB");
  // Two characters of 8 pixels move the position from 10 to 26, and OutTextXY then leaves it
  // there.
  EXPECT_EQ(GetX(), 26);
  OutTextXY(0, 0, "AB");
  EXPECT_EQ(GetX(), 26);
  // OutText drew at the old position, as OutTextXY would have.
  const Picture atPosition = Take(10, 20, 16, 8);
  SetFillStyle(SolidFill, 0);
  Bar(0, 300, 40, 320);
  OutTextXY(10, 300, "AB");
  EXPECT_EQ(Take(10, 300, 16, 8), atPosition);
}

TEST_F(GraphTest, StrokedTextHangsFromItsCapLineWhenTopJustified) {
  for (int16_t font : {SansSerifFont, SmallFont}) {
    SCOPED_TRACE(font);
    SetFillStyle(SolidFill, 0);
    Bar(0, 0, 300, 300);
    SetTextStyle(font, HorizDir, 4);
    OutTextXY(100, 100, "H");
    const Box ink = InkBounds(0, 0, 300, 300, 15);
    EXPECT_EQ(ink.Top, 100);
    // Ink bounds are inclusive, so an "H" covers TextHeight + 1 rows: for stroked fonts the height
    // is the distance from the top row to the bottom one.
    EXPECT_EQ(ink.Bottom, 100 + TextHeight("H"));
    EXPECT_GE(ink.Left, 100);
    EXPECT_LE(ink.Right, 100 + TextWidth("H"));
  }
}

TEST_F(GraphTest, StrokedFontsGrowWithTheirSize) {
  for (int16_t font : {SansSerifFont, SmallFont}) {
    SCOPED_TRACE(font);
    SetTextStyle(font, HorizDir, 4);
    const int width4 = TextWidth("Tessera"), height4 = TextHeight("Tessera");
    SetTextStyle(font, HorizDir, 8);
    // Size 8 is 2.5 times size 4, not twice. The tolerance is needed because sizes are whole
    // pixels, and a rounding at size 4 counts 2.5 times here.
    EXPECT_NEAR(TextWidth("Tessera"), 2.5 * width4, 2);
    EXPECT_NEAR(TextHeight("Tessera"), 2.5 * height4, 2);
    SetTextStyle(font, HorizDir, 1);
    EXPECT_LT(TextWidth("Tessera"), width4);
  }
}

TEST_F(GraphTest, TitleFitsTheTitleBar) {
  SetFillStyle(SolidFill, 1);
  Bar3D(0, 0, 639, 44, 0, true);
  // The colour is set after the bar, whose outline would otherwise be in 14 too and be measured as
  // part of the title.
  SetColor(14);
  SetTextStyle(SansSerifFont, HorizDir, 4);
  EXPECT_GE(TextHeight("Tessera"), 30);
  EXPECT_LE(TextHeight("Tessera"), 36);
  OutTextXY(120, 4, "Tessera");
  const Box ink = InkBounds(0, 0, 640, 480, 14);
  EXPECT_GE(ink.Top, 4);
  EXPECT_LE(ink.Bottom, 43);
  EXPECT_GE(ink.Left, 120);
  EXPECT_LE(ink.Right, 594);
}

TEST_F(GraphTest, DialogLabelsFitTheirButtons) {
  struct Case {
    const char* Text;
    int X, Y;
    int Left, Top, Right, Bottom;  // the button
  };
  const Case labels[] = {
      {"Enter a New Path", 314, 166, 300, 156, 480, 197},
      {"Load", 323, 208, 300, 197, 390, 239},
      {"Cancel", 408, 208, 390, 197, 480, 239},
  };
  SetTextStyle(SmallFont, HorizDir, 6);
  EXPECT_LE(TextWidth("Enter a New Path"), 150);
  EXPECT_GE(TextHeight("Enter a New Path"), 10);
  EXPECT_LE(TextHeight("Enter a New Path"), 14);
  SetColor(9);
  for (const Case& c : labels) {
    SCOPED_TRACE(c.Text);
    OutTextXY(c.X, c.Y, c.Text);
    const Box ink = InkBounds(0, 0, 640, 480, 9);
    // The comparisons are strict because the button's border runs along these coordinates, and the
    // label must not touch it.
    EXPECT_GT(ink.Left, c.Left);
    EXPECT_GT(ink.Top, c.Top);
    EXPECT_LT(ink.Right, c.Right);
    EXPECT_LT(ink.Bottom, c.Bottom);
    SetFillStyle(SolidFill, 0);
    // The screen is cleared after each label, since the ink search covers all of it and would
    // include the labels before.
    Bar(0, 0, 639, 479);
  }
}

TEST_F(GraphTest, UnknownFontsAreRefusedAndTheStyleKept) {
  SetTextStyle(SmallFont, HorizDir, 6);
  const uint16_t width = TextWidth("Load");
  // The two refusals differ: TriplexFont is a known number whose font cannot be had, while 42 is
  // no font number at all. The unchanged width at the end shows that both the font and its size
  // survived.
  SetTextStyle(TriplexFont, HorizDir, 4);
  EXPECT_EQ(GraphResult(), grFontNotFound);
  SetTextStyle(42, HorizDir, 4);
  EXPECT_EQ(GraphResult(), grInvalidFontNum);
  EXPECT_EQ(TextWidth("Load"), width);
}

}  // namespace
