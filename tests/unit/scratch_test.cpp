// The store tests write their sets in memory where the host lets them, and in the temporary folder
// where /dev/shm is missing, read-only or full. Tried in a mount namespace of its own.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "child.h"
#include "scratch.h"

namespace {

constexpr int NoPrivateMounts = 124;

TEST(ScratchFolders, TheStoreTestsFallBackToTheTemporaryFolderWhenMemoryTakesNoFiles) {
  const std::string temporary = std::filesystem::temp_directory_path().string();
  struct Case {
    const char* What;
    const char* Options;  // of the tmpfs put over /dev/shm; none: there is no /dev/shm
    bool Fill;
    std::string Want;
  } cases[] = {
      {"writable", "size=1m", false, "/dev/shm"},
      {"read-only", "ro,size=1m", false, temporary},
      {"full", "size=8k", true, temporary},
      {"missing", nullptr, false, temporary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const ChildResult r =
        RunChild([&] { return Say(ChooseMemoryOrTemporaryFolder()); }, {.Prepare = [&] {
                   if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                     return NoPrivateMounts;
                   // An empty /dev for the child alone, which needs nothing there.
                   if (!c.Options) return mount("tmpfs", "/dev", "tmpfs", 0, "size=4k") == 0 ? 0 : NoPrivateMounts;
                   if (mount("tmpfs", "/dev/shm", "tmpfs", 0, c.Options) != 0) return NoPrivateMounts;
                   if (c.Fill) std::ofstream("/dev/shm/fill") << std::string(64 * 1024, 'f');
                   return 0;
                 }});
    if (r.Status == NoPrivateMounts) GTEST_SKIP() << "no private mounts here";
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, c.Want);
  }
}

}  // namespace
