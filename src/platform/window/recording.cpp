/*
 * Turns the events the program is given into script text, and separately writes such text to a
 * file descriptor. Note sends each event to NoteMove or to Line; the text gathers in Out, which
 * Take empties and Finish closes. Since counts the queries after the last noted event and goes
 * back to 0 once an entry has taken it over. A move waits in Held until a later event or Take
 * writes it, so the script keeps the order of events. RecordSink keeps each batch whole or stops
 * for good.
 */
#include "platform/window/recording.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/codepage437.h"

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

const char* ButtonName(int button) { return button == 0 ? "left" : button == 1 ? "right" : "middle"; }

// One character code as `type` takes it: the plain ones as they are, a space and the rest escaped
// (a space at the end of a line is too easily lost).
std::string Typed(uint8_t code) {
  switch (code) {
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
  if (code > ' ' && code < 127) return std::string(1, static_cast<char>(code));
  char hex[8];
  // A space becomes \x20; codes from 127 up take the same form, so the script stays plain ASCII.
  std::snprintf(hex, sizeof hex, "\\x%02X", code);
  return hex;
}

std::string At(long after) { return "@" + std::to_string(after) + " "; }

}  // namespace

std::string Header(std::string_view version) {
  return "# A session in tessera " + std::string(version) +
         ", recorded with --record. Replay it in a copy of the folder it started in:\n"
         "#   tessera-replay --screen last.png THIS-FILE\n"
         "# @N: the event comes N input queries after the one before.\n";
}

// Leaves the line open so that later points can join it. The first point writes "move", the second
// to eighth are appended, and the ninth finds PointsOnLine at 8 and starts a new line.
void Recorder::WriteHeld() {
  if (!Held) return;
  const std::string point = std::to_string(Held->X) + " " + std::to_string(Held->Y);
  if (PointsOnLine > 0 && PointsOnLine < PointsPerLine) {
    Out += " " + At(Held->After) + point;
    ++PointsOnLine;
  } else {
    if (PointsOnLine > 0) Out += "\n";
    Out += At(Held->After) + "move " + point;
    PointsOnLine = 1;
  }
  Held.reset();
}

// The held move came before this step, so it has to be written first. A move after 3 queries and a
// press 2 queries later give "@3 move 10 20" and then "@2 down left", because holding the move had
// already reset Since.
void Recorder::Line(const std::string& step) {
  WriteHeld();
  if (PointsOnLine > 0) Out += "\n";
  PointsOnLine = 0;
  Out += At(Since) + step + "\n";
  Since = 0;
}

void Recorder::NoteMove(int x, int y) {
  // No query came between the two moves, so only the position is replaced; After keeps the wait
  // before the first of them.
  if (Held && Since == 0) {
    Held->X = x;
    Held->Y = y;
    return;
  }
  WriteHeld();
  Held = Point{x, y, Since};
  Since = 0;
}

void Recorder::Keys(const std::string& codes) {
  // Only the first code carries the wait, since Line clears Since: "ab" after 2 queries gives "@2
  // type a" and "@0 type b".
  for (char code : codes) Line("type " + Typed(static_cast<uint8_t>(code)));
}

void Recorder::Note(const Event& e, int driverX, int driverY) {
  switch (e.What) {
    case Event::Kind::Move:
      NoteMove(e.X, e.Y);
      return;
    case Event::Kind::Press:
    case Event::Kind::Release:
      // A button step has no position of its own, so a cursor that is elsewhere is moved first;
      // the button then follows at @0.
      if (e.X != driverX || e.Y != driverY) NoteMove(e.X, e.Y);
      Line(std::string(e.What == Event::Kind::Press ? "down " : "up ") + ButtonName(e.Button));
      return;
    case Event::Kind::Key: {
      const std::optional<windowinput::DosKey> key = windowinput::DosKeyOf(e.Key);
      if (!key) return;
      if (!key->Extended) return Keys(std::string(1, static_cast<char>(key->Code)));
      for (const KeyName& named : ScriptKeys) {
        if (named.ScanCode == key->Code) return Line(std::string("key ") + named.Name);
      }
      // An extended key without a name is the two codes it puts in the queue.
      return Keys(std::string{'\0', static_cast<char>(key->Code)});
    }
    case Event::Kind::Text:
      Keys(Cp437FromUtf8(e.Text));
      return;
    case Event::Kind::Close:
      Line("close");
      return;
  }
}

// PointsOnLine survives the call, so the next point may continue a line whose start was already
// taken. Held is emptied, so a further move in the same query becomes a point of its own at @0.
std::string Recorder::Take() {
  WriteHeld();
  std::string taken;
  taken.swap(Out);
  return taken;
}

std::string Recorder::Finish() {
  std::string rest = Take();
  if (PointsOnLine > 0) rest += "\n";
  PointsOnLine = 0;
  return rest;
}

bool RecordSink::Write(const std::string& text, std::string& reason) {
  if (Failed) {
    reason = "the recording has stopped";
    return false;
  }
  // Past the host's file size limit a write fails instead of ending the session.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // The old handling is put back after the loop, and only if this call managed to replace it.
  const bool ignored = sigaction(SIGXFSZ, &ignore, &previous) == 0;
  size_t done = 0;
  int error = 0;
  while (done < text.size()) {
    const ssize_t n = write(Fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that accepts nothing sets no errno; it is treated as a full disk, which also keeps
      // the loop from spinning.
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (ignored) sigaction(SIGXFSZ, &previous, nullptr);
  if (error == 0) {
    Kept += static_cast<long long>(done);
    return true;
  }
  Failed = true;
  reason = std::strerror(error);
  // Kept is used as the length of the whole file, so the file must be empty when the sink receives
  // it.
  if (done > 0 && ftruncate(Fd, static_cast<off_t>(Kept)) != 0)
    reason += std::string(", and its last ") + std::to_string(done) +
              " bytes could not be taken back: " + std::strerror(errno);
  return false;
}

}  // namespace platform::recording
