// fontgen: turns the PC's 8 x 8 ROM font, found inside a video BIOS image, and two Hershey stroke
// fonts into the C++ tables of src/platform/fonts.h, so the program carries its fonts
// inside it.
//
//   fontgen <video BIOS image> <sans-serif .jhf> <small .jhf> <output .cpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostio.h"

namespace {

constexpr int FirstChar = 32;
constexpr int LastChar = 126;

// A regular file only: a fifo given by mistake is refused, not waited on.
std::vector<uint8_t> ReadWhole(const std::string& path) {
  int fd = -1;
  struct stat info;
  if (const int error = hostio::OpenRegularInput(path, fd, info))
    throw std::runtime_error("cannot open " + hostio::Shown(path) + ": " + hostio::Reason(error));
  std::vector<uint8_t> data;
  const int error = hostio::ReadUpTo(fd, SIZE_MAX, data);
  close(fd);
  if (error) throw std::runtime_error("cannot read " + hostio::Shown(path) + ": " + hostio::Reason(error));
  return data;
}

// The ROM font's glyphs for codes 1 and 2 (the two smiling faces). Nothing else in a video BIOS
// looks like them, and the 8 x 14 and 8 x 16 fonts draw them taller, so they find the 8 x 8 table
// wherever a build of the BIOS placed it.
constexpr uint8_t RomFontMark[16] = {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E,
                                     0x7E, 0xFF, 0xDB, 0xFF, 0xC3, 0xE7, 0xFF, 0x7E};
constexpr size_t GlyphBytes = 8, TableBytes = 256 * GlyphBytes;

// Returns the 256 glyphs of 8 bytes of the 8 x 8 font inside a video BIOS image, code 0 first.
std::vector<uint8_t> LoadRomFont(const std::string& path) {
  const std::vector<uint8_t> d = ReadWhole(path);
  const auto mark = std::search(d.begin(), d.end(), std::begin(RomFontMark), std::end(RomFontMark));
  const size_t at = static_cast<size_t>(mark - d.begin());
  if (mark == d.end() || at < GlyphBytes || d.size() - (at - GlyphBytes) < TableBytes)
    throw std::runtime_error(path + " holds no 8 x 8 ROM font (the glyphs of codes 1 and 2, 7E 81 A5 81 BD 99 81 7E " +
                             "7E FF DB FF C3 E7 FF 7E, were not found whole in it)");
  const auto table = d.begin() + static_cast<std::ptrdiff_t>(at - GlyphBytes);
  if (std::any_of(table, table + GlyphBytes, [](uint8_t b) { return b != 0; }))
    throw std::runtime_error(path + ": the glyph before code 1 is not the blank code 0; no ROM font table here");
  return {table, table + TableBytes};
}

struct Vertex {
  int X, Y;
  bool Draw;
};

struct Glyph {
  int Left = 0, Right = 0;
  std::vector<Vertex> Vertices;  // raw Hershey coordinates
};

// A Hershey record: 5 columns glyph number, 3 columns vertex count, then two characters per
// vertex, the first pair being the left and right bounds and " R" lifting the pen. Long
// records may be wrapped onto following lines.
Glyph ParseRecord(const std::string& record) {
  if (record.size() < 10) throw std::runtime_error("short Hershey record: " + record);
  const int pairs = std::stoi(record.substr(5, 3));
  if (pairs < 1 || record.size() < size_t(8 + 2 * pairs)) throw std::runtime_error("bad Hershey record: " + record);
  Glyph g;
  g.Left = record[8] - 'R';
  g.Right = record[9] - 'R';
  bool penUp = true;
  for (int i = 1; i < pairs; ++i) {
    const char cx = record[8 + 2 * i], cy = record[9 + 2 * i];
    if (cx == ' ' && cy == 'R') {
      penUp = true;
      continue;
    }
    g.Vertices.push_back({cx - 'R', cy - 'R', !penUp});
    penUp = false;
  }
  return g;
}

std::vector<Glyph> LoadHershey(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWhole(path);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::vector<Glyph> glyphs;
  std::string line, record;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    record += line;
    if (record.size() < 8) continue;
    const size_t needed = 8 + 2 * size_t(std::max(0, std::stoi(record.substr(5, 3))));
    if (record.size() < needed) continue;
    glyphs.push_back(ParseRecord(record));
    record.clear();
  }
  if (glyphs.size() < size_t(LastChar - FirstChar + 1))
    throw std::runtime_error(path + " has fewer glyphs than the printable ASCII range");
  glyphs.resize(LastChar - FirstChar + 1);
  return glyphs;
}

