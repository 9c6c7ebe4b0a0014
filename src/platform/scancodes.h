// The PC's extended keys: for each, the scan code the BIOS puts in the keyboard queue after a 0,
// under the name the replay's scripts give it. The window's key table and the scripts both read
// it, so a key has one code.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

struct ExtendedKey {
  std::string_view Name;
  uint8_t ScanCode;
};

inline constexpr ExtendedKey ExtendedKeys[] = {
    {"Up", 72},   {"Down", 80}, {"Left", 75}, {"Right", 77}, {"Home", 71}, {"End", 79}, {"PgUp", 73},
    {"PgDn", 81}, {"Ins", 82},  {"Del", 83},  {"F1", 59},    {"F2", 60},   {"F3", 61},  {"F4", 62},
    {"F5", 63},   {"F6", 64},   {"F7", 65},   {"F8", 66},    {"F9", 67},   {"F10", 68},
};

// The scan code of the key called name; a name not in the table does not compile.
consteval uint8_t ScanCodeOf(std::string_view name) {
  for (const ExtendedKey& key : ExtendedKeys)
    if (key.Name == name) return key.ScanCode;
  throw "no extended key of that name";
}

}  // namespace platform
