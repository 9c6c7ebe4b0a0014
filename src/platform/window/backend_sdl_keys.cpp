// The window's keys by name, for the PC keyboard of windowinput: printable characters arrive as
// typed text; the keys that type nothing are named here from their key-down events.
#include "platform/window/backend_sdl_internal.h"

namespace platform::sdl {

namespace {

using windowinput::KeyName;

struct NamedKey {
  SDL_Keycode Key;
  KeyName Name;
};

// KeyPressOf searches to the end without stopping, so a keycode listed twice would take the later
// name.
constexpr NamedKey Keys[] = {
    {SDLK_RETURN, KeyName::Enter},
    {SDLK_KP_ENTER, KeyName::KeypadEnter},
    {SDLK_BACKSPACE, KeyName::Backspace},
    {SDLK_ESCAPE, KeyName::Escape},
    {SDLK_TAB, KeyName::Tab},
    {SDLK_UP, KeyName::Up},
    {SDLK_DOWN, KeyName::Down},
    {SDLK_LEFT, KeyName::Left},
    {SDLK_RIGHT, KeyName::Right},
    {SDLK_HOME, KeyName::Home},
    {SDLK_END, KeyName::End},
    {SDLK_PAGEUP, KeyName::PageUp},
    {SDLK_PAGEDOWN, KeyName::PageDown},
    {SDLK_INSERT, KeyName::Insert},
    {SDLK_DELETE, KeyName::Delete},
    {SDLK_F1, KeyName::F1},
    {SDLK_F2, KeyName::F2},
    {SDLK_F3, KeyName::F3},
    {SDLK_F4, KeyName::F4},
    {SDLK_F5, KeyName::F5},
    {SDLK_F6, KeyName::F6},
    {SDLK_F7, KeyName::F7},
    {SDLK_F8, KeyName::F8},
    {SDLK_F9, KeyName::F9},
    {SDLK_F10, KeyName::F10},
    {SDLK_F11, KeyName::F11},
    {SDLK_F12, KeyName::F12},
    {SDLK_KP_0, KeyName::Keypad0},
    {SDLK_KP_1, KeyName::Keypad1},
    {SDLK_KP_2, KeyName::Keypad2},
    {SDLK_KP_3, KeyName::Keypad3},
    {SDLK_KP_4, KeyName::Keypad4},
    {SDLK_KP_5, KeyName::Keypad5},
    {SDLK_KP_6, KeyName::Keypad6},
    {SDLK_KP_7, KeyName::Keypad7},
    {SDLK_KP_8, KeyName::Keypad8},
    {SDLK_KP_9, KeyName::Keypad9},
    {SDLK_KP_PERIOD, KeyName::KeypadPeriod},
};

}  // namespace

// Letters are worked out from their keycode and other keys are looked up in the table. A key found
// in neither keeps the Name a fresh KeyPress has, but still carries its modifiers. Take tests the
// result for the window's own shortcuts before queueing it.
windowinput::KeyPress KeyPressOf(const SDL_Keysym& sym) {
  windowinput::KeyPress key;
  if (sym.sym >= SDLK_a && sym.sym <= SDLK_z) {
    key.Name = KeyName::Letter;
    // SDL's letter keycodes are the lower-case ones even with Shift held: SDLK_c gives 'a' + 2 =
    // 'c', and only the Shift flag tells the two apart.
    key.Letter = static_cast<char>('a' + (sym.sym - SDLK_a));
  } else {
    for (const NamedKey& k : Keys) {
      if (k.Key == sym.sym) key.Name = k.Name;
    }
  }
  // The Shift, Ctrl and Alt masks each cover the left and the right key, so either one sets the
  // flag.
  key.Shift = (sym.mod & KMOD_SHIFT) != 0;
  key.Ctrl = (sym.mod & KMOD_CTRL) != 0;
  key.Alt = (sym.mod & KMOD_ALT) != 0;
  // A keypad key has the same keycode whatever the Num Lock state, so this flag has to travel with
  // it.
  key.NumLock = (sym.mod & KMOD_NUM) != 0;
  return key;
}

}  // namespace platform::sdl
