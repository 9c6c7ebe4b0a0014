// The window's keyboard as a PC keyboard: printable characters arrive as typed text and are queued
// as their code page 437 codes; the keys that type nothing are queued from their key-down events,
// the function and cursor keys as 0 followed by their scan code, as the BIOS gives them.
#include <iterator>

#include "backend_sdl_internal.h"
#include "console.h"

namespace platform::sdl {

namespace {

// Code page 437, codes 128..255, as Unicode code points.
constexpr uint16_t UpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The code page 437 code of a character, or 0 when the page has no such character.
uint8_t Cp437Code(uint32_t CodePoint) {
  if (CodePoint >= 0x20 && CodePoint < 0x7F) return static_cast<uint8_t>(CodePoint);
  for (size_t i = 0; i < std::size(UpperHalf); ++i) {
    if (UpperHalf[i] == CodePoint) return static_cast<uint8_t>(0x80 + i);
  }
  return 0;
}

// Decodes one UTF-8 sequence at Text and advances past it; a broken sequence gives 0xFFFD.
uint32_t NextCodePoint(const unsigned char*& Text) {
  unsigned char Lead = *Text++;
  int More = Lead < 0x80 ? 0 : Lead >= 0xF0 ? 3 : Lead >= 0xE0 ? 2 : Lead >= 0xC0 ? 1 : -1;
  if (More < 0) return 0xFFFD;
  uint32_t Code = More == 0 ? Lead : Lead & (0x3F >> More);
  for (; More > 0; --More) {
    if ((*Text & 0xC0) != 0x80) return 0xFFFD;
    Code = (Code << 6) | (*Text++ & 0x3F);
  }
  return Code;
}

struct ScanKey {
  SDL_Keycode Key;
  uint8_t ScanCode;
};

// The extended keys, with their PC scan codes.
constexpr ScanKey ExtendedKeys[] = {
    {SDLK_UP, 72},     {SDLK_DOWN, 80}, {SDLK_LEFT, 75}, {SDLK_RIGHT, 77}, {SDLK_HOME, 71},
    {SDLK_END, 79},    {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
    {SDLK_F1, 59},     {SDLK_F2, 60},   {SDLK_F3, 61},   {SDLK_F4, 62},    {SDLK_F5, 63},
    {SDLK_F6, 64},     {SDLK_F7, 65},   {SDLK_F8, 66},   {SDLK_F9, 67},    {SDLK_F10, 68},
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
  bool Queued = false;
  const auto* Text = reinterpret_cast<const unsigned char*>(Utf8);
  while (*Text) {
    if (uint8_t Code = Cp437Code(NextCodePoint(Text))) {
      PushKey(Code);
      Queued = true;
    }
  }
  return Queued;
}

}  // namespace platform::sdl
