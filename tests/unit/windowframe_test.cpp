/*
 * Checks how the window is redrawn: which areas of a 640 by 480 frame have changed, what a cursor
 * move touches, and how an area is painted into window pixels at a whole or a fractional scale.
 * Frames hold one colour index per byte, row by row, and an Area includes both its corners. The
 * painting tests fill a buffer with a marker value, draw through a Target that points into it, and
 * compare the pixels with a computed value or with a second picture drawn whole.
 */
#include "platform/screen/windowframe.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "arrow_picture.h"
#include "platform/graph.h"

using namespace platform;
using namespace platform::windowframe;

namespace {

using Frame = std::vector<uint8_t>;

Frame Blank(uint8_t colour = 0) { return Frame(static_cast<size_t>(ScreenWidth) * ScreenHeight, colour); }
uint8_t& At(Frame& f, int x, int y) { return f[static_cast<size_t>(y) * ScreenWidth + x]; }

bool Covered(const std::vector<Area>& areas, int x, int y) {
  for (const Area& a : areas)
    if (x >= a.X1 && x <= a.X2 && y >= a.Y1 && y <= a.Y2) return true;
  return false;
}

TEST(WindowFrame, ChangedAreasAreAboutWhatChanged) {
  const Frame before = Blank();
  EXPECT_TRUE(ChangedAreas(before.data(), before.data()).empty());

  Frame one = Blank();
  At(one, 639, 479) = 3;
  EXPECT_EQ(ChangedAreas(one.data(), before.data()), (std::vector<Area>{{639, 479, 639, 479}}));

  // A cell and its preview pixel far below: two small areas, not the span between them.
  Frame cell = Blank();
  for (int y = 81; y <= 89; ++y)
    for (int x = 15; x <= 23; ++x) At(cell, x, y) = 4;
  At(cell, 366, 362) = 4;
  EXPECT_EQ(ChangedAreas(cell.data(), before.data()), (std::vector<Area>{{15, 81, 23, 89}, {366, 362, 366, 362}}));

  // The whole grid and the preview beside it: two areas, not the strip between them.
  Frame grid = Blank();
  for (int y = 81; y <= 399; ++y)
    for (int x = 15; x <= 333; ++x) At(grid, x, y) = 5;
  // The preview shares rows 362 to 393 with the grid, so splitting by rows alone cannot part them;
  // the 32 empty columns from 334 to 365 have to.
  for (int y = 362; y <= 393; ++y)
    for (int x = 366; x <= 397; ++x) At(grid, x, y) = 5;
  EXPECT_EQ(ChangedAreas(grid.data(), before.data()), (std::vector<Area>{{15, 81, 333, 399}, {366, 362, 397, 393}}));

  // Rows a few apart join, and the area is as wide as both.
  Frame near = Blank();
  At(near, 10, 100) = 1;
  At(near, 30, 103) = 1;
  EXPECT_EQ(ChangedAreas(near.data(), before.data()), (std::vector<Area>{{10, 100, 30, 103}}));
}

TEST(WindowFrame, ManyChangesStayFewAreasAndMissNothing) {
  const Frame before = Blank();
  Frame striped = Blank();
  for (int y = 0; y < ScreenHeight; y += 10) At(striped, y, y) = 9;  // 48 runs far apart
  const std::vector<Area> areas = ChangedAreas(striped.data(), before.data());
  // A mismatch has to stop the test, since back() on an empty vector is undefined. The last area
  // reaching row 470 shows that the runs beyond the limit were joined in, not dropped.
  ASSERT_EQ(static_cast<int>(areas.size()), MaxAreas);
  EXPECT_EQ(areas.back().Y2, 470);

  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    Frame now = Blank();
    const int changes = 1 + static_cast<int>(random() % 200);
    // Colours run from 1 to 15, never the 0 of the blank frame, so in the check below a pixel that
    // is not 0 is a changed one.
    for (int i = 0; i < changes; ++i)
      At(now, static_cast<int>(random() % ScreenWidth), static_cast<int>(random() % ScreenHeight)) =
          static_cast<uint8_t>(1 + random() % 15);
    const std::vector<Area> found = ChangedAreas(now.data(), before.data());
    EXPECT_LE(static_cast<int>(found.size()), MaxAreas);
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x)
        if (At(now, x, y) != 0) {
          ASSERT_TRUE(Covered(found, x, y)) << x << "," << y << " in round " << round;
        }
  }
}

