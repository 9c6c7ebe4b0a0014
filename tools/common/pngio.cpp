/*
 * Turns PNG data into 32-bit RGBA pixels, writes pictures of palette indices as PNG, and finds the
 * palette entry for an RGBA colour. Both directions give libpng a Transfer, which serves its error
 * and its input or output callbacks alike. Any libpng error ends in OnError, which jumps back to
 * the setjmp of the function at work; that one frees libpng's structures and words the message.
 * The readers check the signature themselves and share the rest of the decoding, and a picture to
 * be written is complete in memory before the file is touched.
 */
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
  // Borrowed: whoever opened it closes it.
  int Fd = -1;
  const uint8_t* Data = nullptr;  // reading from memory instead of Fd: the bytes left
  size_t Left = 0;
  // The caller's buffer, set only when encoding.
  std::vector<uint8_t>* Out = nullptr;
  // The errno of a failed read; when the message is chosen it goes before Ended, and Ended before
  // Message.
  int HostError = 0;
  bool Ended = false;
  std::string Message;
};

// libpng does not expect its error handler to return, so this leaves by longjmp. The first message
// is kept.
void OnError(png_structp png, png_const_charp message) {
  auto* t = static_cast<Transfer*>(png_get_error_ptr(png));
  if (t->Message.empty()) t->Message = message ? message : "";
  png_longjmp(png, 1);
}

// Given to libpng in place of its default handler, which prints warnings to standard error.
void OnWarning(png_structp, png_const_charp) {}

// libpng wants exactly length bytes or an error, so a short supply cannot be reported any other
// way. png_error does not return.
void ReadFromFd(png_structp png, png_bytep data, size_t length) {
  auto* t = static_cast<Transfer*>(png_get_io_ptr(png));
  if (t->Data) {
    // Compared before copying, so Left cannot wrap below zero.
    if (length > t->Left) {
      t->Ended = true;
      png_error(png, "end of file");
    }
    std::memcpy(data, t->Data, length);
    t->Data += length;
    t->Left -= length;
    return;
  }
  // One read may bring fewer bytes than asked for, from a pipe for example, so it goes on until
  // the block is full.
  size_t done = 0;
  while (done < length) {
    const ssize_t got = read(t->Fd, data + done, length - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Saved at once, before later calls can change errno.
      t->HostError = errno;
      png_error(png, "read failed");
    }
    if (got == 0) {
      t->Ended = true;
      png_error(png, "end of file");
    }
    done += static_cast<size_t>(got);
  }
}

void WriteToMemory(png_structp png, png_bytep data, size_t length) {
  auto* t = static_cast<Transfer*>(png_get_io_ptr(png));
  t->Out->insert(t->Out->end(), data, data + length);
}

// Without a flush function libpng would use its own, which takes the io pointer for a FILE.
void FlushNothing(png_structp) {}

std::string SizeText(png_uint_32 width, png_uint_32 height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// Sets libpng up to deliver every kind of PNG as 8-bit RGBA rows.
void AskForRgba8(png_structp png, png_infop info) {
  const int type = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // Palette, low-depth grey, 16-bit and grey pictures are all widened here. Alpha comes from the
  // picture's own channel or its tRNS chunk, and only when it has neither is an opaque 0xFF added;
  // adding it regardless would break the four bytes a pixel.
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (transparency) png_set_tRNS_to_alpha(png);
  // Rounds; stripping the low byte would take 0x54FF for 0x54 instead of 0x55.
  if (depth == 16) png_set_scale_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if ((type & PNG_COLOR_MASK_ALPHA) == 0 && !transparency) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // Makes info describe the converted rows; the row size check in ReadAfterSignature relies on it.
  png_read_update_info(png, info);
}

}  // namespace

