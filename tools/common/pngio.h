// PNG files for the tools and the tests: screens and icon sheets in the 16 VGA colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vga.h"

namespace pngio {

// The standard VGA colours, by colour number, as 0xRRGGBB.
inline constexpr const auto& VgaPalette = platform::vga::Palette;

// The palette index of a fully transparent pixel, allowed only when WriteIndexed is asked for it.
constexpr uint8_t ClearIndex = 16;

// An 8-bit indexed PNG whose palette index is the colour number (0..15), and with allowClear
// also ClearIndex for "nothing here" (icon sheets mark their unused cells so).
// depth is 8, or 4 for a picture without ClearIndex (16 colours fill 4 bits).
bool EncodeIndexed(int width, int height, const uint8_t* pixels, bool allowClear, std::vector<uint8_t>& png,
                   std::string& error, int depth = 8);
// The same written to path through hostio::WriteOutput: a failure leaves no half-written file.
bool WriteIndexed(const std::string& path, int width, int height, const uint8_t* pixels, std::string& error,
                  bool allowClear = false);

struct RgbaImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;  // 0xRRGGBBAA, row-major
};

// The largest picture a reader takes, and what to call that size in a message.
struct SizeLimit {
  int Width = 16384;
  int Height = 16384;
  std::string What = "the largest picture taken";
};

// Reads any PNG in memory as 8-bit RGBA, as ReadRgba does from a file.
bool DecodeRgba(const uint8_t* data, size_t size, const std::string& name, const SizeLimit& limit, RgbaImage& out,
                std::string& error);
// Reads any PNG as 8-bit RGBA. Samples are taken as they are, as sRGB values whatever the
// file's gamma chunk says; 16-bit samples are rounded to the nearest 8-bit value (0x5555 is
// 0x55). A picture beyond limit is refused from its header, before any pixel is decoded.
// name is for the messages.
bool ReadRgba(int fd, const std::string& name, const SizeLimit& limit, RgbaImage& out, std::string& error);
// The same for the file at path, opened only when it is a regular file.
bool ReadRgba(const std::string& path, RgbaImage& out, std::string& error, const SizeLimit& limit = {});

// The colour number of an exact VGA colour (alpha ignored), or -1.
int ExactColour(uint32_t rgba);
// The nearest VGA colour by squared RGB distance.
int NearestColour(uint32_t rgba);

}  // namespace pngio
