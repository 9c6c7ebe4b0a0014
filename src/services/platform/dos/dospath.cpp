/*
 * Takes DOS paths apart and builds full ones purely as text, without looking at the disk.
 * ParseDosPath splits a path into drive, flags and parts, and ExpandPathFrom uses it on both the
 * path and the current directory before joining the parts again. SplitPath works separately,
 * cutting a path into directory, name and extension.
 */
#include "services/platform/dos/dospath.h"

#include "services/platform/dos/dos.h"
#include "services/platform/dos/doshost.h"
#include "services/platform/dos/dosnames.h"

namespace platform {

namespace {

bool IsSeparator(char C) { return C == '\\' || C == '/'; }

}  // namespace

DosPathText ParseDosPath(std::string_view Path) {
  DosPathText Out;
  if (Path.size() >= 2 && Path[1] == ':') {
    Out.HasDrive = true;
    Out.Drive = UpperAscii(Path.substr(0, 1))[0];
    Path.remove_prefix(2);
  }
  // Tested after the drive is removed, so "C:SUB" is relative and "C:\SUB" absolute.
  Out.Absolute = !Path.empty() && IsSeparator(Path.front());
  Out.EndsWithSeparator = !Path.empty() && IsSeparator(Path.back());
  size_t Start = 0;
  while (Start <= Path.size()) {
    size_t End = Start;
    while (End < Path.size() && !IsSeparator(Path[End])) ++End;
    // Doubled or closing separators give no empty parts, while "." and ".." are kept for the
    // caller to resolve.
    if (End > Start) Out.Parts.emplace_back(Path.substr(Start, End - Start));
    Start = End + 1;
  }
  return Out;
}

std::string ExpandPathFrom(std::string_view Path, std::string_view CurrentDir) {
  DosPathText Text = ParseDosPath(Path);
  char Drive = Text.Drive;
  std::vector<std::string> Parts;
  // The current directory belongs to drive C alone: with \GAMES current, "SUB" becomes
  // C:\GAMES\SUB, but "D:SUB" becomes D:\SUB.
  if (!Text.Absolute && Drive == 'C') Parts = ParseDosPath(CurrentDir).Parts;
  for (const std::string& Part : Text.Parts) {
    if (Part == ".") continue;
    if (Part == "..") {
      // Text work only: at the root there is nowhere further up to go.
      if (!Parts.empty()) Parts.pop_back();
      continue;
    }
    Parts.push_back(UpperAscii(Part));
  }
  std::string Out{Drive, ':', '\\'};
  for (size_t I = 0; I < Parts.size(); ++I) Out += (I ? "\\" : "") + Parts[I];
  // A name that ends as a directory ("SUB\", "C:", or nothing at all) keeps its closing
  // backslash, so that splitting the result gives that directory whole.
  bool NamesDirectory = Text.EndsWithSeparator || Text.Parts.empty();
  // At the root Out already ends in a backslash, so a second one is not added.
  if (NamesDirectory && !Parts.empty()) Out += '\\';
  if (Out.size() > MaxPathLength) Out.resize(MaxPathLength);
  return Out;
}

std::string ExpandPath(std::string_view Path) { return ExpandPathFrom(Path, CurrentDosDirectory()); }

// Dir keeps its closing separator and Ext its dot, so "C:\DIR\LONGFILENAME.HTML" gives C:\DIR\,
// LONGFILE and .HTM. Path must not view the text of an output string, as Dir is written before the
// rest of Path is read.
void SplitPath(std::string_view Path, std::string& Dir, std::string& Name, std::string& Ext) {
  size_t Cut = Path.find_last_of("\\/:");
  size_t NameStart = Cut == std::string_view::npos ? 0 : Cut + 1;
  Dir = std::string(Path.substr(0, NameStart));
  std::string_view Rest = Path.substr(NameStart);
  size_t Dot = Rest.find('.');
  Name = std::string(Rest.substr(0, std::min<size_t>(Dot, 8)));
  Ext = Dot == std::string_view::npos ? std::string() : std::string(Rest.substr(Dot, 4));
}

}  // namespace platform
