// FindFirst and FindNext over the DOS view of a host directory.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

#include "platform/dos/dos.h"
#include "platform/dos/doshost.h"
#include "platform/dos/dosnames.h"

namespace platform {

namespace {

int16_t LastFindStatus = 0;

// The search record keeps each match as "DOSNAME/hostname": a slash can be part of neither.
constexpr char PendingSeparator = '/';

// DOS packs a time stamp as date << 16 | time, in two-second steps from 1980.
uint32_t DosTimeStamp(time_t when) {
  std::tm local{};
  if (!localtime_r(&when, &local) || local.tm_year < 80) return (1u << 5 | 1u) << 16;  // 1 January 1980
  int year = std::min(local.tm_year - 80, 127);  // the stamp's seven bits end in 2107
  uint32_t date = static_cast<uint32_t>(year << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  uint32_t time = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return date << 16 | time;
}

// The kind of entry DOS would see, without the read-only bit, which no search mask looks at.
// Only regular files are files to DOS; links, pipes, devices and sockets show as directories,
// so the program's file searches skip them.
uint8_t KindAttributes(std::string_view host, bool regularFile) {
  uint8_t attr = regularFile ? Archive : Directory;
  if (!host.empty() && host.front() == '.' && host != "." && host != "..") attr |= Hidden;
  return attr;
}

// The attributes DOS would give the host entry.
uint8_t DosAttributes(std::string_view host, const std::string& hostPath, const struct stat& info) {
  uint8_t attr = KindAttributes(host, S_ISREG(info.st_mode));
  if (S_ISREG(info.st_mode) && IsReadOnlyFile(hostPath, info.st_mode)) attr |= ReadOnly;
  return attr;
}

// DOS returns an entry only when the mask asks for every special kind it is.
bool WantedBy(uint8_t attr, uint8_t mask) {
  constexpr uint8_t special = Hidden | SysFile | Directory;
  return (attr & special & ~mask) == 0;
}

// Fills the record with the next pending match that still exists. False when none is left.
bool TakeNext(SearchRecord& search) {
  while (search.Next < search.Pending.size()) {
    const std::string& match = search.Pending[search.Next++];
    size_t cut = match.find(PendingSeparator);
    std::string host = match.substr(cut + 1);
    // The folder's host form is worked out once for the search: every entry is looked at.
    std::string hostPath = search.HostDirArg == "." ? host : JoinHost(search.HostDirArg, host);
    struct stat info;
    if (stat(hostPath.c_str(), &info) != 0) continue;  // links stand for what they point at
    search.Name = match.substr(0, cut);
    search.Attr = DosAttributes(host, hostPath, info);
    search.Size = S_ISREG(info.st_mode)
                      ? static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(info.st_size), UINT32_MAX))
                      : 0;
    search.Time = DosTimeStamp(info.st_mtime);
    return true;
  }
  return false;
}

// Every entry of the directory that matches, in host-name order; "." and ".." first, as DOS
// lists them, and only below the root.
std::vector<std::string> Matches(const ResolvedPath& where, const std::vector<NamedEntry>& entries,
                                 const SearchPattern& pattern, uint8_t attr) {
  std::vector<std::string> found;
  const std::string dirArg = HostArg(where.HostDir);
  if (where.HostDir != "/" && (attr & Directory)) {
    for (const char* dot : {".", ".."})
      if (MatchesPattern(pattern, dot)) found.push_back(std::string(dot) + PendingSeparator + dot);
  }
  // Each match is looked at again as it is taken, so here the kind is enough: a file the
  // listing already called a regular file needs no look at all.
  for (const NamedEntry& entry : entries) {
    if (!MatchesEntry(pattern, entry)) continue;
    bool regularFile = entry.KnownFile;
    if (!regularFile) {
      struct stat info;
      if (stat((dirArg == "." ? entry.Host : JoinHost(dirArg, entry.Host)).c_str(), &info) != 0)
        continue;  // links stand for what they point at
      regularFile = S_ISREG(info.st_mode);
    }
    if (WantedBy(KindAttributes(entry.Host, regularFile), attr))
      found.push_back(entry.Dos + PendingSeparator + entry.Host);
  }
  return found;
}

bool IsHostFolder(const std::string& hostDir) {
  struct stat info;
  return stat(HostArg(hostDir).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int16_t StartSearch(std::string_view pattern, uint8_t attr, SearchRecord& search) {
  ResolvedPath where;
  if (int16_t error = ResolveDosPath(pattern, where)) return error;
  SearchPattern parsed;
  if (!ParsePattern(where.LastName, parsed)) return doserrPathNotFound;
  RestoreInterruptedSaves(where.HostDir);
  std::vector<NamedEntry> entries;
  if (!ListHostDirectory(where.HostDir, entries)) {
    // A directory that cannot be listed still answers for a name without wildcards. For a
    // pattern it holds no files, as it would were it empty: only a path that is not there is
    // a path not found, wherever it comes from.
    std::string name = NormaliseTypedName(where.LastName), host;
    if (HasWildcards(name)) return IsHostFolder(where.HostDir) ? doserrNoMoreFiles : doserrPathNotFound;
    if (!IsShortName(name)) return doserrPathNotFound;
    if (int16_t error = FindHostEntry(where.HostDir, name, host, where.LastName)) return error;
    entries.push_back({host, name});
  }
  // A mask of the volume label alone asks for the label, and host drives have none.
  std::vector<std::string> found;
  if (attr != VolumeID) found = Matches(where, entries, parsed, attr);
  search.Pending = std::move(found);
  search.HostDir = where.HostDir;
  search.HostDirArg = HostArg(where.HostDir);
  search.Next = 0;
  if (TakeNext(search)) return 0;
  return HasWildcards(where.LastName) ? doserrNoMoreFiles : doserrFileNotFound;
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
