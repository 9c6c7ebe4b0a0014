/*
 * Translates between DOS paths and host paths one directory level at a time, matching names
 * against the DOS names AssignDosNames gives to a fresh listing of each level. ResolveDosPath
 * keeps its position as a list of host components, starting from the root or the host's current
 * directory, and hands back the last name without looking it up. CurrentDosDirectory walks from
 * the root the other way, turning host names into DOS names.
 */
#include "services/platform/doshost.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "services/platform/dos.h"
#include "services/platform/dospath.h"

namespace platform {

namespace {

std::string HostPathOf(const std::vector<std::string>& Parts) {
  std::string Out;
  for (const std::string& Part : Parts) Out += "/" + Part;
  return Out.empty() ? "/" : Out;
}

// Empty components vanish, so "/home//u/" gives {"home", "u"} and "/" gives an empty list, which
// HostPathOf turns back into "/".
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
  std::vector<char> Buffer(4096);
  while (getcwd(Buffer.data(), Buffer.size()) == nullptr) {
    // Only a buffer that is too small is worth another try; doubling from 4096 ends after a try
    // with 2 MiB.
    if (errno != ERANGE || Buffer.size() > (1u << 20)) return false;
    Buffer.resize(Buffer.size() * 2);
  }
  Out = Buffer.data();
  // On Linux the path can come back without a leading slash when the directory lies outside the
  // process's root; HostParts would wrongly take that for a path from the root.
  return !Out.empty() && Out.front() == '/';
}

bool IsHostDirectory(const std::string& HostPath) {
  struct stat Info;
  return stat(HostPath.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

// One step down from Parts into the directory DOS calls Typed.
bool EnterDirectory(std::vector<std::string>& Parts, const std::string& Typed) {
  std::string Name = NormaliseTypedName(Typed);
  if (!IsShortName(Name)) return false;
  std::vector<NamedEntry> Entries;
  if (!ListHostDirectory(HostPathOf(Parts), Entries)) return false;
  const NamedEntry* Entry = FindDosName(Entries, Name);
  if (!Entry) return false;
  // Parts stays one longer if the check below fails; ResolveDosPath then gives up and discards the
  // list.
  Parts.push_back(Entry->Host);
  return IsHostDirectory(HostPathOf(Parts));
}

}  // namespace

std::string JoinHost(std::string_view Dir, std::string_view Name) {
  std::string Out(Dir);
  if (Out.empty() || Out.back() != '/') Out += '/';
  return Out += Name;
}

bool ListHostDirectory(const std::string& HostDir, std::vector<NamedEntry>& Out) {
  DIR* Dir = opendir(HostDir.c_str());
  if (!Dir) return false;
  std::vector<std::string> Names;
  while (const dirent* Entry = readdir(Dir)) {
    std::string_view Name = Entry->d_name;
    if (Name != "." && Name != "..") Names.emplace_back(Name);
  }
  closedir(Dir);
  Out = AssignDosNames(std::move(Names));
  return true;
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
  // The last name need not exist, so a file about to be made resolves too. "C:\A\B" yields the
  // folder A and LastName "B"; "C:\A\B\" enters B and leaves LastName empty.
  if (!Text.EndsWithSeparator && !Typed.empty()) {
    Out.LastName = Typed.back();
    Typed.pop_back();
  }
  for (const std::string& Part : Typed) {
    if (Part == ".") continue;
    if (Part == "..") {
      if (Parts.empty()) return doserrPathNotFound;
      // Dropping the component returns to the folder the walk came through, even when the one left
      // was entered by a link.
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
    std::vector<NamedEntry> Entries;
    const NamedEntry* Entry = nullptr;
    if (ListHostDirectory(HostPathOf(Walked), Entries)) Entry = FindHostName(Entries, Part);
    // A parent we may not list still has to show as something: the name it would most likely get.
    Out += Entry ? Entry->Dos : (IsShortName(Part) ? UpperAscii(Part) : MakeAlias(Part, 1));
    Out += '\\';
    Walked.push_back(Part);
  }
  return Out;
}

bool IsReadOnlyFile(const std::string& HostPath, unsigned Mode) {
  // The mode bits are tested as well because access lets root write a file that has no write bit
  // set.
  return (Mode & 0222) == 0 || access(HostPath.c_str(), W_OK) != 0;
}

}  // namespace platform
