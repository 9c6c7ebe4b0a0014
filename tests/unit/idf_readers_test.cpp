// idf's picture readers on hostile bytes: sizes claimed beyond any picture idf takes, files cut
// short anywhere, damaged fields, and the fuzzers' corpus, each a named error and never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <zlib.h>

#include "build_paths.h"
#include "formats.h"
#include "setfile.h"
#include "sheets.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The message a read fails with, or "" when it gives pictures.
std::string Failure(const Bytes& bytes) {
  // The name "in" is what the expected messages start with. Only IdfError is caught, so an
  // exception of another type escapes and fails the test.
  try {
    DecodePicture(bytes, "in", LargestPicture());
    return "";
  } catch (const IdfError& e) {
    return e.what();
  }
}

Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

// Writes the low byte first: 100000 in four bytes becomes A0 86 01 00. The bytes from at to at +
// size must already exist in b.
void PutLe(Bytes& b, size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) b[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// All sixteen colours in 32 x 32 pixels. The pattern i * 7 repeats every 16 pixels, so i / 32 is
// added to make each row start one colour further: pixel 0 is 0, pixel 32 is 1.
Canvas SomeIcon() {
  Canvas c{32, 32, {}};
  for (int i = 0; i < 1024; ++i) c.Pixels.push_back(uint8_t((i * 7 + i / 32) % 16));
  return c;
}

TEST(IdfReaders, ClaimedSizesBeyondWhatIdfTakesAreRefusedFromTheHeader) {
  const Canvas icon = SomeIcon();
  Bytes bmp = EncodePicture(PictureFormat::Bmp, icon, 1, "x");
  // A BMP keeps its width at byte 18 and its height at byte 22.
  PutLe(bmp, 18, 100000, 4);
  PutLe(bmp, 22, 100000, 4);
  Bytes ico = EncodeIco({icon});
  // The image starts at 22, after the 6 byte header and one 16 byte directory entry. Its height
  // field counts the colour rows and the mask rows together, so 200000 stands for a picture 100000
  // high.
  PutLe(ico, 22 + 4, 100000, 4);
  PutLe(ico, 22 + 8, 200000, 4);
  Bytes gif = EncodePicture(PictureFormat::Gif, icon, 1, "x");
  // GIF sizes have two bytes, so 65535 is the largest that can be claimed.
  PutLe(gif, 6, 65535, 2);
  PutLe(gif, 8, 65535, 2);
  Bytes png = EncodePicture(PictureFormat::Png, icon, 1, "x");
  // PNG stores the width at 16 and the height at 20 with the high byte first, so PutLe does not
  // fit here.
  for (const size_t at : {16u, 20u}) {
    png[at] = 0;
    png[at + 1] = 1;
    png[at + 2] = 0x86;
    png[at + 3] = 0xA0;  // 100000
  }
  // The header chunk's checksum covers its 4 byte type and 13 bytes of data, and is stored at 29
  // with the high byte first. It is computed again so that the claimed size is the only thing
  // wrong with the file.
  const uLong crc = crc32(0, png.data() + 12, 17);
  for (int i = 0; i < 4; ++i) png[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
  const Bytes xpm = Text("/* XPM */\nstatic char *x[] = {\n\"100000 100000 1 1\",\n\"0 c #000000\",\n};\n");
  const Bytes svg = Text("<svg viewBox=\"0 0 100000 100000\"></svg>");
  struct Case {
    const char* Name;
    Bytes Data;
    const char* Says;
  };
  // Each text is only the start of the message. The SVG is refused at its width attribute, so it
  // names that value instead of a picture size.
  for (const Case& c : {Case{"bmp", bmp, "in: a picture of 100000 x 100000 pixels, larger than"},
                        Case{"ico", ico, "in: a picture of 100000 x 100000 pixels, larger than"},
                        Case{"gif", gif, "in: a picture of 65535 x 65535 pixels, larger than"},
                        Case{"png", png, "in: a picture of 100000 x 100000 pixels, larger than"},
                        Case{"xpm", xpm, "in: a picture of 100000 x 100000 pixels, larger than"},
                        Case{"svg", svg, "in: an SVG that has a <svg> whose width is '100000', not a whole number"}}) {
    SCOPED_TRACE(c.Name);
    // rfind with position 0 tests for a prefix: it gives 0 only when the message starts with the
    // text.
    EXPECT_EQ(Failure(c.Data).rfind(c.Says, 0), 0u) << Failure(c.Data);
  }
}

TEST(IdfReaders, FilesCutShortAnywhereAreToldSo) {
  // Columns 96 to 255 of the sheet are clear. The strip has no clear pixels and is what the BMP is
  // made from.
  Canvas sheet{256, 64, {}};
  for (int i = 0; i < 256 * 64; ++i) sheet.Pixels.push_back(i % 256 < 96 ? uint8_t(i * 13 % 16) : pngio::ClearIndex);
  Canvas strip{96, 32, {}};
  for (int i = 0; i < 96 * 32; ++i) strip.Pixels.push_back(uint8_t(i * 5 % 16));
  for (const PictureFormat format :
       {PictureFormat::Png, PictureFormat::Bmp, PictureFormat::Gif, PictureFormat::Xpm, PictureFormat::Svg}) {
    const Bytes whole = EncodePicture(format, format == PictureFormat::Bmp ? strip : sheet, 1, "x");
    SCOPED_TRACE(ExtensionOf(format));
    // The whole file must read first, or the cuts below would prove nothing about cutting.
    ASSERT_EQ(Failure(whole), "");
    // Every length for the small ones, a spread of them for the large.
    const size_t step = std::max<size_t>(1, whole.size() / 400);
    for (size_t length = 0; length < whole.size(); length += step) {
      const std::string why = Failure(Bytes(whole.begin(), whole.begin() + long(length)));
      // An empty SVG gets no such pardon: at length 0 the read must still fail.
      if (format == PictureFormat::Svg && length > 0 && why.empty()) continue;   // rectangles left out are clear
      if (format == PictureFormat::Gif && length + 1 == whole.size()) continue;  // the picture whole, the end mark not
      EXPECT_EQ(why.rfind("in: ", 0), 0u) << "cut at " << length << ": '" << why << "'";
    }
  }
  // Two images, so the cuts fall in the directory and in both pictures. No cut is excused here,
  // and every length is tried.
  const Bytes ico = EncodeIco({SomeIcon(), SomeIcon()});
  for (size_t length = 0; length < ico.size(); ++length)
    EXPECT_EQ(Failure(Bytes(ico.begin(), ico.begin() + long(length))).rfind("in: ", 0), 0u) << length;
}

TEST(IdfReaders, DamagedFieldsAreNamed) {
  const Canvas icon = SomeIcon();
  Bytes gif = EncodePicture(PictureFormat::Gif, icon, 1, "x");
  Bytes badCode = gif;
  badCode[gif.size() - 12] ^= 0xFF;  // inside the picture data
  Bytes badCodeSize = gif;
  // The code size follows 13 bytes of header and screen description, 48 bytes of palette for 16
  // colours and 10 bytes of image description.
  badCodeSize[13 + 48 + 10] = 12;
  Bytes ico = EncodeIco({icon});
  // Byte 18 is the last field of the first directory entry, the offset of its image.
  PutLe(ico, 18, 100000, 4);  // the image past the end
  Bytes bmp = EncodePicture(PictureFormat::Bmp, icon, 1, "x");
  PutLe(bmp, 30, 2, 4);  // run-length compression
  Bytes bmpDepth = EncodePicture(PictureFormat::Bmp, icon, 1, "x");
  // Byte 28 holds the bits per pixel, and 3 is not a depth a BMP can have.
  PutLe(bmpDepth, 28, 3, 2);
  struct Case {
    const char* Name;
    Bytes Data;
    const char* Says;
  };
  // The text cases break one rule each. In "xpm short row" the header promises two columns and the
  // row has one. In "svg outside" a rectangle at x 3 of a picture 4 wide has room for 1 pixel, so
  // its width of 2 is refused.
  const Case cases[] = {
      {"gif code", badCode, "in: a GIF that has"},
      {"gif code size", badCodeSize, "in: a GIF that has an LZW code size of 12"},
      {"ico place", ico, "in: an ICO that gives image 1 a place past its end"},
      {"bmp compressed", bmp, "in: a BMP that is compressed (method 2)"},
      {"bmp depth", bmpDepth, "in: a BMP that has 3 bits a pixel"},
      {"xpm short row", Text("/* XPM */\n{\"2 1 1 1\", \"0 c #000000\", \"0\"};"), "in: an XPM that has row 1 of 1"},
      {"xpm colour", Text("/* XPM */\n{\"1 1 1 1\", \"0 c red\", \"0\"};"), "in: an XPM that has colour 'red'"},
      {"xpm undefined", Text("/* XPM */\n{\"1 1 1 1\", \"0 c #000\", \"1\"};"), "in: an XPM that has pixel 0,0 of a"},
      {"xpm string", Text("/* XPM */\n{\"1 1 1 1"), "in: an XPM that has a string that does not end"},
      {"svg outside",
       Text("<svg viewBox=\"0 0 4 4\"><rect x=\"3\" y=\"0\" width=\"2\" height=\"1\" fill=\"#000000\"/></svg>"),
       "in: an SVG that has a <rect> whose width is '2', not a whole number of pixels up to 1"},
      {"svg path", Text("<svg viewBox=\"0 0 4 4\"><path d=\"M0 0\"/></svg>"), "in: an SVG that holds a <path>"},
      {"svg overdrawn",
       Text("<svg viewBox=\"0 0 1 1\">" +
            [] {
              std::string r;
              // Each rectangle covers the whole 1 x 1 picture, so five pixels are painted where
              // there is one. Every rectangle is valid alone, and only their sum is refused.
              for (int i = 0; i < 5; ++i) r += "<rect x=\"0\" y=\"0\" width=\"1\" height=\"1\" fill=\"#000000\"/>";
              return r;
            }() +
            "</svg>"),
       "in: an SVG that paints its pixels over and over"},
      {"nothing", Text("hello"), "in: not a picture idf reads"},
      {"empty", {}, "in: not a picture idf reads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Failure(c.Data).rfind(c.Says, 0), 0u) << Failure(c.Data);
  }
}

// What the fuzzers start from, and the inputs they found, must still read or fail by name.
TEST(IdfReaders, TheFuzzCorpusReadsOrFailsByName) {
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceDir() + "/tests/fuzz/corpus")) {
    if (!entry.is_regular_file()) continue;
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string why = Failure(bytes);
    // Reading and failing are both right. What matters is that a failure is an IdfError whose
    // message starts with the name of the input.
    EXPECT_TRUE(why.empty() || why.rfind("in: ", 0) == 0) << entry.path() << ": " << why;
  }
  // Without a minimum, a corpus folder that holds no files would pass with nothing checked.
  EXPECT_GE(files, 6u);
}

}  // namespace
