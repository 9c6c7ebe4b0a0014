// The about box: what it shows, what closes it, and the screen it leaves.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "replay_run.h"
#include "screen_map.h"

namespace {

using Tones = std::vector<std::pair<int, int>>;
const std::pair<int, int> Click{2000, 25};

// Reads six pixels: two on the yellow edge, one on the blue ground, one on the red of "Ok" and one
// in each black shadow. A test that needs more than "the box is up" must check the rest itself.
bool AboutShown(const std::vector<uint8_t>& s) {
  return At(s, 0, 44) == 14 && At(s, 220, 100) == 14 && At(s, 100, 50) == 1 && At(s, 150, 95) == 4 &&
         At(s, 20, 105) == 0 && At(s, 225, 60) == 0;
}

TEST(About, TheCornerPictureOpensTheBoxAndOkPutsTheScreenBack) {
  const ReplayRun run = Replay("click 20 20\nscreenshot box.png\nclick 180 90\nmove 300 300\n");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Tones, Tones{Click});
  EXPECT_EQ(DifferingPixels(run.Screen, StartScreen()), 0);

  const std::vector<uint8_t> box = run.Shot("box.png");
  // The readings below mean nothing without the box, so the test stops here if it is not up.
  ASSERT_TRUE(AboutShown(box));
  // Differences are summed and checked once, so a wrong screen gives one failure and not
  // thousands. The area left out, x 0..230 and y 44..110, takes in the box and both shadows.
  int outside = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (!(x <= 230 && y >= 44 && y <= 110)) outside += At(box, x, y) != At(StartScreen(), x, y);
  EXPECT_EQ(outside, 0);
  // Between the box and its shadows the screen shows through.
  for (auto [x, y] : {std::pair{5, 105}, {9, 110}, {225, 50}, {230, 54}, {225, 110}})
    EXPECT_EQ(At(box, x, y), At(StartScreen(), x, y)) << x << "," << y;
  EXPECT_EQ(At(box, 10, 101), 0);
  EXPECT_EQ(At(box, 230, 109), 0);
  EXPECT_EQ(At(box, 221, 55), 0);
  EXPECT_EQ(At(box, 140, 81), 14);  // "Ok", red with a yellow edge
  EXPECT_EQ(At(box, 141, 82), 4);

  // Three yellow lines from x 10, the first two within the box, the third left of "Ok".
  for (int top : {54, 69, 84}) {
    SCOPED_TRACE(top);
    // The search must stop short of other yellow: the box's edge at x 220 for the first two lines,
    // the edge of "Ok" at x 140 for the third.
    const int right = top == 84 ? 139 : 219;
    const auto ink = InkColumns(box, 14, 1, top, right, top + 7);
    EXPECT_GE(ink.first, 10);  // a glyph may start a column in
    EXPECT_LE(ink.first, 11);
    EXPECT_GT(ink.second, 10);
    // The two pixel lines above the text hold no yellow, so text drawn too high fails; for top 54
    // these are y 52 and 53.
    EXPECT_EQ(InkColumns(box, 14, 1, top - 2, right, top - 1).first, -1);
  }
  // Starts one pixel inside the yellow edge at (140, 81), which would otherwise count as ink.
  const auto ok = InkColumns(box, 14, 141, 82, 219, 99);
  EXPECT_EQ(ok.first, 172);
  EXPECT_LT(ok.second, 188);
}

TEST(About, RightAfterStartUpTheCursorRestsOnTheCornerPicture) {
  // No move comes before the press, so it falls wherever the cursor stands at start-up.
  const ReplayRun run = Replay("down\nup\n");
  EXPECT_TRUE(AboutShown(run.Screen));
}

// Closing takes the left button on Ok with the right one up, but the release may fall elsewhere:
// the drag over Ok ends at (400, 300) and still closes the box. Clicks at x 139 and x 221 miss Ok,
// while (140, 81) hits it.
TEST(About, WhatClosesTheBox) {
  const std::string open = "click 20 20\n";
  struct Case {
    const char* Name;
    std::string Script;
    bool Closes;
  } cases[] = {
      {"a click elsewhere in the box", "click 100 60\n", false},
      {"a click outside it", "click 400 300\n", false},
      {"a right click on Ok", "click 180 90 right\n", false},
      {"a key", "move 180 90\ntype \\n\n", false},
      {"pressed elsewhere, moved onto Ok while held", "move 100 60\ndown\nmove 180 90\nmove 400 300\nup\n", true},
      {"both buttons held on Ok", "move 180 90\ndown right\ndown left\n", false},
      {"both held, the right one let go", "move 180 90\ndown right\ndown left\nup right\n", false},
      {"both held, the right let go, then the left", "move 180 90\ndown right\ndown left\nup right\nup left\n", true},
      {"both held on Ok, moved off before letting go",
       "move 180 90\ndown right\ndown left\nmove 100 60\nup right\nup left\n", false},
      {"the edges of Ok count", "click 140 81\n", true},
      {"just outside Ok", "click 139 81\nclick 221 90\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReplayRun run = Replay(open + c.Script);
    EXPECT_EQ(run.Status, 0);
    if (c.Closes) {
      EXPECT_EQ(DifferingPixels(run.Screen, StartScreen()), 0);
    } else {
      EXPECT_TRUE(AboutShown(run.Screen));
    }
    // The one tone is from the click that opens the box; neither closing it nor a click that
    // misses adds another.
    EXPECT_EQ(run.Tones, Tones{Click});
  }
}

TEST(About, ItOpensAgainAfterClosing) {
  const ReplayRun run = Replay("click 20 20\nclick 180 90\nclick 44 44\n");
  EXPECT_TRUE(AboutShown(run.Screen));
  EXPECT_EQ(run.Tones, (Tones{Click, Click}));
}

}  // namespace
