// idf thumbnail: the picture a file manager shows for a set. File managers run it on whatever
// file carries the type, which a glob alone can give a text file, so everything but a whole set
// is refused before anything is written.
#include <algorithm>
#include <string>

#include "commands.h"
#include "hostio.h"
#include "options.h"
#include "pngio.h"
#include "setfile.h"
#include "store/iconstore.h"

namespace {

constexpr int SmallestThumbnail = IconSide;
constexpr int LargestThumbnail = 2048;

// Every block of a set starts with the capture header of a 32 x 32 picture, free slots too: a
// file of the right size without them is something else.
void CheckHeaders(const std::string& path) {
  for (int16_t slot = 1; slot <= MaxSlots; ++slot) {
    const IconImage& block = SlotImage(slot);
    const int width = block[0] | block[1] << 8, height = block[2] | block[3] << 8;
    if (width != IconSide - 1 || height != IconSide - 1)
      throw IdfError(hostio::Shown(path) + ": not an icon data file: the block of slot " + std::to_string(slot) +
                     " reads " + std::to_string(width) + "," + std::to_string(height) + ", not 31,31");
  }
}

struct Layout {
  int Columns = 1, Rows = 1, Scale = 1;
};

// The largest whole scale at which all the icons fit in size x size, in rows of reading order; when
// even scale 1 cannot hold them all, as many as fit at scale 1.
Layout Arrange(int icons, int size) {
  for (int scale = size / IconSide; scale > 1; --scale) {
    const int across = size / (IconSide * scale);
    if (across * across >= icons) return {std::min(across, icons), (icons + across - 1) / across, scale};
  }
  const int across = size / IconSide;
  const int columns = std::min(across, icons);
  return {columns, std::min(across, (icons + columns - 1) / columns), 1};
}

}  // namespace

int CommandThumbnail(const Arguments& args) {
  // File managers pass any name; after "--" none is an option.
  const auto end = std::find(args.begin(), args.end(), "--");
  const CommandLine line(Arguments(args.begin(), end),
                         {{"--size", Option::Number, SmallestThumbnail, LargestThumbnail}});
  std::vector<std::string> plain = line.Plain;
  if (end != args.end()) plain.insert(plain.end(), end + 1, args.end());
  const int size = line.Number("--size", 128);
  if (plain.size() != 2) throw UsageError("thumbnail takes a file and a PNG name");
  const std::string& path = plain[0];
  const int count = LoadSetFile(path);
  CheckHeaders(path);
  // An empty set shows as the editor shows a free slot: white.
  const int shown = std::max(count, 1);
  const Layout layout = Arrange(shown, size);
  const int cell = IconSide * layout.Scale;
  const int width = layout.Columns * cell, height = layout.Rows * cell;
  std::vector<uint8_t> pixels(size_t(width) * size_t(height), pngio::ClearIndex);
  for (int index = 0; index < std::min(shown, layout.Columns * layout.Rows); ++index) {
    const IconPixels icon = DecodeIcon(count == 0 ? BlankImage : SlotImage(static_cast<int16_t>(index + 1)));
    const int left = index % layout.Columns * cell, top = index / layout.Columns * cell;
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x)
        pixels[size_t(top + y) * size_t(width) + size_t(left + x)] =
            icon[IconPixelIndex(x / layout.Scale, y / layout.Scale)];
  }
  std::vector<uint8_t> png;
  std::string error;
  if (!pngio::EncodeIndexed(width, height, pixels.data(), true, png, error))
    throw IdfError(hostio::Shown(plain[1]) + ": " + error);
  WriteHostFile(plain[1], png.data(), png.size());
  return 0;
}
