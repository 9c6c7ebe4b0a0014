// The PC speaker as samples for a sound device: a square wave at the tone's pitch, each tone as
// long as the program held it, whenever the device comes to ask. Pure: the window backend locks
// around it and says what time it is.
#pragma once

#include <cstdint>

namespace platform::speakerwave {

class Wave {
 public:
  static constexpr int16_t Amplitude = 8192;  // a quarter of full scale
  // Buffers of silence after a tone before the device may sleep: the tone has then left the
  // device's own buffers and nothing of it is cut.
  static constexpr int SilenceBeforeSleep = 2;

  explicit Wave(int rate = 48000) : SampleRate(rate) {}
  void SetRate(int rate) { SampleRate = rate; }

  // Times in microseconds, from any fixed point.
  void ToneOn(uint32_t hz, uint64_t nowUs);
  void ToneOff(uint64_t nowUs);

  // The device's next count samples. A tone ended before as much of it was played as it lasted
  // (the device came late, or it was shorter than a buffer) is still played to its length.
  void Fill(int16_t* out, int count);

  // Nothing sounds or is owed, and the last tone has left the device: it may sleep until the
  // next tone.
  bool Silent() const { return !Hz && !Owed && SilentBuffers >= SilenceBeforeSleep; }

 private:
  int SampleRate;
  uint32_t Hz = 0;      // the tone sounding now, 0 for none
  uint64_t Played = 0;  // its samples handed to the device so far
  uint64_t Started = 0;
  uint32_t OwedHz = 0;
  uint64_t Owed = 0;
  int SilentBuffers = SilenceBeforeSleep;
  uint32_t Phase = 0;  // in 1/Rate of a period
};

}  // namespace platform::speakerwave
