#include <gtest/gtest.h>

#include "checks.h"
#include "replay_run.h"
#include "screen_map.h"

namespace {

using Tones = std::vector<std::pair<int, int>>;
const std::pair<int, int> Click{2000, 25};

// The quit box: red with yellow outlines, the "Yes" button from x 500 to 558.
bool QuitBoxShown(const ReplayRun& run) {
  return run.Pixel(359, 355) == 14 && run.Pixel(623, 399) == 14 && run.Pixel(400, 360) == 4 &&
         run.Pixel(500, 390) == 14 && run.Pixel(558, 390) == 14 && run.Pixel(530, 390) == 4;
}

TEST(MainLoop, OnlyAClickOfTheLeftButtonAloneReachesARegion) {
  struct Case {
    const char* Name;
    std::string Script;
    bool Opens;
  } cases[] = {
      {"left click on quit", ClickAt(QuitButton), true},
      {"right click on quit", "click " + QuitButton + " right\n", false},
      {"both down, left let go first", "move " + QuitButton + "\ndown right\ndown left\nup left\nup right\n", false},
      {"both down, right let go first", "move " + QuitButton + "\ndown right\ndown left\nup right\nup left\n", true},
      {"release counts, not the press", "move 347 300\ndown\nmove " + QuitButton + "\nup\n", true},
      {"press on quit, release elsewhere", "drag " + QuitButton + " 300 300\n", false},
      {"right edge of button 17 is the quit button", "click 580 451\n", true},
      {"inside button 17", "click 579 451\n", false},
      {"keys on the main screen are thrown away", "type q\\nY\n" + ClickAt(QuitButton), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReplayRun run = Replay(c.Script);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(QuitBoxShown(run), c.Opens);
    if (!c.Opens) {
      EXPECT_EQ(DifferingPixels(run.Screen, StartScreen()), 0);
    }
    EXPECT_EQ(run.Tones, c.Opens ? Tones{Click} : Tones{});
  }
}

TEST(MainLoop, AClickInNoRegionDoesNothing) {
  const ReplayRun run = Replay("click 400 165\nclick 347 300\nclick 100 478\n");
  EXPECT_EQ(DifferingPixels(run.Screen, StartScreen()), 0);
  EXPECT_TRUE(run.Tones.empty());
}

TEST(QuitBox, NoPutsTheScreenBackPixelForPixel) {
  const ReplayRun run = Replay(ClickAt(QuitButton) + "screenshot box.png\n" + ClickAt(NoAnswer));
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(DifferingPixels(run.Screen, StartScreen()), 0);
  EXPECT_EQ(run.Tones, (Tones{Click, Click}));
  const std::vector<uint8_t> box = run.Shot("box.png");
  ASSERT_FALSE(box.empty());
  EXPECT_GT(DifferingPixels(box, StartScreen()), 1000);
  // The texts in yellow from y 373: the question, then "Yes" and "No" in their buttons.
  struct Text {
    int X1, X2, Left, Chars;
  } texts[] = {{361, 498, 372, 14}, {501, 557, 518, 3}, {559, 621, 580, 2}};
  for (const Text& t : texts) {
    SCOPED_TRACE(t.Left);
    const std::pair<int, int> ink = InkColumns(box, 14, t.X1, 373, t.X2, 380);
    EXPECT_EQ(ink.first, t.Left);
    EXPECT_GT(ink.second, t.Left + (t.Chars - 1) * 8);
    EXPECT_LT(ink.second, t.Left + t.Chars * 8);
    EXPECT_EQ(InkColumns(box, 14, t.X1, 357, t.X2, 372).first, -1);
    EXPECT_NE(InkColumns(box, 14, t.X1, 373, t.X2, 373).first, -1);
  }
}

TEST(QuitBox, YesEndsWithCodeZeroOnAClearedScreen) {
  const ReplayRun run = Replay(ConfirmQuit + "end\n");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Tones, (Tones{Click, Click}));
  ASSERT_EQ(run.Screen.size(), 640u * 480u);
  for (uint8_t c : run.Screen) ASSERT_EQ(c, 0);
}

TEST(QuitBox, PressesOutsideTheAnswersAreIgnored) {
  const ReplayRun run = Replay(ClickAt(QuitButton) + "click 420 377\nclick 100 100\nclick 499 377\n");
  EXPECT_TRUE(QuitBoxShown(run));
  EXPECT_EQ(run.Tones, Tones{Click});
}

TEST(QuitBox, TheAnswerIsWhereThePressWas) {
  // Pressed on "Yes", released on "No": the press decides.
  const ReplayRun run = Replay("move " + YesAnswer + "\ndown\nmove " + NoAnswer + "\nup\nend\n");
  EXPECT_EQ(run.Status, 124);  // no box was open: the press alone does nothing
  const ReplayRun yes = Replay(ClickAt(QuitButton) + "move " + YesAnswer + "\ndown\nmove " + NoAnswer + "\nup\nend\n");
  EXPECT_EQ(yes.Status, 0);
  EXPECT_EQ(yes.Out, "");
}

TEST(CloseRequest, AsksAsTheQuitButtonDoesAndASecondOneQuits) {
  const ReplayRun asked = Replay("close\n");
  EXPECT_TRUE(QuitBoxShown(asked));
  const ReplayRun no = Replay("close\n" + ClickAt(NoAnswer) + ClickAt(QuitButton));
  EXPECT_TRUE(QuitBoxShown(no));  // went on after "No", and the quit button asks again
  EXPECT_EQ(no.Tones, (Tones{Click, Click, Click}));
  // An earlier click is still counted by the driver; it must not answer the box, on "Yes" or on "No".
  for (const char* earlier : {"click 530 398\n", "click 610 398\n"}) {
    SCOPED_TRACE(earlier);
    const ReplayRun waits = Replay(std::string(earlier) + "close\n");
    EXPECT_EQ(waits.Status, 0);
    EXPECT_TRUE(QuitBoxShown(waits));
    EXPECT_EQ(waits.Tones, Tones{Click});
  }
  const ReplayRun twice = Replay("click 530 398\nclose\nclose\nend\n");
  EXPECT_EQ(twice.Status, 0);
  ASSERT_FALSE(twice.Screen.empty());
  EXPECT_EQ(twice.Pixel(320, 240), 0);
}

TEST(CloseRequest, ARunEndingWhileTheAnsweredBoxWaitsForTheButtonsIsStillWaitingNotALeak) {
  // Two closes with the right button held answer "Yes"; the box then waits until every button is
  // up, with the slots and the box's background still taken.
  const std::string held = "down right\nclose\nclose\n";
  const struct {
    const char* Name;
    std::string Script;
    int Status;
    bool Ended;
  } cases[] = {
      {"the script runs out", held, 0, false},
      {"the script expected the end", held + "end\n", 124, false},
      {"the button goes up", held + "up right\nend\n", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReplayRun run = Replay(c.Script);  // fails the test on a rule broken at quit
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Err.find(replay::QuitNotReachedNote) != std::string::npos, !c.Ended) << run.Err;
    EXPECT_EQ(QuitBoxShown(run), !c.Ended);
    if (c.Ended) {
      ASSERT_FALSE(run.Screen.empty());
      EXPECT_EQ(run.Pixel(320, 240), 0);
    }
  }
}

}  // namespace
