// idf and the replay's writers against what a careless user or a hostile file brings: PNGs of
// every depth and colour type, fifos and devices, outputs that are inputs, links planted where a
// temporary file might go, pictures that claim gigabytes, and failures of the host.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "idf_fixture.h"
#include "pngio.h"
#include "replay_run.h"

namespace fs = std::filesystem;

namespace {

using Result = IdfResult;
using Sample = std::function<unsigned(int x, int y, int channel)>;

// A PNG written sample by sample at any depth, as other programs write them.
void WritePng(const std::string& path, int w, int h, int type, int depth, const Sample& value,
              const std::vector<png_color>& palette = {}, bool interlaced = false) {
  // The caller picks type and depth, and value is asked for each channel of each pixel. Its answer
  // must fit in depth bits. A failed assertion here returns only from this helper, not from the
  // test that called it.
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point with a value other than 0, which fails
  // the assertion and leaves the helper.
  ASSERT_EQ(setjmp(png_jmpbuf(png)), 0);
  png_init_io(png, file);
  png_set_IHDR(png, info, w, h, depth, type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette has to be set before the info is written, since it goes out ahead of the pixel
  // data.
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  png_write_info(png, info);
  // Adam7 takes seven passes. The loop below hands over every full row in each pass, and libpng
  // picks out the pixels that belong to it.
  const int passes = interlaced ? png_set_interlace_handling(png) : 1;
  // Grey and palette pictures are the ones left over with a single sample a pixel.
  const int channels = type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                       : type == PNG_COLOR_TYPE_RGB      ? 3
                       : type == PNG_COLOR_TYPE_RGBA     ? 4
                                                         : 1;
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < h; ++y) {
      // The size is rounded up to whole bytes: 32 pixels of 2-bit grey take 8. The row has to
      // start as zeros because samples shallower than 16 bits are merged in with an or.
      std::vector<uint8_t> row((size_t(w) * channels * depth + 7) / 8);
      for (int x = 0, bit = 0; x < w; ++x)
        for (int c = 0; c < channels; ++c, bit += depth) {
          const unsigned v = value(x, y, c);
          if (depth == 16) {
            // PNG stores 16-bit samples with the high byte first.
            row[bit / 8] = uint8_t(v >> 8);
            row[bit / 8 + 1] = uint8_t(v);
          } else {
            // Samples fill a byte from its high bits down. At 4 bits the first pixel is shifted by
            // 4 and the second by 0; at 2 bits the shifts are 6, 4, 2 and 0.
            row[bit / 8] |= uint8_t(v << (8 - depth - bit % 8));
          }
        }
      png_write_row(png, row.data());
    }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// Appends one PNG chunk: length, type, data, checksum. The type must have four letters. Numbers go
// out high byte first, and the cast to char keeps the low 8 bits of each shift.
void Chunk(std::string& png, const char* type, const std::string& data) {
  for (int shift : {24, 16, 8, 0}) png += char(data.size() >> shift);
  // The checksum covers the type and the data but not the length, so those two are joined before
  // it is taken.
  const std::string body = type + data;
  png += body;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
  for (int shift : {24, 16, 8, 0}) png += char(crc >> shift);
}

// A grey PNG that claims w x h pixels but holds the data of one row: a few hundred bytes.
std::string ClaimedPicture(uint32_t w, uint32_t h) {
  std::string png = "\x89PNG\r\n\x1a\n", header;
  for (uint32_t v : {w, h})
    for (int shift : {24, 16, 8, 0}) header += char(v >> shift);
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
  Chunk(png, "IHDR", header);
  // One filter byte of 0 and then w black pixels. For 16384 x 8192 that is 16385 bytes of the
  // 134,225,920 the header promises.
  const std::string row(w + 1, '\0');
  // compressBound gives room for the worst case. The size goes in as that room and comes back as
  // the bytes used, so only that part becomes the chunk.
  std::string packed(compressBound(uLong(row.size())), '\0');
  uLongf size = uLongf(packed.size());
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(row.data()),
           uLong(row.size()));
  // The compressed stream is whole and its checksum right, so a decoder finds no fault until it
  // runs out of rows.
  Chunk(png, "IDAT", packed.substr(0, size));
  Chunk(png, "IEND", "");
  return png;
}

// The loop variable is unsigned so that bytes from 0x80 up compare as large and are caught, not
// taken for negative numbers. A newline is the one control code let through; a tab fails.
bool AllPrintable(const std::string& text) {
  for (unsigned char c : text)
    if ((c < 0x20 || c >= 0x7F) && c != '\n') return false;
  return true;
}

// Everything in the folder, with what each file holds or each link points at.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  // The map sorts by relative name, so two snapshots compare equal whatever order the folder is
  // listed in.
  std::map<std::string, std::string> all;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().lexically_relative(dir).string();
    // Links have to be tested first, because is_regular_file looks through a link to its target. A
    // changed target would then go unseen, and a link to itself would raise an error.
    if (e.is_symlink()) {
      all[name] = "-> " + fs::read_symlink(e.path()).string();
    } else if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      all[name] = {std::istreambuf_iterator<char>(in), {}};
    } else {
      // A fifo is only marked, since opening one to read would wait for a writer.
      all[name] = e.is_directory() ? "<dir>" : "<special>";
    }
  }
  return all;
}

