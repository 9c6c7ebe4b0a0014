#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replay_run.h"

namespace {

using Screen = std::vector<uint8_t>;
using Tones = std::vector<std::pair<int, int>>;
const std::pair<int, int> Click{2000, 25};

int At(const Screen& s, int x, int y) { return s[y * 640 + x]; }

// Top-left pixel of slot k's picture, and a point well inside its box.
int SlotX(int k) { return 359 + 33 * ((k - 1) % 8); }
int SlotY(int k) { return 189 + 35 * ((k - 1) / 8); }
std::string ClickSlot(int k) {
  return "click " + std::to_string(SlotX(k) + 10) + " " + std::to_string(SlotY(k) + 10) + "\n";
}
const std::string Keep = "click 300 65\n";
const std::string Surround = "click 430 378\n";

int CountIn(const Screen& s, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += At(s, x, y) == colour;
  return n;
}

bool OutlineIs(const Screen& s, int x1, int y1, int x2, int y2, int colour) {
  for (int x = x1; x <= x2; ++x)
    if (At(s, x, y1) != colour || At(s, x, y2) != colour) return false;
  for (int y = y1; y <= y2; ++y)
    if (At(s, x1, y) != colour || At(s, x2, y) != colour) return false;
  return true;
}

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

bool BoxShowsNumber(const Screen& s, int k) {
  return CountIn(s, SlotX(k), SlotY(k), SlotX(k) + 31, SlotY(k) + 31, 0) > 0;
}

TEST(SlotSelection, OnlySlotsInUseAndTheNextFreeOneAnswer) {
  struct Case {
    const char* name;
    std::string script;
    int selected;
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
    SCOPED_TRACE(c.name);
    const ReplayRun run = Replay(c.script);
    ASSERT_EQ(run.Status, 0);
    EXPECT_EQ(FramedSlot(run.Screen), c.selected);
    EXPECT_TRUE(ShowsSelectedNumber(run.Screen, c.selected));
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
  EXPECT_EQ(CountIn(two, 366, 362, 397, 393, 15), 32 * 32);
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

TEST(Surround, TheRingTakesTheCurrentColourAndKeepsItAcrossSelections) {
  const ReplayRun run = Replay(Surround + "screenshot ring.png\n" + Keep + ClickSlot(2) + ClickSlot(1));
  const Screen ring = run.Shot("ring.png");
  ASSERT_FALSE(ring.empty());
  // Colour 0 is current at start-up: the ring between the preview and the box edge turns black.
  const int ringPixels = 42 * 42 - 32 * 32;
  EXPECT_EQ(CountIn(ring, 361, 357, 402, 398, 0), ringPixels);
  EXPECT_EQ(DifferingPixels(ring, StartScreen()), ringPixels);
  EXPECT_TRUE(OutlineIs(ring, 360, 356, 403, 399, 0));
  EXPECT_TRUE(OutlineIs(ring, 359, 355, 404, 400, 12));
  EXPECT_EQ(CountIn(run.Screen, 361, 357, 402, 398, 0), ringPixels);
  EXPECT_EQ(run.Tones, Tones{Click});
}

}  // namespace
