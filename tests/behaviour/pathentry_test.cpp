// "Enter a New Path" in the file dialog: typed directories, a floppy drive without a disk, a
// missing path, Esc, an empty directory, and paths of every kind of key.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "dialog_steps.h"
#include "filedialog/filedialog.h"
#include "replay_run.h"
#include "screen_map.h"

using namespace dialog;
namespace fs = std::filesystem;

namespace {

// Twenty files here (the last is TESSERA.IDF); SUB holds one set of 5 pictures, EMPTY nothing
// that matches.
const ReplayOptions Folders{.Prepare = [](const std::string& dir) {
  NumberedSets(dir, 20);
  fs::create_directory(dir + "/SUB");
  WriteSet(dir + "/SUB/FIVE.IDF", 5);
  fs::create_directory(dir + "/EMPTY");
  WriteSet(dir + "/EMPTY/NOTSET.TXT", 6);
}};

std::string TypePath(const std::string& typed) { return NewPath + "type " + typed + "\n"; }

TEST(PathEntry, ATypedDirectoryIsListedAndLoadedFrom) {
  for (const char* typed : {"sub\\n", "SUB\\\\\\n", ".\\\\SUB\\n", "EMPTY\\\\..\\\\SUB\\n", "su\\bUB\\n"}) {
    SCOPED_TRACE(typed);
    const ReplayRun run = Replay(Open + TypePath(typed) + "screenshot sub.png\n" + Load, Folders);
    const auto sub = run.Shot("sub.png");
    EXPECT_EQ(RowsWithNames(sub), 1);
    EXPECT_EQ(HighlightedRow(sub), 1);
    EXPECT_EQ(PicturesShown(run.Screen), 5);
    EXPECT_EQ(run.Tones, Tones{Click});
  }
}

TEST(PathEntry, AnEmptyDirectoryShowsNoFilesAndRefusesLoadUntilAnotherPath) {
  const ReplayRun run = Replay(
      Open + TypePath("EMPTY\\n") + "screenshot empty.png\n" + Load + Row(1) + Up + Down + TypePath("SUB\\n") + Load,
      Folders);
  const auto empty = run.Shot("empty.png");
  EXPECT_TRUE(DialogShown(empty));
  EXPECT_EQ(HighlightedRow(empty), 0);
  EXPECT_EQ(RowsWithNames(empty), 1);  // "( No Files )"
  EXPECT_EQ(PicturesShown(run.Screen), 5);
  EXPECT_EQ(run.Tones, (Tones{Click, Refuse, Refuse, Refuse}));
}

// Screens before and after a path entry, which puts the path line back with one character more than
// a listing shows: where the run's folder has a long DOS path (a long temporary folder) that line
// differs, and nothing else may.
int ChangedBesidesThePathLine(const ReplayRun& run, const std::string& before, const std::string& after) {
  const bool cut = (DosPathOf(run.WorkDir) + "*.IDF").size() > 38;
  if (!cut) return DifferingPixels(run.Shot(before), run.Shot(after));
  return DifferingOutside(run.Shot(before), run.Shot(after), PathLine.X1, PathLine.Y1, PathLine.X2, PathLine.Y2);
}

TEST(PathEntry, EscOrAnEmptyLinePutsThePathLineBackAndKeepsThePage) {
  for (const char* typed : {"abc\\e", "\\n", "x\\b\\n", "\\e"}) {
    SCOPED_TRACE(typed);
    const ReplayRun run = Replay(
        Open + Row(3) + Down + "screenshot before.png\n" + TypePath(typed) + "screenshot after.png\n" + Load, Folders);
    EXPECT_EQ(ChangedBesidesThePathLine(run, "before.png", "after.png"), 0);
    EXPECT_EQ(PicturesShown(run.Screen), 11);
  }
}

TEST(PathEntry, ALongPathShowsThirtyEightCharactersListedAndThirtyNinePutBack) {
  // Run three folders down, the path line's text runs well past 39 characters.
  ReplayOptions deep;
  deep.WorkIn = "ABCDEFGH/ABCDEFGH/ABCDEFGH";
  deep.Prepare = [rel = deep.WorkIn](const std::string& dir) { fs::create_directories(dir + "/" + rel); };
  auto lastInk = [](const std::vector<uint8_t>& screen) { return InkColumns(screen, 0, 161, 245, 479, 252).second; };
  // Esc, and OK in the box of a path that is not there.
  for (const std::string& steps : {TypePath("\\e"), TypePath("nope\\n") + Ok}) {
    SCOPED_TRACE(steps);
    const ReplayRun run = Replay(Open + "screenshot listed.png\n" + steps + "screenshot put_back.png\n" + Cancel, deep);
    // Character n (from 1) fills x 164 + 8 (n - 1) .. 171 + 8 (n - 1).
    const int listed = lastInk(run.Shot("listed.png")), putBack = lastInk(run.Shot("put_back.png"));
    EXPECT_GE(listed, 164 + 8 * 37);
    EXPECT_LT(listed, 164 + 8 * 38);
    EXPECT_GE(putBack, 164 + 8 * 38);
    EXPECT_LT(putBack, 164 + 8 * 39);
  }
}

TEST(PathEntry, ErrorBoxesLeaveTheOldListingAsItWas) {
  struct Case {
    const char* Typed;
  } cases[] = {{"a:\\n"}, {"B:\\\\\\n"}, {"nope\\n"}, {"Q:\\n"}, {"F01.IDF\\n"}, {"SUB\\\\FIVE.IDF\\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    // Row 3 of the second page; after the box the pages still turn from there.
    const ReplayRun run = Replay(Open + Row(3) + Down + "screenshot before.png\n" + TypePath(c.Typed) +
                                     "screenshot box.png\nclick 330 180\ntype x\nmove 370 215\n" +
                                     "screenshot still.png\ntype y\nscreenshot after.png\n" + Down + Load,
                                 Folders);
    EXPECT_TRUE(ErrorBoxShown(run.Shot("box.png")));
    EXPECT_TRUE(ErrorBoxShown(run.Shot("still.png")));  // a click or key off OK leaves it open
    EXPECT_EQ(ChangedBesidesThePathLine(run, "before.png", "after.png"), 0);
    EXPECT_EQ(PicturesShown(run.Screen), 19);
    EXPECT_EQ(run.Tones, (Tones{Click, Alert}));
  }
}

TEST(PathEntry, TheTwoBoxesSayWhatWentWrong) {
  const ReplayRun drive = Replay(Open + TypePath("A:\\n") + "screenshot box.png\n" + Ok + Cancel, Folders);
  const ReplayRun path = Replay(Open + TypePath("NOPE\\n") + "screenshot box.png\n" + Ok + Cancel, Folders);
  const auto a = drive.Shot("box.png"), b = path.Shot("box.png");
  // Their white fields differ in width, and the messages differ.
  EXPECT_EQ(At(a, 272, 180), 15);
  EXPECT_EQ(At(b, 272, 180), 12);
  EXPECT_GT(DifferingPixels(a, b), 100);
  for (const auto& run : {drive, path}) EXPECT_EQ(DifferingPixels(run.Screen, StartScreen()), 0);
}

TEST(PathEntry, ClickingOnTheUpArrowsEdgeAlsoOpensTheEntry) {
  // (300,170) is both the up arrow (refused on the first page) and "Enter a New Path".
  const ReplayRun run = Replay(Open + "click 300 170\ntype SUB\\n\n" + Load, Folders);
  EXPECT_EQ(PicturesShown(run.Screen), 5);
  // The line y = 197 belongs to "Enter a New Path" first, so Load and Cancel do not act.
  const ReplayRun line = Replay(Open + "click 340 197\ntype SUB\\n\nclick 430 197\ntype \\e\n" + Load, Folders);
  EXPECT_EQ(PicturesShown(line.Screen), 5);
  EXPECT_EQ(run.Tones, (Tones{Click, Refuse}));
  EXPECT_EQ(line.Tones, (Tones{Click}));
}

TEST(PathEntry, PathsOfThirtyNineCharactersReachTheirDirectory) {
  // 38 characters plus a closing backslash typed, and 39 without one; keys past 39 are dropped.
  const std::string deep = "ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\";
  const ReplayOptions options{.Prepare = [](const std::string& dir) {
    const std::string base = dir + "/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH";
    fs::create_directories(base + "/AB");
    fs::create_directories(base + "/ABC");
    WriteSet(base + "/AB/TWO.IDF", 2);
    WriteSet(base + "/ABC/THREE.IDF", 3);
  }};
  auto typed = [](const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
  };
  const ReplayRun ab =
      Replay(Open + TypePath(typed(deep + "AB\\") + "XYZ\\n") + "screenshot shown.png\n" + Load, options);
  EXPECT_EQ(PicturesShown(ab.Screen), 2);
  const ReplayRun abc = Replay(Open + TypePath(typed(deep + "ABC") + "XYZ\\n") + Load, options);
  EXPECT_EQ(PicturesShown(abc.Screen), 3);
  // The path line shows its first 38 characters, none past the window.
  const auto shown = ab.Shot("shown.png");
  for (int y = 240; y < 256; ++y) EXPECT_EQ(At(shown, 479, y), 15) << y;
}

TEST(PathEntry, EveryKeyCodeTypedAsAPathLeavesTheDialogWorking) {
  // Each code as a path by itself, then the cursor on OK and a key: that answers an error box
  // if one opened, and is thrown away if not.
  std::string script = Open;
  for (int code = 0; code < 256; ++code) {
    char key[8];
    std::snprintf(key, sizeof key, "\\x%02X", code);
    script += NewPath + "type " + (code == 0 ? "\\x00\\x00" : key) + "\\n\nmove 370 215\ntype q\n";
  }
  // Paths the DOS view will not have: devices, wildcards, above the root, stray colons.
  for (const char* typed : {"CON", "*", "A?", "..\\\\..\\\\..\\\\..\\\\..\\\\..\\\\..\\\\..\\\\..",
                            "C:C:", "::", "\\\\\\\\", "C:\\\\DEV\\\\NULL", "\\x7F\\xFF\\x01", "\\t\\t"})
    script += NewPath + "type " + typed + "\\n\nmove 370 215\ntype q\n";
  script += NewPath + "type SUB\\n\n" + Load + "screenshot loaded.png\n";
  // Quitting checks that every box gave its heap block back.
  const ReplayRun run = Replay(script + ConfirmQuit + "end\n", Folders);
  EXPECT_EQ(run.Status, 0);
  const auto loaded = run.Shot("loaded.png");
  EXPECT_FALSE(DialogShown(loaded));
  EXPECT_EQ(PicturesShown(loaded), 5);
}

}  // namespace
