// DOS file access over the host: opening, creating, block transfers, and whole-file
// replacement. Names are resolved through the DOS view (doshost), never passed through.
#include "platform/dos/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos/doshost.h"
#include "platform/dos/dosnames.h"

namespace platform {

namespace {

int16_t PendingError = 0;

void Fail(int16_t code) { PendingError = code; }

int16_t ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return doserrFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return doserrPathNotFound;
    case EMFILE:
    case ENFILE:
      return doserrTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
      return doserrDiskWrite;
    default:
      return doserrAccessDenied;
  }
}

// Forgets whatever file held before it is opened again; an unfinished replacement is dropped.
void Release(DosFile& file) {
  if (file.Replacing)
    DropHostReplacement(file.Replacement);
  else if (file.Handle >= 0)
    close(file.Handle);
  file = DosFile{};
}

// Opens a host file that must be a regular file. O_NONBLOCK keeps a pipe slipped in under
// the name from hanging us; it is switched off again once we know it is a plain file.
int OpenRegular(const std::string& hostPath, int flags, mode_t mode, int16_t& error) {
  int fd = open(HostArg(hostPath).c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    error = errno == ELOOP ? doserrAccessDenied : ErrorFromErrno(errno);
    return -1;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    error = doserrAccessDenied;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Where a name to be opened or created lives on the host.
struct Target {
  std::string HostDir;
  std::string HostPath;  // the existing file, or the new one in capitals
  bool Exists = false;
  mode_t Mode = 0;  // permission bits of the existing file
};

// Finds the file path names. A missing file is no error here: the caller decides.
int16_t FindTarget(std::string_view path, Target& t) {
  ResolvedPath where;
  if (int16_t error = ResolveDosPath(path, where)) return error;
  std::string name = NormaliseTypedName(where.LastName);
  // Wildcards, bad characters and empty names are no file names; DOS calls that a bad path.
  if (!IsShortName(name)) return doserrPathNotFound;
  std::string host;
  int16_t lookup = FindHostEntry(where.HostDir, name, host, where.LastName);
  if (lookup == doserrPathNotFound) return lookup;
  t.HostDir = where.HostDir;
  t.HostPath = JoinHost(where.HostDir, lookup == 0 ? host : name);
  if (lookup != 0) return 0;
  struct stat info;
  if (lstat(HostArg(t.HostPath).c_str(), &info) != 0) return 0;  // gone since the listing: a new file
  if (S_ISLNK(info.st_mode)) {
    // A link to a file stands for that file: it is read, truncated or replaced where it lives.
    std::string real;
    if (ResolveHostLink(t.HostPath, real) != 0) return doserrAccessDenied;
    t.HostPath = real;
    t.HostDir = t.HostPath.substr(0, t.HostPath.rfind('/') + 1);
    if (stat(HostArg(t.HostPath).c_str(), &info) != 0) return doserrAccessDenied;
  }
  if (!S_ISREG(info.st_mode)) return doserrAccessDenied;
  t.Exists = true;
  t.Mode = info.st_mode & 0777;
  return 0;
}

// The file path names, to be written: it must be new or writable.
int16_t FindWritableTarget(std::string_view path, Target& t) {
  if (int16_t error = FindTarget(path, t)) return error;
  if (t.Exists && IsReadOnlyFile(t.HostPath, t.Mode)) return doserrAccessDenied;
  return 0;
}

struct StandIn {
  std::string Where;     // the host path a missing file of its name has in the start folder
  std::string HostFile;  // what is opened in its place, resolved
};
StandIn TheStandIn;

}  // namespace

bool ProvideStandIn(std::string_view name, const std::string& hostFile) {
  TheStandIn = {};
  if (hostFile.empty()) return true;
  Target t;
  char* real = realpath(hostFile.c_str(), nullptr);
  if (real == nullptr || FindTarget(name, t) != 0) {
    std::free(real);
    return false;
  }
  TheStandIn = {t.HostPath, real};
  std::free(real);
  return true;
}

void OpenFile(DosFile& F, std::string_view Path, FileAccess access) {
  Release(F);
  Target t;
  int16_t error = FindTarget(Path, t);
  bool writing = access == FileAccess::ReadWrite;
  const bool standing = !error && !t.Exists && !writing && !TheStandIn.Where.empty() && t.HostPath == TheStandIn.Where;
  if (standing) {
    t.HostPath = TheStandIn.HostFile;
    t.Exists = true;
  }
  if (!error && !t.Exists) error = doserrFileNotFound;
  // A file whose save was cut short is put back whole first, or not opened at all.
  if (!error && !standing && RestoreInterruptedSave(t.HostPath) != 0) error = doserrAccessDenied;
  if (!error && writing && IsReadOnlyFile(t.HostPath, t.Mode)) error = doserrAccessDenied;
  int fd = error ? -1 : OpenRegular(t.HostPath, writing ? O_RDWR : O_RDONLY, 0, error);
  if (fd < 0) return Fail(error);
  F.Handle = fd;
  F.HostPath = t.HostPath;
  F.Identity = IdentifyHostFile(fd, t.HostPath);
}

void CreateFile(DosFile& F, std::string_view Path) {
  Release(F);
  Target t;
  int16_t error = FindWritableTarget(Path, t);
  int flags = O_RDWR | (t.Exists ? O_TRUNC : O_CREAT | O_EXCL);
  int fd = error ? -1 : OpenRegular(t.HostPath, flags, 0666, error);
  if (fd < 0) return Fail(error);
  F.Handle = fd;
  F.HostPath = t.HostPath;
  F.Identity = IdentifyHostFile(fd, t.HostPath);
}

void ReadBlock(DosFile& F, void* Buf, uint16_t Count, uint16_t& moved) {
  moved = 0;
  if (F.Handle < 0) return Fail(doserrFileNotOpen);
  auto* bytes = static_cast<char*>(Buf);
  while (moved < Count) {
    ssize_t got = read(F.Handle, bytes + moved, Count - moved);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Fail(doserrDiskRead);
    if (got == 0) return;
    moved = static_cast<uint16_t>(moved + got);
  }
}

void WriteBlock(DosFile& F, const void* Buf, uint16_t Count, uint16_t& moved) {
  moved = 0;
  if (F.Handle < 0) return Fail(doserrFileNotOpen);
  if (F.Replacing) {
    if (WriteHostReplacement(F.Replacement, Buf, Count) != 0) return Fail(doserrDiskWrite);
    moved = Count;
    return;
  }
  const auto* bytes = static_cast<const char*>(Buf);
  while (moved < Count) {
    ssize_t put = write(F.Handle, bytes + moved, Count - moved);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return Fail(doserrDiskWrite);
    moved = static_cast<uint16_t>(moved + put);
  }
}

void CloseFile(DosFile& F) {
  if (F.Handle < 0) return Fail(doserrFileNotOpen);
  // A replacement that is merely closed was never finished: the old file stays.
  if (F.Replacing) return AbandonReplacement(F);
  if (close(F.Handle) != 0 && errno != EINTR) Fail(doserrDiskWrite);
  F = DosFile{};
}

void CreateReplacement(DosFile& file, std::string_view path) {
  Release(file);
  Target t;
  if (int16_t error = FindWritableTarget(path, t)) return Fail(error);
  if (int error = BeginHostReplacement(t.HostPath, file.Replacement)) return Fail(ErrorFromErrno(error));
  file.Handle = file.Replacement.Fd;
  file.HostPath = t.HostPath;
  file.Replacing = true;
}

void CreateReplacementOf(DosFile& file, const HostFileId& id) {
  Release(file);
  if (int error = BeginHostReplacementOf(id, file.Replacement)) return Fail(ErrorFromErrno(error));
  // A file that became read-only since stays as it is, as one named by path would.
  struct stat info;
  const std::string hostPath = JoinHost(id.Dir, id.Name);
  if (file.Replacement.Exists && fstatat(file.Replacement.DirFd, id.Name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      IsReadOnlyFile(hostPath, info.st_mode)) {
    DropHostReplacement(file.Replacement);
    return Fail(doserrAccessDenied);
  }
  file.Handle = file.Replacement.Fd;
  file.HostPath = JoinHost(id.Dir, id.Name);
  file.Replacing = true;
}

bool CommitReplacement(DosFile& file) {
  if (file.Handle < 0 || !file.Replacing) {
    Fail(doserrFileNotOpen);
    return false;
  }
  int error = CommitHostReplacement(file.Replacement);
  const HostFileId written = file.Replacement.Written;
  file = DosFile{};
  file.Identity = written;
  if (error == 0) return true;
  Fail(ErrorFromErrno(error));
  return false;
}

void AbandonReplacement(DosFile& file) { Release(file); }

void RestoreCurrentFolder() {
  ResolvedPath where;
  if (ResolveDosPath(CurrentDosDirectory(), where) == 0 && where.LastName.empty())
    RestoreInterruptedSaves(where.HostDir);
}

int16_t PendingIoError() {
  int16_t code = PendingError;
  PendingError = 0;
  return code;
}

}  // namespace platform
