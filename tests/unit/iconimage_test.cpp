// The icon image block codec: the exact bytes of each layout case, round trips both ways,
// and agreement with what the graphics layer captures and puts.
#include "store/iconimage.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "graph_fixture.h"
#include "platform/graph.h"

namespace {

// PictureOf evaluates a colour function into an IconPixels array, and Encoded turns such an array
// into a 518-byte block, so a test can state a picture and look at its bytes. The codec is checked
// against bytes worked out by hand, against BlankImage, against its own inverse in both
// directions, and against blocks that GetImage captures from the screen. EncodeIcon leaves bytes
// 516 and 517 alone, so a test that compares whole blocks first gives both sides the same two
// values.
IconPixels PictureOf(const std::function<uint8_t(int x, int y)>& colour) {
  IconPixels pixels{};
  for (int y = 0; y < IconSide; ++y)
    for (int x = 0; x < IconSide; ++x) pixels[IconPixelIndex(x, y)] = colour(x, y);
  return pixels;
}

IconPixels RandomPicture(std::mt19937& random) {
  return PictureOf([&](int, int) { return static_cast<uint8_t>(random() & 15); });
}

IconImage Encoded(const IconPixels& pixels) {
  IconImage block{};
  EncodeIcon(pixels, block);
  return block;
}

TEST(IconImage, EncodesEachLayoutCaseToItsBytes) {
  struct Case {
    const char* Name;
    std::function<uint8_t(int, int)> Colour;
    std::map<int, uint8_t> Bytes;  // picture bytes that are not Rest
    uint8_t Rest;
  };
  std::map<int, uint8_t> topRow;
  // Colour 12 has bits 8 and 4 set, which are the first two groups of four bytes in a row, hence 4
  // to 11.
  for (int i = 4; i <= 11; ++i) topRow[i] = 0xFF;
  // A row takes 16 picture bytes from 4 + 16 * y on: four bytes per colour bit, highest bit first,
  // with the leftmost pixel in bit 7. For colour 14 at (9,2) the row starts at 36, x / 8 adds 1
  // and the pixel's bit is 0x40, so colour bits 8, 4 and 2 give bytes 37, 41 and 45, while byte
  // 49, for bit 1, stays clear.
  const Case cases[] = {
      {"white all over", [](int, int) { return 15; }, {}, 0xFF},
      {"black all over", [](int, int) { return 0; }, {}, 0x00},
      {"colour 1 at (0,0)", [](int x, int y) { return x == 0 && y == 0 ? 1 : 0; }, {{16, 0x80}}, 0x00},
      {"colour 8 at (31,31)", [](int x, int y) { return x == 31 && y == 31 ? 8 : 0; }, {{503, 0x01}}, 0x00},
      {"colour 14 at (9,2)",
       [](int x, int y) { return x == 9 && y == 2 ? 14 : 0; },
       {{37, 0x40}, {41, 0x40}, {45, 0x40}},
       0x00},
      {"colour 12 at (31,0)", [](int x, int y) { return x == 31 && y == 0 ? 12 : 0; }, {{7, 0x01}, {11, 0x01}}, 0x00},
      {"top row colour 12", [](int, int y) { return y == 0 ? 12 : 0; }, topRow, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    IconImage block;
    // With 0x5A everywhere beforehand, a byte that EncodeIcon does not write cannot pass for a
    // black or white one.
    block.fill(0x5A);
    block[516] = 0x12;
    block[517] = 0x34;
    EncodeIcon(PictureOf(c.Colour), block);
    EXPECT_EQ(block[0], 0x1F);
    EXPECT_EQ(block[1], 0x00);
    EXPECT_EQ(block[2], 0x1F);
    EXPECT_EQ(block[3], 0x00);
    for (int i = 4; i < 516; ++i) {
      const auto found = c.Bytes.find(i);
      ASSERT_EQ(block[i], found == c.Bytes.end() ? c.Rest : found->second) << "byte " << i;
    }
    EXPECT_EQ(block[516], 0x12) << "reserved bytes are the block's own";
    EXPECT_EQ(block[517], 0x34);
  }
}

TEST(IconImage, BlankImageIsWhiteWithTheHeader) {
  const IconImage white = Encoded(PictureOf([](int, int) { return 15; }));
  EXPECT_TRUE(std::equal(white.begin(), white.begin() + 516, BlankImage.begin()));
  EXPECT_EQ(DecodeIcon(BlankImage), PictureOf([](int, int) { return 15; }));
}

TEST(IconImage, RoundTripsPicturesAndBlocks) {
  std::mt19937 random(20240601);
  for (int n = 0; n < 300; ++n) {
    const IconPixels picture = RandomPicture(random);
    ASSERT_EQ(DecodeIcon(Encoded(picture)), picture) << "picture " << n;

    // Any block with the 31, 31 header comes back byte for byte; its reserved bytes and the
    // header take no part in decoding.
    IconImage block;
    for (auto& byte : block) byte = static_cast<uint8_t>(random());
    block[0] = 31, block[1] = 0, block[2] = 31, block[3] = 0;
    IconImage again;
    again.fill(0xA5);
    again[516] = block[516], again[517] = block[517];
    EncodeIcon(DecodeIcon(block), again);
    ASSERT_EQ(again, block) << "block " << n;
  }
}

TEST_F(GraphTest, CodecGivesTheBytesOfACaptureWhereverThePictureLies) {
  std::mt19937 random(7);
  // 366 is the preview's left edge, not on a byte boundary; 360 is on one.
  const int lefts[] = {366, 360};
  for (int n = 0; n < 20; ++n) {
    const IconPixels picture = RandomPicture(random);
    // Declared without initial values: EncodeIcon writes bytes 0 to 515 and the next line sets the
    // last two, so all 518 are defined before the comparison.
    IconImage expected;
    expected[516] = 0x12, expected[517] = 0x34;
    EncodeIcon(picture, expected);
    for (int left : lefts) {
      SCOPED_TRACE(left);
      for (int y = 0; y < IconSide; ++y)
        for (int x = 0; x < IconSide; ++x) platform::PutPixel(left + x, 362 + y, picture[IconPixelIndex(x, y)]);
      IconImage captured;
      captured[516] = 0x12, captured[517] = 0x34;
      platform::GetImage(left, 362, left + 31, 362 + 31, captured.data());
      ASSERT_EQ(captured, expected);
    }
    // And the graphics layer puts an encoded block back as the same picture.
    platform::PutImage(13, 7, expected.data(), platform::CopyPut);
    for (int y = 0; y < IconSide; ++y)
      for (int x = 0; x < IconSide; ++x) ASSERT_EQ(platform::GetPixel(13 + x, 7 + y), picture[IconPixelIndex(x, y)]);
  }
}

}  // namespace
