// The text screen, the PC speaker, the keyboard queue and the end of the program.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

constexpr int16_t CO80 = 3;

void TextMode(int16_t Mode);
void TextColor(uint8_t Color);
void TextBackground(uint8_t Color);
void ClrScr();
// A line on the text screen; the text screen is the process's standard output.
void WriteLine(std::string_view text);
// A line for the user at the host, on standard error, after what the text screen shows.
void WriteHostNote(std::string_view text);

void Sound(uint16_t Hz);
void NoSound();
void Delay(uint16_t Ms);

// Whether a key is waiting, without waiting. An input query.
bool KeyWaiting();
// The next key's character code, waiting if needed; an extended key gives 0, then its scan code.
uint8_t ReadKeyCode();

// Ctrl+Break check (on by default): off means the break key never ends the program. The
// emulated keyboard has no break key, so the setting is only kept.
void SetCBreak(bool on);

// What Halt throws; only the programs' entry points catch it.
struct ProgramHalt {
  int ExitCode;
};

// Ends the program with an exit code (unwinds to the program's entry point). Here rather than
// with the screen and the keyboard, so that code which only takes heap blocks (the store's file
// form in idf) needs no backend.
[[noreturn]] inline void Halt(int ExitCode) { throw ProgramHalt{ExitCode}; }

// Text-mode state, for tests.
int16_t CurrentTextMode();
uint8_t CurrentTextColor();
uint8_t CurrentTextBackground();

// Fed by the backends.
void PushKey(uint8_t code);
void PushExtendedKey(uint8_t scanCode);
void ClearKeyboard();
// The set's name, as "Icon File :" shows it, for the desktop around the program (the window's
// title); empty while the set has none.
void ShowSetName(std::string_view name);
// The 32 x 32 picture at (left, top) on the screen is the program's own (the about picture): the desktop
// shows it for the program, as the window's icon.
void ShowAppIcon(int16_t left, int16_t top);

// A request to close the window; the main loop takes it as a click on the quit button.
void RequestClose();
// True once for each request.
bool TakeCloseRequest();

}  // namespace platform
