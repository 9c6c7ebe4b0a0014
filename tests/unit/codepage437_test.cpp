// Typed text to code page 437 codes, as the window's keyboard queues them.
#include "platform/codepage437.h"

#include <gtest/gtest.h>

namespace {

using platform::Cp437FromUnicode;
using platform::Cp437FromUtf8;

TEST(Cp437, MapsPrintableCharactersOfBothHalves) {
  struct Case {
    uint32_t CodePoint;
    uint8_t Code;
  } cases[] = {
      {U' ', 0x20}, {U'A', 0x41}, {U'~', 0x7E}, {U'Ç', 0x80}, {U'é', 0x82}, {U'ÿ', 0x98}, {U'£', 0x9C},   {U'½', 0xAB},
      {U'░', 0xB0}, {U'╬', 0xCE}, {U'▀', 0xDF}, {U'ß', 0xE1}, {U'±', 0xF1}, {U'■', 0xFE}, {0x00A0, 0xFF},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437FromUnicode(c.CodePoint), c.Code) << std::hex << c.CodePoint;
}

TEST(Cp437, ControlCharactersAndMissingCharactersGiveNothing) {
  for (uint32_t codePoint : {0x00u, 0x0Du, 0x1Bu, 0x1Fu, 0x7Fu, 0x80u, 0x20ACu /* euro */, 0x4E2Du, 0x1F600u})
    EXPECT_EQ(Cp437FromUnicode(codePoint), 0) << std::hex << codePoint;
}

TEST(Cp437, Utf8TextKeepsWhatThePageHasAndDropsTheRest) {
  struct Case {
    const char* Utf8;
    std::string Codes;
  } cases[] = {
      {"abc", "abc"},
      {"Grüße", "Gr\x81\xE1\x65"},     // ü and ß, then e
      {"5 €", "5 "},                   // no euro sign on the page
      {"😀x", "x"},                     // four-byte sequence, not on the page
      {"\xC3", ""},                    // cut short at the end
      {"a\xC3(b", "a(b"},              // lead byte without its continuation
      {"\x80\xBFz", "z"},              // stray continuation bytes
      {"\xF8\x88\x80\x80\x80y", "y"},  // no such lead byte
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437FromUtf8(c.Utf8), c.Codes) << c.Utf8;
}

}  // namespace
