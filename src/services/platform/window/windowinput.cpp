/*
 * Turns window events into DOS key codes and mouse driver calls, and maps between window and
 * screen coordinates. The Event functions build the events, a Gate queues them and Next hands them
 * out in order; Deliver passes one on to the mouse, the keyboard or the close request. The Gate
 * measures in queries, not in time, both the gap between button events and how long nothing has
 * happened. ViewportFor chooses the scale and offsets that ToScreen and ToWindow work with.
 */
#include "services/platform/window/windowinput.h"

#include <algorithm>
#include <utility>

#include "services/platform/codepage437.h"
#include "services/platform/console.h"
#include "services/platform/graph.h"
#include "services/platform/mousedriver.h"
#include "services/platform/scancodes.h"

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

uint8_t ScanCodeOfKey(const KeyPress& Key) {
  for (const ScanKey& K : CursorAndFunctionKeys) {
    if (K.Name == Key.Name) return K.ScanCode;
  }
  // With Num Lock on, the keypad keys above have no scan code; the cursor block was already
  // matched and is not affected.
  if (Key.NumLock) return 0;
  for (const ScanKey& K : KeypadKeys) {
    if (K.Name == Key.Name) return K.ScanCode;
  }
  return 0;
}

// The character code of a key that has one but types no text, or 0.
uint8_t ControlCodeOf(const KeyPress& Key) {
  switch (Key.Name) {
    case KeyName::Enter:
    case KeyName::KeypadEnter:
      return 13;
    case KeyName::Backspace:
      return 8;
    case KeyName::Escape:
      return 27;
    case KeyName::Tab:
      return 9;
    case KeyName::Letter:
      // Ctrl+A..Ctrl+Z are 1..26. With Alt as well it is AltGr on some systems, which types text.
      if (Key.Ctrl && !Key.Alt && Key.Letter >= 'a' && Key.Letter <= 'z') {
        // Ctrl+C gives 'c' - 'a' + 1 = 3.
        return static_cast<uint8_t>(Key.Letter - 'a' + 1);
      }
      return 0;
    default:
      return 0;
  }
}

bool IsButton(const Event& E) { return E.What == Event::Kind::Press || E.What == Event::Kind::Release; }

// Floor division: the letter-box bar left of the screen is left of pixel 0, not pixel 0 itself.
int FloorDiv(int N, int D) { return N >= 0 ? N / D : -((-N + D - 1) / D); }

}  // namespace

std::optional<DosKey> DosKeyOf(const KeyPress& Key) {
  // This test must come first: ControlCodeOf ignores Shift and would return a plain 9. In the two
  // calls below, 0 means that the key has no such code.
  if (Key.Name == KeyName::Tab && Key.Shift) return DosKey{true, 15};  // the back-tab key
  if (uint8_t Code = ControlCodeOf(Key)) return DosKey{false, Code};
  if (uint8_t Scan = ScanCodeOfKey(Key)) return DosKey{true, Scan};
  // Whatever text such a key types arrives separately, as a Text event.
  return std::nullopt;
}

// DosKeyOf ignores Alt on Enter and gives 13 for this press as well, so test for it before
// delivery if the program is not to see an Enter.
bool TogglesFullScreen(const KeyPress& key) {
  return (key.Name == KeyName::Enter || key.Name == KeyName::KeypadEnter) && key.Alt && !key.Ctrl && !key.Shift;
}

Event Event::MoveTo(int X, int Y) {
  Event E;
  E.What = Kind::Move;
  E.X = X;
  E.Y = Y;
  return E;
}

Event Event::ButtonChange(int Button, bool Down, int X, int Y) {
  Event E = MoveTo(X, Y);
  E.What = Down ? Kind::Press : Kind::Release;
  E.Button = Button;
  return E;
}

Event Event::KeyDown(const KeyPress& Key) {
  Event E;
  E.What = Kind::Key;
  E.Key = Key;
  return E;
}

Event Event::Typed(std::string Utf8) {
  Event E;
  E.What = Kind::Text;
  E.Text = std::move(Utf8);
  return E;
}

Event Event::CloseRequest() {
  Event E;
  E.What = Kind::Close;
  return E;
}

