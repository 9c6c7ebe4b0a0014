#include "sheets.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "hostio.h"
#include "pngio.h"
#include "setfile.h"
#include "store/iconstore.h"

namespace {

struct Canvas {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;
};

// Draws the slot's picture, scaled, with its top-left corner at (left, top).
void PaintSlot(Canvas& c, int slot, int left, int top, int scale) {
  const IconPixels pixels = DecodeIcon(SlotImage(static_cast<int16_t>(slot)));
  for (int y = 0; y < IconSide * scale; ++y)
    for (int x = 0; x < IconSide * scale; ++x)
      c.Pixels[size_t(top + y) * c.Width + left + x] = pixels[IconPixelIndex(x / scale, y / scale)];
}

void Write(const std::string& path, const Canvas& c, bool allowClear) {
  std::vector<uint8_t> png;
  std::string error;
  if (!pngio::EncodeIndexed(c.Width, c.Height, c.Pixels.data(), allowClear, png, error))
    throw IdfError(hostio::Shown(path) + ": " + error);
  WriteHostFile(path, png.data(), png.size());
}

// The largest pictures idf writes, and so the largest it reads: 32 icons at the largest scale.
constexpr int LargestCell = IconSide * MaxScale;
constexpr int LargestSheetHeight = (MaxSlots + SheetColumns - 1) / SheetColumns * LargestCell;
const pngio::SizeLimit LargestSheet{SheetColumns * LargestCell, LargestSheetHeight, "the largest sheet idf writes"};
const pngio::SizeLimit LargestIcon{LargestCell, LargestCell, "the largest icon picture idf writes"};

std::string Hex(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", unsigned(rgb & 0xFFFFFF));
  return text;
}

std::string PixelName(const std::string& path, int x, int y) {
  return hostio::Shown(path) + ": pixel " + std::to_string(x) + "," + std::to_string(y);
}

uint8_t ColourOf(const pngio::RgbaImage& p, const std::string& path, int x, int y, bool nearest) {
  const uint32_t rgba = p.Pixels[size_t(y) * p.Width + x];
  const uint32_t alpha = rgba & 0xFF;
  if (alpha == 0) throw IdfError(PixelName(path, x, y) + " is transparent; an icon has a colour in every pixel");
  if (nearest) return static_cast<uint8_t>(pngio::NearestColour(rgba));
  if (alpha != 0xFF)
    throw IdfError(PixelName(path, x, y) + " is partly transparent (alpha " + std::to_string(alpha) +
                   "); use --nearest to map it");
  const int colour = pngio::ExactColour(rgba);
  if (colour < 0)
    throw IdfError(PixelName(path, x, y) + " has colour " + Hex(rgba >> 8) +
                   ", which is not one of the 16 VGA colours; use --nearest to map it");
  return static_cast<uint8_t>(colour);
}

// The icon whose top-left pixel is (left, top), scale times as large. Every scale x scale square must be
// of one colour, or the picture is not a scaled icon.
IconPixels ReadCell(const pngio::RgbaImage& p, const std::string& path, int left, int top, int scale, bool nearest) {
  IconPixels icon{};
  // Row by row, so the top-left pixel of each square is read before the rest of it.
  for (int y = 0; y < IconSide * scale; ++y)
    for (int x = 0; x < IconSide * scale; ++x) {
      const uint8_t colour = ColourOf(p, path, left + x, top + y, nearest);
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

bool CellIsClear(const pngio::RgbaImage& p, int left, int top, int side) {
  for (int y = top; y < top + side; ++y)
    for (int x = left; x < left + side; ++x)
      if ((p.Pixels[size_t(y) * p.Width + x] & 0xFF) != 0) return false;
  return true;
}

std::string SizeText(const pngio::RgbaImage& p) {
  return std::to_string(p.Width) + " x " + std::to_string(p.Height) + " pixels";
}

// A sheet is 8 cells across at a scale N and a whole number of rows of cells high; an icon is
// square. A square sheet would hold 8 rows, more than a set, so export never writes one.
bool SheetShaped(uint64_t width, uint64_t height) {
  const uint64_t cellsWide = SheetColumns * IconSide;
  return width > 0 && height > 0 && width % cellsWide == 0 && height % (IconSide * (width / cellsWide)) == 0;
}
bool IconShaped(uint64_t width, uint64_t height) { return width > 0 && width == height && width % IconSide == 0; }
bool Fits(uint64_t width, uint64_t height, const pngio::SizeLimit& limit) {
  return width <= uint64_t(limit.Width) && height <= uint64_t(limit.Height);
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

// For a message about a picture's size: what the other reading would make of it.
std::string OtherReading(uint64_t width, uint64_t height, bool sheet) {
  if (sheet && IconShaped(width, height) && Fits(width, height, LargestIcon))
    return "; without --sheet it is read as one icon";
  if (!sheet && SheetShaped(width, height) && Fits(width, height, LargestSheet))
    return "; with --sheet it is read as a sheet";
  return {};
}

void ImportSheet(const pngio::RgbaImage& p, const std::string& path, bool nearest, std::vector<IconPixels>& icons) {
  const int cellsWide = SheetColumns * IconSide;
  const int scale = p.Width / cellsWide;
  if (p.Width % cellsWide != 0 || scale < 1 || p.Height % (IconSide * scale) != 0)
    throw IdfError(hostio::Shown(path) + ": a sheet of " + SizeText(p) + "; a sheet is " + std::to_string(cellsWide) +
                   "N pixels wide and a whole number of rows of 32N pixels high, for a scale N" +
                   OtherReading(p.Width, p.Height, true));
  const int side = IconSide * scale;
  const int cells = SheetColumns * (p.Height / side);
  int firstClear = -1;
  for (int cell = 0; cell < cells; ++cell) {
    const int left = cell % SheetColumns * side, top = cell / SheetColumns * side;
    if (CellIsClear(p, left, top, side)) {
      if (firstClear < 0) firstClear = cell;
      continue;
    }
    if (firstClear >= 0)
      throw IdfError(hostio::Shown(path) + ": cell " + std::to_string(firstClear + 1) + " is empty but cell " +
                     std::to_string(cell + 1) + " after it holds an icon; empty cells may only end a sheet");
    icons.push_back(ReadCell(p, path, left, top, scale, nearest));
  }
}

}  // namespace

void ExportSheet(const std::string& path, int count, int scale) {
  const int side = IconSide * scale;
  const int rows = (count + SheetColumns - 1) / SheetColumns;
  Canvas canvas{SheetColumns * side, rows * side, {}};
  canvas.Pixels.assign(size_t(canvas.Width) * canvas.Height, pngio::ClearIndex);
  for (int slot = 1; slot <= count; ++slot)
    PaintSlot(canvas, slot, (slot - 1) % SheetColumns * side, (slot - 1) / SheetColumns * side, scale);
  Write(path, canvas, true);
}

void ExportEach(const std::string& dir, int count, int scale) {
  std::error_code ec, probe;
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (dir.empty() || !std::filesystem::is_directory(dir, probe))
    throw IdfError(hostio::Shown(dir) + ": not a directory, and cannot be made one" +
                   (ec ? ": " + hostio::Reason(ec.value()) : std::string()));
  std::vector<std::string> names;
  for (int slot = 1; slot <= count; ++slot) {
    char name[32];
    std::snprintf(name, sizeof name, "ICON%02d.png", slot);
    names.push_back((std::filesystem::path(dir) / name).string());
  }
  // All refused before any is written.
  for (const std::string& name : names) CheckNotAnInput(name);
  for (int slot = 1; slot <= count; ++slot) {
    Canvas canvas{IconSide * scale, IconSide * scale, {}};
    canvas.Pixels.resize(size_t(canvas.Width) * canvas.Height);
    PaintSlot(canvas, slot, 0, 0, scale);
    Write(names[slot - 1], canvas, false);
  }
}

void ImportPicture(const std::string& path, bool sheet, bool nearest, std::vector<IconPixels>& icons) {
  pngio::RgbaImage picture;
  std::string error;
  const int fd = OpenHostInput(path);
  // A picture 8 cells across is a sheet, as export writes it; a square one an icon, unless the
  // user says it is a sheet. Known from the header, so that the size limit fits what it is.
  uint64_t width = 0, height = 0;
  const bool sized = HeaderSize(fd, width, height);
  if (sized && SheetShaped(width, height) && !IconShaped(width, height)) sheet = true;
  const bool read = pngio::ReadRgba(fd, path, sheet ? LargestSheet : LargestIcon, picture, error);
  close(fd);
  if (!read) throw IdfError(error + (sized ? OtherReading(width, height, sheet) : std::string()));
  if (sheet) {
    ImportSheet(picture, path, nearest, icons);
    return;
  }
  if (!IconShaped(picture.Width, picture.Height))
    throw IdfError(hostio::Shown(path) + ": a picture of " + SizeText(picture) +
                   "; an icon is 32 x 32 pixels (32N x 32N at a scale N), and a sheet 256N pixels wide and a whole "
                   "number of rows of 32N pixels high");
  icons.push_back(ReadCell(picture, path, 0, 0, picture.Width / IconSide, nearest));
}
