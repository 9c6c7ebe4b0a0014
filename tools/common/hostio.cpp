#include "hostio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "services/platform/dos/dosreplace.h"
#include "services/platform/hosttext.h"

namespace hostio {

namespace {

int KindOf(mode_t Mode) {
  if (S_ISREG(Mode)) return 0;
  if (S_ISDIR(Mode)) return IsDirectory;
  if (S_ISFIFO(Mode)) return IsFifo;
  if (S_ISSOCK(Mode)) return IsSocket;
  return IsDevice;
}

}  // namespace

std::string Reason(int Error) {
  switch (Error) {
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
    default:
      return std::strerror(Error);
  }
}

// The editor's own messages show names the same way.
std::string ShownText(std::string_view Text, size_t Limit) { return platform::PrintableHostText(Text, Limit); }

std::string Shown(const std::string& Path) {
  if (Path.empty()) return "an empty path";
  return ShownText(Path, 4096);
}

int OpenInput(const std::string& Path, int& Fd, struct stat& Info) {
  Fd = -1;
  if (Path.empty()) return ENOENT;
  // Looked at before it is opened, so that opening cannot act on a device; checked again after,
  // on what was opened. Without O_NONBLOCK opening a fifo would wait for a writer.
  if (stat(Path.c_str(), &Info) != 0) return errno;
  if (const int kind = KindOf(Info.st_mode)) return kind;
  const int fd = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = fstat(fd, &Info) != 0 ? errno : KindOf(Info.st_mode);
  if (error != 0) {
    close(fd);
    return error;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  Fd = fd;
  return 0;
}

int ReadUpTo(int Fd, size_t Limit, std::vector<uint8_t>& Bytes) {
  Bytes.clear();
  uint8_t chunk[65536];
  while (Bytes.size() < Limit) {
    const ssize_t got = read(Fd, chunk, std::min(sizeof chunk, Limit - Bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    Bytes.insert(Bytes.end(), chunk, chunk + got);
  }
  return 0;
}

bool Identify(const std::string& Path, struct stat& Info) { return !Path.empty() && stat(Path.c_str(), &Info) == 0; }

int WriteOutput(const std::string& Path, const void* Data, size_t Size) {
  const int error = platform::ReplaceHostFile(Path, Data, Size);
  if (error == EISDIR || error == platform::HostNotRegularFile) {
    struct stat info;
    if (stat(Path.c_str(), &info) == 0 && KindOf(info.st_mode) != 0) return KindOf(info.st_mode);
  }
  return error;
}

}  // namespace hostio
