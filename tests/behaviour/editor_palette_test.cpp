/*
 * Replays clicks on the colour palette and reads the result off the final screen. The first test
 * picks a known colour, clicks one point and checks the "Current Colour" swatch, the tones and the
 * rest of the screen. The second ties that choice to the pencil by painting a cell and reading the
 * preview.
 */
#include <gtest/gtest.h>

#include "editor_picture.h"
#include "replay_run.h"

namespace {

using Tones = std::vector<std::pair<int, int>>;
const std::pair<int, int> Click{2000, 25};

TEST(Palette, TheBandUnderTheReleaseChoosesTheColourAndEveryClickBeeps) {
  struct Case {
    int X, Y;
    int Colour;  // -1: the colour chosen before stays
  } cases[] = {
      {361, 96, 0},   {392, 96, 0},   {393, 96, 1},   {426, 80, 2},   {591, 112, 7}, {624, 96, 7},
      {392, 136, 8},  {393, 152, 9},  {500, 120, 12}, {624, 136, 15}, {359, 96, -1}, {625, 96, -1},
      {400, 113, -1}, {400, 119, -1}, {400, 153, -1}, {400, 160, -1}, {560, 65, -1}, {352, 50, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
    // Colour 5 is not the result of any hit in the table, so a miss that keeps it cannot be
    // confused with a hit.
    const ReplayRun run = Replay(ChooseColour(5) + "click " + std::to_string(c.X) + " " + std::to_string(c.Y) + "\n");
    const int expected = c.Colour < 0 ? 5 : c.Colour;
    EXPECT_EQ(CurrentColourOf(run.Screen), expected);
    // One tone for choosing colour 5 and one for the click under test, which sounds even when it
    // misses.
    EXPECT_EQ(run.Tones, (Tones{Click, Click}));
    // Only the "Current Colour" swatch changed.
    int elsewhere = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (!(500 <= x && x <= 620 && 57 <= y && y <= 73)) elsewhere += run.Pixel(x, y) != StartScreen()[y * 640 + x];
    EXPECT_EQ(elsewhere, 0);
  }
}

TEST(Palette, TheChosenColourIsTheOneThePencilPaints) {
  for (int colour : {0, 6, 9, 15}) {
    SCOPED_TRACE(colour);
    // Over red, so that every colour shows, white too.
    const ReplayRun run = Replay(ChooseColour(4) + ClickCell(3, 3) + ChooseColour(colour) + ClickCell(3, 3));
    Picture expected;
    expected.At(3, 3) = colour;
    EXPECT_EQ(PreviewOf(run.Screen), expected);
    EXPECT_EQ(CurrentColourOf(run.Screen), colour);
  }
}

}  // namespace
