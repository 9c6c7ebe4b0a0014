// The window's screenshot key: the 640 x 480 screen as the user sees it, as an indexed PNG (the
// replay's form), into a folder of the user's pictures.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace platform::screenshot {

// picturesDir/Tessera ($XDG_PICTURES_DIR), else home/Pictures/Tessera; empty when neither is an
// absolute path.
std::string Folder(const char* picturesDir, const char* home);

// "tessera-YYYY-MM-DD-HHMMSS.png", with "-2", "-3"... before ".png" for the second and later
// pictures of one second (n from 1).
std::string FileName(const std::tm& when, int n = 1);

// Writes screen (ScreenWidth x ScreenHeight colour numbers) with every pixel scale x scale into
// folder, made when missing, under a name of its own: never over an earlier picture. The path
// written, or false with the reason in error, and then no file is left.
bool Save(const uint8_t* screen, int scale, const std::string& folder, const std::tm& when, std::string& path,
          std::string& error);

}  // namespace platform::screenshot
