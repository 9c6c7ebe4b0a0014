// XPM 3: a C array of strings, one character a pixel, the colour digits of the text art, and '.'
// for a clear pixel. The reader takes any XPM of up to two characters a pixel and colours as
// #RGB, #RRGGBB, #RRRRGGGGBBBB or None.
#include <cctype>
#include <cstring>
#include <map>

#include "bytes.h"
#include "formats.h"
#include "hostio.h"
#include "words.h"

namespace {

// The position of a digit is its colour number, so 10 is written as 'A'. These 16 characters and
// ClearCharacter are the pixel keys of the written file and must all differ.
constexpr char Digits[] = "0123456789ABCDEF";
constexpr char ClearCharacter = '.';

// The array's name: the output's name without folder and extension, as a C identifier.
std::string ArrayName(const std::string& path) {
  // For "out/my-set.v2.xpm" the folder goes first, then all from the first dot on, which leaves
  // "my-set"; the loop turns that into "my_set".
  std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  base = base.substr(0, base.find('.'));
  for (char& c : base)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
  // A C identifier can be neither empty nor start with a digit: "32.xpm" gives icon_32 and ".xpm"
  // gives icon_.
  if (base.empty() || std::isdigit(static_cast<unsigned char>(base[0]))) base = "icon_" + base;
  return base;
}

// The quoted strings of the text, comments left out; a string may not hold a quote or a backslash.
std::vector<std::string_view> Strings(std::string_view text, const ByteReader& in) {
  // The views point into the text, so the caller's bytes must live as long as the strings are
  // used.
  std::vector<std::string_view> strings;
  size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, 2, "/*") == 0) {
      const size_t close = text.find("*/", at + 2);
      if (close == std::string_view::npos) in.Fail("has a comment that does not end");
      at = close + 2;
    } else if (text[at] == '"') {
      // Stops at the first quote, backslash or line end, whichever comes first. Only a quote
      // closes the string; the other two are refused.
      const size_t close = text.find_first_of("\"\\\n", at + 1);
      if (close == std::string_view::npos || text[close] != '"') in.Fail("has a string that does not end");
      strings.push_back(text.substr(at + 1, close - at - 1));
      at = close + 1;
    } else {
      // The declaration, braces and commas between strings are passed over unchecked.
      ++at;
    }
  }
  return strings;
}

// Gives 0..15, or -1 for anything else. strchr also finds the end of its own string, so a zero
// character has to be ruled out separately.
int HexValue(char c) {
  const char* found = std::strchr("0123456789abcdef", std::tolower(static_cast<unsigned char>(c)));
  return c && found ? int(found - "0123456789abcdef") : -1;
}

// #RGB, #RRGGBB or #RRRRGGGGBBBB as 0xRRGGBBAA, None as clear; false for anything else.
bool ParseColour(std::string_view text, uint32_t& rgba) {
  // Other spellings, such as "NONE", fall through and fail for want of a '#'.
  if (text.size() == 4 && (text[0] == 'N' || text[0] == 'n') && (text == "None" || text == "none")) {
    rgba = 0;
    return true;
  }
  // The lengths 4, 7 and 13 are the '#' and three channels of 1, 2 or 4 digits.
  if (text.empty() || text[0] != '#' || (text.size() != 4 && text.size() != 7 && text.size() != 13)) return false;
  const size_t digits = (text.size() - 1) / 3;
  // Starts as opaque black; the loop puts the channels in above the alpha byte.
  rgba = 0xFF;
  for (size_t channel = 0; channel < 3; ++channel) {
    unsigned value = 0;
    for (size_t i = 0; i < digits; ++i) {
      const int v = HexValue(text[1 + channel * digits + i]);
      if (v < 0) return false;
      value = value << 4 | unsigned(v);
    }
    // One digit stands for itself repeated, four are rounded to the nearest 8-bit value.
    if (digits == 1) value *= 17;
    // 0x8000 gives (32768 * 255 + 32767) / 65535 = 128, and 0xFFFF gives 255. The product stays
    // well inside 32 bits.
    if (digits == 4) value = (value * 255 + 32767) / 65535;
    // The shifts are 24, 16 and 8 for red, green and blue, so #F80 ends as 0xFF8800FF.
    rgba |= value << (24 - 8 * channel);
  }
  return true;
}

}  // namespace

