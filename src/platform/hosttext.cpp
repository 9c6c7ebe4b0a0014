/*
 * Escapes outside text byte by byte for a message, and turns the final flush and close of stdout
 * into one errno value.
 */
#include "platform/hosttext.h"

#include <cerrno>
#include <cstdio>

namespace platform {

std::string PrintableHostText(std::string_view text, size_t limit) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    // Tested before each byte, so exactly limit plain characters get no dots; a last \x escape can
    // overrun limit by three.
    if (shown.size() >= limit) return shown + "...";
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  return shown;
}

int CloseStandardOutput() {
  // A write that failed earlier left its reason in errno, when nothing since has changed it.
  const int earlier = errno;
  const bool writeError = earlier == ENOSPC || earlier == EDQUOT || earlier == EFBIG || earlier == EPIPE ||
                          earlier == EIO || earlier == EBADF;
  // Cleared so that a nonzero errno after the flush is fresh, not left over from earlier work.
  errno = 0;
  int error = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) error = errno != 0 ? errno : writeError ? earlier : EIO;
  errno = 0;
  if (std::fclose(stdout) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  return error;
}

}  // namespace platform
