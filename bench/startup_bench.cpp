// Start-up to the first complete main screen: the interface file read, 32 blocks decoded
// and drawn with the rest of the screen, the initial state set.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "platform/headless/backend_headless.h"
#include "shell/startup.h"
#include "store/iconstore.h"

namespace {

void StartUpToMainScreen(benchmark::State& state) {
  if (chdir(TESSERA_BIN_DIR) != 0) {
    state.SkipWithError("no build/bin");
    return;
  }
  for (auto _ : state) {
    platform::headless::Start({}, {});
    StartUp();
    FreeSlots();
  }
}
BENCHMARK(StartUpToMainScreen)->Unit(benchmark::kMillisecond);

}  // namespace
