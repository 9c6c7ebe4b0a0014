#include "sheets.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "formats.h"
#include "hostio.h"
#include "pngio.h"
#include "setfile.h"
#include "store/iconstore.h"

namespace {

// icons in reading order, columns cells across, at scale 1; cells past the last are clear.
Canvas CanvasOf(const std::vector<IconPixels>& icons, int columns) {
  const int rows = (int(icons.size()) + columns - 1) / columns;
  Canvas c{columns * IconSide, rows * IconSide, {}};
  c.Pixels.assign(size_t(c.Width) * size_t(c.Height), pngio::ClearIndex);
  for (size_t i = 0; i < icons.size(); ++i) {
    const int left = int(i) % columns * IconSide, top = int(i) / columns * IconSide;
    for (int y = 0; y < IconSide; ++y)
      for (int x = 0; x < IconSide; ++x)
        c.Pixels[size_t(top + y) * size_t(c.Width) + size_t(left + x)] = icons[i][IconPixelIndex(x, y)];
  }
  return c;
}

// The largest pictures idf writes, and so the largest it reads: 32 icons at the largest scale.
constexpr int LargestCell = IconSide * MaxScale;
const pngio::SizeLimit LargestIcon{LargestCell, LargestCell, "the largest icon picture idf writes"};

std::string Hex(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", unsigned(rgb & 0xFFFFFF));
  return text;
}

std::string PixelName(const std::string& path, int x, int y) {
  return hostio::Shown(path) + ": pixel " + std::to_string(x) + "," + std::to_string(y);
}

uint32_t PixelAt(const pngio::RgbaImage& p, int x, int y) { return p.Pixels[size_t(y) * size_t(p.Width) + size_t(x)]; }

// A clear pixel stands for the background colour.
uint32_t Seen(uint32_t rgba, const ImportOptions& options) {
  return (rgba & 0xFF) == 0 ? pngio::VgaPalette[size_t(options.Background)] << 8 | 0xFF : rgba;
}

uint8_t ColourOf(const pngio::RgbaImage& p, const std::string& path, int x, int y, const ImportOptions& options) {
  const uint32_t rgba = Seen(PixelAt(p, x, y), options);
  if (options.Nearest) return static_cast<uint8_t>(pngio::NearestColour(rgba));
  const uint32_t alpha = rgba & 0xFF;
  if (alpha != 0xFF)
    throw IdfError(PixelName(path, x, y) + " is partly transparent (alpha " + std::to_string(alpha) +
                   "); use --nearest to map it");
  const int colour = pngio::ExactColour(rgba);
  if (colour < 0)
    throw IdfError(PixelName(path, x, y) + " has colour " + Hex(rgba >> 8) +
                   ", which is not one of the 16 VGA colours; use --nearest or --dither to map it");
  return static_cast<uint8_t>(colour);
}

// The icon whose top-left pixel is (left, top), scale times as large. Every scale x scale square must be
// of one colour, or the picture is not a scaled icon.
IconPixels ReadCell(const pngio::RgbaImage& p, const std::string& path, int left, int top, int scale,
                    const ImportOptions& options) {
  IconPixels icon{};
  // Row by row, so the top-left pixel of each square is read before the rest of it.
  for (int y = 0; y < IconSide * scale; ++y)
    for (int x = 0; x < IconSide * scale; ++x) {
      const uint8_t colour = ColourOf(p, path, left + x, top + y, options);
      uint8_t& pixel = icon[IconPixelIndex(x / scale, y / scale)];
      if (x % scale == 0 && y % scale == 0) {
        pixel = colour;
      } else if (colour != pixel) {
        const int cx = left + x / scale * scale, cy = top + y / scale * scale;
        throw IdfError(PixelName(path, left + x, top + y) + " differs from pixel " + std::to_string(cx) + "," +
                       std::to_string(cy) + ": at scale " + std::to_string(scale) + " each icon pixel is a " +
                       std::to_string(scale) + " x " + std::to_string(scale) + " square of one colour");
      }
    }
  return icon;
}

// The icon as Floyd-Steinberg dithering makes it from the mean colour of each N x N square: the
// error of each pixel goes 7/16 to the right, 3/16, 5/16 and 1/16 to the row below. A picture
// already in the 16 colours comes out exactly as it is.
IconPixels DitherCell(const pngio::RgbaImage& p, int left, int top, int scale, const ImportOptions& options) {
  std::array<std::array<float, 3>, IconSide * IconSide> want{};
  for (int y = 0; y < IconSide; ++y)
    for (int x = 0; x < IconSide; ++x) {
      std::array<float, 3> sum{};
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
          const uint32_t rgba = Seen(PixelAt(p, left + x * scale + dx, top + y * scale + dy), options);
          for (int c = 0; c < 3; ++c) sum[size_t(c)] += float(rgba >> (24 - 8 * c) & 0xFF);
        }
      for (int c = 0; c < 3; ++c) want[size_t(IconPixelIndex(x, y))][size_t(c)] = sum[size_t(c)] / float(scale * scale);
    }
  IconPixels icon{};
  for (int y = 0; y < IconSide; ++y)
    for (int x = 0; x < IconSide; ++x) {
      std::array<float, 3>& w = want[size_t(IconPixelIndex(x, y))];
      uint32_t rgba = 0xFF;
      for (int c = 0; c < 3; ++c) {
        const float v = std::min(255.0f, std::max(0.0f, w[size_t(c)]));
        rgba |= uint32_t(v + 0.5f) << (24 - 8 * c);
      }
      const int colour = pngio::NearestColour(rgba);
      icon[IconPixelIndex(x, y)] = uint8_t(colour);
      for (int c = 0; c < 3; ++c) {
        const float error = w[size_t(c)] - float(pngio::VgaPalette[size_t(colour)] >> (16 - 8 * c) & 0xFF);
        const auto spread = [&](int dx, int dy, float share) {
          if (x + dx >= 0 && x + dx < IconSide && y + dy < IconSide)
            want[size_t(IconPixelIndex(x + dx, y + dy))][size_t(c)] += error * share;
        };
        spread(1, 0, 7.0f / 16);
        spread(-1, 1, 3.0f / 16);
        spread(0, 1, 5.0f / 16);
        spread(1, 1, 1.0f / 16);
      }
    }
  return icon;
}

