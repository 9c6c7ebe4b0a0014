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

// Draws slot Slot's picture, scaled, with its top-left corner at (Left, Top).
void PaintSlot(Canvas& C, int Slot, int Left, int Top, int Scale) {
  const IconPixels pixels = DecodeIcon(SlotImage(static_cast<int16_t>(Slot)));
  for (int y = 0; y < IconSide * Scale; ++y)
    for (int x = 0; x < IconSide * Scale; ++x)
      C.Pixels[size_t(Top + y) * C.Width + Left + x] = pixels[IconPixelIndex(x / Scale, y / Scale)];
}

void Write(const std::string& Path, const Canvas& C, bool AllowClear) {
  std::vector<uint8_t> png;
  std::string error;
  if (!pngio::EncodeIndexed(C.Width, C.Height, C.Pixels.data(), AllowClear, png, error))
    throw IdfError(hostio::Shown(Path) + ": " + error);
  WriteHostFile(Path, png.data(), png.size());
}

// The largest pictures idf writes, and so the largest it reads: 32 icons at the largest scale.
constexpr int LargestCell = IconSide * MaxScale;
constexpr int LargestSheetHeight = (MaxSlots + SheetColumns - 1) / SheetColumns * LargestCell;
const pngio::SizeLimit LargestSheet{SheetColumns * LargestCell, LargestSheetHeight, "the largest sheet idf writes"};
const pngio::SizeLimit LargestIcon{LargestCell, LargestCell, "the largest icon picture idf writes"};

std::string Hex(uint32_t Rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", unsigned(Rgb & 0xFFFFFF));
  return text;
}

std::string PixelName(const std::string& Path, int x, int y) {
  return hostio::Shown(Path) + ": pixel " + std::to_string(x) + "," + std::to_string(y);
}

uint8_t ColourOf(const pngio::RgbaImage& P, const std::string& Path, int x, int y, bool Nearest) {
  const uint32_t rgba = P.Pixels[size_t(y) * P.Width + x];
  const uint32_t alpha = rgba & 0xFF;
  if (alpha == 0) throw IdfError(PixelName(Path, x, y) + " is transparent; an icon has a colour in every pixel");
  if (Nearest) return static_cast<uint8_t>(pngio::NearestColour(rgba));
  if (alpha != 0xFF)
    throw IdfError(PixelName(Path, x, y) + " is partly transparent (alpha " + std::to_string(alpha) +
                   "); use --nearest to map it");
  const int colour = pngio::ExactColour(rgba);
  if (colour < 0)
    throw IdfError(PixelName(Path, x, y) + " has colour " + Hex(rgba >> 8) +
                   ", which is not one of the 16 VGA colours; use --nearest to map it");
  return static_cast<uint8_t>(colour);
}

// The icon whose top-left pixel is (Left, Top) at scale Scale. Every N x N square must be
// of one colour, or the picture is not a scaled icon.
IconPixels ReadCell(const pngio::RgbaImage& P, const std::string& Path, int Left, int Top, int Scale, bool Nearest) {
  IconPixels icon{};
  // Row by row, so the top-left pixel of each square is read before the rest of it.
  for (int y = 0; y < IconSide * Scale; ++y)
    for (int x = 0; x < IconSide * Scale; ++x) {
      const uint8_t colour = ColourOf(P, Path, Left + x, Top + y, Nearest);
      uint8_t& pixel = icon[IconPixelIndex(x / Scale, y / Scale)];
      if (x % Scale == 0 && y % Scale == 0) {
        pixel = colour;
      } else if (colour != pixel) {
        const int cx = Left + x / Scale * Scale, cy = Top + y / Scale * Scale;
        throw IdfError(PixelName(Path, Left + x, Top + y) + " differs from pixel " + std::to_string(cx) + "," +
                       std::to_string(cy) + ": at scale " + std::to_string(Scale) + " each icon pixel is a " +
                       std::to_string(Scale) + " x " + std::to_string(Scale) + " square of one colour");
      }
    }
  return icon;
}

bool CellIsClear(const pngio::RgbaImage& P, int Left, int Top, int Side) {
  for (int y = Top; y < Top + Side; ++y)
    for (int x = Left; x < Left + Side; ++x)
      if ((P.Pixels[size_t(y) * P.Width + x] & 0xFF) != 0) return false;
  return true;
}

std::string SizeText(const pngio::RgbaImage& P) {
  return std::to_string(P.Width) + " x " + std::to_string(P.Height) + " pixels";
}

// A sheet is 8 cells across at a scale N and a whole number of rows of cells high; an icon is
// square. A square sheet would hold 8 rows, more than a set, so export never writes one.
bool SheetShaped(uint64_t Width, uint64_t Height) {
  const uint64_t cellsWide = SheetColumns * IconSide;
  return Width > 0 && Height > 0 && Width % cellsWide == 0 && Height % (IconSide * (Width / cellsWide)) == 0;
}
bool IconShaped(uint64_t Width, uint64_t Height) { return Width > 0 && Width == Height && Width % IconSide == 0; }
bool Fits(uint64_t Width, uint64_t Height, const pngio::SizeLimit& Limit) {
  return Width <= uint64_t(Limit.Width) && Height <= uint64_t(Limit.Height);
}

