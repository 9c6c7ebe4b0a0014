// Saves under faults: kills at random moments, a full disk, attributes to carry over, hidden files
// left by dead processes; a set's own file after its name or its place changed; and a start folder
// inside one that may not be searched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "child.h"
#include "hostio.h"
#include "platform/dos/dos.h"
#include "platform/dos/doshost.h"
#include "scratch.h"
#include "sets.h"
#include "store/iconstore.h"
#include "torn.h"

namespace fs = std::filesystem;

namespace {

// How many times over the campaigns below run: 1 in the suite, more in scripts/save-campaigns.
int Scale() {
  const char* scale = std::getenv("TESSERA_CAMPAIGN_SCALE");
  const int n = scale ? std::atoi(scale) : 1;
  return n > 0 ? n : 1;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void TakeSet(const std::string& bytes) {
  TakeIconFileBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Hidden files of replacements and copies kept for rewrites in place.
std::vector<std::string> Leftovers(const std::string& dir) {
  std::vector<std::string> found;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(dir, missing)) {
    const std::string name = entry.path().filename();
    if (name.rfind(".~tessera-", 0) == 0 || name.find(".tessera-old") != std::string::npos) found.push_back(name);
  }
  return found;
}

// Sets the host's inode flags (append-only, immutable) of path; false where it keeps none or we may not.
bool SetInodeFlags(const std::string& path, int flags) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool set = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return set;
}

// The slots and a scratch folder as the current directory, in memory where the host has it.
class SaveFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    Previous = fs::current_path();
    Scratch.emplace("S", MemoryOrTemporaryFolder());
    ASSERT_TRUE(Scratch->Made());
    Root = Scratch->Path;
    fs::current_path(Root);
    // Copies that cannot stand beside their file go here, not to the home folder of whoever runs us.
    if (const char* state = std::getenv("XDG_STATE_HOME")) PreviousState = state;
    setenv("XDG_STATE_HOME", At("state").c_str(), 1);
    AllocateSlots();
    platform::PendingIoError();
  }
  void TearDown() override {
    FreeSlots();
    fs::current_path(Previous);
    if (PreviousState)
      setenv("XDG_STATE_HOME", PreviousState->c_str(), 1);
    else
      unsetenv("XDG_STATE_HOME");
    for (const std::string& path : Flagged) SetInodeFlags(path, 0);
    std::error_code ignored;
    fs::permissions(Root, fs::perms::owner_all, fs::perm_options::add, ignored);
    Scratch.reset();
  }

  std::string At(const std::string& relative) const { return (Root / relative).string(); }

  std::optional<ScratchFolder> Scratch;
  fs::path Root, Previous;
  std::optional<std::string> PreviousState;
  std::vector<std::string> Flagged;  // paths given inode flags, cleared before they go
  const std::string A = CanonicalSet(7, 1), B = CanonicalSet(20, 2);
};

// A child saves A and B in turn for ever and is killed at a random moment. Each time, a set left
// torn still has its copy, and the next session loads the old or the new set, never a torn one,
// and leaves nothing behind.
TEST_F(SaveFaults, KillsAtRandomMomentsNeverDamageASet) {
  struct Way {
    const char* Name;
    bool HardLinked;  // a second link makes the save rewrite the file in place
  };
  std::mt19937 random(14);
  for (const Way way : {Way{"by rename", false}, Way{"in place", true}}) {
    const std::string dir = At(way.Name);
    fs::create_directory(dir);
    fs::current_path(dir);
    WriteFile("SET.IDF", A);
    if (way.HardLinked) {
      ASSERT_EQ(link("SET.IDF", "TWIN"), 0);
    }
    int torn = 0, lost = 0, loadedTorn = 0, caught = 0, leftAfterLoad = 0, leftAfterSave = 0;
    const int kills = 300 * Scale();
    for (int k = 0; k < kills; ++k) {
      // Saving over and over until the timer ends it, wherever it is.
      RunChild(
          [&] {
            for (int turn = 0;; ++turn) {
              TakeSet(turn % 2 ? B : A);
              SaveIconFile("SET.IDF");
            }
            return 0;
          },
          {.Timeout = std::chrono::microseconds(200 + random() % 3000)});
      const std::string set = ReadFile("SET.IDF");
      caught += !Leftovers(".").empty();
      if (set != A && set != B) {
        ++torn;
        lost += Leftovers(".").empty();
      }
      // The next session.
      TakeSet(CanonicalSet(1, 99));
      ASSERT_EQ(LoadWholeIconFile("SET.IDF"), 0);
      IconFileImage loaded;
      MakeIconFileImage(loaded);
      const std::string image(loaded.begin(), loaded.end()), now = ReadFile("SET.IDF");
      loadedTorn += image != A && image != B;
      const std::vector<std::string> left = Leftovers(".");
      leftAfterLoad += now != image || std::any_of(left.begin(), left.end(), [](const std::string& name) {
                         return name.find(".tessera-old") != std::string::npos;
                       });
      // Hidden files of dead saves go with the next save in the folder.
      TakeSet(A);
      ASSERT_EQ(SaveIconFile("SET.IDF"), 0);
      leftAfterSave += !Leftovers(".").empty() || ReadFile("SET.IDF") != A;
      if (way.HardLinked) {
        EXPECT_EQ(fs::hard_link_count("SET.IDF"), 2u);
      }
    }
    std::printf("%s: %d kills, %d left a file, %d left the set torn (%d without its copy), %d loaded torn\n", way.Name,
                kills, caught, torn, lost, loadedTorn);
    EXPECT_EQ(lost, 0) << way.Name;
    EXPECT_EQ(loadedTorn, 0) << way.Name;
    EXPECT_EQ(leftAfterLoad, 0) << way.Name;
    EXPECT_EQ(leftAfterSave, 0) << way.Name;
    if (way.HardLinked) {
      EXPECT_EQ(ReadFile("TWIN"), ReadFile("SET.IDF"));
    }
    fs::current_path(Root);
  }
}

