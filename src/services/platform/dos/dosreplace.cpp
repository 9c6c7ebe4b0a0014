#include "services/platform/dos/dosreplace.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace platform {

namespace {

std::string DirectoryOf(const std::string& Path) {
  size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? "/" : Path.substr(0, Slash);
}

// A fresh hidden name beside Target; the leading dot keeps it out of DOS listings meanwhile. The
// random part keeps names that others planted in advance from using up the tries.
std::string TemporaryName(const std::string& Dir) {
  static std::atomic<unsigned> Counter{0};
  static const uint64_t Salt = std::random_device{}() * 0x100000001ull ^ std::random_device{}();
  char Random[17];
  std::snprintf(Random, sizeof Random, "%016llx",
                static_cast<unsigned long long>(Salt ^ (Counter++ * 0x9E3779B97F4A7C15ull)));
  return Dir + "/.~tessera-" + std::to_string(getpid()) + "-" + Random + ".tmp";
}

void SyncDirectory(const std::string& Dir) {
  int Fd = open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return;
  fsync(Fd);  // some file systems cannot; the rename has happened either way
  close(Fd);
}

// Links an unnamed file in at Name, or fails with EEXIST when something is there.
int LinkUnnamed(int Fd, const std::string& Name) {
  std::string Self = "/proc/self/fd/" + std::to_string(Fd);
  if (linkat(AT_FDCWD, Self.c_str(), AT_FDCWD, Name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

// The new file in Dir. Unnamed files need /proc to be linked in later.
int OpenNewFile(const std::string& Dir, mode_t Mode, HostReplacement& R) {
#ifdef O_TMPFILE
  if (access("/proc/self/fd", X_OK) == 0) {
    R.Fd = open(Dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, Mode);
    if (R.Fd >= 0) return 0;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
#endif
  for (int Try = 0; Try < 100; ++Try) {
    std::string Name = TemporaryName(Dir);
    R.Fd = open(Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode);
    if (R.Fd >= 0) {
      R.Temporary = Name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Gives the new file the old one's owner, group and permission bits; false when the owner or
// group cannot be had (only root may give a file away).
bool TakeOver(int Fd, const struct stat& Old) {
  if (fchown(Fd, Old.st_uid, Old.st_gid) != 0) {
    struct stat New;
    if (fstat(Fd, &New) != 0 || New.st_uid != Old.st_uid || New.st_gid != Old.st_gid) return false;
  }
  // After the owner: a change of owner may clear set-id bits.
  return fchmod(Fd, Old.st_mode & 07777) == 0;
}

// Opens the old file itself for a rewrite in place; it must still be the file we looked at.
int OpenInPlace(const std::string& Target, const struct stat& Old, HostReplacement& R) {
  int Fd = open(Target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) return errno;
  struct stat Now;
  if (fstat(Fd, &Now) != 0 || !S_ISREG(Now.st_mode) || Now.st_dev != Old.st_dev || Now.st_ino != Old.st_ino) {
    close(Fd);
    return HostNotRegularFile;
  }
  fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
  R.Fd = Fd;
  R.InPlace = true;
  return 0;
}

// A write past the host's file size limit would end the program, and the set with it; ignored,
// the signal leaves an error of the write (EFBIG) that the save reports.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction Ignore {};
    Ignore.sa_handler = SIG_IGN;
    sigemptyset(&Ignore.sa_mask);
    Kept = sigaction(SIGXFSZ, &Ignore, &Previous) == 0;
  }
  ~FileSizeSignalIgnored() {
    if (Kept) sigaction(SIGXFSZ, &Previous, nullptr);
  }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction Previous {};
  bool Kept = false;
};

// Whether Size bytes from the start of a file stay within the host's file size limit. A rewrite
// in place must know before it starts: cut short, it would leave the old file half new.
bool WithinFileSizeLimit(size_t Size) {
  struct rlimit Limit {};
  if (getrlimit(RLIMIT_FSIZE, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY) return true;
  return Size <= Limit.rlim_cur;
}

int WriteAll(int Fd, const uint8_t* Bytes, size_t Size, off_t At, bool Positioned) {
  const FileSizeSignalIgnored Guard;
  size_t Done = 0;
  while (Done < Size) {
    ssize_t Put = Positioned ? pwrite(Fd, Bytes + Done, Size - Done, At + static_cast<off_t>(Done))
                             : write(Fd, Bytes + Done, Size - Done);
    if (Put < 0 && errno == EINTR) continue;
    if (Put < 0) return errno;
    if (Put == 0) return ENOSPC;
    Done += static_cast<size_t>(Put);
  }
  return 0;
}

// Puts the flushed new file in place of Target.
int PutInPlace(HostReplacement& R) {
  if (!R.Temporary.empty()) return rename(R.Temporary.c_str(), R.Target.c_str()) == 0 ? 0 : errno;
  if (!R.Exists) {
    int Error = LinkUnnamed(R.Fd, R.Target);
    if (Error != EEXIST) return Error;
  }
  // No link can replace a name: the file gets a name of its own first, then takes Target's.
  for (int Try = 0; Try < 100; ++Try) {
    std::string Name = TemporaryName(DirectoryOf(R.Target));
    int Error = LinkUnnamed(R.Fd, Name);
    if (Error == EEXIST) continue;
    if (Error) return Error;
    R.Temporary = Name;
    return rename(Name.c_str(), R.Target.c_str()) == 0 ? 0 : errno;
  }
  return EEXIST;
}

// Where Path leads when written: itself, or the file a link at Path points at. 0 or an error.
int ResolveHostTarget(const std::string& Path, std::string& Target, bool& Exists) {
  Exists = false;
  Target = Path;
  if (Path.empty()) return ENOENT;
  struct stat Info;
  if (lstat(Path.c_str(), &Info) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(Info.st_mode)) {
    char* Real = realpath(Path.c_str(), nullptr);
    if (!Real) return errno == ENOENT ? HostDanglingLink : errno;
    Target = Real;
    std::free(Real);
    if (stat(Target.c_str(), &Info) != 0) return errno;
  }
  if (S_ISDIR(Info.st_mode)) return EISDIR;
  if (!S_ISREG(Info.st_mode)) return HostNotRegularFile;
  Exists = true;
  return 0;
}

}  // namespace

int BeginHostReplacement(const std::string& Path, HostReplacement& R) {
  DropHostReplacement(R);
  bool Exists = false;
  if (int Error = ResolveHostTarget(Path, R.Target, Exists)) return Error;
  R.Exists = Exists;
  struct stat Old {};
  if (Exists && stat(R.Target.c_str(), &Old) != 0) return errno;
  if (Exists && access(R.Target.c_str(), W_OK) != 0) return errno;
  int Error = 0;
  if (!Exists || Old.st_nlink == 1) {
    Error = OpenNewFile(DirectoryOf(R.Target), Exists ? Old.st_mode & 07777 : 0666, R);
    if (Error == 0 && Exists && !TakeOver(R.Fd, Old)) {
      const std::string Target = R.Target;
      DropHostReplacement(R);
      R.Target = Target;
      R.Exists = true;
      Error = EPERM;
    }
    if (Error == 0) return 0;
    if (!Exists || (Error != EACCES && Error != EPERM && Error != EROFS)) return Error;
  }
  return OpenInPlace(R.Target, Old, R);
}

int WriteHostReplacement(HostReplacement& R, const void* Data, size_t Size) {
  if (R.Fd < 0) return EBADF;
  const auto* Bytes = static_cast<const uint8_t*>(Data);
  if (R.InPlace) {
    R.Held.insert(R.Held.end(), Bytes, Bytes + Size);
    return 0;
  }
  const int Error = WriteAll(R.Fd, Bytes, Size, 0, false);
  if (Error != 0 && R.WriteError == 0) R.WriteError = Error;
  return Error;
}

int CommitHostReplacement(HostReplacement& R) {
  if (R.Fd < 0) return EBADF;
  int Error = R.WriteError;
  if (!Error && R.InPlace) {
    Error = WithinFileSizeLimit(R.Held.size()) ? WriteAll(R.Fd, R.Held.data(), R.Held.size(), 0, true) : EFBIG;
    if (!Error && ftruncate(R.Fd, static_cast<off_t>(R.Held.size())) != 0) Error = errno;
    if (!Error && fsync(R.Fd) != 0) Error = errno;
  } else if (!Error) {
    if (fsync(R.Fd) != 0) Error = errno;
    if (!Error) Error = PutInPlace(R);
  }
  if (close(R.Fd) != 0 && !Error && errno != EINTR) Error = errno;
  R.Fd = -1;
  if (Error == 0) {
    if (!R.InPlace) SyncDirectory(DirectoryOf(R.Target));
    R.Temporary.clear();
  }
  DropHostReplacement(R);
  return Error;
}

void DropHostReplacement(HostReplacement& R) {
  if (R.Fd >= 0) close(R.Fd);
  if (!R.Temporary.empty()) unlink(R.Temporary.c_str());
  R = HostReplacement{};
}

int ReplaceHostFile(const std::string& Path, const void* Data, size_t Size) {
  HostReplacement R;
  int Error = BeginHostReplacement(Path, R);
  if (!Error) Error = WriteHostReplacement(R, Data, Size);
  if (Error) {
    DropHostReplacement(R);
    return Error;
  }
  return CommitHostReplacement(R);
}

}  // namespace platform
