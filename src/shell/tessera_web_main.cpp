// tessera in a browser page: the page starts it (page.js) and is told when it ends. A page has no
// command line.
#include <dirent.h>
#include <emscripten.h>

#include <cstdio>

#include "editor/grid.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "shell/startup.h"
#include "store/iconstore.h"

namespace {

// The picture in the preview is in a slot in use, or is the blank one the editor starts with.
bool DrawingKept() {
  const uint8_t* screen = platform::FrameBuffer();
  IconPixels shown;
  for (int y = 0; y < IconSide; ++y)
    for (int x = 0; x < IconSide; ++x)
      shown[static_cast<size_t>(IconPixelIndex(x, y))] =
          screen[(PreviewArea.Y1 + y) * platform::ScreenWidth + PreviewArea.X1 + x];
  if (shown == DecodeIcon(BlankImage)) return true;
  for (int16_t slot = 1; slot <= GetSlotCount() && slot <= MaxSlots; ++slot)
    if (shown == DecodeIcon(SlotImage(slot))) return true;
  return false;
}

bool SameFile(const char* name, const IconFileImage& bytes) {
  FILE* file = std::fopen(name, "rb");
  if (!file) return false;
  IconFileImage read;
  const bool same =
      std::fread(read.data(), 1, read.size(), file) == read.size() && std::fgetc(file) == EOF && read == bytes;
  std::fclose(file);
  return same;
}

// A set with slots in use is kept when a file of the folder of sets (the current directory) holds
// it byte for byte.
bool SetKept() {
  if (GetSlotCount() == 0) return true;
  IconFileImage bytes;
  MakeIconFileImage(bytes);
  DIR* dir = opendir(".");
  if (!dir) return false;
  bool kept = false;
  while (const dirent* entry = readdir(dir))
    if (!kept && entry->d_type == DT_REG) kept = SameFile(entry->d_name, bytes);
  closedir(dir);
  return kept;
}

}  // namespace

// For the page, when the tab is about to close: whether work would be lost.
extern "C" int tessera_work_unkept();
extern "C" EMSCRIPTEN_KEEPALIVE int tessera_work_unkept() { return DrawingKept() && SetKept() ? 0 : 1; }

int main() {
  try {
    TesseraMain();
  } catch (const platform::ProgramHalt& halt) {
    return halt.ExitCode;
  }
  return 0;
}
