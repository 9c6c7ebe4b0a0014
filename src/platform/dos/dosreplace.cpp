#include "platform/dos/dosreplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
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
#include <cstring>
#include <mutex>
#include <random>

#include "platform/dos/doshost.h"

#if __has_include(<linux/fs.h>) && !defined(__EMSCRIPTEN__)
#include <linux/fs.h>
#define TESSERA_HAS_INODE_FLAGS 1
#endif

namespace platform {

namespace {

constexpr const char* TemporaryPrefix = ".~tessera-";
constexpr const char* TemporarySuffix = ".tmp";
constexpr const char* CopySuffix = ".tessera-old";
constexpr int CopyNames = 9;     // NAME.tessera-old, then .2 ... .9
constexpr size_t NameMax = 255;  // bytes of one name on the hosts we know
#ifdef __EMSCRIPTEN__
constexpr bool LocksReachEveryProcess = false;
#else
constexpr bool LocksReachEveryProcess = true;
#endif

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

// Closes a descriptor when it goes out of scope.
struct FdCloser {
  int& Fd;
  ~FdCloser() { CloseFd(Fd); }
};

// A folder to work in by descriptor; one we may search but not read still takes new files.
int OpenFolder(const std::string& dir) {
  const std::string arg = HostArg(dir);
  int fd = open(arg.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = open(arg.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return fd;
}

// The exclusive lock of a save's own files. A save holds its locks for milliseconds, so a
// moment's wait tells a live one from one that was cut short. A host without locks has nothing to
// keep apart.
enum class LockWait { Briefly, Never };
int Lock(int fd, LockWait wait) {
  for (int tries = 0;; ++tries) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return 0;
    if (wait == LockWait::Never || tries >= 200) return EBUSY;
    usleep(10000);
  }
}

uint64_t Nanoseconds(int64_t seconds, int64_t nanoseconds) {
  return static_cast<uint64_t>(seconds) * 1000000000ull + static_cast<uint64_t>(nanoseconds);
}

// The birth time of the file fd, 0 where the host keeps none.
uint64_t BirthOf(int fd) {
#if defined(STATX_BTIME) && !defined(__EMSCRIPTEN__)
  struct statx info {};
  if (statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &info) == 0 && (info.stx_mask & STATX_BTIME) &&
      (info.stx_btime.tv_sec != 0 || info.stx_btime.tv_nsec != 0))
    return Nanoseconds(info.stx_btime.tv_sec, info.stx_btime.tv_nsec);
#else
  (void)fd;
#endif
  return 0;
}

// What tells a file from a later one given its inode number: its birth, else its last change.
uint64_t StampOf(int fd, const struct stat& info) {
  if (const uint64_t birth = BirthOf(fd)) return birth;
  return Nanoseconds(info.st_ctim.tv_sec, info.st_ctim.tv_nsec);
}

// A folder that keeps every name put in it: nothing made there can be removed or renamed.
bool IsAppendOnly(int fd) {
#ifdef TESSERA_HAS_INODE_FLAGS
  int flags = 0;
  return ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
#else
  (void)fd;
  return false;
#endif
}

// A process killed between naming its new file and renaming it leaves the file; so does one
// killed while it wrote a named one. Only our own pattern, only regular files, and only when no
// process holds the file's lock: its maker holds it from the moment the file exists until it is
// gone, whatever process or namespace it runs in.
void RemoveStaleTemporaries(int dirFd) {
  const int listFd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = fdopendir(listFd);
  if (!dir) {
    close(listFd);
    return;
  }
  std::vector<std::string> candidates;
  while (const dirent* entry = readdir(dir)) {
    long pid = 0;
    if (!IsReplacementTemporary(entry->d_name, pid)) continue;
    // In a browser every tab has a file system of its own, which no other tab's lock reaches: there
    // a tab's number stands for its process, and an open tab answers the probe.
    if (!LocksReachEveryProcess && (pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH))
      continue;
    candidates.emplace_back(entry->d_name);
  }
  closedir(dir);
  for (const std::string& name : candidates) {
    int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    const FdCloser closer{fd};
    struct stat held, named;
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || Lock(fd, LockWait::Never) != 0) continue;
    // Removed while locked: its maker, once it has the lock, sees the file gone and makes another.
    if (fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
      unlinkat(dirFd, name.c_str(), 0);
  }
}

// What the writes of a batch share: each folder it has written into, held open from its first
// write so that its end's sync reports every failure since.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
constexpr bool HostSyncsFileSystems = true;
#else
constexpr bool HostSyncsFileSystems = false;  // without syncfs, every write syncs its own
#endif
struct BatchFolder {
  uint64_t Device = 0, Inode = 0;
  int Fd = -1;
  std::string Dir;
  bool Unsynced = false;
};
struct Batch {
  std::mutex Held;
  int Depth = 0;
  std::vector<BatchFolder> Folders;
};
Batch& TheBatch() {
  static Batch batch;
  return batch;
}

// Whether a write into dirFd starts by sweeping it; a new file's write (fresh) is told in
// r.Batched whether the batch syncs it.
bool SweepDue(HostReplacement& r, bool fresh) {
  Batch& batch = TheBatch();
  const std::lock_guard held(batch.Held);
  if (batch.Depth == 0) return true;
  struct stat dir;
  if (fstat(r.DirFd, &dir) != 0) return true;
  for (BatchFolder& folder : batch.Folders)
    if (folder.Device == dir.st_dev && folder.Inode == dir.st_ino) {
      r.Batched = fresh && HostSyncsFileSystems;
      folder.Unsynced |= r.Batched;
      return false;
    }
  const int fd = fcntl(r.DirFd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return true;  // then it is swept again next time, and each write syncs its own
  r.Batched = fresh && HostSyncsFileSystems;
  batch.Folders.push_back(BatchFolder{dir.st_dev, dir.st_ino, fd, r.Dir, r.Batched});
  return true;
}

// Links an unnamed file in at name, or fails with EEXIST when something is there.
int LinkUnnamed(int fd, int dirFd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

// A new file in the folder, locked: unnamed where the host has them (they need /proc to be linked
// in later), else, when named allows, under a fresh hidden name, which temporary gets.
int OpenNewFile(int dirFd, mode_t mode, int& fd, std::string& temporary, bool named = true) {
#ifdef O_TMPFILE
  static std::atomic<bool> procSeen{false};  // /proc, once there, stays for the process's life
  if (procSeen || access("/proc/self/fd", X_OK) == 0) {
    procSeen = true;
    fd = openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd >= 0) {
      flock(fd, LOCK_EX);
      return 0;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
#endif
  if (!named) return EPERM;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TemporaryName();
    fd = openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    struct stat info;
    if (flock(fd, LOCK_EX) == 0 && fstat(fd, &info) == 0 && info.st_nlink == 0) {
      CloseFd(fd);  // taken for a dead save's file in the moment before the lock
      continue;
    }
    temporary = name;
    return 0;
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

int WriteAt(int fd, const uint8_t* bytes, size_t size, uint64_t offset) {
  const FileSizeSignalIgnored guard;
  size_t done = 0;
  while (done < size) {
    const ssize_t put = pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return ENOSPC;
    done += static_cast<size_t>(put);
  }
  return 0;
}

// The blocks for size bytes, taken before a byte is written, so that a full disk or a quota
// fails the save while nothing has changed; the file's size stays or becomes size. reserved tells
// whether the host could.
enum class FileSize { Grows, Kept };
int Reserve(int fd, uint64_t size, FileSize after, bool& reserved) {
  reserved = true;
  if (size == 0) return 0;
  int error = 0;
  {
    const FileSizeSignalIgnored guard;
    error =
        fallocate(fd, after == FileSize::Kept ? FALLOC_FL_KEEP_SIZE : 0, 0, static_cast<off_t>(size)) == 0 ? 0 : errno;
  }
  if (error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) {
    reserved = false;
    return 0;
  }
  return error;
}

// FNV-1a: enough to tell the contents of one file apart, not a defence.
struct Digest {
  uint64_t Value = 0xcbf29ce484222325ull;
  void Add(const uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) Value = (Value ^ bytes[i]) * 0x100000001b3ull;
  }
};

uint64_t DigestOf(const std::string& text) {
  Digest digest;
  digest.Add(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return digest.Value;
}

constexpr size_t ChunkSize = 8192;

// Copies the first size bytes of from into to at the same places, a chunk at a time; to may be -1 to take
// the digest alone. EIO when from is shorter.
int StreamBytes(int from, int to, uint64_t size, Digest& digest) {
  uint8_t chunk[ChunkSize];
  for (uint64_t at = 0; at < size;) {
    const ssize_t got =
        pread(from, chunk, static_cast<size_t>(std::min<uint64_t>(sizeof chunk, size - at)), static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO;
    digest.Add(chunk, static_cast<size_t>(got));
    if (to >= 0)
      if (int error = WriteAt(to, chunk, static_cast<size_t>(got), at)) return error;
    at += static_cast<uint64_t>(got);
  }
  return 0;
}

bool MakeFolders(const std::string& path) {
  if (path.empty() || path == "/") return true;
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  if (!MakeFolders(DirectoryOf(path))) return false;
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// Where copies of files in folders that cannot keep them go.
std::string StateFolder() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
    return std::string(state) + "/tessera";
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return std::string(home) + "/.local/state/tessera";
  return {};
}

// The name of copy number k (1 to CopyNames) of the file stem; a stem too long for the host is
// cut and given the digest of the whole, so that any name fits.
std::string CopyName(const std::string& stem, int k) {
  const std::string suffix = std::string(CopySuffix) + (k > 1 ? "." + std::to_string(k) : "");
  const size_t room = NameMax - std::strlen(CopySuffix) - 2;
  if (stem.size() <= room) return stem + suffix;
  char digest[18];
  std::snprintf(digest, sizeof digest, "~%016llx", static_cast<unsigned long long>(DigestOf(stem)));
  return stem.substr(0, room - 17) + digest + suffix;
}

bool IsCopyName(const std::string& name) {
  const std::string suffix = CopySuffix;
  size_t at = name.rfind(suffix);
  if (at == std::string::npos || at == 0) return false;
  const std::string rest = name.substr(at + suffix.size());
  return rest.empty() || (rest.size() == 2 && rest[0] == '.' && rest[1] >= '2' && rest[1] < '0' + CopyNames + 1);
}

std::string StateStem(const std::string& name, uint64_t device, uint64_t inode) {
  return name + "-" + std::to_string(device) + "-" + std::to_string(inode);
}

// What a copy guards, written after the old bytes: [name][magic][fields][name length][check].
struct CopyRecord {
  std::string Name;
  uint64_t OldSize = 0, OldDigest = 0, NewSize = 0, NewDigest = 0;
  uint64_t Device = 0, Inode = 0, Birth = 0, DirDevice = 0, DirInode = 0;
};

constexpr char RecordMagic[16] = "tessera copy 1\n";
constexpr size_t RecordFields = 9;
constexpr size_t RecordTail = sizeof RecordMagic + (RecordFields + 2) * 8;

void PutNumber(std::string& out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

uint64_t TakeNumber(const uint8_t* bytes) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

std::string Encode(const CopyRecord& record) {
  std::string out = record.Name;
  out.append(RecordMagic, sizeof RecordMagic);
  for (uint64_t value : {record.OldSize, record.OldDigest, record.NewSize, record.NewDigest, record.Device,
                         record.Inode, record.Birth, record.DirDevice, record.DirInode})
    PutNumber(out, value);
  PutNumber(out, record.Name.size());
  PutNumber(out, DigestOf(out));
  return out;
}

// The record at the end of the copy fd of size bytes; false when there is no whole one.
bool ReadRecord(int fd, uint64_t size, CopyRecord& record) {
  if (size < RecordTail) return false;
  uint8_t tail[RecordTail];
  if (pread(fd, tail, RecordTail, static_cast<off_t>(size - RecordTail)) != static_cast<ssize_t>(RecordTail))
    return false;
  if (std::memcmp(tail, RecordMagic, sizeof RecordMagic) != 0) return false;
  uint64_t values[RecordFields + 2];
  for (size_t i = 0; i < RecordFields + 2; ++i) values[i] = TakeNumber(tail + sizeof RecordMagic + 8 * i);
  const size_t nameSize = static_cast<size_t>(values[RecordFields]);
  if (nameSize == 0 || nameSize > NameMax || values[0] + nameSize + RecordTail != size) return false;
  std::string name(nameSize, '\0');
  if (pread(fd, name.data(), nameSize, static_cast<off_t>(values[0])) != static_cast<ssize_t>(nameSize)) return false;
  record = CopyRecord{name,      values[0], values[1], values[2], values[3],
                      values[4], values[5], values[6], values[7], values[8]};
  return Encode(record) == name + std::string(reinterpret_cast<const char*>(tail), RecordTail);
}

// Removes the copy fd at name in dirFd, when the name still leads to it.
void RemoveCopy(int dirFd, const std::string& name, int fd) {
  struct stat held, named;
  if (fstat(fd, &held) == 0 && fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      held.st_dev == named.st_dev && held.st_ino == named.st_ino && unlinkat(dirFd, name.c_str(), 0) == 0)
    fsync(dirFd);
}

// Looks at the copy copyName in copyDirFd and, when it guards a file of setDirFd (Name only, when
// given), makes that file whole: see the header.
int RestoreFromCopy(int copyDirFd, const std::string& copyName, int setDirFd, const std::string* onlyName) {
  int copyFd = openat(copyDirFd, copyName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (copyFd < 0) return 0;
  const FdCloser closeCopy{copyFd};
  struct stat copy;
  if (fstat(copyFd, &copy) != 0 || !S_ISREG(copy.st_mode) || copy.st_nlink != 1) return 0;
  // A copy is whole before it has its name, so its record can be read before its lock is had.
  CopyRecord record;
  if (!ReadRecord(copyFd, static_cast<uint64_t>(copy.st_size), record)) return 0;
  if (onlyName && record.Name != *onlyName) return 0;
  struct stat dir, set;
  if (fstat(setDirFd, &dir) != 0 || dir.st_dev != record.DirDevice || dir.st_ino != record.DirInode) return 0;
  if (fstatat(setDirFd, record.Name.c_str(), &set, AT_SYMLINK_NOFOLLOW) != 0) return 0;  // gone: the copy stays
  if (!S_ISREG(set.st_mode) || set.st_dev != record.Device || set.st_ino != record.Inode) return 0;
  if (copy.st_uid != geteuid() && copy.st_uid != set.st_uid && copy.st_uid != 0) return 0;
  if (int error = Lock(copyFd, LockWait::Briefly)) return error;
  if (fstat(copyFd, &copy) != 0 || copy.st_nlink != 1) return 0;  // its save has finished meanwhile
  Digest kept;
  if (StreamBytes(copyFd, -1, record.OldSize, kept) != 0 || kept.Value != record.OldDigest) return 0;

  bool writable = true;
  int setFd = openat(setDirFd, record.Name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (setFd < 0) {
    writable = false;
    setFd = openat(setDirFd, record.Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  }
  if (setFd < 0) return HostTornFile;  // what cannot be read cannot be known whole
  const FdCloser closeSet{setFd};
  if (fstat(setFd, &set) != 0 || set.st_ino != record.Inode || (record.Birth != 0 && BirthOf(setFd) != record.Birth))
    return 0;
  Digest now;
  const uint64_t size = static_cast<uint64_t>(set.st_size);
  if (StreamBytes(setFd, -1, size, now) != 0) return HostTornFile;
  const bool whole = (size == record.NewSize && now.Value == record.NewDigest) ||
                     (size == record.OldSize && now.Value == record.OldDigest);
  if (!whole) {
    if (!writable) return HostTornFile;
    Digest put, back;
    if (StreamBytes(copyFd, setFd, record.OldSize, put) != 0 ||
        ftruncate(setFd, static_cast<off_t>(record.OldSize)) != 0 || fsync(setFd) != 0 ||
        StreamBytes(setFd, -1, record.OldSize, back) != 0 || back.Value != record.OldDigest)
      return HostTornFile;
  }
  RemoveCopy(copyDirFd, copyName, copyFd);
  return 0;
}

int OpenStateFolder() {
  const std::string state = StateFolder();
  return state.empty() ? -1 : OpenFolder(state);
}

// Every copy that may guard the file name in dirFd, by the names a save gives them.
int RestoreFile(int dirFd, const std::string& name) {
  struct stat set;
  if (fstatat(dirFd, name.c_str(), &set, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(set.st_mode)) return 0;
  for (int k = 1; k <= CopyNames; ++k)
    if (int error = RestoreFromCopy(dirFd, CopyName(name, k), dirFd, &name)) return error;
  int stateFd = OpenStateFolder();
  if (stateFd < 0) return 0;
  const FdCloser closer{stateFd};
  const std::string stem = StateStem(name, set.st_dev, set.st_ino);
  for (int k = 1; k <= CopyNames; ++k)
    if (int error = RestoreFromCopy(stateFd, CopyName(stem, k), dirFd, &name)) return error;
  return 0;
}

std::vector<std::string> CopiesIn(int dirFd) {
  std::vector<std::string> found;
  const int listFd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return found;
  DIR* dir = fdopendir(listFd);
  if (!dir) {
    close(listFd);
    return found;
  }
  while (const dirent* entry = readdir(dir))
    if (IsCopyName(entry->d_name)) found.emplace_back(entry->d_name);
  closedir(dir);
  return found;
}

// The synced whole copy of the old file that stands, locked, while it is rewritten in place.
struct SafetyCopy {
  int Fd = -1, DirFd = -1;
  std::string Name;
};

void DropCopy(SafetyCopy& copy) {
  CloseFd(copy.Fd);
  CloseFd(copy.DirFd);
}

void RemoveSafetyCopy(SafetyCopy& copy) {
  if (copy.Fd >= 0) RemoveCopy(copy.DirFd, copy.Name, copy.Fd);
  DropCopy(copy);
}

int WriteCopyIn(int dirFd, const std::string& stem, HostReplacement& r, const struct stat& old, CopyRecord& record,
                SafetyCopy& copy) {
  int fd = -1;
  std::string temporary;
  int error = OpenNewFile(dirFd, 0600, fd, temporary);
  if (error) return error;
  // The copy is the owner's as the file is, where we may give it; its permission bits are the file's.
  [[maybe_unused]] const int owned = fchown(fd, old.st_uid, old.st_gid);
  [[maybe_unused]] const int moded = fchmod(fd, old.st_mode & 0777);
  bool reserved = false;
  const uint64_t size = static_cast<uint64_t>(old.st_size);
  error = Reserve(fd, size + record.Name.size() + RecordTail, FileSize::Grows, reserved);
  Digest digest;
  if (!error) error = StreamBytes(r.OldFd, fd, size, digest);
  if (!error) {
    record.OldSize = size;
    record.OldDigest = digest.Value;
    const std::string encoded = Encode(record);
    error = WriteAt(fd, reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size(), size);
  }
  if (!error && fsync(fd) != 0) error = errno;
  std::string name;
  for (int k = 1; !error && k <= CopyNames + 1; ++k) {
    if (k > CopyNames) {
      error = EEXIST;
      break;
    }
    name = CopyName(stem, k);
    error = NameNewFile(fd, dirFd, temporary, name);
    if (error != EEXIST) break;
    error = 0;  // another file has that name: never ours to take
  }
  if (!temporary.empty()) unlinkat(dirFd, temporary.c_str(), 0);
  if (error) {
    close(fd);
    return error;
  }
  fsync(dirFd);
  copy.Fd = fd;
  copy.DirFd = dup(dirFd);
  copy.Name = name;
  if (copy.DirFd < 0) {
    error = errno;
    unlinkat(dirFd, name.c_str(), 0);
    DropCopy(copy);
  }
  return error;
}

int MakeSafetyCopy(HostReplacement& r, const struct stat& old, SafetyCopy& copy) {
  if (r.OldFd < 0) return EACCES;  // what cannot be read cannot be kept
  struct stat dir {};
  if (fstat(r.DirFd, &dir) != 0) return errno;
  Digest fresh;
  fresh.Add(r.Held.data(), r.Held.size());
  CopyRecord record{r.Name,
                    0,
                    0,
                    r.Held.size(),
                    fresh.Value,
                    static_cast<uint64_t>(old.st_dev),
                    static_cast<uint64_t>(old.st_ino),
                    BirthOf(r.OldFd),
                    static_cast<uint64_t>(dir.st_dev),
                    static_cast<uint64_t>(dir.st_ino)};
  // A copy beside the file could not be removed again in a folder that keeps every name.
  int error = IsAppendOnly(r.DirFd) ? EPERM : WriteCopyIn(r.DirFd, r.Name, r, old, record, copy);
  if (error != EACCES && error != EPERM && error != EROFS) return error;
  const std::string state = StateFolder();
  if (state.empty() || !MakeFolders(state)) return error;
  int stateFd = OpenFolder(state);
  if (stateFd < 0) return error;
  const FdCloser closer{stateFd};
  RemoveStaleTemporaries(stateFd);
  return WriteCopyIn(stateFd, StateStem(r.Name, old.st_dev, old.st_ino), r, old, record, copy);
}

// Puts the old bytes back from the copy; true when the file is the old one again.
bool PutBack(const SafetyCopy& copy, int fd, uint64_t size) {
  Digest ignored;
  return StreamBytes(copy.Fd, fd, size, ignored) == 0 && ftruncate(fd, static_cast<off_t>(size)) == 0 && fsync(fd) == 0;
}

int CommitInPlace(HostReplacement& r) {
  const size_t size = r.Held.size();
  if (!WithinFileSizeLimit(size)) return EFBIG;  // cut short, it would leave the old file half new
  // One rewrite of a file at a time, and none while a copy of an earlier one is left.
  if (int error = Lock(r.Fd, LockWait::Briefly)) return error;
  if (int error = RestoreFile(r.DirFd, r.Name)) return error;
  struct stat old;
  if (fstat(r.Fd, &old) != 0) return errno;
  if (old.st_ino != r.OldInode) return HostFileChanged;
  const uint64_t oldSize = static_cast<uint64_t>(old.st_size);
  bool reserved = false;
  int error = Reserve(r.Fd, size, FileSize::Kept, reserved);
  // Without a reservation, the blocks the old file has are the room it is known to have.
  if (!error && !reserved && static_cast<uint64_t>(old.st_blocks) * 512 < oldSize) error = ENOSPC;
  SafetyCopy copy;
  if (!error) error = MakeSafetyCopy(r, old, copy);
  if (error) {
    [[maybe_unused]] const int released = ftruncate(r.Fd, old.st_size);  // what the reservation took
    return error;
  }
  if (!reserved && size > oldSize) {
    // The part beyond the old end first: cut back, it leaves the old bytes as they were.
    const auto end = static_cast<size_t>(oldSize);  // below size, so a size_t
    error = WriteAt(r.Fd, r.Held.data() + end, size - end, oldSize);
    if (!error && fsync(r.Fd) != 0) error = errno;
    if (error) {
      if (ftruncate(r.Fd, old.st_size) == 0 && fsync(r.Fd) == 0)
        RemoveSafetyCopy(copy);
      else
        DropCopy(copy);
      return error;
    }
  }
  error = WriteAt(r.Fd, r.Held.data(), reserved ? size : static_cast<size_t>(std::min<uint64_t>(size, oldSize)), 0);
  if (!error && ftruncate(r.Fd, static_cast<off_t>(size)) != 0) error = errno;
  if (!error && fsync(r.Fd) != 0) error = errno;
  if (!error || PutBack(copy, r.Fd, oldSize))
    RemoveSafetyCopy(copy);
  else
    DropCopy(copy);  // the file may be torn: its copy stays, and the next touch puts it back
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
  bool reserved = false;
  int error = Reserve(r.Fd, r.Held.size(), FileSize::Grows, reserved);
  if (!error) error = WriteAt(r.Fd, r.Held.data(), r.Held.size(), 0);
  if (!error && ftruncate(r.Fd, static_cast<off_t>(r.Held.size())) != 0) error = errno;
  if (!error && r.Batched) {
    // The batch syncs it at its end; a file that took the name meanwhile is replaced as any other.
    error = NameNewFile(r.Fd, r.DirFd, r.Temporary, r.Name);
    if (error != EEXIST) return error;
    error = 0;
  }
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
  if (SweepDue(r, !r.Exists)) RemoveStaleTemporaries(r.DirFd);
  if (r.Exists) {
    // A file whose last save was cut short is made whole before anything else touches it.
    if (int error = RestoreFile(r.DirFd, r.Name)) return error;
    r.OldDevice = old.st_dev;
    r.OldInode = old.st_ino;
    if (faccessat(r.DirFd, r.Name.c_str(), W_OK, 0) != 0) return errno;
    r.OldFd = openat(r.DirFd, r.Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat now;
    if (r.OldFd >= 0 && (fstat(r.OldFd, &now) != 0 || now.st_dev != old.st_dev || now.st_ino != old.st_ino))
      return HostFileChanged;
  }
  // In a folder that keeps every name, only an unnamed new file leaves nothing behind.
  const bool appendOnly = IsAppendOnly(r.DirFd);
  if (!r.Exists || (old.st_nlink == 1 && !appendOnly)) {
    int error = OpenNewFile(r.DirFd, r.Exists ? old.st_mode & 07777 : 0666, r.Fd, r.Temporary, !appendOnly);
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
// Expecting a known file, a link in its place means it was changed since.
enum class Expecting { AnyFile, KnownFile };
int LookAtName(HostReplacement& r, struct stat& old, Expecting expecting) {
  if (fstatat(r.DirFd, r.Name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(old.st_mode)) return expecting == Expecting::KnownFile ? HostFileChanged : HostNotRegularFile;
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
  if (int error = LookAtName(r, old, Expecting::AnyFile)) return error;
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
  if (int error = LookAtName(r, info, Expecting::KnownFile)) return error;
  if (r.Exists && (info.st_dev != id.Device || info.st_ino != id.Inode)) return HostFileChanged;
  if (r.Exists && id.Stamp != 0) {
    // The same numbers may be a new file's that was given the freed inode.
    int fd = openat(r.DirFd, r.Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) fd = openat(r.DirFd, r.Name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    const FdCloser closer{fd};
    struct stat now;
    if (fd < 0 || fstat(fd, &now) != 0 || now.st_ino != id.Inode || StampOf(fd, now) != id.Stamp)
      return HostFileChanged;
  }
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
    written.Stamp = StampOf(r.Fd, info);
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

HostWriteBatch::HostWriteBatch() {
  Batch& batch = TheBatch();
  const std::lock_guard held(batch.Held);
  ++batch.Depth;
}

HostWriteBatch::~HostWriteBatch() {
  std::string ignored;
  if (Open) Finish(ignored);
}

int HostWriteBatch::Finish(std::string& failedDir) {
  if (!Open) return 0;
  Open = false;
  Batch& batch = TheBatch();
  const std::lock_guard held(batch.Held);
  if (--batch.Depth > 0) return 0;
  int error = 0;
  std::vector<uint64_t> synced;  // the devices whose file systems are synced
  for (BatchFolder& folder : batch.Folders) {
    if (folder.Unsynced && !error) {
      int failed = 0;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
      if (std::find(synced.begin(), synced.end(), folder.Device) == synced.end()) {
        if (syncfs(folder.Fd) != 0) failed = errno;
        synced.push_back(folder.Device);
      }
#endif
      // As at a single write: a folder that cannot be synced is no failure, an I/O error is.
      if (!failed && fsync(folder.Fd) != 0 && errno == EIO) failed = EIO;
      if (failed) {
        error = failed;
        failedDir = folder.Dir;
      }
    }
    CloseFd(folder.Fd);
  }
  batch.Folders.clear();
  return error;
}

int RestoreInterruptedSave(const std::string& hostPath) {
  int dirFd = OpenFolder(DirectoryOf(hostPath));
  if (dirFd < 0) return 0;
  const FdCloser closer{dirFd};
  return RestoreFile(dirFd, BaseOf(hostPath));
}

void RestoreInterruptedSaves(const std::string& hostDir) {
  int dirFd = OpenFolder(hostDir);
  if (dirFd < 0) return;
  const FdCloser closer{dirFd};
  for (const std::string& copy : CopiesIn(dirFd)) RestoreFromCopy(dirFd, copy, dirFd, nullptr);
  int stateFd = OpenStateFolder();
  if (stateFd < 0) return;
  const FdCloser closeState{stateFd};
  for (const std::string& copy : CopiesIn(stateFd)) RestoreFromCopy(stateFd, copy, dirFd, nullptr);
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
  id.Stamp = StampOf(fd, info);
  id.DirDevice = dirInfo.st_dev;
  id.DirInode = dirInfo.st_ino;
  return id;
}

}  // namespace platform
