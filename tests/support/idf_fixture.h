// Runs the idf tool as a program in a scratch folder, and makes the sets and pictures it is fed.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "child.h"
#include "scratch.h"
#include "sets.h"
#include "store/iconimage.h"

#include "build_paths.h"

constexpr size_t SetSize = 16577;

struct IdfResult {
  int Status = -1;  // -2: killed after hanging
  std::string Out, Err;
};

struct IdfOptions {
  bool AsNobody = false;  // as a plain user (see child.h); the test skips when none can be had
  rlim_t FileSizeLimit = RLIM_INFINITY;
  rlim_t MemoryLimit = RLIM_INFINITY;  // of the address space; a sanitized build cannot start under one
  // A folder that idf alone sees as a nearly full disk: a tmpfs of one page, in a mount namespace
  // of its own. Where that is not allowed the run ends with NoPrivateMounts.
  std::string FullDisk = {};
};

constexpr int NoPrivateMounts = 124;

class IdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Scratch.Made());
    Dir = Scratch.Path;
  }

  std::string At(const std::string& name) const { return (std::filesystem::path(Dir) / name).string(); }

  // Runs idf in the scratch directory, without a shell; one that has not ended after 20 s is stopped.
  IdfResult Idf(const std::vector<std::string>& args, const IdfOptions& options = {}) const {
    const ChildOptions child{
        .PlainUser = options.AsNobody, .Dir = Dir, .Timeout = std::chrono::seconds(20), .Prepare = [&] {
          if (options.FileSizeLimit != RLIM_INFINITY) {
            // Ignored, the signal lets the write fail with EFBIG instead of ending the program.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{options.FileSizeLimit, options.FileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 126;
          }
          if (options.MemoryLimit != RLIM_INFINITY) {
            const rlimit limit{options.MemoryLimit, options.MemoryLimit};
            if (setrlimit(RLIMIT_AS, &limit) != 0) return 126;
          }
          if (!options.FullDisk.empty()) {
            if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("tmpfs", options.FullDisk.c_str(), "tmpfs", 0, "size=4k") != 0)
              return NoPrivateMounts;
          }
          return 0;
        }};
    const ChildResult r = RunProgram(options.AsNobody ? ReachableCopy(IdfProgram()) : IdfProgram(), args, child);
    return {r.Status == -SIGALRM ? -2 : r.Status < 0 ? -1 : r.Status, r.Out, r.Err};
  }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(At(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(At(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // An RGBA PNG of any colours, for pictures idf did not make.
  void WriteRgba(const std::string& name, int w, int h, const std::vector<uint32_t>& rgba) const {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> bytes;
    for (uint32_t p : rgba)
      for (int shift : {24, 16, 8, 0}) bytes.push_back(uint8_t(p >> shift));
    ASSERT_TRUE(png_image_write_to_file(&image, At(name).c_str(), 0, bytes.data(), 0, nullptr));
  }

  ScratchFolder Scratch{"idf-test"};
  std::string Dir;
};

inline IconPixels SlotPixels(const std::string& set, int slot) {
  IconImage block;
  std::copy_n(set.begin() + 1 + (slot - 1) * 518, 518, block.begin());
  return DecodeIcon(block);
}