// The width and height a PNG's header gives, read without moving the file's offset.
bool HeaderSize(int Fd, uint64_t& Width, uint64_t& Height) {
  uint8_t start[24];
  if (pread(Fd, start, sizeof start, 0) != ssize_t(sizeof start) || std::memcmp(start + 12, "IHDR", 4) != 0)
    return false;
  auto word = [&](int at) {
    return uint64_t(start[at]) << 24 | start[at + 1] << 16 | start[at + 2] << 8 | start[at + 3];
  };
  Width = word(16);
  Height = word(20);
  return true;
}

// For a message about a picture's size: what the other reading would make of it.
std::string OtherReading(uint64_t Width, uint64_t Height, bool Sheet) {
  if (Sheet && IconShaped(Width, Height) && Fits(Width, Height, LargestIcon))
    return "; without --sheet it is read as one icon";
  if (!Sheet && SheetShaped(Width, Height) && Fits(Width, Height, LargestSheet))
    return "; with --sheet it is read as a sheet";
  return {};
}

void ImportSheet(const pngio::RgbaImage& P, const std::string& Path, bool Nearest, std::vector<IconPixels>& Icons) {
  const int cellsWide = SheetColumns * IconSide;
  const int scale = P.Width / cellsWide;
  if (P.Width % cellsWide != 0 || scale < 1 || P.Height % (IconSide * scale) != 0)
    throw IdfError(hostio::Shown(Path) + ": a sheet of " + SizeText(P) + "; a sheet is " + std::to_string(cellsWide) +
                   "N pixels wide and a whole number of rows of 32N pixels high, for a scale N" +
                   OtherReading(P.Width, P.Height, true));
  const int side = IconSide * scale;
  const int cells = SheetColumns * (P.Height / side);
  int firstClear = -1;
  for (int cell = 0; cell < cells; ++cell) {
    const int left = cell % SheetColumns * side, top = cell / SheetColumns * side;
    if (CellIsClear(P, left, top, side)) {
      if (firstClear < 0) firstClear = cell;
      continue;
    }
    if (firstClear >= 0)
      throw IdfError(hostio::Shown(Path) + ": cell " + std::to_string(firstClear + 1) + " is empty but cell " +
                     std::to_string(cell + 1) + " after it holds an icon; empty cells may only end a sheet");
    Icons.push_back(ReadCell(P, Path, left, top, scale, Nearest));
  }
}

}  // namespace

void ExportSheet(const std::string& Path, int Count, int Scale) {
  const int side = IconSide * Scale;
  const int rows = (Count + SheetColumns - 1) / SheetColumns;
  Canvas canvas{SheetColumns * side, rows * side, {}};
  canvas.Pixels.assign(size_t(canvas.Width) * canvas.Height, pngio::ClearIndex);
  for (int slot = 1; slot <= Count; ++slot)
    PaintSlot(canvas, slot, (slot - 1) % SheetColumns * side, (slot - 1) / SheetColumns * side, Scale);
  Write(Path, canvas, true);
}

void ExportEach(const std::string& Dir, int Count, int Scale) {
  std::error_code ec, probe;
  if (!Dir.empty()) std::filesystem::create_directories(Dir, ec);
  if (Dir.empty() || !std::filesystem::is_directory(Dir, probe))
    throw IdfError(hostio::Shown(Dir) + ": not a directory, and cannot be made one" +
                   (ec ? ": " + hostio::Reason(ec.value()) : std::string()));
  std::vector<std::string> names;
  for (int slot = 1; slot <= Count; ++slot) {
    char name[32];
    std::snprintf(name, sizeof name, "ICON%02d.png", slot);
    names.push_back((std::filesystem::path(Dir) / name).string());
  }
  // All refused before any is written.
  for (const std::string& name : names) CheckNotAnInput(name);
  for (int slot = 1; slot <= Count; ++slot) {
    Canvas canvas{IconSide * Scale, IconSide * Scale, {}};
    canvas.Pixels.resize(size_t(canvas.Width) * canvas.Height);
    PaintSlot(canvas, slot, 0, 0, Scale);
    Write(names[slot - 1], canvas, false);
  }
}

void ImportPicture(const std::string& Path, bool Sheet, bool Nearest, std::vector<IconPixels>& Icons) {
  pngio::RgbaImage picture;
  std::string error;
  const int fd = OpenHostInput(Path);
  // A picture 8 cells across is a sheet, as export writes it; a square one an icon, unless the
  // user says it is a sheet. Known from the header, so that the size limit fits what it is.
  uint64_t width = 0, height = 0;
  const bool sized = HeaderSize(fd, width, height);
  if (sized && SheetShaped(width, height) && !IconShaped(width, height)) Sheet = true;
  const bool read = pngio::ReadRgba(fd, Path, Sheet ? LargestSheet : LargestIcon, picture, error);
  close(fd);
  if (!read) throw IdfError(error + (sized ? OtherReading(width, height, Sheet) : std::string()));
  if (Sheet) {
    ImportSheet(picture, Path, Nearest, Icons);
    return;
  }
  if (!IconShaped(picture.Width, picture.Height))
    throw IdfError(hostio::Shown(Path) + ": a picture of " + SizeText(picture) +
                   "; an icon is 32 x 32 pixels (32N x 32N at a scale N), and a sheet 256N pixels wide and a whole "
                   "number of rows of 32N pixels high");
  Icons.push_back(ReadCell(picture, Path, 0, 0, picture.Width / IconSide, Nearest));
}
