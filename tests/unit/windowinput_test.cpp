#include "services/platform/window/windowinput.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "services/platform/console.h"
#include "services/platform/headless/backend_headless.h"
#include "services/platform/interrupts.h"
#include "services/platform/mousedriver.h"

using namespace platform;
using namespace platform::windowinput;

namespace {

KeyPress Key(KeyName Name, char Letter = 0) {
  KeyPress K;
  K.Name = Name;
  K.Letter = Letter;
  return K;
}
KeyPress Shifted(KeyPress K) { return K.Shift = true, K; }
KeyPress Ctrl(KeyPress K) { return K.Ctrl = true, K; }
KeyPress Alt(KeyPress K) { return K.Alt = true, K; }
KeyPress NumLock(KeyPress K) { return K.NumLock = true, K; }

struct KeyCase {
  const char* What;
  KeyPress Press;
  std::optional<DosKey> Want;
};

TEST(WindowKeys, EachKeyGivesWhatTheBiosGives) {
  auto Scan = [](uint8_t Code) { return DosKey{true, Code}; };
  auto Char = [](uint8_t Code) { return DosKey{false, Code}; };
  const KeyCase Cases[] = {
      {"Enter", Key(KeyName::Enter), Char(13)},
      {"keypad Enter", Key(KeyName::KeypadEnter), Char(13)},
      {"Backspace", Key(KeyName::Backspace), Char(8)},
      {"Esc", Key(KeyName::Escape), Char(27)},
      {"Tab", Key(KeyName::Tab), Char(9)},
      {"Shift+Tab is the back-tab key", Shifted(Key(KeyName::Tab)), Scan(15)},
      {"Up", Key(KeyName::Up), Scan(72)},
      {"Down", Key(KeyName::Down), Scan(80)},
      {"Left", Key(KeyName::Left), Scan(75)},
      {"Right", Key(KeyName::Right), Scan(77)},
      {"Home", Key(KeyName::Home), Scan(71)},
      {"End", Key(KeyName::End), Scan(79)},
      {"PgUp", Key(KeyName::PageUp), Scan(73)},
      {"PgDn", Key(KeyName::PageDown), Scan(81)},
      {"Ins", Key(KeyName::Insert), Scan(82)},
      {"Del", Key(KeyName::Delete), Scan(83)},
      {"F1", Key(KeyName::F1), Scan(59)},
      {"F10", Key(KeyName::F10), Scan(68)},
      {"cursor keys ignore Num Lock", NumLock(Key(KeyName::Up)), Scan(72)},
      {"keypad 8 without Num Lock is Up", Key(KeyName::Keypad8), Scan(72)},
      {"keypad 1 without Num Lock is End", Key(KeyName::Keypad1), Scan(79)},
      {"keypad 0 without Num Lock is Ins", Key(KeyName::Keypad0), Scan(82)},
      {"keypad point without Num Lock is Del", Key(KeyName::KeypadPeriod), Scan(83)},
      {"keypad 5 without Num Lock is nothing", Key(KeyName::Keypad5), std::nullopt},
      {"keypad 8 with Num Lock types its digit", NumLock(Key(KeyName::Keypad8)), std::nullopt},
      {"Ctrl+A", Ctrl(Key(KeyName::Letter, 'a')), Char(1)},
      {"Ctrl+Z", Ctrl(Key(KeyName::Letter, 'z')), Char(26)},
      {"Ctrl+Shift+C", Shifted(Ctrl(Key(KeyName::Letter, 'c'))), Char(3)},
      {"Ctrl+Alt+Q is AltGr: typed text", Alt(Ctrl(Key(KeyName::Letter, 'q'))), std::nullopt},
      {"a plain letter comes as text", Key(KeyName::Letter, 'a'), std::nullopt},
      {"a key a PC does not have", Key(KeyName::Other), std::nullopt},
  };
  for (const KeyCase& C : Cases) EXPECT_EQ(DosKeyOf(C.Press), C.Want) << C.What;
}

class WindowDelivery : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start({}, {});
    Registers R{};
    CallInterrupt(0x33, R);  // reset
    ClearKeyboard();
    while (TakeCloseRequest()) {
    }
  }
  static int Buttons() {
    Registers R{};
    R.AX = 3;
    CallInterrupt(0x33, R);
    return R.BX;
  }
  static std::vector<int> Keys() {
    std::vector<int> Codes;
    while (KeyWaiting()) Codes.push_back(ReadKeyCode());
    return Codes;
  }
};

