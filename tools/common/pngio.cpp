#include "pngio.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <limits>

namespace pngio {

const std::array<uint32_t, 16> VgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

bool WriteIndexed(const std::string& Path, int Width, int Height, const uint8_t* Pixels, std::string& Error,
                  bool AllowClear) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(Width);
  image.height = static_cast<png_uint_32>(Height);
  // With a clear entry the palette carries alpha: 17 entries of RGBA, the last one transparent.
  const int entries = AllowClear ? 17 : 16;
  const int channels = AllowClear ? 4 : 3;
  image.format = AllowClear ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(entries);
  uint8_t colormap[17 * 4] = {};
  for (int i = 0; i < 16; ++i) {
    colormap[channels * i] = static_cast<uint8_t>(VgaPalette[i] >> 16);
    colormap[channels * i + 1] = static_cast<uint8_t>(VgaPalette[i] >> 8);
    colormap[channels * i + 2] = static_cast<uint8_t>(VgaPalette[i]);
    if (AllowClear) colormap[channels * i + 3] = 0xFF;
  }
  for (int i = 0; i < Width * Height; ++i) {
    if (Pixels[i] >= entries) {
      Error = Path + ": pixel value " + std::to_string(Pixels[i]) + " is not a colour number";
      return false;
    }
  }
  const std::string temp = Path + ".tmp";
  if (!png_image_write_to_file(&image, temp.c_str(), 0, Pixels, Width, colormap)) {
    Error = Path + ": " + image.message;
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), Path.c_str()) != 0) {
    Error = Path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool ReadRgba(const std::string& Path, RgbaImage& Out, std::string& Error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, Path.c_str())) {
    Error = Path + ": " + image.message;
    return false;
  }
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    Error = Path + ": picture size " + std::to_string(image.width) + " x " + std::to_string(image.height) +
            " is not supported";
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    Error = Path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  Out.Width = static_cast<int>(image.width);
  Out.Height = static_cast<int>(image.height);
  Out.Pixels.resize(static_cast<size_t>(Out.Width) * Out.Height);
  for (size_t i = 0; i < Out.Pixels.size(); ++i) {
    Out.Pixels[i] = (uint32_t{bytes[4 * i]} << 24) | (uint32_t{bytes[4 * i + 1]} << 16) |
                    (uint32_t{bytes[4 * i + 2]} << 8) | bytes[4 * i + 3];
  }
  return true;
}

int ExactColour(uint32_t Rgba) {
  const uint32_t rgb = Rgba >> 8;
  for (int i = 0; i < 16; ++i)
    if (VgaPalette[i] == rgb) return i;
  return -1;
}

int NearestColour(uint32_t Rgba) {
  int best = 0;
  long bestDistance = std::numeric_limits<long>::max();
  for (int i = 0; i < 16; ++i) {
    const long dr = long((Rgba >> 24) & 0xFF) - long((VgaPalette[i] >> 16) & 0xFF);
    const long dg = long((Rgba >> 16) & 0xFF) - long((VgaPalette[i] >> 8) & 0xFF);
    const long db = long((Rgba >> 8) & 0xFF) - long(VgaPalette[i] & 0xFF);
    const long d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

}  // namespace pngio
