#include "services/platform/web/webkeys.h"

#include <string>

namespace platform::webkeys {

namespace {

using windowinput::Event;
using windowinput::KeyName;
using windowinput::KeyPress;

struct NamedKey {
  std::string_view Key;
  KeyName Name;
};

// Older browsers' spellings ("Esc", "Up", "Del") as well.
constexpr NamedKey Keys[] = {
    {"Enter", KeyName::Enter},
    {"Backspace", KeyName::Backspace},
    {"Escape", KeyName::Escape},
    {"Esc", KeyName::Escape},
    {"Tab", KeyName::Tab},
    {"ArrowUp", KeyName::Up},
    {"Up", KeyName::Up},
    {"ArrowDown", KeyName::Down},
    {"Down", KeyName::Down},
    {"ArrowLeft", KeyName::Left},
    {"Left", KeyName::Left},
    {"ArrowRight", KeyName::Right},
    {"Right", KeyName::Right},
    {"Home", KeyName::Home},
    {"End", KeyName::End},
    {"PageUp", KeyName::PageUp},
    {"PageDown", KeyName::PageDown},
    {"Insert", KeyName::Insert},
    {"Delete", KeyName::Delete},
    {"Del", KeyName::Delete},
    {"F1", KeyName::F1},
    {"F2", KeyName::F2},
    {"F3", KeyName::F3},
    {"F4", KeyName::F4},
    {"F5", KeyName::F5},
    {"F6", KeyName::F6},
    {"F7", KeyName::F7},
    {"F8", KeyName::F8},
    {"F9", KeyName::F9},
    {"F10", KeyName::F10},
};

bool IsFunctionKey(KeyName Name) { return Name >= KeyName::F1 && Name <= KeyName::F10; }

// A key value that is one character (in UTF-8) types it; named keys are longer words.
bool OneCharacter(std::string_view Key) {
  if (Key.empty()) return false;
  const auto Lead = static_cast<unsigned char>(Key[0]);
  const size_t Length = Lead < 0x80 ? 1 : (Lead >> 5) == 6 ? 2 : (Lead >> 4) == 14 ? 3 : (Lead >> 3) == 30 ? 4 : 0;
  return Length == Key.size();
}

KeyPress PressOf(const KeyDown& Key, KeyName Name) {
  KeyPress Press;
  Press.Name = Name;
  Press.Shift = Key.Shift;
  Press.Ctrl = Key.Ctrl;
  Press.Alt = Key.Alt;
  // The keypad's digits come as digits with Num Lock on and as the cursor keys without it.
  Press.NumLock = true;
  return Press;
}

}  // namespace

Meaning MeaningOf(const KeyDown& Key) {
  Meaning M;
  const bool Chord = Key.Ctrl || Key.Alt || Key.Meta;
  if (OneCharacter(Key.Key)) {
    const char C = Key.Key[0];
    const bool Letter = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
    if (Key.Ctrl && !Key.Alt && !Key.Meta && Letter) {
      KeyPress Press = PressOf(Key, KeyName::Letter);
      Press.Letter = static_cast<char>(C | 0x20);
      M.Event = Event::KeyDown(Press);
    } else if (!Chord || (Key.Ctrl && Key.Alt && !Key.Meta)) {
      // Ctrl with Alt is AltGr on some systems: it types.
      M.Event = Event::Typed(std::string(Key.Key));
      M.Cancel = !Chord;
    }
    return M;
  }
  for (const NamedKey& K : Keys) {
    if (K.Key != Key.Key) continue;
    const KeyName Name = K.Name == KeyName::Enter && Key.Numpad ? KeyName::KeypadEnter : K.Name;
    if (Key.Meta) return M;
    M.Event = Event::KeyDown(PressOf(Key, Name));
    M.Cancel = !Chord && !IsFunctionKey(Name);
    return M;
  }
  return M;
}

}  // namespace platform::webkeys
