#include "store/iconimage.h"

namespace {

// Byte and bit of plane Plane (0..3) for pixel (x, y) in a block.
constexpr int IconPlaneByte(int x, int y, int Plane) { return platform::vga::PlanarByte(IconSide, x, y, Plane); }
constexpr uint8_t IconPixelBit(int x) { return platform::vga::PlanarBit(x); }

}  // namespace

void EncodeIcon(const IconPixels& Pixels, IconImage& Block) {
  platform::vga::WriteBlockHeader(Block.data(), IconSide, IconSide);
  for (int i = ImagePictureStart; i < ImagePictureEnd; ++i) Block[i] = 0;
  for (int y = 0; y < IconSide; ++y)
    for (int x = 0; x < IconSide; ++x) {
      const uint8_t colour = Pixels[IconPixelIndex(x, y)];
      for (int plane = 0; plane < 4; ++plane)
        if (colour & (1 << plane)) Block[IconPlaneByte(x, y, plane)] |= IconPixelBit(x);
    }
}

IconPixels DecodeIcon(const IconImage& Block) {
  IconPixels pixels{};
  for (int y = 0; y < IconSide; ++y)
    for (int x = 0; x < IconSide; ++x) {
      uint8_t colour = 0;
      for (int plane = 0; plane < 4; ++plane)
        if (Block[IconPlaneByte(x, y, plane)] & IconPixelBit(x)) colour |= static_cast<uint8_t>(1 << plane);
      pixels[IconPixelIndex(x, y)] = colour;
    }
  return pixels;
}
