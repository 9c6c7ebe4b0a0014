// GIF: the colours as a global table, compressed with LZW, with a transparent colour when the
// picture has clear pixels. The reader takes the first image of any GIF.
#include <array>
#include <unordered_map>

#include "bytes.h"
#include "formats.h"

namespace {

constexpr int MaxCodeBits = 12;
constexpr int TableSize = 1 << MaxCodeBits;

// Codes of varying width, packed from the lowest bit up.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : Out(out) {}
  void Put(unsigned code, int width) {
    Bits |= uint32_t(code) << Count;
    Count += width;
    while (Count >= 8) {
      Out.push_back(uint8_t(Bits & 0xFF));
      Bits >>= 8;
      Count -= 8;
    }
  }
  void Flush() {
    if (Count > 0) Out.push_back(uint8_t(Bits & 0xFF));
    Bits = 0;
    Count = 0;
  }

 private:
  std::vector<uint8_t>& Out;
  uint32_t Bits = 0;
  int Count = 0;
};

std::vector<uint8_t> Compress(const std::vector<uint8_t>& pixels, int minBits) {
  std::vector<uint8_t> data;
  BitWriter bits(data);
  const unsigned clear = 1u << minBits, end = clear + 1;
  std::unordered_map<uint32_t, unsigned> codes;
  int width = minBits + 1;
  unsigned next = end + 1;
  bits.Put(clear, width);
  unsigned prefix = pixels[0];
  for (size_t i = 1; i < pixels.size(); ++i) {
    const uint32_t key = prefix << 8 | pixels[i];
    if (const auto found = codes.find(key); found != codes.end()) {
      prefix = found->second;
      continue;
    }
    bits.Put(prefix, width);
    if (next == TableSize) {
      // The table is full: start again rather than go on with codes that no longer fit.
      bits.Put(clear, width);
      codes.clear();
      width = minBits + 1;
      next = end + 1;
    } else {
      if (next == 1u << width) ++width;
      codes[key] = next++;
    }
    prefix = pixels[i];
  }
  bits.Put(prefix, width);
  bits.Put(end, width);
  bits.Flush();
  return data;
}

void PutColour(std::vector<uint8_t>& out, uint32_t rgb) {
  PutByte(out, rgb >> 16 & 0xFF);
  PutByte(out, rgb >> 8 & 0xFF);
  PutByte(out, rgb & 0xFF);
}

// The LZW data of an image, its sub-blocks joined, from in's place to the end of the image.
std::vector<uint8_t> JoinBlocks(ByteReader& in) {
  std::vector<uint8_t> data;
  for (;;) {
    const uint8_t size = in.Byte();
    if (size == 0) return data;
    const uint8_t* block = in.Take(size);
    data.insert(data.end(), block, block + size);
  }
}

void SkipBlocks(ByteReader& in) {
  while (const uint8_t size = in.Byte()) in.Take(size);
}

// Decompresses into indices (already the picture's size): codes past the table's end or data
// that ends early are faults; pixels past the picture's end are not taken.
void Expand(const std::vector<uint8_t>& data, int minBits, std::vector<uint8_t>& indices, const ByteReader& in) {
  const unsigned clear = 1u << minBits, end = clear + 1;
  std::array<uint16_t, TableSize> prefix{};
  std::array<uint8_t, TableSize> suffix{}, first{};
  for (unsigned i = 0; i < clear; ++i) first[i] = uint8_t(i);
  std::array<uint8_t, TableSize> stack{};
  int width = minBits + 1;
  unsigned next = end + 1, previous = TableSize;
  size_t bitAt = 0, out = 0;
  for (;;) {
    if (bitAt + size_t(width) > data.size() * 8) {
      if (out >= indices.size()) return;  // a missing end code is forgiven once the picture is whole
      in.Fail("has its picture data cut short");
    }
    unsigned code = 0;
    for (int b = 0; b < width; ++b, ++bitAt) code |= unsigned(data[bitAt / 8] >> (bitAt % 8) & 1) << b;
    if (code == clear) {
      width = minBits + 1;
      next = end + 1;
      previous = TableSize;
      continue;
    }
    if (code == end) {
      if (out < indices.size()) in.Fail("has its picture data cut short");
      return;
    }
    if (code > next || (code == next && previous == TableSize)) in.Fail("has damaged picture data");
    if (previous != TableSize && next < TableSize) {
      prefix[next] = uint16_t(previous);
      suffix[next] = code == next ? first[previous] : first[code];
      first[next] = first[previous];
      ++next;
      if (next == 1u << width && width < MaxCodeBits) ++width;
    }
    // The string runs back through its prefixes to its first byte, a code below Clear.
    size_t depth = 0;
    unsigned c = code;
    for (; c > end; c = prefix[c]) stack[depth++] = suffix[c];
    stack[depth++] = uint8_t(c);
    while (depth > 0) {
      if (out < indices.size()) indices[out] = stack[depth - 1];
      --depth;
      ++out;
    }
    if (out >= indices.size()) return;  // what follows the last pixel is not looked at
    previous = code;
  }
}

}  // namespace

