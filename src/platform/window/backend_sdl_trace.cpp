// The input and present trace the window benchmarks read: one line per input event received
// ("in <us> <kind>"), per frame shown ("present <us> <frame version> <window pixels sent>"), per pause
// ("sleep <us> <ms>"), and one per wait for the user ("wait <us> 0"), stamped with the monotonic clock
// in microseconds.
#include <chrono>
#include <cinttypes>
#include <cstdlib>

#include "platform/window/backend_sdl_internal.h"

namespace platform::sdl {

std::FILE* TraceFile = nullptr;

namespace {

uint64_t NowMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void OpenTrace() {
  const char* name = std::getenv("TESSERA_TRACE");
  if (!name || !*name || TraceFile) return;
  TraceFile = std::fopen(name, "a");
  // Line-buffered, so a run that is killed still leaves every line it traced.
  if (TraceFile) std::setvbuf(TraceFile, nullptr, _IOLBF, 0);
}

void WriteTrace(const char* what, const char* detail) {
  std::fprintf(TraceFile, "%s %" PRIu64 " %s\n", what, NowMicros(), detail);
}

void WriteTrace(const char* what, uint64_t detail) {
  std::fprintf(TraceFile, "%s %" PRIu64 " %" PRIu64 "\n", what, NowMicros(), detail);
}

void WriteTrace(const char* what, uint64_t detail, uint64_t more) {
  std::fprintf(TraceFile, "%s %" PRIu64 " %" PRIu64 " %" PRIu64 "\n", what, NowMicros(), detail, more);
}

}  // namespace platform::sdl
