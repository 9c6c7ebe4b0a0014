/*
 * Checks how a window's input becomes what a DOS program sees: key presses turned into DOS keys,
 * events delivered to the keyboard buffer and mouse driver, and window pixels mapped to the 640 x
 * 480 screen and back. The Gate tests cover the step between, where events queue and are handed on
 * according to how many queries the program has made, so no clock is involved. Gate and viewport
 * tests work on local values only. The WindowDelivery tests go through state that outlives a test,
 * the keyboard, the mouse driver and the close requests, and so start from the fixture's reset.
 */
#include "platform/screen/windowinput.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/console.h"
#include "platform/headless/backend_headless.h"
#include "platform/interrupts.h"
#include "platform/mousedriver.h"

using namespace platform;
using namespace platform::windowinput;

namespace {

KeyPress Key(KeyName name, char letter = 0) {
  KeyPress k;
  k.Name = name;
  k.Letter = letter;
  return k;
}
// The modifiers take and return a copy, so they nest in any order: Shifted(Ctrl(k)) sets both
// flags and leaves k as it was. The comma sets the flag first and then yields the whole KeyPress.
KeyPress Shifted(KeyPress k) { return k.Shift = true, k; }
KeyPress Ctrl(KeyPress k) { return k.Ctrl = true, k; }
KeyPress Alt(KeyPress k) { return k.Alt = true, k; }
KeyPress NumLock(KeyPress k) { return k.NumLock = true, k; }

struct KeyCase {
  const char* What;
  KeyPress Press;
  // Empty when the press by itself gives no DOS key, either because its character comes separately
  // as text or because there is no such key.
  std::optional<DosKey> Want;
};

// Table of single presses against DosKeyOf. Ctrl with a letter gives the letter's place in the
// alphabet, 'a' 1 and 'z' 26, with or without Shift. Adding Alt takes that away, because AltGr
// arrives as Ctrl+Alt and its character must come only once, as text.
TEST(WindowKeys, EachKeyGivesWhatTheBiosGives) {
  // The flag marks a key that has a scan code instead of a character. The program reads such a key
  // as two codes, 0 and then the scan code, as F2 shows in the delivery test below.
  auto scan = [](uint8_t code) { return DosKey{true, code}; };
  auto plain = [](uint8_t code) { return DosKey{false, code}; };
  const KeyCase cases[] = {
      {"Enter", Key(KeyName::Enter), plain(13)},
      {"keypad Enter", Key(KeyName::KeypadEnter), plain(13)},
      {"Backspace", Key(KeyName::Backspace), plain(8)},
      {"Esc", Key(KeyName::Escape), plain(27)},
      {"Tab", Key(KeyName::Tab), plain(9)},
      {"Shift+Tab is the back-tab key", Shifted(Key(KeyName::Tab)), scan(15)},
      {"Up", Key(KeyName::Up), scan(72)},
      {"Down", Key(KeyName::Down), scan(80)},
      {"Left", Key(KeyName::Left), scan(75)},
      {"Right", Key(KeyName::Right), scan(77)},
      {"Home", Key(KeyName::Home), scan(71)},
      {"End", Key(KeyName::End), scan(79)},
      {"PgUp", Key(KeyName::PageUp), scan(73)},
      {"PgDn", Key(KeyName::PageDown), scan(81)},
      {"Ins", Key(KeyName::Insert), scan(82)},
      {"Del", Key(KeyName::Delete), scan(83)},
      {"F1", Key(KeyName::F1), scan(59)},
      {"F10", Key(KeyName::F10), scan(68)},
      {"cursor keys ignore Num Lock", NumLock(Key(KeyName::Up)), scan(72)},
      {"keypad 8 without Num Lock is Up", Key(KeyName::Keypad8), scan(72)},
      {"keypad 1 without Num Lock is End", Key(KeyName::Keypad1), scan(79)},
      {"keypad 0 without Num Lock is Ins", Key(KeyName::Keypad0), scan(82)},
      {"keypad point without Num Lock is Del", Key(KeyName::KeypadPeriod), scan(83)},
      {"keypad 5 without Num Lock is nothing", Key(KeyName::Keypad5), std::nullopt},
      {"keypad 8 with Num Lock types its digit", NumLock(Key(KeyName::Keypad8)), std::nullopt},
      {"Ctrl+A", Ctrl(Key(KeyName::Letter, 'a')), plain(1)},
      {"Ctrl+Z", Ctrl(Key(KeyName::Letter, 'z')), plain(26)},
      {"Ctrl+Shift+C", Shifted(Ctrl(Key(KeyName::Letter, 'c'))), plain(3)},
      {"Ctrl+Alt+Q is AltGr: typed text", Alt(Ctrl(Key(KeyName::Letter, 'q'))), std::nullopt},
      {"a plain letter comes as text", Key(KeyName::Letter, 'a'), std::nullopt},
      {"a key a PC does not have", Key(KeyName::Other), std::nullopt},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(DosKeyOf(c.Press), c.Want) << c.What;
}

// Runs Deliver against the headless backend and looks at the result the way a program would,
// through the mouse interrupt and the keyboard calls.
class WindowDelivery : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start({}, {});
    // All registers zero means AX is 0, the reset function of the mouse interrupt.
    Registers r{};
    CallInterrupt(0x33, r);  // reset
    ClearKeyboard();
    // Each call takes one request, so this empties what an earlier test may have left; the first
    // EXPECT_FALSE on TakeCloseRequest depends on it.
    while (TakeCloseRequest()) {
    }
  }
  // Function 3 of the mouse interrupt returns the buttons held as bits in BX; bit 0 is the left
  // one, which events call button 0. Callers mask with 1 to look at that button alone.
  static int Buttons() {
    Registers r{};
    r.AX = 3;
    CallInterrupt(0x33, r);
    return r.BX;
  }
  // Empties the keyboard buffer, one entry for each code read, so a key with a scan code adds two
  // entries.
  static std::vector<int> Keys() {
    std::vector<int> codes;
    while (KeyWaiting()) codes.push_back(ReadKeyCode());
    return codes;
  }
};

