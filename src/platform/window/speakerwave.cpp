#include "platform/window/speakerwave.h"

#include <algorithm>

namespace platform::speakerwave {

void Wave::ToneOn(uint32_t newHz, uint64_t nowUs) {
  Hz = newHz;
  Played = 0;
  Started = nowUs;
  Owed = 0;
}

void Wave::ToneOff(uint64_t nowUs) {
  if (!Hz) return;
  const uint64_t length = (nowUs - Started) * static_cast<uint64_t>(SampleRate) / 1000000u;
  OwedHz = Hz;
  Owed = length > Played ? length - Played : 0;
  Hz = 0;
}

void Wave::Fill(int16_t* out, int count) {
  uint32_t pitch = 0;
  int tone = 0;  // samples of tone at the start of this buffer; silence after them
  if (Hz) {
    pitch = Hz;
    tone = count;
    Played += static_cast<uint64_t>(count);
  } else if (Owed) {
    pitch = OwedHz;
    tone = static_cast<int>(std::min<uint64_t>(Owed, static_cast<uint64_t>(count)));
    Owed -= static_cast<uint64_t>(tone);
  }
  SilentBuffers = tone ? 0 : std::min(SilentBuffers + 1, SilenceBeforeSleep);
  const uint32_t rate = static_cast<uint32_t>(SampleRate);
  if (pitch >= rate / 2) tone = 0;  // above what the device can play: silence of the same length
  for (int i = 0; i < tone; ++i) {
    out[i] = Phase < rate / 2 ? Amplitude : static_cast<int16_t>(-Amplitude);
    Phase += pitch;
    if (Phase >= rate) Phase -= rate;
  }
  std::fill(out + tone, out + count, int16_t{0});
  if (tone < count) Phase = 0;
}

}  // namespace platform::speakerwave
