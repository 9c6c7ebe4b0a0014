#include "hostio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dosreplace.h"
#include "platform/hosttext.h"

namespace hostio {

// The kinds are negative and errno values positive, so both fit in one result. Whatever is not one
// of the tested types counts as a device.
int KindOf(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  if (S_ISDIR(mode)) return IsDirectory;
  if (S_ISFIFO(mode)) return IsFifo;
  if (S_ISSOCK(mode)) return IsSocket;
  return IsDevice;
}

std::string Reason(int error) {
  switch (error) {
    case IsDirectory:
      return "not a regular file (a directory)";
    case IsFifo:
      return "not a regular file (a fifo)";
    case IsDevice:
      return "not a regular file (a device)";
    case IsSocket:
      return "not a regular file (a socket)";
    case platform::HostNotRegularFile:
      return "not a regular file";
    case platform::HostDanglingLink:
      return "a symbolic link to nothing";
    case platform::HostFileChanged:
      return "another file took its place";
    case platform::HostTornFile:
      return "a save of it was cut short, and its old content cannot be put back";
    default:
      return std::strerror(error);
  }
}

std::string CannotWrite(const std::string& path, int error) { return Shown(path) + ": cannot write: " + Reason(error); }

// The editor's own messages show names the same way.
std::string ShownText(std::string_view text, size_t limit) { return platform::PrintableHostText(text, limit); }

std::string Shown(const std::string& path) {
  if (path.empty()) return "an empty path";
  return ShownText(path, 4096);
}

int OpenRegularInput(const std::string& path, int& fd, struct stat& info) {
  fd = -1;
  if (path.empty()) return ENOENT;
  // Looked at before it is opened, so that opening cannot act on a device; checked again after,
  // on what was opened. Without O_NONBLOCK opening a fifo would wait for a writer.
  if (stat(path.c_str(), &info) != 0) return errno;
  if (const int kind = KindOf(info.st_mode)) return kind;
  const int opened = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (opened < 0) return errno;
  const int error = fstat(opened, &info) != 0 ? errno : KindOf(info.st_mode);
  if (error != 0) {
    close(opened);
    return error;
  }
  fcntl(opened, F_SETFL, fcntl(opened, F_GETFL) & ~O_NONBLOCK);
  fd = opened;
  return 0;
}

int ReadUpTo(int fd, size_t limit, std::vector<uint8_t>& bytes) {
  bytes.clear();
  uint8_t chunk[65536];
  while (bytes.size() < limit) {
    // The loop condition leaves at least 1 byte to ask for, so a result of 0 can only be the end
    // of the file. On an error, the bytes read so far stay in the vector.
    const ssize_t got = read(fd, chunk, std::min(sizeof chunk, limit - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return 0;
}

bool Identify(const std::string& path, struct stat& info) { return !path.empty() && stat(path.c_str(), &info) == 0; }

int EndWithOutput(const char* program, int status) {
  // std::cout keeps no buffer of its own while it is synchronised with stdio, as it is here.
  if (const int error = platform::CloseStandardOutput()) {
    std::fprintf(stderr, "%s: standard output: %s\n", program, std::strerror(error));
    return 1;
  }
  return status;
}

}  // namespace hostio
