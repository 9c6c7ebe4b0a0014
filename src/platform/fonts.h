// The fonts built into the program: the 8 x 8 bitmap font and two stroked fonts.
// The tables are generated at build time (tools/fontgen) so nothing is read from disk
// when the program runs.
#pragma once

#include <cstdint>

namespace platform::fonts {

// The PC's 8 x 8 ROM font, as its video BIOS carries it: code page 437 order, row 0 the top row,
// bit 7 the leftmost pixel.
extern const uint8_t DefaultGlyphs[256][8];

// One point of a glyph's strokes, in font units: X from the glyph's left edge, Y down from
// the cap line (so capital letters span Y 0..CapHeight). Draw is false where a stroke starts.
struct StrokeVertex {
  int8_t X;
  int8_t Y;
  bool Draw;
};

struct StrokeGlyph {
  uint8_t Width;   // advance in font units
  uint16_t First;  // index of the first vertex
  uint16_t Count;
};

constexpr int FirstStrokeChar = 32;
constexpr int LastStrokeChar = 126;
constexpr int StrokeGlyphCount = LastStrokeChar - FirstStrokeChar + 1;

struct StrokeFont {
  const StrokeGlyph* Glyphs;  // StrokeGlyphCount entries, from FirstStrokeChar on
  const StrokeVertex* Vertices;
  int CapHeight;  // cap line to baseline, font units
  int Descent;    // baseline to the lowest descender, font units
};

extern const StrokeFont SansSerif;
extern const StrokeFont Small;

}  // namespace platform::fonts
