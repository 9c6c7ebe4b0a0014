#include "pngio.h"

#include <png.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <limits>
#include <new>

#include "hostio.h"

namespace pngio {

namespace {

// What the libpng callbacks learned, so that a failure is told in our words: the host's reason
// for a failed read, the end of the file, or libpng's own diagnosis of damaged data.
struct Transfer {
  int Fd = -1;
  std::vector<uint8_t>* Out = nullptr;
  int HostError = 0;
  bool Ended = false;
  std::string Message;
};

void OnError(png_structp Png, png_const_charp Message) {
  auto* t = static_cast<Transfer*>(png_get_error_ptr(Png));
  if (t->Message.empty()) t->Message = Message ? Message : "";
  png_longjmp(Png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadFromFd(png_structp Png, png_bytep Data, size_t Length) {
  auto* t = static_cast<Transfer*>(png_get_io_ptr(Png));
  size_t done = 0;
  while (done < Length) {
    const ssize_t got = read(t->Fd, Data + done, Length - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      t->HostError = errno;
      png_error(Png, "read failed");
    }
    if (got == 0) {
      t->Ended = true;
      png_error(Png, "end of file");
    }
    done += static_cast<size_t>(got);
  }
}

void WriteToMemory(png_structp Png, png_bytep Data, size_t Length) {
  auto* t = static_cast<Transfer*>(png_get_io_ptr(Png));
  t->Out->insert(t->Out->end(), Data, Data + Length);
}

void FlushNothing(png_structp) {}

std::string SizeText(png_uint_32 Width, png_uint_32 Height) {
  return std::to_string(Width) + " x " + std::to_string(Height) + " pixels";
}

// Sets libpng up to deliver every kind of PNG as 8-bit RGBA rows.
void AskForRgba8(png_structp Png, png_infop Info) {
  const int type = png_get_color_type(Png, Info);
  const int depth = png_get_bit_depth(Png, Info);
  const bool transparency = png_get_valid(Png, Info, PNG_INFO_tRNS) != 0;
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(Png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(Png);
  if (transparency) png_set_tRNS_to_alpha(Png);
  // Rounds; stripping the low byte would take 0x54FF for 0x54 instead of 0x55.
  if (depth == 16) png_set_scale_16(Png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(Png);
  if ((type & PNG_COLOR_MASK_ALPHA) == 0 && !transparency) png_set_add_alpha(Png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(Png);
  png_read_update_info(Png, Info);
}

}  // namespace

// Writes the rows with libpng's full interface: the simplified one would pack 16 colours
// into 4 bits a pixel, and our screens are 8-bit indexed.
bool EncodeIndexed(int Width, int Height, const uint8_t* Pixels, bool AllowClear, std::vector<uint8_t>& Png,
                   std::string& Error) {
  const int entries = AllowClear ? 17 : 16;
  for (size_t i = 0; i < size_t(Width) * Height; ++i) {
    if (Pixels[i] >= entries) {
      Error = "pixel value " + std::to_string(Pixels[i]) + " is not a colour number";
      return false;
    }
  }
  Png.clear();
  Transfer t;
  t.Out = &Png;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &t, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    Error = std::strerror(ENOMEM);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    Error = "cannot make the PNG: " + t.Message;
    return false;
  }
  png_set_write_fn(png, &t, WriteToMemory, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(Width), static_cast<png_uint_32>(Height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[17] = {};
  for (int i = 0; i < 16; ++i) {
    palette[i].red = static_cast<png_byte>(VgaPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(VgaPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(VgaPalette[i]);
  }
  png_set_PLTE(png, info, palette, entries);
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

bool WriteIndexed(const std::string& Path, int Width, int Height, const uint8_t* Pixels, std::string& Error,
                  bool AllowClear) {
  std::vector<uint8_t> png;
  std::string why;
  if (!EncodeIndexed(Width, Height, Pixels, AllowClear, png, why)) {
    Error = hostio::Shown(Path) + ": " + why;
    return false;
  }
  if (const int error = hostio::WriteOutput(Path, png.data(), png.size())) {
    Error = hostio::Shown(Path) + ": cannot write: " + hostio::Reason(error);
    return false;
  }
  return true;
}

bool ReadRgba(int Fd, const std::string& Name, const SizeLimit& Limit, RgbaImage& Out, std::string& Error) {
  const std::string shown = hostio::Shown(Name);
  uint8_t signature[8];
  std::vector<uint8_t> start;
  if (const int error = hostio::ReadUpTo(Fd, sizeof signature, start)) {
    Error = shown + ": " + hostio::Reason(error);
    return false;
  }
  if (start.size() < sizeof signature || png_sig_cmp(start.data(), 0, sizeof signature) != 0) {
    Error = shown + ": not a PNG picture";
    return false;
  }
  std::memcpy(signature, start.data(), sizeof signature);

  Transfer t;
  t.Fd = Fd;
  std::vector<png_bytep> rows;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &t, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    Error = shown + ": " + std::strerror(ENOMEM);
    return false;
  }
  // A longjmp must not skip a destructor: whatever has one is made before setjmp.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    Error = shown + ": " +
            (t.HostError ? hostio::Reason(t.HostError)
             : t.Ended   ? std::string("the PNG data ends too soon")
                         : "damaged PNG data (" + hostio::ShownText(t.Message) + ")");
    Out = RgbaImage{};
    return false;
  }
  png_set_read_fn(png, &t, ReadFromFd);
  png_set_sig_bytes(png, sizeof signature);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (width > png_uint_32(Limit.Width) || height > png_uint_32(Limit.Height)) {
    png_destroy_read_struct(&png, &info, nullptr);
    Error = shown + ": a picture of " + SizeText(width, height) + ", larger than " + Limit.What + " (" +
            SizeText(Limit.Width, Limit.Height) + ")";
    return false;
  }
  AskForRgba8(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row size");
  Out.Width = static_cast<int>(width);
  Out.Height = static_cast<int>(height);
  // The rows land in Pixels itself, as R, G, B, A bytes, and are turned into words after.
  // Without interlacing they go row by row into memory taken but not yet touched: a file that
  // claims a large picture and holds little costs only what it holds.
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  try {
    Out.Pixels.clear();
    if (interlaced) {
      Out.Pixels.assign(size_t(width) * height, 0);
      rows.resize(height);
    } else {
      Out.Pixels.reserve(size_t(width) * height);
    }
  } catch (const std::bad_alloc&) {
    png_destroy_read_struct(&png, &info, nullptr);
    Out = RgbaImage{};
    Error = shown + ": a picture of " + SizeText(width, height) + ": " + std::strerror(ENOMEM);
    return false;
  }
  if (interlaced) {
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(&Out.Pixels[size_t(y) * width]);
    png_read_image(png, rows.data());
  } else {
    for (png_uint_32 y = 0; y < height; ++y) {
      Out.Pixels.resize(Out.Pixels.size() + width);
      png_read_row(png, reinterpret_cast<png_bytep>(&Out.Pixels[size_t(y) * width]), nullptr);
    }
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  if constexpr (std::endian::native == std::endian::little)
    for (uint32_t& p : Out.Pixels) p = __builtin_bswap32(p);
  return true;
}

bool ReadRgba(const std::string& Path, RgbaImage& Out, std::string& Error, const SizeLimit& Limit) {
  int fd = -1;
  struct stat info;
  if (const int error = hostio::OpenInput(Path, fd, info)) {
    Error = hostio::Shown(Path) + ": " + hostio::Reason(error);
    return false;
  }
  const bool read = ReadRgba(fd, Path, Limit, Out, Error);
  close(fd);
  return read;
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