TEST_F(IdfTest, PicturesOfEveryDepthAndColourTypeImportExactly) {
  // The four greys among the 16 colours from dark to light: 0x00, 0x55, 0xAA, 0xFF. They fall
  // exactly on the four levels of 2-bit grey.
  const uint8_t greys[] = {0, 8, 7, 15};
  struct Case {
    const char* Name;
    int Type, Depth;
    bool GreysOnly;
    bool Interlaced = false;
  };
  // The grey types cannot hold the other twelve colours, so their pictures are drawn from the four
  // greys alone.
  const Case cases[] = {
      {"grey 16", PNG_COLOR_TYPE_GRAY, 16, true},
      {"grey+alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true},
      {"rgb 16", PNG_COLOR_TYPE_RGB, 16, false},
      {"rgba 16", PNG_COLOR_TYPE_RGBA, 16, false},
      {"grey 2", PNG_COLOR_TYPE_GRAY, 2, true},
      {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, false},
      {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, false},
      {"rgba 8", PNG_COLOR_TYPE_RGBA, 8, false},
      {"rgb 16 interlaced", PNG_COLOR_TYPE_RGB, 16, false, true},
  };
  std::vector<png_color> palette;
  // The entries keep the order of VgaPalette, so a sample in a palette picture is simply the
  // colour's number.
  for (uint32_t rgb : pngio::VgaPalette) palette.push_back({uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const int colours = c.GreysOnly ? 4 : 16;
    IconPixels want;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // 7 has no factor in common with 4 or 16, so each row runs through all its colours. Pixel
        // 2,1 gives 17, which is 1 of 16, or the second grey of 4.
        const int k = (x * 7 + y * 3) % colours;
        want[IconPixelIndex(x, y)] = c.GreysOnly ? greys[k] : uint8_t(k);
      }
    // The largest sample at this depth: 3 at 2 bits, 255 at 8, 65535 at 16. As an alpha value it
    // means fully opaque.
    const unsigned top = (1u << c.Depth) - 1;
    WritePng(
        At("pic.png"), 32, 32, c.Type, c.Depth,
        [&](int x, int y, int channel) -> unsigned {
          const int colour = want[IconPixelIndex(x, y)];
          if (c.Type == PNG_COLOR_TYPE_PALETTE) return unsigned(colour);
          // Alpha is the second channel of grey with alpha and the fourth of RGBA. The other types
          // have no channel 3, so the second test cannot hit them.
          const bool alpha = (c.Type == PNG_COLOR_TYPE_GRAY_ALPHA && channel == 1) || channel == 3;
          if (alpha) return top;
          // The shift takes red, green and blue from the packed colour for channels 0, 1 and 2. In
          // a grey all three are equal, so the low byte will do.
          const unsigned v = (pngio::VgaPalette[colour] >> (c.GreysOnly ? 0 : 16 - 8 * channel)) & 0xFF;
          return v * top / 255;  // 0x55 is 0x5555 at 16 bits and 1 at 2 bits
        },
        c.Type == PNG_COLOR_TYPE_PALETTE ? palette : std::vector<png_color>{}, c.Interlaced);
    // The empty string stands for no option and is not passed on. A picture already in the 16
    // colours has to come out the same with or without --nearest.
    for (const char* nearest : {"", "--nearest"}) {
      std::vector<std::string> args{"import", "OUT.IDF", "pic.png"};
      if (*nearest) args.push_back(nearest);
      const Result r = Idf(args);
      ASSERT_EQ(r.Status, 0) << nearest << "\n" << r.Err;
      EXPECT_EQ(SlotPixels(Read("OUT.IDF"), 1), want) << nearest;
    }
  }

  // A 16-bit colour outside the VGA colours is told as its 8-bit value.
  WritePng(At("odd.png"), 32, 32, PNG_COLOR_TYPE_RGB, 16,
           [](int x, int y, int) { return x == 5 && y == 6 ? 0x8080u : 0xFFFFu; });
  // Only pixel 5,6 differs from white, so the message has one place to name. With neither
  // --nearest nor --dither a foreign colour ends the import.
  const Result odd = Idf({"import", "OUT.IDF", "odd.png"});
  EXPECT_EQ(odd.Status, 1);
  EXPECT_NE(odd.Err.find("odd.png: pixel 5,6 has colour #808080"), std::string::npos) << odd.Err;
}

TEST_F(IdfTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  Write("SET.IDF", CanonicalSet(3, 2));
  ASSERT_EQ(Idf({"to-text", "SET.IDF", "-o", "a.txt"}).Status, 0);
  ASSERT_EQ(Idf({"export", "SET.IDF", "sheet.png"}).Status, 0);
  // Opening a fifo that nobody writes to blocks, so idf has to find out what it is before it opens
  // it in the usual way.
  ASSERT_EQ(mkfifo(At("fifo").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(At("fifo.gif").c_str(), 0644), 0);
  fs::create_directory(At("folder"));
  struct Case {
    std::vector<std::string> Args;
    std::string Says;
  };
  // Both directions are covered: inputs that are no files, then outputs, whose message adds
  // "cannot write". In one case the fifo follows a good picture, and the import must still leave
  // no OUT.IDF.
  const Case cases[] = {
      {{"info", "fifo"}, "fifo: not a regular file (a fifo)"},
      {{"export", "fifo", "OUT.png"}, "fifo: not a regular file (a fifo)"},
      {{"to-text", "fifo"}, "fifo: not a regular file (a fifo)"},
      {{"from-text", "fifo", "-o", "OUT.IDF"}, "fifo: not a regular file (a fifo)"},
      {{"import", "OUT.IDF", "fifo"}, "fifo: not a regular file (a fifo)"},
      {{"import", "OUT.IDF", "sheet.png", "fifo", "--sheet"}, "fifo: not a regular file (a fifo)"},
      {{"info", "/dev/zero"}, "/dev/zero: not a regular file (a device)"},
      {{"import", "OUT.IDF", "/dev/zero"}, "/dev/zero: not a regular file (a device)"},
      {{"from-text", "/dev/zero", "-o", "OUT.IDF"}, "/dev/zero: not a regular file (a device)"},
      {{"import", "OUT.IDF", "folder"}, "folder: not a regular file (a directory)"},
      {{"from-text", "folder", "-o", "OUT.IDF"}, "folder: not a regular file (a directory)"},
      {{"export", "SET.IDF", "fifo.gif"}, "fifo.gif: cannot write: not a regular file (a fifo)"},
      {{"to-text", "SET.IDF", "-o", "fifo"}, "fifo: cannot write: not a regular file (a fifo)"},
      {{"from-text", "a.txt", "-o", "fifo"}, "fifo: cannot write: not a regular file (a fifo)"},
      {{"import", "fifo", "sheet.png", "--sheet"}, "fifo: cannot write: not a regular file (a fifo)"},
      {{"to-text", "SET.IDF", "-o", "/dev/null"}, "/dev/null: cannot write: not a regular file (a device)"},
      {{"to-text", "SET.IDF", "-o", "folder"}, "folder: cannot write: not a regular file (a directory)"},
  };
  // One snapshot serves all the cases, because none of them may change anything in the folder.
  const auto before = Snapshot(Dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    const Result r = Idf(c.Args);
    // A hang gets a status of its own, and the assertion ends the test there, so the later cases
    // do not each wait as well.
    ASSERT_NE(r.Status, -2) << "idf hung";
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_EQ(Snapshot(Dir), before);
    // Replacing the output by renaming a new file over it would turn the fifo into a regular file.
    EXPECT_TRUE(fs::is_fifo(At("fifo")));
  }
}

TEST_F(IdfTest, AnOutputThatIsAnInputIsRefused) {
  Write("SET.IDF", CanonicalSet(3, 4));
  ASSERT_EQ(Idf({"to-text", "SET.IDF", "-o", "a.txt"}).Status, 0);
  ASSERT_EQ(Idf({"export", "SET.IDF", "--each", "each"}).Status, 0);
  // A copy is a file of its own, so pic.png stays a real picture when each/ICON01.png is
  // overwritten below.
  fs::copy_file(At("each/ICON01.png"), At("pic.png"));
  // A second text with a slot of its own, 9, written by hand as 32 rows of colour F. It allows
  // cases with two inputs, where the output matches either the first or the last.
  std::string nine = "icon 9 nine\n";
  for (int y = 0; y < 32; ++y) nine += std::string(32, 'F') + "\n";
  Write("b.txt", nine);
  // The links have endings that suit the command, so an export cannot refuse HARD.ico for its kind
  // and has to notice that it is the set itself.
  fs::create_hard_link(At("SET.IDF"), At("HARD.IDF"));
  fs::create_hard_link(At("SET.IDF"), At("HARD.ico"));
  fs::create_symlink("SET.IDF", At("SOFT.IDF"));
  fs::create_symlink("SET.IDF", At("SOFT.xpm"));
  fs::create_hard_link(At("a.txt"), At("a2.txt"));
  fs::create_hard_link(At("pic.png"), At("PICTURE.IDF"));
  fs::remove(At("each/ICON02.png"));
  // The second picture of an export with --each would land on the set. The target is relative to
  // the folder the link is in, hence the "..".
  fs::create_symlink("../SET.IDF", At("each/ICON02.png"));
  // This file comes before the bad one. The snapshot shows it unchanged only if all outputs are
  // checked before the first is written.
  Write("each/ICON01.png", "not written either");
  const std::string same = ": is the same file as the input ";
  struct Case {
    std::vector<std::string> Args;
    std::string Says;
  };
  // The message uses the names as typed, not what links lead to. An import takes its output first,
  // so a picture there suggests swapped arguments: it is refused by its ending in either case,
  // even if no such file exists, or by its content, as with PICTURE.IDF.
  const Case cases[] = {
      {{"export", "SET.IDF", "HARD.ico"}, "HARD.ico" + same + "SET.IDF"},
      {{"export", "SET.IDF", "SOFT.xpm"}, "SOFT.xpm" + same + "SET.IDF"},
      {{"export", "SOFT.IDF", "HARD.ico"}, "HARD.ico" + same + "SOFT.IDF"},
      {{"export", "SET.IDF", "--each", "each"}, "each/ICON02.png" + same + "SET.IDF"},
      {{"to-text", "SET.IDF", "-o", "SET.IDF"}, "SET.IDF" + same + "SET.IDF"},
      {{"to-text", "HARD.IDF", "-o", "SOFT.IDF"}, "SOFT.IDF" + same + "HARD.IDF"},
      {{"from-text", "a.txt", "-o", "a.txt"}, "a.txt" + same + "a.txt"},
      {{"from-text", "b.txt", "a.txt", "-o", "a2.txt"}, "a2.txt" + same + "a.txt"},
      {{"from-text", "a.txt", "b.txt", "-o", "b.txt"}, "b.txt" + same + "b.txt"},
      {{"import", "pic.png", "pic.png"}, "pic.png: named as a PNG picture"},
      {{"import", "SOFT.xpm", "pic.png"}, "SOFT.xpm: named as an XPM picture"},
      {{"import", "pic.png", "each/ICON01.png"}, "pic.png: named as a PNG picture"},
      {{"import", "NEW.PNG", "pic.png"}, "NEW.PNG: named as a PNG picture"},
      {{"import", "PICTURE.IDF", "pic.png"}, "PICTURE.IDF: is a PNG picture"},
  };
  const auto before = Snapshot(Dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    const Result r = Idf(c.Args);
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_EQ(Snapshot(Dir), before);
  }
}

// Whatever stands at a name a temporary file could have, idf neither writes through it nor
// removes it: a link planted there keeps pointing at an untouched file, a user's own file stays.
TEST_F(IdfTest, NamesBesideTheOutputAreNeitherFollowedNorTaken) {
  Write("SET.IDF", CanonicalSet(2, 6));
  ASSERT_EQ(Idf({"to-text", "SET.IDF", "-o", "a.txt"}).Status, 0);
  ASSERT_EQ(Idf({"export", "SET.IDF", "sheet.png"}).Status, 0);
  Write("victim", "victim");
  struct Case {
    std::vector<std::string> Args;
    std::string Output;
  };
  // Output is the file beside which a name is planted. For --each it is the first of two pictures.
  const Case cases[] = {
      {{"export", "SET.IDF", "OUT.png"}, "OUT.png"},
      {{"export", "SET.IDF", "--each", "each"}, "each/ICON01.png"},
      {{"import", "OUT.IDF", "sheet.png", "--sheet"}, "OUT.IDF"},
      {{"to-text", "SET.IDF", "-o", "OUT.txt"}, "OUT.txt"},
      {{"from-text", "a.txt", "-o", "OUT.IDF"}, "OUT.IDF"},
  };
  for (const Case& c : cases)
    for (bool link : {true, false}) {
      SCOPED_TRACE(testing::PrintToString(c.Args) + (link ? " link" : " own file"));
      // The folder must exist before idf runs, because the planted name goes into it. The old
      // output is removed so that each round has to create it afresh.
      fs::remove_all(At("each"));
      fs::create_directory(At("each"));
      fs::remove(At(c.Output));
      const std::string planted = c.Output + ".tmp";
      // The link's target is absolute, since a relative one would be looked up from each/ in the
      // second case and miss the file.
      if (link)
        fs::create_symlink(fs::absolute(At("victim")), At(planted));
      else
        Write(planted, "mine");
      // Taken after planting, so it holds the planted name with its target or content, and the
      // untouched victim.
      auto want = Snapshot(Dir);
      const Result r = Idf(c.Args);
      ASSERT_EQ(r.Status, 0) << r.Err;
      auto after = Snapshot(Dir);
      EXPECT_EQ(after.count(c.Output), 1u);
      after.erase(c.Output);
      // For the other commands there is no such entry and the erase does nothing. What remains
      // must match exactly, which also rules out a temporary file left behind.
      after.erase("each/ICON02.png");  // the second icon of --each
      EXPECT_EQ(after, want) << "only the output is new";
      // The link has to go before the next round, which would otherwise write "mine" through it
      // into victim.
      fs::remove(At(planted));
    }
}

TEST(ReplayOutputs, NamesBesideTheScreenAreNeitherFollowedNorTaken) {
  std::string root;
  ReplayOptions options;
  // The callback plants the names beside the outputs before the replay writes them, and keeps the
  // folder's path for the checks afterwards.
  options.Prepare = [&](const std::string& dir) {
    root = dir;
    std::ofstream(dir + "/victim") << "victim";
    fs::create_symlink(dir + "/victim", dir + "/screen.png.tmp");
    fs::create_symlink(dir + "/victim", dir + "/shot.png.tmp");
    std::ofstream(dir + "/tones.txt.tmp") << "mine";
  };
  const ReplayRun run = Replay("screenshot shot.png\n", options);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Screen.size(), 640u * 480u);
  // Both pictures must have been written in full under their real names, although the names beside
  // them were taken.
  EXPECT_EQ(run.Shot("shot.png"), run.Screen);
  const auto after = Snapshot(root);
  EXPECT_EQ(after.at("victim"), "victim");
  EXPECT_EQ(after.at("screen.png.tmp"), "-> " + root + "/victim");
  EXPECT_EQ(after.at("shot.png.tmp"), "-> " + root + "/victim");
  EXPECT_EQ(after.at("tones.txt.tmp"), "mine");
}

// A picture is refused by the size its header claims, before a pixel is decoded: the files
// here hold one row, so any that got as far as decoding would be refused as cut short instead.
TEST_F(IdfTest, PicturesLargerThanIdfWritesAreRefusedBeforeDecoding) {
  struct Case {
    uint32_t Width, Height;
    bool Sheet;
    std::string Says;
  };
  // The limits fit together: an icon of 32 pixels at scale 64 is 2048 wide, and 8 of those across
  // by 4 down make 16384 x 8192.
  const std::string sheet = "larger than the largest sheet idf writes (16384 x 8192 pixels)";
  const std::string icon = "larger than the largest icon picture idf writes (2048 x 2048 pixels)";
  // Each side is limited by itself: 256 x 8224 is small in area but one cell of 32 too high. 2080
  // x 2080 must end its message without the hint about --sheet that 4096 x 4096 gets. The last two
  // stand exactly on a limit, so they have to reach the decoder and fail there.
  const Case cases[] = {
      {16384, 16384, true, "a picture of 16384 x 16384 pixels, " + sheet},
      {16385, 32, true, "a picture of 16385 x 32 pixels, " + sheet},
      {256, 8224, true, "a picture of 256 x 8224 pixels, " + sheet},
      {2080, 2080, false, "a picture of 2080 x 2080 pixels, " + icon + "\n"},
      {4096, 4096, false, "a picture of 4096 x 4096 pixels, " + icon + "; with --sheet it is read as a sheet"},
      {4096, 512, false, "damaged PNG data (Not enough image data)"},  // 8 across: a sheet without --sheet
      {1000000, 1, false, "a picture of 1000000 x 1 pixels, " + sheet},
      {16384, 8192, true, "damaged PNG data (Not enough image data)"},
      {2048, 2048, false, "damaged PNG data (Not enough image data)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    Write("big.png", ClaimedPicture(c.Width, c.Height));
    std::vector<std::string> args{"import", "OUT.IDF", "big.png"};
    if (c.Sheet) args.push_back("--sheet");
    const Result r = Idf(args);
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("big.png: " + c.Says), std::string::npos) << r.Err;
  }
#ifndef __SANITIZE_ADDRESS__
  // A picture within the limits that the host has no memory for is told so, not with a crash.
  Write("big.png", ClaimedPicture(16384, 8192));
  // At four bytes a pixel the picture takes 512 MiB, twice the 256 MiB allowed here.
  // AddressSanitizer maps far more than that for itself, so its builds leave this part out.
  const Result r = Idf({"import", "OUT.IDF", "big.png", "--sheet"}, {.MemoryLimit = rlim_t(256) << 20});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("big.png: a picture of 16384 x 8192 pixels: Cannot allocate memory"), std::string::npos)
      << r.Err;
#endif
}