// Writes the rows with libpng's full interface: the simplified one would pack 16 colours
// into 4 bits a pixel, and our screens are 8-bit indexed.
bool EncodeIndexed(int width, int height, const uint8_t* pixels, bool allowClear, std::vector<uint8_t>& png,
                   std::string& error, int depth) {
  // Indices 0 to 15 are colours and 16 is the clear one. Four bits hold no more than 15, so the
  // 4-bit form is refused with allowClear.
  const int entries = allowClear ? 17 : 16;
  if (depth != 8 && (depth != 4 || allowClear)) {
    error = "no " + std::to_string(depth) + "-bit form for these colours";
    return false;
  }
  // Checked before png is cleared, so a refused picture leaves the caller's buffer as it was.
  for (size_t i = 0; i < size_t(width) * height; ++i) {
    if (pixels[i] >= entries) {
      error = "pixel value " + std::to_string(pixels[i]) + " is not a colour number";
      return false;
    }
  }
  png.clear();
  Transfer t;
  t.Out = &png;
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, &t, OnError, OnWarning);
  png_infop info = writer ? png_create_info_struct(writer) : nullptr;
  // info is also null when writer is, so this one test covers both failures.
  if (!info) {
    png_destroy_write_struct(&writer, nullptr);
    error = std::strerror(ENOMEM);
    return false;
  }
  // Every libpng error from here on returns to this line. png may then hold the beginning of a
  // file and is of no use.
  if (setjmp(png_jmpbuf(writer))) {
    png_destroy_write_struct(&writer, &info);
    error = "cannot make the PNG: " + t.Message;
    return false;
  }
  png_set_write_fn(writer, &t, WriteToMemory, FlushNothing);
  png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Entry 16 stays black; it is its alpha of 0 that counts.
  png_color palette[17] = {};
  for (int i = 0; i < 16; ++i) {
    palette[i].red = static_cast<png_byte>(VgaPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(VgaPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(VgaPalette[i]);
  }
  png_set_PLTE(writer, info, palette, entries);
  if (allowClear) {
    // Only the extra entry is transparent.
    png_byte alpha[17];
    std::memset(alpha, 0xFF, sizeof alpha);
    alpha[ClearIndex] = 0;
    png_set_tRNS(writer, info, alpha, 17, nullptr);
  }
  png_write_info(writer, info);
  // The rows have one index to a byte. At depth 4 libpng packs two into one: 3 and 10 become 0x3A.
  if (depth < 8) png_set_packing(writer);
  for (int y = 0; y < height; ++y) png_write_row(writer, pixels + static_cast<size_t>(y) * width);
  png_write_end(writer, nullptr);
  png_destroy_write_struct(&writer, &info);
  return true;
}

bool WriteIndexed(const std::string& path, int width, int height, const uint8_t* pixels, std::string& error,
                  bool allowClear) {
  // Encoding goes to memory first, so a picture that cannot be encoded leaves the file at path
  // alone.
  std::vector<uint8_t> png;
  std::string why;
  if (!EncodeIndexed(width, height, pixels, allowClear, png, why)) {
    error = hostio::Shown(path) + ": " + why;
    return false;
  }
  if (const int code = hostio::WriteOutput(path, png.data(), png.size())) {
    error = hostio::CannotWrite(path, code);
    return false;
  }
  return true;
}

namespace {

// Both readers consume this many bytes themselves, and png_set_sig_bytes tells libpng not to
// expect them again.
constexpr size_t SignatureSize = 8;

// Reads the picture after its signature, from t's file or memory.
bool ReadAfterSignature(Transfer& t, const std::string& shown, const SizeLimit& limit, RgbaImage& out,
                        std::string& error) {
  std::vector<png_bytep> rows;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &t, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = shown + ": " + std::strerror(ENOMEM);
    return false;
  }
  // A longjmp must not skip a destructor: whatever has one is made before setjmp.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = shown + ": " +
            (t.HostError ? hostio::Reason(t.HostError)
             : t.Ended   ? std::string("the PNG data ends too soon")
                         : "damaged PNG data (" + hostio::ShownText(t.Message) + ")");
    // Drops the rows decoded so far, so a failure does not leave half a picture.
    out = RgbaImage{};
    return false;
  }
  png_set_read_fn(png, &t, ReadFromFd);
  png_set_sig_bytes(png, SignatureSize);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  // The size comes from the header, so it is checked before any pixel memory is taken. A picture
  // of exactly the limit passes, and out is still untouched on refusal.
  if (width > png_uint_32(limit.Width) || height > png_uint_32(limit.Height)) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = shown + ": a picture of " + SizeText(width, height) + ", larger than " + limit.What + " (" +
            SizeText(limit.Width, limit.Height) + ")";
    return false;
  }
  AskForRgba8(png, info);
  // Each row is written straight into width words of 4 bytes; a longer one would run past them.
  // The error goes to the setjmp above.
  if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row size");
  out.Width = static_cast<int>(width);
  out.Height = static_cast<int>(height);
  // The rows land in Pixels itself, as R, G, B, A bytes, and are turned into words after.
  // Without interlacing they go row by row into memory taken but not yet touched: a file that
  // claims a large picture and holds little costs only what it holds.
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  try {
    out.Pixels.clear();
    // Interlaced data visits the rows in several passes, so all of them must exist from the start.
    if (interlaced) {
      out.Pixels.assign(size_t(width) * height, 0);
      rows.resize(height);
    } else {
      // Takes the whole capacity now, where running out is caught; the resize for each row below
      // then stays within it and moves nothing.
      out.Pixels.reserve(size_t(width) * height);
    }
  } catch (const std::bad_alloc&) {
    png_destroy_read_struct(&png, &info, nullptr);
    out = RgbaImage{};
    error = shown + ": a picture of " + SizeText(width, height) + ": " + std::strerror(ENOMEM);
    return false;
  }
  if (interlaced) {
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(&out.Pixels[size_t(y) * width]);
    png_read_image(png, rows.data());
  } else {
    for (png_uint_32 y = 0; y < height; ++y) {
      out.Pixels.resize(out.Pixels.size() + width);
      png_read_row(png, reinterpret_cast<png_bytep>(&out.Pixels[size_t(y) * width]), nullptr);
    }
  }
  // Reads on to the closing chunk, so a file cut off after its last row is an error as well.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  // The bytes R, G, B, A load as 0xAABBGGRR on a little-endian machine; swapped they are
  // 0xRRGGBBAA, the order ExactColour and NearestColour shift by.
  if constexpr (std::endian::native == std::endian::little)
    for (uint32_t& p : out.Pixels) p = __builtin_bswap32(p);
  return true;
}

}  // namespace

