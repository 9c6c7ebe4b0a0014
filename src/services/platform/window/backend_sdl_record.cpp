// The recording of a session (--record): each batch of events is written, with one write, before
// the program can act on it, so a session ended by a signal leaves a whole script of all it was
// given. Nothing is buffered in the process.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "services/platform/mousedriver.h"
#include "services/platform/window/backend_sdl_internal.h"
#include "services/platform/window/desktop.h"
#include "services/platform/window/recording.h"

namespace platform::sdl {

namespace {

int RecordFd = -1;
std::string RecordName;
recording::Recorder Session;

void Write(const std::string& Text) {
  size_t Done = 0;
  while (RecordFd >= 0 && Done < Text.size()) {
    const ssize_t N = write(RecordFd, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      // The session goes on; only its recording stops.
      std::fprintf(stderr, "tessera: %s: the recording stops: %s\n", RecordName.c_str(),
                   std::strerror(N < 0 ? errno : ENOSPC));
      close(RecordFd);
      RecordFd = -1;
      return;
    }
    Done += static_cast<size_t>(N);
  }
}

}  // namespace

bool StartRecording(const std::string& File, const std::string& Header, std::string& Error) {
  RecordFd = open(File.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (RecordFd < 0) {
    Error = File + ": " + std::strerror(errno);
    return false;
  }
  RecordName = File;
  Write(Header);
  return RecordFd >= 0;
}

void RecordQuery() {
  if (RecordFd >= 0) Session.Query();
}

void RecordEvent(const windowinput::Event& E) {
  if (RecordFd >= 0) Session.Note(E, mousedriver::CursorX(), mousedriver::CursorY());
}

void RecordBatch() {
  if (RecordFd < 0) return;
  const std::string Text = Session.Take();
  if (!Text.empty()) Write(Text);
}

void FinishRecording() {
  if (RecordFd < 0) return;
  Write(Session.Finish());
  if (RecordFd >= 0) close(RecordFd);
  RecordFd = -1;
}

}  // namespace platform::sdl
