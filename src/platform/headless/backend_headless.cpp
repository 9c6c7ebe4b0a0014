#include "platform/headless/backend_headless.h"

#include <utility>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/mousedriver.h"

namespace platform::headless {
namespace {

Options options;
std::vector<Step> steps;
size_t nextStep = 0;
bool lastWasEnd = false;
bool ranOut = false;
long queries = 0;
long sinceEvent = 0;
long idleQueries = 0;
std::function<void(const std::string&)> screenshotHandler;
std::function<void(bool)> seenHandler;
std::string setName;

std::vector<Tone> tones;
bool toneOn = false;
uint16_t toneHz = 0;
uint64_t toneStart = 0;
uint64_t nowMs = 0;

[[noreturn]] void EndOfScript() {
  ranOut = true;
  Halt(lastWasEnd ? 124 : 0);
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
  for (size_t i = nextStep; i < steps.size(); ++i)
    if (IsEvent(steps[i])) return steps[i].After;
  return QueriesPerEvent;
}

// Runs the screenshot and end markers up to the next input event and delivers it.
// False when no input event is left.
bool DeliverNext() {
  while (nextStep < steps.size()) {
    const Step& s = steps[nextStep++];
    lastWasEnd = s.What == Step::Kind::End;
    if (s.What == Step::Kind::Screenshot) {
      if (screenshotHandler) screenshotHandler(s.File);
      continue;
    }
    if (s.What == Step::Kind::End) continue;
    if (seenHandler) seenHandler(true);
    Apply(s);
    sinceEvent = 0;
    return true;
  }
  return false;
}

}  // namespace

void Start(const Options& opts, std::vector<Step> script) {
  options = opts;
  steps = std::move(script);
  nextStep = 0;
  lastWasEnd = ranOut = false;
  queries = sinceEvent = idleQueries = 0;
  tones.clear();
  toneOn = false;
  nowMs = 0;
  setName.clear();
  mousedriver::SetInstalled(!options.NoMouse);
}

void SetScreenshotHandler(std::function<void(const std::string&)> handler) { screenshotHandler = std::move(handler); }
void SetSeenHandler(std::function<void(bool)> handler) { seenHandler = std::move(handler); }

const std::vector<Tone>& Tones() { return tones; }
const std::string& SetName() { return setName; }
bool ScriptRanOut() { return ranOut; }
long QueryCount() { return queries; }
uint64_t ElapsedMs() { return nowMs; }

}  // namespace platform::headless

namespace platform::backend {

using namespace platform::headless;

bool VideoPresent() { return !options.NoVga; }
int16_t OpenGraphics() { return options.GraphError; }
void CloseGraphics() {}

void InputQuery() {
  ++queries;
  if (nextStep >= steps.size()) {
    if (++idleQueries >= IdleQueriesToEnd) EndOfScript();
    return;
  }
  if (++sinceEvent < NextAfter()) return;
  if (!DeliverNext()) {
    idleQueries = 0;
    return;
  }
  // Events recorded in one query are handed on in one query.
  while (nextStep < steps.size() && NextAfter() == 0 && DeliverNext()) {
  }
}

void WaitForKey() {
  if (!DeliverNext()) EndOfScript();
}

void ToneOn(uint16_t hz) {
  ToneOff();
  toneOn = true;
  toneHz = hz;
  toneStart = nowMs;
}

void ToneOff() {
  if (!toneOn) return;
  toneOn = false;
  tones.push_back({toneHz, static_cast<uint32_t>(nowMs - toneStart)});
}

void Sleep(uint16_t ms) {
  if (seenHandler) seenHandler(false);
  nowMs += ms;
}

void WarpPointer(int, int) {}

void ShowSetName(std::string_view Name) { setName = Name; }

void ShowAppIcon(const uint8_t*) {}

}  // namespace platform::backend
