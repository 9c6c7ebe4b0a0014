// Screen text is drawn in the PC's ROM font: letters typed with accents show as the PC showed them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "replay_run.h"

namespace {

using Glyph = std::array<uint8_t, 8>;

// Pixels of the 8 x 8 cell at (x, y) that are not ink where the glyph sets a dot, or not ground elsewhere.
int WrongCellPixels(const std::vector<uint8_t>& screen, int x, int y, const Glyph& glyph, int ink, int ground) {
  int wrong = 0;
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column)
      wrong += screen[(y + row) * 640 + x + column] != ((glyph[row] & (0x80 >> column)) ? ink : ground);
  return wrong;
}

TEST(Font, AccentedLettersTypedInTheNameBoxShowAsOnThePc) {
  // ü é ä ß, as the keyboard gives them in code page 437, typed in Save's name box (white on red).
  const ReplayRun run = Replay("click 570 378\ntype \\x81\\x82\\x84\\xE1\nscreenshot typed.png\ntype \\e\n");
  const std::vector<uint8_t> typed = run.Shot("typed.png");
  ASSERT_EQ(typed.size(), 640u * 480u);
  const Glyph rom[] = {
      {0x00, 0xCC, 0x00, 0xCC, 0xCC, 0xCC, 0x7E, 0x00},  // ü
      {0x1C, 0x00, 0x78, 0xCC, 0xFC, 0xC0, 0x78, 0x00},  // é
      {0xCC, 0x00, 0x78, 0x0C, 0x7C, 0xCC, 0x7E, 0x00},  // ä
      {0x00, 0x78, 0xCC, 0xF8, 0xCC, 0xF8, 0xC0, 0xC0},  // ß
  };
  for (int i = 0; i < 4; ++i) EXPECT_EQ(WrongCellPixels(typed, 499 + 8 * i, 339, rom[i], 15, 4), 0) << "letter " << i;
}

}  // namespace
