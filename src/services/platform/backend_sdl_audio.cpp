// The PC speaker: a square wave at the frequency last set, played through the default audio
// device. A machine without sound is a silent PC, never an error.
//
// Opening the device takes a tenth of a second or so, and as long again to find that there is
// none, so it is opened on a thread of its own, the first time the program waits for the user or
// beeps. And a sound device asks for samples every few milliseconds whether or not anything
// sounds: while the speaker is silent its thread sleeps in our callback instead, and the next tone
// wakes it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "services/platform/backend.h"
#include "services/platform/backend_sdl_internal.h"

namespace platform::sdl {

namespace {

constexpr int SampleRate = 48000;
constexpr Uint16 BufferSamples = 512;  // about 11 ms: short beeps stay short
constexpr int16_t Amplitude = 8192;    // a quarter of full scale
// Buffers of silence after a tone before the device's thread sleeps: the tone has then left the
// device's own buffers and nothing of it is cut.
constexpr int SilenceBeforeSleep = 2;

struct SpeakerState {
  std::mutex Lock;
  std::condition_variable Wake;
  uint32_t Hz = 0;      // the tone sounding now, 0 for none
  uint64_t Played = 0;  // its samples so far
  Uint64 Started = 0;   // when it began (performance counter)
  // A tone that has ended before its length was played (the device came late, or the tone was
  // shorter than a buffer) is still played to its length.
  uint32_t OwedHz = 0;
  uint64_t Owed = 0;
  int Rate = SampleRate;
  int SilentBuffers = 0;
  bool Closing = false;
  uint32_t Phase = 0;  // in 1/Rate of a period; the device's thread alone uses it
};
SpeakerState Speaker;

std::thread Opener;
SDL_AudioDeviceID Device = 0;  // set by the opener: read only after it has been joined
bool OpenStarted = false;

bool Asleep() {
  return !Speaker.Hz && !Speaker.Owed && !Speaker.Closing && Speaker.SilentBuffers >= SilenceBeforeSleep;
}

void FillSamples(void*, Uint8* Stream, int Length) {
  auto* Out = reinterpret_cast<int16_t*>(Stream);
  const int Count = Length / static_cast<int>(sizeof(int16_t));
  uint32_t Hz = 0, Rate;
  int Tone = 0;  // samples of tone at the start of this buffer; silence after them
  {
    std::unique_lock<std::mutex> Hold(Speaker.Lock);
    Speaker.Wake.wait(Hold, [] { return !Asleep(); });
    Rate = static_cast<uint32_t>(Speaker.Rate);
    if (Speaker.Hz) {
      Hz = Speaker.Hz;
      Tone = Count;
      Speaker.Played += static_cast<uint64_t>(Count);
    } else if (Speaker.Owed) {
      Hz = Speaker.OwedHz;
      Tone = static_cast<int>(std::min<uint64_t>(Speaker.Owed, static_cast<uint64_t>(Count)));
      Speaker.Owed -= static_cast<uint64_t>(Tone);
    }
    Speaker.SilentBuffers = Tone ? 0 : Speaker.SilentBuffers + 1;
  }
  if (Hz == 0 || Hz >= Rate / 2) Tone = 0;
  uint32_t& Phase = Speaker.Phase;
  for (int i = 0; i < Tone; ++i) {
    Out[i] = Phase < Rate / 2 ? Amplitude : static_cast<int16_t>(-Amplitude);
    Phase += Hz;
    if (Phase >= Rate) Phase -= Rate;
  }
  for (int i = Tone; i < Count; ++i) Out[i] = 0;
  if (Tone < Count) Phase = 0;
}

// The sound libraries complain on standard error when there is no sound card; the program's
// standard error is not theirs, so they speak to /dev/null while the device opens.
class QuietStderr {
 public:
  QuietStderr() : Saved(dup(STDERR_FILENO)) {
    int Null = open("/dev/null", O_WRONLY);
    if (Null >= 0) {
      dup2(Null, STDERR_FILENO);
      close(Null);
    }
  }
  ~QuietStderr() {
    if (Saved < 0) return;
    dup2(Saved, STDERR_FILENO);
    close(Saved);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int Saved;
};

// On the opener thread. Finding that there is no device can take long (the sound system's
// hot-plug watch is stopped on the way out), which is why this is not the program's thread.
void OpenSpeaker() {
  QuietStderr Quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec Want{};
  Want.freq = SampleRate;
  Want.format = AUDIO_S16SYS;
  Want.channels = 1;
  Want.samples = BufferSamples;
  Want.callback = FillSamples;
  SDL_AudioSpec Have{};
  SDL_AudioDeviceID Opened = SDL_OpenAudioDevice(nullptr, 0, &Want, &Have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (Opened == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  {
    std::lock_guard<std::mutex> Hold(Speaker.Lock);
    Speaker.Rate = Have.freq;
  }
  SDL_PauseAudioDevice(Opened, 0);
  Device = Opened;
}

// At exit, before SDL goes: closing the device waits for its thread, which may be asleep in the
// callback.
void CloseSpeaker() {
  if (Opener.joinable()) Opener.join();
  {
    std::lock_guard<std::mutex> Hold(Speaker.Lock);
    Speaker.Closing = true;
  }
  Speaker.Wake.notify_all();
  if (Device) SDL_CloseAudioDevice(Device);
  Device = 0;
}

}  // namespace

void PrepareSpeaker() {
  if (OpenStarted) return;
  OpenStarted = true;
  // Devices coming and going are nothing to the program; their events would only wake it.
  SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
  SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
  Opener = std::thread(OpenSpeaker);
  std::atexit(CloseSpeaker);  // after SDL_Quit was registered, so it runs before it
}

}  // namespace platform::sdl

namespace platform::backend {

using sdl::Speaker;

void ToneOn(uint16_t Hz) {
  sdl::PrepareSpeaker();
  {
    std::lock_guard<std::mutex> Hold(Speaker.Lock);
    Speaker.Hz = Hz;
    Speaker.Played = 0;
    Speaker.Started = SDL_GetPerformanceCounter();
    Speaker.Owed = 0;
  }
  Speaker.Wake.notify_all();
}

void ToneOff() {
  std::lock_guard<std::mutex> Hold(Speaker.Lock);
  if (!Speaker.Hz) return;
  const Uint64 Ticks = SDL_GetPerformanceCounter() - Speaker.Started;
  const uint64_t Length = Ticks * static_cast<uint64_t>(Speaker.Rate) / SDL_GetPerformanceFrequency();
  Speaker.OwedHz = Speaker.Hz;
  Speaker.Owed = Length > Speaker.Played ? Length - Speaker.Played : 0;
  Speaker.Hz = 0;
}

}  // namespace platform::backend
