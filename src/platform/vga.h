// Facts of the VGA hardware that more than one piece needs: the 16 colours of the default
// palette and the planar layout of an image block in the 640 x 480 16-colour mode.
#pragma once

#include <array>
#include <cstdint>

namespace platform::vga {

// The default palette, never changed: colour number -> 0xRRGGBB.
inline constexpr std::array<uint32_t, 16> Palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
constexpr uint8_t Red(int colour) { return static_cast<uint8_t>(Palette[colour] >> 16); }
constexpr uint8_t Green(int colour) { return static_cast<uint8_t>(Palette[colour] >> 8); }
constexpr uint8_t Blue(int colour) { return static_cast<uint8_t>(Palette[colour]); }

// An image block: two little-endian header words, width - 1 and height - 1, then the rows
// top first, each row as planes 3, 2, 1, 0 of PlaneRowBytes(width) bytes with the leftmost
// pixel in bit 7 and the bits past the right edge zero, then two bytes a capture leaves alone.
constexpr int BlockHeaderBytes = 4;
constexpr int BlockTrailerBytes = 2;
constexpr int Planes = 4;

constexpr int PlaneRowBytes(int width) { return (width + 7) / 8; }
constexpr uint32_t BlockSize(int width, int height) {
  return BlockHeaderBytes + BlockTrailerBytes + uint32_t(Planes) * uint32_t(height) * uint32_t(PlaneRowBytes(width));
}
// The byte of a plane (0..3) that holds pixel (x, y) of a block width pixels wide.
constexpr int PlanarByte(int width, int x, int y, int plane) {
  return BlockHeaderBytes + (Planes * y + (Planes - 1 - plane)) * PlaneRowBytes(width) + x / 8;
}
constexpr uint8_t PlanarBit(int x) { return static_cast<uint8_t>(0x80 >> (x % 8)); }

constexpr void WriteBlockHeader(uint8_t* block, int width, int height) {
  block[0] = uint8_t(width - 1), block[1] = uint8_t((width - 1) >> 8);
  block[2] = uint8_t(height - 1), block[3] = uint8_t((height - 1) >> 8);
}
constexpr int BlockWidth(const uint8_t* block) { return (block[0] | block[1] << 8) + 1; }
constexpr int BlockHeight(const uint8_t* block) { return (block[2] | block[3] << 8) + 1; }

}  // namespace platform::vga
