/*
 * Checks the mouse driver behind interrupt 0x33 and the arrow it draws. Moves and buttons enter
 * through OnMove and OnButton, and the tests read the result as a program would, by loading
 * registers and raising the interrupt. The driver's state is global, so before each test the
 * fixture starts a headless run, lifts both buttons and resets the driver, which leaves the cursor
 * hidden. The cursor tests compare the drawn pixels with a separate picture of the arrow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "arrow_picture.h"

#include "platform/graph.h"
#include "platform/headless/backend_headless.h"
#include "platform/interrupts.h"
#include "platform/mousedriver.h"

using namespace platform;

namespace {

// Returns the registers as they are after the interrupt, so one the driver does not answer in
// still holds what was loaded.
Registers Int33(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Registers r{};
  r.AX = ax;
  r.BX = bx;
  r.CX = cx;
  r.DX = dx;
  CallInterrupt(0x33, r);
  return r;
}

class MouseDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start({}, {});
    mousedriver::OnButton(0, false);
    mousedriver::OnButton(1, false);
    Int33(0);
  }
};

TEST_F(MouseDriver, ResetAnswersTwoButtonsAndHidesTheCursor) {
  const Registers r = Int33(0);
  EXPECT_EQ(r.AX, 0xFFFF);
  EXPECT_EQ(r.BX, 2);
  EXPECT_FALSE(mousedriver::CursorShown());
  // The cursor is visible only while the counter is 0. The reset leaves it at -1, the first show
  // brings it to 0 and the second changes nothing. Two hides then give -2, and one show only gets
  // back to -1.
  Int33(1);
  EXPECT_TRUE(mousedriver::CursorShown());
  Int33(1);  // the counter stops at 0
  Int33(2);
  EXPECT_FALSE(mousedriver::CursorShown());
  Int33(2);
  Int33(1);  // two hides need two shows
  EXPECT_FALSE(mousedriver::CursorShown());
}

TEST_F(MouseDriver, WithoutADriverNothingAnswers) {
  headless::Start({false, 0, true}, {});
  // A driver would answer 0xFFFF in AX. Here AX stays 0 and the others keep 7, 8 and 9.
  const Registers r = Int33(0, 7, 8, 9);
  EXPECT_EQ(std::vector<int>({r.AX, r.BX, r.CX, r.DX}), std::vector<int>({0, 7, 8, 9}));
  // Starts a run with the default settings again, so that the driver is back.
  headless::Start({}, {});
}

TEST_F(MouseDriver, CountsPressesAndReleasesPerButtonWithTheLastPosition) {
  mousedriver::OnMove(10, 20);
  mousedriver::OnButton(0, true);
  mousedriver::OnMove(30, 40);
  mousedriver::OnButton(0, false);
  mousedriver::OnButton(0, true);
  mousedriver::OnButton(0, true);  // no change, no count
  mousedriver::OnButton(1, true);
  Registers r = Int33(3);
  // Bit 0 is the left button and bit 1 the right, so 3 means both are down.
  EXPECT_EQ(std::vector<int>({r.BX, r.CX, r.DX}), std::vector<int>({3, 30, 40}));
  r = Int33(5, 0);
  // Two presses were counted, and the position is that of the last one, not 10, 20 where the first
  // happened.
  EXPECT_EQ(std::vector<int>({r.AX, r.BX, r.CX, r.DX}), std::vector<int>({3, 2, 30, 40}));
  EXPECT_EQ(Int33(5, 0).BX, 0);  // the query reset it
  r = Int33(6, 0);
  EXPECT_EQ(std::vector<int>({r.BX, r.CX, r.DX}), std::vector<int>({1, 30, 40}));
  // Each button has its own counter, so the queries for button 0 left this press alone.
  EXPECT_EQ(Int33(5, 1).BX, 1);
  EXPECT_EQ(Int33(5, 2).BX, 0);  // the middle button was never pressed
}

TEST_F(MouseDriver, SetPositionClampsToTheScreen) {
  struct Case {
    int16_t X, Y;
    int WantX, WantY;
  } cases[] = {{100, 200, 100, 200}, {-5, -1, 0, 0}, {640, 480, 639, 479}, {639, 0, 639, 0}};
  for (const Case& c : cases) {
    // Registers are unsigned, so -5 travels as 65531. The driver has to read it as signed, or it
    // would be clamped to the right edge instead of 0.
    Int33(4, 0, static_cast<uint16_t>(c.X), static_cast<uint16_t>(c.Y));
    const Registers r = Int33(3);
    EXPECT_EQ(r.CX, c.WantX);
    EXPECT_EQ(r.DX, c.WantY);
  }
}

TEST_F(MouseDriver, OtherFunctionsAndInterruptsChangeNothing) {
  Registers r = Int33(7, 1, 2, 3);
  EXPECT_EQ(std::vector<int>({r.AX, r.BX, r.CX, r.DX}), std::vector<int>({7, 1, 2, 3}));
  Registers other{};
  other.AX = 5;
  // For the mouse, 5 in AX would be the press query and be answered with the button state. Getting
  // 5 back shows that the call never reached the driver.
  CallInterrupt(0x10, other);
  EXPECT_EQ(other.AX, 5);
}

TEST_F(MouseDriver, TheCursorIsTheDefaultArrowOverAnyGround) {
  // Every colour as the ground, and one that changes from pixel to pixel: only the arrow's own
  // pixels change, to black and white, none is inverted.
  for (int ground = 0; ground <= 16; ++ground) {
    SCOPED_TRACE(ground);
    // One pixel more than the 16 x 16 arrow on each side, to check that nothing around it changes.
    for (int dy = -1; dy <= 16; ++dy)
      for (int dx = -1; dx <= 16; ++dx) {
        // Ground 16 is the changing one. Adding 32 keeps the sum positive, as its lowest value is
        // -7 - 3 + 32 = 22, and a negative remainder would not be a colour.
        const uint8_t under = static_cast<uint8_t>(ground < 16 ? ground : (dx * 7 + dy * 3 + 32) % 16);
        ASSERT_EQ(mousedriver::CursorPixel(dx, dy, under), ArrowOver(dx, dy, under)) << dx << "," << dy;
      }
  }
}

TEST_F(MouseDriver, TheCursorIsDrawnWithItsTipOnThePositionWhileShownAndCutAtTheEdges) {
  // One byte a pixel, row after row. Colour 9 is neither the black nor the white of the arrow, so
  // each drawn pixel shows.
  std::vector<uint8_t> screen(static_cast<size_t>(ScreenWidth) * ScreenHeight, 9);
  auto at = [&](int x, int y) { return screen[static_cast<size_t>(y) * ScreenWidth + x]; };
  mousedriver::OnMove(100, 200);
  mousedriver::DrawCursorOver(screen.data());  // hidden after the reset
  EXPECT_EQ(std::vector<uint8_t>(screen.size(), 9), screen);

  Int33(1);
  mousedriver::DrawCursorOver(screen.data());
  // The window is larger than the arrow on all sides, so pixels drawn outside its shape are caught
  // as well.
  for (int y = 190; y < 230; ++y)
    for (int x = 90; x < 120; ++x) ASSERT_EQ(at(x, y), ArrowOver(x - 100, y - 200, 9)) << x << "," << y;

  // Wipes the first arrow, since DrawCursorOver only adds to the picture.
  std::fill(screen.begin(), screen.end(), 9);
  // Leaves room for three columns and two rows of the arrow.
  mousedriver::OnMove(ScreenWidth - 3, ScreenHeight - 2);
  mousedriver::DrawCursorOver(screen.data());  // must not write past the screen
  // The tip at 0,0 is black, the pixel at 1,1 white and the one at 2,1 black, so the part that
  // fits is still drawn.
  EXPECT_EQ(at(ScreenWidth - 3, ScreenHeight - 2), 0);
  EXPECT_EQ(at(ScreenWidth - 2, ScreenHeight - 1), 15);
  EXPECT_EQ(at(ScreenWidth - 1, ScreenHeight - 1), 0);
}

}  // namespace
