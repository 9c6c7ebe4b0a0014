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
constexpr uint8_t Red(int Colour) { return static_cast<uint8_t>(Palette[Colour] >> 16); }
constexpr uint8_t Green(int Colour) { return static_cast<uint8_t>(Palette[Colour] >> 8); }
constexpr uint8_t Blue(int Colour) { return static_cast<uint8_t>(Palette[Colour]); }

// An image block: two little-endian header words, width - 1 and height - 1, then the rows
// top first, each row as planes 3, 2, 1, 0 of PlaneRowBytes(width) bytes with the leftmost
// pixel in bit 7 and the bits past the right edge zero, then two bytes a capture leaves alone.
constexpr int BlockHeaderBytes = 4;
constexpr int BlockTrailerBytes = 2;
constexpr int Planes = 4;

constexpr int PlaneRowBytes(int Width) { return (Width + 7) / 8; }
constexpr uint32_t BlockSize(int Width, int Height) {
  return BlockHeaderBytes + BlockTrailerBytes + uint32_t(Planes) * uint32_t(Height) * uint32_t(PlaneRowBytes(Width));
}
// The byte of plane Plane (0..3) that holds pixel (x, y) of a block Width pixels wide.
constexpr int PlanarByte(int Width, int x, int y, int Plane) {
  return BlockHeaderBytes + (Planes * y + (Planes - 1 - Plane)) * PlaneRowBytes(Width) + x / 8;
}
constexpr uint8_t PlanarBit(int x) { return static_cast<uint8_t>(0x80 >> (x % 8)); }

constexpr void WriteBlockHeader(uint8_t* Block, int Width, int Height) {
  Block[0] = uint8_t(Width - 1), Block[1] = uint8_t((Width - 1) >> 8);
  Block[2] = uint8_t(Height - 1), Block[3] = uint8_t((Height - 1) >> 8);
}
constexpr int BlockWidth(const uint8_t* Block) { return (Block[0] | Block[1] << 8) + 1; }
constexpr int BlockHeight(const uint8_t* Block) { return (Block[2] | Block[3] << 8) + 1; }

}  // namespace platform::vga
