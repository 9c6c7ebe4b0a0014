// The thumbnails of sets, made as a file manager makes them: the thumbnailer's Exec line with its
// codes filled in, run without a shell, and the picture read back pixel by pixel.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "build_paths.h"
#include "idf_fixture.h"
#include "pngio.h"
#include "sets.h"
#include "store/iconimage.h"

namespace fs = std::filesystem;

namespace {

// The words of the Exec line, as the desktop's key files quote them: double quotes around a word
// that holds spaces. The codes stand alone, so each is one word.
std::vector<std::string> ExecWords() {
  std::ifstream in(SourceDir() + "/packaging/tessera.thumbnailer.in");
  std::string line, exec;
  while (std::getline(in, line))
    if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
  const std::string placeholder = "@IDF_EXEC@";
  exec.replace(exec.find(placeholder), placeholder.size(), "\"" + IdfProgram() + "\"");
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : exec) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

class Thumbnailer : public IdfTest {
 protected:
  // Runs the Exec line on input, asking for a thumbnail of size at output (both in the scratch folder).
  IdfResult Thumbnail(const std::string& input, const std::string& output, int size) const {
    std::vector<std::string> words = ExecWords();
    EXPECT_GE(words.size(), 4u);
    const std::string program = words.front();
    words.erase(words.begin());
    for (std::string& word : words) {
      if (word == "%i") word = At(input);
      if (word == "%o") word = At(output);
      if (word == "%s") word = std::to_string(size);
    }
    const ChildResult r = RunProgram(program, words, {.Dir = Dir, .Timeout = std::chrono::seconds(20)});
    return {r.Status, r.Out, r.Err};
  }
};

struct Expected {
  int Icons, Size, Width, Height, Scale;
};

TEST_F(Thumbnailer, ShowsTheIconsInUseAtTheLargestWholeScaleThatFits) {
  const Expected cases[] = {
      {1, 128, 128, 128, 4},                                                   // one icon fills the square
      {2, 128, 128, 64, 2},                                                    // two across at scale 2, one row
      {3, 128, 128, 128, 2},                                                   // the third below them
      {5, 256, 256, 128, 2},                                                   // four across at scale 2
      {32, 256, 256, 128, 1}, {16, 128, 128, 128, 1}, {32, 128, 128, 128, 1},  // more than fit at scale 1: the first 16
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE("icons " + std::to_string(e.Icons) + " size " + std::to_string(e.Size));
    const std::string set = CanonicalSet(e.Icons, unsigned(e.Icons * 7 + e.Size));
    // Names as a file manager may pass them: a space, a leading dash.
    Write("-my set.IDF", set);
    fs::remove(At("-thumb nail.png"));
    const IdfResult r = Thumbnail("-my set.IDF", "-thumb nail.png", e.Size);
    ASSERT_EQ(r.Status, 0) << r.Err;
    pngio::RgbaImage picture;
    std::string error;
    ASSERT_TRUE(pngio::ReadRgba(At("-thumb nail.png"), picture, error)) << error;
    ASSERT_EQ(picture.Width, e.Width);
    ASSERT_EQ(picture.Height, e.Height);
    const int cell = 32 * e.Scale, columns = e.Width / cell;
    int wrong = 0, clear = 0;
    for (int y = 0; y < e.Height; ++y)
      for (int x = 0; x < e.Width; ++x) {
        const int index = y / cell * columns + x / cell;
        const uint32_t pixel = picture.Pixels[size_t(y) * size_t(e.Width) + size_t(x)];
        if (index >= e.Icons) {
          clear += (pixel & 0xFF) == 0;
          continue;
        }
        IconImage block;
        std::copy_n(set.begin() + 1 + index * ImageBlockSize, ImageBlockSize, block.begin());
        const uint8_t colour = DecodeIcon(block)[IconPixelIndex(x % cell / e.Scale, y % cell / e.Scale)];
        wrong += pixel != (pngio::VgaPalette[colour] << 8 | 0xFF);
      }
    EXPECT_EQ(wrong, 0);
    const int emptyCells = std::max(0, e.Width / cell * (e.Height / cell) - e.Icons);
    EXPECT_EQ(clear, emptyCells * cell * cell) << "cells after the last icon are transparent";
    EXPECT_EQ(Listing(), (std::vector<std::string>{"-my set.IDF", "-thumb nail.png"}));
  }
}

TEST_F(Thumbnailer, AnEmptySetShowsAFreeSlotsWhite) {
  Write("EMPTY.IDF", CanonicalSet(0, 1));
  ASSERT_EQ(Thumbnail("EMPTY.IDF", "t.png", 128).Status, 0);
  pngio::RgbaImage picture;
  std::string error;
  ASSERT_TRUE(pngio::ReadRgba(At("t.png"), picture, error)) << error;
  ASSERT_EQ(picture.Width, 128);
  EXPECT_EQ(std::count(picture.Pixels.begin(), picture.Pixels.end(), 0xFFFFFFFFu), 128 * 128);
}

TEST_F(Thumbnailer, RefusesAnythingButAWholeSetAndWritesNothing) {
  std::string damaged = CanonicalSet(4, 3);
  damaged[1 + 20 * ImageBlockSize] = 0x1E;  // a free slot's header: still no set
  std::string text = "# a text file of another program's\n";
  while (text.size() < 16577) text += "LINE 0 0 10 10\n";
  text.resize(16577);
  const struct {
    std::string Name, Bytes, Says;
  } files[] = {
      {"HOUSE.IDF", "# a text file of another program's\nLINE 0 0 10 10\n", "bytes; an icon data file has 16577"},
      {"SAME SIZE.IDF", text, "not an icon data file"},
      {"SHORT.IDF", CanonicalSet(2, 1).substr(0, 16576), "16576 bytes"},
      {"LONG.IDF", CanonicalSet(2, 1) + "x", "16578 bytes"},
      {"EMPTY.IDF", "", "0 bytes"},
      {"DAMAGED.IDF", damaged, "slot 21 reads 30,31"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.Name);
    Write(f.Name, f.Bytes);
    const IdfResult r = Thumbnail(f.Name, "out.png", 128);
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find(f.Name), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find(f.Says), std::string::npos) << r.Err;
    EXPECT_FALSE(fs::exists(At("out.png")));
    fs::remove(At(f.Name));
  }
  fs::create_directory(At("FOLDER.IDF"));
  ASSERT_EQ(mkfifo(At("FIFO.IDF").c_str(), 0600), 0);
  for (const std::string name : {"FOLDER.IDF", "FIFO.IDF", "MISSING.IDF"}) {
    SCOPED_TRACE(name);
    const IdfResult r = Thumbnail(name, "out.png", 128);  // a fifo must not be waited on
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find(name), std::string::npos) << r.Err;
  }
  EXPECT_EQ(Listing(), (std::vector<std::string>{"FIFO.IDF", "FOLDER.IDF"}));
}

TEST_F(Thumbnailer, SizesAndNamesOnTheCommandLine) {
  Write("SET.IDF", CanonicalSet(1, 9));
  EXPECT_EQ(Idf({"thumbnail", "--size", "31", "SET.IDF", "t.png"}).Status, 2);
  EXPECT_EQ(Idf({"thumbnail", "--size", "x", "SET.IDF", "t.png"}).Status, 2);
  EXPECT_EQ(Idf({"thumbnail", "SET.IDF"}).Status, 2);
  // The set is never its own thumbnail.
  const IdfResult same = Idf({"thumbnail", "SET.IDF", "SET.IDF"});
  EXPECT_EQ(same.Status, 1);
  EXPECT_EQ(Read("SET.IDF"), CanonicalSet(1, 9));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"SET.IDF"}));
  ASSERT_EQ(Idf({"thumbnail", "SET.IDF", "t.png"}).Status, 0) << "128 unless asked";
  pngio::RgbaImage picture;
  std::string error;
  ASSERT_TRUE(pngio::ReadRgba(At("t.png"), picture, error)) << error;
  EXPECT_EQ(picture.Width, 128);
}

}  // namespace
