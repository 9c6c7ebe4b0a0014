#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "editor_picture.h"
#include "replay_run.h"

namespace {

using Cells = std::set<std::pair<int, int>>;
using Tones = std::vector<std::pair<int, int>>;
const std::pair<int, int> Click{2000, 25};

// A white picture with the given cells in colour.
Picture With(const Cells& cells, int colour = 0) {
  Picture p;
  for (auto [col, row] : cells) p.At(col, row) = colour;
  return p;
}

bool InMarkerStrip(int x, int y) { return 15 <= x && x <= 151 && 415 <= y && y <= 429; }

TEST(ToolSelection, TheMarkerMovesAboveTheButtonAndNothingElseChanges) {
  struct Case {
    const char* Name;
    std::string Script;
    int Marked;
  } cases[] = {
      {"empty box", ClickButton(EmptyBoxButton), 2},
      {"fill box", ClickButton(FillBoxButton), 3},
      {"the same tool twice", ClickButton(EmptyBoxButton) + ClickButton(EmptyBoxButton), 2},
      {"back to the pencil", ClickButton(FillBoxButton) + ClickButton(PencilButton), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReplayRun run = Replay(c.Script);
    EXPECT_TRUE(run.Tones.empty());
    int elsewhere = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (!InMarkerStrip(x, y)) elsewhere += run.Pixel(x, y) != StartScreen()[y * 640 + x];
    EXPECT_EQ(elsewhere, 0);
    for (int button = 1; button <= 3; ++button) {
      const int x1 = 20 + 33 * (button - 1), x2 = x1 + 32;
      const bool marked = button == c.Marked;
      EXPECT_EQ(run.Pixel(x1 + 5, 422), marked ? 12 : 1) << button;
      EXPECT_EQ(run.Pixel(x1, 420) == 14 && run.Pixel(x2, 424) == 14, marked) << button;
    }
    EXPECT_EQ(run.Pixel(15, 415), 1);
    EXPECT_EQ(run.Pixel(14, 414), 14);  // the strip's own outline stays
  }
}

TEST(Pencil, PaintsTheCellUnderEverySampleUntilTheReleaseOrTheGridsEdge) {
  struct Case {
    const char* Name;
    std::string Script;
    Cells Painted;
  } cases[] = {
      {"press and release in one cell", ClickCell(5, 6), {{5, 6}}},
      {"a grid line belongs to the cell right of and below it",
       "click 24 90\nclick 23 89\nclick 334 400\n",
       {{2, 2}, {1, 1}, {32, 32}}},
      {"samples far apart are not joined", DragCells(2, 2, 30, 2, 2), {{2, 2}, {16, 2}, {30, 2}}},
      {"one sample a cell", DragCells(2, 5, 6, 5, 4), {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
      // Back in the grid with the button still held, nothing paints.
      {"leaving the grid ends the stroke",
       "move 100 200\ndown\nmove 330 200\nmove 338 200\nmove 200 250\nup\n",
       {{9, 13}, {32, 13}}},
      {"the right button changes nothing in a stroke",
       "move 100 200\ndown\ndown right\nmove 150 200\nup right\nmove 200 200\nup\n",
       {{9, 13}, {14, 13}, {19, 13}}},
      {"a right click paints nothing", ClickCell(5, 6).substr(0, 12) + " right\n", {}},
      {"both held, left let go first: no click", "move 100 200\ndown right\ndown left\nup left\nup right\n", {}},
      {"both held, right let go first: the click starts",
       "move 100 200\ndown right\ndown left\nup right\nup left\n",
       {{9, 13}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReplayRun run = Replay(c.Script);
    EXPECT_EQ(PreviewOf(run.Screen), With(c.Painted)) << PreviewOf(run.Screen).Text();
    EXPECT_TRUE(run.Tones.empty());
  }
}

TEST(Pencil, AStrokeReleasedOverAnotherRegionPaintsAndThenThatRegionAnswers) {
  // Out of the grid onto a swatch: up to the edge, then the colour under the release. Each test
  // reaches the edge cell inside the grid first: whether the sample that finds the cursor out
  // paints its nearest edge cell too depends on which of the loop's readings sees the move.
  const ReplayRun swatch = Replay("move 300 200\ndown\nmove 330 96\nmove 400 96\nmove 410 96\nup\n");
  EXPECT_EQ(PreviewOf(swatch.Screen), With({{29, 13}, {32, 2}}));
  EXPECT_EQ(CurrentColourOf(swatch.Screen), 1);
  EXPECT_EQ(swatch.Tones, Tones{Click});

  // Onto the fill button: the fill runs, and takes its own undo copy after the stroke.
  const ReplayRun fill = Replay(
      ChooseColour(4) + "move 300 200\ndown\nmove 190 395\nmove 190 451\nmove 168 451\nup\nscreenshot filled.png\n" +
      ClickButton(UndoButton));
  Picture red;
  for (int& c : red.Pixels) c = 4;
  EXPECT_EQ(PreviewOf(fill.Shot("filled.png")), red);
  EXPECT_EQ(PreviewOf(fill.Screen), With({{29, 13}, {18, 32}}, 4));

  // The stroke puts the cursor back on its last cell: a release without a move after leaving
  // the grid falls there, not on the swatch.
  const ReplayRun back = Replay("move 300 200\ndown\nmove 330 96\nmove 400 96\nup\n");
  EXPECT_EQ(PreviewOf(back.Screen), With({{29, 13}, {32, 2}}));
  EXPECT_EQ(CurrentColourOf(back.Screen), 0);
  EXPECT_TRUE(back.Tones.empty());
}

TEST(Pencil, EachStrokeTakesOneUndoCopyBeforeItPaints) {
  const ReplayRun run =
      Replay(DragCells(2, 2, 8, 2, 6) + ChooseColour(4) + DragCells(2, 4, 2, 9, 5) + "screenshot both.png\n" +
             ClickButton(UndoButton) + "screenshot once.png\n" + ClickButton(UndoButton));
  const Picture first = With({{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}});
  Picture both = first;
  for (int row = 4; row <= 9; ++row) both.At(2, row) = 4;
  EXPECT_EQ(PreviewOf(run.Shot("both.png")), both);
  EXPECT_EQ(PreviewOf(run.Shot("once.png")), first);
  EXPECT_EQ(PreviewOf(run.Screen), first);  // one level: a second undo brings the same back
}

// The cells on the edge of, or inside, the rectangle of cells between two corners.
Cells BoxCells(int c1, int r1, int c2, int r2, bool filled) {
  Cells cells;
  const int left = std::min(c1, c2), right = std::max(c1, c2), top = std::min(r1, r2), bottom = std::max(r1, r2);
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col)
      if (filled || col == left || col == right || row == top || row == bottom) cells.insert({col, row});
  return cells;
}

TEST(Boxes, PaintTheRectangleOfCellsFromThePressToTheRelease) {
  struct Case {
    const char* Name;
    int C1, R1, C2, R2;
    size_t Outline, Filled;  // cells painted by each tool
  } cases[] = {
      {"one cell", 7, 7, 7, 7, 1, 1},
      {"dragged up and left", 5, 7, 2, 3, 14, 20},
      {"dragged down and right", 2, 3, 5, 7, 14, 20},
      {"one row", 3, 4, 8, 4, 6, 6},
      {"one column", 6, 9, 6, 2, 8, 8},
      {"the whole grid", 1, 1, 32, 32, 124, 1024},
  };
  for (const Case& c : cases)
    for (bool filled : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (filled ? ", fill box" : ", empty box"));
      const ReplayRun run = Replay(ClickButton(filled ? FillBoxButton : EmptyBoxButton) + ChooseColour(2) +
                                   DragCells(c.C1, c.R1, c.C2, c.R2));
      const Cells cells = BoxCells(c.C1, c.R1, c.C2, c.R2, filled);
      EXPECT_EQ(cells.size(), filled ? c.Filled : c.Outline);
      EXPECT_EQ(PreviewOf(run.Screen), With(cells, 2)) << PreviewOf(run.Screen).Text();
      EXPECT_EQ(GridLinePixelsNotIn(run.Screen, 0), 0);  // the rubber band left no trace
      EXPECT_EQ(run.Tones, Tones{Click});
    }
}

TEST(Boxes, AReleaseOnAGridLineEndsInTheCellRightOfAndBelowIt) {
  const ReplayRun run = Replay(ClickButton(FillBoxButton) + "move 59 125\ndown\nmove 70 128\nmove 84 130\nup\n");
  EXPECT_EQ(PreviewOf(run.Screen), With(BoxCells(5, 5, 8, 6, true)));
}

TEST(Boxes, TheRubberBandShowsWhileTheButtonIsHeld) {
  const ReplayRun run = Replay(ClickButton(EmptyBoxButton) + MoveToCell(5, 5) + "down\n" + MoveToCell(12, 10) +
                               "screenshot band.png\nup\n");
  const std::vector<uint8_t> band = run.Shot("band.png");
  ASSERT_FALSE(band.empty());
  auto at = [&](int x, int y) { return band[y * 640 + x]; };
  // White XOR: white cells turn black, black grid lines white, three pixels wide from centre to centre.
  for (int y : {124, 125, 126}) {
    EXPECT_EQ(at(70, y), 0);
    EXPECT_EQ(at(94, y), 15);
  }
  EXPECT_EQ(at(129, 145), 0);
  EXPECT_EQ(at(129, 140), 15);
  EXPECT_EQ(at(70, 128), 15);  // outside the band
  EXPECT_EQ(PreviewOf(band), Picture{});
  EXPECT_EQ(PreviewOf(run.Screen), With(BoxCells(5, 5, 12, 10, false)));
}

TEST(Boxes, LeavingTheGridCancelsTheDrag) {
  // A dot first, so that the undo copy is known: white.
  const std::string dot = ClickCell(20, 20) + ClickButton(FillBoxButton);
  const ReplayRun back =
      Replay(dot + MoveToCell(5, 5) + "down\nmove 200 200\nmove 338 200\nmove 200 250\nup\nscreenshot after.png\n" +
             ClickButton(UndoButton));
  EXPECT_EQ(PreviewOf(back.Shot("after.png")), With({{20, 20}}));
  EXPECT_EQ(PreviewOf(back.Screen), Picture{});  // the cancelled drag took no copy
  EXPECT_EQ(back.Tones, Tones{});

  // Released over a swatch: nothing painted, and the swatch answers.
  const ReplayRun swatch = Replay(dot + MoveToCell(5, 5) + "down\nmove 338 200\nmove 410 96\nup\n");
  EXPECT_EQ(PreviewOf(swatch.Screen), With({{20, 20}}));
  EXPECT_EQ(CurrentColourOf(swatch.Screen), 1);
  EXPECT_EQ(swatch.Tones, Tones{Click});

  // The cursor is put on the last cell sampled: a press there without a move paints that cell.
  const ReplayRun cursor = Replay(dot + MoveToCell(5, 5) + "down\nmove 330 200\nmove 338 200\nup\ndown\nup\n");
  EXPECT_EQ(PreviewOf(cursor.Screen), With({{20, 20}, {32, 13}}));
}

TEST(Boxes, UndoPutsBackThePictureFromBeforeTheBox) {
  const ReplayRun run = Replay(ClickCell(3, 3) + ClickButton(FillBoxButton) + DragCells(2, 2, 9, 9) +
                               ClickButton(UndoButton) + "screenshot once.png\n" + ClickButton(UndoButton));
  EXPECT_EQ(PreviewOf(run.Shot("once.png")), With({{3, 3}}));
  EXPECT_EQ(PreviewOf(run.Screen), With({{3, 3}}));
}

}  // namespace
