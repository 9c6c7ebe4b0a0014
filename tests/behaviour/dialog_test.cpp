// The "Icon Data Files" dialog, opened from the slot panel's Load button: the listing, paging,
// the highlight, the click areas and their shared edges, Load and Cancel, typed paths and their
// error boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dialog_steps.h"
#include "replay_run.h"

using namespace dialog;
namespace fs = std::filesystem;

namespace {

// Writes n - 1 files, as TESSERA.IDF makes up the n-th. The lambda holds its own copy of n because
// it runs after this function has returned.
ReplayOptions WithSets(int n) {
  return {.Prepare = [n](const std::string& dir) { NumberedSets(dir, n); }};
}

// The whole tone sequence of a run: the click on the panel's Load button, then one refusal for
// each step the dialog turns down. Steps that succeed inside the dialog are silent.
Tones Refusals(int n) {
  Tones tones{Click};
  for (int i = 0; i < n; ++i) tones.push_back(Refuse);
  return tones;
}

// Paging keeps the row and moves the entry by eight: with twenty files, row 3 stands for entries
// 3, 11 and 19. When the new page is too short for the row, the highlight goes to row 1: with nine
// files, row 5 would be entry 13, so Down lands on entry 9, and Up then gives entry 1, not 5.
TEST(FileDialog, PagesEightNamesAtATimeAndLoadsTheHighlightedOne) {
  struct Case {
    const char* Name;
    int Files;
    std::string Steps;
    int RowsShown, Highlighted;  // on the page before Load
    int Loaded;                  // the entry Load takes
    int Refusals;
  } cases[] = {
      {"one file: both arrows refuse", 1, Up + Down, 1, 1, 1, 2},
      {"eight files fill the page, arrows still refuse", 8, Row(8) + Up + Down, 8, 8, 8, 2},
      {"nine: row 5 moves to row 1 of the short page", 9, Row(5) + Down, 1, 1, 9, 0},
      {"nine: back up to row 1 of the first page", 9, Row(5) + Down + Up, 8, 1, 1, 0},
      {"nine: past the end is refused", 9, Down + Down, 1, 1, 9, 1},
      {"twenty: row 3 on the second page", 20, Row(3) + Down, 8, 3, 11, 0},
      {"twenty: row 3 on the last page", 20, Row(3) + Down + Down, 4, 3, 19, 0},
      {"twenty: refused at the end, then back", 20, Row(3) + Down + Down + Down + Up, 8, 3, 11, 1},
      {"twenty: refused before the start", 20, Up, 8, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The page is captured before Load, since Load closes the dialog and the final screen can only
    // tell which set was taken.
    const ReplayRun run = Replay(Open + c.Steps + "screenshot page.png\n" + Load, WithSets(c.Files));
    const auto page = run.Shot("page.png");
    ASSERT_TRUE(DialogShown(page));
    EXPECT_EQ(RowsWithNames(page), c.RowsShown);
    EXPECT_EQ(HighlightedRow(page), c.Highlighted);
    EXPECT_FALSE(DialogShown(run.Screen));
    // The number of pictures identifies the entry: the numbered sets hold at most 19 here, so none
    // can be mistaken for TESSERA.IDF with its 25.
    EXPECT_EQ(PicturesShown(run.Screen), PicturesOf(c.Loaded, c.Files));
    EXPECT_EQ(run.Tones, Refusals(c.Refusals));
  }
}

TEST(FileDialog, NamesAreListedInCharacterCodeOrder) {
  // Listed as 10, 9, A, B, BA, TESSERA, ZEBRA, _A; the sets hold 1..7 pictures in the order
  // of their names, and TESSERA.IDF the program's own.
  const ReplayOptions options{.Prepare = [](const std::string& dir) {
    const char* names[] = {"10.IDF", "9.IDF", "a.idf", "B.IDF", "BA.IDF", "ZEBRA.IDF", "_A.IDF"};
    for (int i = 0; i < 7; ++i) WriteSet(dir + "/" + names[i], i + 1);
    // This file, the folder and the hidden file below must stay out of the list. Any of them
    // listed would push later names down a row, and the counts expected below would no longer
    // match.
    WriteSet(dir + "/NOTASET.TXT", 20);
    fs::create_directory(dir + "/DIR.IDF");
    WriteSet(dir + "/.HIDDEN.IDF", 21);
  }};
  const int pictures[] = {1, 2, 3, 4, 5, InterfacePictures, 6, 7};
  for (int row = 1; row <= 8; ++row) {
    SCOPED_TRACE(row);
    // Eight names fill exactly one page, so each is reached by its row without paging.
    const ReplayRun run = Replay(Open + Row(row) + Load, options);
    EXPECT_EQ(PicturesShown(run.Screen), pictures[row - 1]);
  }
}

// Row r runs from y 157 + 10 * (r - 1) to ten lines below, so y 167 ends row 1 and starts row 2,
// and the click there loads entry 2. Column x 260 belongs to the arrows alone: at y 220 it lies
// beside row 7, yet Load takes entry 9, the first of the next page.
TEST(FileDialog, ClicksOnEdgesActAsEveryAreaTheyBelongTo) {
  struct Case {
    const char* Name;
    int Files;
    std::string Steps;
    int Loaded, Refusals;
  } cases[] = {
      {"the line two rows share picks the lower", 20, "click 200 167\n", 2, 0},
      {"the last pixel line of row 8", 20, "click 200 237\n", 8, 0},
      {"the list's left edge column picks nothing", 20, Row(4) + "click 160 200\n", 4, 0},
      {"below the last filled row picks nothing", 3, Row(2) + Row(6), 2, 0},
      {"the list's right edge column is the up arrow", 20, "click 260 170\n", 1, 1},
      {"the list's right edge column is the down arrow", 20, "click 260 220\n", 9, 0},
      {"the rightmost pixel of a row picks it", 20, "click 259 190\n", 4, 0},
      {"the arrows' divider is neither arrow", 20, "click 280 198\n", 1, 0},
      {"the same row twice stays picked", 20, Row(4) + Row(4), 4, 0},
      {"the window edge below the list is the down arrow", 20, "click 280 240\n" + Row(2), 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReplayRun run = Replay(Open + c.Steps + Load, WithSets(c.Files));
    EXPECT_EQ(PicturesShown(run.Screen), PicturesOf(c.Loaded, c.Files));
    EXPECT_EQ(run.Tones, Refusals(c.Refusals));
  }
}

TEST(FileDialog, ClicksOutsideEveryAreaAndKeysChangeNothing) {
  const ReplayRun run = Replay(Open + Row(3) + "screenshot before.png\nclick 200 250\nclick 485 200\nclick 170 145\n" +
                                   "type xyz\\n\\e\nkey Down\nclick 300 260\n",
                               WithSets(5));
  // Row 3 was picked beforehand, so a click or key that moved the highlight back to row 1 would
  // show up here as well.
  EXPECT_EQ(DifferingPixels(run.Shot("before.png"), run.Screen), 0);
  EXPECT_EQ(run.Tones, Tones{Click});
}

TEST(FileDialog, CancelPutsBackTheScreenAndLoadsNothing) {
  // The last two steps click other points of the Cancel button than its usual one. They are
  // spelled as std::string because the elements of the list must share one type.
  for (const std::string& steps :
       {Cancel, Row(3) + Down + Cancel, std::string("click 391 230\n"), std::string("click 479 200\n")}) {
    SCOPED_TRACE(steps);
    const ReplayRun run = Replay(Open + "screenshot open.png\n" + steps, WithSets(12));
    // Without this check, a dialog that never opened would pass, as the screen would equal the
    // start screen anyway.
    EXPECT_TRUE(DialogShown(run.Shot("open.png")));
    EXPECT_EQ(DifferingPixels(run.Screen, StartScreen()), 0);
    EXPECT_EQ(run.Tones, Tones{Click});
  }
}

TEST(FileDialog, LoadWithNoFilesIsRefusedAndTheDialogStays) {
  const ReplayRun empty = Replay(Open + NewPath + "type EMPTY\\n\n" + "screenshot empty.png\n" + Load + Row(1) +
                                     "screenshot refused.png\n" + Cancel,
                                 {.Prepare = [](const std::string& dir) { fs::create_directory(dir + "/EMPTY"); }});
  const auto shown = empty.Shot("empty.png");
  ASSERT_TRUE(DialogShown(shown));
  EXPECT_EQ(HighlightedRow(shown), 0);
  EXPECT_EQ(DifferingPixels(shown, empty.Shot("refused.png")), 0);
  // Load on the empty list gives the one refusal; the click on the empty row 1 after it is silent.
  EXPECT_EQ(empty.Tones, (Tones{Click, Refuse}));
  EXPECT_EQ(DifferingPixels(empty.Screen, StartScreen()), 0);
}

}  // namespace
