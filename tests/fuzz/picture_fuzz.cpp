// A libFuzzer target for one of idf's picture readers, chosen by FUZZ_READER when built: any
// bytes must give a picture or an IdfError, never a crash, a leak or an unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats.h"
#include "setfile.h"

namespace {

// Smaller than what idf takes, so that each run is quick; the checks are the same.
const pngio::SizeLimit FuzzLimit{1024, 1024, "the fuzzing limit"};

void Read(const std::vector<uint8_t>& bytes) {
  const std::string what = "input";
#if FUZZ_READER == 0
  pngio::RgbaImage image;
  std::string error;
  pngio::DecodeRgba(bytes.data(), bytes.size(), what, FuzzLimit, image, error);
#elif FUZZ_READER == 1
  DecodeIco(bytes, what, FuzzLimit);
#elif FUZZ_READER == 2
  DecodeBmp(bytes, what, FuzzLimit);
#elif FUZZ_READER == 3
  DecodeGif(bytes, what, FuzzLimit);
#elif FUZZ_READER == 4
  DecodeXpm(bytes, what, FuzzLimit);
#else
  DecodeSvg(bytes, what, FuzzLimit);
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    Read(std::vector<uint8_t>(data, data + size));
  } catch (const IdfError&) {
  }
  return 0;
}
