/*
 * Tests the replay program itself: how it refuses bad scripts and arguments, when a run ends, and
 * what its screenshots hold. Tests of script contents go through Replay(), which hands back
 * status, messages and screens; tests of file names and options start the program directly with
 * RunProgram, mostly inside a scratch folder. Refused input gives status 2, a script that runs out
 * gives 0, and an "end" step that the program does not meet gives 124.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "arrow_picture.h"
#include "build_paths.h"
#include "child.h"
#include "replay_run.h"
#include "scratch.h"
#include "screen_map.h"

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
    // The last case begins with a valid step and still leaves no screen: the script is checked
    // whole before any step is played.
    EXPECT_TRUE(run.Screen.empty());  // the program never ran
  }
}

// A script is read from standard input or from a regular file; anything else is refused at once,
// a fifo without waiting for a writer.
TEST(ReplayScript, AScriptThatIsNoRegularFileIsRefused) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.Made());
  // Opening a fifo for reading normally blocks until a writer comes, and none does here. The
  // ten-second limit below keeps such a wait from hanging the tests.
  ASSERT_EQ(mkfifo(folder.At("fifo").c_str(), 0644), 0);
  ASSERT_TRUE(std::filesystem::create_directory(folder.At("folder")));
  struct Case {
    std::string Script;
    std::string Says;
  } cases[] = {
      {"fifo", "tessera-replay: cannot read fifo: not a regular file (a fifo)\n"},
      {"folder", "tessera-replay: cannot read folder: not a regular file (a directory)\n"},
      {"/dev/zero", "tessera-replay: cannot read /dev/zero: not a regular file (a device)\n"},
      {"missing", "tessera-replay: cannot read missing: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Script);
    const ChildResult r =
        RunProgram(ReplayProgram(), {c.Script}, {.Dir = folder.Path, .Timeout = std::chrono::seconds(10)});
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Err, c.Says);
  }
  // The tests' children read /dev/null: an empty script, and the program idles to its end.
  const ChildResult fromInput = RunProgram(ReplayProgram(), {"-"}, {.Timeout = std::chrono::seconds(10)});
  EXPECT_EQ(fromInput.Status, 0) << fromInput.Err;
}

// A name or a word that a terminal would take for control codes is shown, not sent.
TEST(ReplayScript, NamesAndWordsInMessagesArePrintable) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.Made());
  // A hex escape takes in every hex digit that follows it, so the characters after \x1b and \x07
  // matter: "]", "[" and "." end the escape.
  const std::string script = "bad\x1b]2;owned\x07.txt";
  std::ofstream(folder.At(script)) << "jump\x1b[2J 1 2\n";
  struct Case {
    std::vector<std::string> Args;
    std::string Says;
  } cases[] = {
      {{script}, "tessera-replay: bad\\x1B]2;owned\\x07.txt:1: unknown step 'jump\\x1B[2J'\n"},
      {{"--heap", "\x1b[2J", script}, "tessera-replay: --heap needs a number of bytes, not '\\x1B[2J'\n"},
      {{"--\x1b[2J", script}, "tessera-replay: unknown option '--\\x1B[2J'\n"},
  };
  for (const Case& c : cases) {
    const ChildResult r = RunProgram(ReplayProgram(), c.Args, {.Dir = folder.Path});
    EXPECT_EQ(r.Status, 2);
    // Compares just the beginning, since further text may follow the first message.
    EXPECT_EQ(r.Err.substr(0, c.Says.size()), c.Says);
  }
}

TEST(ReplayScript, RunEndsWhenTheProgramIdlesPastTheScript) {
  EXPECT_EQ(Replay("move 5 5\n").Status, 0);
  // Nothing in this script quits the program, so the awaited end does not come and the status is
  // 124; the same step without "end" gives 0.
  EXPECT_EQ(Replay("move 5 5\nend\n").Status, 124);
  EXPECT_EQ(Replay("move 5 5 # a comment after a step\n").Status, 0);
}

TEST(ReplayScript, AScreenshotShowsTheAnswerToEveryStepBeforeIt) {
  const ReplayRun run =
      Replay("screenshot start.png\n" + ClickAt(QuitButton) + "screenshot box.png\n" + ClickAt(NoAnswer));
  EXPECT_EQ(DifferingPixels(run.Shot("start.png"), StartScreen()), 0);
  // Row 390, column 420 is red inside the quit box. The picture has to be taken before the "No"
  // click that follows, which removes the box again.
  EXPECT_EQ(run.Shot("box.png")[390 * 640 + 420], 4);
}

TEST(ReplayScript, ScreensAre8BitIndexedWithTheVgaPalette) {
  const ReplayRun run = Replay("");
  std::ifstream in(run.Dir + "/screen.png", std::ios::binary);
  const std::string png(std::istreambuf_iterator<char>(in), {});
  // Guards the fixed offsets below. A PNG starts with 8 signature bytes and a 4-byte length, so
  // the first chunk's name is at 12 and its data at 16; width and height take 8 bytes, which puts
  // the bit depth at 24 and the colour type at 25.
  ASSERT_GT(png.size(), 64u);
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(int(uint8_t(png[24])), 8);  // bit depth
  EXPECT_EQ(int(uint8_t(png[25])), 3);  // palette
  const size_t plte = png.find("PLTE");
  ASSERT_NE(plte, std::string::npos);
  // The colours follow the 4-letter name as red, green, blue bytes. The length 6 is given because
  // the string would otherwise end at its first zero byte.
  EXPECT_EQ(png.substr(plte + 4, 6), std::string("\x00\x00\x00\x00\x00\xAA", 6));  // black, blue
  EXPECT_EQ(run.Pixel(300, 2), 1);
}

TEST(ReplayScript, ScreensShowTheDriversArrowWithItsTipOnTheCursorWhileItIsShown) {
  // The same run with and without the cursor: the arrow over what the program drew, where the
  // mouse went (over the grid, and cut at the screen's corner), and nothing while a box hides it.
  const std::string script =
      "screenshot start.png\nmove 201 305\nscreenshot grid.png\nmove 636 476\nscreenshot corner.png\n"
      "click 570 378\nscreenshot hidden.png\ntype \\e\n";
  const ReplayRun with = Replay(script, {.Cursor = true}), without = Replay(script);
  const struct {
    const char* Shot;
    int X, Y;  // the tip; -1 when hidden
  } cases[] = {{"start.png", 0, 0}, {"grid.png", 201, 305}, {"corner.png", 636, 476}, {"hidden.png", -1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Shot);
    const std::vector<uint8_t> seen = with.Shot(c.Shot), drawn = without.Shot(c.Shot);
    ASSERT_EQ(seen.size(), 640u * 480u);
    ASSERT_EQ(drawn.size(), seen.size());
    int wrong = 0, changed = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const int under = drawn[y * 640 + x];
        // ArrowOver gets the pixel's place relative to the tip and the colour beneath it. With the
        // tip at (636,476) only a 4 x 4 corner of the arrow is on the screen.
        const int want = c.X < 0 ? under : ArrowOver(x - c.X, y - c.Y, under);
        wrong += seen[y * 640 + x] != want;
        changed += seen[y * 640 + x] != under;
      }
    EXPECT_EQ(wrong, 0);
    if (c.X >= 0) {
      // Without this, an arrow that was never drawn could pass if ArrowOver gave back the colour
      // beneath everywhere.
      EXPECT_GT(changed, 0);
    }
  }
}

}  // namespace
