// Image blocks in the planar layout of the 16-colour mode, which icon data files store as
// they are: two little-endian header words width - 1 and height - 1, then the rows top
// first, each row as planes 3, 2, 1, 0 of (width + 7) / 8 bytes with the leftmost pixel in
// bit 7 and the bits past the right edge zero. The two bytes after the pixels are the
// caller's: a capture leaves them alone and a put never reads them.
#include <algorithm>
#include <cstdlib>

#include "graph.h"
#include "graph_internal.h"

namespace platform {

using graph_detail::Graph;

namespace {

constexpr int HeaderBytes = 4;

int BytesPerPlaneRow(int width) { return (width + 7) / 8; }

}  // namespace

uint32_t ImageSize(int x1, int y1, int x2, int y2) {
  const uint32_t width = uint32_t(std::abs(x2 - x1)) + 1, height = uint32_t(std::abs(y2 - y1)) + 1;
  return 6 + 4 * height * ((width + 7) / 8);
}

void GetImage(int x1, int y1, int x2, int y2, void* BitMap) {
  const int left = std::min(x1, x2), top = std::min(y1, y2);
  const int width = std::abs(x2 - x1) + 1, height = std::abs(y2 - y1) + 1;
  const int rowBytes = BytesPerPlaneRow(width);
  uint8_t* out = static_cast<uint8_t*>(BitMap);
  out[0] = uint8_t(width - 1), out[1] = uint8_t((width - 1) >> 8);
  out[2] = uint8_t(height - 1), out[3] = uint8_t((height - 1) >> 8);
  for (int row = 0; row < height; ++row) {
    uint8_t* planes = out + HeaderBytes + size_t(4) * rowBytes * row;
    for (int j = 0; j < rowBytes; ++j) {
      uint8_t bits[4] = {};  // planes 0..3
      for (int b = 0; b < 8 && 8 * j + b < width; ++b) {
        const uint16_t colour = GetPixel(left + 8 * j + b, top + row);
        for (int k = 0; k < 4; ++k)
          if (colour & (1 << k)) bits[k] |= uint8_t(0x80 >> b);
      }
      for (int k = 0; k < 4; ++k) planes[(3 - k) * rowBytes + j] = bits[k];
    }
  }
}

// Only the rows and columns on the screen are read; everything read lies within the
// ImageSize of the header's width and height.
void PutImage(int x, int y, const void* BitMap, int16_t BitBlt) {
  graph_detail::Touch();
  const uint8_t* in = static_cast<const uint8_t*>(BitMap);
  const int width = (in[0] | in[1] << 8) + 1, height = (in[2] | in[3] << 8) + 1;
  const int rowBytes = BytesPerPlaneRow(width);
  if (x >= ScreenWidth || y >= ScreenHeight || x < -width || y < -height) return;
  const int firstRow = std::max(0, -y), lastRow = std::min(height - 1, ScreenHeight - 1 - y);
  const int firstColumn = std::max(0, -x), lastColumn = std::min(width - 1, ScreenWidth - 1 - x);
  for (int row = firstRow; row <= lastRow; ++row) {
    const uint8_t* planes = in + HeaderBytes + size_t(4) * rowBytes * row;
    uint8_t* screen = Graph.Pixels[y + row];
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const int j = column / 8, bit = 0x80 >> (column % 8);
      uint8_t colour = 0;
      for (int k = 0; k < 4; ++k)
        if (planes[(3 - k) * rowBytes + j] & bit) colour |= uint8_t(1 << k);
      uint8_t& pixel = screen[x + column];
      pixel = BitBlt == XORPut ? uint8_t(pixel ^ colour) : colour;
    }
  }
}

}  // namespace platform
