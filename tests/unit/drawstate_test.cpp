/*
 * Checks that drawing settings, waiting keys and screen areas can be put aside or dropped and the
 * former state brought back, all on the headless backend. The fixture starts that backend, enters
 * graphics mode and empties the keyboard before each test. SaveDrawState overwrites a single
 * shared copy, which a restore leaves in place for another restore. A saved area instead owns a
 * heap block, which RestoreArea frees after putting the pixels back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/console.h"
#include "platform/dos/dos.h"
#include "platform/graph.h"
#include "platform/headless/backend_headless.h"
#include "services/box.h"
#include "services/drawstate.h"
#include "services/mouse.h"

using namespace platform;

namespace {

class DrawState : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start({}, {});
    int16_t driver = VGA, mode = VGAHi;
    InitGraph(driver, mode, "");
    ClearKeyboard();
  }
  static FillSettingsType Fill() {
    FillSettingsType f{};
    GetFillSettings(f);
    return f;
  }
};

TEST_F(DrawState, RestoreBringsBackColourAndADifferentFillColour) {
  SetColor(4);
  SetFillStyle(SolidFill, 9);
  SaveDrawState();
  SetColor(12);
  SetFillStyle(SolidFill, 2);
  RestoreDrawState();
  EXPECT_EQ(GetColor(), 4);
  EXPECT_EQ(Fill().Color, 9);
  EXPECT_EQ(Fill().Pattern, SolidFill);
}

TEST_F(DrawState, OneCopyNotAStack) {
  SetColor(1);
  SaveDrawState();
  SetColor(2);
  SetFillStyle(SolidFill, 3);
  SaveDrawState();
  SetColor(5);
  RestoreDrawState();
  EXPECT_EQ(GetColor(), 2);
  EXPECT_EQ(Fill().Color, 3);
  RestoreDrawState();
  EXPECT_EQ(GetColor(), 2);
}

TEST_F(DrawState, FlushThrowsAwayEveryWaitingCode) {
  const long before = headless::QueryCount();
  FlushKeyboard();
  EXPECT_EQ(headless::QueryCount() - before, 1);  // nothing waiting: one look, no wait
  PushKey('a');
  PushExtendedKey(72);
  FlushKeyboard();
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(DrawState, ASavedAreaComesBackAndItsBlockIsFreed) {
  // A pattern that is not byte-aligned, around and inside an area with odd edges.
  for (int y = 10; y < 60; ++y)
    for (int x = 10; x < 90; ++x) PutPixel(x, y, static_cast<uint16_t>((x * 3 + y) % 16));
  // The area is 65 pixels wide and 35 high, and x = 13 is inside a screen byte. A row takes 9
  // bytes in each of 4 planes, so the block has 35 * 36 + 6 = 1266 bytes.
  const Rect area{13, 17, 77, 51};
  std::vector<int> before;
  for (int y = 10; y < 60; ++y)
    for (int x = 10; x < 90; ++x) before.push_back(GetPixel(x, y));
  const size_t inUse = HeapInUse();

  const SavedArea saved = SaveArea(area);
  EXPECT_EQ(saved.Size, ImageSize(area));
  EXPECT_EQ(HeapInUse(), inUse + saved.Size);
  SetFillStyle(SolidFill, 5);
  Bar(0, 0, 100, 100);
  RestoreArea(saved);
  EXPECT_EQ(HeapInUse(), inUse);
  for (int y = 10, i = 0; y < 60; ++y)
    for (int x = 10; x < 90; ++x, ++i) ASSERT_EQ(GetPixel(x, y), area.Contains(x, y) ? before[i] : 5) << x << "," << y;
}

}  // namespace