// Deliver answers true here when the event gave the program a key, a character or a close request,
// and false when it gave nothing. The letter's KeyDown is false because its character comes with
// the Typed event; counting both would type it twice.
TEST_F(WindowDelivery, KeysTextAndCloseRequestsReachTheProgram) {
  EXPECT_TRUE(Deliver(Event::KeyDown(Key(KeyName::F2))));
  EXPECT_TRUE(Deliver(Event::KeyDown(Key(KeyName::Escape))));
  EXPECT_FALSE(Deliver(Event::KeyDown(Key(KeyName::Letter, 'x'))));  // its text follows
  EXPECT_TRUE(Deliver(Event::Typed("x\xC3\xA9")));                   // é is 130 in code page 437
  EXPECT_FALSE(Deliver(Event::Typed("\xE2\x82\xAC")));               // the euro sign is not
  // F2 is 0 and 60, Esc is 27, and the text adds 'x' and 130. There is a single 'x' and no trace
  // of the euro sign.
  EXPECT_EQ(Keys(), (std::vector<int>{0, 60, 27, 'x', 130}));
  EXPECT_FALSE(TakeCloseRequest());
  EXPECT_TRUE(Deliver(Event::CloseRequest()));
  EXPECT_TRUE(TakeCloseRequest());
  EXPECT_FALSE(TakeCloseRequest());
}

