// BMP and ICO: both hold device-independent bitmaps, the ICO's with an AND mask below the colours.
#include <algorithm>
#include <cstring>

#include "bytes.h"
#include "formats.h"

namespace {

// Turns canvases into uncompressed 4-bit BMP and ICO files and reads such files back into RGBA.
// Both encoders share PutInfoHeader and PutNibbles, and a height factor of 1 or 2 tells the BMP
// header from the icon one, whose height takes in the mask. Both decoders find where a bitmap lies
// and hand it to ReadDib, which checks the header, loads the palette and then unpacks the rows. An
// ICO image that starts with the PNG signature goes to pngio instead. Faults in the input end in
// an IdfError that names the file.
constexpr uint32_t InfoHeaderSize = 40;
constexpr uint32_t PixelsPerMetre = 2835;  // 72 dots an inch

// Bytes in a row, rounded up to a multiple of four as bitmaps require: 17 pixels of 4 bits are 68
// bits, (68 + 31) / 32 = 3 words, so 12 bytes. The 64-bit width keeps the product from
// overflowing.
size_t RowBytes(uint64_t width, unsigned bits) { return size_t((width * bits + 31) / 32 * 4); }

// Writes the 40-byte header and, right after it, the 16 palette entries as blue, green, red and a
// zero byte. Callers count on these 40 + 64 bytes when they compute offsets and sizes.
void PutInfoHeader(std::vector<uint8_t>& out, const Canvas& c, int heightFactor, uint32_t imageBytes) {
  PutDword(out, InfoHeaderSize);
  PutDword(out, uint32_t(c.Width));
  PutDword(out, uint32_t(c.Height * heightFactor));
  PutWord(out, 1);   // planes
  PutWord(out, 4);   // bits a pixel
  PutDword(out, 0);  // no compression
  PutDword(out, imageBytes);
  const uint32_t density = heightFactor == 1 ? PixelsPerMetre : 0;
  PutDword(out, density);
  PutDword(out, density);
  PutDword(out, heightFactor == 1 ? 16 : 0);  // colours used: an icon's say "all"
  PutDword(out, 0);
  for (const uint32_t rgb : pngio::VgaPalette) {
    PutByte(out, rgb & 0xFF);
    PutByte(out, rgb >> 8 & 0xFF);
    PutByte(out, rgb >> 16 & 0xFF);
    PutByte(out, 0);
  }
}

// The colours, bottom row first, two pixels a byte with the left one high.
void PutNibbles(std::vector<uint8_t>& out, const Canvas& c) {
  // The row is added zeroed, so the nibbles can be ORed in and the padding stays 0.
  const size_t row = RowBytes(uint64_t(c.Width), 4);
  for (int y = c.Height - 1; y >= 0; --y) {
    const size_t start = out.size();
    out.resize(start + row, 0);
    for (int x = 0; x < c.Width; ++x) {
      const uint8_t colour = c.Pixels[size_t(y) * size_t(c.Width) + size_t(x)] & 15;
      out[start + size_t(x) / 2] |= static_cast<uint8_t>(x % 2 ? colour : colour << 4);
    }
  }
}

// Must run before PutNibbles, whose mask with 15 would otherwise turn a clear pixel into one of
// the colours without a word.
void CheckPaintable(const Canvas& c, const char* format) {
  if (c.HasClear()) throw IdfError(std::string("a ") + format + " has no transparent pixels");
}

// A bitmap's pixels, after its header: the colours and for an icon the mask, into image.
void ReadDib(ByteReader& in, size_t start, bool icon, const std::string& what, const pngio::SizeLimit& limit,
             pngio::RgbaImage& image, size_t pixelsAt) {
  // The offset start is 14 in a BMP, past its file header, and 0 in an icon image, which has no
  // such header.
  in.At = start;
  const uint32_t headerSize = in.Dword();
  if (headerSize != InfoHeaderSize && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
    in.Fail("has a bitmap header of " + std::to_string(headerSize) + " bytes, not one idf reads");
  const int32_t width = int32_t(in.Dword());
  // Widened to 64 bits so that the most negative height can be negated below without overflow.
  int64_t height = int32_t(in.Dword());
  const unsigned planes = in.Word(), bits = in.Word();
  const uint32_t compression = in.Dword();
  // Skips the image size and the two densities; sizes are worked out from width, height and bits
  // instead.
  in.Take(12);
  uint32_t used = in.Dword();
  in.Dword();
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (icon) height /= 2;  // the colours and the mask
  if (planes != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
    in.Fail("has " + std::to_string(bits) + " bits a pixel in " + std::to_string(planes) +
            " planes; idf reads 1, 4, 8, 24 and 32 bits in one plane");
  if (compression != 0)
    in.Fail("is compressed (method " + std::to_string(compression) + "); idf reads only plain ones");
  if (width <= 0 || height <= 0)
    in.Fail("has a size of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
  // Zero stands for the full palette, so 4 bits give 16 entries. The bound that follows keeps the
  // palette to 256 entries at most.
  if (bits <= 8 && used == 0) used = 1u << bits;
  if (bits <= 8 && used > (1u << bits))
    in.Fail("has " + std::to_string(used) + " colours for " + std::to_string(bits) + " bits");
  // Longer headers carry more fields after the first 40 bytes; jumping by the stated size lands on
  // the palette in each case.
  in.At = start + headerSize;
  std::vector<uint32_t> palette;
  if (bits <= 8) {
    const uint8_t* entries = in.Take(size_t(used) * 4);
    for (uint32_t i = 0; i < used; ++i)
      palette.push_back(uint32_t(entries[i * 4 + 2]) << 24 | uint32_t(entries[i * 4 + 1]) << 16 |
                        uint32_t(entries[i * 4]) << 8 | 0xFF);
  }
  // A BMP states where its pixels are, which need not be right after the palette. An icon passes 0
  // and reads straight on.
  if (pixelsAt != 0) in.At = pixelsAt;
  // Comes before the row sizes are multiplied by the height, so the products are taken only from
  // dimensions within limit.
  CheckPictureSize(uint64_t(width), uint64_t(height), what, limit);
  const size_t row = RowBytes(uint64_t(width), bits), maskRow = RowBytes(uint64_t(width), 1);
  // All the rows must be there before the picture is made.
  in.Need(row * size_t(height) + (icon ? maskRow * size_t(height) : 0));
  image = MakeImage(uint64_t(width), uint64_t(height), what, limit);
  const uint8_t* colours = in.Take(row * size_t(height));
  const uint8_t* mask = icon ? in.Take(maskRow * size_t(height)) : nullptr;
  // Here r counts rows as stored and y as shown. The mask is indexed by r as well, so it is
  // flipped together with the colours.
  for (int64_t r = 0; r < height; ++r) {
    const int64_t y = topDown ? r : height - 1 - r;
    const uint8_t* line = colours + size_t(r) * row;
    for (int32_t x = 0; x < width; ++x) {
      uint32_t rgba;
      if (bits <= 8) {
        const size_t bit = size_t(x) * bits;
        // The leftmost pixel sits in the highest bits. With 4 bits, x = 1 starts at bit 4 and
        // shifts by 0, taking the low nibble; with 1 bit, x = 10 takes byte 1 shifted by 5.
        const unsigned index = unsigned(line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // A palette may be shorter than the bit depth allows, so each index is checked before it
        // is used.
        if (index >= palette.size()) in.Fail("has a pixel of colour " + std::to_string(index) + ", past its palette");
        rgba = palette[index];
      } else {
        const uint8_t* p = line + size_t(x) * (bits / 8);
        // Stored as blue, green, red. The fourth byte counts as alpha only in a 32-bit icon; a
        // 32-bit BMP is read as opaque.
        rgba = uint32_t(p[2]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 8 | (bits == 32 && icon ? p[3] : 0xFF);
      }
      // A set mask bit clears the alpha and leaves the colour bits, whatever alpha the pixel had.
      if (mask && (mask[size_t(r) * maskRow + size_t(x) / 8] >> (7 - x % 8) & 1)) rgba &= 0xFFFFFF00;
      image.Pixels[size_t(y) * size_t(width) + size_t(x)] = rgba;
    }
  }
}

}  // namespace

std::vector<uint8_t> EncodeBmp(const Canvas& canvas) {
  CheckPaintable(canvas, "BMP");
  const uint32_t imageBytes = uint32_t(RowBytes(uint64_t(canvas.Width), 4) * size_t(canvas.Height));
  // 14 + 40 + 64 = 118 bytes come before the pixels. A 16 x 16 canvas adds 16 rows of 8 bytes, 128
  // in all, for a file of 246.
  const uint32_t offset = 14 + InfoHeaderSize + 16 * 4;
  std::vector<uint8_t> out{'B', 'M'};
  PutDword(out, offset + imageBytes);
  PutDword(out, 0);
  PutDword(out, offset);
  PutInfoHeader(out, canvas, 1, imageBytes);
  PutNibbles(out, canvas);
  return out;
}

std::vector<uint8_t> EncodeIco(const std::vector<Canvas>& images) {
  std::vector<uint8_t> out;
  PutWord(out, 0);
  PutWord(out, 1);  // an icon, not a cursor
  PutWord(out, unsigned(images.size()));
  // The directory goes into out and the bitmaps into a buffer of their own, appended at the end,
  // so offsets start after the whole directory. Two images of 16 and 32 pixels: the first is at 6
  // + 32 = 38 and takes 40 + 64 + 128 + 64 = 296 bytes, so the second is at 334.
  uint32_t offset = uint32_t(6 + 16 * images.size());
  std::vector<uint8_t> bitmaps;
  for (const Canvas& c : images) {
    CheckPaintable(c, "ICO");
    if (c.Width != c.Height || c.Width > 256) throw IdfError("an ICO image is square and at most 256 pixels a side");
    const size_t colours = RowBytes(uint64_t(c.Width), 4) * size_t(c.Height);
    const size_t mask = RowBytes(uint64_t(c.Width), 1) * size_t(c.Height);
    const uint32_t size = uint32_t(InfoHeaderSize + 16 * 4 + colours + mask);
    PutByte(out, c.Width & 0xFF);  // 256 is written 0
    PutByte(out, c.Height & 0xFF);
    PutByte(out, 16);
    PutByte(out, 0);
    PutWord(out, 1);
    PutWord(out, 4);
    PutDword(out, size);
    PutDword(out, offset);
    offset += size;
    // The height counts the mask's rows too; only the colours' size is given.
    PutInfoHeader(bitmaps, c, 2, uint32_t(colours));
    PutNibbles(bitmaps, c);
    bitmaps.resize(bitmaps.size() + mask, 0);  // every pixel opaque
  }
  out.insert(out.end(), bitmaps.begin(), bitmaps.end());
  return out;
}

pngio::RgbaImage DecodeBmp(const std::vector<uint8_t>& bytes, const std::string& what, const pngio::SizeLimit& limit) {
  ByteReader in(bytes.data(), bytes.size(), what + ": a BMP that");
  in.Take(10);
  const uint32_t pixelsAt = in.Dword();
  // The lower bound also keeps pixelsAt from being 0, which ReadDib takes to mean that the pixels
  // follow the palette.
  if (pixelsAt < 14 + 12 || pixelsAt >= bytes.size()) in.Fail("puts its pixels at " + std::to_string(pixelsAt));
  pngio::RgbaImage image;
  ReadDib(in, 14, false, what, limit, image, pixelsAt);
  return image;
}

std::vector<pngio::RgbaImage> DecodeIco(const std::vector<uint8_t>& bytes, const std::string& what,
                                        const pngio::SizeLimit& limit) {
  ByteReader in(bytes.data(), bytes.size(), what + ": an ICO that");
  in.Take(4);
  const unsigned count = in.Word();
  if (count == 0) in.Fail("holds no image");
  in.Need(size_t(count) * 16);
  std::vector<pngio::RgbaImage> images;
  for (unsigned i = 0; i < count; ++i) {
    // Set afresh for each entry, past its first 8 bytes: the size and colour fields there are
    // ignored, since the image's own header gives them.
    in.At = 6 + size_t(i) * 16 + 8;
    const uint32_t size = in.Dword(), offset = in.Dword();
    // Testing offset first keeps the subtraction from wrapping, and subtracting avoids a 32-bit
    // sum of offset and size that could.
    if (offset >= bytes.size() || size > bytes.size() - offset)
      in.Fail("gives image " + std::to_string(i + 1) + " a place past its end");
    images.emplace_back();
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(bytes.data() + offset, png, 8) == 0) {
      std::string error;
      if (!pngio::DecodeRgba(bytes.data() + offset, size, what, limit, images.back(), error)) throw IdfError(error);
      continue;
    }
    // A reader over this image's bytes alone, so a damaged bitmap cannot run on into its
    // neighbour.
    ByteReader image(bytes.data() + offset, size, what + ": an ICO whose image " + std::to_string(i + 1));
    ReadDib(image, 0, true, what, limit, images.back(), 0);
  }
  return images;
}
