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

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A fresh hidden name beside Target; the leading dot keeps it out of DOS listings meanwhile. The
// random part keeps names that others planted in advance from using up the tries.
std::string TemporaryName(const std::string& dir) {
  static std::atomic<unsigned> counter{0};
  static const uint64_t salt = std::random_device{}() * 0x100000001ull ^ std::random_device{}();
  char random[17];
  std::snprintf(random, sizeof random, "%016llx",
                static_cast<unsigned long long>(salt ^ (counter++ * 0x9E3779B97F4A7C15ull)));
  return dir + "/.~tessera-" + std::to_string(getpid()) + "-" + random + ".tmp";
}

void SyncDirectory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // some file systems cannot; the rename has happened either way
  close(fd);
}

// Links an unnamed file in at Name, or fails with EEXIST when something is there.
int LinkUnnamed(int fd, const std::string& name) {
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

// The new file in Dir. Unnamed files need /proc to be linked in later.
int OpenNewFile(const std::string& dir, mode_t mode, HostReplacement& r) {
#ifdef O_TMPFILE
  if (access("/proc/self/fd", X_OK) == 0) {
    r.Fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (r.Fd >= 0) return 0;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
#endif
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName(dir);
    r.Fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (r.Fd >= 0) {
      r.Temporary = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Gives the new file the old one's owner, group and permission bits; false when the owner or
// group cannot be had (only root may give a file away).
bool TakeOver(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0) {
    struct stat taken;
    if (fstat(fd, &taken) != 0 || taken.st_uid != old.st_uid || taken.st_gid != old.st_gid) return false;
  }
  // After the owner: a change of owner may clear set-id bits.
  return fchmod(fd, old.st_mode & 07777) == 0;
}

// Opens the old file itself for a rewrite in place; it must still be the file we looked at.
int OpenInPlace(const std::string& target, const struct stat& old, HostReplacement& r) {
  int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat now;
  if (fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != old.st_dev || now.st_ino != old.st_ino) {
    close(fd);
    return HostNotRegularFile;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  r.Fd = fd;
  r.InPlace = true;
  return 0;
}

// A write past the host's file size limit would end the program, and the set with it; ignored,
// the signal leaves an error of the write (EFBIG) that the save reports.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    Kept = sigaction(SIGXFSZ, &ignore, &Previous) == 0;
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
bool WithinFileSizeLimit(size_t size) {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  return size <= limit.rlim_cur;
}

int WriteAll(int fd, const uint8_t* bytes, size_t size, off_t at, bool positioned) {
  const FileSizeSignalIgnored guard;
  size_t done = 0;
  while (done < size) {
    ssize_t put = positioned ? pwrite(fd, bytes + done, size - done, at + static_cast<off_t>(done))
                             : write(fd, bytes + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return ENOSPC;
    done += static_cast<size_t>(put);
  }
  return 0;
}

// Puts the flushed new file in place of Target.
int PutInPlace(HostReplacement& r) {
  if (!r.Temporary.empty()) return rename(r.Temporary.c_str(), r.Target.c_str()) == 0 ? 0 : errno;
  if (!r.Exists) {
    int error = LinkUnnamed(r.Fd, r.Target);
    if (error != EEXIST) return error;
  }
  // No link can replace a name: the file gets a name of its own first, then takes Target's.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName(DirectoryOf(r.Target));
    int error = LinkUnnamed(r.Fd, name);
    if (error == EEXIST) continue;
    if (error) return error;
    r.Temporary = name;
    return rename(name.c_str(), r.Target.c_str()) == 0 ? 0 : errno;
  }
  return EEXIST;
}

// Where Path leads when written: itself, or the file a link at Path points at. 0 or an error.
int ResolveHostTarget(const std::string& path, std::string& target, bool& exists) {
  exists = false;
  target = path;
  if (path.empty()) return ENOENT;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(info.st_mode)) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return errno == ENOENT ? HostDanglingLink : errno;
    target = real;
    std::free(real);
    if (stat(target.c_str(), &info) != 0) return errno;
  }
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return HostNotRegularFile;
  exists = true;
  return 0;
}

}  // namespace

int BeginHostReplacement(const std::string& path, HostReplacement& r) {
  DropHostReplacement(r);
  bool exists = false;
  if (int error = ResolveHostTarget(path, r.Target, exists)) return error;
  r.Exists = exists;
  struct stat old {};
  if (exists && stat(r.Target.c_str(), &old) != 0) return errno;
  if (exists && access(r.Target.c_str(), W_OK) != 0) return errno;
  int error = 0;
  if (!exists || old.st_nlink == 1) {
    error = OpenNewFile(DirectoryOf(r.Target), exists ? old.st_mode & 07777 : 0666, r);
    if (error == 0 && exists && !TakeOver(r.Fd, old)) {
      const std::string target = r.Target;
      DropHostReplacement(r);
      r.Target = target;
      r.Exists = true;
      error = EPERM;
    }
    if (error == 0) return 0;
    if (!exists || (error != EACCES && error != EPERM && error != EROFS)) return error;
  }
  return OpenInPlace(r.Target, old, r);
}

int WriteHostReplacement(HostReplacement& r, const void* data, size_t size) {
  if (r.Fd < 0) return EBADF;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (r.InPlace) {
    r.Held.insert(r.Held.end(), bytes, bytes + size);
    return 0;
  }
  const int error = WriteAll(r.Fd, bytes, size, 0, false);
  if (error != 0 && r.WriteError == 0) r.WriteError = error;
  return error;
}

int CommitHostReplacement(HostReplacement& r) {
  if (r.Fd < 0) return EBADF;
  int error = r.WriteError;
  if (!error && r.InPlace) {
    error = WithinFileSizeLimit(r.Held.size()) ? WriteAll(r.Fd, r.Held.data(), r.Held.size(), 0, true) : EFBIG;
    if (!error && ftruncate(r.Fd, static_cast<off_t>(r.Held.size())) != 0) error = errno;
    if (!error && fsync(r.Fd) != 0) error = errno;
  } else if (!error) {
    if (fsync(r.Fd) != 0) error = errno;
    if (!error) error = PutInPlace(r);
  }
  if (close(r.Fd) != 0 && !error && errno != EINTR) error = errno;
  r.Fd = -1;
  if (error == 0) {
    if (!r.InPlace) SyncDirectory(DirectoryOf(r.Target));
    r.Temporary.clear();
  }
  DropHostReplacement(r);
  return error;
}

void DropHostReplacement(HostReplacement& r) {
  if (r.Fd >= 0) close(r.Fd);
  if (!r.Temporary.empty()) unlink(r.Temporary.c_str());
  r = HostReplacement{};
}

int ReplaceHostFile(const std::string& path, const void* data, size_t size) {
  HostReplacement r;
  int error = BeginHostReplacement(path, r);
  if (!error) error = WriteHostReplacement(r, data, size);
  if (error) {
    DropHostReplacement(r);
    return error;
  }
  return CommitHostReplacement(r);
}

}  // namespace platform
