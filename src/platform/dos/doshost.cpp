#include "platform/dos/doshost.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "platform/dos/dos.h"
#include "platform/dos/dospath.h"

namespace platform {

namespace {

std::string HostPathOf(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

std::vector<std::string> HostParts(std::string_view hostPath) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < hostPath.size()) {
    size_t end = hostPath.find('/', start);
    if (end == std::string_view::npos) end = hostPath.size();
    if (end > start) parts.emplace_back(hostPath.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The host's current directory; false when it has none (it was removed under us).
bool HostCurrentDirectory(std::string& out) {
  // Asked for every host path handed over: the usual length needs no buffer from the heap.
  char quick[4096];
  if (getcwd(quick, sizeof quick) != nullptr) {
    out = quick;
    return out.front() == '/';
  }
  if (errno != ERANGE) return false;
  std::vector<char> buffer(8192);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return false;
    buffer.resize(buffer.size() * 2);
  }
  out = buffer.data();
  return !out.empty() && out.front() == '/';
}

// files, when given, gets the names the listing itself calls regular files.
bool ReadHostNames(const std::string& hostDir, std::vector<std::string>& names,
                   std::unordered_set<std::string>* files = nullptr) {
  DIR* dir = opendir(HostArg(hostDir).c_str());
  if (!dir) return false;
  while (const dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.emplace_back(name);
    if (files && entry->d_type == DT_REG) files->emplace(name);
  }
  closedir(dir);
  return true;
}

bool EqualsInCapitals(std::string_view host, std::string_view dos) {
  if (host.size() != dos.size()) return false;
  for (size_t i = 0; i < host.size(); ++i) {
    char c = host[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != dos[i]) return false;
  }
  return true;
}

// The first in byte order of the host names that read as dos in capitals: the one that owns
// that DOS name. Null when there is none.
const std::string* OwnerOf(const std::vector<std::string>& names, std::string_view dos) {
  const std::string* owner = nullptr;
  for (const std::string& name : names)
    if (EqualsInCapitals(name, dos) && (!owner || name < *owner)) owner = &name;
  return owner;
}

// The aliases handed out in this run, by host directory. A name keeps its alias while it is there,
// so a file that arrives later, sorting before it, cannot take over the alias of a set that was
// loaded, and the next save of that set cannot land on the newcomer.
KeptAliases& AliasesKeptFor(std::string hostDir) {
  static std::unordered_map<std::string, KeptAliases> kept;
  while (hostDir.size() > 1 && hostDir.back() == '/') hostDir.pop_back();  // one key for "/A/" and "/A"
  return kept[hostDir];
}

std::vector<NamedEntry> NamedEntries(const std::string& hostDir, std::vector<std::string> names) {
  KeptAliases& kept = AliasesKeptFor(hostDir);
  std::vector<NamedEntry> entries = AssignDosNames(std::move(names), &kept);
  for (const NamedEntry& entry : entries)
    if (entry.Dos != UpperAscii(entry.Host)) kept[entry.Host] = entry.Dos;
  return entries;
}

// What a name would most likely show as, for when its directory cannot be listed.
std::string LikelyDosName(const std::string& host) { return IsShortName(host) ? UpperAscii(host) : MakeAlias(host, 1); }

// The DOS name of one entry of a directory. Most names are plain 8.3 names with no twin, and
// those need no aliases worked out.
std::string DosNameOf(const std::string& hostDir, const std::string& host) {
  std::vector<std::string> names;
  if (!ReadHostNames(hostDir, names)) return LikelyDosName(host);
  if (IsShortName(host)) {
    const std::string* owner = OwnerOf(names, UpperAscii(host));
    if (owner && *owner == host) return UpperAscii(host);
  }
  std::vector<NamedEntry> entries = NamedEntries(hostDir, std::move(names));
  const NamedEntry* entry = FindHostName(entries, host);
  return entry ? entry->Dos : LikelyDosName(host);
}

bool IsHostDirectory(const std::string& hostPath) {
  struct stat info;
  return stat(HostArg(hostPath).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A name in a directory that cannot be listed, asked for directly.
int16_t LookUpUnlisted(const std::string& hostDir, std::string_view typed, std::string& host) {
  struct stat info;
  if (stat(HostArg(hostDir).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return doserrPathNotFound;
  const std::string given = TrimTypedName(typed);
  for (const std::string& candidate : {given, UpperAscii(given), LowerAscii(given)}) {
    if (lstat(HostArg(JoinHost(hostDir, candidate)).c_str(), &info) == 0) {
      host = candidate;
      return 0;
    }
    if (errno == EACCES) return doserrPathNotFound;  // not even to be entered
  }
  return doserrFileNotFound;
}

// A directory that cannot be listed gives no aliases to look up, yet the folders on the way to
// the current directory have the names CurrentDosDirectory showed for them, and those must lead
// back there: the dialog lists and loads by that path.
bool EnterTowardsCurrentDirectory(std::vector<std::string>& parts, const std::string& name) {
  std::string current;
  if (!HostCurrentDirectory(current)) return false;
  const std::vector<std::string> way = HostParts(current);
  if (parts.size() >= way.size() || !std::equal(parts.begin(), parts.end(), way.begin())) return false;
  const std::string& next = way[parts.size()];
  if (DosNameOf(HostPathOf(parts), next) != name) return false;
  parts.push_back(next);
  return IsHostDirectory(HostPathOf(parts));
}

// One step down from parts into the directory DOS calls typed.
bool EnterDirectory(std::vector<std::string>& parts, const std::string& typed) {
  std::string name = NormaliseTypedName(typed);
  if (!IsShortName(name)) return false;
  std::string host;
  if (FindHostEntry(HostPathOf(parts), name, host, typed) != 0) return EnterTowardsCurrentDirectory(parts, name);
  parts.push_back(host);
  return IsHostDirectory(HostPathOf(parts));
}

}  // namespace

std::string JoinHost(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (out.empty() || out.back() != '/') out += '/';
  return out += name;
}

std::string HostArg(const std::string& hostPath) {
  if (hostPath.empty() || hostPath.front() != '/') return hostPath;
  std::string current;
  if (!HostCurrentDirectory(current) || current == "/") return hostPath;
  std::string path = hostPath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path == current) return ".";
  if (path.size() > current.size() && path.compare(0, current.size(), current) == 0 && path[current.size()] == '/')
    return path.substr(current.size() + 1);
  // Above: as it is where the way from the root is open, else one step up for each part of the
  // current directory below it (each step needs a search of the folder it leaves).
  if (path == "/" || current.size() <= path.size() || current.compare(0, path.size(), path) != 0 ||
      current[path.size()] != '/' || access(path.c_str(), F_OK) == 0 || errno != EACCES)
    return hostPath;
  std::string up = "..";
  for (size_t at = current.find('/', path.size() + 1); at != std::string::npos; at = current.find('/', at + 1))
    up += "/..";
  return up;
}

int ResolveHostLink(const std::string& hostPath, std::string& target) {
  const int fd = open(HostArg(hostPath).c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? HostDanglingLink : errno;
  // The host's own name for what was opened needs no search of the folders on the way.
  std::vector<char> buffer(4096);
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t size = readlink(self.c_str(), buffer.data(), buffer.size());
  close(fd);
  if (size > 0 && static_cast<size_t>(size) < buffer.size() && buffer[0] == '/') {
    target.assign(buffer.data(), static_cast<size_t>(size));
    return 0;
  }
  char* real = realpath(hostPath.c_str(), nullptr);
  if (!real) return errno == ENOENT ? HostDanglingLink : errno;
  target = real;
  std::free(real);
  return 0;
}

bool ListHostDirectory(const std::string& hostDir, std::vector<NamedEntry>& out) {
  std::vector<std::string> names;
  std::unordered_set<std::string> files;
  if (!ReadHostNames(hostDir, names, &files)) return false;
  out = NamedEntries(hostDir, std::move(names));
  for (NamedEntry& entry : out) entry.KnownFile = files.contains(entry.Host);
  return true;
}

int16_t FindHostEntry(const std::string& hostDir, std::string_view dos, std::string& host, std::string_view typed) {
  std::vector<std::string> names;
  if (!ReadHostNames(hostDir, names)) return LookUpUnlisted(hostDir, typed.empty() ? dos : typed, host);
  if (const std::string* owner = OwnerOf(names, dos)) {
    host = *owner;
    return 0;
  }
  if (dos.find('~') == std::string_view::npos) return doserrFileNotFound;  // and so no alias
  std::vector<NamedEntry> entries = NamedEntries(hostDir, std::move(names));
  const NamedEntry* entry = FindDosName(entries, dos);
  if (!entry) return doserrFileNotFound;
  host = entry->Host;
  return 0;
}

int16_t ResolveDosPath(std::string_view path, ResolvedPath& out) {
  if (path.size() > MaxPathLength) return doserrPathNotFound;
  DosPathText text = ParseDosPath(path);
  if (text.HasDrive && (text.Drive == 'A' || text.Drive == 'B')) return doserrDriveNotReady;
  if (text.HasDrive && text.Drive != 'C') return doserrPathNotFound;
  std::vector<std::string> parts;
  if (!text.Absolute) {
    std::string current;
    if (!HostCurrentDirectory(current)) return doserrPathNotFound;
    parts = HostParts(current);
  }
  std::vector<std::string>& typed = text.Parts;
  out.LastName.clear();
  if (!text.EndsWithSeparator && !typed.empty()) {
    out.LastName = typed.back();
    typed.pop_back();
  }
  for (const std::string& part : typed) {
    if (part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return doserrPathNotFound;
      parts.pop_back();
      continue;
    }
    if (!EnterDirectory(parts, part)) return doserrPathNotFound;
  }
  out.HostDir = HostPathOf(parts);
  return 0;
}

std::string CurrentDosDirectory() {
  std::string current;
  if (!HostCurrentDirectory(current)) return "C:\\";
  std::string out = "C:\\";
  std::vector<std::string> walked;
  for (const std::string& part : HostParts(current)) {
    out += DosNameOf(HostPathOf(walked), part) + '\\';
    walked.push_back(part);
  }
  return out;
}

bool IsReadOnlyFile(const std::string& hostPath, unsigned mode) {
  return (mode & 0222) == 0 || access(HostArg(hostPath).c_str(), W_OK) != 0;
}

}  // namespace platform
