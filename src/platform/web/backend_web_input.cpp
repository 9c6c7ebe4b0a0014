// The page's events, turned into windowinput's plain ones, which decide when the program gets
// them.
//
// The program polls in tight loops, as it did on a PC, and never returns to the browser of its
// own accord. So its queries give the page its turn: once the program has asked many times with
// nothing new it can only be waiting for the user, and then what it drew is shown and it waits
// for the page's next input event, with no timer at all. A program at work yields by time instead
// (a browser makes every short sleep last 4 ms or more), showing its frame each time.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <iterator>
#include <optional>
#include <string_view>

#include "platform/backend.h"
#include "platform/graph.h"
#include "platform/mousedriver.h"
#include "platform/screen/windowinput.h"
#include "platform/web/backend_web_internal.h"
#include "platform/web/webkeys.h"

namespace platform::web {

namespace {

using windowinput::Event;
using windowinput::PointerPace;
using windowinput::Until;

// How long a busy program runs between turns of the page, and how often it looks at the clock.
constexpr double YieldMs = 16;
constexpr int QueriesPerClock = 64;

// Until the next input event (or a change of the canvas's size); no time limit.
EM_ASYNC_JS(void, WaitForInput, (), { await Module.web.nextInput(); });
// The page's turn, without the browser's minimum timer delay.
EM_ASYNC_JS(void, YieldToPage, (), { await Module.web.yieldTurn(); });
EM_ASYNC_JS(void, WaitMs, (int ms), { await Module.web.sleep(ms); });
// Until the browser has drawn its next frame (or a while, in a tab the browser does not draw).
EM_ASYNC_JS(void, ShowFrame, (), { await Module.web.nextFrame(); });
EM_JS(void, InputArrived, (), { Module.web.inputArrived(); });
// Until the page has read the folder of sets from the browser's storage.
EM_ASYNC_JS(void, WaitForSets, (), { await Module.web.setsRead(); });
EM_JS(void, InputTaken, (), { Module.web.inputTaken(); });

windowinput::Gate Input;
unsigned PressedHere = 0;  // the buttons whose press the program was given
int LastX = -1, LastY = -1;
double LastTurn = 0;
int SinceClock = 0;
bool WaitedOnce = false;
bool Listening = false;
bool InputToShow = false;  // an event was handed on since the page last had its turn
bool SetsRead = false;

void Take(Event event) {
  Input.Add(std::move(event));
  InputArrived();
}

// Where the program was told the pointer is, for the tests.
EM_JS(void, PointedAt, (int x, int y), { Module.web.pointedAt(x, y); });

// A press in a letter-box bar is no press; the pointer's move there was seen already.
void Press(int button, double clientX, double clientY) {
  int x, y;
  if (!ScreenPoint(clientX, clientY, x, y)) return;
  PressedHere |= 1u << button;
  LastX = x;
  LastY = y;
  Take(Event::ButtonChange(button, true, x, y));
}

// From the window: a drag that leaves the canvas still ends where it is released.
void Release(int button, double clientX, double clientY) {
  if (!(PressedHere & (1u << button))) return;
  PressedHere &= ~(1u << button);
  int x, y;
  ScreenPoint(clientX, clientY, x, y);
  LastX = x;
  LastY = y;
  Take(Event::ButtonChange(button, false, x, y));
}

void Move(double clientX, double clientY) {
  int x, y;
  ScreenPoint(clientX, clientY, x, y);
  if (x == LastX && y == LastY) return;
  LastX = x;
  LastY = y;
  PointedAt(x, y);
  Take(Event::MoveTo(x, y));
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
  webkeys::KeyDown key;
  key.Key = event->key;
  key.Numpad = event->location == DOM_KEY_LOCATION_NUMPAD;
  key.Shift = event->shiftKey;
  key.Ctrl = event->ctrlKey;
  key.Alt = event->altKey;
  key.Meta = event->metaKey;
  if (key.Key == "F11" && !key.Shift && !key.Ctrl && !key.Alt && !key.Meta) {
    ToggleSharp();
    Present();
    return EM_TRUE;
  }
  webkeys::Meaning meaning = webkeys::MeaningOf(key);
  if (meaning.Event) Take(std::move(*meaning.Event));
  return meaning.Cancel ? EM_TRUE : EM_FALSE;
}

// Hands on what is pending. True when it stopped at a key.
bool Deliver(PointerPace pace, Until until) {
  // The first screen is drawn while the folder of sets is read; only what the user does (a Load,
  // a Save) needs it, so the first input waits for it.
  if (!SetsRead && !Input.Empty()) {
    WaitForSets();
    SetsRead = true;
  }
  while (std::optional<Event> event = Input.Next(pace)) {
    InputToShow = true;
    InputTaken();
    if (windowinput::Deliver(*event) && until == Until::FirstKey) return true;
  }
  return false;
}

void Wait() {
  WaitedOnce = true;
  InputToShow = false;
  Present();
  WaitForInput();
  LastTurn = emscripten_get_now();
}

void GiveTurn() {
  InputToShow = false;
  // Until the program first waits it is drawing its first screen, which is shown whole.
  if (WaitedOnce) Present();
  YieldToPage();
  LastTurn = emscripten_get_now();
}

}  // namespace

// What page.js calls.
extern "C" {
void tessera_pointer(int kind, int button, double clientX, double clientY);
void tessera_key(int codePoint, int named);
}

// The page's pointer events (page.js), of a mouse, a pen or a finger, at page positions with their
// fractions: one for each report the browser merged into an event. kind: 0 a move, 1 a press,
// 2 a release, of the driver's button (0 left, 1 right, 2 middle).
extern "C" EMSCRIPTEN_KEEPALIVE void tessera_pointer(int kind, int button, double clientX, double clientY) {
  if (!Listening || button < 0 || button > 2) return;
  if (kind == 1) {
    Press(button, clientX, clientY);
  } else if (kind == 2) {
    Release(button, clientX, clientY);
  } else {
    Move(clientX, clientY);
  }
}

// A key relayed from the page's text field (an on-screen keyboard's): the character of
// codePoint, or with none the DOM key value of named.
extern "C" EMSCRIPTEN_KEEPALIVE void tessera_key(int codePoint, int named) {
  static constexpr const char* names[] = {"Enter",   "Backspace", "Escape", "Tab",  "ArrowLeft", "ArrowRight",
                                          "ArrowUp", "ArrowDown", "Delete", "Home", "End"};
  char typed[4] = {};
  std::string_view value;
  const auto c = static_cast<unsigned>(codePoint);
  if (codePoint == 0) {
    if (named < 0 || named >= static_cast<int>(std::size(names))) return;
    value = names[named];
  } else if (c >= 0x20 && c < 0x80) {
    typed[0] = static_cast<char>(c);
  } else if (c >= 0x80 && c < 0x800) {
    typed[0] = static_cast<char>(0xC0 | c >> 6);
    typed[1] = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c >= 0x800 && c < 0x10000) {
    typed[0] = static_cast<char>(0xE0 | c >> 12);
    typed[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    typed[2] = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    return;
  }
  if (codePoint != 0) value = typed;
  webkeys::KeyDown key;
  key.Key = value;
  if (webkeys::Meaning meaning = webkeys::MeaningOf(key); meaning.Event) Take(std::move(*meaning.Event));
}

void ListenForInput() {
  if (Listening) return;
  Listening = true;
  emscripten_set_keydown_callback("#screen", nullptr, EM_FALSE, OnKeyDown);
  LastTurn = emscripten_get_now();
}

// With the picture gone the mouse means nothing, and its moves would only pile up; keys may still
// be read.
void StopListeningToMouse() {
  if (!Listening) return;
  Listening = false;
  PressedHere = 0;
}

}  // namespace platform::web

namespace platform::backend {

using namespace platform::web;

void InputQuery() {
  Input.Query();
  Input.Screen(FrameVersion(), mousedriver::CursorShown());
  if (Input.Waiting()) {
    Wait();
  } else if (InputToShow && WaitedOnce && Unshown()) {
    // The answer to the user's input is on its way: the browser draws it before the program goes
    // on, instead of when the program next gives the page its turn, a refresh or more later.
    InputToShow = false;
    Present();
    ShowFrame();
    LastTurn = emscripten_get_now();
  } else if (++SinceClock >= QueriesPerClock) {
    SinceClock = 0;
    if (emscripten_get_now() - LastTurn >= YieldMs) GiveTurn();
  }
  Deliver(PointerPace::Gated, Until::Empty);
}

// A key read with nothing queued. The program is not polling meanwhile, so pointer events are not
// held back: the driver counts them all the same.
void WaitForKey() {
  while (!Deliver(PointerPace::AtOnce, Until::FirstKey)) Wait();
}

// A real wait: the page goes on meanwhile, and input that comes is kept for later.
void Sleep(uint16_t ms) {
  Present();
  WaitMs(ms);
  LastTurn = emscripten_get_now();
  Input.Busy();
}

}  // namespace platform::backend
