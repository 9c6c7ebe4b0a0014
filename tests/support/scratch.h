// A fresh folder for one test, removed with everything in it when the test is done.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// Where scratch files that are written often go: the memory file system when the host has one that
// takes them (missing, read-only or full, it does not), else the temporary folder.
inline std::string ChooseMemoryOrTemporaryFolder() {
  std::string probe = "/dev/shm/tessera-probe-XXXXXX";
  if (!mkdtemp(probe.data())) return std::filesystem::temp_directory_path().string();
  bool took;
  {
    std::ofstream file(probe + "/probe", std::ios::binary);
    file << std::string(256 * 1024, 'p');  // a few sets' worth
    file.flush();
    took = file.good();
  }
  std::error_code ignored;
  std::filesystem::remove_all(probe, ignored);
  return took ? std::string("/dev/shm") : std::filesystem::temp_directory_path().string();
}

// The same, chosen once.
inline std::string MemoryOrTemporaryFolder() {
  static const std::string chosen = ChooseMemoryOrTemporaryFolder();
  return chosen;
}

class ScratchFolder {
 public:
  explicit ScratchFolder(const char* prefix = "tessera-test", const std::string& in = {}) {
    const std::filesystem::path base = in.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(in);
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) Path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool Made() const { return !Path.empty(); }
  std::string At(const std::string& relative) const { return (std::filesystem::path(Path) / relative).string(); }

  std::string Path;
};