// Writes the values line, the colour lines and then the rows, the order DecodeXpm reads them in.
// The colour count in the values line must match the colour lines that follow: 16, and one more
// when the canvas has clear pixels.
std::vector<uint8_t> EncodeXpm(const Canvas& canvas, const std::string& name) {
  const bool clear = canvas.HasClear();
  std::string text = "/* XPM */\nstatic char *" + ArrayName(name) + "[] = {\n\"" + std::to_string(canvas.Width) + " " +
                     std::to_string(canvas.Height) + " " + (clear ? "17" : "16") + " 1\",\n";
  for (int i = 0; i < 16; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "\"%c c #%06X\",\n", Digits[i], unsigned(pngio::VgaPalette[i]));
    text += line;
  }
  if (clear) text += std::string("\"") + ClearCharacter + " c None\",\n";
  for (int y = 0; y < canvas.Height; ++y) {
    text += '"';
    for (int x = 0; x < canvas.Width; ++x) {
      const uint8_t p = canvas.Pixels[size_t(y) * size_t(canvas.Width) + size_t(x)];
      // The clear index is tested before the mask, which would otherwise turn it into an ordinary
      // colour. The mask keeps the lookup inside the 16 digits.
      text += p == pngio::ClearIndex ? ClearCharacter : Digits[p & 15];
    }
    // The last row takes no comma, as it ends the array.
    text += y + 1 < canvas.Height ? "\",\n" : "\"\n";
  }
  text += "};\n";
  return {text.begin(), text.end()};
}

// Takes string 0 as the values line, the next ones as colours and those after as rows. Counts and
// lengths are checked before anything is indexed by them, and a fault ends the reading through
// in.Fail.
pngio::RgbaImage DecodeXpm(const std::vector<uint8_t>& bytes, const std::string& what, const pngio::SizeLimit& limit) {
  ByteReader in(bytes.data(), bytes.size(), what + ": an XPM that");
  const auto strings = Strings(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), in);
  if (strings.empty()) in.Fail("has no values line");
  const auto values = Words(strings[0]);
  // Words after the fourth are ignored.
  if (values.size() < 4) in.Fail("has a values line of " + std::to_string(values.size()) + " numbers, not 4");
  uint64_t numbers[4];
  for (int i = 0; i < 4; ++i) {
    // Nine digits at most keep stoull from overflowing, and keep the sums and products of these
    // numbers below well inside 64 bits.
    if (values[size_t(i)].size() > 9 || values[size_t(i)].find_first_not_of("0123456789") != std::string_view::npos)
      in.Fail("has '" + hostio::ShownText(values[size_t(i)]) + "' in its values line, not a number");
    numbers[i] = std::stoull(std::string(values[size_t(i)]));
  }
  const uint64_t width = numbers[0], height = numbers[1], colours = numbers[2], perPixel = numbers[3];
  if (perPixel < 1 || perPixel > 2)
    in.Fail("has " + std::to_string(perPixel) + " characters a pixel; idf reads 1 or 2");
  // 95 is the number of printable ASCII characters, so two characters a pixel can name at most 95
  // * 95 = 9025 colours.
  if (colours < 1 || colours > (perPixel == 1 ? 95u : 95u * 95u))
    in.Fail("has " + std::to_string(colours) + " colours for " + std::to_string(perPixel) + " characters a pixel");
  CheckPictureSize(width, height, what, limit);
  // Strings beyond the rows asked for are ignored.
  if (strings.size() < 1 + colours + height)
    in.Fail("ends after " + std::to_string(strings.size()) + " strings; its values line asks for " +
            std::to_string(1 + colours + height));
  std::map<std::string_view, uint32_t> table;
  for (uint64_t i = 0; i < colours; ++i) {
    // The key is cut off by position, not found by Words, because a space may itself be a key.
    const std::string_view line = strings[1 + i];
    if (line.size() < perPixel) in.Fail("has a colour line that is too short");
    const auto words = Words(line.substr(perPixel));
    // Keys and values in pairs; the colour ("c") key is the one taken.
    bool found = false;
    // In "a c #FF0000 m black" the pairs are c with #FF0000 and m with black. An odd word at the
    // end has no value and is not looked at.
    for (size_t w = 0; w + 1 < words.size(); w += 2)
      if (words[w] == "c") {
        uint32_t rgba = 0;
        if (!ParseColour(words[w + 1], rgba))
          in.Fail("has colour '" + hostio::ShownText(words[w + 1]) + "', not #RRGGBB or None");
        // A key defined twice keeps its last colour.
        table[line.substr(0, perPixel)] = rgba;
        found = true;
      }
    if (!found) in.Fail("has colour line " + std::to_string(i + 1) + " without a 'c' colour");
  }
  // With each row's length settled here, the substr calls below always yield a whole key.
  for (uint64_t y = 0; y < height; ++y)
    if (strings[1 + colours + y].size() != width * perPixel)
      in.Fail("has row " + std::to_string(y + 1) + " of " + std::to_string(strings[1 + colours + y].size()) +
              " characters, not " + std::to_string(width * perPixel));
  pngio::RgbaImage image = MakeImage(width, height, what, limit);
  for (uint64_t y = 0; y < height; ++y) {
    const std::string_view row = strings[1 + colours + y];
    for (uint64_t x = 0; x < width; ++x) {
      const auto colour = table.find(row.substr(x * perPixel, perPixel));
      if (colour == table.end())
        in.Fail("has pixel " + std::to_string(x) + "," + std::to_string(y) + " of a colour it does not define");
      image.Pixels[y * width + x] = colour->second;
    }
  }
  return image;
}