int CheckedByte(int v, const std::string& what) {
  if (v < -128 || v > 127) throw std::runtime_error(what + " out of range");
  return v;
}

void WriteBitmapFont(std::ostream& out, const std::vector<uint8_t>& glyphs) {
  out << "const uint8_t DefaultGlyphs[256][8] = {\n";
  for (int c = 0; c < 256; ++c) {
    out << "    {";
    for (int r = 0; r < 8; ++r) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", glyphs[c * 8 + r]);
      out << hex << (r < 7 ? ", " : "");
    }
    out << "},\n";
  }
  out << "};\n\n";
}

struct Metrics {
  int CapTop, CapHeight, Descent;
};

// The cap line and the baseline are those of "H"; the descent reaches the lowest point of any glyph.
Metrics Measure(const std::string& name, const std::vector<Glyph>& glyphs) {
  const Glyph& h = glyphs['H' - FirstChar];
  if (h.Vertices.empty()) throw std::runtime_error(name + ": no glyph for H");
  int capTop = h.Vertices[0].Y, baseline = h.Vertices[0].Y, lowest = baseline;
  for (const Vertex& v : h.Vertices) capTop = std::min(capTop, v.Y), baseline = std::max(baseline, v.Y);
  for (const Glyph& g : glyphs)
    for (const Vertex& v : g.Vertices) lowest = std::max(lowest, v.Y);
  return {capTop, baseline - capTop, lowest - baseline};
}

// Coordinates go out relative to the glyph's left bound and the cap line.
void WriteStrokeTables(std::ostream& out, const std::string& name, const std::vector<Glyph>& glyphs, int capTop) {
  std::ostringstream table;
  size_t first = 0;
  out << "const StrokeVertex " << name << "Vertices[] = {\n";
  for (const Glyph& g : glyphs) {
    out << "    ";
    for (const Vertex& v : g.Vertices)
      out << "{" << CheckedByte(v.X - g.Left, name) << ", " << CheckedByte(v.Y - capTop, name) << ", "
          << (v.Draw ? "true" : "false") << "}, ";
    out << "\n";
    const int width = g.Right - g.Left;
    if (width < 0 || width > 255) throw std::runtime_error(name + ": bad glyph width");
    table << "    {" << width << ", " << first << ", " << g.Vertices.size() << "},\n";
    first += g.Vertices.size();
  }
  if (first > 65535) throw std::runtime_error(name + ": too many vertices");
  out << "    {0, 0, false}};\n\n";
  out << "const StrokeGlyph " << name << "Glyphs[StrokeGlyphCount] = {\n" << table.str() << "};\n\n";
}

void WriteStrokeFont(std::ostream& out, const std::string& name, const Metrics& m) {
  out << "const StrokeFont " << name << " = {" << name << "Glyphs, " << name << "Vertices, " << m.CapHeight << ", "
      << m.Descent << "};\n";
}

void Generate(char** argv) {
  const std::vector<uint8_t> bitmap = LoadRomFont(argv[1]);
  const std::vector<Glyph> sans = LoadHershey(argv[2]);
  const std::vector<Glyph> small = LoadHershey(argv[3]);

  std::ostringstream out;
  out << "// Generated by fontgen from " << argv[1] << ", " << argv[2] << " and " << argv[3]
      << ". Do not edit.\n\n#include \"platform/fonts.h\"\n\nnamespace platform::fonts {\n\n";
  WriteBitmapFont(out, bitmap);
  const Metrics sansMetrics = Measure("SansSerif", sans), smallMetrics = Measure("Small", small);
  out << "namespace {\n\n";
  WriteStrokeTables(out, "SansSerif", sans, sansMetrics.CapTop);
  WriteStrokeTables(out, "Small", small, smallMetrics.CapTop);
  out << "}  // namespace\n\n";
  WriteStrokeFont(out, "SansSerif", sansMetrics);
  WriteStrokeFont(out, "Small", smallMetrics);
  out << "\n}  // namespace platform::fonts\n";

  std::ofstream file(argv[4], std::ios::trunc);
  file << out.str();
  if (!file.flush()) throw std::runtime_error(std::string("cannot write ") + argv[4]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: fontgen <video BIOS image> <sans-serif .jhf> <small .jhf> <output .cpp>\n";
    return 2;
  }
  try {
    Generate(argv);
  } catch (const std::exception& e) {
    std::cerr << "fontgen: " << e.what() << "\n";
    std::remove(argv[4]);
    return 1;
  }
  return 0;
}
