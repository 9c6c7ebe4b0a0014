// The Load command: a set chosen in the dialog fills the slot boxes, the preview and the grid;
// a set that cannot be read leaves everything as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "dialog_steps.h"
#include "replay_run.h"
#include "screen_map.h"
#include "torn.h"

using namespace dialog;
namespace fs = std::filesystem;

namespace {

// Where the program starts: THREE.IDF with 3 pictures, ZERO.IDF with none.
const ReplayOptions TwoSets{.Prepare = [](const std::string& dir) {
  WriteSet(dir + "/THREE.IDF", 3);
  WriteSet(dir + "/ZERO.IDF", 0);
}};
// Slot 3 selected and the preview kept there, which makes a set of two a set of three.
const std::string KeepThirdSlot = "click 440 205\nclick 290 65\n";
const std::string Save = "click 570 378\n";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

const std::string LoadThree = Open + Row(2) + Load;  // TESSERA, THREE, ZERO
const std::string LoadZero = Open + Row(3) + Load;

TEST(Load, ASetOfThreeFillsThreeBoxesAndSlotOneGoesToThePreview) {
  const ReplayRun run = Replay(LoadThree, TwoSets);
  const auto& s = run.Screen;
  const auto& start = StartScreen();
  for (int k = 1; k <= 32; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(SameArea(s, SlotX(k), SlotY(k), start, SlotX(k), SlotY(k)), k > 3);
  }
  EXPECT_TRUE(SameArea(s, PreviewX, PreviewY, s, SlotX(1), SlotY(1))) << "the preview shows slot 1";
  for (int i = 0; i <= 33; ++i) {  // the red frame on slot 1's box edge
    EXPECT_EQ(At(s, 358 + i, 188), 12);
    EXPECT_EQ(At(s, 358 + i, 221), 12);
    EXPECT_EQ(At(s, 358, 188 + i), 12);
    EXPECT_EQ(At(s, 391, 188 + i), 12);
  }
  EXPECT_TRUE(SameArea(s, 194, 56, start, 194, 56, 21, 19)) << "Selected Icon : 1";
  EXPECT_FALSE(SameArea(s, 455, 172, start, 455, 172, 160, 10)) << "the name after Icon File :";
  EXPECT_EQ(run.Tones, Tones{Click});
}

TEST(Load, AnEmptySetShowsOnlyNumbersAndAWhitePreviewAndGrid) {
  // First a set with pictures and another selected slot, so the empty one has something to undo.
  const ReplayRun run = Replay(LoadThree + "click 400 205\n" + LoadZero, TwoSets);
  const auto& s = run.Screen;
  EXPECT_EQ(PicturesShown(s), 0);
  EXPECT_TRUE(SameArea(s, 355, 185, StartScreen(), 355, 185, 270, 145)) << "boxes and frame as at start-up";
  for (int y = 356; y <= 399; ++y)
    for (int x = 360; x <= 403; ++x) {
      const bool edge = x == 360 || x == 403 || y == 356 || y == 399;
      ASSERT_EQ(At(s, x, y), edge ? 0 : 15) << x << "," << y;
    }
  for (int row = 0; row < 32; ++row)
    for (int col = 0; col < 32; ++col) ASSERT_EQ(At(s, 15 + 10 * col + 4, 81 + 10 * row + 4), 15);
}

TEST(Load, CancelChangesNothingOfALoadedSet) {
  const ReplayRun run = Replay(LoadThree + "screenshot loaded.png\n" + Open + Row(3) + Cancel, TwoSets);
  EXPECT_EQ(DifferingPixels(run.Shot("loaded.png"), run.Screen), 0);
  EXPECT_EQ(run.Tones, (Tones{Click, Click}));
}

TEST(Load, LongAndLowerCaseHostNamesLoadByTheirAliases) {
  const ReplayOptions options{.Prepare = [](const std::string& dir) {
    WriteSet(dir + "/my icons.idf", 4);    // MYICON~1.IDF
    WriteSet(dir + "/longername.idf", 6);  // LONGER~1.IDF
    WriteSet(dir + "/seven.idf", 7);       // SEVEN.IDF
  }};
  const int pictures[] = {6, 4, 7};
  for (int row = 1; row <= 3; ++row) {
    SCOPED_TRACE(row);
    const ReplayRun run = Replay(Open + Row(row) + Load, options);
    EXPECT_EQ(PicturesShown(run.Screen), pictures[row - 1]);
  }
}

// Folders inside a replay's folder that make the program's directory, as DOS names it with its
// closing backslash, exactly length characters long; none when no folders can. The replay's folder
// is an 8.3 name (R-XXXXXX) in the temporary folder, whose own DOS path may hold aliases.
std::optional<std::string> FoldersForLength(size_t length) {
  const std::string temporary = DosPathOf(fs::temp_directory_path().string());
  int left = static_cast<int>(length) - static_cast<int>((temporary + "R-XXXXXX\\").size());
  if (left < 0 || left == 1) return std::nullopt;
  std::string rel;
  // Each folder takes 2 to 9 characters with its backslash; 10 is split in two halves.
  while (left > 0) {
    const int take = left <= 9 ? left : left == 10 ? 5 : 9;
    rel += std::string(rel.empty() ? "" : "/") + std::string(take - 1, 'D');
    left -= take;
  }
  return rel;
}

TEST(Load, ASetThatCannotBeOpenedShowsAnErrorAndChangesNothing) {
  // In a directory of 250 characters the listing (the path and *.IDF, 255) works and A.IDF (255)
  // loads, but ABCDEFGH.IDF (262) is too long a path to open.
  const std::optional<std::string> folders = FoldersForLength(250);
  if (!folders) GTEST_SKIP() << "the temporary folder's DOS path is too long for a directory of 250 characters";
  ReplayOptions options;
  options.WorkIn = *folders;
  options.Prepare = [rel = options.WorkIn](const std::string& dir) {
    fs::create_directories(dir + "/" + rel);
    WriteSet(dir + "/" + rel + "/A.IDF", 2);
    WriteSet(dir + "/" + rel + "/ABCDEFGH.IDF", 5);
  };
  const ReplayRun run = Replay(Open + Row(1) + Load + "screenshot before.png\n" + Open + Row(2) + Load +
                                   "screenshot box.png\nclick 300 300\nscreenshot still.png\n" + Ok +
                                   "screenshot after.png\n" + Open + Row(1) + Load + KeepThirdSlot + Save,
                               options);
  EXPECT_EQ(PicturesShown(run.Shot("before.png")), 2);
  const auto box = run.Shot("box.png");
  EXPECT_TRUE(ErrorBoxShown(box));
  EXPECT_FALSE(DialogShown(box));
  EXPECT_TRUE(ErrorBoxShown(run.Shot("still.png")));
  EXPECT_EQ(DifferingPixels(run.Shot("before.png"), run.Shot("after.png")), 0);
  // Save still writes the set that was loaded, not the one that failed.
  EXPECT_EQ(PicturesShown(run.Screen), 3);
  EXPECT_EQ(ReadFile(run.WorkDir + "/A.IDF")[0], 3);
  EXPECT_EQ(ReadFile(run.WorkDir + "/ABCDEFGH.IDF"), CanonicalSet(5, 5 * 7 + 1));
  EXPECT_EQ(run.Tones, (Tones{Click, Click, Alert, Click, Click, Click}));
}

// A set left torn by a save that was killed (its first pages those of an empty set, the rest its
// own) loads as it was before that save, and is whole on the disk again.
TEST(Load, ASetTornByAKilledSaveLoadsAsItWasBefore) {
  const std::string three = CanonicalSet(3, 3 * 7 + 1) + std::string(8 << 20, 'o');
  const std::string empty = CanonicalSet(0, 1) + std::string(8 << 20, 'n');
  bool torn = false;
  const ReplayOptions options{.Prepare = [&](const std::string& dir) {
    WriteSet(dir + "/ZERO.IDF", 0);
    fs::create_directory(dir + "/twin");
    std::ofstream(dir + "/THREE.IDF", std::ios::binary) << three;
    fs::create_hard_link(dir + "/THREE.IDF", dir + "/twin/THREE");  // saved in place
    torn = TearBySave(dir + "/THREE.IDF", three, empty);
  }};
  const ReplayRun run = Replay(LoadThree, options);
  ASSERT_TRUE(torn);
  EXPECT_EQ(DifferingPixels(run.Screen, Replay(LoadThree, TwoSets).Screen), 0);
  EXPECT_TRUE(ReadFile(run.Dir + "/THREE.IDF") == three);
  EXPECT_FALSE(fs::exists(run.Dir + "/THREE.IDF.tessera-old"));
}

TEST(Load, SaveWritesTheLoadedFileInItsOwnDirectory) {
  const ReplayOptions options{.Prepare = [](const std::string& dir) {
    fs::create_directory(dir + "/SUB");
    WriteSet(dir + "/SUB/THREE.IDF", 2);
    WriteSet(dir + "/THREE.IDF", 3);
  }};
  const ReplayRun sub = Replay(Open + NewPath + "type sub\\n\n" + Load + KeepThirdSlot + Save, options);
  EXPECT_EQ(ReadFile(sub.Dir + "/SUB/THREE.IDF")[0], 3);
  EXPECT_EQ(ReadFile(sub.Dir + "/THREE.IDF"), CanonicalSet(3, 3 * 7 + 1));
  // The bar shows the name alone, as for the file of the same name here.
  const ReplayRun here = Replay(Open + Row(2) + Load, options);
  EXPECT_TRUE(SameArea(sub.Screen, 359, 170, here.Screen, 359, 170, 264, 16));
}

TEST(Load, SixHundredMatchingFilesListTheFirstFiveHundredTwelve) {
  ReplayOptions options;
  options.Prepare = [](const std::string& dir) {
    for (int i = 0; i < 600; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/F%04d.IDF", i);
      WriteSet(dir + name, i % 32 + 1);
    }
  };
  // F0000 .. F0511 are listed (TESSERA.IDF comes after them all): 64 full pages.
  std::string script = Open + Row(5);
  for (int page = 2; page <= 65; ++page) script += Down;
  const ReplayRun run = Replay(script + "screenshot last.png\n" + Load, options);
  const auto last = run.Shot("last.png");
  EXPECT_EQ(RowsWithNames(last), 8);
  EXPECT_EQ(HighlightedRow(last), 5);
  EXPECT_EQ(PicturesShown(run.Screen), 508 % 32 + 1);  // entry 509 is F0508
  Tones tones{Click};
  tones.push_back(Refuse);
  EXPECT_EQ(run.Tones, tones);
}

}  // namespace
