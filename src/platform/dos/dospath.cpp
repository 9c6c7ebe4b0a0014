/*
 * Takes DOS path texts apart and makes them absolute, without asking the host whether anything
 * exists. ParseDosPath yields the drive, flags and parts; ExpandPathFrom uses it on the path and,
 * where needed, on the current directory, then resolves the dot parts and joins the rest.
 * SplitPath works on its own and cuts a path into directory, name and extension.
 */
#include "platform/dos/dospath.h"

#include "platform/dos/dos.h"
#include "platform/dos/doshost.h"
#include "platform/dos/dosnames.h"

namespace platform {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

DosPathText ParseDosPath(std::string_view path) {
  DosPathText out;
  if (path.size() >= 2 && path[1] == ':') {
    out.HasDrive = true;
    out.Drive = UpperAscii(path.substr(0, 1))[0];
    path.remove_prefix(2);
  }
  out.Absolute = !path.empty() && IsSeparator(path.front());
  out.EndsWithSeparator = !path.empty() && IsSeparator(path.back());
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end > start) out.Parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::string ExpandPathFrom(std::string_view path, std::string_view currentDir) {
  DosPathText text = ParseDosPath(path);
  char drive = text.Drive;
  std::vector<std::string> parts;
  // Only drive C: has a current directory here, so "D:X" starts at the root and becomes D:\X.
  if (!text.Absolute && drive == 'C') parts = ParseDosPath(currentDir).Parts;
  for (const std::string& part : text.Parts) {
    if (part == ".") continue;
    if (part == "..") {
      // Text work only: at the root there is nowhere further up to go.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(UpperAscii(part));
  }
  std::string out{drive, ':', '\\'};
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
  // A name that ends as a directory ("SUB\", "C:", or nothing at all) keeps its closing
  // backslash, so that splitting the result gives that directory whole.
  bool namesDirectory = text.EndsWithSeparator || text.Parts.empty();
  // With no parts left, out is the bare root, which ends in a backslash already.
  if (namesDirectory && !parts.empty()) out += '\\';
  if (out.size() > MaxPathLength) out.resize(MaxPathLength);
  return out;
}

std::string ExpandPath(std::string_view path) { return ExpandPathFrom(path, CurrentDosDirectory()); }

// The first dot divides and goes with the extension; name is cut to 8 characters and ext to 4, dot
// included: "C:\A\LONGFILENAME.TEXT" gives "C:\A\", "LONGFILE" and ".TEX".
void SplitPath(std::string_view path, std::string& dir, std::string& name, std::string& ext) {
  size_t cut = path.find_last_of("\\/:");
  size_t nameStart = cut == std::string_view::npos ? 0 : cut + 1;
  dir = std::string(path.substr(0, nameStart));
  std::string_view rest = path.substr(nameStart);
  size_t dot = rest.find('.');
  name = std::string(rest.substr(0, std::min<size_t>(dot, 8)));
  ext = dot == std::string_view::npos ? std::string() : std::string(rest.substr(dot, 4));
}

}  // namespace platform
