// The window's screenshots: where they go, their names, and what is written.
#include "platform/window/screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/graph.h"
#include "pngio.h"
#include "scratch.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The first argument, the pictures folder, counts when it is an absolute path; null, empty and
// relative ones fall back to Pictures under the home folder. With neither, the result is empty,
// which Save refuses in the next test.
TEST(Screenshot, GoesToThePicturesFolder) {
  EXPECT_EQ(screenshot::Folder("/p/Bilder", "/home/ann"), "/p/Bilder/Tessera");
  EXPECT_EQ(screenshot::Folder(nullptr, "/home/ann"), "/home/ann/Pictures/Tessera");
  EXPECT_EQ(screenshot::Folder("", "/home/ann"), "/home/ann/Pictures/Tessera");
  EXPECT_EQ(screenshot::Folder("relative", "/home/ann"), "/home/ann/Pictures/Tessera");
  EXPECT_EQ(screenshot::Folder(nullptr, nullptr), "");
}

TEST(Screenshot, WritesTheScreenUnderANameOfItsOwn) {
  ScratchFolder scratch{"shots"};
  ASSERT_TRUE(scratch.Made());
  std::vector<uint8_t> screen(ScreenWidth * ScreenHeight);
  // Each colour runs for seven pixels. 640 is no multiple of the 112-pixel cycle, so neighbouring
  // rows differ and a picture with swapped rows fails.
  for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<uint8_t>((i / 7) % 16);
  std::tm when{};
  // tm counts years from 1900 and months from 0, so 127 and 0 are January 2027.
  when.tm_year = 127, when.tm_mon = 0, when.tm_mday = 3, when.tm_hour = 9, when.tm_min = 5, when.tm_sec = 7;
  const std::string folder = scratch.Path + "/new/Tessera";
  std::string first, second, error;
  ASSERT_TRUE(screenshot::Save(screen.data(), 1, folder, when, first, error)) << error;
  ASSERT_TRUE(screenshot::Save(screen.data(), 3, folder, when, second, error)) << error;
  EXPECT_EQ(first, folder + "/tessera-2027-01-03-090507.png");
  EXPECT_EQ(second, folder + "/tessera-2027-01-03-090507-2.png") << "a second picture in one second";
  for (const auto& [path, scale] : {std::pair{first, 1}, std::pair{second, 3}}) {
    pngio::RgbaImage image;
    ASSERT_TRUE(pngio::ReadRgba(path, image, error)) << error;
    // A wrong size has to stop the test here, because the loop below indexes screen by the image's
    // own size.
    ASSERT_EQ(image.Width, ScreenWidth * scale);
    ASSERT_EQ(image.Height, ScreenHeight * scale);
    // Mismatches are counted so that a bad picture gives one failure, not thousands. At scale 3,
    // image pixel (5, 4) must show screen pixel (1, 1).
    int wrong = 0;
    for (int y = 0; y < image.Height; ++y)
      for (int x = 0; x < image.Width; ++x)
        wrong += pngio::ExactColour(image.Pixels[static_cast<size_t>(y * image.Width + x)]) !=
                 screen[(y / scale) * ScreenWidth + x / scale];
    EXPECT_EQ(wrong, 0) << path;
  }

  // A plain file stands where a folder is needed, so making the folder below it fails whatever the
  // user's rights.
  std::ofstream(scratch.Path + "/file") << "x";
  std::string none;
  EXPECT_FALSE(screenshot::Save(screen.data(), 1, scratch.Path + "/file/Tessera", when, none, error));
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
  EXPECT_FALSE(screenshot::Save(screen.data(), 1, "", when, none, error));
  EXPECT_NE(error.find("HOME"), std::string::npos) << error;
}

}  // namespace
