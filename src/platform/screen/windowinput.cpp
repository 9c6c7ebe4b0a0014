/*
 * Turns window events into mouse driver calls and keyboard queue entries, and converts between
 * window pixels and screen pixels. An event enters by Gate::Add, leaves by Gate::Next when its
 * turn has come, and takes effect only in Deliver. The gate's pacing counts calls of Query, not
 * time, so a gated event that is held back stays there until the program asks again. The
 * coordinate functions keep no state: they work from the Viewport that ViewportFor makes, which
 * must be made anew when the window's size or the scaling mode changes.
 */
#include "platform/screen/windowinput.h"

#include <algorithm>
#include <utility>

#include "platform/codepage437.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/mousedriver.h"
#include "platform/scancodes.h"

namespace platform::windowinput {

namespace {

struct ScanKey {
  KeyName Name;
  uint8_t ScanCode;
};

// The extended keys.
constexpr ScanKey CursorAndFunctionKeys[] = {
    {KeyName::Up, ScanCodeOf("Up")},       {KeyName::Down, ScanCodeOf("Down")},
    {KeyName::Left, ScanCodeOf("Left")},   {KeyName::Right, ScanCodeOf("Right")},
    {KeyName::Home, ScanCodeOf("Home")},   {KeyName::End, ScanCodeOf("End")},
    {KeyName::PageUp, ScanCodeOf("PgUp")}, {KeyName::PageDown, ScanCodeOf("PgDn")},
    {KeyName::Insert, ScanCodeOf("Ins")},  {KeyName::Delete, ScanCodeOf("Del")},
    {KeyName::F1, ScanCodeOf("F1")},       {KeyName::F2, ScanCodeOf("F2")},
    {KeyName::F3, ScanCodeOf("F3")},       {KeyName::F4, ScanCodeOf("F4")},
    {KeyName::F5, ScanCodeOf("F5")},       {KeyName::F6, ScanCodeOf("F6")},
    {KeyName::F7, ScanCodeOf("F7")},       {KeyName::F8, ScanCodeOf("F8")},
    {KeyName::F9, ScanCodeOf("F9")},       {KeyName::F10, ScanCodeOf("F10")},
};

// The keypad with Num Lock off is the cursor block again.
constexpr ScanKey KeypadKeys[] = {
    {KeyName::Keypad8, ScanCodeOf("Up")},   {KeyName::Keypad2, ScanCodeOf("Down")},
    {KeyName::Keypad4, ScanCodeOf("Left")}, {KeyName::Keypad6, ScanCodeOf("Right")},
    {KeyName::Keypad7, ScanCodeOf("Home")}, {KeyName::Keypad1, ScanCodeOf("End")},
    {KeyName::Keypad9, ScanCodeOf("PgUp")}, {KeyName::Keypad3, ScanCodeOf("PgDn")},
    {KeyName::Keypad0, ScanCodeOf("Ins")},  {KeyName::KeypadPeriod, ScanCodeOf("Del")},
};

// 0 means the key has no scan code here. The first table holds whatever Num Lock says; Keypad5 is
// in neither table, so it gives 0 even with Num Lock off.
uint8_t ScanCodeOfKey(const KeyPress& key) {
  for (const ScanKey& k : CursorAndFunctionKeys) {
    if (k.Name == key.Name) return k.ScanCode;
  }
  if (key.NumLock) return 0;
  for (const ScanKey& k : KeypadKeys) {
    if (k.Name == key.Name) return k.ScanCode;
  }
  return 0;
}

// The character code of a key that has one but types no text, or 0.
uint8_t ControlCodeOf(const KeyPress& key) {
  switch (key.Name) {
    case KeyName::Enter:
    case KeyName::KeypadEnter:
      return 13;
    case KeyName::Backspace:
      return 8;
    case KeyName::Escape:
      return 27;
    // Shift+Tab does not get this far: DosKeyOf has already answered it as an extended key.
    case KeyName::Tab:
      return 9;
    case KeyName::Letter:
      // Ctrl+A..Ctrl+Z are 1..26. With Alt as well it is AltGr on some systems, which types text.
      if (key.Ctrl && !key.Alt && key.Letter >= 'a' && key.Letter <= 'z') {
        // Ctrl+C, for example, gives 'c' - 'a' + 1 = 3.
        return static_cast<uint8_t>(key.Letter - 'a' + 1);
      }
      return 0;
    default:
      return 0;
  }
}

bool IsPointer(const Event& e) {
  return e.What == Event::Kind::Move || e.What == Event::Kind::Press || e.What == Event::Kind::Release;
}

// Floor division: the letter-box bar left of the screen is left of pixel 0, not pixel 0 itself.
int FloorDiv(int n, int d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

}  // namespace

// The order matters: Shift+Tab must be tested before ControlCodeOf, which ignores Shift and would
// give the plain 9. Both lookups use 0 for "none", so a key unknown to both ends as nullopt.
std::optional<DosKey> DosKeyOf(const KeyPress& key) {
  if (key.Name == KeyName::Tab && key.Shift) return DosKey{true, 15};  // the back-tab key
  if (uint8_t code = ControlCodeOf(key)) return DosKey{false, code};
  if (uint8_t scan = ScanCodeOfKey(key)) return DosKey{true, scan};
  return std::nullopt;
}

bool TogglesFullScreen(const KeyPress& key) {
  return (key.Name == KeyName::Enter || key.Name == KeyName::KeypadEnter) && key.Alt && !key.Ctrl && !key.Shift;
}

bool TakesScreenshot(const KeyPress& key) { return key.Name == KeyName::F12; }
bool TogglesSharp(const KeyPress& key) { return key.Name == KeyName::F11; }

Event Event::MoveTo(int x, int y) {
  Event e;
  e.What = Kind::Move;
  e.X = x;
  e.Y = y;
  return e;
}

Event Event::ButtonChange(int button, bool down, int x, int y) {
  Event e = MoveTo(x, y);
  e.What = down ? Kind::Press : Kind::Release;
  e.Button = button;
  return e;
}

Event Event::KeyDown(const KeyPress& key) {
  Event e;
  e.What = Kind::Key;
  e.Key = key;
  return e;
}

Event Event::Typed(std::string utf8) {
  Event e;
  e.What = Kind::Text;
  e.Text = std::move(utf8);
  return e;
}

Event Event::CloseRequest() {
  Event e;
  e.What = Kind::Close;
  return e;
}

bool Deliver(const Event& e) {
  switch (e.What) {
    case Event::Kind::Move:
      mousedriver::OnMove(e.X, e.Y);
      return false;
    case Event::Kind::Press:
    case Event::Kind::Release:
      // The position goes first, so that the driver has the pointer at the place of the click when
      // the button changes.
      mousedriver::OnMove(e.X, e.Y);
      mousedriver::OnButton(e.Button, e.What == Event::Kind::Press);
      return false;
    case Event::Kind::Key: {
      std::optional<DosKey> key = DosKeyOf(e.Key);
      if (!key) return false;
      if (key->Extended) {
        PushExtendedKey(key->Code);
      } else {
        PushKey(key->Code);
      }
      return true;
    }
    case Event::Kind::Text: {
      // One text event may queue several keys. The result goes by the converted codes, so text
      // that converts to nothing does not count as a key.
      std::string codes = Cp437FromUtf8(e.Text);
      for (char code : codes) PushKey(static_cast<uint8_t>(code));
      return !codes.empty();
    }
    case Event::Kind::Close:
      RequestClose();
      return true;
  }
  return false;
}

void Gate::Query() {
  // Both counters stop at their limits, so a program that polls for hours cannot overflow them.
  if (SincePointer < PointerGapQueries) ++SincePointer;
  if (Quiet < IdleQueries) ++Quiet;
}

void Gate::Screen(uint64_t frameVersion, bool cursorShown) {
  // An unchanged screen must leave Quiet alone: this is called at each query, and a reset here
  // would keep the count from ever reaching IdleQueries.
  if (frameVersion == SeenVersion && cursorShown == SeenCursor) return;
  SeenVersion = frameVersion;
  SeenCursor = cursorShown;
  Busy();
}

void Gate::Add(Event e) {
  Quiet = 0;
  // Only a move directly behind another move is merged, so no move crosses a button change or key.
  // Other events are still appended, so the queue can grow past MaxPending.
  if (Pending.size() >= MaxPending && e.What == Event::Kind::Move && Pending.back().What == Event::Kind::Move) {
    Pending.back() = std::move(e);
    return;
  }
  Pending.push_back(std::move(e));
}

// Only the front event is considered, so a held pointer event also holds the keys behind it.
// Nullopt can therefore mean "not yet" as well as "empty". After a pointer event, a key needs one
// Query and another pointer event needs 100.
std::optional<Event> Gate::Next(PointerPace pace) {
  if (Pending.empty()) return std::nullopt;
  const bool pointer = IsPointer(Pending.front());
  const bool gated = pace == PointerPace::Gated;
  if (gated && pointer && SincePointer < PointerGapQueries) return std::nullopt;
  // Whatever follows a pointer event waits for the next query: a keyboard flush that the program
  // runs until the buttons are up must see the release before the keys typed after it.
  if (gated && !pointer && SincePointer == 0) return std::nullopt;
  Event e = std::move(Pending.front());
  Pending.pop_front();
  // This also happens at AtOnce pace, so a gated event that follows still keeps its distance.
  if (pointer) SincePointer = 0;
  Quiet = 0;
  return e;
}

// A 1000 x 700 window gives scale 1 and a 640 x 480 picture at 180, 110. In the sharp mode the
// height decides: 700 * 640 / 480 = 933 wide, 700 high, at 33, 0.
Viewport ViewportFor(int windowWidth, int windowHeight, bool sharp) {
  Viewport v;
  v.Scale = std::max(1, std::min(windowWidth / ScreenWidth, windowHeight / ScreenHeight));
  int width = ScreenWidth * v.Scale, height = ScreenHeight * v.Scale;
  // Sharp: the height filled, or the width where the window is narrower than 4:3; a picture as
  // large as a whole scale gives is that scale.
  if (sharp && windowWidth >= ScreenWidth && windowHeight >= ScreenHeight) {
    // Compares the two proportions by cross-multiplying, which avoids rounding; 64 bits keep the
    // products from overflowing.
    const bool byHeight = int64_t{windowWidth} * ScreenHeight >= int64_t{windowHeight} * ScreenWidth;
    const int w = byHeight ? windowHeight * ScreenWidth / ScreenHeight : windowWidth;
    const int h = byHeight ? windowHeight : windowWidth * ScreenHeight / ScreenWidth;
    if (w != width) {
      width = v.Width = w;
      height = v.Height = h;
    }
  }
  // A window smaller than the picture would give a negative offset; 0 keeps the screen's top left
  // corner in view and cuts the right and bottom.
  v.X = std::max(0, (windowWidth - width) / 2);
  v.Y = std::max(0, (windowHeight - height) / 2);
  return v;
}

int PictureWidth(const Viewport& v) { return v.Width ? v.Width : ScreenWidth * v.Scale; }
int PictureHeight(const Viewport& v) { return v.Height ? v.Height : ScreenHeight * v.Scale; }

int OpeningScale(int usableWidth, int usableHeight, int wanted) {
  constexpr int titleBarRoom = 32;
  // On 1920 x 1080 the width allows 3, but (1080 - 32) / 480 allows 2, so 2 it is; a wanted 3 is
  // cut to 2.
  const int fits = std::max(1, std::min(usableWidth / ScreenWidth, (usableHeight - titleBarRoom) / ScreenHeight));
  return wanted > 0 ? std::min(wanted, fits) : fits;
}

void ToScreen(const Viewport& v, int windowX, int windowY, int& screenX, int& screenY) {
  // The middle of window pixel n lies at n + 1/2: in screen pixels (2n + 1) * 640 / (2 * width).
  const int w = PictureWidth(v), h = PictureHeight(v);
  // At scale 2 with no bar, window pixel 5 gives 11 * 640 / 2560, rounded down to 2. The clamp
  // turns positions in the bars into 0 or 639.
  screenX = std::clamp(FloorDiv((2 * (windowX - v.X) + 1) * ScreenWidth, 2 * w), 0, ScreenWidth - 1);
  screenY = std::clamp(FloorDiv((2 * (windowY - v.Y) + 1) * ScreenHeight, 2 * h), 0, ScreenHeight - 1);
}

bool InPicture(const Viewport& v, int windowX, int windowY) {
  return windowX >= v.X && windowY >= v.Y && windowX < v.X + PictureWidth(v) && windowY < v.Y + PictureHeight(v);
}

// At scale 2 with no bar, screen pixel 2 gives 5 * 1280 / 1280 = 5, the right one of its two
// window pixels.
void ToWindow(const Viewport& v, int screenX, int screenY, int& windowX, int& windowY) {
  // The window pixel under the middle of the screen pixel, which ToScreen takes back to it.
  windowX = v.X + (2 * screenX + 1) * PictureWidth(v) / (2 * ScreenWidth);
  windowY = v.Y + (2 * screenY + 1) * PictureHeight(v) / (2 * ScreenHeight);
}

Event ButtonAt(const Viewport& v, int button, bool down, int windowX, int windowY) {
  int screenX, screenY;
  ToScreen(v, windowX, windowY, screenX, screenY);
  // The position is already clamped here, so both the move and a release in the bars carry a valid
  // screen pixel.
  if (down && !InPicture(v, windowX, windowY)) return Event::MoveTo(screenX, screenY);
  return Event::ButtonChange(button, down, screenX, screenY);
}

}  // namespace platform::windowinput