TEST(WindowFrame, CursorAreaIsTheArrowCutAtTheEdges) {
  EXPECT_TRUE(CursorArea(Cursor{false, 10, 10}).Empty());
  EXPECT_EQ(CursorArea(Cursor{true, 10, 20}), (Area{10, 20, 10 + ArrowColumns - 1, 20 + ArrowRows - 1}));
  EXPECT_EQ(CursorArea(Cursor{true, 635, 470}), (Area{635, 470, 639, 479}));
}

TEST(WindowFrame, ACursorMoveRedrawsBothBoxesAndNoMore) {
  const Cursor at10{true, 10, 10}, hidden{false, 10, 10};
  const Area box10 = CursorArea(at10);
  EXPECT_TRUE(CursorChange(at10, at10).empty());
  // Showing or hiding the cursor touches one box; a move has to restore the old place as well as
  // draw the new.
  EXPECT_EQ(CursorChange(at10, hidden), std::vector<Area>{box10});
  EXPECT_EQ(CursorChange(hidden, at10), std::vector<Area>{box10});
  // A step of a few pixels: one box around both.
  EXPECT_EQ(CursorChange(at10, Cursor{true, 13, 12}),
            (std::vector<Area>{{10, 10, 13 + ArrowColumns - 1, 12 + ArrowRows - 1}}));
  // A jump across the screen: the two boxes, not the span between them.
  const Cursor far{true, 500, 400};
  EXPECT_EQ(CursorChange(at10, far), (std::vector<Area>{box10, CursorArea(far)}));
}

// Window pixels around a scaled screen, so that any write outside the screen's place shows.
struct Window {
  static constexpr uint32_t Untouched = 0xDEADBEEF;
  // The pitch leaves 3 pixels left and 4 right of the screen, and the height 2 above and 3 below,
  // so a small overrun lands in the buffer where the test can see it.
  int Scale, Pitch, Left = 3, Top = 2;
  std::vector<uint32_t> Pixels;
  explicit Window(int s) : Scale(s), Pitch(ScreenWidth * s + 7) {
    Pixels.assign(static_cast<size_t>(Pitch) * (ScreenHeight * s + 5), Untouched);
  }
  // Starts at the screen's top left corner, not the buffer's, and points into Pixels, so the
  // Window has to outlive the Target.
  Target Into() { return Target{Pixels.data() + Top * Pitch + Left, Pitch, Scale}; }
  uint32_t Pixel(int wx, int wy) const { return Pixels[static_cast<size_t>(Top + wy) * Pitch + Left + wx]; }
};

constexpr uint32_t Palette[16] = {0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA,
                                  0xFFAA5500, 0xFFAAAAAA, 0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF,
                                  0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};

TEST(WindowFrame, AnAreaIsDrawnScaledWithTheCursorOverItAndNothingElse) {
  Frame f = Blank(3);
  // Row 50 lies within the area and runs through all 16 colours, so a shift of one column shows
  // there, which the plain rows would hide.
  for (int x = 0; x < ScreenWidth; ++x) At(f, x, 50) = static_cast<uint8_t>(x % 16);
  const Cursor c{true, 40, 45};
  const Area a{36, 44, 60, 70};
  for (int scale : {1, 2, 3}) {
    Window w(scale);
    DrawArea(f.data(), a, c, Palette, w.Into());
    for (int wy = -w.Top; wy < ScreenHeight * scale + 3; ++wy) {
      for (int wx = -w.Left; wx < ScreenWidth * scale + 4; ++wx) {
        // Division rounds towards zero, so at scale 2 window column -1 gives x = 0; testing wx and
        // wy against 0 keeps the margin from counting as screen.
        const int x = wx / scale, y = wy / scale;
        const bool inside = wx >= 0 && wy >= 0 && x >= a.X1 && x <= a.X2 && y >= a.Y1 && y <= a.Y2;
        uint32_t want = Window::Untouched;
        if (inside) {
          want = Palette[ArrowOver(x - c.X, y - c.Y, At(f, x, y))];
        }
        ASSERT_EQ(w.Pixel(wx, wy), want) << "window pixel " << wx << "," << wy << " at scale " << scale;
      }
    }
  }
}

TEST(WindowFrame, TheCursorAtTheCornerStaysInsideTheScreen) {
  const Frame f = Blank(15);
  Window w(2);
  DrawArea(f.data(), Area{600, 440, 639, 479}, Cursor{true, 636, 476}, Palette, w.Into());
  EXPECT_EQ(w.Pixel(2 * 636, 2 * 476), Palette[0]) << "the arrow's tip";
  EXPECT_EQ(w.Pixel(2 * 637 + 1, 2 * 479 + 1), Palette[15]) << "inside the arrow, on the last row";
  // The first window column right of the screen and the first row below it, where the rest of the
  // arrow would land if it were not cut.
  EXPECT_EQ(w.Pixel(2 * 640, 2 * 476), Window::Untouched);
  EXPECT_EQ(w.Pixel(2 * 636, 2 * 480), Window::Untouched);
}

}  // namespace