// Two processes saving one set in place at the same moment, over and over: each save is whole,
// one after the other, and nothing is left.
TEST_F(SaveFaults, SavesOfOneSetAtOnceTakeTurns) {
  WriteFile("SET.IDF", A);
  ASSERT_EQ(link("SET.IDF", "TWIN"), 0);
  int mixed = 0, failed = 0;
  const int rounds = 100 * Scale();
  for (int round = 0; round < rounds; ++round) {
    const auto saver = [&](const std::string& set) {
      return RunChild([&] {
        TakeSet(set);
        for (int i = 0; i < 5; ++i)
          if (SaveIconFile("SET.IDF") != 0) return 1;
        return 0;
      });
    };
    std::thread other([&] { failed += saver(B).Status != 0; });
    failed += saver(A).Status != 0;
    other.join();
    const std::string now = ReadFile("SET.IDF");
    mixed += (now != A && now != B) || !Leftovers(".").empty();
  }
  std::printf("%d rounds of two savers: %d mixed or left a file, %d saves failed\n", rounds, mixed, failed);
  EXPECT_EQ(mixed, 0);
  EXPECT_EQ(failed, 0);
}

// A small file system of its own at dir, in the child's own mount namespace: tmpfs, or ext2 (which
// cannot reserve space) from the image image through a loop device that goes with the mount. 0, or
// 77 when this machine allows no such mount.
int MountSmall(const std::string& kind, const std::string& dir, const std::string& image) {
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
  if (kind == "tmpfs") return mount("tessera-test", dir.c_str(), "tmpfs", 0, "size=256k") == 0 ? 0 : 77;
  const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  const int number = control < 0 ? -1 : ioctl(control, LOOP_CTL_GET_FREE);
  if (control >= 0) close(control);
  if (number < 0) return 77;
  const std::string device = "/dev/loop" + std::to_string(number);
  const int loop = open(device.c_str(), O_RDWR | O_CLOEXEC), backing = open(image.c_str(), O_RDWR | O_CLOEXEC);
  struct loop_config config {};
  config.fd = static_cast<uint32_t>(backing);
  config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
  const bool attached = loop >= 0 && backing >= 0 && ioctl(loop, LOOP_CONFIGURE, &config) == 0;
  const bool mounted = attached && mount(device.c_str(), dir.c_str(), kind.c_str(), 0, nullptr) == 0;
  if (backing >= 0) close(backing);
  if (loop >= 0) close(loop);  // the mount holds the device now; without one it is let go
  return mounted ? 0 : 77;
}

