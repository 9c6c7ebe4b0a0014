// DOS path texts: taking them apart and making them absolute. Pure text work; where a path
// leads on the host is doshost's business.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The longest path DOS texts can hold.
constexpr size_t MaxPathLength = 255;

struct DosPathText {
  bool HasDrive = false;
  char Drive = 'C';       // the drive letter in capitals (or whatever byte stood before the colon)
  bool Absolute = false;  // starts at the drive's root
  bool EndsWithSeparator = false;
  std::vector<std::string> Parts;  // as typed; empty parts (doubled separators) are left out
};

DosPathText ParseDosPath(std::string_view path);

// ExpandPath with the current directory of drive C: given, e.g. "C:\HOME\ANN\". Other drives'
// current directory is their root. A result longer than 255 characters is cut to 255, as a DOS
// string would cut it.
std::string ExpandPathFrom(std::string_view path, std::string_view currentDir);

}  // namespace platform
