#include "services/platform/dos/doshost.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "services/platform/dos/dos.h"
#include "services/platform/dos/dospath.h"

namespace platform {

namespace {

std::string HostPathOf(const std::vector<std::string>& Parts) {
  std::string Out;
  for (const std::string& Part : Parts) Out += "/" + Part;
  return Out.empty() ? "/" : Out;
}

std::vector<std::string> HostParts(std::string_view HostPath) {
  std::vector<std::string> Parts;
  size_t Start = 0;
  while (Start < HostPath.size()) {
    size_t End = HostPath.find('/', Start);
    if (End == std::string_view::npos) End = HostPath.size();
    if (End > Start) Parts.emplace_back(HostPath.substr(Start, End - Start));
    Start = End + 1;
  }
  return Parts;
}

// The host's current directory; false when it has none (it was removed under us).
bool HostCurrentDirectory(std::string& Out) {
  // Asked for every host path handed over: the usual length needs no buffer from the heap.
  char Quick[4096];
  if (getcwd(Quick, sizeof Quick) != nullptr) {
    Out = Quick;
    return Out.front() == '/';
  }
  if (errno != ERANGE) return false;
  std::vector<char> Buffer(8192);
  while (getcwd(Buffer.data(), Buffer.size()) == nullptr) {
    if (errno != ERANGE || Buffer.size() > (1u << 20)) return false;
    Buffer.resize(Buffer.size() * 2);
  }
  Out = Buffer.data();
  return !Out.empty() && Out.front() == '/';
}

// Files, when given, gets the names the listing itself calls regular files.
bool ReadHostNames(const std::string& HostDir, std::vector<std::string>& Names,
                   std::unordered_set<std::string>* Files = nullptr) {
  DIR* Dir = opendir(HostArg(HostDir).c_str());
  if (!Dir) return false;
  while (const dirent* Entry = readdir(Dir)) {
    std::string_view Name = Entry->d_name;
    if (Name == "." || Name == "..") continue;
    Names.emplace_back(Name);
    if (Files && Entry->d_type == DT_REG) Files->emplace(Name);
  }
  closedir(Dir);
  return true;
}

bool EqualsInCapitals(std::string_view Host, std::string_view Dos) {
  if (Host.size() != Dos.size()) return false;
  for (size_t I = 0; I < Host.size(); ++I) {
    char C = Host[I];
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    if (C != Dos[I]) return false;
  }
  return true;
}

// The first in byte order of the host names that read as Dos in capitals: the one that owns
// that DOS name. Null when there is none.
const std::string* OwnerOf(const std::vector<std::string>& Names, std::string_view Dos) {
  const std::string* Owner = nullptr;
  for (const std::string& Name : Names)
    if (EqualsInCapitals(Name, Dos) && (!Owner || Name < *Owner)) Owner = &Name;
  return Owner;
}

// The aliases handed out in this run, by host directory. A name keeps its alias while it is there,
// so a file that arrives later, sorting before it, cannot take over the alias of a set that was
// loaded, and the next save of that set cannot land on the newcomer.
KeptAliases& AliasesKeptFor(std::string HostDir) {
  static std::unordered_map<std::string, KeptAliases> Kept;
  while (HostDir.size() > 1 && HostDir.back() == '/') HostDir.pop_back();  // one key for "/A/" and "/A"
  return Kept[HostDir];
}

std::vector<NamedEntry> NamedEntries(const std::string& HostDir, std::vector<std::string> Names) {
  KeptAliases& Kept = AliasesKeptFor(HostDir);
  std::vector<NamedEntry> Entries = AssignDosNames(std::move(Names), &Kept);
  for (const NamedEntry& Entry : Entries)
    if (Entry.Dos != UpperAscii(Entry.Host)) Kept[Entry.Host] = Entry.Dos;
  return Entries;
}

// What a name would most likely show as, for when its directory cannot be listed.
std::string LikelyDosName(const std::string& Host) { return IsShortName(Host) ? UpperAscii(Host) : MakeAlias(Host, 1); }

// The DOS name of one entry of a directory. Most names are plain 8.3 names with no twin, and
// those need no aliases worked out.
std::string DosNameOf(const std::string& HostDir, const std::string& Host) {
  std::vector<std::string> Names;
  if (!ReadHostNames(HostDir, Names)) return LikelyDosName(Host);
  if (IsShortName(Host)) {
    const std::string* Owner = OwnerOf(Names, UpperAscii(Host));
    if (Owner && *Owner == Host) return UpperAscii(Host);
  }
  std::vector<NamedEntry> Entries = NamedEntries(HostDir, std::move(Names));
  const NamedEntry* Entry = FindHostName(Entries, Host);
  return Entry ? Entry->Dos : LikelyDosName(Host);
}

bool IsHostDirectory(const std::string& HostPath) {
  struct stat Info;
  return stat(HostArg(HostPath).c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

// A name in a directory that cannot be listed, asked for directly.
int16_t LookUpUnlisted(const std::string& HostDir, std::string_view Typed, std::string& Host) {
  struct stat Info;
  if (stat(HostArg(HostDir).c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode)) return doserrPathNotFound;
  const std::string Given = TrimTypedName(Typed);
  for (const std::string& Candidate : {Given, UpperAscii(Given), LowerAscii(Given)}) {
    if (lstat(HostArg(JoinHost(HostDir, Candidate)).c_str(), &Info) == 0) {
      Host = Candidate;
      return 0;
    }
    if (errno == EACCES) return doserrPathNotFound;  // not even to be entered
  }
  return doserrFileNotFound;
}

// A directory that cannot be listed gives no aliases to look up, yet the folders on the way to
// the current directory have the names CurrentDosDirectory showed for them, and those must lead
// back there: the dialog lists and loads by that path.
bool EnterTowardsCurrentDirectory(std::vector<std::string>& Parts, const std::string& Name) {
  std::string Current;
  if (!HostCurrentDirectory(Current)) return false;
  const std::vector<std::string> Way = HostParts(Current);
  if (Parts.size() >= Way.size() || !std::equal(Parts.begin(), Parts.end(), Way.begin())) return false;
  const std::string& Next = Way[Parts.size()];
  if (DosNameOf(HostPathOf(Parts), Next) != Name) return false;
  Parts.push_back(Next);
  return IsHostDirectory(HostPathOf(Parts));
}

// One step down from Parts into the directory DOS calls Typed.
bool EnterDirectory(std::vector<std::string>& Parts, const std::string& Typed) {
  std::string Name = NormaliseTypedName(Typed);
  if (!IsShortName(Name)) return false;
  std::string Host;
  if (FindHostEntry(HostPathOf(Parts), Name, Host, Typed) != 0) return EnterTowardsCurrentDirectory(Parts, Name);
  Parts.push_back(Host);
  return IsHostDirectory(HostPathOf(Parts));
}

}  // namespace

std::string JoinHost(std::string_view Dir, std::string_view Name) {
  std::string Out(Dir);
  if (Out.empty() || Out.back() != '/') Out += '/';
  return Out += Name;
}

std::string HostArg(const std::string& HostPath) {
  if (HostPath.empty() || HostPath.front() != '/') return HostPath;
  std::string current;
  if (!HostCurrentDirectory(current) || current == "/") return HostPath;
  std::string path = HostPath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path == current) return ".";
  if (path.size() > current.size() && path.compare(0, current.size(), current) == 0 && path[current.size()] == '/')
    return path.substr(current.size() + 1);
  // Above: as it is where the way from the root is open, else one step up for each part of the
  // current directory below it (each step needs a search of the folder it leaves).
  if (path == "/" || current.size() <= path.size() || current.compare(0, path.size(), path) != 0 ||
      current[path.size()] != '/' || access(path.c_str(), F_OK) == 0 || errno != EACCES)
    return HostPath;
  std::string up = "..";
  for (size_t at = current.find('/', path.size() + 1); at != std::string::npos; at = current.find('/', at + 1))
    up += "/..";
  return up;
}

int ResolveHostLink(const std::string& HostPath, std::string& Target) {
  const int fd = open(HostArg(HostPath).c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? HostDanglingLink : errno;
  // The host's own name for what was opened needs no search of the folders on the way.
  std::vector<char> buffer(4096);
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t size = readlink(self.c_str(), buffer.data(), buffer.size());
  close(fd);
  if (size > 0 && static_cast<size_t>(size) < buffer.size() && buffer[0] == '/') {
    Target.assign(buffer.data(), static_cast<size_t>(size));
    return 0;
  }
  char* real = realpath(HostPath.c_str(), nullptr);
  if (!real) return errno == ENOENT ? HostDanglingLink : errno;
  Target = real;
  std::free(real);
  return 0;
}

bool ListHostDirectory(const std::string& HostDir, std::vector<NamedEntry>& Out) {
  std::vector<std::string> Names;
  std::unordered_set<std::string> Files;
  if (!ReadHostNames(HostDir, Names, &Files)) return false;
  Out = NamedEntries(HostDir, std::move(Names));
  for (NamedEntry& Entry : Out) Entry.KnownFile = Files.contains(Entry.Host);
  return true;
}

int16_t FindHostEntry(const std::string& HostDir, std::string_view Dos, std::string& Host, std::string_view Typed) {
  std::vector<std::string> Names;
  if (!ReadHostNames(HostDir, Names)) return LookUpUnlisted(HostDir, Typed.empty() ? Dos : Typed, Host);
  if (const std::string* Owner = OwnerOf(Names, Dos)) {
    Host = *Owner;
    return 0;
  }
  if (Dos.find('~') == std::string_view::npos) return doserrFileNotFound;  // and so no alias
  std::vector<NamedEntry> Entries = NamedEntries(HostDir, std::move(Names));
  const NamedEntry* Entry = FindDosName(Entries, Dos);
  if (!Entry) return doserrFileNotFound;
  Host = Entry->Host;
  return 0;
}

int16_t ResolveDosPath(std::string_view Path, ResolvedPath& Out) {
  if (Path.size() > MaxPathLength) return doserrPathNotFound;
  DosPathText Text = ParseDosPath(Path);
  if (Text.HasDrive && (Text.Drive == 'A' || Text.Drive == 'B')) return doserrDriveNotReady;
  if (Text.HasDrive && Text.Drive != 'C') return doserrPathNotFound;
  std::vector<std::string> Parts;
  if (!Text.Absolute) {
    std::string Current;
    if (!HostCurrentDirectory(Current)) return doserrPathNotFound;
    Parts = HostParts(Current);
  }
  std::vector<std::string>& Typed = Text.Parts;
  Out.LastName.clear();
  if (!Text.EndsWithSeparator && !Typed.empty()) {
    Out.LastName = Typed.back();
    Typed.pop_back();
  }
  for (const std::string& Part : Typed) {
    if (Part == ".") continue;
    if (Part == "..") {
      if (Parts.empty()) return doserrPathNotFound;
      Parts.pop_back();
      continue;
    }
    if (!EnterDirectory(Parts, Part)) return doserrPathNotFound;
  }
  Out.HostDir = HostPathOf(Parts);
  return 0;
}

std::string CurrentDosDirectory() {
  std::string Current;
  if (!HostCurrentDirectory(Current)) return "C:\\";
  std::string Out = "C:\\";
  std::vector<std::string> Walked;
  for (const std::string& Part : HostParts(Current)) {
    Out += DosNameOf(HostPathOf(Walked), Part) + '\\';
    Walked.push_back(Part);
  }
  return Out;
}

bool IsReadOnlyFile(const std::string& HostPath, unsigned Mode) {
  return (Mode & 0222) == 0 || access(HostArg(HostPath).c_str(), W_OK) != 0;
}

}  // namespace platform