// Every amount of free space from none to more than a save needs, on small file systems of their
// own: a save either succeeds whole or fails with the old set as it was, and leaves nothing.
TEST_F(SaveFaults, AFullDiskFailsTheSaveBeforeTheOldSetChanges) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  std::vector<std::string> kinds = {"tmpfs"}, skipped;
  int tried = 0;
  const std::string image = At("ext2.img");
  {
    std::ofstream(image, std::ios::binary) << std::string(512 * 1024, '\0');
    const ChildResult made = RunProgram("/sbin/mke2fs", {"-q", "-F", "-t", "ext2", "-b", "1024", "-m", "0", image});
    if (made.Status == 0)
      kinds.push_back("ext2");
    else
      skipped.push_back("ext2 (no mke2fs)");
  }
  for (const std::string& kind : kinds) {
    fs::create_directory("disk-" + kind);
    const std::string disk = At("disk-" + kind);
    const ChildResult child = RunChild([&] {
      if (int status = MountSmall(kind, disk, image)) return status;
      if (chdir(disk.c_str()) != 0) return 78;
      struct Case {
        const char* Name;
        size_t OldSize;
        bool HardLinked;
      };
      int damaged = 0, saved = 0, refused = 0;
      for (const Case c : {Case{"by rename", IconFileSize, false}, Case{"in place", IconFileSize, true},
                           Case{"in place, growing", 47, true}}) {
        const size_t step = std::max<size_t>(1024 / static_cast<size_t>(Scale()), 1);
        for (size_t free = 0; free <= 48 * 1024; free += step) {
          for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
          const std::string old = A.substr(0, c.OldSize);
          WriteFile("SET.IDF", old);
          if (c.HardLinked && link("SET.IDF", "TWIN") != 0) return 79;
          // Fill the disk, then give back what this round leaves free.
          const int fill = open("FILL", O_WRONLY | O_CREAT, 0600);
          const std::string chunk(1024, 'f');
          off_t filled = 0;
          while (write(fill, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size())) filled += 1024;
          if (ftruncate(fill, filled > static_cast<off_t>(free) ? filled - static_cast<off_t>(free) : 0) != 0)
            return 80;
          close(fill);
          TakeSet(B);
          const int16_t result = SaveIconFile("SET.IDF");
          const std::string now = ReadFile("SET.IDF");
          const bool whole = result == 0 ? now == B : now == old;
          std::vector<std::string> left = Leftovers(".");
          left.erase(std::remove(left.begin(), left.end(), "lost+found"), left.end());
          if (!whole || !left.empty()) {
            std::printf("%s, %s with %zu bytes free: result %d, %zu bytes now\n", kind.c_str(), c.Name, free, result,
                        now.size());
            ++damaged;
          }
          (result == 0 ? saved : refused)++;
        }
      }
      std::printf("full %s: %d saved, %d refused, %d damaged\n", kind.c_str(), saved, refused, damaged);
      std::fflush(stdout);
      if (damaged) return 1;
      return saved > 0 && refused > 0 ? 0 : 2;
    });
    std::fputs(child.Out.c_str(), stdout);
    if (child.Status == 77) {
      skipped.push_back(kind + " (no mount)");
      continue;
    }
    ++tried;
    EXPECT_EQ(child.Status, 0) << kind << " 1: a set was damaged or a file left; 2: not every outcome was reached";
  }
  if (!skipped.empty()) std::printf("full disk: not tried on %s\n", skipped.front().c_str());
  if (tried == 0) GTEST_SKIP() << "this machine allows no mount of a small file system";
}

// Access control list entries as the host stores them: a version, then tag, permission and id.
std::string Acl(const std::vector<std::array<uint32_t, 3>>& entries) {
  std::string bytes;
  auto put = [&](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
  };
  put(2, 4);
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(e[2], 4);
  }
  return bytes;
}

std::string Attribute(const std::string& path, const char* name) {
  char value[512];
  const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? "(none)" : std::string(value, static_cast<size_t>(size));
}

