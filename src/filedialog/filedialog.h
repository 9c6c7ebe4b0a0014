// The modal "Icon Data Files" dialog.
#pragma once

#include <string>
#include <string_view>

// True when a file was chosen: FileName is then the listed directory followed by its 8.3 name;
// false when cancelled, with FileName empty. Puts back the screen and the drawing state.
bool FileDialog(std::string& FileName, std::string_view Pattern);
