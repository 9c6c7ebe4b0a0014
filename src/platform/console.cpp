/*
 * Keeps the console's state in memory and hands sound, timing and input to the linked backend.
 * Keys pass through one byte queue: the push functions add at the back and ReadKeyCode takes from
 * the front. Text mode and colours are only recorded for their getters; WriteLine ignores them.
 */
#include "platform/console.h"

#include <cstdio>
#include <deque>
#include <string>

#include "platform/backend.h"
#include "platform/graph.h"

namespace platform {
namespace {

int16_t TextModeNow = CO80;
uint8_t TextColorNow = 7;
uint8_t TextBackgroundNow = 0;
bool CheckBreak = true;
bool CloseRequested = false;
std::deque<uint8_t> Keys;

}  // namespace

void TextMode(int16_t Mode) {
  TextModeNow = Mode;
  TextColorNow = 7;
  TextBackgroundNow = 0;
}

void TextColor(uint8_t Color) { TextColorNow = Color; }
void TextBackground(uint8_t Color) { TextBackgroundNow = Color; }

// The text screen is standard output; clearing it leaves what was written before alone.
void ClrScr() {}

void WriteLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Standard output is flushed first so that earlier program text comes before the note on a shared
// terminal.
void WriteHostNote(std::string_view text) {
  std::fflush(stdout);
  std::fprintf(stderr, "tessera: %.*s\n", static_cast<int>(text.size()), text.data());
}

void Sound(uint16_t Hz) { backend::ToneOn(Hz); }
void NoSound() { backend::ToneOff(); }
void Delay(uint16_t Ms) { backend::Sleep(Ms); }

bool KeyWaiting() {
  backend::InputQuery();
  return !Keys.empty();
}

// Blocks while the queue is empty. An extended key needs two calls: after PushExtendedKey(72) they
// return 0, then 72.
uint8_t ReadKeyCode() {
  backend::InputQuery();
  while (Keys.empty()) backend::WaitForKey();
  const uint8_t code = Keys.front();
  Keys.pop_front();
  return code;
}

void SetCBreak(bool on) { CheckBreak = on; }

int16_t CurrentTextMode() { return TextModeNow; }
uint8_t CurrentTextColor() { return TextColorNow; }
uint8_t CurrentTextBackground() { return TextBackgroundNow; }

void PushKey(uint8_t code) { Keys.push_back(code); }

void PushExtendedKey(uint8_t scanCode) {
  Keys.push_back(0);
  Keys.push_back(scanCode);
}

// Does not query the backend, so input it has yet to deliver can still arrive afterwards.
void ClearKeyboard() { Keys.clear(); }

void ShowSetName(std::string_view name) { backend::ShowSetName(name); }

// Reads the picture off the screen, so it must already be drawn; pixel (left + 3, top + 2) lands
// at index 2 * 32 + 3 = 67.
void ShowAppIcon(int16_t left, int16_t top) {
  constexpr int size = backend::AppIconSize;
  uint8_t picture[size * size];
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) picture[y * size + x] = static_cast<uint8_t>(GetPixel(left + x, top + y));
  backend::ShowAppIcon(picture);
}

void RequestClose() { CloseRequested = true; }

// Reading clears the flag, so several requests between two calls count as one.
bool TakeCloseRequest() {
  const bool was = CloseRequested;
  CloseRequested = false;
  return was;
}

}  // namespace platform
