// FindFirst and FindNext over the DOS view of a host directory.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

#include "services/platform/dos/dos.h"
#include "services/platform/dos/doshost.h"
#include "services/platform/dos/dosnames.h"

namespace platform {

namespace {

int16_t LastFindStatus = 0;

// The search record keeps each match as "DOSNAME/hostname": a slash can be part of neither.
constexpr char PendingSeparator = '/';

// DOS packs a time stamp as date << 16 | time, in two-second steps from 1980.
uint32_t DosTimeStamp(time_t When) {
  std::tm Local{};
  if (!localtime_r(&When, &Local) || Local.tm_year < 80) return (1u << 5 | 1u) << 16;  // 1 January 1980
  int Year = std::min(Local.tm_year - 80, 127);  // the stamp's seven bits end in 2107
  uint32_t Date = static_cast<uint32_t>(Year << 9 | (Local.tm_mon + 1) << 5 | Local.tm_mday);
  uint32_t Time = static_cast<uint32_t>(Local.tm_hour << 11 | Local.tm_min << 5 | Local.tm_sec / 2);
  return Date << 16 | Time;
}

// The kind of entry DOS would see, without the read-only bit, which no search mask looks at.
// Only regular files are files to DOS; links, pipes, devices and sockets show as directories,
// so the program's file searches skip them.
uint8_t KindAttributes(std::string_view Host, bool RegularFile) {
  uint8_t Attr = RegularFile ? Archive : Directory;
  if (!Host.empty() && Host.front() == '.' && Host != "." && Host != "..") Attr |= Hidden;
  return Attr;
}

// The attributes DOS would give the host entry.
uint8_t DosAttributes(std::string_view Host, const std::string& HostPath, const struct stat& Info) {
  uint8_t Attr = KindAttributes(Host, S_ISREG(Info.st_mode));
  if (S_ISREG(Info.st_mode) && IsReadOnlyFile(HostPath, Info.st_mode)) Attr |= ReadOnly;
  return Attr;
}

// DOS returns an entry only when the mask asks for every special kind it is.
bool WantedBy(uint8_t Attr, uint8_t Mask) {
  constexpr uint8_t Special = Hidden | SysFile | Directory;
  return (Attr & Special & ~Mask) == 0;
}

// Fills the record with the next pending match that still exists. False when none is left.
bool TakeNext(SearchRecord& S) {
  while (S.Next < S.Pending.size()) {
    const std::string& Match = S.Pending[S.Next++];
    size_t Cut = Match.find(PendingSeparator);
    std::string Host = Match.substr(Cut + 1);
    // The folder's host form is worked out once for the search: every entry is looked at.
    std::string HostPath = S.HostDirArg == "." ? Host : JoinHost(S.HostDirArg, Host);
    struct stat Info;
    if (stat(HostPath.c_str(), &Info) != 0) continue;  // links stand for what they point at
    S.Name = Match.substr(0, Cut);
    S.Attr = DosAttributes(Host, HostPath, Info);
    S.Size = S_ISREG(Info.st_mode)
                 ? static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(Info.st_size), UINT32_MAX))
                 : 0;
    S.Time = DosTimeStamp(Info.st_mtime);
    return true;
  }
  return false;
}

// Every entry of the directory that matches, in host-name order; "." and ".." first, as DOS
// lists them, and only below the root.
std::vector<std::string> Matches(const ResolvedPath& Where, const std::vector<NamedEntry>& Entries,
                                 const SearchPattern& Pattern, uint8_t Attr) {
  std::vector<std::string> Found;
  const std::string DirArg = HostArg(Where.HostDir);
  if (Where.HostDir != "/" && (Attr & Directory)) {
    for (const char* Dot : {".", ".."})
      if (MatchesPattern(Pattern, Dot)) Found.push_back(std::string(Dot) + PendingSeparator + Dot);
  }
  // Each match is looked at again as it is taken, so here the kind is enough: a file the
  // listing already called a regular file needs no look at all.
  for (const NamedEntry& Entry : Entries) {
    if (!MatchesEntry(Pattern, Entry)) continue;
    bool RegularFile = Entry.KnownFile;
    if (!RegularFile) {
      struct stat Info;
      if (stat((DirArg == "." ? Entry.Host : JoinHost(DirArg, Entry.Host)).c_str(), &Info) != 0)
        continue;  // links stand for what they point at
      RegularFile = S_ISREG(Info.st_mode);
    }
    if (WantedBy(KindAttributes(Entry.Host, RegularFile), Attr))
      Found.push_back(Entry.Dos + PendingSeparator + Entry.Host);
  }
  return Found;
}

bool IsHostFolder(const std::string& HostDir) {
  struct stat Info;
  return stat(HostArg(HostDir).c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

int16_t StartSearch(std::string_view Pattern, uint8_t Attr, SearchRecord& S) {
  ResolvedPath Where;
  if (int16_t Error = ResolveDosPath(Pattern, Where)) return Error;
  SearchPattern Parsed;
  if (!ParsePattern(Where.LastName, Parsed)) return doserrPathNotFound;
  std::vector<NamedEntry> Entries;
  if (!ListHostDirectory(Where.HostDir, Entries)) {
    // A directory that cannot be listed still answers for a name without wildcards. For a
    // pattern it holds no files, as it would were it empty: only a path that is not there is
    // a path not found, wherever it comes from.
    std::string Name = NormaliseTypedName(Where.LastName), Host;
    if (HasWildcards(Name)) return IsHostFolder(Where.HostDir) ? doserrNoMoreFiles : doserrPathNotFound;
    if (!IsShortName(Name)) return doserrPathNotFound;
    if (int16_t Error = FindHostEntry(Where.HostDir, Name, Host, Where.LastName)) return Error;
    Entries.push_back({Host, Name});
  }
  // A mask of the volume label alone asks for the label, and host drives have none.
  std::vector<std::string> Found;
  if (Attr != VolumeID) Found = Matches(Where, Entries, Parsed, Attr);
  S.Pending = std::move(Found);
  S.HostDir = Where.HostDir;
  S.HostDirArg = HostArg(Where.HostDir);
  S.Next = 0;
  if (TakeNext(S)) return 0;
  return HasWildcards(Where.LastName) ? doserrNoMoreFiles : doserrFileNotFound;
}

}  // namespace

void FindFirst(std::string_view Pattern, uint8_t Attr, SearchRecord& S) {
  S.Pending.clear();
  S.Next = 0;
  LastFindStatus = StartSearch(Pattern, Attr, S);
}

void FindNext(SearchRecord& S) { LastFindStatus = TakeNext(S) ? 0 : doserrNoMoreFiles; }

int16_t FindStatus() { return LastFindStatus; }

}  // namespace platform
