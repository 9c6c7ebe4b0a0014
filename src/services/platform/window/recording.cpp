/*
 * Turns input events into the lines of a replay script, each step stamped with the number of input
 * queries since the one before. Note sorts events by kind: moves go to NoteMove, which holds the
 * newest one back, and other steps go to Line, which writes the held move first so that the order
 * stays true. Text gathers in Out until Take hands it over; Finish takes the rest and ends an open
 * line.
 */
#include "services/platform/window/recording.h"

#include <cstdio>

#include "services/platform/codepage437.h"

namespace platform::recording {

namespace {

using windowinput::Event;

struct KeyName {
  uint8_t ScanCode;
  const char* Name;
};

// The extended keys by the names a script gives them.
constexpr KeyName ScriptKeys[] = {
    {72, "Up"},   {80, "Down"}, {75, "Left"}, {77, "Right"}, {71, "Home"}, {79, "End"}, {73, "PgUp"},
    {81, "PgDn"}, {82, "Ins"},  {83, "Del"},  {59, "F1"},    {60, "F2"},   {61, "F3"},  {62, "F4"},
    {63, "F5"},   {64, "F6"},   {65, "F7"},   {66, "F8"},    {67, "F9"},   {68, "F10"},
};

const char* ButtonName(int Button) { return Button == 0 ? "left" : Button == 1 ? "right" : "middle"; }

// One character code as `type` takes it: the plain ones as they are, a space and the rest escaped
// (a space at the end of a line is too easily lost).
std::string Typed(uint8_t Code) {
  switch (Code) {
    case 13:
      return "\\n";
    case 27:
      return "\\e";
    case 8:
      return "\\b";
    case 9:
      return "\\t";
    case '\\':
      return "\\\\";
    default:
      break;
  }
  if (Code > ' ' && Code < 127) return std::string(1, static_cast<char>(Code));
  char Hex[8];
  std::snprintf(Hex, sizeof Hex, "\\x%02X", Code);
  return Hex;
}

std::string At(long After) { return "@" + std::to_string(After) + " "; }

}  // namespace

std::string Header(std::string_view Version) {
  return "# A session in tessera " + std::string(Version) +
         ", recorded with --record. Replay it in a copy of the folder it started in:\n"
         "#   tessera-replay --screen last.png THIS-FILE\n"
         "# @N: the event comes N input queries after the one before.\n";
}

// Successive moves share a line: the first gives "@3 move 10 20", the next adds " @1 12 21". The
// newline waits until a further point finds the line full, or Line or Finish ends it.
void Recorder::WriteHeld() {
  if (!Held) return;
  const std::string Point = std::to_string(Held->X) + " " + std::to_string(Held->Y);
  if (PointsOnLine > 0 && PointsOnLine < PointsPerLine) {
    Out += " " + At(Held->After) + Point;
    ++PointsOnLine;
  } else {
    if (PointsOnLine > 0) Out += "\n";
    Out += At(Held->After) + "move " + Point;
    PointsOnLine = 1;
  }
  Held.reset();
}

void Recorder::Line(const std::string& Step) {
  WriteHeld();
  if (PointsOnLine > 0) Out += "\n";
  PointsOnLine = 0;
  Out += At(Since) + Step + "\n";
  Since = 0;
}

void Recorder::NoteMove(int X, int Y) {
  // With no query in between, the new position replaces the held one, which keeps its own count.
  if (Held && Since == 0) {
    Held->X = X;
    Held->Y = Y;
    return;
  }
  WriteHeld();
  Held = Point{X, Y, Since};
  Since = 0;
}

void Recorder::Keys(const std::string& Codes) {
  // Only the first code carries the waiting count; Line zeroes Since, so the rest get @0.
  for (char Code : Codes) Line("type " + Typed(static_cast<uint8_t>(Code)));
}

void Recorder::Note(const Event& E, int DriverX, int DriverY) {
  switch (E.What) {
    case Event::Kind::Move:
      NoteMove(E.X, E.Y);
      return;
    case Event::Kind::Press:
    case Event::Kind::Release:
      // The move takes the waiting count: after 2 queries this gives "@2 move 5 6", then "@0 down
      // left".
      if (E.X != DriverX || E.Y != DriverY) NoteMove(E.X, E.Y);
      Line(std::string(E.What == Event::Kind::Press ? "down " : "up ") + ButtonName(E.Button));
      return;
    case Event::Kind::Key: {
      const std::optional<windowinput::DosKey> Key = windowinput::DosKeyOf(E.Key);
      if (!Key) return;
      if (!Key->Extended) return Keys(std::string(1, static_cast<char>(Key->Code)));
      for (const KeyName& K : ScriptKeys) {
        if (K.ScanCode == Key->Code) return Line(std::string("key ") + K.Name);
      }
      // An extended key without a name is the two codes it puts in the queue.
      return Keys(std::string{'\0', static_cast<char>(Key->Code)});
    }
    case Event::Kind::Text:
      Keys(Cp437FromUtf8(E.Text));
      return;
    case Event::Kind::Close:
      Line("close");
      return;
  }
}

// PointsOnLine is kept, so a batch may end in the middle of a move line and the next batch
// continues it.
std::string Recorder::Take() {
  WriteHeld();
  std::string Taken;
  Taken.swap(Out);
  return Taken;
}

std::string Recorder::Finish() {
  std::string Rest = Take();
  if (PointsOnLine > 0) Rest += "\n";
  PointsOnLine = 0;
  return Rest;
}

}  // namespace platform::recording
