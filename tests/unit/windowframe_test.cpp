#include "services/platform/window/windowframe.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "arrow_picture.h"
#include "services/platform/graph.h"

using namespace platform;
using namespace platform::windowframe;

namespace {

using Frame = std::vector<uint8_t>;

Frame Blank(uint8_t Colour = 0) { return Frame(static_cast<size_t>(ScreenWidth) * ScreenHeight, Colour); }
uint8_t& At(Frame& F, int X, int Y) { return F[static_cast<size_t>(Y) * ScreenWidth + X]; }

bool Covered(const std::vector<Area>& Areas, int X, int Y) {
  for (const Area& A : Areas)
    if (X >= A.X1 && X <= A.X2 && Y >= A.Y1 && Y <= A.Y2) return true;
  return false;
}

TEST(WindowFrame, ChangedAreasAreAboutWhatChanged) {
  const Frame Before = Blank();
  EXPECT_TRUE(ChangedAreas(Before.data(), Before.data()).empty());

  Frame One = Blank();
  At(One, 639, 479) = 3;
  EXPECT_EQ(ChangedAreas(One.data(), Before.data()), (std::vector<Area>{{639, 479, 639, 479}}));

  // A cell and its preview pixel far below: two small areas, not the span between them.
  Frame Cell = Blank();
  for (int y = 81; y <= 89; ++y)
    for (int x = 15; x <= 23; ++x) At(Cell, x, y) = 4;
  At(Cell, 366, 362) = 4;
  EXPECT_EQ(ChangedAreas(Cell.data(), Before.data()), (std::vector<Area>{{15, 81, 23, 89}, {366, 362, 366, 362}}));

  // Rows a few apart join, and the area is as wide as both.
  Frame Near = Blank();
  At(Near, 10, 100) = 1;
  At(Near, 30, 103) = 1;
  EXPECT_EQ(ChangedAreas(Near.data(), Before.data()), (std::vector<Area>{{10, 100, 30, 103}}));
}

TEST(WindowFrame, ManyChangesStayFewAreasAndMissNothing) {
  const Frame Before = Blank();
  Frame Striped = Blank();
  for (int y = 0; y < ScreenHeight; y += 10) At(Striped, y, y) = 9;  // 48 runs far apart
  const std::vector<Area> Areas = ChangedAreas(Striped.data(), Before.data());
  ASSERT_EQ(static_cast<int>(Areas.size()), MaxAreas);
  EXPECT_EQ(Areas.back().Y2, 470);

  std::mt19937 Random(7);
  for (int Round = 0; Round < 20; ++Round) {
    Frame Now = Blank();
    const int Changes = 1 + static_cast<int>(Random() % 200);
    for (int i = 0; i < Changes; ++i) At(Now, Random() % ScreenWidth, Random() % ScreenHeight) = 1 + Random() % 15;
    const std::vector<Area> Found = ChangedAreas(Now.data(), Before.data());
    EXPECT_LE(static_cast<int>(Found.size()), MaxAreas);
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x)
        if (At(Now, x, y) != 0) {
          ASSERT_TRUE(Covered(Found, x, y)) << x << "," << y << " in round " << Round;
        }
  }
}

TEST(WindowFrame, CursorAreaIsTheArrowCutAtTheEdges) {
  EXPECT_TRUE(CursorArea(Cursor{false, 10, 10}).Empty());
  EXPECT_EQ(CursorArea(Cursor{true, 10, 20}), (Area{10, 20, 10 + ArrowColumns - 1, 20 + ArrowRows - 1}));
  EXPECT_EQ(CursorArea(Cursor{true, 635, 470}), (Area{635, 470, 639, 479}));
}

TEST(WindowFrame, ACursorMoveRedrawsBothBoxesAndNoMore) {
  const Cursor At10{true, 10, 10}, Hidden{false, 10, 10};
  const Area Box10 = CursorArea(At10);
  EXPECT_TRUE(CursorChange(At10, At10).empty());
  EXPECT_EQ(CursorChange(At10, Hidden), std::vector<Area>{Box10});
  EXPECT_EQ(CursorChange(Hidden, At10), std::vector<Area>{Box10});
  // A step of a few pixels: one box around both.
  EXPECT_EQ(CursorChange(At10, Cursor{true, 13, 12}),
            (std::vector<Area>{{10, 10, 13 + ArrowColumns - 1, 12 + ArrowRows - 1}}));
  // A jump across the screen: the two boxes, not the span between them.
  const Cursor Far{true, 500, 400};
  EXPECT_EQ(CursorChange(At10, Far), (std::vector<Area>{Box10, CursorArea(Far)}));
}

// Window pixels around a scaled screen, so that any write outside the screen's place shows.
struct Window {
  static constexpr uint32_t Untouched = 0xDEADBEEF;
  int Scale, Pitch, Left = 3, Top = 2;
  std::vector<uint32_t> Pixels;
  explicit Window(int S) : Scale(S), Pitch(ScreenWidth * S + 7) {
    Pixels.assign(static_cast<size_t>(Pitch) * (ScreenHeight * S + 5), Untouched);
  }
  Target Into() { return Target{Pixels.data() + Top * Pitch + Left, Pitch, Scale}; }
  uint32_t Pixel(int WX, int WY) const { return Pixels[static_cast<size_t>(Top + WY) * Pitch + Left + WX]; }
};

constexpr uint32_t Palette[16] = {0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA,
                                  0xFFAA5500, 0xFFAAAAAA, 0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF,
                                  0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};

TEST(WindowFrame, AnAreaIsDrawnScaledWithTheCursorOverItAndNothingElse) {
  Frame F = Blank(3);
  for (int x = 0; x < ScreenWidth; ++x) At(F, x, 50) = static_cast<uint8_t>(x % 16);
  const Cursor C{true, 40, 45};
  const Area A{36, 44, 60, 70};
  for (int Scale : {1, 2, 3}) {
    Window W(Scale);
    DrawArea(F.data(), A, C, Palette, W.Into());
    for (int wy = -W.Top; wy < ScreenHeight * Scale + 3; ++wy) {
      for (int wx = -W.Left; wx < ScreenWidth * Scale + 4; ++wx) {
        const int x = wx / Scale, y = wy / Scale;
        const bool Inside = wx >= 0 && wy >= 0 && x >= A.X1 && x <= A.X2 && y >= A.Y1 && y <= A.Y2;
        uint32_t Want = Window::Untouched;
        if (Inside) {
          Want = Palette[ArrowOver(x - C.X, y - C.Y, At(F, x, y))];
        }
        ASSERT_EQ(W.Pixel(wx, wy), Want) << "window pixel " << wx << "," << wy << " at scale " << Scale;
      }
    }
  }
}

TEST(WindowFrame, TheCursorAtTheCornerStaysInsideTheScreen) {
  const Frame F = Blank(15);
  Window W(2);
  DrawArea(F.data(), Area{600, 440, 639, 479}, Cursor{true, 636, 476}, Palette, W.Into());
  EXPECT_EQ(W.Pixel(2 * 636, 2 * 476), Palette[0]) << "the arrow's tip";
  EXPECT_EQ(W.Pixel(2 * 637 + 1, 2 * 479 + 1), Palette[15]) << "inside the arrow, on the last row";
  EXPECT_EQ(W.Pixel(2 * 640, 2 * 476), Window::Untouched);
  EXPECT_EQ(W.Pixel(2 * 636, 2 * 480), Window::Untouched);
}

}  // namespace
