/*
 * Builds the hint from where the running executable lies, not from the current directory: its own
 * folder is tried first, then the share/tessera folder next to that one. File-system errors come
 * back as codes, so a failed look only leaves the hint shorter.
 */
#include "platform/dos/owncopy.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/hosttext.h"

namespace platform {

namespace {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

bool HasFile(const std::filesystem::path& dir, std::string_view name) {
  std::error_code error;
  return std::filesystem::is_regular_file(dir / name, error);
}

}  // namespace

std::string MissingFileHint(std::string_view name) {
  std::string hint = std::string(name) + " must be in the current folder";
  const std::filesystem::path bin = ProgramFolder();
  // An empty folder must stop here: joined to a name it would give a relative path and search the
  // current directory.
  if (bin.empty()) return hint;
  // A program in /usr/bin looks in /usr/share/tessera.
  const std::filesystem::path share = bin.parent_path() / "share" / "tessera";
  if (HasFile(bin, name))
    return hint + "; this build has one in " + PrintableHostText(bin.string()) +
           " (make run starts it in run/ with a copy)";
  if (HasFile(share, name))
    return hint + "; this install has one in " + PrintableHostText(share.string()) +
           " (started from the menu, Tessera runs in a folder of your own with a copy)";
  return hint;
}

}  // namespace platform
