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

#include <optional>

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
EM_JS(void, InputTaken, (), { Module.web.inputTaken(); });

windowinput::Gate Input;
unsigned PressedHere = 0;  // the buttons whose press the program was given
int LastX = -1, LastY = -1;
double LastTurn = 0;
int SinceClock = 0;
bool WaitedOnce = false;
bool Listening = false;
bool InputToShow = false;  // an event was handed on since the page last had its turn

void Take(Event event) {
  Input.Add(std::move(event));
  InputArrived();
}

// The driver's button number, or -1 for a button the driver does not have.
int DriverButton(unsigned short button) {
  switch (button) {
    case 0:
      return 0;
    case 2:
      return 1;
    case 1:
      return 2;
    default:
      return -1;
  }
}

// A press in a letter-box bar is no press; the pointer's move there was seen already.
EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* event, void*) {
  const int button = DriverButton(event->button);
  int x, y;
  if (button < 0 || !ScreenPoint(event->clientX, event->clientY, x, y)) return EM_TRUE;
  PressedHere |= 1u << button;
  LastX = x;
  LastY = y;
  Take(Event::ButtonChange(button, true, x, y));
  return EM_TRUE;
}

// On the window: a drag that leaves the canvas still ends where it is released.
EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* event, void*) {
  const int button = DriverButton(event->button);
  if (button < 0 || !(PressedHere & (1u << button))) return EM_FALSE;
  PressedHere &= ~(1u << button);
  int x, y;
  ScreenPoint(event->clientX, event->clientY, x, y);
  LastX = x;
  LastY = y;
  Take(Event::ButtonChange(button, false, x, y));
  return EM_FALSE;
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* event, void*) {
  int x, y;
  ScreenPoint(event->clientX, event->clientY, x, y);
  if (x == LastX && y == LastY) return EM_FALSE;
  LastX = x;
  LastY = y;
  Take(Event::MoveTo(x, y));
  return EM_FALSE;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
  webkeys::KeyDown key;
  key.Key = event->key;
  key.Numpad = event->location == DOM_KEY_LOCATION_NUMPAD;
  key.Shift = event->shiftKey;
  key.Ctrl = event->ctrlKey;
  key.Alt = event->altKey;
  key.Meta = event->metaKey;
  webkeys::Meaning meaning = webkeys::MeaningOf(key);
  if (meaning.Event) Take(std::move(*meaning.Event));
  return meaning.Cancel ? EM_TRUE : EM_FALSE;
}

// Hands on what is pending. True when it stopped at a key.
bool Deliver(PointerPace pace, Until until) {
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

void ListenForInput() {
  if (Listening) return;
  Listening = true;
  emscripten_set_mousedown_callback("#screen", nullptr, EM_FALSE, OnMouseDown);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouseUp);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouseMove);
  emscripten_set_keydown_callback("#screen", nullptr, EM_FALSE, OnKeyDown);
  LastTurn = emscripten_get_now();
}

// With the picture gone the mouse means nothing, and its moves would only pile up; keys may still
// be read.
void StopListeningToMouse() {
  if (!Listening) return;
  Listening = false;
  emscripten_set_mousedown_callback("#screen", nullptr, EM_FALSE, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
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