bool CellIsClear(const pngio::RgbaImage& p, int left, int top, int side) {
  for (int y = top; y < top + side; ++y)
    for (int x = left; x < left + side; ++x)
      if ((PixelAt(p, x, y) & 0xFF) != 0) return false;
  return true;
}

std::string SizeText(uint64_t width, uint64_t height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// A sheet as export writes it is 8 cells across at a scale N and a whole number of rows of cells
// high; an icon is square. A square sheet would hold 8 rows, more than a set, so export never
// writes one.
bool SheetShaped(uint64_t width, uint64_t height) {
  const uint64_t cellsWide = SheetColumns * IconSide;
  return width > 0 && height > 0 && width % cellsWide == 0 && height % (IconSide * (width / cellsWide)) == 0;
}
bool IconShaped(uint64_t width, uint64_t height) { return width > 0 && width == height && width % IconSide == 0; }
// A strip: one row or one column of square cells, at the scale its short side gives.
bool StripShaped(uint64_t width, uint64_t height) {
  const uint64_t side = std::min(width, height);
  return side > 0 && side % IconSide == 0 && std::max(width, height) % side == 0;
}
bool Fits(uint64_t width, uint64_t height, const pngio::SizeLimit& limit) {
  return width <= uint64_t(limit.Width) && height <= uint64_t(limit.Height);
}

// For a message about a picture's size: what the other reading would make of it.
std::string OtherReading(uint64_t width, uint64_t height, bool sheet) {
  if (sheet && IconShaped(width, height) && Fits(width, height, LargestIcon))
    return "; without --sheet it is read as one icon";
  if (!sheet && width == height && SheetShaped(width, height) && Fits(width, height, LargestPicture()))
    return "; with --sheet it is read as a sheet";
  return {};
}

// Whether every scale x scale square of the picture is of one colour.
bool Squares(const pngio::RgbaImage& p, int scale) {
  for (int y = 0; y < p.Height; ++y)
    for (int x = 0; x < p.Width; ++x)
      if (PixelAt(p, x, y) != PixelAt(p, x / scale * scale, y / scale * scale)) return false;
  return true;
}

// The side of the cells a picture is cut into, or 0 when its shape takes none. A shape may be
// read more than one way (128 x 64 is two cells at scale 2 or eight at scale 1): the larger
// cells are taken when the picture is made of squares of their scale, else cells of 32.
int CellSide(const pngio::RgbaImage& p, const ImportOptions& options) {
  const uint64_t width = uint64_t(p.Width), height = uint64_t(p.Height);
  if (options.Scale > 0) {
    const uint64_t side = uint64_t(IconSide * options.Scale);
    return width % side == 0 && height % side == 0 ? int(side) : 0;
  }
  if (IconShaped(width, height) && !options.Sheet) return int(width);
  if (SheetShaped(width, height) && Squares(p, int(width / (SheetColumns * IconSide))))
    return int(width / SheetColumns);
  if (width != height && StripShaped(width, height) && Squares(p, int(std::min(width, height) / IconSide)))
    return int(std::min(width, height));
  return width % IconSide == 0 && height % IconSide == 0 ? IconSide : 0;
}

std::string Shapes(const ImportOptions& options) {
  if (options.Scale > 0)
    return "; at --scale " + std::to_string(options.Scale) + " a picture is a whole number of cells of " +
           std::to_string(IconSide * options.Scale) + " x " + std::to_string(IconSide * options.Scale) +
           " pixels across and down";
  return "; an icon is 32 x 32 pixels (32N x 32N at a scale N), a sheet 256N pixels wide and a whole number of rows "
         "of 32N pixels high, and a strip or any other sheet a whole number of 32 x 32 cells (32N x 32N with --scale "
         "N) across and down";
}

void ImportImage(const pngio::RgbaImage& p, const std::string& path, const ImportOptions& options,
                 std::vector<IconPixels>& icons) {
  const uint64_t width = uint64_t(p.Width), height = uint64_t(p.Height);
  const int side = CellSide(p, options);
  if (side == 0) {
    if (options.Sheet && options.Scale == 0)
      throw IdfError(hostio::Shown(path) + ": a sheet of " + SizeText(width, height) + "; a sheet is " +
                     std::to_string(SheetColumns * IconSide) +
                     "N pixels wide and a whole number of rows of 32N pixels high, for a scale N" +
                     OtherReading(width, height, true));
    throw IdfError(hostio::Shown(path) + ": a picture of " + SizeText(width, height) + Shapes(options));
  }
  if (options.Sheet && side == p.Width && side == p.Height)
    throw IdfError(hostio::Shown(path) + ": a sheet of " + SizeText(width, height) +
                   "; a sheet is 256N pixels wide and a whole number of rows of 32N pixels high, for a scale N" +
                   OtherReading(width, height, true));
  const int scale = side / IconSide, across = p.Width / side, cells = across * (p.Height / side);
  if (cells == 1) {
    icons.push_back(options.Dither ? DitherCell(p, 0, 0, scale, options) : ReadCell(p, path, 0, 0, scale, options));
    return;
  }
  // Clear cells may end a sheet or strip, as they end the sheets idf writes.
  int firstClear = -1;
  for (int cell = 0; cell < cells; ++cell) {
    const int left = cell % across * side, top = cell / across * side;
    if (CellIsClear(p, left, top, side)) {
      if (firstClear < 0) firstClear = cell;
      continue;
    }
    if (firstClear >= 0)
      throw IdfError(hostio::Shown(path) + ": cell " + std::to_string(firstClear + 1) + " is empty but cell " +
                     std::to_string(cell + 1) + " after it holds an icon; empty cells may only end a sheet");
    if (icons.size() >= size_t(MaxSlots) * 8) throw IdfError(hostio::Shown(path) + ": holds too many icons");
    icons.push_back(options.Dither ? DitherCell(p, left, top, scale, options)
                                   : ReadCell(p, path, left, top, scale, options));
  }
}

// The width and height a PNG's header gives, read without moving the file's offset.
bool HeaderSize(int fd, uint64_t& width, uint64_t& height) {
  uint8_t start[24];
  if (pread(fd, start, sizeof start, 0) != ssize_t(sizeof start) || std::memcmp(start + 12, "IHDR", 4) != 0)
    return false;
  auto word = [&](int at) {
    return uint64_t(start[at]) << 24 | start[at + 1] << 16 | start[at + 2] << 8 | start[at + 3];
  };
  width = word(16);
  height = word(20);
  return true;
}

// Closes the descriptor however the read ends.
struct OpenFile {
  int Fd;
  ~OpenFile() { close(Fd); }
};

// A PNG is read from its file, with the limit its header's shape calls for, so that a large
// picture is refused before it is decoded.
pngio::RgbaImage ReadPng(int fd, const std::string& path, const ImportOptions& options) {
  uint64_t width = 0, height = 0;
  const bool sized = HeaderSize(fd, width, height);
  const bool icon = sized && IconShaped(width, height) && !options.Sheet && options.Scale == 0;
  const bool square = sized && width == height && !options.Sheet && options.Scale == 0;
  pngio::RgbaImage picture;
  std::string error;
  if (!pngio::ReadRgba(fd, path, icon || square ? LargestIcon : LargestPicture(), picture, error))
    throw IdfError(error + (sized ? OtherReading(width, height, options.Sheet) : std::string()));
  return picture;
}

}  // namespace

