// fontgen: turns the console's 8 x 8 PSF font and two Hershey stroke fonts into the C++
// tables of src/services/platform/fonts.h, so the program carries its fonts inside it.
//
//   fontgen <console .psf[.gz]> <sans-serif .jhf> <small .jhf> <output .cpp>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int FirstChar = 32;
constexpr int LastChar = 126;

std::vector<uint8_t> ReadMaybeGzipped(const std::string& path) {
  // gzread passes plain files through unchanged, so an unpacked PSF works as well.
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("cannot open " + path);
  std::vector<uint8_t> data;
  uint8_t buffer[4096];
  int got;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0) data.insert(data.end(), buffer, buffer + got);
  gzclose(file);
  if (got < 0) throw std::runtime_error("cannot read " + path);
  return data;
}

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | uint32_t(d[at + 3]) << 24;
}

// Returns the 256 glyphs of 8 bytes; both PSF versions are understood.
std::vector<uint8_t> LoadPsf(const std::string& path) {
  const std::vector<uint8_t> d = ReadMaybeGzipped(path);
  size_t offset = 0, height = 0, width = 8, stride = 0, count = 0;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    offset = 4;
    height = d[3];
    stride = height;
    count = (d[2] & 1) ? 512 : 256;
  } else if (d.size() >= 32 && Le32(d, 0) == 0x864ab572) {
    offset = Le32(d, 8);
    count = Le32(d, 16);
    stride = Le32(d, 20);
    height = Le32(d, 24);
    width = Le32(d, 28);
  } else {
    throw std::runtime_error(path + " is not a PSF font");
  }
  if (width != 8 || height != 8 || stride != 8 || count < 256 || d.size() < offset + 256 * 8)
    throw std::runtime_error(path + " is not an 8 x 8 font of 256 glyphs");
  return {d.begin() + offset, d.begin() + offset + 256 * 8};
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
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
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
  const std::vector<uint8_t> bitmap = LoadPsf(argv[1]);
  const std::vector<Glyph> sans = LoadHershey(argv[2]);
  const std::vector<Glyph> small = LoadHershey(argv[3]);

  std::ostringstream out;
  out << "// Generated by fontgen from " << argv[1] << ", " << argv[2] << " and " << argv[3]
      << ". Do not edit.\n\n#include \"services/platform/fonts.h\"\n\nnamespace platform::fonts {\n\n";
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
    std::cerr << "usage: fontgen <console .psf[.gz]> <sans-serif .jhf> <small .jhf> <output .cpp>\n";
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