// A button event carries its own position, and the cursor must be there when the program learns of
// the button. The press at (100, 200) comes with the cursor still at (5, 6) and no move between.
// Deliver is false for mouse events although they do change the driver's state.
TEST_F(WindowDelivery, ButtonChangesMoveTheCursorFirst) {
  // Puts the button up first, so that the press below is a change whatever ran before.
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
std::vector<Event::Kind> Drain(Gate& g, PointerPace pace = PointerPace::Gated) {
  // Stops at the first empty answer from Next, which means either that nothing is queued or that
  // the next event is held back. Only Empty tells the two apart.
  std::vector<Event::Kind> out;
  while (std::optional<Event> e = g.Next(pace)) out.push_back(e->What);
  return out;
}

void Queries(Gate& g, int n) {
  for (int i = 0; i < n; ++i) g.Query();
}

using K = Event::Kind;

// Uses one gate throughout, so every step depends on the queries and events of those before it.
TEST(WindowGate, PointerEventsInOneBatchAreSeenOneAtATime) {
  Gate g;
  g.Add(Event::MoveTo(1, 1));
  g.Add(Event::ButtonChange(0, true, 1, 1));
  g.Add(Event::MoveTo(2, 2));
  g.Add(Event::KeyDown(Key(KeyName::Enter)));
  g.Add(Event::MoveTo(3, 3));
  g.Add(Event::ButtonChange(0, false, 3, 3));
  g.Add(Event::Typed("ab"));
  g.Add(Event::KeyDown(Key(KeyName::Enter)));
  // Each pointer event waits for the program to have asked often enough since the one before to
  // see it; what follows one waits for the next query, so that it is never in the query that
  // sees the pointer event. Order is kept.
  const int gap = Gate::PointerGapQueries;
  // Queries add up across rows until the next pointer event. After the second Move, 1 query frees
  // the Key, gap - 2 more free nothing and 1 more frees the third Move: 1 + (gap - 2) + 1 = gap.
  // Handing on the key therefore does not start the count again. The row with 0 queries shows that
  // the text does not leave together with the release.
  const struct {
    int Queries;
    std::vector<K> Handed;
  } steps[] = {
      {0, {K::Move}}, {gap - 1, {}},  {1, {K::Press}}, {gap - 1, {}},     {1, {K::Move}}, {1, {K::Key}},
      {gap - 2, {}},  {1, {K::Move}}, {gap - 1, {}},   {1, {K::Release}}, {0, {}},        {1, {K::Text, K::Key}},
  };
  int step = 0;
  for (const auto& s : steps) {
    Queries(g, s.Queries);
    EXPECT_EQ(Drain(g), s.Handed) << "step " << step++;
  }
  EXPECT_TRUE(g.Empty());
}

// With PointerPace::AtOnce four pointer events leave in one go, without a single query and still
// in order.
TEST(WindowGate, AKeyReadTakesPointerEventsWithoutHoldingThemBack) {
  Gate g;
  g.Add(Event::ButtonChange(0, true, 1, 1));
  g.Add(Event::MoveTo(2, 2));
  g.Add(Event::ButtonChange(0, false, 2, 2));
  g.Add(Event::ButtonChange(1, true, 2, 2));
  EXPECT_EQ(Drain(g, PointerPace::AtOnce), (std::vector<K>{K::Press, K::Move, K::Release, K::Press}));
  // The gap still counts from the last of them.
  g.Add(Event::ButtonChange(1, false, 1, 1));
  // No query has been made since the last press, so the gated pace holds the release back although
  // it is queued.
  EXPECT_EQ(Drain(g), std::vector<K>{});
  Queries(g, Gate::PointerGapQueries);
  EXPECT_EQ(Drain(g), std::vector<K>{K::Release});
}

// Floods the gate with MaxPending + 49 moves between a press and a release. MaxPending - 1 moves
// come out, so 50 are merged away, and the last one out must carry the newest position, or the
// cursor would stop short of where the mouse is.
TEST(WindowGate, MovesAProgramCannotKeepUpWithGiveTheLatestPosition) {
  Gate g;
  g.Add(Event::ButtonChange(0, true, 0, 0));
  for (int i = 1; i < static_cast<int>(Gate::MaxPending) + 50; ++i) g.Add(Event::MoveTo(i, 0));
  g.Add(Event::ButtonChange(0, false, 9, 9));
  int moves = 0, lastX = -1;
  bool released = false;
  while (!g.Empty()) {
    // A full gap before each Next is enough for any pointer event, so every turn must yield one.
    Queries(g, Gate::PointerGapQueries);
    std::optional<Event> e = g.Next();
    // ASSERT rather than EXPECT: e is dereferenced below, and a gate that held on to its events
    // would keep this loop running for ever.
    ASSERT_TRUE(e);
    if (e->What == K::Move) {
      EXPECT_GT(e->X, lastX) << "moves keep their order";
      lastX = e->X, ++moves;
    }
    // Overwritten on every turn, so it ends up true only if the release was the very last event
    // out.
    released = e->What == K::Release;
  }
  EXPECT_EQ(moves, static_cast<int>(Gate::MaxPending) - 1);
  EXPECT_EQ(lastX, static_cast<int>(Gate::MaxPending) + 49) << "the last position is kept";
  EXPECT_TRUE(released) << "button changes are never dropped";
}

// Waiting turns true at exactly IdleQueries queries without news, which is why the counts stop one
// short and then add one. Each block below brings one kind of news and checks that the count
// starts again from nothing.
TEST(WindowGate, WaitingOnlyAfterManyQueriesWithNothingNewOrPending) {
  Gate g;
  Queries(g, Gate::IdleQueries - 1);
  EXPECT_FALSE(g.Waiting());
  Queries(g, 1);
  EXPECT_TRUE(g.Waiting());

  g.Add(Event::ButtonChange(0, true, 1, 1));
  g.Add(Event::ButtonChange(0, false, 1, 1));
  EXPECT_FALSE(g.Waiting()) << "an event came";
  // Hands on the press alone; the release has to wait for its gap, and while it is queued no
  // number of queries makes the gate count as waiting.
  Drain(g);
  Queries(g, Gate::IdleQueries);
  EXPECT_FALSE(g.Waiting()) << "the release is still held back";
  Drain(g);
  Queries(g, Gate::IdleQueries - 1);
  EXPECT_FALSE(g.Waiting()) << "handing on an event is news too";
  Queries(g, 1);
  EXPECT_TRUE(g.Waiting());

  g.Busy();
  EXPECT_FALSE(g.Waiting()) << "the program paused";
  Queries(g, Gate::IdleQueries);
  EXPECT_TRUE(g.Waiting());

  // The screen as it stands is no news; a new frame or the cursor shown or hidden is.
  g.Screen(0, false);
  EXPECT_TRUE(g.Waiting());
  g.Screen(1, false);
  EXPECT_FALSE(g.Waiting()) << "the program drew";
  Queries(g, Gate::IdleQueries);
  // The same frame number and cursor state as before, so the full idle count stands.
  g.Screen(1, false);
  EXPECT_TRUE(g.Waiting());
  g.Screen(1, true);
  EXPECT_FALSE(g.Waiting()) << "the cursor came back";
}

// Used for both kinds of scaling. The whole-scale cases give only scale, left and top and leave
// the rest of Viewport at its defaults; the others also give the picture's width and height.
struct ViewCase {
  int Width, Height;
  Viewport Want;
};

// The scale is the smaller of width / 640 and height / 480, rounded down but at least 1, and the
// space left is halved. A window of 1279 x 960 misses scale 2 by one pixel: scale 1, left (1279 -
// 640) / 2 = 319, top (960 - 480) / 2 = 240.
TEST(WindowViewport, LargestWholeScaleThatFitsCentred) {
  const ViewCase cases[] = {
      {640, 480, {1, 0, 0}},    {1280, 960, {2, 0, 0}},  {1279, 960, {1, 319, 240}}, {1000, 800, {1, 180, 160}},
      {2000, 960, {2, 360, 0}}, {1920, 1440, {3, 0, 0}}, {600, 400, {1, 0, 0}},  // smaller than the screen: cut at the
                                                                                 // right and bottom, never shifted off
  };
  for (const ViewCase& c : cases) {
    const Viewport v = ViewportFor(c.Width, c.Height);
    EXPECT_EQ(v, c.Want) << c.Width << "x" << c.Height << ": scale " << v.Scale << " at " << v.X << "," << v.Y;
  }
}

TEST(WindowViewport, WindowPixelsMapToScreenPixelsAndBack) {
  // At scale 2 the picture covers window pixels 100 to 1379 across and 20 to 979 down.
  const Viewport boxed{2, 100, 20};
  struct PointCase {
    int WindowX, WindowY, ScreenX, ScreenY;
    bool Inside;
  } cases[] = {
      {100, 20, 0, 0, true},        {101, 21, 0, 0, true},
      {102, 22, 1, 1, true},        {1379, 979, 639, 479, true},
      {99, 19, 0, 0, false},        {0, 0, 0, 0, false},  // the bars left and above are the screen's edge
      {1380, 980, 639, 479, false}, {5000, 5000, 639, 479, false},
      {-7, 500, 0, 240, false},     {1379, 980, 639, 479, false},
      {500, 19, 200, 0, false},
  };
  // Points outside are clamped for each axis on its own: (-7, 500) gives x 0 but y (500 - 20) / 2
  // = 240. InPicture is what tells such a point from a real edge pixel.
  for (const PointCase& c : cases) {
    int x, y;
    ToScreen(boxed, c.WindowX, c.WindowY, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.ScreenX, c.ScreenY)) << c.WindowX << "," << c.WindowY;
    EXPECT_EQ(InPicture(boxed, c.WindowX, c.WindowY), c.Inside) << c.WindowX << "," << c.WindowY;
  }
  // Only screen to window and back is exact. The other way loses detail, since at scale 2 window
  // pixels 100 and 101 are both screen pixel 0.
  for (const Viewport v : {Viewport{1, 0, 0}, Viewport{2, 100, 20}, Viewport{3, 7, 0}}) {
    for (const auto& [SX, SY] : {std::pair{0, 0}, std::pair{639, 479}, std::pair{320, 17}}) {
      int wx, wy, x, y;
      ToWindow(v, SX, SY, wx, wy);
      ToScreen(v, wx, wy, x, y);
      EXPECT_EQ(std::make_pair(x, y), std::make_pair(SX, SY)) << "scale " << v.Scale;
    }
  }
}

