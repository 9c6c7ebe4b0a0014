// The window's keyboard as a PC keyboard: printable characters arrive as typed text and are queued
// as their code page 437 codes; the keys that type nothing are queued from their key-down events,
// the function and cursor keys as 0 followed by their scan code, as the BIOS gives them.
#include "services/platform/backend_sdl_internal.h"
#include "services/platform/codepage437.h"
#include "services/platform/console.h"

namespace platform::sdl {

namespace {

struct ScanKey {
  SDL_Keycode Key;
  uint8_t ScanCode;
};

// The extended keys, with their PC scan codes.
constexpr ScanKey ExtendedKeys[] = {
    {SDLK_UP, 72},  {SDLK_DOWN, 80},   {SDLK_LEFT, 75},     {SDLK_RIGHT, 77},  {SDLK_HOME, 71},
    {SDLK_END, 79}, {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
    {SDLK_F1, 59},  {SDLK_F2, 60},     {SDLK_F3, 61},       {SDLK_F4, 62},     {SDLK_F5, 63},
    {SDLK_F6, 64},  {SDLK_F7, 65},     {SDLK_F8, 66},       {SDLK_F9, 67},     {SDLK_F10, 68},
};

// The keypad with Num Lock off is the cursor block again; with it on, its digits come as text.
constexpr ScanKey KeypadKeys[] = {
    {SDLK_KP_8, 72}, {SDLK_KP_2, 80}, {SDLK_KP_4, 75}, {SDLK_KP_6, 77}, {SDLK_KP_7, 71},
    {SDLK_KP_1, 79}, {SDLK_KP_9, 73}, {SDLK_KP_3, 81}, {SDLK_KP_0, 82}, {SDLK_KP_PERIOD, 83},
};

// The scan code of an extended key, or 0.
uint8_t ScanCodeOf(const SDL_Keysym& Sym) {
  for (const ScanKey& K : ExtendedKeys) {
    if (K.Key == Sym.sym) return K.ScanCode;
  }
  if (Sym.mod & KMOD_NUM) return 0;
  for (const ScanKey& K : KeypadKeys) {
    if (K.Key == Sym.sym) return K.ScanCode;
  }
  return 0;
}

// The code of a key that has a character code but types no text, or 0.
uint8_t ControlCodeOf(const SDL_Keysym& Sym) {
  switch (Sym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_TAB:
      return 9;
    default:
      break;
  }
  // Ctrl+A..Ctrl+Z are 1..26. With Alt as well it is AltGr on some systems, which types text.
  bool Ctrl = (Sym.mod & KMOD_CTRL) && !(Sym.mod & KMOD_ALT);
  if (Ctrl && Sym.sym >= SDLK_a && Sym.sym <= SDLK_z) return static_cast<uint8_t>(Sym.sym - SDLK_a + 1);
  return 0;
}

}  // namespace

bool DeliverKeyDown(const SDL_KeyboardEvent& Key) {
  const SDL_Keysym& Sym = Key.keysym;
  if (Sym.sym == SDLK_TAB && (Sym.mod & KMOD_SHIFT)) {
    PushExtendedKey(15);  // Shift+Tab, the back-tab key
    return true;
  }
  if (uint8_t Code = ControlCodeOf(Sym)) {
    PushKey(Code);
    return true;
  }
  if (uint8_t Scan = ScanCodeOf(Sym)) {
    PushExtendedKey(Scan);
    return true;
  }
  return false;
}

bool DeliverText(const char* Utf8) {
  std::string Codes = Cp437FromUtf8(Utf8);
  for (char Code : Codes) PushKey(static_cast<uint8_t>(Code));
  return !Codes.empty();
}

}  // namespace platform::sdl
