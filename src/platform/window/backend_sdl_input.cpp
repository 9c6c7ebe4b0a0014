// The window's events, turned into windowinput's plain ones, which decide when the program gets
// them.
//
// The program polls in tight loops, as it did on a PC. A query costs next to nothing: the window
// is asked for new events at most once a millisecond while the program is busy, a changed frame
// is shown at most once a refresh, and the clock is read every few queries. Once the program has
// asked many times with nothing new, it can only be waiting for the user: then what it drew is
// shown and we wait with it for the window's next event, for as long as it takes. Any event ends
// the wait at once. The arrow is the window system's cursor: a move of it alone needs no present.
#include "platform/backend.h"
#include "platform/graph.h"
#include "platform/mousedriver.h"
#include "platform/window/backend_sdl_internal.h"

namespace platform::sdl {

namespace {

using windowinput::Event;
using windowinput::PointerPace;
using windowinput::Until;

// How often a busy program's queries look for new events. Taking them costs a few system calls,
// far more than the query itself.
constexpr Uint64 PumpsPerSecond = 1000;
// Reading the clock costs more than a query too: a busy program's queries look at it now and then.
constexpr int QueriesPerClock = 16;

windowinput::Gate Input;
Uint64 LastPump = 0;
Uint64 PumpTicks = 0;
int SinceClock = 0;

// The driver's button number, or -1 for a button the driver does not have.
int DriverButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

void OnWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      Invalidate();
      break;
    default:
      break;
  }
}

// Keeps the events the program sees, in order, as plain events.
void Take(const SDL_Event& e) {
  int x, y;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      TraceInput("move");
      ScreenPoint(e.motion.x, e.motion.y, x, y);
      Input.Add(Event::MoveTo(x, y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = DriverButton(e.button.button);
      if (button < 0) return;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      TraceInput(down ? "down" : "up");
      Input.Add(ButtonEventAt(button, down, e.button.x, e.button.y));
      break;
    }
    case SDL_KEYDOWN: {
      TraceInput("key");
      const windowinput::KeyPress key = KeyPressOf(e.key.keysym);
      if (windowinput::TogglesFullScreen(key)) {
        if (!e.key.repeat) ToggleFullScreen();
        return;
      }
      if (windowinput::TogglesSharp(key)) {
        if (!e.key.repeat) ToggleSharp();
        return;
      }
      if (windowinput::TakesScreenshot(key)) {
        if (!e.key.repeat) TakeScreenshot();
        return;
      }
      Input.Add(Event::KeyDown(key));
      break;
    }
    case SDL_TEXTINPUT:
      TraceInput("text");
      Input.Add(Event::Typed(e.text.text));
      break;
    // Closing the last window also posts SDL_QUIT; taking only that one makes one request.
    case SDL_QUIT:
      TraceInput("close");
      Input.Add(Event::CloseRequest());
      break;
    case SDL_WINDOWEVENT:
      OnWindowEvent(e.window);
      break;
    default:
      break;
  }
}

// True when there was any event.
bool Pump() {
  SDL_Event e;
  bool any = false;
  while (SDL_PollEvent(&e)) {
    Take(e);
    any = true;
  }
  LastPump = SDL_GetPerformanceCounter();
  return any;
}

// Blocks until the window has an event for us, then takes it and whatever came with it; or until
// timeoutMs have passed, when that is not negative.
void WaitForEvent(int timeoutMs) {
  TraceWait();
  if (Pump()) return;
  // Nothing may touch the connection between the pump above and this wait.
  if (WaitForDisplay(TheWindow(), timeoutMs)) {
    Pump();
    return;
  }
  SDL_Event e;
  if (timeoutMs >= 0 ? SDL_WaitEventTimeout(&e, timeoutMs) : SDL_WaitEvent(&e)) {
    Take(e);
  } else if (timeoutMs < 0) {
    SDL_Delay(10);  // the wait failed: never spin on it
  }
  Pump();
}

// Hands on what is pending. True when it stopped at a key.
bool Deliver(PointerPace pace, Until until) {
  bool stopped = false;
  while (std::optional<Event> e = Input.Next(pace)) {
    RecordEvent(*e);
    if (windowinput::Deliver(*e) && until == Until::FirstKey) {
      stopped = true;
      break;
    }
  }
  RecordBatch();
  return stopped;
}

}  // namespace

}  // namespace platform::sdl

namespace platform::backend {

using namespace platform::sdl;

void InputQuery() {
  RecordQuery();
  Input.Query();
  Input.Screen(FrameVersion(), mousedriver::CursorShown());
  const bool waiting = Input.Waiting();
  if (waiting) {
    // The program is waiting for the user: show what it drew, then wait with it.
    Present();
    PrepareSpeaker();
    WaitForEvent(TitleNoteDue());
  }
  const bool lookAtClock = waiting || ++SinceClock >= QueriesPerClock;
  if (lookAtClock) {
    SinceClock = 0;
    if (!PumpTicks) PumpTicks = SDL_GetPerformanceFrequency() / PumpsPerSecond;
    if (!waiting && SDL_GetPerformanceCounter() - LastPump >= PumpTicks) Pump();
  }
  Deliver(PointerPace::Gated, Until::Empty);
  if (lookAtClock) {
    PresentIfDue();
    TitleNoteDue();
  }
}

// A key read with nothing queued. The program is not polling meanwhile, so pointer events are not
// held back: the driver counts them all the same.
void WaitForKey() {
  for (;;) {
    Pump();
    if (Deliver(PointerPace::AtOnce, Until::FirstKey)) return;
    Present();
    WaitForEvent(TitleNoteDue());
  }
}

void Sleep(uint16_t ms) {
  PresentDrawing();
  TraceSleep(ms);
  SDL_Delay(ms);
  Input.Busy();
}

}  // namespace platform::backend
