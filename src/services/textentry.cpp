#include "services/textentry.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/graph.h"
#include "services/beeps.h"

using namespace platform;

void OutTextOnBar(std::string_view s, int16_t fg, int16_t bg) {
  const int x = GetX(), y = GetY();
  SetFillStyle(SolidFill, bg);
  SetColor(fg);
  Bar(x, y, x + TextWidth(s), y + TextHeight(s));
  OutText(s);
}

void OutCharOnBar(char ch, int16_t fg, int16_t bg) { OutTextOnBar(std::string_view(&ch, 1), fg, bg); }

void OutTextXYOnBar(int x, int y, int16_t bg, std::string_view s) {
  SetFillStyle(SolidFill, bg);
  Bar(x, y, x + TextWidth(s), y + TextHeight(s));
  OutTextXY(x, y, s);
}

namespace {

// Two characters, the second "_": the character being erased goes first, so one drawing call
// covers that character and the cursor behind it.
std::string EraseText = " _";

constexpr char ExtendedKey = 0, BackspaceKey = 8, TabKey = 9, EnterKey = 13, EscKey = 27;

char ReadCapital() {
  const uint8_t code = ReadKeyCode();
  return static_cast<char>(code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code);
}

void Pause() {
  Delay(25);
  NoSound();
}

// The cursor cell at the current position, in the drawing colour.
void DrawCursorCell(int16_t bg) { OutTextXYOnBar(GetX(), GetY(), bg, "_"); }

void ClearCursorCell(int16_t bg) {
  SetColor(bg);
  DrawCursorCell(bg);
}

void StoreChar(std::string& s, char k, int16_t fg, int16_t bg) {
  ClearCursorCell(bg);
  SetColor(fg);
  s.push_back(k);
  OutCharOnBar(k, fg, bg);
}

// On a line that is not full the cursor stands behind the last character and goes with it; on a
// full line there is none, and a bar the width of "_" is enough.
void EraseLastChar(std::string& s, bool full, int16_t fg, int16_t bg) {
  const char last = s.back();
  const int x = GetX() - TextWidth(std::string_view(&last, 1)), y = GetY();
  SetColor(bg);
  if (full) {
    OutTextXYOnBar(x, y, bg, "_");
  } else {
    EraseText[0] = last;
    OutTextXYOnBar(x, y, bg, EraseText);
  }
  SetColor(fg);
  MoveTo(x, y);
  s.pop_back();
}

}  // namespace

bool ReadLine(std::string& s, int16_t maxLen, int16_t fg, int16_t bg) {
  s.clear();
  if (maxLen <= 0) return false;
  // The line cannot hold more, whatever the caller asks for.
  maxLen = std::min(maxLen, MaxLineLength);

  DrawCursorCell(bg);
  char code = ReadCapital();
  for (;;) {
    const bool full = static_cast<int16_t>(s.size()) >= maxLen;
    if (code == EnterKey) {
      ClearCursorCell(bg);
      SetColor(fg);
      break;
    }
    if (code == EscKey) break;
    if (code == BackspaceKey) {
      if (!s.empty()) EraseLastChar(s, full, fg, bg);
    } else if (code == ExtendedKey) {
      ClickBeep();
      ReadKeyCode();
    } else {
      if (!full) StoreChar(s, code, fg, bg);
      if (code == TabKey) {
        ClickBeep();
      } else {
        Pause();
      }
    }
    if (static_cast<int16_t>(s.size()) < maxLen) DrawCursorCell(bg);
    code = ReadCapital();
  }
  if (s.empty() || code == EscKey) {
    s.clear();
    return false;
  }
  return true;
}
