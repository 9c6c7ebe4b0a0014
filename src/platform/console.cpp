#include "platform/console.h"

#include <cstdio>
#include <deque>
#include <string>

#include "platform/backend.h"
#include "platform/graph.h"

namespace platform {
namespace {

int16_t textMode = CO80;
uint8_t textColor = 7;
uint8_t textBackground = 0;
bool checkBreak = true;
bool closeRequested = false;
std::deque<uint8_t> keys;

}  // namespace

void TextMode(int16_t Mode) {
  textMode = Mode;
  textColor = 7;
  textBackground = 0;
}

void TextColor(uint8_t Color) { textColor = Color; }
void TextBackground(uint8_t Color) { textBackground = Color; }

// The text screen is standard output; clearing it leaves what was written before alone.
void ClrScr() {}

void WriteLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void WriteHostNote(std::string_view text) {
  std::fflush(stdout);
  std::fprintf(stderr, "tessera: %.*s\n", static_cast<int>(text.size()), text.data());
}

void Sound(uint16_t Hz) { backend::ToneOn(Hz); }
void NoSound() { backend::ToneOff(); }
void Delay(uint16_t Ms) { backend::Sleep(Ms); }

bool KeyWaiting() {
  backend::InputQuery();
  return !keys.empty();
}

uint8_t ReadKeyCode() {
  backend::InputQuery();
  while (keys.empty()) backend::WaitForKey();
  const uint8_t code = keys.front();
  keys.pop_front();
  return code;
}

void SetCBreak(bool on) { checkBreak = on; }

int16_t CurrentTextMode() { return textMode; }
uint8_t CurrentTextColor() { return textColor; }
uint8_t CurrentTextBackground() { return textBackground; }

void PushKey(uint8_t code) { keys.push_back(code); }

void PushExtendedKey(uint8_t scanCode) {
  keys.push_back(0);
  keys.push_back(scanCode);
}

void ClearKeyboard() { keys.clear(); }

void ShowSetName(std::string_view Name) { backend::ShowSetName(Name); }

void ShowAppIcon(int16_t X, int16_t Y) {
  constexpr int size = backend::AppIconSize;
  uint8_t picture[size * size];
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) picture[y * size + x] = static_cast<uint8_t>(GetPixel(X + x, Y + y));
  backend::ShowAppIcon(picture);
}

void RequestClose() { closeRequested = true; }

bool TakeCloseRequest() {
  const bool was = closeRequested;
  closeRequested = false;
  return was;
}

}  // namespace platform
