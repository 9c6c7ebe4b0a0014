// The idf tool, run as a program: round trips through text art and PNG pictures, the info
// report, and a clear message and no output file for every kind of faulty input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "build_paths.h"
#include "idf_fixture.h"
#include "pngio.h"
#include "store/iconimage.h"

namespace fs = std::filesystem;

namespace {

using Result = IdfResult;

// A header and 32 rows of one colour. With a one-digit slot and the name x the header takes 9
// bytes and each row 33 with its newline, which the offsets into this text further down rely on.
std::string TextIcon(int slot, char colour, const std::string& name = "x") {
  std::string text = "icon " + std::to_string(slot) + " " + name + "\n";
  for (int y = 0; y < 32; ++y) text += std::string(32, colour) + "\n";
  return text;
}

TEST_F(IdfTest, SetsRoundTripExactlyThroughTextAndPictures) {
  // An empty set, a single icon, nine to need a second row of the sheet, and a full set.
  for (int count : {0, 1, 9, 32}) {
    SCOPED_TRACE(count);
    const std::string set = CanonicalSet(count, count + 1);
    Write("SET.IDF", set);
    ASSERT_EQ(Idf({"to-text", "SET.IDF", "-o", "set.txt"}).Status, 0);
    ASSERT_EQ(Idf({"from-text", "set.txt", "-o", "TEXT.IDF"}).Status, 0);
    EXPECT_EQ(Read("TEXT.IDF"), set);
    EXPECT_EQ(Idf({"to-text", "SET.IDF"}).Out, Read("set.txt")) << "standard output without -o";

    // An empty set goes through text like any other but cannot be exported, so the picture steps
    // after this are skipped for it.
    if (count == 0) {
      // No picture, which would look like a set exported, and no folder.
      for (const std::vector<std::string>& args : {std::vector<std::string>{"export", "SET.IDF", "none.png"},
                                                   std::vector<std::string>{"export", "SET.IDF", "--each", "each"}}) {
        const Result r = Idf(args);
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.Err, "idf: SET.IDF: holds no icons; there is nothing to export\n");
      }
      EXPECT_FALSE(fs::exists(At("none.png")));
      EXPECT_FALSE(fs::exists(At("each")));
      continue;
    }
    // A sheet is taken back as export wrote it, told it is one or not.
    for (const char* scale : {"1", "3", "8"})
      for (const bool told : {false, true}) {
        // Import is not told the scale and has to find it from the picture. A sheet is eight cells
        // across even for one icon, so at scale 3 it is 8 * 32 * 3 = 768 pixels wide.
        ASSERT_EQ(Idf({"export", "SET.IDF", "sheet.png", "--scale", scale}).Status, 0);
        std::vector<std::string> args{"import", "SHEET.IDF", "sheet.png"};
        if (told) args.push_back("--sheet");
        const Result r = Idf(args);
        ASSERT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(Read("SHEET.IDF"), set) << "scale " << scale << (told ? " with --sheet" : "");
      }

    // Clears the files of the previous count, which would otherwise be included in the number
    // checked at the end.
    fs::remove_all(At("each"));
    ASSERT_EQ(Idf({"export", "SET.IDF", "--each", "each", "--scale", "2"}).Status, 0);
    std::vector<std::string> args{"import", "EACH.IDF"};
    // Import fills the slots in the order the pictures are named, so the names are added from slot
    // 1 up.
    for (int slot = 1; slot <= count; ++slot) {
      char name[32];
      std::snprintf(name, sizeof name, "each/ICON%02d.png", slot);
      args.push_back(name);
    }
    ASSERT_EQ(Idf(args).Status, 0);
    EXPECT_EQ(Read("EACH.IDF"), set);
    EXPECT_EQ(std::distance(fs::directory_iterator(At("each")), {}), count);
  }
}

