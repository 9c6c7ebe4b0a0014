#include "services/beeps.h"

#include <cstdint>

#include "services/platform/console.h"

namespace {

void Beep(uint16_t Hz, uint16_t Ms) {
  platform::Sound(Hz);
  platform::Delay(Ms);
  platform::NoSound();
}

}  // namespace

void ClickBeep() { Beep(2000, 25); }
void RefuseBeep() { Beep(3300, 15); }
void AlertBeep() { Beep(800, 50); }
