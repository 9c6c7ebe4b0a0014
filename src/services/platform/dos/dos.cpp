// DOS file access over the host: opening, creating, block transfers, and whole-file
// replacement. Names are resolved through the DOS view (doshost), never passed through.
#include "services/platform/dos/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "services/platform/dos/doshost.h"
#include "services/platform/dos/dosnames.h"

namespace platform {

namespace {

int16_t PendingError = 0;

void Fail(int16_t Code) { PendingError = Code; }

int16_t ErrorFromErrno(int Error) {
  switch (Error) {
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

// Forgets whatever F held before it is opened again; an unfinished replacement is dropped.
void Release(DosFile& F) {
  if (F.Replacing)
    DropHostReplacement(F.Replacement);
  else if (F.Handle >= 0)
    close(F.Handle);
  F = DosFile{};
}

// Opens a host file that must be a regular file. O_NONBLOCK keeps a pipe slipped in under
// the name from hanging us; it is switched off again once we know it is a plain file.
int OpenRegular(const std::string& HostPath, int Flags, mode_t Mode, int16_t& Error) {
  int Fd = open(HostArg(HostPath).c_str(), Flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, Mode);
  if (Fd < 0) {
    Error = errno == ELOOP ? doserrAccessDenied : ErrorFromErrno(errno);
    return -1;
  }
  struct stat Info;
  if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
    close(Fd);
    Error = doserrAccessDenied;
    return -1;
  }
  fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
  return Fd;
}

// Where a name to be opened or created lives on the host.
struct Target {
  std::string HostDir;
  std::string HostPath;  // the existing file, or the new one in capitals
  bool Exists = false;
  mode_t Mode = 0;  // permission bits of the existing file
};

// Finds the file Path names. A missing file is no error here: the caller decides.
int16_t FindTarget(std::string_view Path, Target& T) {
  ResolvedPath Where;
  if (int16_t Error = ResolveDosPath(Path, Where)) return Error;
  std::string Name = NormaliseTypedName(Where.LastName);
  // Wildcards, bad characters and empty names are no file names; DOS calls that a bad path.
  if (!IsShortName(Name)) return doserrPathNotFound;
  std::string Host;
  int16_t Lookup = FindHostEntry(Where.HostDir, Name, Host, Where.LastName);
  if (Lookup == doserrPathNotFound) return Lookup;
  T.HostDir = Where.HostDir;
  T.HostPath = JoinHost(Where.HostDir, Lookup == 0 ? Host : Name);
  if (Lookup != 0) return 0;
  struct stat Info;
  if (lstat(HostArg(T.HostPath).c_str(), &Info) != 0) return 0;  // gone since the listing: a new file
  if (S_ISLNK(Info.st_mode)) {
    // A link to a file stands for that file: it is read, truncated or replaced where it lives.
    std::string Real;
    if (ResolveHostLink(T.HostPath, Real) != 0) return doserrAccessDenied;
    T.HostPath = Real;
    T.HostDir = T.HostPath.substr(0, T.HostPath.rfind('/') + 1);
    if (stat(HostArg(T.HostPath).c_str(), &Info) != 0) return doserrAccessDenied;
  }
  if (!S_ISREG(Info.st_mode)) return doserrAccessDenied;
  T.Exists = true;
  T.Mode = Info.st_mode & 0777;
  return 0;
}

// The file Path names, to be written: it must be new or writable.
int16_t FindWritableTarget(std::string_view Path, Target& T) {
  if (int16_t Error = FindTarget(Path, T)) return Error;
  if (T.Exists && IsReadOnlyFile(T.HostPath, T.Mode)) return doserrAccessDenied;
  return 0;
}

}  // namespace

void OpenFile(DosFile& F, std::string_view Path, FileAccess Access) {
  Release(F);
  Target T;
  int16_t Error = FindTarget(Path, T);
  if (!Error && !T.Exists) Error = doserrFileNotFound;
  bool Writing = Access == FileAccess::ReadWrite;
  if (!Error && Writing && IsReadOnlyFile(T.HostPath, T.Mode)) Error = doserrAccessDenied;
  int Fd = Error ? -1 : OpenRegular(T.HostPath, Writing ? O_RDWR : O_RDONLY, 0, Error);
  if (Fd < 0) return Fail(Error);
  F.Handle = Fd;
  F.HostPath = T.HostPath;
  F.Identity = IdentifyHostFile(Fd, T.HostPath);
}

void CreateFile(DosFile& F, std::string_view Path) {
  Release(F);
  Target T;
  int16_t Error = FindWritableTarget(Path, T);
  int Flags = O_RDWR | (T.Exists ? O_TRUNC : O_CREAT | O_EXCL);
  int Fd = Error ? -1 : OpenRegular(T.HostPath, Flags, 0666, Error);
  if (Fd < 0) return Fail(Error);
  F.Handle = Fd;
  F.HostPath = T.HostPath;
  F.Identity = IdentifyHostFile(Fd, T.HostPath);
}

void ReadBlock(DosFile& F, void* Buf, uint16_t Count, uint16_t& Moved) {
  Moved = 0;
  if (F.Handle < 0) return Fail(doserrFileNotOpen);
  auto* Bytes = static_cast<char*>(Buf);
  while (Moved < Count) {
    ssize_t Got = read(F.Handle, Bytes + Moved, Count - Moved);
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) return Fail(doserrDiskRead);
    if (Got == 0) return;
    Moved = static_cast<uint16_t>(Moved + Got);
  }
}

void WriteBlock(DosFile& F, const void* Buf, uint16_t Count, uint16_t& Moved) {
  Moved = 0;
  if (F.Handle < 0) return Fail(doserrFileNotOpen);
  if (F.Replacing) {
    if (WriteHostReplacement(F.Replacement, Buf, Count) != 0) return Fail(doserrDiskWrite);
    Moved = Count;
    return;
  }
  const auto* Bytes = static_cast<const char*>(Buf);
  while (Moved < Count) {
    ssize_t Put = write(F.Handle, Bytes + Moved, Count - Moved);
    if (Put < 0 && errno == EINTR) continue;
    if (Put <= 0) return Fail(doserrDiskWrite);
    Moved = static_cast<uint16_t>(Moved + Put);
  }
}

void CloseFile(DosFile& F) {
  if (F.Handle < 0) return Fail(doserrFileNotOpen);
  // A replacement that is merely closed was never finished: the old file stays.
  if (F.Replacing) return AbandonReplacement(F);
  if (close(F.Handle) != 0 && errno != EINTR) Fail(doserrDiskWrite);
  F = DosFile{};
}

void CreateReplacement(DosFile& F, std::string_view Path) {
  Release(F);
  Target T;
  if (int16_t Error = FindWritableTarget(Path, T)) return Fail(Error);
  if (int Error = BeginHostReplacement(T.HostPath, F.Replacement)) return Fail(ErrorFromErrno(Error));
  F.Handle = F.Replacement.Fd;
  F.HostPath = T.HostPath;
  F.Replacing = true;
}

void CreateReplacementOf(DosFile& F, const HostFileId& Id) {
  Release(F);
  if (int Error = BeginHostReplacementOf(Id, F.Replacement)) return Fail(ErrorFromErrno(Error));
  // A file that became read-only since stays as it is, as one named by path would.
  struct stat Info;
  const std::string HostPath = JoinHost(Id.Dir, Id.Name);
  if (F.Replacement.Exists && fstatat(F.Replacement.DirFd, Id.Name.c_str(), &Info, AT_SYMLINK_NOFOLLOW) == 0 &&
      IsReadOnlyFile(HostPath, Info.st_mode)) {
    DropHostReplacement(F.Replacement);
    return Fail(doserrAccessDenied);
  }
  F.Handle = F.Replacement.Fd;
  F.HostPath = JoinHost(Id.Dir, Id.Name);
  F.Replacing = true;
}

bool CommitReplacement(DosFile& F) {
  if (F.Handle < 0 || !F.Replacing) {
    Fail(doserrFileNotOpen);
    return false;
  }
  int Error = CommitHostReplacement(F.Replacement);
  const HostFileId Written = F.Replacement.Written;
  F = DosFile{};
  F.Identity = Written;
  if (Error == 0) return true;
  Fail(ErrorFromErrno(Error));
  return false;
}

void AbandonReplacement(DosFile& F) { Release(F); }

int16_t PendingIoError() {
  int16_t Code = PendingError;
  PendingError = 0;
  return Code;
}

}  // namespace platform
