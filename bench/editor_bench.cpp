// The whole-icon operations on the main screen, each with its grid rebuild or repaint, and
// the undo. Every operation asks the mouse a few times; the headless run is started afresh
// each time so that it never takes the idle program for one that has ended.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "editor/grid.h"
#include "editor/wholeicon.h"
#include "platform/graph.h"
#include "platform/headless/backend_headless.h"
#include "shell/startup.h"

namespace {

bool MainScreenUp() {
  static const bool up = [] {
    if (chdir(TESSERA_BIN_DIR) != 0) return false;
    platform::headless::Start({}, {});
    StartUp();
    // A picture in which every pixel differs from its neighbours, so nothing is a no-op.
    for (int row = 0; row < 32; ++row)
      for (int col = 0; col < 32; ++col)
        platform::PutPixel(PreviewArea.X1 + col, PreviewArea.Y1 + row, uint16_t((col * 7 + row * 3) & 15));
    RebuildGrid();
    return true;
  }();
  return up;
}

void Operation(benchmark::State& state, void (*op)()) {
  if (!MainScreenUp()) {
    state.SkipWithError("no build/bin");
    return;
  }
  for (auto _ : state) {
    platform::headless::Start({}, {});
    op();
  }
}

BENCHMARK_CAPTURE(Operation, DrawGridLines, DrawGridLines)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Operation, FillIcon, FillIcon)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Operation, BorderIcon, BorderIcon)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Operation, CheckerIcon, CheckerIcon)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Operation, MirrorLeftToRight, MirrorLeftToRight)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Operation, MirrorTopToBottom, MirrorTopToBottom)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Operation, RotateClockwise, RotateClockwise)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Operation, ScrollLeft, ScrollLeft)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Operation, ScrollRight, ScrollRight)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Operation, ScrollUp, ScrollUp)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Operation, ScrollDown, ScrollDown)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Operation, UndoEdit, UndoEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Operation, RebuildGrid, RebuildGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
