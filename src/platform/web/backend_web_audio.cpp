// The PC speaker as a square wave through Web Audio (page.js): silent until the user's first
// click or key lets the page make sound, and the audio stopped while nothing sounds.
#include <emscripten.h>

#include "platform/backend.h"

namespace platform::web {
namespace {

EM_JS(void, StartTone, (int hz), { Module.web.tone(hz); });
EM_JS(void, StopTone, (), { Module.web.silence(); });

bool Sounding = false;

}  // namespace
}  // namespace platform::web

namespace platform::backend {

using namespace platform::web;

void ToneOn(uint16_t hz) {
  StartTone(hz);
  Sounding = true;
}

void ToneOff() {
  if (!Sounding) return;
  StopTone();
  Sounding = false;
}

}  // namespace platform::backend
