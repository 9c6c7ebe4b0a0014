// The browser's keys for the PC keyboard of windowinput. One key-down event tells both which key
// it was and what it types (the DOM's key value: "a", "É", "Enter", "ArrowUp"), so it becomes
// either typed text or a named key, or nothing when it means nothing on a PC.
#pragma once

#include <optional>
#include <string_view>

#include "platform/screen/windowinput.h"

namespace platform::webkeys {

struct KeyDown {
  std::string_view Key;  // the DOM key value
  bool Numpad = false;   // the key lies on the numeric keypad
  bool Shift = false, Ctrl = false, Alt = false, Meta = false;
};

struct Meaning {
  std::optional<windowinput::Event> Event;  // what goes to the program's queue
  // Whether the page must not act on the key as well: the browser keeps its shortcuts (chords
  // with Ctrl, Alt or Meta) and the function keys (F5 still reloads the page).
  bool Cancel = false;
};

Meaning MeaningOf(const KeyDown& key);

}  // namespace platform::webkeys
