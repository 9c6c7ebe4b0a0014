// The window's input, handed to the mouse driver and the keyboard queue as the program asks.
//
// The program polls in tight loops, as it did on a PC. Every query lets us take the window's new
// events and show a changed frame (at most once a refresh). When the program has asked many times
// and nothing has happened, it can only be waiting for the user: from then on each query blocks
// in the event wait for a short while, so an idle program costs next to nothing, and any event
// ends the wait at once.
#include <algorithm>
#include <deque>

#include "services/platform/backend.h"
#include "services/platform/backend_sdl_internal.h"
#include "services/platform/console.h"
#include "services/platform/graph.h"
#include "services/platform/mousedriver.h"

namespace platform::sdl {

namespace {

// A button change is kept from the driver until the program has asked this many times since the
// previous one. A click arrives as press and release together; the program reads the buttons'
// state, not only their counts, and must get to see the button down.
constexpr int ButtonGapQueries = 100;
// Queries without a new event after which the program is taken to be waiting.
constexpr int IdleQueries = 300;
// Nothing changes on screen without input and any event ends the wait at once, so this only
// bounds how long a query takes when nothing at all happens. Each wake-up costs a few system
// calls (a tenth of a millisecond or more on a virtual machine): 10 ms would cost an idle program
// over 1% of a core, 100 ms costs a tenth of that.
constexpr int IdleWaitMs = 100;
constexpr int KeyWaitMs = 100;

std::deque<SDL_Event> Pending;  // taken from SDL, not yet given to the driver or the queue
int SinceButton = ButtonGapQueries;
int Quiet = 0;

// The driver's button number, or -1 for a button the driver does not have.
int DriverButton(Uint8 Button) {
  switch (Button) {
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

bool IsButton(const SDL_Event& E) {
  return (E.type == SDL_MOUSEBUTTONDOWN || E.type == SDL_MOUSEBUTTONUP) && DriverButton(E.button.button) >= 0;
}

// Positions arrive in screen pixels already (the renderer maps them), but the letter-box bars
// lie outside the screen.
void MoveTo(int x, int y) {
  mousedriver::OnMove(std::clamp(x, 0, ScreenWidth - 1), std::clamp(y, 0, ScreenHeight - 1));
}

void OnWindowEvent(const SDL_WindowEvent& E) {
  switch (E.event) {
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

// Keeps the events the program sees, in order.
void Take(const SDL_Event& E) {
  switch (E.type) {
    case SDL_MOUSEMOTION:
      TraceInput("move");
      break;
    case SDL_MOUSEBUTTONDOWN:
      TraceInput("down");
      break;
    case SDL_MOUSEBUTTONUP:
      TraceInput("up");
      break;
    case SDL_KEYDOWN:
      TraceInput("key");
      break;
    case SDL_TEXTINPUT:
      TraceInput("text");
      break;
    // Closing the last window also posts SDL_QUIT; taking only that one makes one request.
    case SDL_QUIT:
      TraceInput("close");
      break;
    case SDL_WINDOWEVENT:
      OnWindowEvent(E.window);
      return;
    default:
      return;
  }
  Pending.push_back(E);
  Quiet = 0;
}

void Pump() {
  SDL_Event E;
  while (SDL_PollEvent(&E)) Take(E);
}

// Gives one event to the driver or the queue. True when it queued a key or asked to close.
bool Dispatch(const SDL_Event& E) {
  switch (E.type) {
    case SDL_MOUSEMOTION:
      MoveTo(E.motion.x, E.motion.y);
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (DriverButton(E.button.button) < 0) return false;
      MoveTo(E.button.x, E.button.y);
      mousedriver::OnButton(DriverButton(E.button.button), E.type == SDL_MOUSEBUTTONDOWN);
      SinceButton = 0;
      return false;
    case SDL_KEYDOWN:
      return DeliverKeyDown(E.key);
    case SDL_TEXTINPUT:
      return DeliverText(E.text.text);
    case SDL_QUIT:
      RequestClose();
      return true;
    default:
      return false;
  }
}

// Hands on what is pending. Gated: a button change waits for its turn. UntilKey: stops after the
// first key or close request. True when it stopped there.
bool Deliver(bool Gated, bool UntilKey) {
  while (!Pending.empty()) {
    if (Gated && IsButton(Pending.front()) && SinceButton < ButtonGapQueries) return false;
    SDL_Event E = Pending.front();
    Pending.pop_front();
    if (Dispatch(E) && UntilKey) return true;
  }
  return false;
}

}  // namespace

}  // namespace platform::sdl

namespace platform::backend {

using namespace platform::sdl;

void InputQuery() {
  if (SinceButton < ButtonGapQueries) ++SinceButton;
  if (Pending.empty() && Quiet >= IdleQueries) {
    // The program is waiting for the user: show what it drew, then wait with it. The wait
    // takes the window's events itself.
    Present();
    PrepareSpeaker();
    SDL_Event E;
    if (!SDL_WaitEventTimeout(&E, IdleWaitMs)) return;
    Take(E);
  }
  Pump();
  Deliver(true, false);
  if (Quiet < IdleQueries) ++Quiet;
  PresentIfDue();
}

// A key read with nothing queued. The program is not polling meanwhile, so button changes are not
// held back: the driver counts them all the same.
void WaitForKey() {
  for (;;) {
    Pump();
    if (Deliver(false, true)) return;
    Present();
    SDL_Event E;
    if (SDL_WaitEventTimeout(&E, KeyWaitMs)) Take(E);
  }
}

void Sleep(uint16_t Ms) {
  PresentDrawing();
  TraceSleep(Ms);
  SDL_Delay(Ms);
}

}  // namespace platform::backend
