// The layering rules of HACKING.md that a compiler cannot see: who may include SDL and emscripten,
// who may touch host files, and that no layer includes from a layer above it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "build_paths.h"

namespace {

namespace fs = std::filesystem;

struct Source {
  std::string Path;  // from src/
  std::string Code;  // without line comments
};

std::vector<Source> ProgramSources() {
  std::vector<Source> sources;
  const fs::path root = fs::path(SourceDir()) / "src";
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(entry.path());
    std::string line, code;
    while (std::getline(in, line)) code += line.substr(0, line.find("//")) + "\n";
    sources.push_back({fs::relative(entry.path(), root).generic_string(), code});
  }
  return sources;
}

std::vector<std::string> Offenders(const std::regex& pattern, const std::regex& allowed) {
  std::vector<std::string> found;
  for (const Source& source : ProgramSources())
    if (!std::regex_search(source.Path, allowed) && std::regex_search(source.Code, pattern))
      found.push_back(source.Path);
  return found;
}

TEST(BoundariesTest, SourcesAreFound) { EXPECT_GT(ProgramSources().size(), 40u); }

TEST(BoundariesTest, OnlyTheSdlBackendIncludesSdl) {
  EXPECT_EQ(Offenders(std::regex(R"(#\s*include\s*[<"]SDL)"), std::regex(R"(^platform/window/backend_sdl)")),
            std::vector<std::string>{});
}

TEST(BoundariesTest, OnlyTheWebBackendIncludesEmscripten) {
  EXPECT_EQ(Offenders(std::regex(R"(#\s*include\s*[<"]emscripten)"), std::regex(R"(^platform/web/backend_web)")),
            std::vector<std::string>{});
}

// Xlib's macros (KeyPress, Cursor, None) would clash with the names of the rest.
TEST(BoundariesTest, OnlyTheWaitSeesXlib) {
  EXPECT_EQ(Offenders(std::regex(R"(#\s*include\s*[<"](SDL_syswm|X11/))"),
                      std::regex(R"(^platform/window/backend_sdl_wait\.cpp$)")),
            std::vector<std::string>{});
}

TEST(BoundariesTest, OnlyTheDosPieceTouchesHostFiles) {
  const std::regex hostFileCall(
      R"(<filesystem>|<fstream>|<dirent\.h>|std::filesystem|\b(fopen|freopen|open|openat|creat|opendir|)"
      R"(scandir|unlink|unlinkat|rename|renameat|remove|mkdir|rmdir|chdir|stat|lstat|access|realpath|truncate)\s*\()");
  // The SDL backend's trace, its recording of a session and its audio's /dev/null, and the window's
  // screenshots are the named exceptions (see dos.h).
  const std::regex allowed(R"(^platform/(dos/|window/backend_sdl_(trace|record|audio)\.cpp$|window/screenshot\.cpp$))");
  EXPECT_EQ(Offenders(hostFileCall, allowed), std::vector<std::string>{});
}

// The store's blocks are reached through its operations; only its own two files share them.
TEST(BoundariesTest, OnlyTheStoreSeesItsSlotBlocks) {
  EXPECT_EQ(Offenders(std::regex(R"(#include "store/slotblocks\.h")"), std::regex(R"(^store/)")),
            std::vector<std::string>{});
}

// The folder a source or an include belongs to: the top folder, or for the platform its piece (the PC
// core itself is "platform").
std::string FolderOf(const std::string& path) {
  const size_t first = path.find('/');
  if (first == std::string::npos) return "";
  if (path.compare(0, first, "platform") != 0) return path.substr(0, first);
  const size_t second = path.find('/', first + 1);
  return second == std::string::npos ? "platform" : path.substr(0, second);
}

// Every include stays in its own folder or points down a layer: shell, then editor and slots (siblings
// that use each other), filedialog, store, services, and the platform: the PC core and the DOS view.
// The backends, which the core calls through backend.h, include the core; the window and the browser
// also what they share (screen/), and no backend another.
TEST(BoundariesTest, EveryIncludePointsDownOrStaysInItsFolder) {
  const std::string core = "platform platform/dos";
  const std::map<std::string, std::string> below = {
      {"shell", "editor slots filedialog store services " + core},
      {"editor", "slots filedialog store services " + core},
      {"slots", "editor filedialog store services " + core},
      {"filedialog", "store services " + core},
      {"store", "services " + core},
      {"services", core},
      {"platform", "platform/dos"},
      {"platform/dos", "platform"},
      {"platform/screen", core},
      {"platform/window", "platform/screen " + core},
      {"platform/web", "platform/screen " + core},
      {"platform/headless", core},
  };
  // The editor's entry point chose the window and hands it its command line.
  const std::string entryPoint = "shell/tessera_main.cpp", entryPointMay = "platform/window/desktop.h";
  // The window's screenshots are written as the tools write screens.
  const std::string screenshots = "platform/window/screenshot.cpp", screenshotsMay = " pngio.h hostio.h ";
  const std::regex include(R"re(#\s*include\s*"([^"]+)")re");
  std::vector<std::string> found;
  for (const Source& source : ProgramSources()) {
    const std::string folder = FolderOf(source.Path);
    ASSERT_TRUE(below.count(folder)) << source.Path << " is in a folder that is no layer";
    for (std::sregex_iterator it(source.Code.begin(), source.Code.end(), include), end; it != end; ++it) {
      const std::string target = (*it)[1].str(), targetFolder = FolderOf(target);
      const std::string allowed = " " + below.at(folder) + " ";
      if (targetFolder == folder || allowed.find(" " + targetFolder + " ") != std::string::npos) continue;
      if (source.Path == entryPoint && target == entryPointMay) continue;
      if (source.Path == screenshots && screenshotsMay.find(" " + target + " ") != std::string::npos) continue;
      found.push_back(source.Path + " includes " + target);
    }
  }
  EXPECT_EQ(found, std::vector<std::string>{});
}

}  // namespace
