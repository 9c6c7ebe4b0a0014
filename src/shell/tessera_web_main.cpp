// tessera in a browser page: the page starts it (page.js) and is told when it ends. A page has no
// command line. The page also asks the editor a few things (web.cmake exports these functions).
#include <algorithm>
#include <cstddef>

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

}  // namespace

extern "C" {
int tessera_set_pixels(const uint8_t* file, int length, uint8_t* pixels);
const uint8_t* tessera_palette();
int tessera_drawing_kept();
const uint8_t* tessera_set_image();
}

// For the page's picture of a set: the colours of the icons in File (as many as its count byte
// says, at most 32), IconSide x IconSide each, into Pixels; their number.
extern "C" [[gnu::used]] int tessera_set_pixels(const uint8_t* file, int length, uint8_t* pixels) {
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
extern "C" [[gnu::used]] const uint8_t* tessera_palette() {
  static uint8_t colours[16 * 3];
  for (int i = 0; i < 16; ++i) {
    colours[3 * i] = platform::vga::Red(i);
    colours[3 * i + 1] = platform::vga::Green(i);
    colours[3 * i + 2] = platform::vga::Blue(i);
  }
  return colours;
}

// For the page, when the tab is about to close: whether the drawing is kept, and the bytes a save
// of the set would write, which the page looks for in the folder of sets.
extern "C" [[gnu::used]] int tessera_drawing_kept() { return DrawingKept() ? 1 : 0; }

extern "C" [[gnu::used]] const uint8_t* tessera_set_image() {
  static IconFileImage bytes;
  MakeIconFileImage(bytes);
  return bytes.data();
}

int main() {
  try {
    TesseraMain();
  } catch (const platform::ProgramHalt& halt) {
    return halt.ExitCode;
  }
  return 0;
}