// The third argument asks for the largest 4:3 picture, whole scale or not. In 1366 x 768 the
// height decides: 768 * 4 / 3 = 1024 wide, left (1366 - 1024) / 2 = 171.
TEST(WindowViewport, SharpFillsTheWindowAndPointsAtEveryScreenPixel) {
  const ViewCase cases[] = {
      {1366, 768, {1, 171, 0, 1024, 768}},
      {1600, 900, {1, 200, 0, 1200, 900}},
      {1000, 1000, {1, 0, 125, 1000, 750}},  // narrower than 4:3: the width filled
      {1280, 960, {2, 0, 0}},                // a whole scale is that scale
      {640, 480, {1, 0, 0}},
  };
  for (const ViewCase& c : cases) {
    const Viewport v = ViewportFor(c.Width, c.Height, true);
    EXPECT_EQ(v, c.Want) << c.Width << "x" << c.Height;
    // Every screen pixel: its middle's window pixel points back at it, and the window pixels that
    // point at it are side by side, each pixel's after the one before.
    int wrong = 0, lastX = -1;
    // Walks the diagonal, so 640 steps cover every column and every row from corner to corner:
    // column 639 goes with row 639 * 479 / 639 = 479.
    for (int sx = 0; sx < 640; ++sx) {
      int wx, wy, x, y;
      ToWindow(v, sx, sx * 479 / 639, wx, wy);
      ToScreen(v, wx, wy, x, y);
      wrong += x != sx || y != sx * 479 / 639;
    }
    // Sweeps the picture's top row. Each step may stay on a screen pixel or go on by one; starting
    // from -1 and ending at 639, that leaves no column skipped.
    for (int wx = v.X; wx < v.X + PictureWidth(v); ++wx) {
      int x, y;
      ToScreen(v, wx, v.Y, x, y);
      wrong += x != lastX && x != lastX + 1;
      lastX = x;
    }
    EXPECT_EQ(wrong, 0) << c.Width << "x" << c.Height;
    EXPECT_EQ(lastX, 639);
  }
}