TEST_F(WindowDelivery, KeysTextAndCloseRequestsReachTheProgram) {
  EXPECT_TRUE(Deliver(Event::KeyDown(Key(KeyName::F2))));
  EXPECT_TRUE(Deliver(Event::KeyDown(Key(KeyName::Escape))));
  EXPECT_FALSE(Deliver(Event::KeyDown(Key(KeyName::Letter, 'x'))));  // its text follows
  EXPECT_TRUE(Deliver(Event::Typed("x\xC3\xA9")));                   // é is 130 in code page 437
  EXPECT_FALSE(Deliver(Event::Typed("\xE2\x82\xAC")));               // the euro sign is not
  EXPECT_EQ(Keys(), (std::vector<int>{0, 60, 27, 'x', 130}));
  EXPECT_FALSE(TakeCloseRequest());
  EXPECT_TRUE(Deliver(Event::CloseRequest()));
  EXPECT_TRUE(TakeCloseRequest());
  EXPECT_FALSE(TakeCloseRequest());
}

TEST_F(WindowDelivery, ButtonChangesMoveTheCursorFirst) {
  mousedriver::OnButton(0, false);
  EXPECT_FALSE(Deliver(Event::MoveTo(5, 6)));
  EXPECT_EQ(mousedriver::CursorX(), 5);
  EXPECT_EQ(mousedriver::CursorY(), 6);
  EXPECT_FALSE(Deliver(Event::ButtonChange(0, true, 100, 200)));
  EXPECT_EQ(mousedriver::CursorX(), 100);
  EXPECT_EQ(mousedriver::CursorY(), 200);
  EXPECT_EQ(Buttons() & 1, 1);
  Deliver(Event::ButtonChange(0, false, 100, 200));
  EXPECT_EQ(Buttons() & 1, 0);
}

// What the gate hands on after each number of queries: the kinds in order.
std::vector<Event::Kind> Drain(Gate& G, bool Held = true) {
  std::vector<Event::Kind> Out;
  while (std::optional<Event> E = G.Next(Held)) Out.push_back(E->What);
  return Out;
}

void Queries(Gate& G, int N) {
  for (int i = 0; i < N; ++i) G.Query();
}

using K = Event::Kind;

TEST(WindowGate, AClickInOneBatchIsSeenDownBeforeItIsSeenUp) {
  Gate G;
  G.Add(Event::MoveTo(1, 1));
  G.Add(Event::ButtonChange(0, true, 1, 1));
  G.Add(Event::MoveTo(2, 2));
  G.Add(Event::ButtonChange(0, false, 2, 2));
  G.Add(Event::KeyDown(Key(KeyName::Enter)));
  // The first button change goes at once, and what is not a button follows it.
  EXPECT_EQ(Drain(G), (std::vector<K>{K::Move, K::Press, K::Move}));
  Queries(G, Gate::ButtonGapQueries - 1);
  EXPECT_EQ(Drain(G), std::vector<K>{}) << "the release came before the program could see the press";
  Queries(G, 1);
  // Order is kept: the key waited behind the release.
  EXPECT_EQ(Drain(G), (std::vector<K>{K::Release, K::Key}));
  EXPECT_TRUE(G.Empty());
}

TEST(WindowGate, AKeyReadTakesButtonChangesWithoutHoldingThemBack) {
  Gate G;
  G.Add(Event::ButtonChange(0, true, 1, 1));
  G.Add(Event::ButtonChange(0, false, 1, 1));
  G.Add(Event::ButtonChange(1, true, 1, 1));
  EXPECT_EQ(Drain(G, false), (std::vector<K>{K::Press, K::Release, K::Press}));
  // The gap still counts from the last of them.
  G.Add(Event::ButtonChange(1, false, 1, 1));
  EXPECT_EQ(Drain(G), std::vector<K>{});
  Queries(G, Gate::ButtonGapQueries);
  EXPECT_EQ(Drain(G), std::vector<K>{K::Release});
}

TEST(WindowGate, WaitingOnlyAfterManyQueriesWithNothingNewOrPending) {
  Gate G;
  Queries(G, Gate::IdleQueries - 1);
  EXPECT_FALSE(G.Waiting());
  Queries(G, 1);
  EXPECT_TRUE(G.Waiting());

  G.Add(Event::ButtonChange(0, true, 1, 1));
  G.Add(Event::ButtonChange(0, false, 1, 1));
  EXPECT_FALSE(G.Waiting()) << "an event came";
  Drain(G);
  Queries(G, Gate::IdleQueries);
  EXPECT_FALSE(G.Waiting()) << "the release is still held back";
  Drain(G);
  Queries(G, Gate::IdleQueries - 1);
  EXPECT_FALSE(G.Waiting()) << "handing on an event is news too";
  Queries(G, 1);
  EXPECT_TRUE(G.Waiting());

  G.Busy();
  EXPECT_FALSE(G.Waiting()) << "the program paused";
  Queries(G, Gate::IdleQueries);
  EXPECT_TRUE(G.Waiting());

  // The screen as it stands is no news; a new frame or the cursor shown or hidden is.
  G.Screen(0, false);
  EXPECT_TRUE(G.Waiting());
  G.Screen(1, false);
  EXPECT_FALSE(G.Waiting()) << "the program drew";
  Queries(G, Gate::IdleQueries);
  G.Screen(1, false);
  EXPECT_TRUE(G.Waiting());
  G.Screen(1, true);
  EXPECT_FALSE(G.Waiting()) << "the cursor came back";
}

