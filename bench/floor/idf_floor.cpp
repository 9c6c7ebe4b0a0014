// The floor idf's batch export is measured against: for each set named, read its 16577 bytes and
// write one PNG of its icons with libpng, a sheet 8 icons across with the cells after the last
// icon clear, as idf does, and nothing more (no checks, no replacement, no threads). Plain C in
// all but the name of the file.
#include <png.h>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

enum { SetSize = 16577, BlockSize = 518, Side = 32, Columns = 8, Clear = 16 };

const unsigned Vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                          0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

namespace {

int Export(const char* set, const char* out) {
  unsigned char bytes[SetSize];
  FILE* in = fopen(set, "rb");
  if (!in) return 1;
  const size_t got = fread(bytes, 1, sizeof bytes, in);
  fclose(in);
  if (got != SetSize) return 1;
  int count = bytes[0] > 32 ? 32 : bytes[0];
  if (count == 0) return 1;
  const int rows = (count + Columns - 1) / Columns, width = Columns * Side, height = rows * Side;
  auto* pixels = static_cast<unsigned char*>(malloc(size_t(width) * size_t(height)));
  memset(pixels, Clear, size_t(width) * size_t(height));
  for (int i = 0; i < count; ++i) {
    const unsigned char* block = bytes + 1 + i * BlockSize + 4;
    for (int y = 0; y < Side; ++y)
      for (int x = 0; x < Side; ++x) {
        int colour = 0;
        for (int plane = 0; plane < 4; ++plane)
          colour |= (block[y * 16 + plane * 4 + x / 8] >> (7 - x % 8) & 1) << (3 - plane);
        pixels[(i / Columns * Side + y) * width + i % Columns * Side + x] = static_cast<unsigned char>(colour);
      }
  }
  FILE* file = fopen(out, "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (!file || setjmp(png_jmpbuf(png))) return 1;
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[17] = {};
  png_byte alpha[17];
  for (int i = 0; i < 16; ++i) {
    palette[i].red = png_byte(Vga[i] >> 16);
    palette[i].green = png_byte(Vga[i] >> 8 & 0xFF);
    palette[i].blue = png_byte(Vga[i] & 0xFF);
    alpha[i] = 0xFF;
  }
  alpha[Clear] = 0;
  png_set_PLTE(png, info, palette, 17);
  png_set_tRNS(png, info, alpha, 17, nullptr);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, pixels + size_t(y) * size_t(width));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  fclose(file);
  free(pixels);
  return 0;
}

// usage: idf_floor OUT_DIR SET...
}  // namespace

int main(int argc, char** argv) {
  int failed = 0;
  for (int i = 2; i < argc; ++i) {
    const char* base = strrchr(argv[i], '/');
    base = base ? base + 1 : argv[i];
    char out[4096];
    snprintf(out, sizeof out, "%s/%.*s.png", argv[1], int(strcspn(base, ".")), base);
    failed |= Export(argv[i], out);
  }
  return failed;
}
