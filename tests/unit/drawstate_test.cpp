#include <gtest/gtest.h>

#include "services/drawstate.h"
#include "services/platform/backend_headless.h"
#include "services/platform/console.h"
#include "services/platform/graph.h"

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

}  // namespace
