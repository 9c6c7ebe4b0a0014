#include "platform/headless/backend_headless.h"

#include <utility>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/mousedriver.h"

namespace platform::headless {
namespace {

Options RunOptions;
std::vector<Step> Steps;
size_t NextStep = 0;
bool LastWasEnd = false;
bool RanOut = false;
long Queries = 0;
long SinceEvent = 0;
long IdleQueries = 0;
std::function<void(const std::string&)> ScreenshotHandler;
std::function<void(bool)> SeenHandler;

std::vector<Tone> Heard;
bool Sounding = false;
uint16_t ToneHz = 0;
uint64_t ToneStart = 0;
uint64_t NowMs = 0;

[[noreturn]] void EndOfScript() {
  RanOut = true;
  Halt(LastWasEnd ? 124 : 0);
}

void Apply(const Step& s) {
  switch (s.What) {
    case Step::Kind::Move:
      mousedriver::OnMove(s.X, s.Y);
      break;
    case Step::Kind::Button:
      mousedriver::OnButton(s.Button, s.Down);
      break;
    case Step::Kind::Key:
      PushKey(s.Code);
      break;
    case Step::Kind::ExtendedKey:
      PushExtendedKey(s.Code);
      break;
    case Step::Kind::Close:
      RequestClose();
      break;
    case Step::Kind::Screenshot:
    case Step::Kind::End:
      break;
  }
}

bool IsEvent(const Step& s) { return s.What != Step::Kind::Screenshot && s.What != Step::Kind::End; }

// The queries the next input event waits for.
long NextAfter() {
  for (size_t i = NextStep; i < Steps.size(); ++i)
    if (IsEvent(Steps[i])) return Steps[i].After;
  return QueriesPerEvent;
}

// Runs the screenshot and end markers up to the next input event and delivers it.
// False when no input event is left.
bool DeliverNext() {
  while (NextStep < Steps.size()) {
    const Step& s = Steps[NextStep++];
    LastWasEnd = s.What == Step::Kind::End;
    if (s.What == Step::Kind::Screenshot) {
      if (ScreenshotHandler) ScreenshotHandler(s.File);
      continue;
    }
    if (s.What == Step::Kind::End) continue;
    if (SeenHandler) SeenHandler(true);
    Apply(s);
    SinceEvent = 0;
    return true;
  }
  return false;
}

}  // namespace

void Start(const Options& opts, std::vector<Step> script) {
  RunOptions = opts;
  Steps = std::move(script);
  NextStep = 0;
  LastWasEnd = RanOut = false;
  Queries = SinceEvent = IdleQueries = 0;
  Heard.clear();
  Sounding = false;
  NowMs = 0;
  mousedriver::SetInstalled(!RunOptions.NoMouse);
}

void SetScreenshotHandler(std::function<void(const std::string&)> handler) { ScreenshotHandler = std::move(handler); }
void SetSeenHandler(std::function<void(bool)> handler) { SeenHandler = std::move(handler); }

const std::vector<Tone>& Tones() { return Heard; }
bool ScriptRanOut() { return RanOut; }
long QueryCount() { return Queries; }
uint64_t ElapsedMs() { return NowMs; }

}  // namespace platform::headless

namespace platform::backend {

using namespace platform::headless;

bool VideoPresent() { return !RunOptions.NoVga; }
int16_t OpenGraphics() { return RunOptions.GraphError; }
// The screen stays in memory for the replay to capture.
void CloseGraphics() {}

void InputQuery() {
  ++Queries;
  if (NextStep >= Steps.size()) {
    if (++IdleQueries >= IdleQueriesToEnd) EndOfScript();
    return;
  }
  if (++SinceEvent < NextAfter()) return;
  if (!DeliverNext()) {
    IdleQueries = 0;
    return;
  }
  // Events recorded in one query are handed on in one query.
  while (NextStep < Steps.size() && NextAfter() == 0 && DeliverNext()) {
  }
}

void WaitForKey() {
  if (!DeliverNext()) EndOfScript();
}

void ToneOn(uint16_t hz) {
  ToneOff();
  Sounding = true;
  ToneHz = hz;
  ToneStart = NowMs;
}

void ToneOff() {
  if (!Sounding) return;
  Sounding = false;
  Heard.push_back({ToneHz, static_cast<uint32_t>(NowMs - ToneStart)});
}

void Sleep(uint16_t ms) {
  if (SeenHandler) SeenHandler(false);
  NowMs += ms;
}

// The scripts' pointer is the driver's: it is where the driver put it.
void WarpPointer(int, int) {}

// The replay shows no title.
void ShowSetName(std::string_view) {}

// The replay has no desktop to show an icon on.
void ShowAppIcon(const uint8_t*) {}

}  // namespace platform::backend
