// The 8 x 8 font is the PC's ROM font: glyphs of both halves of code page 437 hold the ROM's bytes.
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using Glyph = std::array<uint8_t, 8>;

TEST(DefaultFont, GlyphsAreThoseOfThePcRom) {
  const struct {
    int Code;
    Glyph Rows;
  } cases[] = {
      {1, {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E}},    // the smiling face
      {65, {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},   // A
      {98, {0xE0, 0x60, 0x60, 0x7C, 0x66, 0x66, 0xDC, 0x00}},   // b, with its serif
      {130, {0x1C, 0x00, 0x78, 0xCC, 0xFC, 0xC0, 0x78, 0x00}},  // é
      {196, {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}},  // the box-drawing line, on row 4
      {219, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // the full block
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    Glyph got;
    for (int row = 0; row < 8; ++row) got[row] = platform::fonts::DefaultGlyphs[c.Code][row];
    EXPECT_EQ(got, c.Rows);
  }
}

}  // namespace
