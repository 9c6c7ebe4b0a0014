// tessera in a browser page: the page starts it (page.js) and is told when it ends. A page has no
// command line.
#include <dirent.h>
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "editor/grid.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/vga.h"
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

// For the page's picture of a set: the colours of the icons in File (as many as its count byte
// says, at most 32), IconSide x IconSide each, into Pixels; their number.
extern "C" EMSCRIPTEN_KEEPALIVE int tessera_set_pixels(const uint8_t* file, int length, uint8_t* pixels) {
  if (length < 1) return 0;
  const int count = std::min<int>(file[0], MaxSlots);
  for (int slot = 0; slot < count; ++slot) {
    IconImage block{};
    const int start = 1 + slot * ImageBlockSize;
    for (int i = 0; i < ImageBlockSize && start + i < length; ++i) block[static_cast<size_t>(i)] = file[start + i];
    const IconPixels icon = DecodeIcon(block);
    std::copy(icon.begin(), icon.end(), pixels + static_cast<ptrdiff_t>(slot) * IconSide * IconSide);
  }
  return count;
}

// The 16 colours as red, green and blue bytes.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* tessera_palette() {
  static uint8_t colours[16 * 3];
  for (int i = 0; i < 16; ++i) {
    colours[3 * i] = platform::vga::Red(i);
    colours[3 * i + 1] = platform::vga::Green(i);
    colours[3 * i + 2] = platform::vga::Blue(i);
  }
  return colours;
}

// For the page, when the tab is about to close: whether work would be lost.
extern "C" EMSCRIPTEN_KEEPALIVE int tessera_work_unkept() { return DrawingKept() && SetKept() ? 0 : 1; }

int main() {
  try {
    TesseraMain();
  } catch (const platform::ProgramHalt& halt) {
    return halt.ExitCode;
  }
  return 0;
}
