// Host files for the tools: inputs opened only when they are regular files (a fifo or a device
// is refused without waiting on it), outputs written whole through the program's own safe
// replacement, and names and reasons fit to print.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hostio {

// Results are 0, an errno value, a platform::Host... code, or one of these kinds of file that
// stand where a regular file is wanted.
constexpr int IsDirectory = -10;
constexpr int IsFifo = -11;
constexpr int IsDevice = -12;
constexpr int IsSocket = -13;

// The host's reason for a result ("Permission denied"), or what stands at the name.
std::string Reason(int error);

// A path fit for a message: "an empty path" for an empty one, and bytes other than printable
// ASCII as \xNN, so that no name can send control codes to the terminal.
std::string Shown(const std::string& path);
// Text taken from a file, shown the same way and cut to about Limit characters.
std::string ShownText(std::string_view text, size_t limit = 48);

// Opens Path (through links) for reading when it is a regular file; Info describes it. A file whose
// save was cut short is put back first (platform/dos/dosreplace.h), or refused.
int OpenInput(const std::string& path, int& fd, struct stat& info);
// Reads from Fd until the end or Limit bytes.
int ReadUpTo(int fd, size_t limit, std::vector<uint8_t>& bytes);

// The identity of the file Path leads to, if there is one there.
bool Identify(const std::string& path, struct stat& info);
inline bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Size bytes as the new whole content of Path: a new file put in place only when complete, so
// a failure leaves the old file as it was and no other file beside it. 0 or an error.
int WriteOutput(const std::string& path, const void* data, size_t size);

// The status a tool ends with once its standard output is flushed and closed: Status, or 1 with
// "PROGRAM: standard output: REASON" on standard error when what it wrote did not all arrive.
int EndWithOutput(const char* program, int status);

}  // namespace hostio
