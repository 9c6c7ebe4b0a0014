/*
 * Each sound holds up its caller for its full length, because the speaker is stopped only after
 * the delay.
 */
#include "services/beeps.h"

#include <cstdint>

#include "platform/console.h"

namespace {

void Beep(uint16_t hz, uint16_t ms) {
  platform::Sound(hz);
  platform::Delay(ms);
  platform::NoSound();
}

}  // namespace

void ClickBeep() { Beep(2000, 25); }
void RefuseBeep() { Beep(3300, 15); }
void AlertBeep() { Beep(800, 50); }