// Nine icons at scale 2 make a sheet of 8 * 64 = 512 by 2 * 64 = 128 pixels, with seven cells of
// the second row left over.
TEST_F(IdfTest, SheetsAreEightCellsAcrossWithClearCellsAfterTheLastIcon) {
  Write("SET.IDF", CanonicalSet(9, 5));
  ASSERT_EQ(Idf({"export", "SET.IDF", "sheet.png", "--scale", "2"}).Status, 0);
  pngio::RgbaImage sheet;
  std::string error;
  ASSERT_TRUE(pngio::ReadRgba(At("sheet.png"), sheet, error)) << error;
  ASSERT_EQ(sheet.Width, 512);
  ASSERT_EQ(sheet.Height, 128);
  const IconPixels ninth = SlotPixels(Read("SET.IDF"), 9);
  // Cell 9 is the first of the second row, so it starts at y 64. Each icon pixel covers 2 x 2
  // sheet pixels: sheet pixel 5,71 must show icon pixel 2,3.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(pngio::ExactColour(sheet.Pixels[(64 + y) * 512 + x]), ninth[IconPixelIndex(x / 2, y / 2)]);
  // The lowest byte of a pixel is its alpha. The two pixels tested are the first of cell 10 and
  // the last of cell 16, the two ends of the unused part.
  EXPECT_EQ(sheet.Pixels[64 * 512 + 64] & 0xFF, 0u) << "cell 10 is clear";
  EXPECT_EQ(sheet.Pixels[127 * 512 + 511] & 0xFF, 0u);
}

TEST_F(IdfTest, TextArtMaySpreadASetOverFilesInAnyOrder) {
  // Slot 3 comes before slot 1 and slot 5 is in the other file; slots 2 and 4 are given nowhere.
  // Comment lines and blank lines between icons must be passed over.
  Write("b.txt", "# the third and the first\n\n" + TextIcon(3, 'C', "red") + "\n" + TextIcon(1, 'a'));
  Write("a.txt", TextIcon(5, '0', "black-5") + "# end\n");
  ASSERT_EQ(Idf({"from-text", "b.txt", "a.txt", "-o", "OUT.IDF"}).Status, 0);
  const std::string set = Read("OUT.IDF");
  ASSERT_EQ(set.size(), SetSize);
  EXPECT_EQ(set[0], 5) << "the count is the highest slot given";
  // The characters are hexadecimal digits in either case: a gives 10 and C gives 12. Slots 2 and
  // 4, left out between given ones, and those past the count are all 15, white.
  const std::pair<int, uint8_t> slots[] = {{1, 10}, {2, 15}, {3, 12}, {4, 15}, {5, 0}, {6, 15}, {32, 15}};
  for (auto [slot, colour] : slots) {
    const IconPixels pixels = SlotPixels(set, slot);
    // The colour is captured by a copy of its own because C++17 does not let a lambda capture a
    // structured binding directly.
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [&, colour = colour](uint8_t p) { return p == colour; }))
        << "slot " << slot;
  }
}