namespace {

// The sharp mode: a picture of width x height window pixels, drawn whole or by areas.
struct SharpPicture {
  int Width, Height;
  SharpAxis Columns = SharpScaling(ScreenWidth, Width), Rows = SharpScaling(ScreenHeight, Height);
  std::vector<uint32_t> Pixels = std::vector<uint32_t>(static_cast<size_t>(Width) * Height, 0xDEADBEEF);
  // Hands out pointers to this object's own members, so the picture must neither go away nor move
  // while the Target is in use.
  Target Into() {
    Target t;
    t.Pixels = Pixels.data();
    t.Pitch = Width;
    t.Columns = &Columns;
    t.Rows = &Rows;
    return t;
  }
};

constexpr uint32_t Grey16[16] = {0x000000, 0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666, 0x777777,
                                 0x888888, 0x999999, 0xAAAAAA, 0xBBBBBB, 0xCCCCCC, 0xDDDDDD, 0xEEEEEE, 0xFFFFFF};

TEST(WindowFrame, SharpScalingAtAWholeScaleIsThatScale) {
  const SharpAxis axis = SharpScaling(ScreenWidth, 3 * ScreenWidth);
  // Window column 7 must take screen column 2, which is 7 / 3 rounded down, with the same Share of
  // 256 as the other columns.
  int wrong = 0;
  for (int w = 0; w < 3 * ScreenWidth; ++w)
    wrong += axis.First[static_cast<size_t>(w)] != w / 3 || axis.Share[static_cast<size_t>(w)] != 256;
  EXPECT_EQ(wrong, 0);
}

// Redrawing one area over the old picture must give the same pixels as drawing the new frame
// whole, edges included. None of the sizes is a whole multiple of the screen: at 1024 a screen
// pixel is 1.6 window pixels wide, so window pixel 1 spans 0.625 to 1.25 and touches screen pixels
// 0 and 1.
TEST(WindowFrame, ASharpAreaRedrawnIsTheWholePictureDrawnAgain) {
  std::mt19937 random(7);
  Frame before = Blank(), after;
  for (uint8_t& p : before) p = static_cast<uint8_t>(random() % 16);
  const Area changes[] = {{0, 0, 0, 0}, {639, 479, 639, 479}, {100, 37, 117, 38}, {3, 200, 600, 200}, {55, 1, 55, 478}};
  for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{1200, 900}, std::pair{777, 583}}) {
    for (const Area& a : changes) {
      after = before;
      // 15 minus a colour is never that same colour, as 15 is odd, so each pixel of the area
      // changes: 7 becomes 8.
      for (int y = a.Y1; y <= a.Y2; ++y)
        for (int x = a.X1; x <= a.X2; ++x) At(after, x, y) = static_cast<uint8_t>(15 - At(after, x, y));
      SharpPicture redrawn{width, height}, whole{width, height};
      const Area all{0, 0, ScreenWidth - 1, ScreenHeight - 1};
      DrawArea(before.data(), all, Cursor{}, Grey16, redrawn.Into());
      DrawArea(after.data(), a, Cursor{}, Grey16, redrawn.Into());
      DrawArea(after.data(), all, Cursor{}, Grey16, whole.Into());
      EXPECT_EQ(redrawn.Pixels, whole.Pixels) << width << "x" << height << ", area at " << a.X1 << "," << a.Y1;
      // What the area's redraw sends covers every window pixel that changed.
      const Span across = WindowSpan(a.X1, a.X2, 1, &whole.Columns), down = WindowSpan(a.Y1, a.Y2, 1, &whole.Rows);
      SharpPicture old{width, height};
      DrawArea(before.data(), all, Cursor{}, Grey16, old.Into());
      int outside = 0;
      for (int wy = 0; wy < height; ++wy)
        for (int wx = 0; wx < width; ++wx) {
          const size_t i = static_cast<size_t>(wy) * width + wx;
          const bool sent = wx >= across.First && wx < across.First + across.Count && wy >= down.First &&
                            wy < down.First + down.Count;
          // Only a changed pixel outside the spans counts as an error; sending an unchanged one is
          // allowed.
          outside += !sent && old.Pixels[i] != whole.Pixels[i];
        }
      EXPECT_EQ(outside, 0) << width << "x" << height;
    }
  }
}

}  // namespace