struct ViewCase {
  int Width, Height;
  Viewport Want;
};

TEST(WindowViewport, LargestWholeScaleThatFitsCentred) {
  const ViewCase Cases[] = {
      {640, 480, {1, 0, 0}},    {1280, 960, {2, 0, 0}},  {1279, 960, {1, 319, 240}}, {1000, 800, {1, 180, 160}},
      {2000, 960, {2, 360, 0}}, {1920, 1440, {3, 0, 0}}, {600, 400, {1, 0, 0}},  // smaller than the screen: cut at the
                                                                                 // right and bottom, never shifted off
  };
  for (const ViewCase& C : Cases) {
    const Viewport V = ViewportFor(C.Width, C.Height);
    EXPECT_EQ(V, C.Want) << C.Width << "x" << C.Height << ": scale " << V.Scale << " at " << V.X << "," << V.Y;
  }
}

TEST(WindowViewport, WindowPixelsMapToScreenPixelsAndBack) {
  const Viewport Boxed{2, 100, 20};
  struct PointCase {
    int WindowX, WindowY, ScreenX, ScreenY;
  } Cases[] = {
      {100, 20, 0, 0},       {101, 21, 0, 0},        {102, 22, 1, 1},
      {1379, 979, 639, 479}, {99, 19, 0, 0},         {0, 0, 0, 0},  // the bars left and above are the screen's edge
      {1380, 980, 639, 479}, {5000, 5000, 639, 479}, {-7, 500, 0, 240},
  };
  for (const PointCase& C : Cases) {
    int X, Y;
    ToScreen(Boxed, C.WindowX, C.WindowY, X, Y);
    EXPECT_EQ(std::make_pair(X, Y), std::make_pair(C.ScreenX, C.ScreenY)) << C.WindowX << "," << C.WindowY;
  }
  for (const Viewport V : {Viewport{1, 0, 0}, Viewport{2, 100, 20}, Viewport{3, 7, 0}}) {
    for (const auto& [SX, SY] : {std::pair{0, 0}, std::pair{639, 479}, std::pair{320, 17}}) {
      int WX, WY, X, Y;
      ToWindow(V, SX, SY, WX, WY);
      ToScreen(V, WX, WY, X, Y);
      EXPECT_EQ(std::make_pair(X, Y), std::make_pair(SX, SY)) << "scale " << V.Scale;
    }
  }
}

}  // namespace

TEST(WindowKeys, AltEnterIsTheWindowsOwnKey) {
  const struct {
    const char* What;
    KeyPress Press;
    bool Toggles;
  } cases[] = {
      {"Alt+Enter", Alt(Key(KeyName::Enter)), true},
      {"Alt+keypad Enter", Alt(Key(KeyName::KeypadEnter)), true},
      {"Enter", Key(KeyName::Enter), false},
      {"Ctrl+Alt+Enter", Ctrl(Alt(Key(KeyName::Enter))), false},
      {"Shift+Alt+Enter", Shifted(Alt(Key(KeyName::Enter))), false},
      {"Alt+Esc", Alt(Key(KeyName::Escape)), false},
  };
  for (const auto& c : cases) EXPECT_EQ(TogglesFullScreen(c.Press), c.Toggles) << c.What;
}

TEST(WindowViewport, OpeningScaleIsTheLargestThatFitsOrTheOneAskedForWhenItFits) {
  const struct {
    int Width, Height, Wanted, Want;
  } cases[] = {
      {1280, 1024, 0, 2}, {1920, 1080, 0, 2}, {1920, 1200, 0, 2},
      {2560, 1600, 0, 3}, {800, 600, 0, 1},   {640, 480, 0, 1},    // no room for a title bar: still 1
      {1280, 1024, 1, 1}, {1920, 1200, 2, 2}, {1920, 1200, 5, 2},  // too large: what fits
      {500, 400, 3, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OpeningScale(c.Width, c.Height, c.Wanted), c.Want)
        << c.Width << "x" << c.Height << " wanted " << c.Wanted;
}
