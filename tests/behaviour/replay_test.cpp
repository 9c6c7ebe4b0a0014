#include <gtest/gtest.h>

#include "replay_run.h"

namespace {

TEST(ReplayScript, ErrorsNameTheLineAndGiveStatusTwo) {
  struct Case {
    const char* script;
    const char* where;
  } cases[] = {
      {"jump 1 2\n", "script.txt:1: unknown step"},
      {"# comment\n\nmove 10\n", "script.txt:3: move needs X Y"},
      {"click 640 10\n", "script.txt:1: x 640 is outside"},
      {"click 1x 10\n", "script.txt:1: bad number"},
      {"down middle\n", "script.txt:1: unknown button"},
      {"drag 1 2 3 4 0\n", "script.txt:1: N 0 is outside"},
      {"type a\\q\n", "script.txt:1: unknown escape"},
      {"type \\x4\n", "script.txt:1: \\x needs two hex digits"},
      {"key F11\n", "script.txt:1: unknown key"},
      {"move 1 1\nend now\n", "script.txt:2: this step takes no arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ReplayRun run = Replay(c.script);
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find(c.where), std::string::npos) << run.Err;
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

}  // namespace
