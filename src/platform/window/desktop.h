// What the editor's command line asks of the window around the program. Only the editor's entry
// point includes this: the program itself knows the window through backend.h alone.
#pragma once

#include <string>

namespace platform::desktop {

struct Options {
  int Scale = 0;       // 0: the largest that fits the display
  bool Sharp = false;  // the screen as large as the window allows, by a fraction (F11 switches)
  bool FullScreen = false;
  std::string RecordFile;   // empty: no recording
  int ScreenshotScale = 1;  // F12's pictures, screen pixels this many picture pixels wide
};

// Before the program starts. False, with the reason in error, when the recording cannot be written.
bool Prepare(const Options& wanted, std::string& error);
// After the program has ended: the recording's last line written.
void Finish();

}  // namespace platform::desktop
