// A graphics screen freshly started on the headless backend, and small pictures of it:
// one string per row, one hex digit per pixel, so a test can show every pixel it expects.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/graph.h"
#include "platform/headless/backend_headless.h"

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::Start({}, {});
    int16_t driver = platform::VGA, mode = platform::VGAHi;
    platform::InitGraph(driver, mode, "");
    ASSERT_EQ(platform::GraphResult(), platform::grOk);
  }

  using Picture = std::vector<std::string>;

  static Picture Take(int x, int y, int w, int h) {
    Picture rows;
    for (int r = 0; r < h; ++r) {
      std::string row;
      for (int c = 0; c < w; ++c) row += "0123456789ABCDEF"[platform::GetPixel(x + c, y + r) & 15];
      rows.push_back(row);
    }
    return rows;
  }

  static uint16_t HexDigit(char c) { return uint16_t(c <= '9' ? c - '0' : c - 'A' + 10); }

  // Paints the given picture onto the screen with its top-left pixel at (x, y).
  static void Paint(int x, int y, const Picture& picture) {
    for (size_t r = 0; r < picture.size(); ++r)
      for (size_t c = 0; c < picture[r].size(); ++c)
        platform::PutPixel(x + int(c), y + int(r), HexDigit(picture[r][c]));
  }

  // A background in which every pixel differs from its neighbours, so XOR faults show.
  static void PaintNoise(int x, int y, int w, int h) {
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) platform::PutPixel(x + c, y + r, uint16_t((c * 7 + r * 3 + 5) & 15));
  }

  struct Box {
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
    bool Empty() const { return Right < 0; }
  };

  // The smallest rectangle holding every pixel of the colour within the area.
  static Box InkBounds(int x, int y, int w, int h, uint16_t colour) {
    Box b;
    for (int r = y; r < y + h; ++r)
      for (int c = x; c < x + w; ++c)
        if (platform::GetPixel(c, r) == colour) {
          b.Left = std::min(b.Left, c), b.Right = std::max(b.Right, c);
          b.Top = std::min(b.Top, r), b.Bottom = std::max(b.Bottom, r);
        }
    return b;
  }
};
