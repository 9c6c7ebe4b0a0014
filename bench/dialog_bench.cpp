// The file dialog opening on a directory of 512 matching files: the search, the scan and sort,
// the window and the first page.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "filedialog/filedialog.h"
#include "filedialog/listing.h"
#include "platform/dos/dos.h"
#include "platform/graph.h"
#include "platform/headless/backend_headless.h"
#include "scratch.h"

namespace {

// A graphics screen and a scratch directory of 512 sets. Every other name is lower case on the
// host: those come last in the search but first in the sort, so the sort has real work to do.
class DialogScene {
 public:
  DialogScene() {
    Previous = std::filesystem::current_path();
    if (!Dir.Made()) std::abort();
    std::filesystem::current_path(Dir.Path);
    const std::string set(16577, '\0');
    for (int i = 0; i < MaxNames; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, i % 2 ? "F%04d.IDF" : "a%04d.idf", i);
      std::ofstream(name, std::ios::binary) << set;
    }
    platform::headless::Start({}, {});
    int16_t driver = platform::VGA, mode = platform::VGAHi;
    platform::InitGraph(driver, mode, "");
  }
  ~DialogScene() { std::filesystem::current_path(Previous); }

 private:
  std::filesystem::path Previous;
  ScratchFolder Dir{"DB", MemoryOrTemporaryFolder()};
};

// What FileDialog does before it waits for the first click, and putting the screen back.
void OpenTheDialogOnFiveHundredTwelveFiles(benchmark::State& state) {
  DialogScene scene;
  const uint32_t size = platform::ImageSize(DialogArea);
  void* background = platform::GetMem(size);
  for (auto _ : state) {
    ClearListing();
    platform::GetImage(DialogArea, background);
    DrawDialogWindow();
    StartSearch("*.IDF");
    ShowListing("*.IDF");
    platform::PutImage(DialogArea.X1, DialogArea.Y1, background, platform::CopyPut);
  }
  platform::FreeMem(background, size);
  if (NameCount != MaxNames) state.SkipWithError("not every file was listed");
}
BENCHMARK(OpenTheDialogOnFiveHundredTwelveFiles)->Unit(benchmark::kMillisecond);

}  // namespace
