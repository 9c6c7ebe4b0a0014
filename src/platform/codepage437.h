// Typed text as the PC's keyboard gives it: characters of code page 437, one byte each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The code page 437 code of a Unicode character, or 0 when the page has no such character.
// Only printable characters are mapped: control characters give 0.
uint8_t Cp437FromUnicode(uint32_t codePoint);

// UTF-8 text as code page 437 codes; characters the page lacks and broken sequences are dropped.
std::string Cp437FromUtf8(std::string_view utf8);

}  // namespace platform
