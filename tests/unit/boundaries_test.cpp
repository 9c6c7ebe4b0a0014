// The layering rules of HACKING.md that a compiler cannot see: who may include SDL and emscripten,
// who may touch host files, and that no layer includes from a layer above it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
  EXPECT_EQ(Offenders(std::regex(R"(#\s*include\s*[<"]SDL)"), std::regex(R"(^services/platform/window/backend_sdl)")),
            std::vector<std::string>{});
}

TEST(BoundariesTest, OnlyTheWebBackendIncludesEmscripten) {
  EXPECT_EQ(
      Offenders(std::regex(R"(#\s*include\s*[<"]emscripten)"), std::regex(R"(^services/platform/web/backend_web)")),
      std::vector<std::string>{});
}

// Xlib's macros (KeyPress, Cursor, None) would clash with the names of the rest.
TEST(BoundariesTest, OnlyTheWaitSeesXlib) {
  EXPECT_EQ(Offenders(std::regex(R"(#\s*include\s*[<"](SDL_syswm|X11/))"),
                      std::regex(R"(^services/platform/window/backend_sdl_wait\.cpp$)")),
            std::vector<std::string>{});
}

TEST(BoundariesTest, OnlyTheDosPieceTouchesHostFiles) {
  const std::regex hostFileCall(
      R"(<filesystem>|<fstream>|<dirent\.h>|std::filesystem|\b(fopen|freopen|open|openat|creat|opendir|)"
      R"(scandir|unlink|unlinkat|rename|renameat|remove|mkdir|rmdir|chdir|stat|lstat|access|realpath|truncate)\s*\()");
  // The SDL backend's trace, its recording of a session and its audio's /dev/null are the named exceptions
  // (see dos.h).
  const std::regex allowed(R"(^services/platform/(dos/|window/backend_sdl_(trace|record|audio)\.cpp$))");
  EXPECT_EQ(Offenders(hostFileCall, allowed), std::vector<std::string>{});
}

// The store's blocks are reached through its operations; only its own two files share them.
TEST(BoundariesTest, OnlyTheStoreSeesItsSlotBlocks) {
  EXPECT_EQ(Offenders(std::regex(R"(#include "store/slotblocks\.h")"), std::regex(R"(^store/)")),
            std::vector<std::string>{});
}

TEST(BoundariesTest, NoLayerIncludesFromAboveIt) {
  struct Rule {
    const char* Layer;
    const char* Above;
  };
  const Rule rules[] = {
      {"^(editor|slots|filedialog)/", R"(#include "shell/)"},
      {"^filedialog/", R"(#include "(editor|slots)/)"},
      {"^store/", R"(#include "(shell|editor|slots|filedialog)/)"},
      {"^services/", R"(#include "(shell|editor|slots|filedialog|store)/)"},
      {"^services/platform/", R"(#include "services/[a-z_]+\.h")"},
      // The program, the PC core and the DOS view know no backend (they meet it through backend.h); a backend
      // knows no other backend. The editor's entry point hands its command line to the window's desktop.h.
      {R"(^(?!services/platform/(window|headless|web)/)(?!shell/tessera_main\.cpp$))",
       R"(#include "services/platform/(window|headless|web)/)"},
      {R"(^shell/tessera_main\.cpp$)", R"(#include "services/platform/(headless|web)/|window/(?!desktop\.h"))"},
      {"^services/platform/window/", R"(#include "services/platform/(headless|web)/)"},
      {"^services/platform/headless/", R"(#include "services/platform/(window|web)/)"},
      // The web backend shares the window's plain helpers, never the SDL backend itself.
      {"^services/platform/web/",
       R"(#include "services/platform/(headless/|window/(?!(windowinput|windowframe|speakerwave)\.h")))"},
  };
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.Layer);
    std::vector<std::string> found;
    for (const Source& source : ProgramSources())
      if (std::regex_search(source.Path, std::regex(rule.Layer)) &&
          std::regex_search(source.Code, std::regex(rule.Above)))
        found.push_back(source.Path);
    EXPECT_EQ(found, std::vector<std::string>{});
  }
}

}  // namespace