// In a window letter-boxed at scale 2, with the screen at (100, 20): a press in a bar is only a move
// to the nearest edge, a release anywhere is a release.
TEST(WindowViewport, APressInTheBarsIsNoPressAndAReleaseThereStillIs) {
  const Viewport boxed{2, 100, 20};
  struct ButtonCase {
    int WindowX, WindowY;
    bool Down;
    Event::Kind Want;
    int ScreenX, ScreenY;
  };
  // Positions are clamped as ToScreen does it: (99, 300) is left of the picture, so x is 0 and y
  // is (300 - 20) / 2 = 140.
  const ButtonCase cases[] = {
      {0, 0, true, Event::Kind::Move, 0, 0},           // the top-left bar, above the about box
      {99, 300, true, Event::Kind::Move, 0, 140},      // the left bar
      {1380, 300, true, Event::Kind::Move, 639, 140},  // the right bar
      {700, 19, true, Event::Kind::Move, 300, 0},      // the top bar
      {700, 980, true, Event::Kind::Move, 300, 479},   // the bottom bar
      {100, 20, true, Event::Kind::Press, 0, 0},       // the screen's corner pixels
      {1379, 979, true, Event::Kind::Press, 639, 479},
      {0, 0, false, Event::Kind::Release, 0, 0},  // a release in a bar
      {1380, 980, false, Event::Kind::Release, 639, 479},
      {700, 500, false, Event::Kind::Release, 300, 240},
  };
  for (const ButtonCase& c : cases) {
    const Event e = ButtonAt(boxed, 1, c.Down, c.WindowX, c.WindowY);
    EXPECT_EQ(e.What, c.Want) << c.WindowX << "," << c.WindowY;
    EXPECT_EQ(std::make_pair(e.X, e.Y), std::make_pair(c.ScreenX, c.ScreenY)) << c.WindowX << "," << c.WindowY;
    // A press turned into a move no longer speaks of a button, so Button is compared only for
    // presses and releases.
    if (e.What != Event::Kind::Move) {
      EXPECT_EQ(e.Button, 1);
    }
  }
  // Filling the window, there are no bars.
  EXPECT_EQ(ButtonAt(Viewport{1, 0, 0}, 0, true, 0, 0).What, Event::Kind::Press);
}

