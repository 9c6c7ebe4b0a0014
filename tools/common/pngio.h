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

// Writes an 8-bit indexed PNG whose palette index is the colour number (0..15), and with
// AllowClear also ClearIndex for "nothing here" (icon sheets mark their unused cells so).
// Writes to a temporary file beside Path and renames it, so a failure leaves no half-written file.
bool WriteIndexed(const std::string& Path, int Width, int Height, const uint8_t* Pixels, std::string& Error,
                  bool AllowClear = false);

struct RgbaImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;  // 0xRRGGBBAA, row-major
};

// Reads any PNG as RGBA.
bool ReadRgba(const std::string& Path, RgbaImage& Out, std::string& Error);

// The colour number of an exact VGA colour (alpha ignored), or -1.
int ExactColour(uint32_t Rgba);
// The nearest VGA colour by squared RGB distance.
int NearestColour(uint32_t Rgba);

}  // namespace pngio
