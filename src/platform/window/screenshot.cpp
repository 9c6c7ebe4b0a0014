/*
 * Saves the screen as a PNG under a time-stamped name. Folder picks the directory from the
 * caller's two paths, and Save creates it, looks for a free name, enlarges the pixels and passes
 * them to pngio. Failures come back as text in error.
 */
#include "platform/window/screenshot.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "hostio.h"
#include "platform/graph.h"
#include "pngio.h"

namespace platform::screenshot {

namespace {

bool Absolute(const char* path) { return path && path[0] == '/'; }

// Makes folder and what is missing above it. 0 or an errno value.
int MakeFolders(const std::string& folder) {
  // Starting at 1 skips the root slash, and the end of the string counts as a separator: "/a/b"
  // makes "/a" and then "/a/b".
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at < folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return errno;
  }
  struct stat info;
  // EEXIST is also what mkdir reports for a plain file of that name, so the final path is checked
  // to be a directory.
  if (stat(folder.c_str(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

std::string Folder(const char* picturesDir, const char* home) {
  if (Absolute(picturesDir)) return std::string(picturesDir) + "/Tessera";
  if (Absolute(home)) return std::string(home) + "/Pictures/Tessera";
  return "";
}

std::string FileName(const std::tm& when, int n) {
  char name[64];
  std::snprintf(name, sizeof name, "tessera-%04d-%02d-%02d-%02d%02d%02d", when.tm_year + 1900, when.tm_mon + 1,
                when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
  return std::string(name) + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
}

bool Save(const uint8_t* screen, int scale, const std::string& folder, const std::tm& when, std::string& path,
          std::string& error) {
  if (folder.empty()) {
    error = "no folder for pictures: neither XDG_PICTURES_DIR nor HOME is set";
    return false;
  }
  if (const int made = MakeFolders(folder)) {
    error = hostio::Shown(folder) + ": " + hostio::Reason(made);
    return false;
  }
  struct stat info;
  int n = 1;
  // The first name has no number and the next ends in "-2". lstat does not follow links, so even a
  // dangling link counts as a taken name.
  do path = folder + "/" + FileName(when, n++);
  while (lstat(path.c_str(), &info) == 0 && n < 1000);
  const int width = ScreenWidth * scale, height = ScreenHeight * scale;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Integer division repeats each source pixel: at scale 2, output pixel (5, 3) reads column 2 of
  // row 1, index 642.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          screen[(y / scale) * ScreenWidth + x / scale];
  return pngio::WriteIndexed(path, width, height, pixels.data(), error);
}

}  // namespace platform::screenshot
