/*
 * Checks how the program starts: its output, exit status and screen when something it needs is
 * absent, and the first pencil dot and undo when nothing is. Most tests pass a script and options
 * to Replay and examine the ReplayRun it returns. The test of the hint on standard error runs the
 * program through RunProgram instead, because the expected hint depends on where the program file
 * lies.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "build_paths.h"
#include "child.h"
#include "replay_run.h"
#include "scratch.h"

namespace {

// One failing start. Status may be 0, as for a missing mouse driver, and Out is only the beginning
// of the expected output.
struct Failure {
  const char* Name;
  ReplayOptions Options;
  int Status;
  const char* Out;
};

TEST(StartUp, EachFailureEndsWithItsMessageAndCode) {
  const Failure failures[] = {
      {"no VGA", {{"--no-vga"}}, 1, "A VGA graphics card is needed to run this program\n\n"},
      {"graphics error -2",
       {{"--graph-error", "-2"}},
       1,
       "Error occured initalising graphics mode (-2)\nGraphics hardware not detected\n"},
      {"graphics error 5 is padded to two",
       {{"--graph-error", "5"}},
       1,
       "Error occured initalising graphics mode ( 5)\n"},
      {"no mouse driver", {{"--no-mouse"}}, 0, "Microsoft Mouse or compatible driver NOT found.\n"},
      {"no interface icon file",
       {{}, false},
       0,
       "The Icon File TESSERA.IDF, was not found in the current directory.\n\n"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.Name);
    const ReplayRun run = Replay("click 300 300\n", f.Options);
    EXPECT_EQ(run.Status, f.Status);
    // Compares just the first characters, so further output is allowed; output shorter than Out
    // still fails.
    EXPECT_EQ(run.Out.substr(0, std::string(f.Out).size()), f.Out);
    EXPECT_TRUE(run.Tones.empty());
  }
}

TEST(StartUp, AMissingIconFileLeavesABlackScreen) {
  const ReplayRun run = Replay("", {{}, false});
  // Without this check an empty screen would pass the loop below.
  ASSERT_EQ(run.Screen.size(), 640u * 480u);
  for (uint8_t c : run.Screen) ASSERT_EQ(c, 0);
}

TEST(StartUp, AnIconFileThatCannotBeOpenedCountsAsMissing) {
  ReplayOptions options;
  options.InterfaceIcons = false;
  // A folder takes the icon file's name, so the name exists but cannot be read as a file.
  options.Prepare = [](const std::string& dir) { std::filesystem::create_directory(dir + "/TESSERA.IDF"); };
  const ReplayRun run = Replay("", options);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "The Icon File TESSERA.IDF, was not found in the current directory.\n\n");
}

// After the program's own line, standard error says where the build or the install keeps a copy.
TEST(StartUp, AMissingIconFileIsToldWhereACopyLies) {
  namespace fs = std::filesystem;
  ScratchFolder top("tessera-hint");
  ASSERT_TRUE(top.Made());
  const std::string empty = top.At("empty");
  fs::create_directories(empty);
  const std::string installed = top.At("prefix/share/tessera");
  fs::create_directories(installed);
  fs::copy_file(BinDir() + "/TESSERA.IDF", installed + "/TESSERA.IDF");
  fs::create_directories(top.At("prefix/bin"));
  fs::create_directories(top.At("alone"));
  std::ofstream(top.At("script.txt")) << "end\n";
  const std::string mustBeHere = "tessera: TESSERA.IDF must be in the current folder";
  const struct {
    const char* What;
    std::string Program, Err;
  } cases[] = {
      {"a build", ReplayProgram(), mustBeHere + "; this build has one in " + BinDir() + " ("},
      {"an install", top.At("prefix/bin/tessera-replay"), mustBeHere + "; this install has one in " + installed + " ("},
      {"neither", top.At("alone/tessera-replay"), mustBeHere + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The two copies stand outside the build folder; the build's own program runs in place.
    if (c.Program != ReplayProgram()) fs::copy_file(ReplayProgram(), c.Program);
    const ChildResult run = RunProgram(c.Program, {top.At("script.txt")}, {.Dir = empty});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "The Icon File TESSERA.IDF, was not found in the current directory.\n\n");
    EXPECT_EQ(run.Err.substr(0, c.Err.size()), c.Err);
    // The first newline must be the last character. Empty text would pass here, as npos equals 0 -
    // 1, but the check before rejects it.
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << "one line: " << run.Err;
  }
}

TEST(StartUp, ThePencilDrawsInBlackAndTheFirstUndoGivesAWhitePicture) {
  const ReplayRun run = Replay("click 19 85\nscreenshot dot.png\nclick 498 451\n");
  const std::vector<uint8_t> dot = run.Shot("dot.png");
  ASSERT_FALSE(dot.empty());
  // Cell (1, 1), clicked at (19, 85), appears as the preview's top-left pixel, (366, 362).
  EXPECT_EQ(dot[362 * 640 + 366], 0);
  EXPECT_EQ(DifferingPixels(run.Screen, StartScreen()), 0);
}

}  // namespace
