// The window's input as the program gets to see it, whatever the window system: the window backend
// turns its events into these plain ones, and this piece decides when each reaches the mouse driver
// and the keyboard queue, what a key means on a PC keyboard, where the screen lies in the window,
// and when the program can only be waiting for the user.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace platform::windowinput {

// ---- keys

// The keys that mean something to the program without typing text, by what they are.
enum class KeyName : uint8_t {
  Other,
  Letter,  // a..z, with KeyPress::Letter
  Enter,
  KeypadEnter,
  Backspace,
  Escape,
  Tab,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  // The keypad's digits and point, as keys: with Num Lock on they type their text instead.
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  KeypadPeriod,
};

struct KeyPress {
  KeyName Name = KeyName::Other;
  char Letter = 0;  // 'a'..'z' for KeyName::Letter
  bool Shift = false, Ctrl = false, Alt = false, NumLock = false;
};

// What a key press puts in the keyboard queue, as the BIOS gives it: a character code, or for the
// function and cursor keys 0 followed by the scan code.
struct DosKey {
  bool Extended = false;
  uint8_t Code = 0;  // the character code, or the scan code of an extended key
  bool operator==(const DosKey&) const = default;
};

// Nothing for a key that types text (that comes as text) or means nothing on a PC.
std::optional<DosKey> DosKeyOf(const KeyPress& key);

// Alt+Enter (either Enter) switches between the window and the full screen; it is the window's
// key, never the program's. Ctrl or Shift with it makes it an ordinary Enter.
bool TogglesFullScreen(const KeyPress& key);
// F12 takes a picture of the screen, F11 switches between whole-number and sharp scaling; the
// program never had either key.
bool TakesScreenshot(const KeyPress& key);
bool TogglesSharp(const KeyPress& key);

// ---- events

struct Event {
  enum class Kind : uint8_t { Move, Press, Release, Key, Text, Close };
  Kind What = Kind::Move;
  int X = 0, Y = 0;  // Move, Press, Release: screen pixels
  int Button = 0;    // Press, Release: the driver's button, 0 left, 1 right, 2 middle
  KeyPress Key;      // Key
  std::string Text;  // Text: what was typed, UTF-8

  static Event MoveTo(int x, int y);
  static Event ButtonChange(int button, bool down, int x, int y);
  static Event KeyDown(const KeyPress& key);
  static Event Typed(std::string utf8);
  static Event CloseRequest();
};

// Hands one event to the mouse driver or the keyboard queue. True when it queued a key or asked
// to close the window: what a key read waits for.
bool Deliver(const Event& e);

// ---- when events reach the program

// The program polls, as it did on a PC, where the driver took each report of the mouse as it came
// and the program asked thousands of times between two: it reads where the pointer is and which
// buttons are down, not only the button counts. So each pointer event (a move, a button change)
// is held back until the program has asked often enough since the one before to have seen it:
// a stroke whose reports come two at a time still gets every cell, and a click in one batch is
// seen down before it is seen up. And when it has asked many times and nothing has happened, it
// can only be waiting for the user.
// Whether a pointer event waits for its turn at the gate (the program polls) or is handed on at
// once (the program is not polling, as in a key read).
enum class PointerPace { Gated, AtOnce };
// Where handing on what is pending stops: when nothing is left, or after the first key or
// close request.
enum class Until { Empty, FirstKey };

class Gate {
 public:
  // Queries a pointer event waits after the one before it.
  static constexpr int PointerGapQueries = 100;
  // Queries without anything new after which the program is taken to be waiting.
  static constexpr int IdleQueries = 300;
  // Events waiting beyond which a move takes the place of the move before it: a program that
  // cannot keep up gets the latest position, not ever older ones.
  static constexpr size_t MaxPending = 256;

  // The program asked (a driver call, a key test).
  void Query();
  // An event from the window, in the order they came.
  void Add(Event e);
  // The program did something of its own (paused): it is not waiting.
  void Busy() { Quiet = 0; }
  // The screen as the program has it now, at each query: a frame whose pixels changed, or a
  // cursor shown or hidden, means it is at work.
  void Screen(uint64_t frameVersion, bool cursorShown);

  // The next event the program may have now, taken from the queue, or nothing.
  std::optional<Event> Next(PointerPace pace = PointerPace::Gated);

  // Nothing is left to hand on and the program has asked often enough with nothing new.
  bool Waiting() const { return Pending.empty() && Quiet >= IdleQueries; }
  bool Empty() const { return Pending.empty(); }

 private:
  std::deque<Event> Pending;
  int SincePointer = PointerGapQueries;
  int Quiet = 0;
  uint64_t SeenVersion = 0;
  bool SeenCursor = false;
};

// ---- where the screen lies in the window

// The 640 x 480 screen at the largest whole scale that fits the window, centred (letter-boxed); or
// in the sharp mode as large as fits, by a fraction, each screen pixel a solid core with blended
// edges (windowframe draws it).
struct Viewport {
  int Scale = 1;     // whole-number scaling; in the sharp mode the whole part of the factor
  int X = 0, Y = 0;  // the window pixel of the screen's top left corner
  // The picture's size in window pixels in the sharp mode; 0: the screen times Scale.
  int Width = 0, Height = 0;
  bool operator==(const Viewport&) const = default;
};

Viewport ViewportFor(int windowWidth, int windowHeight, bool sharp = false);
// The picture's size in window pixels.
int PictureWidth(const Viewport& v);
int PictureHeight(const Viewport& v);

// The scale a window opens at on a desktop whose usable area is usableWidth x usableHeight: the
// largest that fits with room for a title bar, or wanted (when above 0) if that fits; never
// below 1.
int OpeningScale(int usableWidth, int usableHeight, int wanted = 0);

// The screen pixel under (the middle of) a window pixel; the letter-box bars count as the nearest
// screen edge.
void ToScreen(const Viewport& v, int windowX, int windowY, int& screenX, int& screenY);
// Whether a window pixel shows the screen, not a letter-box bar or what lies beyond the window.
bool InPicture(const Viewport& v, int windowX, int windowY);
// The window pixel in the middle of a screen pixel.
void ToWindow(const Viewport& v, int screenX, int screenY, int& windowX, int& windowY);
// A button change at a window pixel as the program gets it. A press in the bars is no press, only a
// move to the nearest screen edge (which would otherwise act on whatever lies there); a release
// counts wherever it is, so that a drag that ends in the bars ends.
Event ButtonAt(const Viewport& v, int button, bool down, int windowX, int windowY);

}  // namespace platform::windowinput
