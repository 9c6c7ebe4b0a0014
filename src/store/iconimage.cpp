/*
 * Converts a picture between one colour number per pixel and the four-plane block, where bit p of
 * a colour lies in plane p. Both directions find their bits through the same two helpers, so
 * decoding undoes encoding.
 */
#include "store/iconimage.h"

namespace {

// Byte and bit of a plane (0..3) for pixel (x, y) in a block.
constexpr int IconPlaneByte(int x, int y, int plane) { return platform::vga::PlanarByte(IconSide, x, y, plane); }
constexpr uint8_t IconPixelBit(int x) { return platform::vga::PlanarBit(x); }

}  // namespace

void EncodeIcon(const IconPixels& pixels, IconImage& block) {
  platform::vga::WriteBlockHeader(block.data(), IconSide, IconSide);
  // The loop below only sets bits, so those of an earlier picture would otherwise show through.
  for (int i = ImagePictureStart; i < ImagePictureEnd; ++i) block[i] = 0;
  for (int y = 0; y < IconSide; ++y)
    for (int x = 0; x < IconSide; ++x) {
      const uint8_t colour = pixels[IconPixelIndex(x, y)];
      // Colour 5 at (9, 0) sets bit 6 of byte 17 (plane 0) and of byte 9 (plane 2).
      for (int plane = 0; plane < 4; ++plane)
        if (colour & (1 << plane)) block[IconPlaneByte(x, y, plane)] |= IconPixelBit(x);
    }
}

IconPixels DecodeIcon(const IconImage& block) {
  IconPixels pixels{};
  for (int y = 0; y < IconSide; ++y)
    for (int x = 0; x < IconSide; ++x) {
      uint8_t colour = 0;
      for (int plane = 0; plane < 4; ++plane)
        if (block[IconPlaneByte(x, y, plane)] & IconPixelBit(x)) colour |= static_cast<uint8_t>(1 << plane);
      pixels[IconPixelIndex(x, y)] = colour;
    }
  return pixels;
}
