/*
 * Collects the screens of a run as changed rectangles and encodes them as a looping GIF. Frame
 * compares each screen with the one kept in Last and stores the smallest rectangle that holds all
 * differences, with its time. Write draws these rectangles over one another in the order they
 * came, so a change makes sense only after those before it. The GIF is built in memory through
 * giflib, and the file is written only once the encoding has succeeded.
 */
#include "animation.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "hostio.h"
#include "platform/graph.h"
#include "platform/vga.h"

namespace replay {

namespace {

using platform::ScreenHeight;
using platform::ScreenWidth;

// The write callback of giflib; UserData is the vector handed to EGifOpen. Returning the full
// length tells the library that all bytes were taken.
int Append(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + length);
  return length;
}

// GIF delays are hundredths of a second; viewers show one of 0 or 1 as a tenth, so 2 is the least.
int DelayOf(uint64_t ms) { return static_cast<int>(std::clamp<uint64_t>((ms + 5) / 10, 2, 65535)); }

}  // namespace

void Animation::Frame(const uint8_t* screen, uint64_t atMs) {
  const size_t size = size_t{ScreenWidth} * ScreenHeight;
  // The first frame has nothing to be compared with and covers the whole screen.
  Change c{0, 0, ScreenWidth, ScreenHeight, {}, atMs};
  if (!Last.empty()) {
    // An equal screen stores nothing, so the frame before it simply stays up longer.
    if (std::memcmp(screen, Last.data(), size) == 0) return;
    // The bounds start inside out, so the first differing row sets them all. There is one, as the
    // screens are known to differ.
    int x1 = ScreenWidth, y1 = ScreenHeight, x2 = -1, y2 = -1;
    for (int y = 0; y < ScreenHeight; ++y) {
      const uint8_t* a = screen + static_cast<size_t>(y) * ScreenWidth;
      const uint8_t* b = Last.data() + static_cast<size_t>(y) * ScreenWidth;
      // The two scans below have no bounds check; they end because a row that gets past this line
      // holds a difference.
      if (std::memcmp(a, b, ScreenWidth) == 0) continue;
      y1 = std::min(y1, y);
      y2 = y;
      int left = 0, right = ScreenWidth - 1;
      while (a[left] == b[left]) ++left;
      while (a[right] == b[right]) --right;
      x1 = std::min(x1, left);
      x2 = std::max(x2, right);
    }
    // Differences spanning columns 10 to 14 and rows 3 to 7 give a 5 x 5 rectangle at 10,3.
    c = Change{x1, y1, x2 - x1 + 1, y2 - y1 + 1, {}, atMs};
  }
  for (int y = c.Y; y < c.Y + c.Height; ++y) {
    const uint8_t* row = screen + static_cast<size_t>(y) * ScreenWidth + c.X;
    c.Pixels.insert(c.Pixels.end(), row, row + c.Width);
  }
  Changes.push_back(std::move(c));
  Last.assign(screen, screen + size);
}

bool Animation::Write(const std::string& path, std::string& error) const {
  std::vector<uint8_t> bytes;
  int code = 0;
  GifFileType* gif = EGifOpen(&bytes, Append, &code);
  if (!gif) {
    error = GifErrorString(code);
    return false;
  }
  ColorMapObject* colours = GifMakeMapObject(16, nullptr);
  for (int i = 0; i < 16; ++i)
    colours->Colors[i] = GifColorType{platform::vga::Red(i), platform::vga::Green(i), platform::vga::Blue(i)};
  // The extensions below belong to GIF89a. The version goes out with the screen descriptor, so it
  // has to be set first.
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, ScreenWidth, ScreenHeight, 4, 0, colours) == GIF_OK;
  // Loop for ever.
  static const uint8_t loop[] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
       EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
  for (size_t i = 0; ok && i < Changes.size(); ++i) {
    const Change& c = Changes[i];
    GraphicsControlBlock control{};
    // Each picture stays in place, as the next one covers only the part that changed.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    // A frame lasts until the next one: changes at 0 and 250 ms give the first a delay of 25
    // hundredths.
    control.DelayTime = DelayOf(i + 1 < Changes.size() ? Changes[i + 1].AtMs - c.AtMs : LastFrameMs);
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // A control block applies to the image that follows it, so the two are put out in this order.
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
         EGifPutImageDesc(gif, c.X, c.Y, c.Width, c.Height, false, nullptr) == GIF_OK;
    // EGifPutLine wants pixels it may write to, and the stored ones are const here.
    std::vector<GifPixelType> line(static_cast<size_t>(c.Width));
    for (int y = 0; ok && y < c.Height; ++y) {
      std::copy_n(c.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * c.Width, c.Width, line.begin());
      ok = EGifPutLine(gif, line.data(), c.Width) == GIF_OK;
    }
  }
  // Read before closing, which frees gif.
  if (!ok) error = GifErrorString(gif->Error);
  GifFreeMapObject(colours);
  // Closing also puts out the end of the GIF, so it can fail by itself. It runs after an earlier
  // failure too, to free gif, but then the first error is the one kept.
  if (EGifCloseFile(gif, &code) != GIF_OK && ok) {
    error = GifErrorString(code);
    ok = false;
  }
  if (!ok) {
    error = hostio::Shown(path) + ": " + error;
    return false;
  }
  if (const int written = hostio::WriteOutput(path, bytes.data(), bytes.size())) {
    error = hostio::CannotWrite(path, written);
    return false;
  }
  return true;
}

}  // namespace replay
