#include "services/textentry.h"

#include <algorithm>

#include "services/beeps.h"
#include "services/platform/console.h"
#include "services/platform/graph.h"

using namespace platform;

void OutTextOnBar(std::string_view S, int16_t Fg, int16_t Bg) {
  const int x = GetX(), y = GetY();
  SetFillStyle(SolidFill, Bg);
  SetColor(Fg);
  Bar(x, y, x + TextWidth(S), y + TextHeight(S));
  OutText(S);
}

void OutCharOnBar(char Ch, int16_t Fg, int16_t Bg) { OutTextOnBar(std::string_view(&Ch, 1), Fg, Bg); }

void OutTextXYOnBar(int X, int Y, int16_t Bg, std::string_view S) {
  SetFillStyle(SolidFill, Bg);
  Bar(X, Y, X + TextWidth(S), Y + TextHeight(S));
  OutTextXY(X, Y, S);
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
void DrawCursorCell(int16_t Bg) { OutTextXYOnBar(GetX(), GetY(), Bg, "_"); }

void ClearCursorCell(int16_t Bg) {
  SetColor(Bg);
  DrawCursorCell(Bg);
}

void StoreChar(std::string& S, char K, int16_t Fg, int16_t Bg) {
  ClearCursorCell(Bg);
  SetColor(Fg);
  S.push_back(K);
  OutCharOnBar(K, Fg, Bg);
}

// On a line that is not full the cursor stands behind the last character and goes with it; on a
// full line there is none, and a bar the width of "_" is enough.
void EraseLastChar(std::string& S, bool Full, int16_t Fg, int16_t Bg) {
  const char last = S.back();
  const int x = GetX() - TextWidth(std::string_view(&last, 1)), y = GetY();
  SetColor(Bg);
  if (Full) {
    OutTextXYOnBar(x, y, Bg, "_");
  } else {
    EraseText[0] = last;
    OutTextXYOnBar(x, y, Bg, EraseText);
  }
  SetColor(Fg);
  MoveTo(x, y);
  S.pop_back();
}

}  // namespace

bool ReadLine(std::string& S, int16_t MaxLen, int16_t Fg, int16_t Bg) {
  S.clear();
  if (MaxLen <= 0) return false;
  // The line cannot hold more, whatever the caller asks for.
  MaxLen = std::min(MaxLen, MaxLineLength);

  DrawCursorCell(Bg);
  char code = ReadCapital();
  for (;;) {
    const bool full = static_cast<int16_t>(S.size()) >= MaxLen;
    if (code == EnterKey) {
      ClearCursorCell(Bg);
      SetColor(Fg);
      break;
    }
    if (code == EscKey) break;
    if (code == BackspaceKey) {
      if (!S.empty()) EraseLastChar(S, full, Fg, Bg);
    } else if (code == ExtendedKey) {
      ClickBeep();
      ReadKeyCode();
    } else {
      if (!full) StoreChar(S, code, Fg, Bg);
      if (code == TabKey) {
        ClickBeep();
      } else {
        Pause();
      }
    }
    if (static_cast<int16_t>(S.size()) < MaxLen) DrawCursorCell(Bg);
    code = ReadCapital();
  }
  if (S.empty() || code == EscKey) {
    S.clear();
    return false;
  }
  return true;
}
