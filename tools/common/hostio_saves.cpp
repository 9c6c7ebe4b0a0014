// What hostio does through the DOS piece's saves, apart from the rest, which needs nothing of the
// program: fontgen, which runs before the program's library is built, reads its inputs with it.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "hostio.h"
#include "platform/dos/dosreplace.h"

namespace hostio {

int OpenInput(const std::string& path, int& fd, struct stat& info) {
  fd = -1;
  if (path.empty()) return ENOENT;
  if (stat(path.c_str(), &info) != 0) return errno;
  if (const int kind = KindOf(info.st_mode)) return kind;
  // A file whose save was cut short is put back whole before it is read, as the editor does.
  char* real = realpath(path.c_str(), nullptr);
  const int restored = real ? platform::RestoreInterruptedSave(real) : 0;
  std::free(real);
  if (restored != 0) return restored;
  return OpenRegularInput(path, fd, info);
}

int WriteOutput(const std::string& path, const void* data, size_t size) {
  const int error = platform::ReplaceHostFile(path, data, size);
  if (error == EISDIR || error == platform::HostNotRegularFile) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && KindOf(info.st_mode) != 0) return KindOf(info.st_mode);
  }
  return error;
}

}  // namespace hostio