// True when a key code or a close request was passed on; false for mouse events, keys without a
// code and text that converts to nothing.
bool Deliver(const Event& E) {
  switch (E.What) {
    case Event::Kind::Move:
      mousedriver::OnMove(E.X, E.Y);
      return false;
    case Event::Kind::Press:
    case Event::Kind::Release:
      // The position goes first, so that the button change is recorded where it happened and not
      // where the last move ended.
      mousedriver::OnMove(E.X, E.Y);
      mousedriver::OnButton(E.Button, E.What == Event::Kind::Press);
      return false;
    case Event::Kind::Key: {
      std::optional<DosKey> Key = DosKeyOf(E.Key);
      if (!Key) return false;
      if (Key->Extended) {
        PushExtendedKey(Key->Code);
      } else {
        PushKey(Key->Code);
      }
      return true;
    }
    case Event::Kind::Text: {
      std::string Codes = Cp437FromUtf8(E.Text);
      for (char Code : Codes) PushKey(static_cast<uint8_t>(Code));
      return !Codes.empty();
    }
    case Event::Kind::Close:
      RequestClose();
      return true;
  }
  return false;
}

void Gate::Query() {
  // Both counters stop at their limits, so a long idle spell cannot overflow them.
  if (SinceButton < ButtonGapQueries) ++SinceButton;
  if (Quiet < IdleQueries) ++Quiet;
}

void Gate::Screen(uint64_t FrameVersion, bool CursorShown) {
  // Only a new frame version or a change in the cursor's visibility counts as activity; repeating
  // the same state leaves the idle count running.
  if (FrameVersion == SeenVersion && CursorShown == SeenCursor) return;
  SeenVersion = FrameVersion;
  SeenCursor = CursorShown;
  Busy();
}

void Gate::Add(Event E) {
  Pending.push_back(std::move(E));
  Quiet = 0;
}

std::optional<Event> Gate::Next(bool Held) {
  if (Pending.empty()) return std::nullopt;
  bool Button = IsButton(Pending.front());
  // Only the front event is examined, so a button event held back also holds back everything
  // queued behind it, which keeps the order. An empty result therefore does not mean an empty
  // queue.
  if (Held && Button && SinceButton < ButtonGapQueries) return std::nullopt;
  Event E = std::move(Pending.front());
  Pending.pop_front();
  // Presses and releases both restart the gap, so a quick click is spread over separate queries
  // while Held is set.
  if (Button) SinceButton = 0;
  Quiet = 0;
  return E;
}

Viewport ViewportFor(int WindowWidth, int WindowHeight) {
  Viewport V;
  // Whole-number scales only. For a 640 by 480 screen, a 1920 by 1080 window gives min(3, 2) = 2,
  // with offsets 320 and 60. A window smaller than the screen gets scale 1 and offsets 0, and the
  // screen's right and bottom edges are cut off.
  V.Scale = std::max(1, std::min(WindowWidth / ScreenWidth, WindowHeight / ScreenHeight));
  V.X = std::max(0, (WindowWidth - ScreenWidth * V.Scale) / 2);
  V.Y = std::max(0, (WindowHeight - ScreenHeight * V.Scale) / 2);
  return V;
}

int OpeningScale(int usableWidth, int usableHeight, int wanted) {
  constexpr int TitleBarRoom = 32;
  // For the same screen, a usable height of 960 leaves 928 after the title bar and so allows only
  // scale 1. A wanted scale of zero or less means the largest that fits.
  const int fits = std::max(1, std::min(usableWidth / ScreenWidth, (usableHeight - TitleBarRoom) / ScreenHeight));
  return wanted > 0 ? std::min(wanted, fits) : fits;
}

void ToScreen(const Viewport& V, int WindowX, int WindowY, int& ScreenX, int& ScreenY) {
  // Points on the bars are clamped to the nearest edge pixel. The scale must be positive, which
  // ViewportFor ensures.
  ScreenX = std::clamp(FloorDiv(WindowX - V.X, V.Scale), 0, ScreenWidth - 1);
  ScreenY = std::clamp(FloorDiv(WindowY - V.Y, V.Scale), 0, ScreenHeight - 1);
}

void ToWindow(const Viewport& V, int ScreenX, int ScreenY, int& WindowX, int& WindowY) {
  // Aims at the middle of the magnified pixel, so that ToScreen leads back to it: with offset 320
  // and scale 2, pixel 1 becomes 323, and (323 - 320) / 2 is 1 again.
  WindowX = V.X + ScreenX * V.Scale + V.Scale / 2;
  WindowY = V.Y + ScreenY * V.Scale + V.Scale / 2;
}

}  // namespace platform::windowinput
