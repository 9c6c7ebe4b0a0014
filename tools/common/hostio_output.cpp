// Apart from the rest of hostio, which needs nothing of the program: fontgen, which runs before
// the program's library is built, reads its inputs through it.
#include <sys/stat.h>

#include <cerrno>

#include "hostio.h"
#include "platform/dos/dosreplace.h"

namespace hostio {

int WriteOutput(const std::string& path, const void* data, size_t size) {
  const int error = platform::ReplaceHostFile(path, data, size);
  if (error == EISDIR || error == platform::HostNotRegularFile) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && KindOf(info.st_mode) != 0) return KindOf(info.st_mode);
  }
  return error;
}

}  // namespace hostio