// The host's own reason for a failure, and nothing from a file or a name that a terminal would
// take for a control code.
TEST_F(IdfTest, FailuresAreToldInTheHostsWordsAndPrintably) {
  Write("SET.IDF", CanonicalSet(2, 8));
  ASSERT_EQ(Idf({"to-text", "SET.IDF", "-o", "a.txt"}).Status, 0);
  ASSERT_EQ(Idf({"export", "SET.IDF", "sheet.png"}).Status, 0);
  const std::string png = Read("sheet.png");
  // Half of a real picture: the header is intact, and the data stops in the middle.
  Write("cut.png", png.substr(0, png.size() / 2));
  // A link to itself can never be resolved, which the host reports as too many levels of links.
  fs::create_symlink("loop", At("loop"));
  Write("secret.IDF", CanonicalSet(1, 1));
  // Root may read a file whatever its permissions, so the cases about them run idf as nobody.
  fs::permissions(At("secret.IDF"), fs::perms::none);
  fs::create_directory(At("locked"));
  fs::permissions(At("locked"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // nobody may enter and read, but not write into locked
  fs::permissions(Dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                           fs::perms::others_exec);
  SKIP_WITHOUT_PLAIN_USER(Dir);
  // The case with the limit on file size writes over this file, and the content must still be
  // there after the write fails.
  Write("OUT.IDF", "keep");
  struct Case {
    std::vector<std::string> Args;
    std::string Says;
    // With these defaults most cases need only their arguments and the expected text.
    IdfOptions Options = {};
    int Status = 1;
  };
  // Each message must carry the host's own reason after the path. An empty path is put into words,
  // since nothing would show before the colon. Escape codes in a command, a file name or a file's
  // content come back as text such as \x1B. Only the unknown command and the unknown kind of
  // picture count as misuse, with status 2.
  const Case cases[] = {
      {{"export", "SET.IDF", "--each", "loop"}, "loop: not a directory, and cannot be made one: Too many levels"},
      {{"\x1b[31mred"}, "unknown command '\\x1B[31mred'", {}, 2},
      {{"info", "loop"}, "loop: Too many levels of symbolic links"},
      {{"import", "NEW.IDF", "loop"}, "loop: Too many levels of symbolic links"},
      {{"to-text", "SET.IDF", "-o", "loop"}, "loop: cannot write: Too many levels of symbolic links"},
      {{"export", "secret.IDF", "NEW.png"}, "secret.IDF: Permission denied", {.AsNobody = true}},
      {{"to-text", "SET.IDF", "-o", "locked/x.txt"},
       "locked/x.txt: cannot write: Permission denied",
       {.AsNobody = true}},
      {{"from-text", "a.txt", "-o", "OUT.IDF"}, "OUT.IDF: cannot write: File too large", {.FileSizeLimit = 4096}},
      {{"import", "NEW.IDF", "cut.png", "--sheet"}, "cut.png: the PNG data ends too soon"},
      {{"info", ""}, "an empty path: No such file or directory"},
      {{"import", "NEW.IDF", ""}, "an empty path: No such file or directory"},
      {{"export", "SET.IDF", ""}, "an empty path: not a kind of picture idf writes", {}, 2},
      {{"export", "SET.IDF", "--to", ""}, "an empty path: not a directory"},
      {{"to-text", "SET.IDF", "-o", ""}, "an empty path: cannot write: No such file or directory"},
      {{"export", "SET.IDF", "--each", ""}, "an empty path: not a directory"},
      {{"from-text", "sheet.png", "-o", "NEW.IDF"},
       "sheet.png:1: expected a header such as 'icon 1 pencil', found '\\x89PNG"},
      {{"info", "\x1b]2;owned\x07.IDF"}, "\\x1B]2;owned\\x07.IDF: No such file or directory"},
  };
  const auto before = Snapshot(Dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    const Result r = Idf(c.Args, c.Options);
    EXPECT_EQ(r.Status, c.Status);
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    // The whole message is checked, not only the expected part, so a raw control byte anywhere in
    // it fails.
    EXPECT_TRUE(AllPrintable(r.Err)) << r.Err;
    EXPECT_EQ(Snapshot(Dir), before);
  }
}

TEST_F(IdfTest, AFullDiskIsToldAsOne) {
  Write("SET.IDF", CanonicalSet(2, 9));
  ASSERT_EQ(Idf({"to-text", "SET.IDF", "-o", "a.txt"}).Status, 0);
  // The folder becomes the full disk for the run, while the inputs stay outside it and can still
  // be read.
  fs::create_directory(At("disk"));
  const std::vector<std::string> cases[] = {
      {"from-text", "a.txt", "-o", "disk/OUT.IDF"},
      {"export", "SET.IDF", "disk/OUT.png", "--scale", "8"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Result r = Idf(args, {.FullDisk = At("disk")});
    // A host that cannot set up the full disk gives a status of its own. It has to be looked at
    // before the check for 1, or the test would fail there instead of being skipped.
    if (r.Status == NoPrivateMounts) GTEST_SKIP() << "no private mounts here";
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find(": cannot write: No space left on device"), std::string::npos) << r.Err;
  }
}

}  // namespace
