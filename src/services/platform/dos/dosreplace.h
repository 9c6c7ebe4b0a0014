// Writing a whole host file so that the old one is never lost to a failed write. The DOS view
// saves through this, and so do the tools, which name host files directly.
//
// The new content goes to a file of its own in the old file's directory: an unnamed file where
// the host has them (so that a process killed in the middle leaves nothing behind), else a new
// hidden name made exclusively, never through a link. At the commit it takes the old file's
// place with the old file's permission bits and owner. Where that would change the file the
// user had (a directory we may not write, a file with more than one hard link, an owner we
// cannot give the new file), the old file is rewritten where it is instead, in one go at the
// commit. A link stands for its target: the target is replaced and the link stays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Results are 0, an errno value, or one of these.
constexpr int HostNotRegularFile = -1;  // a fifo, device or socket stands at the name
constexpr int HostDanglingLink = -2;    // a link that leads to nothing

struct HostReplacement {
  int Fd = -1;
  std::string Target;         // the host file that will be replaced or made
  std::string Temporary;      // the named new file, where the host has no unnamed ones
  bool Exists = false;        // Target is there now
  bool InPlace = false;       // Target itself is rewritten at the commit
  int WriteError = 0;         // a write that failed: the content is short, so it is never put in place
  std::vector<uint8_t> Held;  // in place: the new content until the commit
};

int BeginHostReplacement(const std::string& path, HostReplacement& r);
int WriteHostReplacement(HostReplacement& r, const void* data, size_t size);
// Flushes the new content to the disk and puts it in place, unless a write failed. Whatever the
// result, R is done.
int CommitHostReplacement(HostReplacement& r);
// Forgets the new content; the old file stays as it was.
void DropHostReplacement(HostReplacement& r);

// The whole of Size bytes as the new content of Path.
int ReplaceHostFile(const std::string& path, const void* data, size_t size);

}  // namespace platform
