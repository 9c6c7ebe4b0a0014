// Text in the three built-in fonts. Text is always drawn in copy mode and only the glyphs'
// own pixels are touched, so the background shows between them.
//
// The 8 x 8 font is scaled by whole pixels: size n makes each font pixel n x n. The stroked
// fonts are scaled the old way, by a table in which size 4 is the font's design size, and
// are stroked with 1-pixel lines. A stroked text's top, for top justification, is the cap
// line: the top of the capitals lies at the y given.
#include <algorithm>

#include "platform/fonts.h"
#include "platform/graph.h"
#include "platform/graph_internal.h"

namespace platform {

struct BuiltInFont {
  int16_t Number;
};

namespace {

using graph_detail::Graph;
using graph_detail::RoundDiv;

constexpr int MinCharSize = 1;
constexpr int MaxCharSize = 10;
constexpr int MaxFontNumber = 10;

const BuiltInFont SansSerifBuiltIn{SansSerifFont};
const BuiltInFont SmallBuiltIn{SmallFont};

// The design of each stroked font at size 4: the height of its capitals in pixels and how
// much narrower than the drawn shapes it runs. The title at size 4 fills the title bar; the
// small font at size 6 fits the dialog's button labels.
struct StrokeDesign {
  const fonts::StrokeFont* Font;
  int CapPixels;
  int WidthPercent;
};
const StrokeDesign SansSerifDesign{&fonts::SansSerif, 32, 100};
const StrokeDesign SmallDesign{&fonts::Small, 7, 90};

struct Ratio {
  int Mult, Div;
};
constexpr Ratio SizeTable[MaxCharSize] = {{1, 3}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                          {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};

// Font units to pixels for the current stroked style.
struct StrokeScale {
  const fonts::StrokeFont& Font;
  int64_t NumX, NumY, Den;

  int X(int64_t units) const { return int(RoundDiv(units * NumX, Den)); }
  int Y(int64_t units) const { return int(RoundDiv(units * NumY, Den)); }

  const fonts::StrokeGlyph* Glyph(unsigned char c) const {
    if (c < fonts::FirstStrokeChar || c > fonts::LastStrokeChar) return nullptr;
    return &Font.Glyphs[c - fonts::FirstStrokeChar];
  }

  // Glyphs the font does not have take no room.
  int64_t Units(std::string_view text) const {
    int64_t units = 0;
    for (unsigned char c : text)
      if (const fonts::StrokeGlyph* g = Glyph(c)) units += g->Width;
    return units;
  }
};

StrokeScale ScaleFor(const StrokeDesign& design, uint16_t size) {
  const Ratio r = SizeTable[size - 1];
  return {*design.Font, int64_t(design.CapPixels) * r.Mult * design.WidthPercent,
          int64_t(design.CapPixels) * r.Mult * 100, int64_t(design.Font->CapHeight) * r.Div * 100};
}

const StrokeDesign* CurrentStrokeDesign() {
  switch (Graph.Now.Font) {
    case SansSerifFont:
      return &SansSerifDesign;
    case SmallFont:
      return &SmallDesign;
    default:
      return nullptr;
  }
}

// What the text being drawn covers.
graph_detail::Extent Written;

void Plot(int x, int y) {
  if (!graph_detail::OnScreen(x, y)) return;
  Graph.Pixels[y][x] = Graph.Now.Color;
  Written.Add(x, y);
}

void DrawBitmapText(int x, int top, std::string_view text) {
  const int size = Graph.Now.CharSize;
  for (unsigned char c : text) {
    for (int row = 0; row < 8; ++row) {
      const uint8_t bits = fonts::DefaultGlyphs[c][row];
      for (int column = 0; column < 8; ++column) {
        if (!(bits & (0x80 >> column))) continue;
        for (int dy = 0; dy < size; ++dy)
          for (int dx = 0; dx < size; ++dx) Plot(x + column * size + dx, top + row * size + dy);
      }
    }
    x += 8 * size;
  }
}

// Each glyph's points are placed from the text's start, so rounding never adds up along a line.
void DrawStrokeText(const StrokeScale& scale, int x, int top, std::string_view text) {
  int64_t pen = 0;
  for (unsigned char c : text) {
    const fonts::StrokeGlyph* g = scale.Glyph(c);
    if (!g) continue;
    int lastX = 0, lastY = 0;
    for (int i = 0; i < g->Count; ++i) {
      const fonts::StrokeVertex& v = scale.Font.Vertices[g->First + i];
      const int px = x + scale.X(pen + v.X), py = top + scale.Y(v.Y);
      if (v.Draw) graph_detail::WalkLine(lastX, lastY, px, py, [](int lx, int ly, bool) { Plot(lx, ly); });
      lastX = px, lastY = py;
    }
    pen += g->Width;
  }
}

// How far the reference point lies from the text's left edge or top for a justification.
int Offset(int16_t justification, int extent, int16_t farSide) {
  if (justification == CenterText) return extent / 2;
  return justification == farSide ? extent : 0;
}

}  // namespace

const BuiltInFont& SansSerifFontProc = SansSerifBuiltIn;
const BuiltInFont& SmallFontProc = SmallBuiltIn;

int16_t RegisterBGIfont(const BuiltInFont& font) { return font.Number; }

void SetTextStyle(int16_t Font, int16_t Direction, uint16_t CharSize) {
  if (Font < 0 || Font > MaxFontNumber) {
    Graph.Result = grInvalidFontNum;
    return;
  }
  if (Font != DefaultFont && Font != SmallFont && Font != SansSerifFont) {
    Graph.Result = grFontNotFound;
    return;
  }
  Graph.Now.Font = Font;
  Graph.Now.Direction = Direction;
  Graph.Now.CharSize = uint16_t(std::clamp<int>(CharSize, MinCharSize, MaxCharSize));
}

void SetTextJustify(int16_t Horiz, int16_t Vert) {
  if (Horiz < LeftText || Horiz > RightText || Vert < BottomText || Vert > TopText) {
    Graph.Result = grError;
    return;
  }
  Graph.Now.Horiz = Horiz;
  Graph.Now.Vert = Vert;
}

void GetTextSettings(TextSettingsType& TextInfo) {
  TextInfo = {Graph.Now.Font, Graph.Now.Direction, Graph.Now.CharSize, Graph.Now.Horiz, Graph.Now.Vert};
}

uint16_t TextWidth(std::string_view TextString) {
  if (const StrokeDesign* design = CurrentStrokeDesign()) {
    const StrokeScale scale = ScaleFor(*design, Graph.Now.CharSize);
    return uint16_t(scale.X(scale.Units(TextString)));
  }
  return uint16_t(TextString.size() * 8 * Graph.Now.CharSize);
}

uint16_t TextHeight(std::string_view) {
  if (const StrokeDesign* design = CurrentStrokeDesign())
    return uint16_t(ScaleFor(*design, Graph.Now.CharSize).Y(design->Font->CapHeight));
  return uint16_t(8 * Graph.Now.CharSize);
}

void OutTextXY(int x, int y, std::string_view TextString) {
  Written = {};
  const int left = x - Offset(Graph.Now.Horiz, TextWidth(TextString), RightText);
  const int top = y - Offset(Graph.Now.Vert, TextHeight(TextString), BottomText);
  if (const StrokeDesign* design = CurrentStrokeDesign())
    DrawStrokeText(ScaleFor(*design, Graph.Now.CharSize), left, top, TextString);
  else
    DrawBitmapText(left, top, TextString);
  Written.Touch();
}

void OutText(std::string_view TextString) {
  OutTextXY(Graph.Now.X, Graph.Now.Y, TextString);
  if (Graph.Now.Horiz == LeftText && Graph.Now.Direction == HorizDir) Graph.Now.X += TextWidth(TextString);
}

}  // namespace platform
