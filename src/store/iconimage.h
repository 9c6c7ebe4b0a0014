// The icon image block: one 32 x 32 picture in the 16 colours, laid out exactly as the
// graphics layer's GetImage captures a 32 x 32 area and PutImage puts it back.
//
//   bytes 0..1    width - 1  (31), low byte first
//   bytes 2..3    height - 1 (31), low byte first
//   bytes 4..515  32 rows, top row first, 16 bytes a row: planes 3, 2, 1, 0 in turn,
//                 4 bytes each, the leftmost pixel of every byte in bit 7
//   bytes 516..517 reserved: a capture leaves them alone, a put ignores them
//
// The layout never depends on where on the screen the picture was captured.
#pragma once

#include <array>
#include <cstdint>

#include "platform/vga.h"

constexpr int IconSide = 32;
constexpr uint16_t ImageBlockSize = platform::vga::BlockSize(IconSide, IconSide);
static_assert(ImageBlockSize == 518);

using IconImage = std::array<uint8_t, ImageBlockSize>;
// The picture's bytes, between the header and the reserved bytes.
constexpr int ImagePictureStart = platform::vga::BlockHeaderBytes;
constexpr int ImagePictureEnd = ImageBlockSize - platform::vga::BlockTrailerBytes;

// A picture as colour numbers 0..15, row by row: pixel (x, y) is at IconPixelIndex(x, y).
using IconPixels = std::array<uint8_t, IconSide * IconSide>;

constexpr int IconPixelIndex(int x, int y) { return y * IconSide + x; }

// Writes the header and the picture (bytes 0..ImagePictureEnd - 1); the reserved bytes keep what they held.
// Only the low four bits of a colour number count.
void EncodeIcon(const IconPixels& pixels, IconImage& block);

// The colours of a block; its header and reserved bytes take no part.
IconPixels DecodeIcon(const IconImage& block);

// The picture that is white all over: header 31, 31, every plane bit set, reserved bytes 0.
constexpr IconImage MakeBlankImage() {
  IconImage block{};
  platform::vga::WriteBlockHeader(block.data(), IconSide, IconSide);
  for (int i = ImagePictureStart; i < ImagePictureEnd; ++i) block[i] = 0xFF;
  return block;
}
inline constexpr IconImage BlankImage = MakeBlankImage();
