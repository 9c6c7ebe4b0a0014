// Runs tessera-replay on a script in a fresh folder and collects what it left.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ReplayRun {
  int Status = -1;
  std::string Out, Err;
  std::vector<uint8_t> Screen;  // 640 x 480 colour numbers, empty when none was written
  std::vector<std::pair<int, int>> Tones;
  std::string Dir;      // the folder made for it, removed when the test program ends
  std::string WorkDir;  // the folder it ran in: Dir, or the one inside it the options named

  int Pixel(int x, int y) const { return Screen.empty() ? -1 : Screen[y * 640 + x]; }
  // Reads another screenshot the script wrote in its folder.
  std::vector<uint8_t> Shot(const std::string& file) const;
};

struct ReplayOptions {
  std::vector<std::string> Flags = {};                       // e.g. --no-vga
  bool InterfaceIcons = true;                                // copy the built TESSERA.IDF into the folder
  std::function<void(const std::string& dir)> Prepare = {};  // anything else the folder should hold
  std::string WorkIn = {};  // a folder inside it, made by Prepare, to run in (TESSERA.IDF is copied there)
  bool Cursor = false;      // screens with the mouse cursor over them; without, the screen as the program drew it
};

// Also fails the running test when the replay reports a rule broken between main-loop passes or
// at a confirmed quit.
ReplayRun Replay(const std::string& script, const ReplayOptions& options = {});

// The screen a script that only starts the program leaves (cached).
const std::vector<uint8_t>& StartScreen();

// Count of pixels where two screens differ.
int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
// The same outside the rectangle (both corners included); -1 when a screen is missing.
int DifferingOutside(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x1, int y1, int x2, int y2);

// The DOS path of a host folder, with its closing backslash, as the program names it when run there.
std::string DosPathOf(const std::string& hostDir);

// The leftmost and rightmost columns holding colour c in the band y1..y2 from x1 to x2, both
// included; -1, -1 when there is none.
std::pair<int, int> InkColumns(const std::vector<uint8_t>& screen, int c, int x1, int y1, int x2, int y2);

// Pixels of the 8 x 8 cells of text at (x, y) that are not ink where the default font sets a dot,
// or not ground elsewhere; 0 when the text stands there exactly.
int WrongTextPixels(const std::vector<uint8_t>& screen, int x, int y, const std::string& text, int ink, int ground);
