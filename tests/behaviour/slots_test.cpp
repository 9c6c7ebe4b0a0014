#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialog_steps.h"
#include "replay_run.h"
#include "screen_map.h"
#include "sets.h"
#include "store/iconimage.h"

namespace {

using Screen = std::vector<uint8_t>;
using Tones = std::vector<std::pair<int, int>>;
const std::pair<int, int> Click{2000, 25};

// A click well inside slot k's box.
std::string ClickSlot(int k) {
  return "click " + std::to_string(SlotX(k) + 10) + " " + std::to_string(SlotY(k) + 10) + "\n";
}
const std::string Keep = "click 300 65\n";
const std::string Surround = "click 430 378\n";
const std::string Undo = "click 498 451\n";
const std::string ClearAll = "click 531 451\n";
const std::string Yes = ClickAt(YesAnswer);
const std::string No = ClickAt(NoAnswer);
const std::string Save = "click 570 378\n";
// A pencil dot in the current colour (black unless a swatch was chosen).
std::string Dot(int col, int row) {
  return "click " + std::to_string(10 * col + 9) + " " + std::to_string(10 * row + 75) + "\n";
}

int PreviewPixel(const Screen& s, int col, int row) { return At(s, PreviewX - 1 + col, PreviewY - 1 + row); }
int BoxPixel(const Screen& s, int k, int col, int row) { return At(s, SlotX(k) + col - 1, SlotY(k) + row - 1); }
// The one slot whose whole box edge is light red, 0 when none or several are.
int FramedSlot(const Screen& s) {
  int framed = 0;
  for (int k = 1; k <= 32; ++k)
    if (OutlineIs(s, SlotX(k) - 1, SlotY(k) - 1, SlotX(k) + 32, SlotY(k) + 32, 12)) {
      if (framed != 0) return 0;
      framed = k;
    }
  return framed;
}

// The number after "Selected Icon :" is slot k's: its yellow pixels are the black ones of k's
// number in its empty box on the start screen.
bool ShowsSelectedNumber(const Screen& s, int k) {
  const Screen& start = StartScreen();
  const int digits = k < 10 ? 1 : 2;
  const int nx = SlotX(k) + 16 - 4 * digits, ny = SlotY(k) + 16 - 4;
  for (int y = 56; y <= 74; ++y)
    for (int x = 194; x <= 214; ++x) {
      const bool inGlyph = x - 194 < 8 * digits && y >= 61 && y < 69;
      const bool ink = inGlyph && At(start, nx + x - 194, ny + y - 61) == 0;
      if (At(s, x, y) != (ink ? 14 : 1)) return false;
    }
  return true;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Colour of pixel (u, v), 0-based, of slot k's block in a set file's bytes.
int FilePixel(const std::string& set, int k, int u, int v) {
  if (set.size() != 16577) return -1;
  IconImage block;
  std::copy_n(set.begin() + 1 + 518 * (k - 1), 518, block.begin());
  return DecodeIcon(block)[IconPixelIndex(u, v)];
}

bool BoxShowsNumber(const Screen& s, int k) {
  return CountIn(s, SlotX(k), SlotY(k), SlotX(k) + 31, SlotY(k) + 31, 0) > 0;
}

TEST(SlotSelection, OnlySlotsInUseAndTheNextFreeOneAnswer) {
  struct Case {
    const char* Name;
    std::string Script;
    int Selected;
  } cases[] = {
      {"start-up", "", 1},
      {"the empty set: slot 2 is beyond the next free one", ClickSlot(2), 1},
      {"one kept: slot 2 is the next free one", Keep + ClickSlot(2), 2},
      {"one kept: slot 3 is ignored", Keep + ClickSlot(3), 1},
      {"the edge column two slots share belongs to the lower one", Keep + ClickSlot(2) + "click 391 200\n", 1},
      {"the pixel row under the first row belongs to it", Keep + "click 400 222\n", 2},
      {"the last pixel of the slot area", Keep + "click 621 325\n", 1},
      {"back and forth", Keep + ClickSlot(2) + ClickSlot(1) + ClickSlot(2), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReplayRun run = Replay(c.Script);
    ASSERT_EQ(run.Status, 0);
    EXPECT_EQ(FramedSlot(run.Screen), c.Selected);
    EXPECT_TRUE(ShowsSelectedNumber(run.Screen, c.Selected));
  }
}

TEST(SlotSelection, AnIgnoredClickChangesNothingAndIsSilent) {
  const ReplayRun run = Replay(ClickSlot(2) + ClickSlot(32) + "click 621 325\n");
  EXPECT_EQ(DifferingPixels(run.Screen, StartScreen()), 0);
  EXPECT_TRUE(run.Tones.empty());
}

TEST(SlotSelection, TheFrameMovesAndTheOldBoxEdgeTurnsBlackAgain) {
  const ReplayRun run = Replay(Keep + ClickSlot(2) + "screenshot two.png\n" + ClickSlot(1));
  const Screen two = run.Shot("two.png");
  ASSERT_FALSE(two.empty());
  EXPECT_EQ(FramedSlot(two), 2);
  // The column slots 1 and 2 share is red with slot 2; slot 1's other edges are black again.
  EXPECT_EQ(CountIn(two, 358, 188, 358, 221, 0), 34);
  EXPECT_EQ(CountIn(two, 358, 188, 390, 188, 0) + CountIn(two, 358, 221, 390, 221, 0), 66);
  EXPECT_EQ(CountIn(two, 391, 188, 391, 221, 12), 34);
  // Selecting the next free slot whitens the preview; the tones are the keep's alone.
  EXPECT_EQ(CountIn(two, PreviewX, PreviewY, PreviewX + 31, PreviewY + 31, 15), 32 * 32);
  EXPECT_EQ(run.Tones, Tones{Click});
  EXPECT_EQ(FramedSlot(run.Screen), 1);
}

TEST(KeepIcon, TheNextFreeSlotJoinsTheSetAndShowsThePicture) {
  // Keeping the blank preview covers the box's number with white.
  const ReplayRun run =
      Replay(Keep + ClickSlot(2) + Keep + ClickSlot(3) + "screenshot three.png\n" + Keep + Keep + ClickSlot(5));
  const Screen three = run.Shot("three.png");
  ASSERT_FALSE(three.empty());
  EXPECT_FALSE(BoxShowsNumber(three, 1));
  EXPECT_FALSE(BoxShowsNumber(three, 2));
  EXPECT_TRUE(BoxShowsNumber(three, 3));
  EXPECT_EQ(FramedSlot(three), 3);
  // Keeping slot 3 twice adds it once: slot 4 is then the next free one and slot 5 is ignored.
  EXPECT_FALSE(BoxShowsNumber(run.Screen, 3));
  EXPECT_TRUE(BoxShowsNumber(run.Screen, 4));
  EXPECT_EQ(FramedSlot(run.Screen), 3);
  EXPECT_EQ(run.Tones, Tones(4, Click));
}

TEST(KeepIcon, KeepingASlotInUseReplacesItsPictureAndSelectingBringsItBack) {
  const ReplayRun run = Replay(Dot(1, 1) + Keep + ClickSlot(2) + "screenshot blank.png\n" + ClickSlot(1) +
                               "screenshot back.png\n" + Dot(2, 2) + Keep + ClickSlot(3));
  const Screen blank = run.Shot("blank.png"), back = run.Shot("back.png");
  ASSERT_FALSE(blank.empty());
  ASSERT_FALSE(back.empty());
  // The next free slot shows a white preview; the slot in use brings its picture back.
  EXPECT_EQ(CountIn(blank, PreviewX, PreviewY, PreviewX + 31, PreviewY + 31, 15), 32 * 32);
  EXPECT_EQ(PreviewPixel(back, 1, 1), 0);
  EXPECT_EQ(CountIn(back, PreviewX, PreviewY, PreviewX + 31, PreviewY + 31, 15), 32 * 32 - 1);
  EXPECT_TRUE(SameArea(back, PreviewX, PreviewY, back, SlotX(1), SlotY(1)));
  // The second keep replaced slot 1, so the set still holds one slot and slot 3 stays out of reach.
  EXPECT_EQ(BoxPixel(run.Screen, 1, 1, 1), 0);
  EXPECT_EQ(BoxPixel(run.Screen, 1, 2, 2), 0);
  EXPECT_TRUE(SameArea(run.Screen, PreviewX, PreviewY, run.Screen, SlotX(1), SlotY(1)));
  EXPECT_EQ(FramedSlot(run.Screen), 1);
}

TEST(KeepIcon, SelectingAnotherSlotWithoutKeepingLosesTheDrawing) {
  const ReplayRun run = Replay(Dot(1, 1) + Keep + Dot(5, 5) + ClickSlot(2) + ClickSlot(1));
  EXPECT_EQ(PreviewPixel(run.Screen, 1, 1), 0);
  EXPECT_EQ(PreviewPixel(run.Screen, 5, 5), 15);
  EXPECT_EQ(BoxPixel(run.Screen, 1, 5, 5), 15);
}

TEST(KeepIcon, ThePictureKeptIsThePreviewWithoutItsRing) {
  const ReplayRun run = Replay(Surround + Dot(32, 32) + Keep);
  EXPECT_TRUE(SameArea(run.Screen, PreviewX, PreviewY, run.Screen, SlotX(1), SlotY(1)));
  EXPECT_EQ(CountIn(run.Screen, SlotX(1), SlotY(1), SlotX(1) + 31, SlotY(1) + 31, 15), 32 * 32 - 1);
}

TEST(KeepIcon, AFullSetTakesNoMoreAndEverySlotStaysSelectable) {
  // Slot k gets a dot at (k, k); slot 32, kept again with a second dot, is replaced.
  std::string script;
  for (int k = 1; k <= 32; ++k) script += (k > 1 ? ClickSlot(k) : "") + Dot(k, k) + Keep;
  script += Dot(1, 32) + Keep + ClickSlot(5) + ClickSlot(32);
  const ReplayRun run = Replay(script);
  for (int k = 1; k <= 32; ++k) {
    EXPECT_EQ(BoxPixel(run.Screen, k, k, k), 0) << k;
    EXPECT_EQ(CountIn(run.Screen, SlotX(k), SlotY(k), SlotX(k) + 31, SlotY(k) + 31, 0), k == 32 ? 2 : 1) << k;
  }
  EXPECT_EQ(FramedSlot(run.Screen), 32);
  EXPECT_TRUE(ShowsSelectedNumber(run.Screen, 32));
  EXPECT_TRUE(SameArea(run.Screen, PreviewX, PreviewY, run.Screen, SlotX(32), SlotY(32)));
}

TEST(Undo, BringsBackThePictureFromBeforeTheLastEditAfterSelectingOrClearing) {
  struct Case {
    const char* Name;
    std::string Between;
  } cases[] = {
      {"another slot selected", ClickSlot(2)},
      {"the same slot selected again", ClickSlot(1)},
      {"the set cleared", ClearAll + Yes},
      {"Keep Icon", Keep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The last edit, the dot at (5, 5), took its copy from the picture with the dot at (1, 1) alone.
    const ReplayRun run = Replay(Dot(1, 1) + Keep + Dot(5, 5) + c.Between + Undo);
    EXPECT_EQ(PreviewPixel(run.Screen, 1, 1), 0);
    EXPECT_EQ(CountIn(run.Screen, PreviewX, PreviewY, PreviewX + 31, PreviewY + 31, 15), 32 * 32 - 1);
  }
}

TEST(ClearIcons, NoPutsEverythingBack) {
  const ReplayRun run = Replay(Dot(1, 1) + Keep + ClickSlot(2) + Surround + "screenshot before.png\n" + ClearAll +
                               "screenshot box.png\n" + "click 400 377\nclick 100 100\n" + No + ClickSlot(3));
  const Screen before = run.Shot("before.png"), box = run.Shot("box.png");
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(box.empty());
  // A light blue box with yellow edges over the preview, "Yes" in a box of its own.
  EXPECT_TRUE(OutlineIs(box, 359, 355, 623, 399, 14));
  EXPECT_TRUE(OutlineIs(box, 500, 355, 558, 399, 14));
  EXPECT_EQ(At(box, 366, 362), 9);
  EXPECT_EQ(At(box, 610, 395), 9);
  EXPECT_EQ(WrongTextPixels(box, 372, 373, " Clear Icons ?", 14, 9), 0);
  EXPECT_EQ(WrongTextPixels(box, 519, 373, "Yes", 14, 9), 0);
  EXPECT_EQ(WrongTextPixels(box, 580, 373, "No", 14, 9), 0);
  // Presses on the question and outside the box are ignored: no dot in the grid either.
  // Then No, and slot 3 is still beyond the next free slot.
  EXPECT_EQ(DifferingPixels(run.Screen, before), 0);
  // Keep, the box opening and the answer.
  EXPECT_EQ(run.Tones, Tones(3, Click));
}

TEST(ClearIcons, YesEmptiesTheSetAndGivesTheStartScreenBack) {
  // Two slots with pictures, slot 2 selected, a black ring, a picture in the grid; then clear.
  const ReplayRun run = Replay(Dot(1, 1) + Keep + ClickSlot(2) + Dot(3, 3) + Keep + Surround + Dot(9, 9) + ClearAll +
                               Yes + "screenshot cleared.png\n" + ClickSlot(2) + ClickAt(QuitButton) + Yes + "end\n");
  const Screen cleared = run.Shot("cleared.png");
  ASSERT_FALSE(cleared.empty());
  // Numbered empty boxes, slot 1 framed, "1", "< No Name >", a white preview, ring and grid.
  EXPECT_EQ(DifferingPixels(cleared, StartScreen()), 0);
  // The set is empty: slot 2 does not answer. The run then quits with nothing left behind.
  EXPECT_EQ(run.Status, 0);
  // Two keeps, the clear box and its answer, the quit box and its answer.
  EXPECT_EQ(run.Tones, Tones(6, Click));
}

TEST(ClearIcons, TheAnswerIsWhereThePressWas) {
  struct Case {
    const char* Name;
    std::string Answer;
    bool Cleared;
  } cases[] = {
      {"pressed on Yes, released on No", "drag " + YesAnswer + " " + NoAnswer + "\n", true},
      {"pressed on No, released on Yes", "drag " + NoAnswer + " " + YesAnswer + "\n", false},
      {"the right edge of Yes", "click 558 377\n", true},
      {"the left edge of No", "click 559 377\n", false},
      {"the top left corner of Yes", "click 500 355\n", true},
      {"the bottom right corner of No", "click 623 399\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReplayRun run = Replay(Keep + ClearAll + c.Answer);
    EXPECT_EQ(BoxShowsNumber(run.Screen, 1), c.Cleared);
    EXPECT_EQ(run.Tones, Tones(3, Click));
  }
}

TEST(ClearIcons, TheNameGoesAndTheNextSaveAsksAgainAndWritesAnEmptySet) {
  const ReplayRun run = Replay(Dot(1, 1) + Keep + Save + "type robot\\n\n" + "screenshot named.png\n" + ClearAll + Yes +
                               "screenshot cleared.png\n" + Save + "type empty\\n\n");
  const Screen named = run.Shot("named.png"), cleared = run.Shot("cleared.png");
  ASSERT_FALSE(named.empty());
  ASSERT_FALSE(cleared.empty());
  EXPECT_GT(DifferingPixels(named, StartScreen()), 0);
  // "< No Name >" is back in the bar with everything else of the start screen.
  EXPECT_EQ(DifferingPixels(cleared, StartScreen()), 0);
  const std::string robot = ReadFile(run.Dir + "/ROBOT.IDF");
  ASSERT_EQ(robot.size(), 16577u);
  EXPECT_EQ(robot[0], 1);
  EXPECT_EQ(FilePixel(robot, 1, 0, 0), 0);
  // All 32 slots blank, count 0.
  std::string empty(1, '\0');
  for (int k = 1; k <= 32; ++k) empty.append(BlankImage.begin(), BlankImage.end());
  EXPECT_EQ(ReadFile(run.Dir + "/EMPTY.IDF"), empty);
}

TEST(ClearIcons, TheSlotsTurnWhiteAsACaptureWouldAndKeepTheirReservedBytes) {
  const std::string loaded = RandomSet(32, 5);
  ReplayOptions options;
  options.Prepare = [&](const std::string& dir) { std::ofstream(dir + "/A.IDF", std::ios::binary) << loaded; };
  const ReplayRun run =
      Replay(dialog::Open + dialog::Row(1) + dialog::Load + ClearAll + Yes + Save + "type empty\\n\n", options);
  const std::string saved = ReadFile(run.Dir + "/EMPTY.IDF");
  ASSERT_EQ(saved.size(), 16577u);
  EXPECT_EQ(saved[0], 0);
  for (int k = 1; k <= 32; ++k) {
    SCOPED_TRACE(k);
    const size_t at = 1 + 518 * size_t(k - 1);
    EXPECT_EQ(saved.substr(at, 516), std::string(BlankImage.begin(), BlankImage.begin() + 516));
    EXPECT_EQ(saved.substr(at + 516, 2), loaded.substr(at + 516, 2));
  }
}

TEST(SlotSelection, ALoadedSetsCountDecidesWhatAnswers) {
  // Listed by name: BIG.IDF, FIVE.IDF, TESSERA.IDF.
  const std::string big = [] {
    std::string bytes = CanonicalSet(32, 40);
    bytes[0] = 40;
    return bytes;
  }();
  ASSERT_NE(FilePixel(big, 32, 0, 0), 0) << "the dot must change slot 32";
  ReplayOptions sets;
  sets.Prepare = [&](const std::string& dir) {
    dialog::WriteSet(dir + "/FIVE.IDF", 5);
    std::ofstream(dir + "/BIG.IDF", std::ios::binary) << big;
  };
  {
    SCOPED_TRACE("five in use: 3 shows its picture, 6 is the next free one, 7 is ignored");
    const ReplayRun run = Replay(dialog::Open + dialog::Row(2) + dialog::Load + ClickSlot(3) +
                                     "screenshot three.png\n" + ClickSlot(6) + "screenshot six.png\n" + ClickSlot(7),
                                 sets);
    const Screen three = run.Shot("three.png"), six = run.Shot("six.png");
    ASSERT_FALSE(three.empty());
    ASSERT_FALSE(six.empty());
    EXPECT_EQ(FramedSlot(three), 3);
    EXPECT_TRUE(SameArea(three, PreviewX, PreviewY, three, SlotX(3), SlotY(3)));
    EXPECT_LT(CountIn(three, PreviewX, PreviewY, PreviewX + 31, PreviewY + 31, 15), 32 * 32);
    EXPECT_EQ(FramedSlot(six), 6);
    EXPECT_EQ(CountIn(six, PreviewX, PreviewY, PreviewX + 31, PreviewY + 31, 15), 32 * 32);
    EXPECT_EQ(DifferingPixels(run.Screen, six), 0);
  }
  {
    SCOPED_TRACE("a count byte of 40: every slot in use, kept back with its count");
    const ReplayRun run = Replay(dialog::Open + dialog::Row(1) + dialog::Load + ClickSlot(32) +
                                     "screenshot last.png\n" + Dot(1, 1) + Keep + Save,
                                 sets);
    const Screen last = run.Shot("last.png");
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(FramedSlot(last), 32);
    EXPECT_TRUE(SameArea(last, PreviewX, PreviewY, last, SlotX(32), SlotY(32)));
    const std::string saved = ReadFile(run.Dir + "/BIG.IDF");
    ASSERT_EQ(saved.size(), 16577u);
    EXPECT_EQ(saved[0], 40);
    EXPECT_EQ(FilePixel(saved, 32, 0, 0), 0);
    EXPECT_EQ(saved.substr(1, 31 * 518), big.substr(1, 31 * 518));
  }
}

TEST(Surround, TheRingTakesTheCurrentColourAndKeepsItAcrossSelections) {
  struct Case {
    const char* Name;
    std::string Choose;
    int Colour;
    Tones Heard;
  } cases[] = {
      {"black from start-up", "", 0, {Click}},
      {"red from its swatch", "click 508 96\n", 4, {Click, Click}},
  };
  const int ringPixels = 42 * 42 - 32 * 32;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReplayRun run = Replay(c.Choose + "screenshot chosen.png\n" + Surround + "screenshot ring.png\n" + Keep +
                                 ClickSlot(2) + ClickSlot(1));
    const Screen chosen = run.Shot("chosen.png"), ring = run.Shot("ring.png");
    ASSERT_FALSE(chosen.empty());
    ASSERT_FALSE(ring.empty());
    // Only the ring between the preview and the black edge of its box changes, silently.
    EXPECT_EQ(CountIn(ring, 361, 357, 402, 398, c.Colour), ringPixels);
    EXPECT_EQ(DifferingPixels(ring, chosen), ringPixels);
    EXPECT_TRUE(OutlineIs(ring, 360, 356, 403, 399, 0));
    EXPECT_TRUE(OutlineIs(ring, 359, 355, 404, 400, 12));
    EXPECT_EQ(CountIn(run.Screen, 361, 357, 402, 398, c.Colour), ringPixels);
    // The keep stores the white preview without the ring.
    EXPECT_EQ(CountIn(run.Screen, SlotX(1), SlotY(1), SlotX(1) + 31, SlotY(1) + 31, 15), 32 * 32);
    EXPECT_EQ(run.Tones, c.Heard);
  }
}

}  // namespace
