/*
 * Builds icon files in memory from a seeded generator, so the same count and seed give the same
 * bytes.
 */
#include "sets.h"

#include <random>

#include "store/iconimage.h"
#include "store/iconstore.h"

std::string RandomSet(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(IconFileSize, '\0');
  bytes[0] = static_cast<char>(count);
  for (int slot = 0; slot < MaxSlots; ++slot) {
    char* block = bytes.data() + 1 + slot * ImageBlockSize;
    for (int i = 0; i < ImageBlockSize; ++i) block[i] = static_cast<char>(random());
    // Written after the random fill, which covers the header bytes as well.
    block[0] = 31, block[1] = 0, block[2] = 31, block[3] = 0;
  }
  return bytes;
}

std::string CanonicalSet(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(1, static_cast<char>(count));
  for (int slot = 1; slot <= MaxSlots; ++slot) {
    IconImage block = BlankImage;
    // Random numbers are drawn for filled slots only, so counts 3 and 5 with one seed share their
    // first three pictures.
    if (slot <= count) {
      IconPixels pixels;
      for (auto& p : pixels) p = static_cast<uint8_t>(random() & 15);
      EncodeIcon(pixels, block);
    }
    bytes.append(block.begin(), block.end());
  }
  return bytes;
}
