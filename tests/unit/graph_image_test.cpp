// Image blocks: the exact planar bytes of a capture, and puts that give the picture back.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "graph_fixture.h"
#include "platform/graph.h"

using namespace platform;

namespace {

using Block = std::vector<uint8_t>;

// The preview area: its left edge is not on a byte boundary of the screen.
constexpr int PX = 366, PY = 362;

// Width and height become inclusive corners. The block is filled with the reserved value
// beforehand, so any byte that GetImage does not write still shows it.
Block Capture(int x, int y, int w = 32, int h = 32, uint8_t reserved = 0xAA) {
  Block block(ImageSize(x, y, x + w - 1, y + h - 1), reserved);
  GetImage(x, y, x + w - 1, y + h - 1, block.data());
  return block;
}

TEST(ImageSize, CountsPlaneRowsOfWholeBytes) {
  struct Case {
    int X1, Y1, X2, Y2;
    uint32_t Bytes;
  };
  // The size is 6 + rows * 4 planes * bytes per row, with the width rounded up to whole bytes. For
  // 160..490 by 140..267 that is 331 pixels or 42 bytes, and 6 + 128 * 4 * 42 = 21510. Nine pixels
  // already need a second byte: 6 + 4 * 2 = 14.
  const Case cases[] = {
      {0, 0, 31, 31, 518}, {397, 393, 366, 362, 518}, {160, 140, 490, 267, 21510}, {5, 5, 5, 5, 10},
      {0, 0, 7, 0, 10},    {0, 0, 8, 0, 14},          {3, 50, 15, 54, 46},
  };
  for (const Case& c : cases) EXPECT_EQ(ImageSize(c.X1, c.Y1, c.X2, c.Y2), c.Bytes) << c.X1 << "," << c.Y1;
}

TEST_F(GraphTest, CaptureOfAnIconGivesTheExactBlockAndPutsBack) {
  struct Case {
    const char* Name;
    std::function<void()> Paint;  // onto the icon area at (PX, PY), which starts black
    uint8_t Fill;                 // bytes 4..515, but for the exceptions
    std::map<int, uint8_t> Bytes;
  };
  // A pixel's byte is at 4 + 16 * row + 4 * plane + x / 8, with the plane of colour bit 8 first
  // and the leftmost pixel in the top bit. Colour 14 at (9,2) sets bits 8, 4 and 2: bytes 37, 41
  // and 45, each with 0x40 for the second pixel of its byte.
  const Case cases[] = {
      {"blank", [] { SetFillStyle(SolidFill, 15), Bar(PX, PY, PX + 31, PY + 31); }, 0xFF, {}},
      {"black", [] {}, 0x00, {}},
      {"colour 1 at (0,0)", [] { PutPixel(PX, PY, 1); }, 0x00, {{16, 0x80}}},
      {"colour 8 at (31,31)", [] { PutPixel(PX + 31, PY + 31, 8); }, 0x00, {{503, 0x01}}},
      {"colour 14 at (9,2)", [] { PutPixel(PX + 9, PY + 2, 14); }, 0x00, {{37, 0x40}, {41, 0x40}, {45, 0x40}}},
      {"colour 12 at (31,0)", [] { PutPixel(PX + 31, PY, 12); }, 0x00, {{7, 0x01}, {11, 0x01}}},
      {"top row 12",
       [] { SetFillStyle(SolidFill, 12), Bar(PX, PY, PX + 31, PY); },
       0x00,
       {{4, 0xFF}, {5, 0xFF}, {6, 0xFF}, {7, 0xFF}, {8, 0xFF}, {9, 0xFF}, {10, 0xFF}, {11, 0xFF}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetFillStyle(SolidFill, 0);
    Bar(0, 0, 639, 479);
    c.Paint();
    const Block block = Capture(PX, PY);
    ASSERT_EQ(block.size(), 518u);
    Block expected(518, c.Fill);
    // The header holds width - 1 and height - 1 as 16-bit numbers, low byte first: 31 and 31.
    expected[0] = 0x1F, expected[1] = 0x00, expected[2] = 0x1F, expected[3] = 0x00;
    expected[516] = expected[517] = 0xAA;
    for (auto [at, value] : c.Bytes) expected[at] = value;
    EXPECT_EQ(block, expected);

    PutImage(40, 60, block.data(), CopyPut);
    EXPECT_EQ(Take(40, 60, 32, 32), Take(PX, PY, 32, 32));
  }
}

TEST_F(GraphTest, CaptureLeavesTheReservedBytesAlone) {
  Block block(518, 0);
  block[516] = 0x12, block[517] = 0x34;
  PaintNoise(PX, PY, 32, 32);
  GetImage(PX, PY, PX + 31, PY + 31, block.data());
  EXPECT_EQ(block[516], 0x12);
  EXPECT_EQ(block[517], 0x34);
}

TEST_F(GraphTest, CaptureDoesNotDependOnWhereThePictureLies) {
  PaintNoise(PX, PY, 32, 32);
  const Picture picture = Take(PX, PY, 32, 32);
  // The three left edges, 366, 360 and 5, fall on bits 6, 0 and 5 of a screen byte, so a capture
  // that copied bytes without shifting would differ.
  Paint(360, 100, picture);
  Paint(5, 7, picture);
  const Block preview = Capture(PX, PY);
  EXPECT_EQ(Capture(360, 100), preview);
  EXPECT_EQ(Capture(5, 7), preview);
  // Corners in the other order capture the same area.
  Block reversed(518, 0xAA);
  GetImage(PX + 31, PY + 31, PX, PY, reversed.data());
  EXPECT_EQ(reversed, preview);
}

TEST_F(GraphTest, OddWidthsLeaveTheBitsPastTheRightEdgeZero) {
  SetFillStyle(SolidFill, 15);
  // The bar runs on to x = 30, past the captured 3..15, so neighbours that leaked into the spare
  // bits would show. Thirteen white pixels give 0xFF and 0xF8, the last three bits being zero.
  Bar(0, 40, 30, 60);
  const Block white = Capture(3, 50, 13, 5);
  ASSERT_EQ(white.size(), 46u);
  Block expected = {0x0C, 0x00, 0x04, 0x00};
  for (int i = 0; i < 5 * 4; ++i) expected.insert(expected.end(), {0xFF, 0xF8});
  expected.insert(expected.end(), {0xAA, 0xAA});
  EXPECT_EQ(white, expected);

  // A put of an odd width writes just its own pixels.
  PaintNoise(3, 100, 20, 7);
  const Block noise = Capture(4, 101, 13, 5);
  SetFillStyle(SolidFill, 6);
  Bar(100, 200, 120, 210);
  PutImage(101, 201, noise.data(), CopyPut);
  EXPECT_EQ(Take(101, 201, 13, 5), Take(4, 101, 13, 5));
  EXPECT_EQ(Take(100, 200, 21, 1), Picture{std::string(21, '6')});
  EXPECT_EQ(Take(114, 201, 1, 5), (Picture{"6", "6", "6", "6", "6"}));
  EXPECT_EQ(Take(100, 206, 21, 1), Picture{std::string(21, '6')});
}

TEST_F(GraphTest, PutReadsNoFurtherThanThePixels) {
  PaintNoise(0, 0, 17, 3);
  Block block = Capture(0, 0, 17, 3);
  block.resize(block.size() - 2);  // the reserved bytes are not the put's to read
  // Giving up the spare capacity lets a memory checker notice a read past the pixels, which could
  // otherwise land in the vector's own storage.
  block.shrink_to_fit();
  PutImage(200, 200, block.data(), CopyPut);
  EXPECT_EQ(Take(200, 200, 17, 3), Take(0, 0, 17, 3));
}

TEST_F(GraphTest, XorPutCombinesAndUndoesItself) {
  PaintNoise(PX, PY, 32, 32);
  const Block block = Capture(PX, PY);
  SetFillStyle(SolidFill, 5);
  Bar(100, 100, 131, 131);
  PutImage(100, 100, block.data(), XORPut);
  const Picture source = Take(PX, PY, 32, 32), combined = Take(100, 100, 32, 32);
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 32; ++c) ASSERT_EQ(HexDigit(combined[r][c]), HexDigit(source[r][c]) ^ 5) << c << "," << r;
  PutImage(100, 100, block.data(), XORPut);
  EXPECT_EQ(Take(100, 100, 32, 32), Picture(32, std::string(32, '5')));
}

TEST_F(GraphTest, PutsAndCapturesAtTheScreenEdgesDropWhatLiesOutside) {
  PaintNoise(PX, PY, 32, 32);
  const Block block = Capture(PX, PY);
  PutImage(-10, -20, block.data(), CopyPut);
  // At (-10, -20) the first visible pixel of the block is its (10, 20), which leaves 22 x 12
  // pixels.
  EXPECT_EQ(Take(0, 0, 22, 12), Take(PX + 10, PY + 20, 22, 12));
  PutImage(630, 470, block.data(), CopyPut);
  EXPECT_EQ(Take(630, 470, 10, 10), Take(PX, PY, 10, 10));
  PutImage(5000, -5000, block.data(), CopyPut);

  // Off the screen a capture reads colour 0.
  const Block corner = Capture(630, 470);
  PutImage(200, 200, corner.data(), CopyPut);
  EXPECT_EQ(Take(200, 200, 10, 10), Take(PX, PY, 10, 10));
  EXPECT_EQ(Take(210, 210, 22, 22), Picture(22, std::string(22, '0')));
}

}  // namespace
