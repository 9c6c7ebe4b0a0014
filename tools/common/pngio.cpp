#include "pngio.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>

namespace pngio {

namespace {

// Writes the rows with libpng's full interface: the simplified one would pack 16 colours
// into 4 bits a pixel, and our screens are 8-bit indexed.
bool WritePng(FILE* File, int Width, int Height, const uint8_t* Pixels, bool AllowClear, std::string& Error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    Error = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    Error = "cannot write the PNG";
    return false;
  }
  png_init_io(png, File);
  png_set_IHDR(png, info, static_cast<png_uint_32>(Width), static_cast<png_uint_32>(Height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[17] = {};
  for (int i = 0; i < 16; ++i) {
    palette[i].red = static_cast<png_byte>(VgaPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(VgaPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(VgaPalette[i]);
  }
  png_set_PLTE(png, info, palette, AllowClear ? 17 : 16);
  if (AllowClear) {
    // Only the extra entry is transparent.
    png_byte alpha[17];
    std::memset(alpha, 0xFF, sizeof alpha);
    alpha[ClearIndex] = 0;
    png_set_tRNS(png, info, alpha, 17, nullptr);
  }
  png_write_info(png, info);
  for (int y = 0; y < Height; ++y) png_write_row(png, Pixels + static_cast<size_t>(y) * Width);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteIndexed(const std::string& Path, int Width, int Height, const uint8_t* Pixels, std::string& Error,
                  bool AllowClear) {
  const int entries = AllowClear ? 17 : 16;
  for (int i = 0; i < Width * Height; ++i) {
    if (Pixels[i] >= entries) {
      Error = Path + ": pixel value " + std::to_string(Pixels[i]) + " is not a colour number";
      return false;
    }
  }
  const std::string temp = Path + ".tmp";
  FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) {
    Error = Path + ": " + std::strerror(errno);
    return false;
  }
  std::string why;
  const bool written = WritePng(file, Width, Height, Pixels, AllowClear, why);
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    Error = Path + ": " + (written ? std::string(std::strerror(errno)) : why);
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