std::vector<uint8_t> EncodeSet(const std::vector<IconPixels>& icons, PictureFormat format, int scale,
                               const std::string& name) {
  if (format == PictureFormat::Ico) {
    if (scale > MaxIcoScale)
      throw IdfError(hostio::Shown(name) + ": an ICO's images are at most 256 pixels a side, so at most --scale " +
                     std::to_string(MaxIcoScale));
    std::vector<Canvas> images;
    for (const IconPixels& icon : icons) images.push_back(Scaled(CanvasOf({icon}, 1), scale));
    return EncodeIco(images);
  }
  const int columns = format == PictureFormat::Bmp ? int(icons.size()) : SheetColumns;
  return EncodePicture(format, CanvasOf(icons, columns), scale, name);
}

std::vector<uint8_t> EncodeOne(const IconPixels& icon, PictureFormat format, int scale, const std::string& name) {
  if (format == PictureFormat::Ico) return EncodeSet({icon}, format, scale, name);
  return EncodePicture(format, CanvasOf({icon}, 1), scale, name);
}

std::vector<std::string> EachNames(const std::string& dir, int count, PictureFormat format) {
  std::vector<std::string> names;
  for (int slot = 1; slot <= count; ++slot) {
    char name[32];
    std::snprintf(name, sizeof name, "ICON%02d.%s", slot, ExtensionOf(format));
    names.push_back((std::filesystem::path(dir) / name).string());
  }
  return names;
}

