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

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/backend.h"
#include "platform/window/backend_sdl_internal.h"
#include "platform/window/speakerwave.h"

namespace platform::sdl {

namespace {

constexpr int SampleRate = 48000;
constexpr Uint16 BufferSamples = 256;  // about 5 ms: a beep sounds at most a buffer or two longer than held

struct SpeakerState {
  std::mutex Lock;
  std::condition_variable Wake;
  speakerwave::Wave Wave{SampleRate};
  bool Closing = false;
};
SpeakerState Speaker;

std::thread Opener;
SDL_AudioDeviceID Device = 0;  // set by the opener: read only after it has been joined
bool OpenStarted = false;

uint64_t NowMicros() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void FillSamples(void*, Uint8* stream, int length) {
  std::unique_lock<std::mutex> hold(Speaker.Lock);
  Speaker.Wake.wait(hold, [] { return Speaker.Closing || !Speaker.Wave.Silent(); });
  Speaker.Wave.Fill(reinterpret_cast<int16_t*>(stream), length / static_cast<int>(sizeof(int16_t)));
}

// The sound libraries complain on standard error when there is no sound card; the program's
// standard error is not theirs, so they speak to /dev/null while the device opens.
class QuietStderr {
 public:
  QuietStderr() : Saved(dup(STDERR_FILENO)) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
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
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = SampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = BufferSamples;
  want.callback = FillSamples;
  SDL_AudioSpec have{};
  SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (opened == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  {
    std::lock_guard<std::mutex> hold(Speaker.Lock);
    Speaker.Wave.SetRate(have.freq);
  }
  SDL_PauseAudioDevice(opened, 0);
  Device = opened;
}

// At exit, before SDL goes: closing the device waits for its thread, which may be asleep in the
// callback.
void CloseSpeaker() {
  if (Opener.joinable()) Opener.join();
  {
    std::lock_guard<std::mutex> hold(Speaker.Lock);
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

void ToneOn(uint16_t hz) {
  sdl::PrepareSpeaker();
  {
    std::lock_guard<std::mutex> hold(Speaker.Lock);
    Speaker.Wave.ToneOn(hz, sdl::NowMicros());
  }
  Speaker.Wake.notify_all();
}

void ToneOff() {
  std::lock_guard<std::mutex> hold(Speaker.Lock);
  Speaker.Wave.ToneOff(sdl::NowMicros());
}

}  // namespace platform::backend
