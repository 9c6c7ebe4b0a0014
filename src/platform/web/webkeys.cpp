/*
 * Turns one key-down into at most one event for the program, plus whether the page must be kept
 * from acting on the key. The key's value is first tested for being a single character, which
 * becomes typed text or, with Ctrl alone, a letter press. Longer values are looked up in a table
 * of names, and the press carries the modifiers along. Nothing is kept between calls.
 */
#include "platform/web/webkeys.h"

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

// Holds only while F1 to F10 stay consecutive in KeyName.
bool IsFunctionKey(KeyName name) { return name >= KeyName::F1 && name <= KeyName::F10; }

// A key value that is one character (in UTF-8) types it; named keys are longer words.
bool OneCharacter(std::string_view key) {
  if (key.empty()) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  // The lead byte gives the length: "É" starts with 0xC3, and 0xC3 >> 5 is 6, so 2 bytes, a match.
  // "F1" gives 1 against a size of 2, so it is a name. A stray continuation byte gives 0, which no
  // non-empty key matches.
  const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  return length == key.size();
}

KeyPress PressOf(const KeyDown& key, KeyName name) {
  KeyPress press;
  press.Name = name;
  press.Shift = key.Shift;
  press.Ctrl = key.Ctrl;
  press.Alt = key.Alt;
  // The keypad's digits come as digits with Num Lock on and as the cursor keys without it.
  press.NumLock = true;
  return press;
}

}  // namespace

Meaning MeaningOf(const KeyDown& key) {
  Meaning meaning;
  const bool chord = key.Ctrl || key.Alt || key.Meta;
  if (OneCharacter(key.Key)) {
    const char c = key.Key[0];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (key.Ctrl && !key.Alt && !key.Meta && letter) {
      KeyPress press = PressOf(key, KeyName::Letter);
      // Setting bit 0x20 lowers ASCII letters only ('A' 0x41 becomes 'a' 0x61), hence the letter
      // test first.
      press.Letter = static_cast<char>(c | 0x20);
      meaning.Event = Event::KeyDown(press);
    } else if (!chord || (key.Ctrl && key.Alt && !key.Meta)) {
      // Ctrl with Alt is AltGr on some systems: it types.
      meaning.Event = Event::Typed(std::string(key.Key));
      meaning.Cancel = !chord;
    }
    return meaning;
  }
  for (const NamedKey& named : Keys) {
    if (named.Key != key.Key) continue;
    const KeyName name = named.Name == KeyName::Enter && key.Numpad ? KeyName::KeypadEnter : named.Name;
    if (key.Meta) return meaning;
    meaning.Event = Event::KeyDown(PressOf(key, name));
    // Shift is no part of chord, so Shift+Tab is still cancelled, while Ctrl+Home reaches both
    // program and browser.
    meaning.Cancel = !chord && !IsFunctionKey(name);
    return meaning;
  }
  return meaning;
}

}  // namespace platform::webkeys
