/*
 * Reads and writes icons as text: a header line with the slot and an optional name, then one line
 * of hexadecimal colour digits for each pixel row. ParseTextArt cuts the text into lines, gives
 * each header to ParseHeader and the rows after it to ParseRow, which needs the slot already set
 * for its messages. FormatTextIcon writes one icon in the same form. Bad input ends the reading
 * with an IdfError that names the file and line.
 */
#include "textart.h"

#include <cctype>

#include "hostio.h"
#include "options.h"
#include "setfile.h"
#include "store/iconstore.h"
#include "words.h"

namespace {

constexpr size_t MaxNameLength = 24;

// Carriage returns count as space, so text with Windows line ends reads the same. The casts
// matter: isspace is undefined for a negative char.
std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
  return line;
}

// Splits at newlines; the last line needs none.
std::vector<std::string_view> Lines(std::string_view text) {
  // A newline at the very end adds no empty line: "a\nb\n" and "a\nb" both give two lines, and
  // empty text gives none. The views point into text.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool IsName(std::string_view word) {
  if (word.empty() || word.size() > MaxNameLength) return false;
  for (char c : word)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

// Takes both cases, 'b' and 'B' both being 11; -1 marks anything else.
int ColourDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Control characters and the like appear as a number, a tab as "byte 0x09", so that the message
// stays readable.
std::string Printable(char c) {
  if (std::isprint(static_cast<unsigned char>(c))) return std::string("'") + c + "'";
  static const char* hex = "0123456789ABCDEF";
  const auto u = static_cast<unsigned char>(c);
  return std::string("byte 0x") + hex[u >> 4] + hex[u & 15];
}

// Reads "icon SLOT [NAME]" into icon.
void ParseHeader(std::string_view line, const std::string& where, TextIcon& icon) {
  const auto words = Words(line);
  if (words.empty() || words[0] != "icon" || words.size() < 2 || words.size() > 3)
    throw IdfError(where + ": expected a header such as 'icon 1 pencil', found '" + hostio::ShownText(line) + "'");
  const std::string_view slot = words[1];
  // The wide range here lets a number such as 0 through to the next check, which can then say that
  // the slot is out of range instead of not a number.
  if (!WholeNumber(slot, 0, 9999)) throw IdfError(where + ": slot '" + hostio::ShownText(slot) + "' is not a number");
  icon.Slot = *WholeNumber(slot, 0, 9999);
  if (icon.Slot < 1 || icon.Slot > MaxSlots)
    throw IdfError(where + ": slot " + std::to_string(icon.Slot) + " is outside 1.." + std::to_string(MaxSlots));
  if (words.size() == 3) {
    if (!IsName(words[2]))
      throw IdfError(where + ": name '" + hostio::ShownText(words[2]) +
                     "' is not a short name (letters, digits, - and _, up to " + std::to_string(MaxNameLength) + ")");
    icon.Name = words[2];
  }
  icon.Where = where;
}

void ParseRow(std::string_view row, int y, const std::string& where, TextIcon& icon) {
  // Only the ends are trimmed, so a row may be indented, but a space between its digits counts as
  // a character and is refused.
  const std::string_view text = Trimmed(row);
  if (text.size() != IconSide)
    throw IdfError(where + ": row " + std::to_string(y + 1) + " of icon " + std::to_string(icon.Slot) + " has " +
                   std::to_string(text.size()) + " characters; " + std::to_string(IconSide) + " needed");
  for (int x = 0; x < IconSide; ++x) {
    const int colour = ColourDigit(text[x]);
    if (colour < 0)
      throw IdfError(where + ":" + std::to_string(x + 1) + ": " + Printable(text[x]) + " is not a colour (0-9, A-F)");
    icon.Pixels[IconPixelIndex(x, y)] = static_cast<uint8_t>(colour);
  }
}

}  // namespace

// Icons come back in the order of the text; two with the same slot are both kept.
std::vector<TextIcon> ParseTextArt(const std::string& path, std::string_view text) {
  const std::string fileName = hostio::Shown(path);
  const auto lines = Lines(text);
  std::vector<TextIcon> icons;
  size_t i = 0;
  while (i < lines.size()) {
    const std::string_view line = Trimmed(lines[i]);
    const std::string where = fileName + ":" + std::to_string(i + 1);
    ++i;
    // Blank lines and # lines are skipped only between icons. Within an icon each line goes to
    // ParseRow, which refuses them.
    if (line.empty() || line.front() == '#') continue;
    TextIcon icon;
    ParseHeader(line, where, icon);
    // i moves along with y, so after the last row it stands on the line following the icon, where
    // the outer loop goes on.
    for (int y = 0; y < IconSide; ++y, ++i) {
      if (i >= lines.size())
        throw IdfError(fileName + ":" + std::to_string(i) + ": icon " + std::to_string(icon.Slot) + " ends after " +
                       std::to_string(y) + " rows; " + std::to_string(IconSide) + " needed");
      ParseRow(lines[i], y, fileName + ":" + std::to_string(i + 1), icon);
    }
    icons.push_back(std::move(icon));
  }
  return icons;
}

std::string FormatTextIcon(int slot, std::string_view name, const IconPixels& pixels) {
  static const char* digits = "0123456789ABCDEF";
  std::string text = "icon " + std::to_string(slot);
  if (!name.empty()) text += " " + std::string(name);
  text += '\n';
  for (int y = 0; y < IconSide; ++y) {
    // Only the low four bits pick the digit, which keeps the index within the 16 digits.
    for (int x = 0; x < IconSide; ++x) text += digits[pixels[IconPixelIndex(x, y)] & 15];
    text += '\n';
  }
  return text;
}