// Takes ButtonAt's events on to the mouse driver. If a release in a bar were dropped like a press
// there, the program would go on seeing the button held after the drag.
TEST_F(WindowDelivery, ADragThatEndsInTheBarsEndsAndAPressThereCountsForNothing) {
  const Viewport boxed{2, 100, 20};
  mousedriver::OnButton(0, false);
  Deliver(ButtonAt(boxed, 0, true, 700, 500));
  EXPECT_EQ(Buttons() & 1, 1);
  Deliver(ButtonAt(boxed, 0, false, 5, 5));
  EXPECT_EQ(Buttons() & 1, 0) << "the drag ended";
  Deliver(ButtonAt(boxed, 0, true, 5, 5));
  EXPECT_EQ(Buttons() & 1, 0) << "no press in a bar";
  EXPECT_EQ(mousedriver::CursorX(), 0);
  EXPECT_EQ(mousedriver::CursorY(), 0);
  Deliver(ButtonAt(boxed, 0, false, 700, 500));  // its release, on the screen, changes nothing
  EXPECT_EQ(Buttons() & 1, 0);
}

}  // namespace

// Alt must be the only modifier, with either Enter key; one more modifier and the press does not
// toggle.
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

// Wanted 0 means no scale was asked for. In 1920 x 1080 the width has room for 3 but the height
// only for 2, so 2 it is. A wanted scale is kept when it fits and lowered to the largest that does
// otherwise, but not below 1.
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
