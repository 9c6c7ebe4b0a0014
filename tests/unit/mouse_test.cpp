/*
 * Runs the mouse module of services/mouse.h against a headless backend and checks what its queries
 * answer. Buttons, moves and keys are fed in directly or as scripted steps, and the module asks
 * for the mouse state through interrupt 0x33. Some tests replace that interrupt's handler with
 * Recorder, to see the registers the module loads, or with Answer, to choose what it gets back.
 * The handler, the driver, the keyboard and the recorded calls are global, so Begin sets up a new
 * run before each test and TearDown puts the real handler back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/console.h"
#include "platform/graph.h"
#include "platform/headless/backend_headless.h"
#include "platform/interrupts.h"
#include "platform/mousedriver.h"
#include "services/mouse.h"

using namespace platform;
using headless::Step;

namespace {

std::vector<Registers> Seen;  // what reached the driver, as loaded
// Leaves the registers as they came, so the caller gets its own values back. Calls pile up in Seen
// until a test clears it.
void Recorder(Registers& r) { Seen.push_back(r); }

class MouseModule : public ::testing::Test {
 protected:
  void SetUp() override { Begin({}); }
  // A failed ASSERT leaves a test early, and the replaced handler would then stay in place for the
  // next one.
  void TearDown() override { SetIntVec(0x33, &mousedriver::Int33); }

  // A fresh run with these steps; the driver reset and the buttons up.
  void Begin(std::vector<Step> steps) {
    // The buttons are lifted because their state outlives a test: pressing one that is still down
    // is no change and would not count as a press.
    headless::Start({}, std::move(steps));
    mousedriver::OnButton(0, false);
    mousedriver::OnButton(1, false);
    ClearKeyboard();
    MouseInit();
  }

  static Step Button(int b, bool down) {
    Step s;
    s.What = Step::Kind::Button;
    s.Button = b;
    s.Down = down;
    return s;
  }
  static Step Key(uint8_t code, Step::Kind kind = Step::Kind::Key) {
    Step s;
    s.What = kind;
    s.Code = code;
    return s;
  }
};

TEST_F(MouseModule, InitShowsTheCursorAtTheOrigin) {
  // Starting from -1 shows that MouseGetXY really writes both values.
  int16_t x = -1, y = -1;
  MouseGetXY(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_TRUE(MouseVisible);
  EXPECT_TRUE(mousedriver::CursorShown());
}

TEST_F(MouseModule, OneShowAfterManyHidesShowsTheCursor) {
  // The driver itself wants one show for each hide. The module must even this out, so that two
  // hides and one show leave the cursor visible.
  MouseHide();
  MouseHide();
  EXPECT_FALSE(mousedriver::CursorShown());
  MouseShow();
  EXPECT_TRUE(MouseVisible);
  EXPECT_TRUE(mousedriver::CursorShown());
  MouseShow();  // no second show reaches the driver: one hide hides again
  MouseHide();
  EXPECT_FALSE(mousedriver::CursorShown());
}

TEST_F(MouseModule, RectangleBoundsAreIncluded) {
  // Three corners and the middle are inside, and each outside point lies one pixel beyond a
  // different edge.
  struct Case {
    int X, Y;
    bool Inside;
  } cases[] = {{10, 20, true}, {30, 40, true},  {10, 40, true},  {20, 30, true},
               {9, 30, false}, {31, 30, false}, {20, 19, false}, {20, 41, false}};
  for (const Case& c : cases) {
    mousedriver::OnMove(c.X, c.Y);
    EXPECT_EQ(MouseInRect(10, 20, 30, 40), c.Inside) << c.X << "," << c.Y;
  }
}

TEST_F(MouseModule, BothButtonsStopsAtTheLeftAndLeavesTheRightPending) {
  mousedriver::OnButton(0, true);
  mousedriver::OnButton(1, true);
  // The first query finds the left press and stops, so the right press is still there for the
  // second. The third finds neither, since a query uses up what it reports.
  EXPECT_TRUE(MousePressed(BothButtons));
  EXPECT_TRUE(MousePressed(RightButton));
  EXPECT_FALSE(MousePressed(BothButtons));
  mousedriver::OnButton(1, false);
  // With no release of the left button the query goes on to the right one and uses up its release,
  // so asking again gives false.
  EXPECT_TRUE(MouseReleased(BothButtons));  // the right one, the left is still down
  EXPECT_FALSE(MouseReleased(RightButton));
}

TEST_F(MouseModule, AnOldPressIsReportedByTheFirstQuery) {
  mousedriver::OnButton(0, true);
  mousedriver::OnButton(0, false);
  // MouseButtons reads the present state and uses up no press, however often it is called. The
  // press is reported although the button is already up.
  for (int i = 0; i < 50; ++i) MouseButtons();
  EXPECT_FALSE(MouseReleased(RightButton));
  EXPECT_TRUE(MousePressed(LeftButton));
  EXPECT_FALSE(MousePressed(LeftButton));
  EXPECT_TRUE(MouseReleased(LeftButton));
}

TEST_F(MouseModule, UnknownSelectorsQueryNothing) {
  mousedriver::OnButton(0, true);
  // The recorder proves that no call is made at all. The press came before the swap and is still
  // counted once the driver is back.
  SetIntVec(0x33, &Recorder);
  Seen.clear();
  EXPECT_FALSE(MousePressed(3));
  EXPECT_FALSE(MouseReleased(-1));
  EXPECT_TRUE(Seen.empty());
  SetIntVec(0x33, &mousedriver::Int33);
  EXPECT_TRUE(MousePressed(LeftButton));
}

TEST_F(MouseModule, CallLoadsRegistersByFunction) {
  // The parameters are 2 to 5, so each number shows where a parameter went. Function 3 does not
  // pass p5 on, 9, 12 and 51 put it in ES, and 43 moves p4 to SI. Function 16 shifts p2 to p5 into
  // CX, DX, SI and DI.
  struct Case {
    int16_t Func;
    Registers Expected;  // AX BX CX DX BP SI DI DS ES Flags
  } cases[] = {
      {3, {3, 2, 3, 4, 0, 0, 0, 0, 0, 0}},   {9, {9, 2, 3, 4, 0, 0, 0, 0, 5, 0}},
      {12, {12, 2, 3, 4, 0, 0, 0, 0, 5, 0}}, {51, {51, 2, 3, 4, 0, 0, 0, 0, 5, 0}},
      {16, {16, 2, 2, 3, 0, 4, 5, 0, 0, 0}}, {43, {43, 2, 3, 0, 0, 4, 0, 0, 5, 0}},
  };
  SetIntVec(0x33, &Recorder);
  for (const Case& c : cases) {
    Seen.clear();
    int16_t f = c.Func, p2 = 2, p3 = 3, p4 = 4, p5 = 5;
    MouseCall(f, p2, p3, p4, p5);
    ASSERT_EQ(Seen.size(), 1u);
    const Registers& r = Seen[0];
    const Registers& e = c.Expected;
    // BP, DS and Flags are not compared.
    EXPECT_EQ(std::vector<int>({r.AX, r.BX, r.CX, r.DX, r.SI, r.DI, r.ES}),
              std::vector<int>({e.AX, e.BX, e.CX, e.DX, e.SI, e.DI, e.ES}))
        << "function " << c.Func;
    EXPECT_EQ(p5, 5);
  }
  Seen.clear();
  // A negative function makes no call and leaves all five parameters alone.
  int16_t f = -1, p2 = 2, p3 = 3, p4 = 4, p5 = 5;
  MouseCall(f, p2, p3, p4, p5);
  EXPECT_TRUE(Seen.empty());
  EXPECT_EQ(std::vector<int>({f, p2, p3, p4, p5}), std::vector<int>({-1, 2, 3, 4, 5}));
}

// A handler that answers with the given AX and fixed ES, SI, to see the extra results.
uint16_t AnswerAX = 0;
// Every register gets a different number, so a result shows which one it was taken from.
void Answer(Registers& r) {
  r.AX = AnswerAX;
  r.BX = 11;
  r.CX = 12;
  r.DX = 13;
  r.SI = 14;
  r.ES = 15;
}

TEST_F(MouseModule, ReturnedAxPicksTheExtraResults) {
  // The returned AX decides, not the function sent, which is 3 throughout. For 20 and 41 p2 comes
  // from ES, for 31 p3 does, and for 44 and 45 p3 comes from ES and p4 from SI.
  struct Case {
    uint16_t Ax;
    int P2, P3, P4;
  } cases[] = {{0, 11, 12, 13},  {20, 15, 12, 13}, {41, 15, 12, 13},
               {31, 11, 15, 13}, {44, 11, 15, 14}, {45, 11, 15, 14}};
  SetIntVec(0x33, &Answer);
  for (const Case& c : cases) {
    AnswerAX = c.Ax;
    int16_t f = 3, p2 = 0, p3 = 0, p4 = 0, p5 = 7;
    MouseCall(f, p2, p3, p4, p5);
    // The first parameter comes back as the returned AX, and p5 keeps its 7.
    EXPECT_EQ(std::vector<int>({f, p2, p3, p4, p5}), std::vector<int>({c.Ax, c.P2, c.P3, c.P4, 7})) << c.Ax;
  }
}

TEST_F(MouseModule, PollInputPrefersKeysAndWaitsForTheRelease) {
  mousedriver::OnButton(0, true);
  PushKey('k');
  // The key wins although a press is waiting too.
  EXPECT_EQ(PollInput(LeftButton), 'k');

  // No key now and a press pending: it waits until the scripted release arrives.
  Begin({Button(0, true), Button(0, false)});
  while (!mousedriver::ButtonMask()) MouseButtons();
  // Scripted steps arrive as the program makes queries, so the growth of this count shows that
  // PollInput kept asking until the release came.
  const long before = headless::QueryCount();
  EXPECT_EQ(PollInput(LeftButton), -1);
  EXPECT_EQ(mousedriver::ButtonMask(), 0);
  EXPECT_GE(headless::QueryCount() - before, headless::QueriesPerEvent - 1);
  // 0 means neither a key nor a press: the press was used up by the call before.
  EXPECT_EQ(PollInput(LeftButton), 0);
}

TEST_F(MouseModule, WaitInputGivesTheSecondCodeOfAnExtendedKey) {
  // An extended key arrives as a 0 followed by its code. WaitInput takes both, so the next call
  // gives 'a' and no leftover.
  Begin({Key(59, Step::Kind::ExtendedKey), Key('a')});
  EXPECT_EQ(WaitInput(LeftButton), 59);
  EXPECT_EQ(WaitInput(LeftButton), 'a');
}

}  // namespace