// The rename save gives the new file the old one's ACL and extended attributes, and not the
// default ACL of the folder where the old file had none.
TEST_F(SaveFaults, TheRenameSaveCarriesOverTheAclAndTheExtendedAttributes) {
  constexpr uint32_t userObj = 1, user = 2, groupObj = 4, mask = 0x10, other = 0x20, undefined = 0xFFFFFFFF;
  const std::string acl = Acl({{userObj, 6, undefined},
                               {user, 4, 1234},
                               {groupObj, 4, undefined},
                               {mask, 4, undefined},
                               {other, 0, undefined}});
  WriteFile("SET.IDF", A);
  WriteFile("PLAIN.IDF", A);
  if (setxattr("SET.IDF", "user.tessera", "kept", 4, 0) != 0 ||
      setxattr("SET.IDF", "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
      setxattr(".", "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "this file system takes no user attributes or ACLs: " << std::strerror(errno);
  const std::string plainAcl = Attribute("PLAIN.IDF", "system.posix_acl_access");
  struct stat old;
  ASSERT_EQ(stat("SET.IDF", &old), 0);
  TakeSet(B);
  ASSERT_EQ(SaveIconFile("SET.IDF"), 0);
  ASSERT_EQ(SaveIconFile("PLAIN.IDF"), 0);
  struct stat now;
  ASSERT_EQ(stat("SET.IDF", &now), 0);
  EXPECT_NE(now.st_ino, old.st_ino) << "saved by rename";
  EXPECT_TRUE(ReadFile("SET.IDF") == B);
  EXPECT_EQ(Attribute("SET.IDF", "user.tessera"), "kept");
  EXPECT_EQ(Attribute("SET.IDF", "system.posix_acl_access"), acl);
  EXPECT_EQ(now.st_mode & 0777, old.st_mode & 0777);
  EXPECT_EQ(Attribute("PLAIN.IDF", "system.posix_acl_access"), plainAcl) << "no ACL from the folder's default";
}

// The next save in a folder removes the hidden files of replacements that no process holds, and
// nothing else: not one a live process holds (whatever number its name gives), not other names,
// not what is no regular file.
TEST_F(SaveFaults, HiddenFilesOfDeadSavesGoWithTheNextSaveInTheirFolder) {
  const pid_t gone = RunChild([] { return 0; }).Pid;
  const std::string dead = std::to_string(gone), hex = "0123456789abcdef";
  // A live process's name, but no lock: its save was cut short all the same (another namespace's
  // process may have the number).
  const std::string stale = ".~tessera-1-" + hex + ".tmp";
  const std::string held = ".~tessera-" + dead + "-" + hex + ".tmp";
  const std::vector<std::string> kept = {held,
                                         ".~tessera-" + dead + "-0123.tmp",
                                         ".~tessera-" + dead + "-" + hex + ".tmpx",
                                         "~tessera-" + dead + "-" + hex + ".tmp",
                                         ".~tessera-0" + dead + "-" + hex + ".tmp",
                                         "SET.IDF"};
  for (const std::string& name : kept) WriteFile(name, "x");
  WriteFile(stale, A);
  // Held by a save in another process that is still running.
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  std::thread holder([&] {
    RunChild([&] {
      const int fd = open(held.c_str(), O_RDONLY);
      flock(fd, LOCK_EX);
      char c = 0;
      (void)!write(pipeEnds[1], &c, 1);
      sleep(2);
      return 0;
    });
  });
  char c = 0;
  ASSERT_EQ(read(pipeEnds[0], &c, 1), 1);
  const std::string staleDir = ".~tessera-" + dead + "-fedcba9876543210.tmp";
  const std::string staleLink = ".~tessera-" + dead + "-00000000000000aa.tmp";
  fs::create_directory(staleDir);
  fs::create_symlink("SET.IDF", staleLink);
  TakeSet(B);
  ASSERT_EQ(SaveIconFile("SET.IDF"), 0);
  holder.join();
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(name)) << name;
  EXPECT_TRUE(fs::is_directory(staleDir));
  EXPECT_TRUE(fs::is_symlink(staleLink));
  EXPECT_TRUE(ReadFile("SET.IDF") == B);
}

// Many writes from several threads as one batch: a folder is swept at the batch's first write into
// it only, every new file is whole once the batch ends, and the next single save sweeps again.
TEST_F(SaveFaults, ABatchSweepsEachFolderOnceAndHasItsNewFilesWholeAtItsEnd) {
  fs::create_directory("out");
  const std::string dead = std::to_string(RunChild([] { return 0; }).Pid);
  const std::string before = "out/.~tessera-" + dead + "-0123456789abcdef.tmp";
  const std::string after = "out/.~tessera-" + dead + "-fedcba9876543210.tmp";
  WriteFile(before, "x");
  for (int t = 0; t < 4; ++t) WriteFile("out/OLD" + std::to_string(t), A);
  std::string failedDir;
  {
    platform::HostWriteBatch batch;
    ASSERT_EQ(platform::ReplaceHostFile(At("out/N0"), B.data(), B.size()), 0);
    EXPECT_FALSE(fs::exists(before));
    WriteFile(after, "x");
    std::vector<std::thread> writers;
    std::vector<int> results(4, -1);
    for (int t = 0; t < 4; ++t)
      writers.emplace_back([&, t] {
        int failed = 0;
        for (int n = 1; n <= 25; ++n) {
          const std::string name = At("out/N" + std::to_string(t * 25 + n));
          failed |= platform::ReplaceHostFile(name, name.data(), name.size());
        }
        const std::string old = At("out/OLD" + std::to_string(t));
        failed |= platform::ReplaceHostFile(old, B.data(), B.size());  // replaced the whole way
        results[size_t(t)] = failed;
      });
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(results, std::vector<int>(4, 0));
    EXPECT_TRUE(fs::exists(after));
    EXPECT_EQ(batch.Finish(failedDir), 0) << failedDir;
  }
  EXPECT_TRUE(ReadFile("out/N0") == B);
  for (int n = 1; n <= 100; ++n) EXPECT_EQ(ReadFile("out/N" + std::to_string(n)), At("out/N" + std::to_string(n)));
  for (int t = 0; t < 4; ++t) EXPECT_TRUE(ReadFile("out/OLD" + std::to_string(t)) == B);
  EXPECT_EQ(Leftovers("out"), std::vector<std::string>{fs::path(after).filename()});
  ASSERT_EQ(platform::ReplaceHostFile(At("out/N0"), A.data(), A.size()), 0);
  EXPECT_TRUE(Leftovers("out").empty());
}

// In a batch, a replacement that fails keeps the old file, renamed or rewritten in place, and a
// new file that fails leaves nothing; the batch's end still tells the rest whole.
TEST_F(SaveFaults, AFailedReplacementInABatchKeepsTheOldFile) {
  const std::string old(16577, 'o'), fresh(16577, 'n');
  WriteFile("BIG", old);
  WriteFile("LINKED", old);
  ASSERT_EQ(link("LINKED", "TWIN"), 0);
  const int status = RunChild([&] {
                       const struct rlimit limit = {8192, 8192};
                       if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
                       platform::HostWriteBatch batch;
                       if (platform::ReplaceHostFile(At("SMALL"), "small", 5) != 0) return 11;
                       for (const char* name : {"BIG", "LINKED", "FRESH"})
                         if (platform::ReplaceHostFile(At(name), fresh.data(), fresh.size()) != EFBIG) return 12;
                       std::string failedDir;
                       return batch.Finish(failedDir) == 0 ? 0 : 13;
                     }).Status;
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(ReadFile("BIG") == old);
  EXPECT_TRUE(ReadFile("TWIN") == old);
  EXPECT_EQ(ReadFile("SMALL"), "small");
  EXPECT_FALSE(fs::exists("FRESH"));
  EXPECT_TRUE(Leftovers(".").empty());
}

// Files that others put at the names of a rewrite's copy are never taken for it, nor removed.
TEST_F(SaveFaults, AFileAtTheCopysNameIsNeitherTrustedNorRemoved) {
  WriteFile("SET.IDF", A);
  ASSERT_EQ(link("SET.IDF", "TWIN"), 0);
  WriteFile("SET.IDF.tessera-old", B);
  fs::create_symlink("TWIN", "SET.IDF.tessera-old.2");
  TakeSet(B);
  ASSERT_EQ(SaveIconFile("SET.IDF"), 0);
  EXPECT_TRUE(ReadFile("TWIN") == B);
  EXPECT_TRUE(ReadFile("SET.IDF.tessera-old") == B);
  EXPECT_TRUE(fs::is_symlink("SET.IDF.tessera-old.2"));
  EXPECT_EQ(Leftovers(".").size(), 2u);
  // A planted file that is not a whole copy is no reason to refuse a load, nor to change the set.
  TakeSet(A);
  EXPECT_EQ(LoadWholeIconFile("SET.IDF"), 0);
  EXPECT_TRUE(ReadFile("SET.IDF") == B);
}

// Large enough that a kill lands while the old bytes are being written over.
const std::string OldBig(8 << 20, 'o'), NewBig(8 << 20, 'n');

bool TearBySave(const std::string& name) { return ::TearBySave(name, OldBig, NewBig); }

// A set torn by a killed save is put back whole from its copy by whatever touches it next, and its
// copy goes only then; where its copy stands (beside it, or in the state folder for a folder that
// keeps every name) makes no difference.
TEST_F(SaveFaults, ATornSetIsPutBackFromItsCopyAtItsNextTouch) {
  struct Touch {
    const char* Name;
    std::function<void()> Run;
    bool Saves;  // the touch writes the set anew
  };
  const std::vector<Touch> touches = {
      {"load", [] { EXPECT_EQ(LoadWholeIconFile("SET.IDF"), 0); }, false},
      {"listing",
       [] {
         platform::SearchRecord search;
         platform::FindFirst("*.IDF", platform::SysFile, search);
       },
       false},
      {"start-up", [] { platform::RestoreCurrentFolder(); }, false},
      {"a tool's read",
       [] {
         int fd = -1;
         struct stat info;
         EXPECT_EQ(hostio::OpenInput("SET.IDF", fd, info), 0);
         close(fd);
       },
       false},
      {"save",
       [&] {
         TakeSet(B);
         EXPECT_EQ(SaveIconFile("SET.IDF"), 0);
       },
       true},
  };
  const bool mayFlag = geteuid() == 0;
  for (const bool appendOnly : {false, true}) {
    if (appendOnly && !mayFlag) continue;
    for (const Touch& touch : touches) {
      const std::string dir = At(std::string(touch.Name) + (appendOnly ? "-append" : ""));
      fs::create_directory(dir);
      fs::current_path(dir);
      WriteFile("SET.IDF", "");
      ASSERT_EQ(link("SET.IDF", "TWIN"), 0);
      if (appendOnly && !SetInodeFlags(dir, FS_APPEND_FL)) {
        fs::current_path(Root);
        GTEST_SKIP() << "this file system keeps no append-only folders";
      }
      if (appendOnly) Flagged.push_back(dir);
      ASSERT_TRUE(TearBySave("SET.IDF")) << touch.Name;
      const std::string copies = appendOnly ? At("state/tessera") : ".";
      ASSERT_EQ(Leftovers(copies).size(), 1u) << touch.Name << ": the torn set has its copy";
      touch.Run();
      EXPECT_TRUE(ReadFile("SET.IDF") == (touch.Saves ? B : OldBig)) << touch.Name;
      EXPECT_EQ(ReadFile("TWIN"), ReadFile("SET.IDF")) << touch.Name;
      EXPECT_TRUE(Leftovers(copies).empty()) << touch.Name;
      EXPECT_TRUE(Leftovers(".").empty()) << touch.Name;
      fs::current_path(Root);
    }
  }
}

// A torn set that cannot be written back is neither loaded nor saved over, and keeps its copy.
TEST_F(SaveFaults, ATornSetThatCannotBePutBackIsRefused) {
  WriteFile("SET.IDF", "");
  ASSERT_EQ(link("SET.IDF", "TWIN"), 0);
  // The copy is the set's owner's, with its permission bits, where the saver may give them.
  if (geteuid() == 0) GiveToPlainUser(At("SET.IDF"));
  fs::permissions("SET.IDF", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  struct stat set;
  ASSERT_EQ(stat("SET.IDF", &set), 0);
  ASSERT_TRUE(TearBySave("SET.IDF"));
  ASSERT_EQ(Leftovers(".").size(), 1u);
  struct stat copy;
  ASSERT_EQ(stat(Leftovers(".")[0].c_str(), &copy), 0);
  EXPECT_EQ(copy.st_uid, set.st_uid);
  EXPECT_EQ(copy.st_mode & 07777, 0640u);
  const std::string torn = ReadFile("SET.IDF");
  // Root writes whatever the permission bits say, but not an immutable file.
  if (geteuid() == 0) {
    if (!SetInodeFlags("SET.IDF", FS_IMMUTABLE_FL)) GTEST_SKIP() << "this file system keeps no immutable files";
    Flagged.push_back(At("SET.IDF"));
  } else {
    fs::permissions("SET.IDF", fs::perms::owner_read);
  }
  EXPECT_NE(LoadWholeIconFile("SET.IDF"), 0);
  TakeSet(B);
  EXPECT_NE(SaveIconFile("SET.IDF"), 0);
  EXPECT_TRUE(ReadFile("SET.IDF") == torn);
  EXPECT_EQ(Leftovers(".").size(), 1u);
  EXPECT_TRUE(ReadFile(Leftovers(".")[0]).substr(0, OldBig.size()) == OldBig);
}

// A file name the host takes whole, however long, is rewritten in place (its copy's name cut and
// given a digest); in an append-only folder a set is saved, and nothing is left that cannot go.
TEST_F(SaveFaults, LongNamesAndAppendOnlyFoldersAreSavedInPlace) {
  const std::string name = std::string(250, 'n') + ".IDF";
  WriteFile(name, A);
  ASSERT_EQ(link(name.c_str(), "TWIN"), 0);
  EXPECT_EQ(platform::ReplaceHostFile(At(name), B.data(), B.size()), 0);
  EXPECT_TRUE(ReadFile("TWIN") == B);
  EXPECT_EQ(Leftovers(".").size(), 0u);

  if (geteuid() != 0) GTEST_SKIP() << "an append-only folder needs root to make";
  fs::create_directory("kept");
  WriteFile("kept/SET.IDF", A);
  if (!SetInodeFlags(At("kept"), FS_APPEND_FL)) GTEST_SKIP() << "this file system keeps no append-only folders";
  Flagged.push_back(At("kept"));
  TakeSet(B);
  EXPECT_EQ(SaveIconFile("KEPT\\SET.IDF"), 0);
  EXPECT_EQ(SaveIconFile("KEPT\\NEW.IDF"), 0);
  EXPECT_TRUE(ReadFile("kept/SET.IDF") == B);
  EXPECT_TRUE(ReadFile("kept/NEW.IDF") == B);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("kept")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"NEW.IDF", "SET.IDF"}));
  EXPECT_TRUE(Leftovers(At("state/tessera")).empty());
}

