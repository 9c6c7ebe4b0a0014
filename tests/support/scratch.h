// A fresh folder for one test, removed with everything in it when the test is done.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class ScratchFolder {
 public:
  explicit ScratchFolder(const char* Prefix = "tessera-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(Prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) Path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool Made() const { return !Path.empty(); }
  std::string At(const std::string& Relative) const { return (std::filesystem::path(Path) / Relative).string(); }

  std::string Path;
};
