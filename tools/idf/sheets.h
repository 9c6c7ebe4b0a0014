// Icons as pictures, in the 16 VGA colours, in any of the formats of formats.h.
//
// A single icon is a 32N x 32N picture: scale N, every pixel of the icon an N x N square.
// A sheet holds a set: 8 cells across, 256N pixels wide, as many rows of 32N pixels as the
// icons need, slot 1 top left, in reading order. Cells past the last icon are fully
// transparent. A BMP, which has no transparency, holds the icons as a strip: one row of cells.
// An ICO holds one image for each icon.
#pragma once

#include <string>
#include <vector>

#include "store/iconimage.h"

constexpr int SheetColumns = 8;
constexpr int MaxScale = 64;
// An ICO's images are at most 256 pixels a side.
constexpr int MaxIcoScale = 8;

enum class PictureFormat;

// icons 1..n as one file in format, n at least 1. name is the output's name.
std::vector<uint8_t> EncodeSet(const std::vector<IconPixels>& icons, PictureFormat format, int scale,
                               const std::string& name);
// One picture of one icon.
std::vector<uint8_t> EncodeOne(const IconPixels& icon, PictureFormat format, int scale, const std::string& name);
// The names ExportEach writes in dir: ICON01.png, ICON02.png, ...
std::vector<std::string> EachNames(const std::string& dir, int count, PictureFormat format);
// One file per icon in dir (made when missing), all refused before any is written when one
// would replace an input.
void ExportEach(const std::string& dir, const std::vector<IconPixels>& icons, PictureFormat format, int scale);

struct ImportOptions {
  bool Sheet = false;    // a square picture is a sheet, not one icon
  bool Nearest = false;  // any colour becomes the nearest of the 16
  bool Dither = false;   // ... with the error spread over the pixels after it (Floyd-Steinberg)
  int Background = 0;    // what a transparent pixel becomes
  int Scale = 0;         // the size of the cells, 32 x Scale; 0 to take it from the picture's shape
};

// Appends the icons of a picture file in any format: all the images of an ICO, all the icons
// of a sheet or strip, or one icon. Throws IdfError naming the file and, where it helps, the pixel.
void ImportPicture(const std::string& path, const ImportOptions& options, std::vector<IconPixels>& icons);
