// A scratch directory that the DOS view's tests run in: made fresh, made the current
// directory, and removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "child.h"
#include "platform/dos/dos.h"
#include "platform/dos/doshost.h"
#include "scratch.h"

class DosScratch : public ::testing::Test {
 protected:
  void SetUp() override {
    Previous = std::filesystem::current_path();
    ASSERT_TRUE(Folder.Made());
    Root = Folder.Path;
    std::filesystem::current_path(Root);
    platform::PendingIoError();
  }

  void TearDown() override { std::filesystem::current_path(Previous); }

  std::string Host(const std::string& relative) const { return (Root / relative).string(); }

  void Write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(Host(relative), std::ios::binary) << bytes;
  }

  std::string Read(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  bool Exists(const std::string& relative) const {
    struct stat info;
    return lstat(Host(relative).c_str(), &info) == 0;
  }

  // An 8.3 name, so no alias in /tmp (whose other entries come and go) stands in the paths.
  ScratchFolder Folder{"D"};
  std::filesystem::path Root;
  std::filesystem::path Previous;
};
