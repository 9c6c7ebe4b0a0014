#include "platform/dos/dosreplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/dos/doshost.h"

namespace platform {

namespace {

constexpr const char* TemporaryPrefix = ".~tessera-";
constexpr const char* TemporarySuffix = ".tmp";
constexpr const char* CopySuffix = ".tessera-old";

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A fresh hidden name; the leading dot keeps it out of DOS listings meanwhile. The random part
// keeps names that others planted in advance from using up the tries.
std::string TemporaryName() {
  static std::atomic<unsigned> counter{0};
  static const uint64_t salt = std::random_device{}() * 0x100000001ull ^ std::random_device{}();
  char random[17];
  std::snprintf(random, sizeof random, "%016llx",
                static_cast<unsigned long long>(salt ^ (counter++ * 0x9E3779B97F4A7C15ull)));
  return TemporaryPrefix + std::to_string(getpid()) + "-" + random + TemporarySuffix;
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A folder to work in by descriptor; one we may search but not read still takes new files.
int OpenFolder(const std::string& dir) {
  const std::string arg = HostArg(dir);
  int fd = open(arg.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = open(arg.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return fd;
}

// A process killed between naming its new file and renaming it leaves the file; so does one
// killed while it wrote a named one. Only our own pattern, only regular files, and only of a
// process that no longer runs (a live one, even of another user, answers the probe).
void RemoveStaleTemporaries(int dirFd) {
  const int listFd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = fdopendir(listFd);
  if (!dir) {
    close(listFd);
    return;
  }
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(dir)) {
    long pid = 0;
    if (!IsReplacementTemporary(entry->d_name, pid) || pid == getpid()) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    stale.emplace_back(entry->d_name);
  }
  closedir(dir);
  for (const std::string& name : stale) {
    struct stat info;
    if (fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      unlinkat(dirFd, name.c_str(), 0);
  }
}

// Links an unnamed file in at name, or fails with EEXIST when something is there.
int LinkUnnamed(int fd, int dirFd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

// A new file in the folder: unnamed where the host has them (they need /proc to be linked in
// later), else under a fresh hidden name, which temporary gets.
int OpenNewFile(int dirFd, mode_t mode, int& fd, std::string& temporary) {
#ifdef O_TMPFILE
  if (access("/proc/self/fd", X_OK) == 0) {
    fd = openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd >= 0) return 0;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
#endif
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TemporaryName();
    fd = openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      temporary = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Names a finished new file name, never replacing what is there: EEXIST then.
int NameNewFile(int fd, int dirFd, std::string& temporary, const std::string& name) {
  int error = 0;
  if (temporary.empty()) {
    error = LinkUnnamed(fd, dirFd, name);
  } else {
    error = linkat(dirFd, temporary.c_str(), dirFd, name.c_str(), 0) == 0 ? 0 : errno;
    if (error == 0) {
      unlinkat(dirFd, temporary.c_str(), 0);
      temporary.clear();
    }
  }
  return error;
}

bool ListAttributes(int fd, std::vector<std::string>& names) {
  names.clear();
  std::vector<char> buffer(1024);
  for (;;) {
    const ssize_t size = flistxattr(fd, buffer.data(), buffer.size());
    if (size >= 0) {
      for (ssize_t at = 0; at < size;) {
        names.emplace_back(buffer.data() + at);
        at += static_cast<ssize_t>(names.back().size()) + 1;
      }
      return true;
    }
    if (errno == ENOTSUP) return true;  // a file system without them
    if (errno != ERANGE || buffer.size() > (1u << 20)) return false;
    buffer.resize(buffer.size() * 4);
  }
}

// False when the attribute is not there or cannot be read.
bool ReadAttribute(int fd, const std::string& name, std::vector<char>& value) {
  for (size_t capacity = 256; capacity <= (1u << 20); capacity *= 4) {
    value.resize(capacity);
    const ssize_t size = fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (size >= 0) {
      value.resize(static_cast<size_t>(size));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

// The new file gets exactly the old one's extended attributes, its ACL included (which may also
// have come to the new file from the folder's default ACL). False when one cannot be given.
bool CopyAttributes(int from, int to) {
  std::vector<std::string> had, has;
  if (!ListAttributes(from, had) || !ListAttributes(to, has)) return false;
  for (const std::string& name : has)
    if (std::find(had.begin(), had.end(), name) == had.end() && fremovexattr(to, name.c_str()) != 0 && errno != ENODATA)
      return false;
  std::vector<char> value, present;
  for (const std::string& name : had) {
    if (!ReadAttribute(from, name, value)) return false;
    if (ReadAttribute(to, name, present) && present == value) continue;
    if (fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  return true;
}

// Gives the new file the old one's owner, group, attributes and permission bits; false when any
// cannot be had (only root may give a file away).
bool TakeOver(int fd, int oldFd, const struct stat& old) {
  if (oldFd < 0) return false;
  if (fchown(fd, old.st_uid, old.st_gid) != 0) {
    struct stat now;
    if (fstat(fd, &now) != 0 || now.st_uid != old.st_uid || now.st_gid != old.st_gid) return false;
  }
  if (!CopyAttributes(oldFd, fd)) return false;
  // Last: a change of owner may clear set-id bits, and the mode sets the ACL's mask as it was.
  return fchmod(fd, old.st_mode & 07777) == 0;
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

bool WithinFileSizeLimit(size_t size) {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  return size <= limit.rlim_cur;
}

int WriteAll(int fd, const uint8_t* bytes, size_t size) {
  const FileSizeSignalIgnored guard;
  size_t done = 0;
  while (done < size) {
    const ssize_t put = pwrite(fd, bytes + done, size - done, static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return ENOSPC;
    done += static_cast<size_t>(put);
  }
  return 0;
}

// The blocks for size bytes, taken before a byte is written, so that a full disk or a quota
// fails the save while nothing has changed. Hosts that cannot reserve are written to as they are.
int Reserve(int fd, size_t size, bool keepSize) {
  if (size == 0) return 0;
  int error = 0;
  {
    const FileSizeSignalIgnored guard;
    error = fallocate(fd, keepSize ? FALLOC_FL_KEEP_SIZE : 0, 0, static_cast<off_t>(size)) == 0 ? 0 : errno;
  }
  if (error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) return 0;
  return error;
}

int ReadWhole(int fd, std::vector<uint8_t>& bytes) {
  bytes.clear();
  uint8_t chunk[65536];
  for (off_t at = 0;;) {
    const ssize_t got = pread(fd, chunk, sizeof chunk, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    bytes.insert(bytes.end(), chunk, chunk + got);
    at += got;
  }
}

bool MakeFolders(const std::string& path) {
  if (path.empty() || path == "/") return true;
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  if (!MakeFolders(DirectoryOf(path))) return false;
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// Where copies of sets in folders we may not write go.
std::string StateFolder() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
    return std::string(state) + "/tessera";
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return std::string(home) + "/.local/state/tessera";
  return {};
}

// The synced whole copy of the old file that stands while it is rewritten in place.
struct SafetyCopy {
  int DirFd = -1;
  std::string Name;
};

int WriteCopyIn(int dirFd, const std::string& name, const std::vector<uint8_t>& old, SafetyCopy& copy) {
  int fd = -1;
  std::string temporary;
  int error = OpenNewFile(dirFd, 0600, fd, temporary);
  if (error == 0) error = Reserve(fd, old.size(), false);
  if (error == 0) error = WriteAll(fd, old.data(), old.size());
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (error == 0) {
    error = NameNewFile(fd, dirFd, temporary, name);
    // A copy left by a save cut short holds an older whole set: it stays until this one is done.
    if (error == EEXIST) {
      struct stat info;
      error = fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) ? 0 : EEXIST;
    }
  }
  if (!temporary.empty()) unlinkat(dirFd, temporary.c_str(), 0);
  close(fd);
  if (error) return error;
  fsync(dirFd);
  copy.DirFd = dup(dirFd);
  copy.Name = name;
  return copy.DirFd < 0 ? errno : 0;
}

int MakeSafetyCopy(HostReplacement& r, SafetyCopy& copy) {
  if (r.OldFd < 0) return EACCES;  // what cannot be read cannot be kept
  std::vector<uint8_t> old;
  if (int error = ReadWhole(r.OldFd, old)) return error;
  int error = WriteCopyIn(r.DirFd, r.Name + CopySuffix, old, copy);
  if (error != EACCES && error != EPERM && error != EROFS) return error;
  const std::string state = StateFolder();
  if (state.empty() || !MakeFolders(state)) return error;
  int stateFd = OpenFolder(state);
  if (stateFd < 0) return error;
  RemoveStaleTemporaries(stateFd);
  const std::string name = r.Name + "-" + std::to_string(r.OldDevice) + "-" + std::to_string(r.OldInode) + CopySuffix;
  error = WriteCopyIn(stateFd, name, old, copy);
  close(stateFd);
  return error;
}

void RemoveSafetyCopy(SafetyCopy& copy) {
  if (copy.DirFd < 0) return;
  unlinkat(copy.DirFd, copy.Name.c_str(), 0);
  CloseFd(copy.DirFd);
}

int CommitInPlace(HostReplacement& r) {
  const size_t size = r.Held.size();
  if (!WithinFileSizeLimit(size)) return EFBIG;  // cut short, it would leave the old file half new
  if (int error = Reserve(r.Fd, size, true)) return error;
  SafetyCopy copy;
  if (int error = MakeSafetyCopy(r, copy)) return error;
  int error = WriteAll(r.Fd, r.Held.data(), size);
  if (!error && ftruncate(r.Fd, static_cast<off_t>(size)) != 0) error = errno;
  if (!error && fsync(r.Fd) != 0) error = errno;
  if (!error) {
    RemoveSafetyCopy(copy);
  } else {
    CloseFd(copy.DirFd);  // the old file may be touched: its copy stays for the user
  }
  return error;
}

// Puts the flushed new file in place of Target.
int PutInPlace(HostReplacement& r) {
  if (!r.Temporary.empty()) return renameat(r.DirFd, r.Temporary.c_str(), r.DirFd, r.Name.c_str()) == 0 ? 0 : errno;
  if (!r.Exists) {
    int error = LinkUnnamed(r.Fd, r.DirFd, r.Name);
    if (error != EEXIST) return error;
  }
  // No link can replace a name: the file gets a name of its own first, then takes Target's.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TemporaryName();
    int error = LinkUnnamed(r.Fd, r.DirFd, name);
    if (error == EEXIST) continue;
    if (error) return error;
    r.Temporary = name;
    return renameat(r.DirFd, name.c_str(), r.DirFd, r.Name.c_str()) == 0 ? 0 : errno;
  }
  return EEXIST;
}

int CommitByRename(HostReplacement& r) {
  int error = Reserve(r.Fd, r.Held.size(), false);
  if (!error) error = WriteAll(r.Fd, r.Held.data(), r.Held.size());
  if (!error && ftruncate(r.Fd, static_cast<off_t>(r.Held.size())) != 0) error = errno;
  if (!error && fsync(r.Fd) != 0) error = errno;
  if (!error) error = PutInPlace(r);
  if (!error) {
    r.Temporary.clear();
    // Some file systems cannot sync a folder, and the rename has happened either way; but an I/O
    // error means the new name may never reach the disk (in a browser: its storage), and the save
    // must not be reported done.
    if (fsync(r.DirFd) != 0 && errno == EIO) error = EIO;
  }
  return error;
}

int OpenInPlace(HostReplacement& r) {
  r.Fd = openat(r.DirFd, r.Name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (r.Fd < 0) return errno == ELOOP ? HostFileChanged : errno;
  struct stat now;
  if (fstat(r.Fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != r.OldDevice || now.st_ino != r.OldInode) {
    CloseFd(r.Fd);
    return HostFileChanged;
  }
  fcntl(r.Fd, F_SETFL, fcntl(r.Fd, F_GETFL) & ~O_NONBLOCK);
  r.InPlace = true;
  return 0;
}

// r.DirFd and r.Name are set; old is what stands at the name when r.Exists.
int Begin(HostReplacement& r, const struct stat& old) {
  RemoveStaleTemporaries(r.DirFd);
  if (r.Exists) {
    r.OldDevice = old.st_dev;
    r.OldInode = old.st_ino;
    if (faccessat(r.DirFd, r.Name.c_str(), W_OK, 0) != 0) return errno;
    r.OldFd = openat(r.DirFd, r.Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat now;
    if (r.OldFd >= 0 && (fstat(r.OldFd, &now) != 0 || now.st_dev != old.st_dev || now.st_ino != old.st_ino))
      return HostFileChanged;
  }
  if (!r.Exists || old.st_nlink == 1) {
    int error = OpenNewFile(r.DirFd, r.Exists ? old.st_mode & 07777 : 0666, r.Fd, r.Temporary);
    if (error == 0 && r.Exists && !TakeOver(r.Fd, r.OldFd, old)) {
      CloseFd(r.Fd);
      if (!r.Temporary.empty()) unlinkat(r.DirFd, r.Temporary.c_str(), 0);
      r.Temporary.clear();
      error = EPERM;
    }
    if (error == 0) return 0;
    if (!r.Exists || (error != EACCES && error != EPERM && error != EROFS)) return error;
  }
  return OpenInPlace(r);
}

// What stands at r.Name in r.DirFd: 0 with Exists set for a regular file, or why it cannot be written.
int LookAtName(HostReplacement& r, struct stat& old, bool followedLink) {
  if (fstatat(r.DirFd, r.Name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(old.st_mode)) return followedLink ? HostFileChanged : HostNotRegularFile;
  if (S_ISDIR(old.st_mode)) return EISDIR;
  if (!S_ISREG(old.st_mode)) return HostNotRegularFile;
  r.Exists = true;
  return 0;
}

}  // namespace

bool IsReplacementTemporary(const std::string& name, long& pid) {
  const std::string prefix = TemporaryPrefix, suffix = TemporarySuffix;
  if (name.size() < prefix.size() + suffix.size() + 18 || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const size_t dash = middle.find('-');
  if (dash == std::string::npos || dash == 0 || dash > 9 || middle[0] == '0' || middle.size() - dash - 1 != 16)
    return false;
  for (size_t i = 0; i < middle.size(); ++i) {
    const char c = middle[i];
    if (i < dash ? !(c >= '0' && c <= '9') : i > dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return false;
  }
  pid = std::strtol(middle.substr(0, dash).c_str(), nullptr, 10);
  return pid > 0;
}

namespace {

// Where path leads when written: itself, or the file a link at path points at. 0 or an error.
int ResolveHostTarget(const std::string& path, std::string& target, bool& exists) {
  exists = false;
  target = path;
  if (path.empty()) return ENOENT;
  struct stat info;
  if (lstat(HostArg(path).c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(info.st_mode)) {
    if (int error = ResolveHostLink(path, target)) return error;
    if (stat(HostArg(target).c_str(), &info) != 0) return errno;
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
  std::string target;
  if (int error = ResolveHostTarget(path, target, exists)) return error;
  r.Dir = DirectoryOf(target);
  r.Name = BaseOf(target);
  r.DirFd = OpenFolder(r.Dir);
  if (r.DirFd < 0) return errno;
  struct stat old {};
  if (int error = LookAtName(r, old, false)) return error;
  return Begin(r, old);
}

int BeginHostReplacementOf(const HostFileId& id, HostReplacement& r) {
  DropHostReplacement(r);
  if (!id.Known()) return ENOENT;
  r.Dir = id.Dir;
  r.Name = id.Name;
  r.DirFd = OpenFolder(id.Dir);
  if (r.DirFd < 0) return errno;
  struct stat info {};
  if (fstat(r.DirFd, &info) != 0) return errno;
  if (info.st_dev != id.DirDevice || info.st_ino != id.DirInode) return HostFileChanged;
  if (int error = LookAtName(r, info, true)) return error;
  if (r.Exists && (info.st_dev != id.Device || info.st_ino != id.Inode)) return HostFileChanged;
  return Begin(r, info);
}

int WriteHostReplacement(HostReplacement& r, const void* data, size_t size) {
  if (r.Fd < 0) return EBADF;
  const auto* bytes = static_cast<const uint8_t*>(data);
  r.Held.insert(r.Held.end(), bytes, bytes + size);
  return 0;
}

int CommitHostReplacement(HostReplacement& r) {
  if (r.Fd < 0) return EBADF;
  int error = r.InPlace ? CommitInPlace(r) : CommitByRename(r);
  HostFileId written;
  struct stat info;
  if (!error && fstat(r.Fd, &info) == 0) {
    written.Dir = r.Dir;
    written.Name = r.Name;
    written.Device = info.st_dev;
    written.Inode = info.st_ino;
    if (fstat(r.DirFd, &info) == 0) {
      written.DirDevice = info.st_dev;
      written.DirInode = info.st_ino;
    }
  }
  if (close(r.Fd) != 0 && !error && errno != EINTR) error = errno;
  r.Fd = -1;
  DropHostReplacement(r);
  if (!error) r.Written = written;
  return error;
}

void DropHostReplacement(HostReplacement& r) {
  CloseFd(r.Fd);
  CloseFd(r.OldFd);
  if (!r.Temporary.empty() && r.DirFd >= 0) unlinkat(r.DirFd, r.Temporary.c_str(), 0);
  CloseFd(r.DirFd);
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

HostFileId IdentifyHostFile(int fd, const std::string& hostPath) {
  HostFileId id;
  struct stat info;
  if (fstat(fd, &info) != 0) return id;
  const std::string dir = DirectoryOf(hostPath);
  struct stat dirInfo;
  if (stat(HostArg(dir).c_str(), &dirInfo) != 0) return id;
  id.Dir = dir;
  id.Name = BaseOf(hostPath);
  id.Device = info.st_dev;
  id.Inode = info.st_ino;
  id.DirDevice = dirInfo.st_dev;
  id.DirInode = dirInfo.st_ino;
  return id;
}

}  // namespace platform
