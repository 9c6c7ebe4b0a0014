/*
 * Compares the screen the program shows at start-up with positions, texts and colour numbers
 * written out in the tests. The tests of the fixture read one captured screen from StartScreen(),
 * so they play no script of their own and can run in any order; the last one also replays with a
 * shortened picture file. Expected pictures are decoded again from the built TESSERA.IDF, while
 * positions come from literal numbers or from SlotX and SlotY. Most loops add up wrong pixels and
 * check the sum once, so a shifted panel gives one failure with a count instead of thousands of
 * messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "build_paths.h"
#include "platform/fonts.h"
#include "replay_run.h"
#include "screen_map.h"
#include "store/iconimage.h"

namespace {

// The interface pictures as the build made them.
IconPixels InterfacePicture(int slot) {
  std::ifstream in(BinDir() + "/TESSERA.IDF", std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  IconImage block{};
  // Slots count from 1, and one byte stands before the first block: slot 1 starts at byte 1, slot
  // 3 at 1 + 2 * ImageBlockSize.
  const size_t at = 1 + size_t(ImageBlockSize) * (slot - 1);
  // Only a complete block is copied. If the file is missing or too short the block stays all zero
  // and is decoded as such, so the error shows up later as wrong pixels.
  if (bytes.size() >= at + ImageBlockSize) std::copy_n(bytes.begin() + at, ImageBlockSize, block.begin());
  return DecodeIcon(block);
}

class MainScreen : public ::testing::Test {
 protected:
  const std::vector<uint8_t>& Screen = StartScreen();
  // One byte per pixel, row after row: (300,2) is index 2 * 640 + 300 = 1580. Nothing checks the
  // range here.
  int At(int x, int y) const { return Screen[y * 640 + x]; }

  // Every pixel of the picture area equals the slot's picture.
  void ExpectPicture(int slot, int x, int y, int rows = 32) const {
    // A smaller rows value compares only the top of the picture, for places where something else
    // is drawn over the rest.
    const IconPixels picture = InterfacePicture(slot);
    int wrong = 0;
    for (int v = 0; v < rows; ++v)
      for (int u = 0; u < 32; ++u) wrong += At(x + u, y + v) != picture[IconPixelIndex(u, v)];
    EXPECT_EQ(wrong, 0) << "slot " << slot << " at " << x << "," << y;
  }
  // The one-pixel rectangle is all in colour.
  void ExpectOutline(int x1, int y1, int x2, int y2, int colour) const {
    // Each corner is looked at by both loops, so the sum counts failed looks and not distinct
    // pixels; zero still means a complete outline.
    int wrong = 0;
    for (int x = x1; x <= x2; ++x) wrong += (At(x, y1) != colour) + (At(x, y2) != colour);
    for (int y = y1; y <= y2; ++y) wrong += (At(x1, y) != colour) + (At(x2, y) != colour);
    EXPECT_EQ(wrong, 0) << "outline " << x1 << "," << y1 << "-" << x2 << "," << y2;
  }
  // The leading :: reaches the free function. Without it the name would find this member, which
  // takes no screen, and the call would not compile.
  int CountIn(int x1, int y1, int x2, int y2, int colour) const { return ::CountIn(Screen, x1, y1, x2, y2, colour); }
};

TEST_F(MainScreen, PanelsAndBarsStandWhereTheyBelong) {
  // Must stop the test when it fails, because the reads below index up to the last pixel.
  ASSERT_EQ(Screen.size(), 640u * 480u);
  // The screen's own white box shows left, right and below the title bar.
  for (int y = 45; y <= 479; ++y) EXPECT_EQ(At(0, y) == 15 && At(639, y) == 15, true) << y;
  EXPECT_EQ(CountIn(0, 479, 639, 479, 15), 640);
  ExpectOutline(0, 0, 639, 44, 15);
  ExpectOutline(0, 0, 44, 44, 15);
  ExpectOutline(595, 0, 639, 44, 15);
  EXPECT_EQ(At(300, 2), 1);
  // (348,300) lies in the gap between the left panel, ending at x 342, and the right ones,
  // starting at 352; (400,162) lies between the panels ending at y 160 and starting at 165.
  EXPECT_EQ(At(348, 300), 3);
  EXPECT_EQ(At(400, 162), 3);
  struct Panel {
    int X1, Y1, X2, Y2;
  } panels[] = {{6, 50, 342, 405}, {352, 50, 633, 160}, {352, 165, 633, 405}, {6, 410, 633, 474}};
  for (const Panel& p : panels) {
    ExpectOutline(p.X1, p.Y1, p.X2, p.Y2, 12);
    // Three pixels in from the corner is past the outline but still above and left of the first
    // header, so the panel's own fill shows.
    EXPECT_EQ(At(p.X1 + 3, p.Y1 + 3), 7);
  }
  struct Header {
    int X1, Y1, X2, Y2, Fill;
  } headers[] = {{14, 55, 254, 75, 1},    {254, 55, 334, 75, 9},  {360, 55, 498, 75, 1}, {359, 170, 622, 185, 1},
                 {360, 333, 622, 348, 1}, {14, 414, 622, 430, 1}, {20, 420, 52, 424, 12}};
  for (const Header& h : headers) {
    ExpectOutline(h.X1, h.Y1, h.X2, h.Y2, 14);
    EXPECT_EQ(At(h.X1 + 1, h.Y1 + 1), h.Fill) << h.X1 << "," << h.Y1;
  }
  ExpectOutline(498, 55, 622, 75, 14);
  // x 500 to 620 is 121 columns and y 57 to 73 is 17 rows. Between this field and the outline at
  // 498 runs a ring of colour 1, sampled next at x 499.
  EXPECT_EQ(CountIn(500, 57, 620, 73, 0), 121 * 17);  // the current colour, black
  EXPECT_EQ(At(499, 57), 1);
  EXPECT_EQ(At(361, 116), 7);
  EXPECT_EQ(CountIn(362, 116, 620, 116, 0), 259);
}

TEST_F(MainScreen, TextsStandInTheDefaultFontWhereTheyBelong) {
  struct Text {
    int X, Y;
    std::string Text;
    int Ink, Ground;
  };
  std::vector<Text> texts = {
      {259, 61, "Keep Icon", 14, 9},       {70, 61, "Selected Icon :", 14, 1}, {194, 61, "1", 14, 1},
      {370, 61, "Current Colour", 14, 1},  {362, 174, "Icon File :", 14, 1},   {455, 174, "< No Name >", 14, 1},
      {432, 337, "Icon Selection", 14, 1}, {290, 419, "Tool Bar", 14, 1},
  };
  // The slot numbers, black on white, centred on the middle of each box.
  for (int k = 1; k <= 32; ++k) {
    const std::string number = std::to_string(k);
    // Glyphs are 8 pixels wide, so each digit moves the start 4 to the left: "7" begins at x + 12
    // and "12" at x + 8.
    const int x = SlotX(k), y = SlotY(k);
    texts.push_back({x + 16 - 4 * int(number.size()), y + 12, number, 0, 15});
  }
  for (const Text& t : texts)
    EXPECT_EQ(WrongTextPixels(Screen, t.X, t.Y, t.Text, t.Ink, t.Ground), 0)
        << '"' << t.Text << "\" at " << t.X << "," << t.Y;
  // The captions of Load and Save: yellow over a black copy one pixel left and two up.
  for (const auto& [x, caption] : {std::pair{460, std::string("Load")}, std::pair{540, std::string("Save")}}) {
    int wrong = 0;
    auto inGlyph = [&, x = x, &caption = caption](int px, int py) {
      // u and v are measured from the corner of the black copy. u / 8 picks the character and u %
      // 8 the bit, highest bit leftmost: u = 10 is the second character, mask 0x20.
      const int u = px - x - 16, v = py - 372;
      if (u < 0 || v < 0 || u >= 32 || v >= 8) return false;
      return (platform::fonts::DefaultGlyphs[uint8_t(caption[u / 8])][v] & (0x80 >> (u % 8))) != 0;
    };
    // The area is 33 x 10 pixels: four glyphs of 8 x 8, plus the one column and two rows by which
    // the yellow copy is shifted.
    for (int py = 372; py <= 381; ++py)
      for (int px = x + 16; px <= x + 48; ++px) {
        // Yellow is asked first because it covers the black where both have ink. Pixels in neither
        // copy are not judged, since the button's picture shows there.
        if (inGlyph(px - 1, py - 2))
          wrong += At(px, py) != 14;
        else if (inGlyph(px, py))
          wrong += At(px, py) != 0;
      }
    EXPECT_EQ(wrong, 0) << caption;
  }
}

TEST_F(MainScreen, TheGridHas32By32WhiteCellsInBlackLines) {
  ExpectOutline(14, 80, 334, 400, 0);
  int wrong = 0;
  for (int y = 80; y <= 400; ++y)
    for (int x = 14; x <= 334; ++x) {
      // Lines repeat every 10 pixels from (14,80), at x 14, 24 and on to 334: 33 lines around 32
      // cells of 9 x 9 pixels.
      const bool line = (x - 14) % 10 == 0 || (y - 80) % 10 == 0;
      wrong += At(x, y) != (line ? 0 : 15);
    }
  EXPECT_EQ(wrong, 0);
  // Cell (1,1) spans x 15..23, y 81..89; cell (32,32) x 325..333, y 391..399.
  EXPECT_EQ(CountIn(15, 81, 23, 89, 15), 81);
  EXPECT_EQ(CountIn(325, 391, 333, 399, 15), 81);
}

TEST_F(MainScreen, SwatchesShowTheSixteenColoursInTheirFrames) {
  for (int k = 0; k < 16; ++k) {
    // Two rows of eight: colour 10 is the third of the second row, at x 360 + 66 = 426 and y 120.
    const int x = 360 + 33 * (k % 8), y = 80 + 40 * (k / 8);
    SCOPED_TRACE(k);
    ExpectOutline(x - 1, y - 1, x + 32, y + 32, 0);
    ExpectOutline(x + 5, y + 5, x + 26, y + 26, 0);
    EXPECT_EQ(CountIn(x + 6, y + 6, x + 25, y + 25, k), 400);
    // Five rows only, because the inner black outline begins at y + 5.
    ExpectPicture(22, x, y, 5);  // the frame picture shows above the colour box
  }
}

TEST_F(MainScreen, SlotBoxesAreWhiteWithCentredNumbers) {
  for (int k = 1; k <= 32; ++k) {
    const int x = SlotX(k), y = SlotY(k);
    SCOPED_TRACE(k);
    if (k > 2) ExpectOutline(x - 1, y - 1, x + 32, y + 32, 0);  // 1 and 2 share the red frame's edge
    const int digits = k < 10 ? 1 : 2;
    // The number's 8 x 8 cells centred on (x + 16, y + 16); only glyph pixels are black.
    const int left = x + 16 - 4 * digits, top = y + 12;
    EXPECT_GT(CountIn(left, top, left + 8 * digits - 1, top + 7, 0), 4 * digits);
    // Equal counts mean that no black lies outside the number's cells; the next check then leaves
    // no room for a third colour among the 1024 pixels.
    EXPECT_EQ(CountIn(x, y, x + 31, y + 31, 0), CountIn(left, top, left + 8 * digits - 1, top + 7, 0));
    EXPECT_EQ(CountIn(x, y, x + 31, y + 31, 15) + CountIn(x, y, x + 31, y + 31, 0), 32 * 32);
  }
}

TEST_F(MainScreen, StartUpSelectsSlotOne) {
  ExpectOutline(358, 188, 391, 221, 12);
  EXPECT_GT(CountIn(194, 61, 201, 68, 14), 4);  // "1" after "Selected Icon :"
}

TEST_F(MainScreen, PreviewAndButtonsAndToolBar) {
  ExpectOutline(359, 355, 404, 400, 12);
  ExpectOutline(360, 356, 403, 399, 0);
  EXPECT_EQ(CountIn(361, 357, 402, 398, 15), 42 * 42);  // blank preview and its surround
  ExpectOutline(415, 361, 448, 394, 0);
  ExpectPicture(25, 416, 362);
  for (int x : {460, 540}) {
    ExpectPicture(19, x, 362, 10);  // the caption starts at y 372
    ExpectPicture(20, x + 32, 362, 10);
    // The yellow copy starts one pixel right and two below the black one at (x + 16, 372), hence x
    // + 17 and 374.
    EXPECT_GT(CountIn(x + 17, 374, x + 17 + 31, 381, 14), 20);
  }
  ExpectPicture(23, 6, 6);
  ExpectPicture(24, 601, 6);
  for (int k = 1; k <= 18; ++k) {
    const int x = 20 + 33 * (k - 1);
    // The step of 33 is a 32-pixel picture plus one line, so neighbours share an edge: button 17
    // starts at x 548, and its right edge, 580, is the left edge of button 18.
    ExpectOutline(x - 1, 434, x + 32, 467, 0);
    ExpectPicture(k, x, 435);
  }
  EXPECT_GT(CountIn(290, 419, 353, 426, 14), 20);  // "Tool Bar"
}

TEST_F(MainScreen, TheTitleFitsTheTitleBar) {
  // Yellow pixels are counted between the two corner boxes. The lower limit on inside proves that
  // a title was drawn at all; otherwise an empty bar would pass.
  int inside = 0, outside = 0;
  for (int y = 0; y <= 44; ++y)
    for (int x = 45; x < 595; ++x) {
      if (At(x, y) != 14) continue;
      (x >= 120 && y >= 4 && y <= 43 ? inside : outside)++;
    }
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
}

TEST_F(MainScreen, AShortInterfaceFileLeavesBlanks) {
  ReplayOptions options;
  options.InterfaceIcons = false;
  options.Prepare = [](const std::string& dir) {
    std::ifstream in(BinDir() + "/TESSERA.IDF", std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // Length and first byte change together, so the file is a proper set of ten and not a longer
    // set cut off.
    bytes.resize(1 + ImageBlockSize * 10);
    bytes[0] = 10;  // ten pictures: the tool buttons from 11 on and the corners are empty
    std::ofstream(dir + "/TESSERA.IDF", std::ios::binary) << bytes;
  };
  const ReplayRun run = Replay("", options);
  EXPECT_EQ(run.Status, 0);
  int wrong = 0;
  for (int y = 435; y <= 466; ++y)
    for (int x = 20 + 33 * 10; x <= 20 + 33 * 17 + 31; ++x) {
      // Button 11 starts at x 350 and button 18 ends at 612. The shared edges are multiples of 33
      // from x 19, such as 382 = 19 + 363; all else must be white.
      const bool edge = (x - 19) % 33 == 0;
      wrong += run.Pixel(x, y) != (edge ? 0 : 15);
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(run.Pixel(6 + 16, 6 + 16), 1);  // corner picture missing: the blue box shows
  EXPECT_EQ(DifferingPixels(run.Screen, StartScreen()) > 0, true);
}

}  // namespace
