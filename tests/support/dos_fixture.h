// A scratch directory that the DOS view's tests run in: made fresh, made the current
// directory, and removed with everything in it afterwards.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "scratch.h"
#include "services/platform/dos.h"
#include "services/platform/doshost.h"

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

  std::string Host(const std::string& Relative) const { return (Root / Relative).string(); }

  void Write(const std::string& Relative, const std::string& Bytes) const {
    std::ofstream(Host(Relative), std::ios::binary) << Bytes;
  }

  std::string Read(const std::string& Relative) const {
    std::ifstream In(Host(Relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
  }

  bool Exists(const std::string& Relative) const {
    struct stat Info;
    return lstat(Host(Relative).c_str(), &Info) == 0;
  }

  // An 8.3 name, so no alias in /tmp (whose other entries come and go) stands in the paths.
  ScratchFolder Folder{"D"};
  std::filesystem::path Root;
  std::filesystem::path Previous;
};

// Runs Body in a child process, as the user nobody when the tests run as root (who may list and
// write anything), and returns what Body returned, or a note of how the child failed.
inline std::string AsPlainUser(const std::function<std::string()>& Body) {
  int Pipe[2];
  if (pipe(Pipe) != 0) return "no pipe";
  const pid_t Child = fork();
  if (Child == 0) {
    close(Pipe[0]);
    if (geteuid() == 0) {
      const passwd* Nobody = getpwnam("nobody");
      if (!Nobody || setgroups(0, nullptr) != 0 || setgid(Nobody->pw_gid) != 0 || setuid(Nobody->pw_uid) != 0)
        _exit(99);
    }
    const std::string Out = Body();
    if (write(Pipe[1], Out.data(), Out.size()) != static_cast<ssize_t>(Out.size())) _exit(98);
    _exit(0);
  }
  close(Pipe[1]);
  std::string Out;
  char Buffer[4096];
  for (ssize_t Got; (Got = read(Pipe[0], Buffer, sizeof Buffer)) > 0;) Out.append(Buffer, static_cast<size_t>(Got));
  close(Pipe[0]);
  int Raw = 0;
  waitpid(Child, &Raw, 0);
  if (!WIFEXITED(Raw) || WEXITSTATUS(Raw) != 0) return "child failed: " + std::to_string(Raw);
  return Out;
}
