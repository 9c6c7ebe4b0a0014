#include "services/platform/window/speakerwave.h"

#include <algorithm>

namespace platform::speakerwave {

void Wave::ToneOn(uint32_t NewHz, uint64_t NowUs) {
  Hz = NewHz;
  Played = 0;
  Started = NowUs;
  Owed = 0;
}

void Wave::ToneOff(uint64_t NowUs) {
  if (!Hz) return;
  const uint64_t Length = (NowUs - Started) * static_cast<uint64_t>(SampleRate) / 1000000u;
  OwedHz = Hz;
  Owed = Length > Played ? Length - Played : 0;
  Hz = 0;
}

void Wave::Fill(int16_t* Out, int Count) {
  uint32_t Pitch = 0;
  int Tone = 0;  // samples of tone at the start of this buffer; silence after them
  if (Hz) {
    Pitch = Hz;
    Tone = Count;
    Played += static_cast<uint64_t>(Count);
  } else if (Owed) {
    Pitch = OwedHz;
    Tone = static_cast<int>(std::min<uint64_t>(Owed, static_cast<uint64_t>(Count)));
    Owed -= static_cast<uint64_t>(Tone);
  }
  SilentBuffers = Tone ? 0 : std::min(SilentBuffers + 1, SilenceBeforeSleep);
  const uint32_t Rate = static_cast<uint32_t>(SampleRate);
  if (Pitch >= Rate / 2) Tone = 0;  // above what the device can play: silence of the same length
  for (int i = 0; i < Tone; ++i) {
    Out[i] = Phase < Rate / 2 ? Amplitude : static_cast<int16_t>(-Amplitude);
    Phase += Pitch;
    if (Phase >= Rate) Phase -= Rate;
  }
  std::fill(Out + Tone, Out + Count, int16_t{0});
  if (Tone < Count) Phase = 0;
}

}  // namespace platform::speakerwave
