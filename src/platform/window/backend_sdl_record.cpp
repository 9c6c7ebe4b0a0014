// The recording of a session (--record): each batch of events is written, with one write, before
// the program can act on it, so a session ended by a signal leaves a whole script of all it was
// given. Nothing is buffered in the process.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

void Write(const std::string& text) {
  size_t done = 0;
  while (RecordFd >= 0 && done < text.size()) {
    const ssize_t n = write(RecordFd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The session goes on; only its recording stops.
      std::fprintf(stderr, "tessera: %s: the recording stops: %s\n", PrintableHostText(RecordName).c_str(),
                   std::strerror(n < 0 ? errno : ENOSPC));
      close(RecordFd);
      RecordFd = -1;
      return;
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace

bool StartRecording(const std::string& file, const std::string& header, std::string& error) {
  RecordFd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (RecordFd < 0) {
    error = PrintableHostText(file) + ": " + std::strerror(errno);
    return false;
  }
  RecordName = file;
  Write(header);
  return RecordFd >= 0;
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
  if (!text.empty()) Write(text);
}

void FinishRecording() {
  if (RecordFd < 0) return;
  Write(Session.Finish());
  if (RecordFd >= 0) close(RecordFd);
  RecordFd = -1;
}

}  // namespace platform::sdl
