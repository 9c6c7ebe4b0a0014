// The recording of a session (--record): each batch of events is written before the program can
// act on it, so a session ended by a signal leaves a whole script of all it was given. Nothing is
// buffered in the process; a batch the disk has no room for is taken back (RecordSink).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/hosttext.h"
#include "platform/mousedriver.h"
#include "platform/window/backend_sdl_internal.h"
#include "platform/window/desktop.h"
#include "platform/window/recording.h"

namespace platform::sdl {

namespace {

int RecordFd = -1;
std::string RecordName;
recording::Recorder Session;
std::optional<recording::RecordSink> Sink;

// False once the recording has stopped; the session goes on.
bool Write(const std::string& text, std::string& reason) {
  if (RecordFd < 0 || !Sink) return false;
  if (Sink->Write(text, reason)) return true;
  close(RecordFd);
  RecordFd = -1;
  return false;
}

void WriteOrSay(const std::string& text) {
  std::string reason;
  if (RecordFd >= 0 && !Write(text, reason))
    std::fprintf(stderr, "tessera: %s: the recording stops: %s\n", PrintableHostText(RecordName).c_str(),
                 reason.c_str());
}

}  // namespace

bool StartRecording(const std::string& file, const std::string& header, std::string& error) {
  RecordFd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (RecordFd < 0) {
    error = PrintableHostText(file) + ": " + std::strerror(errno);
    return false;
  }
  RecordName = file;
  Sink.emplace(RecordFd);
  std::string reason;
  if (Write(header, reason)) return true;
  error = PrintableHostText(file) + ": " + reason;
  return false;
}

void RecordQuery() {
  if (RecordFd >= 0) Session.Query();
}

void RecordEvent(const windowinput::Event& e) {
  if (RecordFd >= 0) Session.Note(e, mousedriver::CursorX(), mousedriver::CursorY());
}

void RecordBatch() {
  if (RecordFd < 0) return;
  const std::string text = Session.Take();
  if (!text.empty()) WriteOrSay(text);
}

void FinishRecording() {
  if (RecordFd < 0) return;
  WriteOrSay(Session.Finish());
  if (RecordFd >= 0) close(RecordFd);
  RecordFd = -1;
}

}  // namespace platform::sdl