// A copy is streamed: saving over a large file takes a few pages of memory, not the file's size.
TEST_F(SaveFaults, ARewriteOfALargeFileTakesLittleMemory) {
  WriteFile("BIG", std::string(64 << 20, 'o'));
  ASSERT_EQ(link("BIG", "TWIN"), 0);
  const ChildResult child = RunChild([&] {
    struct rusage before {
    }, after{};
    getrusage(RUSAGE_SELF, &before);
    if (platform::ReplaceHostFile(At("BIG"), B.data(), B.size()) != 0) return 1;
    getrusage(RUSAGE_SELF, &after);
    return Say(std::to_string((after.ru_maxrss - before.ru_maxrss) / 1024));
  });
  ASSERT_EQ(child.Status, 0);
  std::printf("saving over 64 MB in place took %s MB more at its peak\n", child.Out.c_str());
  EXPECT_LT(std::stoi(child.Out), 16);
  EXPECT_TRUE(ReadFile("TWIN") == B);
  EXPECT_TRUE(Leftovers(".").empty());
}

// A loaded set deleted and a new file made under its name, given the freed inode number as some
// file systems do at once: Save does not take the newcomer for the set.
TEST_F(SaveFaults, ANewFileWithTheSetsOldInodeNumberIsNotTheSet) {
  const ScratchFolder disk("tessera-inode");  // on the temporary folder, which may reuse numbers
  fs::current_path(disk.Path);
  bool reused = false;
  for (int attempt = 0; attempt < 50 && !reused; ++attempt) {
    WriteFile("SET.IDF", A);
    ASSERT_EQ(LoadWholeIconFile("SET.IDF"), 0);
    struct stat old, now;
    stat("SET.IDF", &old);
    fs::remove("SET.IDF");
    WriteFile("SET.IDF", "newcomer");
    stat("SET.IDF", &now);
    if (now.st_ino != old.st_ino) {
      fs::remove("SET.IDF");
      continue;
    }
    reused = true;
    TakeSet(B);
    EXPECT_EQ(ResaveIconFile(), platform::doserrAccessDenied);
    EXPECT_EQ(ReadFile("SET.IDF"), "newcomer");
  }
  fs::current_path(Root);
  if (!reused) GTEST_SKIP() << "the temporary folder's file system gave no inode number twice in 50 tries";
}

