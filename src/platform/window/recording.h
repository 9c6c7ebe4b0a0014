// A session in the window written as a tessera-replay script: what the program was given, in
// order, each event with the number of input queries the program made since the one before
// ("@N"), so that the replay hands it on exactly where the window did. Moves the program had no
// query to see between are one move; a run of moves shares a line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/screen/windowinput.h"

namespace platform::recording {

// The comment a recording starts with.
std::string Header(std::string_view version);

class Recorder {
 public:
  // Points on one line of moves.
  static constexpr int PointsPerLine = 8;

  // The program made an input query.
  void Query() { ++Since; }
  // e is handed to the program now; the mouse driver has its cursor at driverX, driverY.
  void Note(const windowinput::Event& e, int driverX, int driverY);
  // The script text noted since the last call. A line of moves is left open for more points; what
  // was taken so far is a whole script all the same.
  std::string Take();
  // The rest of the script, its last line ended.
  std::string Finish();

 private:
  struct Point {
    int X, Y;
    long After;
  };
  void NoteMove(int x, int y);
  void WriteHeld();
  void Line(const std::string& step);
  void Keys(const std::string& codes);

  long Since = 0;
  std::optional<Point> Held;  // the last move, still replaced by a later one in the same query
  int PointsOnLine = 0;       // of the open line of moves, 0 when none is open
  std::string Out;
};

// Writes a recording to an open file a batch at a time. A batch that cannot be written whole (a
// full disk, a quota) is taken back: the file is cut to the end of the batch before it, so that
// what stays is always a script the replay reads, and nothing more is written.
class RecordSink {
 public:
  explicit RecordSink(int fd) : Fd(fd) {}
  // False, with the host's reason, when the batch could not be written, and for every later one.
  bool Write(const std::string& text, std::string& reason);
  bool Stopped() const { return Failed; }

 private:
  int Fd;
  long long Kept = 0;  // bytes of the batches written whole
  bool Failed = false;
};

}  // namespace platform::recording
