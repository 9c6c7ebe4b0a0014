// The text-art form of icons, the form the interface pictures are kept in:
//
//   # comments and blank lines may stand between blocks
//   icon 3 fill          a header: "icon", the slot 1..32, an optional short name
//   FFFFFFFF...          then 32 rows of 32 characters, one colour number a pixel,
//   ...                  0-9 and A-F (a-f too) for the colours 0..15
//
// A set may be spread over several files and its slots given in any order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/iconimage.h"

struct TextIcon {
  int Slot = 0;
  std::string Name;
  IconPixels Pixels{};
  std::string Where;  // "file:line" of the header, for messages
};

// Throws IdfError naming the file and line of the first fault.
std::vector<TextIcon> ParseTextArt(const std::string& path, std::string_view text);

// One block in text-art form, ending with a newline.
std::string FormatTextIcon(int slot, std::string_view name, const IconPixels& pixels);
