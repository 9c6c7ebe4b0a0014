// Script steps and screen readings for the file dialog, shared by the dialog and Load tests.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "replay_run.h"
#include "screen_map.h"
#include "sets.h"

namespace dialog {

using Tones = std::vector<std::pair<int, int>>;
const std::pair<int, int> Click{2000, 25}, Refuse{3300, 15}, Alert{800, 50};

// The slot panel's Load button, then the dialog's own areas.
inline const std::string Open = "click 490 378\n";
inline const std::string Up = "click 280 180\n";
inline const std::string Down = "click 280 220\n";
inline const std::string Load = "click 345 220\n";
inline const std::string Cancel = "click 435 220\n";
inline const std::string NewPath = "click 390 170\n";
inline const std::string Ok = "click 370 215\n";

constexpr int RowTop(int row) { return 157 + 10 * (row - 1); }
inline std::string Row(int r) { return "click 200 " + std::to_string(RowTop(r) + 5) + "\n"; }

// A set whose count tells it apart once loaded: count slots show pictures.
inline void WriteSet(const std::string& path, int count) {
  std::ofstream(path, std::ios::binary) << CanonicalSet(count, unsigned(count) * 7 + 1);
}

// The program's own set, TESSERA.IDF, is in every folder a replay runs in.
constexpr int InterfacePictures = 25;

// n files listed: F01.IDF .. F<n-1>.IDF, file i holding i pictures, then TESSERA.IDF.
inline void NumberedSets(const std::string& dir, int n) {
  for (int i = 1; i < n; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/F%02d.IDF", i);
    WriteSet(dir + name, i);
  }
}

// What loading entry e of those n files shows.
constexpr int PicturesOf(int e, int n) { return e == n ? InterfacePictures : e; }

// Slot boxes that show a picture rather than their number, as every box does at start-up.
inline int PicturesShown(const std::vector<uint8_t>& screen) {
  const std::vector<uint8_t>& start = StartScreen();
  int shown = 0;
  for (int k = 1; k <= 32; ++k) shown += !SameArea(screen, SlotX(k), SlotY(k), start, SlotX(k), SlotY(k));
  return shown;
}

inline bool DialogShown(const std::vector<uint8_t>& screen) {
  return At(screen, 170, 143) == 0 && At(screen, 170, 144) == 15 && At(screen, 245, 150) == 15 &&
         At(screen, 485, 200) == 0 && At(screen, 300, 262) == 0;
}

inline bool ErrorBoxShown(const std::vector<uint8_t>& screen) {
  return At(screen, 265, 160) == 12 && At(screen, 475, 235) == 12 && At(screen, 330, 215) == 14;
}

// The row whose highlight bar is drawn (0 when none, -1 for more than one), and how many rows
// hold a name. A bar reaches over the top line of the row below, so a row is read from its third.
inline int HighlightedRow(const std::vector<uint8_t>& screen) {
  int found = 0;
  for (int r = 1; r <= 8; ++r)
    if (At(screen, 255, RowTop(r) + 2) == 0) found = found ? -1 : r;
  return found;
}

inline int RowsWithNames(const std::vector<uint8_t>& screen) {
  int rows = 0;
  for (int r = 1; r <= 8; ++r) {
    const int background = At(screen, 255, RowTop(r) + 2);
    bool ink = false;
    for (int y = RowTop(r) + 3; y < RowTop(r) + 11; ++y)
      for (int x = 163; x < 259; ++x) ink = ink || At(screen, x, y) != background;
    rows += ink;
  }
  return rows;
}

}  // namespace dialog
