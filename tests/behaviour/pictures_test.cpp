// The README's pictures are made by the programs (`make pictures`); made again here, they must be
// the ones committed.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "build_paths.h"
#include "child.h"
#include "pngio.h"
#include "scratch.h"

namespace {

TEST(Pictures, TheReadmesPicturesAreCurrent) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.Made());
  const ChildResult made = RunProgram("/bin/bash", {SourceDir() + "/scripts/make-pictures", BinDir(), folder.Path});
  ASSERT_EQ(made.Status, 0) << made.Err;
  std::vector<std::string> names{"main-screen.png"};
  for (int n = 1; n <= 18; ++n)
    names.push_back("buttons/ICON" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".png");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    pngio::RgbaImage fresh, committed;
    std::string error;
    ASSERT_TRUE(pngio::ReadRgba(folder.At(name), fresh, error)) << error;
    ASSERT_TRUE(pngio::ReadRgba(SourceDir() + "/docs/" + name, committed, error)) << error;
    EXPECT_TRUE(fresh.Width == committed.Width && fresh.Height == committed.Height && fresh.Pixels == committed.Pixels)
        << "docs/" << name << " is stale: run make pictures";
  }
  // The animation is made the same way every time: its bytes are the committed ones.
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string fresh = bytes(folder.At("drawing.gif"));
  EXPECT_FALSE(fresh.empty());
  EXPECT_TRUE(fresh == bytes(SourceDir() + "/docs/drawing.gif")) << "docs/drawing.gif is stale: run make pictures";
}

}  // namespace
