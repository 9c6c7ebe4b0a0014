#include "textart.h"

#include <cctype>

#include "hostio.h"
#include "setfile.h"
#include "store/iconstore.h"

namespace {

constexpr size_t MaxNameLength = 24;

std::string_view Trimmed(std::string_view Line) {
  while (!Line.empty() && std::isspace(static_cast<unsigned char>(Line.back()))) Line.remove_suffix(1);
  while (!Line.empty() && std::isspace(static_cast<unsigned char>(Line.front()))) Line.remove_prefix(1);
  return Line;
}

// Splits at newlines; the last line needs none.
std::vector<std::string_view> Lines(std::string_view Text) {
  std::vector<std::string_view> lines;
  while (!Text.empty()) {
    const size_t end = Text.find('\n');
    lines.push_back(Text.substr(0, end));
    if (end == std::string_view::npos) break;
    Text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string_view> Words(std::string_view Line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < Line.size()) {
    while (i < Line.size() && std::isspace(static_cast<unsigned char>(Line[i]))) ++i;
    size_t j = i;
    while (j < Line.size() && !std::isspace(static_cast<unsigned char>(Line[j]))) ++j;
    if (j > i) words.push_back(Line.substr(i, j - i));
    i = j;
  }
  return words;
}

bool IsName(std::string_view Word) {
  if (Word.empty() || Word.size() > MaxNameLength) return false;
  for (char c : Word)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

int ColourDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Printable(char c) {
  if (std::isprint(static_cast<unsigned char>(c))) return std::string("'") + c + "'";
  static const char* hex = "0123456789ABCDEF";
  const auto u = static_cast<unsigned char>(c);
  return std::string("byte 0x") + hex[u >> 4] + hex[u & 15];
}

// Reads "icon SLOT [NAME]" into Icon.
void ParseHeader(std::string_view Line, const std::string& Where, TextIcon& Icon) {
  const auto words = Words(Line);
  if (words.empty() || words[0] != "icon" || words.size() < 2 || words.size() > 3)
    throw IdfError(Where + ": expected a header such as 'icon 1 pencil', found '" + hostio::ShownText(Line) + "'");
  const std::string_view slot = words[1];
  if (slot.empty() || slot.size() > 4 || slot.find_first_not_of("0123456789") != std::string_view::npos)
    throw IdfError(Where + ": slot '" + hostio::ShownText(slot) + "' is not a number");
  Icon.Slot = std::stoi(std::string(slot));
  if (Icon.Slot < 1 || Icon.Slot > MaxSlots)
    throw IdfError(Where + ": slot " + std::to_string(Icon.Slot) + " is outside 1.." + std::to_string(MaxSlots));
  if (words.size() == 3) {
    if (!IsName(words[2]))
      throw IdfError(Where + ": name '" + hostio::ShownText(words[2]) +
                     "' is not a short name (letters, digits, - and _, up to " + std::to_string(MaxNameLength) + ")");
    Icon.Name = words[2];
  }
  Icon.Where = Where;
}

void ParseRow(std::string_view Row, int y, const std::string& Where, TextIcon& Icon) {
  const std::string_view text = Trimmed(Row);
  if (text.size() != IconSide)
    throw IdfError(Where + ": row " + std::to_string(y + 1) + " of icon " + std::to_string(Icon.Slot) + " has " +
                   std::to_string(text.size()) + " characters; " + std::to_string(IconSide) + " needed");
  for (int x = 0; x < IconSide; ++x) {
    const int colour = ColourDigit(text[x]);
    if (colour < 0)
      throw IdfError(Where + ":" + std::to_string(x + 1) + ": " + Printable(text[x]) + " is not a colour (0-9, A-F)");
    Icon.Pixels[IconPixelIndex(x, y)] = static_cast<uint8_t>(colour);
  }
}

}  // namespace

std::vector<TextIcon> ParseTextArt(const std::string& Path, std::string_view Text) {
  const std::string FileName = hostio::Shown(Path);
  const auto lines = Lines(Text);
  std::vector<TextIcon> icons;
  size_t i = 0;
  while (i < lines.size()) {
    const std::string_view line = Trimmed(lines[i]);
    const std::string where = FileName + ":" + std::to_string(i + 1);
    ++i;
    if (line.empty() || line.front() == '#') continue;
    TextIcon icon;
    ParseHeader(line, where, icon);
    for (int y = 0; y < IconSide; ++y, ++i) {
      if (i >= lines.size())
        throw IdfError(FileName + ":" + std::to_string(i) + ": icon " + std::to_string(icon.Slot) + " ends after " +
                       std::to_string(y) + " rows; " + std::to_string(IconSide) + " needed");
      ParseRow(lines[i], y, FileName + ":" + std::to_string(i + 1), icon);
    }
    icons.push_back(std::move(icon));
  }
  return icons;
}

std::string FormatTextIcon(int Slot, std::string_view Name, const IconPixels& Pixels) {
  static const char* digits = "0123456789ABCDEF";
  std::string text = "icon " + std::to_string(Slot);
  if (!Name.empty()) text += " " + std::string(Name);
  text += '\n';
  for (int y = 0; y < IconSide; ++y) {
    for (int x = 0; x < IconSide; ++x) text += digits[Pixels[IconPixelIndex(x, y)] & 15];
    text += '\n';
  }
  return text;
}
