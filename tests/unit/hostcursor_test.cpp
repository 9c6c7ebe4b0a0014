// The driver's arrow as a monochrome cursor of the window system.
#include "platform/window/hostcursor.h"

#include <gtest/gtest.h>

#include "platform/mousedriver.h"

using namespace platform;

namespace {

bool Bit(const std::vector<uint8_t>& rows, int width, int x, int y) {
  return (rows[static_cast<size_t>(y * (width / 8) + x / 8)] >> (7 - x % 8)) & 1;
}

// What the cursor shows at a window pixel over a screen pixel of colour under, in the driver's
// colour numbers: its black or white where the mask is set, the screen (inverted where data is
// set) where it is clear.
uint8_t Shows(const hostcursor::Bitmaps& b, int x, int y, uint8_t under) {
  const bool data = Bit(b.Data, b.Width, x, y), mask = Bit(b.Mask, b.Width, x, y);
  if (mask) return data ? 0 : 15;
  return data ? static_cast<uint8_t>(under ^ 15) : under;
}

TEST(HostCursor, ShowsWhatTheDriverDrawsAtEveryScale) {
  for (double scale : {1.0, 2.0, 3.0, 4.0, 1.6, 1.875}) {
    SCOPED_TRACE(scale);
    const hostcursor::Bitmaps b = hostcursor::Arrow(scale);
    EXPECT_EQ(b.Width % 8, 0);
    EXPECT_GE(b.Width, mousedriver::CursorWidth * scale);
    EXPECT_GE(b.Height, mousedriver::CursorHeight * scale);
    EXPECT_EQ(b.HotX, 0);  // the arrow's tip
    EXPECT_EQ(b.HotY, 0);
    int wrong = 0;
    for (int y = 0; y < b.Height; ++y)
      for (int x = 0; x < b.Width; ++x)
        for (int colour : {0, 7, 9, 15}) {
          const auto under = static_cast<uint8_t>(colour);
          const int dx = static_cast<int>(x / scale), dy = static_cast<int>(y / scale);
          wrong += Shows(b, x, y, under) != mousedriver::CursorPixel(dx, dy, under);
        }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