// Reads from fd's present position and leaves it open, on failure too.
bool ReadRgba(int fd, const std::string& name, const SizeLimit& limit, RgbaImage& out, std::string& error) {
  const std::string shown = hostio::Shown(name);
  std::vector<uint8_t> start;
  if (const int code = hostio::ReadUpTo(fd, SignatureSize, start)) {
    error = shown + ": " + hostio::Reason(code);
    return false;
  }
  // Fewer than eight bytes, an empty file included, count as not a PNG, and the length test keeps
  // png_sig_cmp within the buffer.
  if (start.size() < SignatureSize || png_sig_cmp(start.data(), 0, SignatureSize) != 0) {
    error = shown + ": not a PNG picture";
    return false;
  }
  Transfer t;
  t.Fd = fd;
  return ReadAfterSignature(t, shown, limit, out, error);
}

// Reads the caller's bytes in place, so they must last until it returns.
bool DecodeRgba(const uint8_t* data, size_t size, const std::string& name, const SizeLimit& limit, RgbaImage& out,
                std::string& error) {
  const std::string shown = hostio::Shown(name);
  if (size < SignatureSize || png_sig_cmp(data, 0, SignatureSize) != 0) {
    error = shown + ": not a PNG picture";
    return false;
  }
  Transfer t;
  // Not null even when only the signature was given, so ReadFromFd still takes the memory path and
  // reports the end.
  t.Data = data + SignatureSize;
  t.Left = size - SignatureSize;
  return ReadAfterSignature(t, shown, limit, out, error);
}

bool ReadRgba(const std::string& path, RgbaImage& out, std::string& error, const SizeLimit& limit) {
  int fd = -1;
  struct stat info;
  if (const int code = hostio::OpenInput(path, fd, info)) {
    error = hostio::Shown(path) + ": " + hostio::Reason(code);
    return false;
  }
  // The result is held so that fd is closed either way.
  const bool read = ReadRgba(fd, path, limit, out, error);
  close(fd);
  return read;
}

// Drops the alpha byte and compares the rest, so a transparent pixel can match too. The lowest
// number wins among equal entries, and -1 means none is equal.
int ExactColour(uint32_t rgba) {
  const uint32_t rgb = rgba >> 8;
  for (int i = 0; i < 16; ++i)
    if (VgaPalette[i] == rgb) return i;
  return -1;
}

// Smallest sum of squared differences in red, green and blue, alpha ignored. On a tie the lower
// number stays, as only a smaller distance replaces it.
int NearestColour(uint32_t rgba) {
  int best = 0;
  long bestDistance = std::numeric_limits<long>::max();
  for (int i = 0; i < 16; ++i) {
    // Widened to a signed type before subtracting: 0x10 against 0x20 is -16, and its square 256.
    const long dr = long((rgba >> 24) & 0xFF) - long((VgaPalette[i] >> 16) & 0xFF);
    const long dg = long((rgba >> 16) & 0xFF) - long((VgaPalette[i] >> 8) & 0xFF);
    const long db = long((rgba >> 8) & 0xFF) - long(VgaPalette[i] & 0xFF);
    const long d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

}  // namespace pngio
