// Icons as PNG pictures, in the 16 VGA colours (palette index = colour number).
//
// A single icon is a 32N x 32N picture: scale N, every pixel of the icon an N x N square.
// A sheet holds a set: always 8 cells across, 256N pixels wide, as many rows of 32N pixels
// as the icons need, slot 1 top left, in reading order. Cells past the last icon are fully
// transparent.
#pragma once

#include <string>
#include <vector>

#include "store/iconimage.h"

constexpr int SheetColumns = 8;
constexpr int MaxScale = 64;

// Slots 1..count of the store, count at least 1.
void ExportSheet(const std::string& path, int count, int scale);
// One file per icon in dir (made when missing): ICON01.png, ICON02.png, ...
void ExportEach(const std::string& dir, int count, int scale);

// Appends the icons of a picture: all the icons of a sheet (a picture 8 cells across, or any with
// sheet), or one icon. Colours
// must be exact VGA colours unless nearest, which maps every colour to the nearest one.
void ImportPicture(const std::string& path, bool sheet, bool nearest, std::vector<IconPixels>& icons);
