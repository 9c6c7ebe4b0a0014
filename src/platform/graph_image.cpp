// Image blocks in the planar layout of vga.h, which icon data files store as they are.
#include <algorithm>
#include <cstdlib>

#include "platform/graph.h"
#include "platform/graph_internal.h"
#include "platform/vga.h"

namespace platform {

using graph_detail::Graph;

// Both corners count, in either order: x 0..9 and y 0..9 give 10 x 10 pixels, and so 6 + 4 * 10 *
// 2 = 86 bytes.
uint32_t ImageSize(int x1, int y1, int x2, int y2) {
  const uint32_t width = uint32_t(std::abs(x2 - x1)) + 1, height = uint32_t(std::abs(y2 - y1)) + 1;
  return vga::BlockSize(int(width), int(height));
}

void GetImage(int x1, int y1, int x2, int y2, void* BitMap) {
  const int left = std::min(x1, x2), top = std::min(y1, y2);
  const int width = std::abs(x2 - x1) + 1, height = std::abs(y2 - y1) + 1;
  const int rowBytes = vga::PlaneRowBytes(width);
  uint8_t* out = static_cast<uint8_t*>(BitMap);
  vga::WriteBlockHeader(out, width, height);
  for (int row = 0; row < height; ++row)
    for (int j = 0; j < rowBytes; ++j) {
      uint8_t bits[vga::Planes] = {};
      // The last byte of a row may be partly used: at width 10, byte 1 takes two pixels and its
      // other six bits stay 0.
      for (int b = 0; b < 8 && 8 * j + b < width; ++b) {
        // GetPixel gives 0 off the screen, so a rectangle over the edge still fills a whole block.
        const uint16_t colour = GetPixel(left + 8 * j + b, top + row);
        for (int k = 0; k < vga::Planes; ++k)
          if (colour & (1 << k)) bits[k] |= vga::PlanarBit(b);
      }
      for (int k = 0; k < vga::Planes; ++k) out[vga::PlanarByte(width, 8 * j, row, k)] = bits[k];
    }
}

// Only the rows and columns on the screen are read; everything read lies within the
// ImageSize of the header's width and height.
void PutImage(int x, int y, const void* BitMap, int16_t BitBlt) {
  const uint8_t* in = static_cast<const uint8_t*>(BitMap);
  const int width = vga::BlockWidth(in), height = vga::BlockHeight(in);
  // Comes before the early return, so a block wholly off the screen still counts as a drawing
  // call, with an empty box.
  graph_detail::Touch(x, y, x + width - 1, y + height - 1);
  if (x >= ScreenWidth || y >= ScreenHeight || x < -width || y < -height) return;
  // With y = -3 and height 10, rows 3..9 land on screen rows 0..6. The return above keeps these
  // subtractions from overflowing.
  const int firstRow = std::max(0, -y), lastRow = std::min(height - 1, ScreenHeight - 1 - y);
  const int firstColumn = std::max(0, -x), lastColumn = std::min(width - 1, ScreenWidth - 1 - x);
  for (int row = firstRow; row <= lastRow; ++row) {
    uint8_t* screen = Graph.Pixels[y + row];
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const uint8_t bit = vga::PlanarBit(column);
      uint8_t colour = 0;
      for (int k = 0; k < vga::Planes; ++k)
        if (in[vga::PlanarByte(width, column, row, k)] & bit) colour |= uint8_t(1 << k);
      uint8_t& pixel = screen[x + column];
      // Putting the same block twice with XORPut restores the pixels; any other BitBlt copies,
      // colour 0 included.
      pixel = BitBlt == XORPut ? uint8_t(pixel ^ colour) : colour;
    }
  }
}

}  // namespace platform