// Saving a loaded set writes the host file it came from, whatever its DOS name leads to now.
TEST_F(SaveFaults, ASaveWritesTheSetsOwnFileAndNoOther) {
  // Loaded by its alias; renamed away while a newcomer takes the alias: made anew under its name.
  WriteFile("photo-set-1.idf", A);
  ASSERT_EQ(LoadWholeIconFile("PHOTO-~1.IDF"), 0);
  fs::rename("photo-set-1.idf", "renamed.idf");
  WriteFile("photo-set-2.idf", "newcomer");
  platform::SearchRecord search;
  platform::FindFirst("PHOTO-~1.IDF", platform::SysFile, search);
  ASSERT_EQ(platform::FindStatus(), 0) << "the newcomer has the alias now";
  TakeSet(B);
  EXPECT_EQ(ResaveIconFile(), 0);
  EXPECT_EQ(ReadFile("photo-set-2.idf"), "newcomer");
  EXPECT_TRUE(ReadFile("photo-set-1.idf") == B);
  EXPECT_TRUE(ReadFile("renamed.idf") == A);
  EXPECT_EQ(ResaveIconFile(), 0) << "and again, after a save by rename";
  EXPECT_TRUE(ReadFile("photo-set-1.idf") == B);

  // Replaced by a link to a file elsewhere, or by another file: the save fails and the set
  // has no file until it is named.
  fs::create_directory("elsewhere");
  WriteFile("elsewhere/OUT.IDF", "outside");
  const auto replaced = [&](const std::string& how) {
    fs::remove("SET.IDF");
    WriteFile("SET.IDF", A);
    EXPECT_EQ(LoadWholeIconFile("SET.IDF"), 0);
    fs::remove("SET.IDF");
    if (how == "link") fs::create_symlink("elsewhere/OUT.IDF", "SET.IDF");
    if (how == "file") WriteFile("SET.IDF", "another");
  };
  for (const std::string how : {"link", "file"}) {
    replaced(how);
    EXPECT_EQ(ResaveIconFile(), platform::doserrAccessDenied) << how;
    EXPECT_FALSE(SetHasFile()) << how;
    EXPECT_EQ(ResaveIconFile(), platform::doserrFileNotFound) << how;
    EXPECT_EQ(ReadFile("elsewhere/OUT.IDF"), "outside") << how;
    EXPECT_EQ(ReadFile("SET.IDF"), how == "link" ? "outside" : "another") << how;
  }

  // Its folder replaced by a link to another folder.
  fs::create_directory("sub");
  WriteFile("sub/SET.IDF", A);
  WriteFile("elsewhere/SET.IDF", "other folder");
  ASSERT_EQ(LoadWholeIconFile("SUB\\SET.IDF"), 0);
  fs::rename("sub", "sub-old");
  fs::create_directory_symlink("elsewhere", "sub");
  EXPECT_NE(ResaveIconFile(), 0);
  EXPECT_EQ(ReadFile("elsewhere/SET.IDF"), "other folder");
  EXPECT_TRUE(ReadFile("sub-old/SET.IDF") == A);

  // Loaded through a link, it saves the file the link led to, and the link stays.
  WriteFile("REAL.IDF", A);
  fs::create_symlink("REAL.IDF", "LINK.IDF");
  ASSERT_EQ(LoadWholeIconFile("LINK.IDF"), 0);
  TakeSet(B);
  EXPECT_EQ(ResaveIconFile(), 0);
  EXPECT_TRUE(ReadFile("REAL.IDF") == B);
  EXPECT_TRUE(fs::is_symlink("LINK.IDF"));

  // Made read-only since: refused, as by its name.
  ASSERT_EQ(LoadWholeIconFile("REAL.IDF"), 0);
  fs::permissions("REAL.IDF", fs::perms::owner_read);
  TakeSet(A);
  EXPECT_EQ(ResaveIconFile(), platform::doserrAccessDenied);
  EXPECT_TRUE(ReadFile("REAL.IDF") == B);
}

