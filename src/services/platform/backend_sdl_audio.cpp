// The PC speaker: a square wave at the frequency last set, played through the default audio
// device. A machine without sound is a silent PC, never an error.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>

#include "services/platform/backend.h"
#include "services/platform/backend_sdl_internal.h"

namespace platform::sdl {

namespace {

constexpr int SampleRate = 48000;
constexpr Uint16 BufferSamples = 512;  // about 11 ms: short beeps stay short
constexpr int16_t Amplitude = 8192;    // a quarter of full scale

std::atomic<uint32_t> ToneHz{0};
SDL_AudioDeviceID Device = 0;
bool OpenTried = false;

struct Wave {
  int Rate = SampleRate;
  uint32_t Phase = 0;  // in 1/Rate of a period
};
Wave Speaker;

void FillSamples(void* User, Uint8* Stream, int Length) {
  auto& W = *static_cast<Wave*>(User);
  auto* Out = reinterpret_cast<int16_t*>(Stream);
  int Count = Length / static_cast<int>(sizeof(int16_t));
  uint32_t Hz = ToneHz.load(std::memory_order_relaxed);
  uint32_t Rate = static_cast<uint32_t>(W.Rate);
  if (Hz == 0 || Hz >= Rate / 2) {
    for (int i = 0; i < Count; ++i) Out[i] = 0;
    W.Phase = 0;
    return;
  }
  for (int i = 0; i < Count; ++i) {
    Out[i] = W.Phase < Rate / 2 ? Amplitude : static_cast<int16_t>(-Amplitude);
    W.Phase += Hz;
    if (W.Phase >= Rate) W.Phase -= Rate;
  }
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

void OpenSpeaker() {
  OpenTried = true;
  QuietStderr Quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec Want{};
  Want.freq = SampleRate;
  Want.format = AUDIO_S16SYS;
  Want.channels = 1;
  Want.samples = BufferSamples;
  Want.callback = FillSamples;
  Want.userdata = &Speaker;
  SDL_AudioSpec Have{};
  Device = SDL_OpenAudioDevice(nullptr, 0, &Want, &Have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (Device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Speaker.Rate = Have.freq;
  SDL_PauseAudioDevice(Device, 0);
}

}  // namespace

// Opening the sound device can take a tenth of a second (longer still when there is none to be
// found), which would hold up the first beep and the click that made it. So it is opened the
// first time the program waits for the user, with the main screen already shown.
void PrepareSpeaker() {
  if (!OpenTried) OpenSpeaker();
}

}  // namespace platform::sdl

namespace platform::backend {

void ToneOn(uint16_t Hz) {
  sdl::PrepareSpeaker();
  sdl::ToneHz.store(Hz, std::memory_order_relaxed);
}

void ToneOff() { sdl::ToneHz.store(0, std::memory_order_relaxed); }

}  // namespace platform::backend
