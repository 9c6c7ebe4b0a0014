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

// 0 for a regular file, otherwise which of the kinds above it is.
int KindOf(mode_t mode);

// The host's reason for a result ("Permission denied"), or what stands at the name.
std::string Reason(int error);
// "PATH: cannot write: REASON", for an error of WriteOutput's.
std::string CannotWrite(const std::string& path, int error);

// A path fit for a message: "an empty path" for an empty one, and bytes other than printable
// ASCII as \xNN, so that no name can send control codes to the terminal.
std::string Shown(const std::string& path);
// text taken from a file, shown the same way and cut to about limit characters.
std::string ShownText(std::string_view text, size_t limit = 48);

// Opens path (through links) for reading when it is a regular file; info describes it. A file whose
// save was cut short is put back first (platform/dos/dosreplace.h), or refused.
int OpenInput(const std::string& path, int& fd, struct stat& info);
// The same without putting anything back: for fontgen, which runs before the DOS piece is built.
int OpenRegularInput(const std::string& path, int& fd, struct stat& info);
// Reads from fd until the end or limit bytes.
int ReadUpTo(int fd, size_t limit, std::vector<uint8_t>& bytes);

// The identity of the file path leads to, if there is one there.
bool Identify(const std::string& path, struct stat& info);
inline bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// size bytes as the new whole content of path: a new file put in place only when complete, so
// a failure leaves the old file as it was and no other file beside it. 0 or an error.
int WriteOutput(const std::string& path, const void* data, size_t size);

// The status a tool ends with once its standard output is flushed and closed: status, or 1 with
// "PROGRAM: standard output: REASON" on standard error when what it wrote did not all arrive.
int EndWithOutput(const char* program, int status);

}  // namespace hostio