// Started, as a plain user, in a folder inside another user's folder that they may not search:
// the start folder is reached through the current directory, so everything works there.
TEST_F(SaveFaults, AStartFolderInsideOneThatCannotBeSearchedWorks) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's folder needs root to make";
  fs::create_directories("closed/start");
  WriteFile("closed/start/TESSERA.IDF", A);
  GiveToPlainUser(At("closed/start"));
  fs::permissions("closed", fs::perms::owner_all);
  fs::current_path(At("closed/start"));
  SKIP_WITHOUT_PLAIN_USER(".");
  const ChildResult child = RunChild(
      [] {
        std::string out;
        platform::DosFile file;
        platform::OpenFile(file, "TESSERA.IDF", platform::FileAccess::Read);
        out += "open " + std::to_string(platform::PendingIoError()) + "\n";
        platform::CloseFile(file);
        const std::string here = platform::CurrentDosDirectory();
        platform::SearchRecord search;
        for (const std::string& pattern : {std::string("*.IDF"), here + "*.IDF"}) {
          platform::FindFirst(pattern, platform::SysFile, search);
          out += "find " + std::to_string(platform::FindStatus()) + " " + search.Name + "\n";
        }
        TakeSet(CanonicalSet(3, 3));
        out += "save " + std::to_string(SaveIconFile("NEW.IDF")) + "\n";
        out += "again " + std::to_string(ResaveIconFile()) + "\n";
        out += "load " + std::to_string(LoadWholeIconFile(here + "NEW.IDF")) + "\n";
        return Say(out);
      },
      {.PlainUser = true});
  fs::current_path(Root);
  EXPECT_EQ(child.Out, "open 0\nfind 0 TESSERA.IDF\nfind 0 TESSERA.IDF\nsave 0\nagain 0\nload 0\n");
}

}  // namespace
