#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "replay_run.h"

namespace {

TEST(ReplayScript, ErrorsNameTheLineAndGiveStatusTwo) {
  struct Case {
    const char* Script;
    const char* Where;
  } cases[] = {
      {"jump 1 2\n", "script.txt:1: unknown step"},
      {"# comment\n\nmove 10\n", "script.txt:3: move needs X Y"},
      {"click 640 10\n", "script.txt:1: x 640 is outside"},
      {"click 1x 10\n", "script.txt:1: bad number"},
      {"down both\n", "script.txt:1: unknown button"},
      {"drag 1 2 3 4 0\n", "script.txt:1: N 0 is outside"},
      {"type a\\q\n", "script.txt:1: unknown escape"},
      {"type \\x4\n", "script.txt:1: \\x needs two hex digits"},
      {"key F11\n", "script.txt:1: unknown key"},
      {"move 1 1\nend now\n", "script.txt:2: this step takes no arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Script);
    const ReplayRun run = Replay(c.Script);
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find(c.Where), std::string::npos) << run.Err;
    EXPECT_TRUE(run.Screen.empty());  // the program never ran
  }
}

TEST(ReplayScript, RunEndsWhenTheProgramIdlesPastTheScript) {
  EXPECT_EQ(Replay("move 5 5\n").Status, 0);
  EXPECT_EQ(Replay("move 5 5\nend\n").Status, 124);
  EXPECT_EQ(Replay("move 5 5 # a comment after a step\n").Status, 0);
}

TEST(ReplayScript, AScreenshotShowsTheAnswerToEveryStepBeforeIt) {
  const ReplayRun run = Replay("screenshot start.png\nclick 596 451\nscreenshot box.png\nclick 590 377\n");
  EXPECT_EQ(DifferingPixels(run.Shot("start.png"), StartScreen()), 0);
  EXPECT_EQ(run.Shot("box.png")[390 * 640 + 420], 4);
}

TEST(ReplayScript, ScreensAre8BitIndexedWithTheVgaPalette) {
  const ReplayRun run = Replay("");
  std::ifstream in(run.Dir + "/screen.png", std::ios::binary);
  const std::string png(std::istreambuf_iterator<char>(in), {});
  ASSERT_GT(png.size(), 64u);
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(int(uint8_t(png[24])), 8);  // bit depth
  EXPECT_EQ(int(uint8_t(png[25])), 3);  // palette
  const size_t plte = png.find("PLTE");
  ASSERT_NE(plte, std::string::npos);
  EXPECT_EQ(png.substr(plte + 4, 6), std::string("\x00\x00\x00\x00\x00\xAA", 6));  // black, blue
  EXPECT_EQ(run.Pixel(300, 2), 1);
}

}  // namespace
