// Interface icon files that are shorter than their count says: the slots nothing fills are drawn
// too, and a replay must give the same screen every time, whatever the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "build_paths.h"
#include "replay_run.h"
#include "store/iconimage.h"

namespace {

constexpr size_t SetSize = 16577;

// A whole set of count with every block blank: what a short file must show as.
std::string BlankSet(uint8_t count) {
  std::string bytes(1, static_cast<char>(count));
  for (int slot = 0; slot < 32; ++slot) bytes.append(BlankImage.begin(), BlankImage.end());
  return bytes;
}

ReplayRun StartWith(const std::string& set) {
  ReplayOptions options;
  options.InterfaceIcons = false;
  options.Prepare = [&](const std::string& dir) {
    std::ofstream(std::filesystem::path(dir) / "TESSERA.IDF", std::ios::binary) << set;
  };
  return Replay("", options);
}

TEST(ShortInterfaceSets, GiveTheSameScreenEveryRunAsIfBlankToTheEnd) {
  const std::string full = BinDir() + "/TESSERA.IDF";
  std::ifstream in(full, std::ios::binary);
  const std::string built{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(built.size(), SetSize);
  struct Case {
    std::string Name;
    std::string Bytes;
  };
  const Case cases[] = {
      {"one byte, count 255", std::string(1, '\xff')},
      {"count 32, one block and a half", std::string(1, '\x20') + built.substr(1, 518 + 259)},
      {"count 200, cut inside the header of slot 9", std::string(1, '\xc8') + built.substr(1, 8 * 518 + 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReplayRun first = StartWith(c.Bytes);
    const ReplayRun second = StartWith(c.Bytes);
    ASSERT_EQ(first.Status, 0) << first.Err;
    ASSERT_EQ(first.Screen.size(), 640u * 480u);
    EXPECT_EQ(DifferingPixels(first.Screen, second.Screen), 0);
    // What the file does not reach is blank, the rest of a block it cuts short included.
    std::string padded = BlankSet(0);
    padded.replace(0, c.Bytes.size(), c.Bytes);
    const ReplayRun model = StartWith(padded);
    EXPECT_EQ(DifferingPixels(first.Screen, model.Screen), 0);
  }
}

}  // namespace