TEST_F(IdfTest, InfoReportsSizeCountAndHeaders) {
  std::string odd = CanonicalSet(3, 7);
  // Byte 519 is the first of slot 2, after the count byte and one block of 518; a good one holds
  // 31.
  odd[1 + 518] = 30;  // slot 2 width - 1
  std::string high = CanonicalSet(32, 8);
  // A count no set can have, over 32 full blocks: info must report the 40 and still fall back on
  // all 32 slots.
  high[0] = char(40);
  Write("GOOD.IDF", CanonicalSet(3, 7));
  Write("ODD.IDF", odd);
  Write("HIGH.IDF", high);
  // Slot 2 covers bytes 519 to 1036 and slot 3 starts at 1037, so at 700 bytes one is cut short
  // and the other missing altogether.
  Write("SHORT.IDF", CanonicalSet(3, 7).substr(0, 700));
  Write("EMPTY.IDF", "");
  struct Case {
    const char* File;
    int Status;
    std::vector<std::string> Says;
  };
  const Case cases[] = {
      {"GOOD.IDF", 0, {"16577 bytes", "3 slots in use", "all 3 blocks in use read 31,31"}},
      {"ODD.IDF", 1, {"slot 2 reads 30,31"}},
      {"HIGH.IDF", 1, {"40", "all 32 slots"}},
      {"SHORT.IDF", 1, {"700 bytes", "slot 2 is cut short", "slot 3 lies past the end"}},
      {"EMPTY.IDF", 1, {"0 bytes", "empty"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    const Result r = Idf({"info", c.File});
    EXPECT_EQ(r.Status, c.Status);
    // The findings belong to the report on standard output, even for a faulty set; standard error
    // has to name the file as well.
    for (const std::string& s : c.Says) EXPECT_NE(r.Out.find(s), std::string::npos) << s << " in\n" << r.Out;
    if (c.Status != 0) {
      EXPECT_NE(r.Err.find(c.File), std::string::npos);
    }
  }
}

TEST_F(IdfTest, ACountAboveThirtyTwoExportsAllThirtyTwoSlots) {
  std::string set = CanonicalSet(32, 9);
  // As a signed char this is negative, so the 200 expected in the message also shows that the
  // count is read as an unsigned byte.
  set[0] = char(200);
  Write("HIGH.IDF", set);
  const Result r = Idf({"export", "HIGH.IDF", "sheet.png"});
  // The odd count brings a warning only: the export still succeeds.
  EXPECT_EQ(r.Status, 0);
  EXPECT_NE(r.Err.find("HIGH.IDF: count byte 200"), std::string::npos) << r.Err;
  ASSERT_EQ(Idf({"import", "BACK.IDF", "sheet.png"}).Status, 0);
  // The count byte is left out of the comparison, since the imported set counts its icons and does
  // not bring back the 200.
  EXPECT_EQ(Read("BACK.IDF").substr(1), set.substr(1));
}

TEST_F(IdfTest, NearestMapsForeignColoursThatExactRefuses) {
  std::vector<uint32_t> pixels(32 * 32, 0xFFFFFFFF);
  // Pixels are red, green, blue and alpha from the highest byte down. The index is y * 32 + x, so
  // this is the pixel the message calls 3,4.
  pixels[4 * 32 + 3] = 0xF05060FF;  // nearest to light red
  WriteRgba("soft.png", 32, 32, pixels);
  const Result exact = Idf({"import", "OUT.IDF", "soft.png"});
  EXPECT_EQ(exact.Status, 1);
  EXPECT_NE(exact.Err.find("soft.png: pixel 3,4 has colour #F05060"), std::string::npos) << exact.Err;
  // One foreign colour refuses the whole picture, though the other 1023 pixels are plain white.
  EXPECT_FALSE(fs::exists(At("OUT.IDF")));
  ASSERT_EQ(Idf({"import", "OUT.IDF", "soft.png", "--nearest"}).Status, 0);
  const IconPixels icon = SlotPixels(Read("OUT.IDF"), 1);
  EXPECT_EQ(icon[IconPixelIndex(3, 4)], 12);
  // The neighbour stays white, so the mapping touched only the foreign pixel.
  EXPECT_EQ(icon[IconPixelIndex(4, 4)], 15);
}

// Every faulty input: a message naming the file (and line or pixel), a failing status, and
// the output left as it was (here an older file that must survive) with no temporary beside it.
TEST_F(IdfTest, FaultyInputsAreNamedAndLeaveNoOutput) {
  // One file is 577 bytes too short and the next is one byte too long; the size must match
  // exactly.
  Write("SHORT.IDF", CanonicalSet(2, 1).substr(0, 16000));
  Write("LONG.IDF", CanonicalSet(2, 1) + "x");
  Write("SET.IDF", CanonicalSet(2, 1));
  fs::create_directory(At("folder"));
  Write("notpng.png", "hello");
  {
    // One white buffer of 33 * 32 = 1056 pixels serves the three small pictures, since 33 x 32 and
    // 32 x 33 need all of it and 32 x 32 needs 1024. The tall sheet has 160 / 32 = 5 rows of 8
    // cells, all filled, which is 40 icons where a set holds 32.
    std::vector<uint8_t> white(33 * 32, 15), sheet(256 * 64, pngio::ClearIndex), bigsheet(256 * 160, 15);
    std::string error;
    ASSERT_TRUE(pngio::WriteIndexed(At("wide.png"), 33, 32, white.data(), error));
    ASSERT_TRUE(pngio::WriteIndexed(At("side.png"), 32, 33, white.data(), error));
    ASSERT_TRUE(pngio::WriteIndexed(At("narrow.png"), 32, 32, white.data(), error));
    for (int y = 32; y < 64; ++y)
      for (int x = 0; x < 32; ++x) sheet[y * 256 + x] = 4;  // cell 9 holds an icon after empty cells 2..8
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) sheet[y * 256 + x] = 1;  // cell 1 holds an icon
    ASSERT_TRUE(pngio::WriteIndexed(At("gap.png"), 256, 64, sheet.data(), error, true));
    ASSERT_TRUE(pngio::WriteIndexed(At("many.png"), 256, 160, bigsheet.data(), error));
    // A picture of 64 x 64 can be read as an icon at scale 2, where every 2 x 2 block must have
    // one colour. Pixel 11,10 lies in the block that starts at 10,10, whose other three pixels
    // stay white.
    std::vector<uint8_t> blocky(64 * 64, 15);
    blocky[10 * 64 + 11] = 0;
    ASSERT_TRUE(pngio::WriteIndexed(At("blocky.png"), 64, 64, blocky.data(), error));
  }
  Write("width.txt", "icon 1 a\n" + std::string(31, 'F') + "\n");
  std::string badChar = TextIcon(2, 'F');
  // Past the header's 9 bytes and two rows of 33, six more characters lead to the seventh of the
  // third row. G is the first letter that is no hexadecimal digit.
  badChar[9 + 33 * 2 + 6] = 'G';  // line 4, column 7
  Write("char.txt", badChar);
  Write("first.txt", TextIcon(4, '1'));
  Write("again.txt", "# one\n" + TextIcon(4, '2'));
  Write("zero.txt", TextIcon(0, '1'));
  Write("high.txt", TextIcon(33, '1'));
  Write("cut.txt", TextIcon(1, '1').substr(0, 9 + 33 * 5));
  Write("header.txt", "icn 1 pencil\n");
  Write("name.txt", "icon 1 two words\n");

  // Every string in Says must occur in the error output. Status 1 is the usual failure; 2 is
  // expected for a bad option value, an unknown option or command, and a missing -o.
  struct Case {
    std::vector<std::string> Args;
    std::vector<std::string> Says;
    int Status = 1;
  };
  // Both cases of gap.png must fail alike, with --sheet and without. Scales 0 and 65 and a word
  // are all refused as values of --scale.
  const Case cases[] = {
      {{"export", "SHORT.IDF", "OUT.png"}, {"SHORT.IDF: 16000 bytes"}},
      {{"export", "LONG.IDF", "OUT.png"}, {"LONG.IDF: 16578 bytes"}},
      {{"export", "MISSING.IDF", "OUT.png"}, {"MISSING.IDF: No such file or directory"}},
      {{"export", "folder", "OUT.png"}, {"folder: not a regular file"}},
      {{"to-text", "SHORT.IDF", "-o", "OUT.txt"}, {"SHORT.IDF: 16000 bytes"}},
      {{"export", "SET.IDF", "nodir/OUT.png"}, {"nodir/OUT.png"}},
      {{"export", "SET.IDF", "--each", "SET.IDF"}, {"SET.IDF: not a directory"}},
      {{"to-text", "SET.IDF", "-o", "folder"}, {"folder: cannot"}},
      {{"import", "OUT.IDF", "wide.png"},
       {"wide.png: a picture of 33 x 32 pixels; an icon is 32 x 32", "a sheet 256N"}},
      {{"import", "OUT.IDF", "side.png"}, {"side.png", "32 x 33"}},
      {{"import", "OUT.IDF", "notpng.png"}, {"notpng.png"}},
      {{"import", "OUT.IDF", "folder"}, {"folder"}},
      {{"import", "OUT.IDF", "narrow.png", "--sheet"},
       {"narrow.png: a sheet of 32 x 32 pixels", "; without --sheet it is read as one icon"}},
      {{"import", "OUT.IDF", "gap.png", "--sheet"}, {"gap.png", "cell 2 is empty but cell 9"}},
      {{"import", "OUT.IDF", "gap.png"}, {"gap.png", "cell 2 is empty but cell 9"}},
      {{"import", "OUT.IDF", "many.png"}, {"40 icons"}},
      {{"import", "OUT.IDF", "blocky.png"}, {"blocky.png: pixel 11,10 differs"}},
      {{"from-text", "width.txt", "-o", "OUT.IDF"}, {"width.txt:2:", "31 characters"}},
      {{"from-text", "char.txt", "-o", "OUT.IDF"}, {"char.txt:4:7: 'G'"}},
      {{"from-text", "first.txt", "again.txt", "-o", "OUT.IDF"},
       {"again.txt:2: slot 4 is given twice; first at first.txt:1"}},
      {{"from-text", "zero.txt", "-o", "OUT.IDF"}, {"zero.txt:1: slot 0 is outside 1..32"}},
      {{"from-text", "high.txt", "-o", "OUT.IDF"}, {"high.txt:1: slot 33 is outside 1..32"}},
      {{"from-text", "cut.txt", "-o", "OUT.IDF"}, {"cut.txt:6: icon 1 ends after 5 rows"}},
      {{"from-text", "header.txt", "-o", "OUT.IDF"}, {"header.txt:1: expected a header"}},
      {{"from-text", "name.txt", "-o", "OUT.IDF"}, {"name.txt:1: expected a header"}},
      {{"from-text", "missing.txt", "-o", "OUT.IDF"}, {"missing.txt: No such file or directory"}},
      {{"export", "SET.IDF", "OUT.png", "--scale", "0"}, {"--scale"}, 2},
      {{"export", "SET.IDF", "OUT.png", "--scale", "65"}, {"--scale"}, 2},
      {{"export", "SET.IDF", "OUT.png", "--scale", "two"}, {"--scale"}, 2},
      {{"export", "SET.IDF", "OUT.png", "--bogus"}, {"--bogus"}, 2},
      {{"from-text", "first.txt"}, {"-o"}, 2},
      {{"frobnicate"}, {"frobnicate"}, 2},
  };
  // Written before the listing is taken, so the listing includes them and any other name that
  // turns up later is a leftover.
  for (const char* out : {"OUT.png", "OUT.txt", "OUT.IDF"}) Write(out, "keep");
  const std::vector<std::string> listing = Listing();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    const Result r = Idf(c.Args);
    EXPECT_EQ(r.Status, c.Status);
    for (const std::string& s : c.Says) EXPECT_NE(r.Err.find(s), std::string::npos) << s << " in\n" << r.Err;
    EXPECT_EQ(Listing(), listing);
    // All three are checked after each case, whichever of them the command was told to write.
    for (const char* out : {"OUT.png", "OUT.txt", "OUT.IDF"}) EXPECT_EQ(Read(out), "keep");
  }
}

TEST_F(IdfTest, TheInterfaceIconFileHoldsItsTwentyFivePictures) {
  const std::string built = BinDir() + "/TESSERA.IDF";
  // For info, status 0 also means that the size and the headers of the blocks in use are right, so
  // this checks more than the count.
  const Result r = Idf({"info", built});
  EXPECT_EQ(r.Status, 0) << r.Out << r.Err;
  EXPECT_NE(r.Out.find("25 slots in use"), std::string::npos) << r.Out;
}

}  // namespace