std::vector<uint8_t> EncodeGif(const Canvas& canvas) {
  const bool clear = canvas.HasClear();
  const int minBits = clear ? 5 : 4;  // 16 colours, or 17 in a table of 32
  std::vector<uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
  PutWord(out, unsigned(canvas.Width));
  PutWord(out, unsigned(canvas.Height));
  PutByte(out, 0x80 | 0x70 | unsigned(minBits - 1));  // a global table of 2^minBits colours, 8 bits each
  PutByte(out, 0);
  PutByte(out, 0);
  for (const uint32_t rgb : pngio::VgaPalette) PutColour(out, rgb);
  if (clear)
    for (int i = 16; i < 32; ++i) PutColour(out, 0);
  if (clear) {
    const uint8_t control[] = {0x21, 0xF9, 4, 1, 0, 0, pngio::ClearIndex, 0};
    out.insert(out.end(), std::begin(control), std::end(control));
  }
  PutByte(out, 0x2C);
  PutDword(out, 0);
  PutWord(out, unsigned(canvas.Width));
  PutWord(out, unsigned(canvas.Height));
  PutByte(out, 0);
  PutByte(out, unsigned(minBits));
  const std::vector<uint8_t> data = Compress(canvas.Pixels, minBits);
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t size = std::min<size_t>(255, data.size() - at);
    PutByte(out, unsigned(size));
    out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + size));
  }
  PutByte(out, 0);
  PutByte(out, 0x3B);
  return out;
}

pngio::RgbaImage DecodeGif(const std::vector<uint8_t>& bytes, const std::string& what, const pngio::SizeLimit& limit) {
  ByteReader in(bytes.data(), bytes.size(), what + ": a GIF that");
  in.Take(6);
  const unsigned screenWidth = in.Word(), screenHeight = in.Word();
  const uint8_t flags = in.Byte();
  in.Take(2);
  CheckPictureSize(screenWidth, screenHeight, what, limit);
  std::vector<uint32_t> global;
  auto readTable = [&](uint8_t f, std::vector<uint32_t>& table) {
    const size_t entries = size_t(2) << (f & 7);
    const uint8_t* rgb = in.Take(entries * 3);
    for (size_t i = 0; i < entries; ++i)
      table.push_back(uint32_t(rgb[i * 3]) << 24 | uint32_t(rgb[i * 3 + 1]) << 16 | uint32_t(rgb[i * 3 + 2]) << 8 |
                      0xFF);
  };
  if (flags & 0x80) readTable(flags, global);
  int transparent = -1;
  for (;;) {
    const uint8_t kind = in.Byte();
    if (kind == 0x3B) in.Fail("holds no image");
    if (kind == 0x21) {
      const uint8_t label = in.Byte();
      if (label == 0xF9) {
        const uint8_t size = in.Byte();
        const uint8_t* control = in.Take(size);
        if (size >= 4 && (control[0] & 1)) transparent = control[3];
      }
      SkipBlocks(in);
      continue;
    }
    if (kind != 0x2C) in.Fail("has a block of kind " + std::to_string(kind) + ", not one a GIF has");
    const unsigned left = in.Word(), top = in.Word(), width = in.Word(), height = in.Word();
    const uint8_t imageFlags = in.Byte();
    std::vector<uint32_t> local;
    if (imageFlags & 0x80) readTable(imageFlags, local);
    const std::vector<uint32_t>& table = local.empty() ? global : local;
    if (table.empty()) in.Fail("has no colour table");
    const uint8_t minBits = in.Byte();
    if (minBits < 2 || minBits > 8) in.Fail("has an LZW code size of " + std::to_string(minBits));
    CheckPictureSize(width, height, what, limit);
    const std::vector<uint8_t> data = JoinBlocks(in);
    pngio::RgbaImage image = MakeImage(screenWidth, screenHeight, what, limit);
    std::vector<uint8_t> indices(size_t(width) * height, 0);
    Expand(data, minBits, indices, in);
    // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
    std::vector<unsigned> rows;
    if (imageFlags & 0x40) {
      for (const auto& [start, step] : {std::pair{0u, 8u}, {4u, 8u}, {2u, 4u}, {1u, 2u}})
        for (unsigned y = start; y < height; y += step) rows.push_back(y);
    } else {
      for (unsigned y = 0; y < height; ++y) rows.push_back(y);
    }
    for (unsigned r = 0; r < height; ++r)
      for (unsigned x = 0; x < width; ++x) {
        const unsigned sx = left + x, sy = top + rows[r];
        if (sx >= screenWidth || sy >= screenHeight) continue;
        const uint8_t index = indices[size_t(r) * width + x];
        if (index >= table.size()) in.Fail("has a pixel of colour " + std::to_string(index) + ", past its table");
        image.Pixels[size_t(sy) * screenWidth + sx] = int(index) == transparent ? 0 : table[index];
      }
    return image;
  }
}