void ExportEach(const std::string& dir, const std::vector<IconPixels>& icons, PictureFormat format, int scale) {
  std::error_code ec, probe;
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (dir.empty() || !std::filesystem::is_directory(dir, probe))
    throw IdfError(hostio::Shown(dir) + ": not a directory, and cannot be made one" +
                   (ec ? ": " + hostio::Reason(ec.value()) : std::string()));
  const std::vector<std::string> names = EachNames(dir, int(icons.size()), format);
  for (const std::string& name : names) CheckNotAnInput(name);
  for (size_t i = 0; i < icons.size(); ++i) {
    const std::vector<uint8_t> bytes = EncodeOne(icons[i], format, scale, names[i]);
    WriteHostFile(names[i], bytes.data(), bytes.size());
  }
}

void ImportPicture(const std::string& path, const ImportOptions& options, std::vector<IconPixels>& icons) {
  const OpenFile file{OpenHostInput(path)};
  uint8_t start[8] = {};
  const ssize_t got = pread(file.Fd, start, sizeof start, 0);
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got == ssize_t(sizeof start) && std::memcmp(start, png, sizeof png) == 0) {
    ImportImage(ReadPng(file.Fd, path, options), path, options, icons);
    return;
  }
  constexpr size_t largestFile = 64u << 20;
  std::vector<uint8_t> bytes;
  if (const int error = hostio::ReadUpTo(file.Fd, largestFile + 1, bytes))
    throw IdfError(hostio::Shown(path) + ": cannot read: " + hostio::Reason(error));
  if (bytes.size() > largestFile)
    throw IdfError(hostio::Shown(path) + ": too large (more than " + std::to_string(largestFile) + " bytes)");
  const std::vector<pngio::RgbaImage> images = DecodePicture(bytes, path, LargestPicture());
  // Each image of an ICO is one icon, or a sheet of its own.
  for (const pngio::RgbaImage& image : images) ImportImage(image, path, options, icons);
}
