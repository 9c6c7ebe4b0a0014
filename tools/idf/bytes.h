// Little-endian fields for the picture formats: written onto the end of a buffer, and read with
// every read checked against the end of the data, so that a cut-short file is told, not overrun.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "setfile.h"

inline void PutByte(std::vector<uint8_t>& out, unsigned value) { out.push_back(static_cast<uint8_t>(value)); }
inline void PutWord(std::vector<uint8_t>& out, unsigned value) {
  PutByte(out, value & 0xFF);
  PutByte(out, value >> 8 & 0xFF);
}
inline void PutDword(std::vector<uint8_t>& out, uint32_t value) {
  PutWord(out, value & 0xFFFF);
  PutWord(out, value >> 16);
}

class ByteReader {
 public:
  // what names the data in messages: "NAME: a BMP".
  ByteReader(const uint8_t* data, size_t size, std::string what) : Data(data), Size(size), What(std::move(what)) {}

  size_t At = 0;
  size_t Left() const { return At <= Size ? Size - At : 0; }
  // Fails unless n more bytes are there.
  void Need(size_t n) const {
    if (n > Left()) Fail("ends too soon");
  }
  uint8_t Byte() {
    Need(1);
    return Data[At++];
  }
  uint16_t Word() {
    Need(2);
    At += 2;
    return static_cast<uint16_t>(Data[At - 2] | Data[At - 1] << 8);
  }
  uint32_t Dword() {
    const uint32_t low = Word();
    return low | uint32_t(Word()) << 16;
  }
  const uint8_t* Take(size_t n) {
    Need(n);
    At += n;
    return Data + At - n;
  }
  [[noreturn]] void Fail(const std::string& why) const { throw IdfError(What + " " + why); }

 private:
  const uint8_t* Data;
  size_t Size;
  std::string What;
};
