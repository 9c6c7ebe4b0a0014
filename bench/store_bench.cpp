// The icon store: a whole set loaded and saved again, and the 32 pictures decoded and drawn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/graph.h"
#include "platform/headless/backend_headless.h"
#include "scratch.h"
#include "slots/slotpanel.h"
#include "store/iconstore.h"

namespace {

// A graphics screen, the slots, and a scratch directory holding one random full set.
class StoreScene {
 public:
  StoreScene() {
    // The working directory belongs to the whole process, so it is kept here for the destructor to
    // restore.
    Previous = std::filesystem::current_path();
    if (!Dir.Made()) std::abort();
    std::filesystem::current_path(Dir.Path);
    platform::headless::Start({}, {});
    int16_t driver = platform::VGA, mode = platform::VGAHi;
    platform::InitGraph(driver, mode, "");
    AllocateSlots();
    // The fixed seed gives the same set on every run, so timings stay comparable.
    std::mt19937 random(1);
    std::string set(IconFileSize, '\0');
    for (auto& byte : set) byte = static_cast<char>(random());
    // The first byte is the icon count; 32 blocks of 518 bytes after it make 16577.
    set[0] = 32;
    // The temporary stream closes at the end of this statement, so the file is complete before
    // LoadIconFile reads it.
    std::ofstream("SET.IDF", std::ios::binary) << set;
    LoadIconFile("SET.IDF");
  }
  ~StoreScene() {
    FreeSlots();
    // Runs before Dir is destroyed, as members outlive the destructor's body.
    std::filesystem::current_path(Previous);
  }

 private:
  std::filesystem::path Previous;
  ScratchFolder Dir{"SB", MemoryOrTemporaryFolder()};
};

void LoadThenSaveASet(benchmark::State& state) {
  StoreScene scene;
  for (auto _ : state) {
    LoadIconFile("SET.IDF");
    // Saving under another name leaves SET.IDF unchanged as the next iteration's input.
    benchmark::DoNotOptimize(SaveIconFile("OUT.IDF"));
  }
}
BENCHMARK(LoadThenSaveASet)->Unit(benchmark::kMicrosecond);

void DecodeThirtyTwoBlocks(benchmark::State& state) {
  StoreScene scene;
  // One iteration is a pass over all slots, numbered from 1, so the time reported is not per icon.
  for (auto _ : state)
    for (int16_t slot = 1; slot <= MaxSlots; ++slot) benchmark::DoNotOptimize(DecodeIcon(SlotImage(slot)));
}
BENCHMARK(DecodeThirtyTwoBlocks)->Unit(benchmark::kMicrosecond);

void DrawThirtyTwoSlots(benchmark::State& state) {
  StoreScene scene;
  for (auto _ : state)
    for (int16_t slot = 1; slot <= MaxSlots; ++slot) DrawSlot(slot, SlotOriginX(slot), SlotOriginY(slot), Framed, 12);
}
BENCHMARK(DrawThirtyTwoSlots)->Unit(benchmark::kMicrosecond);

}  // namespace
