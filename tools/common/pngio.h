// PNG files for the tools and the tests: screens and icon sheets in the 16 VGA colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "services/platform/vga.h"

namespace pngio {

// The standard VGA colours, by colour number, as 0xRRGGBB.
inline constexpr const auto& VgaPalette = platform::vga::Palette;

// The palette index of a fully transparent pixel, allowed only when WriteIndexed is asked for it.
constexpr uint8_t ClearIndex = 16;

// An 8-bit indexed PNG whose palette index is the colour number (0..15), and with AllowClear
// also ClearIndex for "nothing here" (icon sheets mark their unused cells so).
bool EncodeIndexed(int Width, int Height, const uint8_t* Pixels, bool AllowClear, std::vector<uint8_t>& Png,
                   std::string& Error);
// The same written to Path through hostio::WriteOutput: a failure leaves no half-written file.
bool WriteIndexed(const std::string& Path, int Width, int Height, const uint8_t* Pixels, std::string& Error,
                  bool AllowClear = false);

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

// Reads any PNG as 8-bit RGBA. Samples are taken as they are, as sRGB values whatever the
// file's gamma chunk says; 16-bit samples are rounded to the nearest 8-bit value (0x5555 is
// 0x55). A picture beyond Limit is refused from its header, before any pixel is decoded.
// Name is for the messages.
bool ReadRgba(int Fd, const std::string& Name, const SizeLimit& Limit, RgbaImage& Out, std::string& Error);
// The same for the file at Path, opened only when it is a regular file.
bool ReadRgba(const std::string& Path, RgbaImage& Out, std::string& Error, const SizeLimit& Limit = {});

// The colour number of an exact VGA colour (alpha ignored), or -1.
int ExactColour(uint32_t Rgba);
// The nearest VGA colour by squared RGB distance.
int NearestColour(uint32_t Rgba);

}  // namespace pngio
