// The 16 colours as palette files for other editors, in colour number order.
#include <cstdio>

#include "commands.h"
#include "formats.h"
#include "hostio.h"
#include "options.h"
#include "pngio.h"
#include "setfile.h"

namespace {

constexpr const char* ColourNames[16] = {
    "black",     "blue",       "green",       "cyan",       "red",       "magenta",       "brown",  "light grey",
    "dark grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white"};

// Shifts 16, 8 and 0 pick red, green and blue.
unsigned Channel(int colour, int shift) { return unsigned(pngio::VgaPalette[size_t(colour)] >> shift & 0xFF); }

std::string Gimp() {
  std::string text = "GIMP Palette\nName: VGA 16 colours\nColumns: 8\n#\n";
  for (int i = 0; i < 16; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%3u %3u %3u\t%d %s\n", Channel(i, 16), Channel(i, 8), Channel(i, 0), i,
                  ColourNames[i]);
    text += line;
  }
  return text;
}

// JASC's palette is text with DOS line ends.
std::string Jasc() {
  std::string text = "JASC-PAL\r\n0100\r\n16\r\n";
  for (int i = 0; i < 16; ++i)
    text += std::to_string(Channel(i, 16)) + " " + std::to_string(Channel(i, 8)) + " " + std::to_string(Channel(i, 0)) +
            "\r\n";
  return text;
}

std::string Hex() {
  std::string text;
  for (int i = 0; i < 16; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "%06x\n", unsigned(pngio::VgaPalette[size_t(i)]));
    text += line;
  }
  return text;
}

// Photoshop's colour table: 256 RGB entries, then the number in use and no transparent one.
std::string Act() {
  // Entry i starts at byte 3 * i, so the green of colour 2 is byte 7. Entries 16 to 255 stay zero,
  // as the table has a fixed length.
  std::string bytes(256 * 3, '\0');
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) bytes[size_t(i * 3 + c)] = char(Channel(i, 16 - 8 * c));
  // The count 16 and the mark for no transparent entry are two big-endian 16-bit words. The length
  // 4 must be given: the literal starts with a zero byte, and as a C string it would add nothing.
  // The whole is 772 bytes.
  return bytes + std::string("\x00\x10\xFF\xFF", 4);
}

std::string Strip() {
  // The pixels are colour numbers, not RGB values, one for each column.
  Canvas c{16, 1, {}};
  for (uint8_t i = 0; i < 16; ++i) c.Pixels.push_back(i);
  const std::vector<uint8_t> png = EncodePicture(PictureFormat::Png, c, 1, "palette");
  return {png.begin(), png.end()};
}

struct PaletteKind {
  const char* Extension;
  std::string (*Make)();
};
// Each extension must be four characters in lower case, dot included, since CommandPalette
// compares it with the lowered last four of the name.
constexpr PaletteKind Kinds[] = {{".gpl", Gimp}, {".pal", Jasc}, {".hex", Hex}, {".act", Act}, {".png", Strip}};

}  // namespace

int CommandPalette(const Arguments& args) {
  const CommandLine line(args, {});
  if (line.Plain.size() != 1) throw UsageError("palette takes one file name");
  const std::string& path = line.Plain[0];
  // "VGA.GPL" gives ".gpl". A name under four characters is taken whole, which keeps the
  // subtraction from wrapping round, and matches no kind.
  std::string lower = path.substr(path.size() < 4 ? 0 : path.size() - 4);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const PaletteKind& kind : Kinds)
    if (lower == kind.Extension) {
      // The whole palette is made before the file is touched. Its size goes along because .act and
      // .png content can hold zero bytes.
      const std::string bytes = kind.Make();
      WriteHostFile(path, bytes.data(), bytes.size());
      return 0;
    }
  std::string known;
  for (const PaletteKind& kind : Kinds) known += (known.empty() ? "" : ", ") + std::string(kind.Extension);
  throw UsageError(hostio::Shown(path) + ": not a kind of palette idf writes; the name ends in one of " + known);
}
