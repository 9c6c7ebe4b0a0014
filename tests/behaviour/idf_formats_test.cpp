// idf's picture formats, run as a program: every format round-trips every set exactly, pictures
// of any whole shape import, and the files written have the layout other programs expect.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "idf_fixture.h"
#include "pngio.h"

namespace fs = std::filesystem;

namespace {

// Each name serves both as a file extension and as a value of --format, so it is written without
// the dot.
const char* const Formats[] = {"png", "ico", "bmp", "gif", "xpm", "svg"};

// Each byte goes through uint8_t first, because a plain char may be signed and 0xE8 would then
// spread ones into the higher bytes. The bytes E8 02 00 00 give 744. The caller must make sure
// that at + 3 lies inside the string.
uint32_t Le32(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint32_t(uint8_t(bytes[at + 2])) << 16 |
         uint32_t(uint8_t(bytes[at + 3])) << 24;
}

TEST_F(IdfTest, EveryFormatRoundTripsEverySetExactly) {
  for (const int count : {1, 9, 32}) {
    const std::string set = CanonicalSet(count, unsigned(count) * 7);
    Write("SET.IDF", set);
    for (const char* format : Formats)
      for (const char* scale : {"1", "3"}) {
        SCOPED_TRACE(std::to_string(count) + " icons as ." + format + " at scale " + scale);
        const std::string out = std::string("out.") + format;
        // The import that follows is told neither the scale nor the number of icons, so it has to
        // work both out from the picture alone.
        const IdfResult written = Idf({"export", "SET.IDF", out, "--scale", scale});
        ASSERT_EQ(written.Status, 0) << written.Err;
        const IdfResult read = Idf({"import", "BACK.IDF", out});
        ASSERT_EQ(read.Status, 0) << read.Err;
        // The whole set file is compared, not only the pixels, so everything else a set stores has
        // to survive the trip as well.
        EXPECT_EQ(Read("BACK.IDF"), set);
        // The same by content under a name that says nothing.
        fs::rename(At(out), At("picture"));
        ASSERT_EQ(Idf({"import", "BACK.IDF", "picture"}).Status, 0);
        EXPECT_EQ(Read("BACK.IDF"), set);
      }
    for (const char* format : Formats) {
      SCOPED_TRACE(std::to_string(count) + " icons, one ." + std::string(format) + " each");
      // Pictures of the last format or count must not linger, so the folder goes first. The export
      // has to make it again itself.
      fs::remove_all(At("each"));
      ASSERT_EQ(Idf({"export", "SET.IDF", "--each", "each", "--format", format}).Status, 0);
      std::vector<std::string> args{"import", "EACH.IDF"};
      // Slots count from 1, and the pictures are passed in slot order because the import fills
      // slots in the order of its arguments. The number is padded to two digits: ICON01, ICON09,
      // ICON32.
      for (int slot = 1; slot <= count; ++slot) {
        char name[32];
        std::snprintf(name, sizeof name, "each/ICON%02d.%s", slot, format);
        args.push_back(name);
      }
      const IdfResult r = Idf(args);
      ASSERT_EQ(r.Status, 0) << r.Err;
      EXPECT_EQ(Read("EACH.IDF"), set);
    }
  }
}

TEST_F(IdfTest, FilesHaveTheLayoutOtherProgramsRead) {
  Write("ONE.IDF", CanonicalSet(1, 3));
  Write("SET.IDF", CanonicalSet(9, 3));
  // One icon a file, as --each writes them.
  for (const char* f : Formats) {
    // The export names the file after the icon, ICON01 in each format. The rename gives the checks
    // below one plain name to read.
    ASSERT_EQ(Idf({"export", "ONE.IDF", "--each", ".", "--format", f}).Status, 0) << f;
    fs::rename(At(std::string("ICON01.") + f), At(std::string("one.") + f));
  }

  const std::string ico = Read("one.ico");
  // 766 is 6 bytes of header, 16 of directory entry and 744 of image. The image is a 40-byte
  // header, 16 colours of 4 bytes, 512 bytes of pixels at two a byte, and a mask of 32 rows of 4
  // bytes.
  ASSERT_EQ(ico.size(), 766u);
  // The length is given because the literal holds zero bytes, which would otherwise end it at
  // once. The fields are a reserved 0, type 1 for an icon, and a count of 1.
  EXPECT_EQ(ico.substr(0, 6), std::string("\0\0\1\0\1\0", 6));
  EXPECT_EQ(ico.substr(6, 8), std::string("\x20\x20\x10\0\1\0\4\0", 8)) << "32 x 32, 16 colours, 1 plane, 4 bits";
  EXPECT_EQ(Le32(ico, 14), 744u);
  // The image starts right after the header and the single directory entry: 6 + 16 = 22.
  EXPECT_EQ(Le32(ico, 18), 22u);
  // The image header starts at 22 and keeps its height 8 bytes in. 64 is 32 rows of colour plus 32
  // rows of mask.
  EXPECT_EQ(Le32(ico, 22 + 8), 64u) << "the height counts the mask";
  // The colour table starts at 22 + 40 = 62 with 4 bytes a colour, so colour 1 is at 66.
  EXPECT_EQ(ico.substr(62 + 4, 4), std::string("\xAA\0\0\0", 4)) << "colour 1 as blue, green, red, 0";
  // The mask follows the pixels at 62 + 64 + 512 = 638 and runs to the end of the file. A zero bit
  // lets the pixel show.
  EXPECT_EQ(ico.substr(638), std::string(128, '\0')) << "every pixel opaque";
  // The colours bottom row first, the left pixel in the high nibble.
  const IconPixels pixels = SlotPixels(Read("ONE.IDF"), 1);
  // The pixels start at 62 + 64 = 126, and the first row stored is y = 31. Left and right pixels
  // of colours 5 and 10 would make the byte 0x5A.
  EXPECT_EQ(uint8_t(ico[126]), pixels[IconPixelIndex(0, 31)] << 4 | pixels[IconPixelIndex(1, 31)]);

  // A set is one image for each icon.
  ASSERT_EQ(Idf({"export", "SET.IDF", "set.ico"}).Status, 0);
  // The header is shared, but each icon has its own directory entry and image: 6 + 9 * 760 = 6846
  // bytes.
  EXPECT_EQ(Read("set.ico").size(), 6 + 9 * (16 + 744u));

  const std::string xpm = Read("one.xpm");
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix. The values line means 32 wide, 32 high, 16 colours, 1 character a pixel.
  EXPECT_EQ(xpm.rfind("/* XPM */\nstatic char *ICON01[] = {\n\"32 32 16 1\",\n\"0 c #000000\",\n", 0), 0u) << xpm;
  EXPECT_NE(xpm.find("\"1 c #0000AA\",\n"), std::string::npos);
  const IdfResult text = Idf({"to-text", "ONE.IDF"});
  // Without -o the text goes to standard output. 14 is the length of the header line with its
  // newline, so the 32 characters after it are the top row of the icon.
  const std::string firstRow = text.Out.substr(text.Out.find("icon 1 icon01\n") + 14, 32);
  EXPECT_NE(xpm.find("\"" + firstRow + "\",\n"), std::string::npos) << "the rows of the text art";

  const std::string bmp = Read("one.bmp");
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(Le32(bmp, 2), bmp.size());
  // The bit depth sits 14 bytes into the info header, which itself follows a file header of 14
  // bytes.
  EXPECT_EQ(uint8_t(bmp[28]), 4) << "4 bits a pixel";

  // PNG: 4 bits a pixel where there are only the 16 colours, 8 where a sheet has clear cells.
  EXPECT_EQ(uint8_t(Read("one.png")[24]), 4);
  ASSERT_EQ(Idf({"export", "SET.IDF", "set.png"}).Status, 0);
  EXPECT_EQ(uint8_t(Read("set.png")[24]), 8);

  EXPECT_EQ(Read("one.gif").substr(0, 6), "GIF89a");
  const std::string svg = Read("one.svg");
  EXPECT_NE(svg.find("viewBox=\"0 0 32 32\" shape-rendering=\"crispEdges\""), std::string::npos);
  size_t rects = 0;
  // Each search starts one past the last match, or it would find the same square for ever. A count
  // of 1024 also shows that neighbours of one colour are not merged.
  for (size_t at = 0; (at = svg.find("<rect ", at)) != std::string::npos; ++at) ++rects;
  EXPECT_EQ(rects, 1024u) << "one square a pixel";
}

// Status 2 marks a wrong command line, apart from the 1 for files that cannot be used. The message
// has to list the kinds that would have worked.
TEST_F(IdfTest, AnUnknownKindOfPictureIsRefusedWritingNothing) {
  Write("SET.IDF", CanonicalSet(3, 1));
  // An unknown extension, no extension at all, an unknown --format and an unknown palette kind.
  // Palettes have a list of their own, which shares only .png with the pictures.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"export", "SET.IDF", "out.jpg"},
                                               {"export", "SET.IDF", "out"},
                                               {"export", "SET.IDF", "--to", "dir", "--format", "jpg"},
                                               {"palette", "vga.txt"}}) {
    const char* const known =
        args[0] == "palette" ? ".gpl, .pal, .hex, .act, .png" : ".png, .ico, .bmp, .gif, .xpm, .svg";
    SCOPED_TRACE(testing::PrintToString(args));
    const IdfResult r = Idf(args);
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find(known), std::string::npos) << r.Err;
    // The set alone may remain, so the folder named by --to must not have been made either.
    EXPECT_EQ(Listing(), std::vector<std::string>{"SET.IDF"});
  }
}

// A picture cut into cells of 32 x 32 pixels at a scale, in reading order.
std::vector<uint32_t> CellPicture(int across, int down, int scale, std::vector<IconPixels>& icons) {
  // Pixels are packed as red, green, blue, alpha from the high byte down. Three cells across and
  // one down at scale 2 give sides of 64 and a picture of 192 x 64.
  const int side = 32 * scale, width = across * side;
  std::vector<uint32_t> rgba(size_t(width) * size_t(down * side));
  // Callers reuse one vector, so it is emptied first. Afterwards it holds the expected icon of
  // each cell, in the order the slots should have.
  icons.clear();
  for (int cell = 0; cell < across * down; ++cell) {
    IconPixels icon;
    // Pixel 1 of a cell has colour (cell + 3) % 16, so up to 16 cells all differ and a swapped
    // pair is noticed. In cell 0, pixel 33 is (99 + 5) % 16 = 8; in cell 1 it is 9.
    for (int i = 0; i < 1024; ++i) icon[size_t(i)] = uint8_t((i * (cell + 3) + i / 32 * 5) % 16);
    icons.push_back(icon);
    // Dividing by the scale repeats each icon pixel over a block of scale x scale. With 3 cells
    // across at scale 1, cell 4 is in the second row and column and starts at 32,32.
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        rgba[size_t((cell / across * side + y) * width + cell % across * side + x)] =
            pngio::VgaPalette[icon[size_t(IconPixelIndex(x / scale, y / scale))]] << 8 | 0xFF;
  }
  return rgba;
}

TEST_F(IdfTest, PicturesOfAnyWholeNumberOfCellsImportInReadingOrder) {
  struct Case {
    int Across, Down, Scale;
    std::vector<std::string> Options;
  };
  // The wide and tall pictures need no options, as their shape gives the cells away. A 2 x 2 sheet
  // is square and would be taken for one enlarged icon, so those cases say how to read it.
  const Case cases[] = {
      {3, 1, 1, {}},
      {1, 3, 1, {}},
      {3, 1, 2, {}},
      {4, 2, 1, {}},
      {5, 3, 1, {}},
      {2, 2, 1, {"--scale", "1"}},
      {2, 2, 2, {"--scale", "2"}},
      {2, 2, 1, {"--sheet"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Across) + " x " + std::to_string(c.Down) + " at " + std::to_string(c.Scale));
    std::vector<IconPixels> icons;
    const std::vector<uint32_t> rgba = CellPicture(c.Across, c.Down, c.Scale, icons);
    WriteRgba("cells.png", c.Across * 32 * c.Scale, c.Down * 32 * c.Scale, rgba);
    std::vector<std::string> args{"import", "OUT.IDF", "cells.png"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const IdfResult r = Idf(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::string set = Read("OUT.IDF");
    // The first byte of a set is its number of icons. A wrong count ends the test before slots
    // that do not exist are looked up.
    ASSERT_EQ(uint8_t(set[0]), icons.size());
    for (size_t i = 0; i < icons.size(); ++i) EXPECT_EQ(SlotPixels(set, int(i + 1)), icons[i]) << "cell " << i + 1;
  }
  // A square is one icon unless told otherwise.
  std::vector<IconPixels> icons;
  // At scale 2 a single icon is 64 x 64, the same size as the 2 x 2 sheet above that needed
  // --sheet or --scale 1.
  WriteRgba("square.png", 64, 64, CellPicture(1, 1, 2, icons));
  ASSERT_EQ(Idf({"import", "OUT.IDF", "square.png"}).Status, 0);
  EXPECT_EQ(SlotPixels(Read("OUT.IDF"), 1), icons[0]);

  // Something recognisable stands at the output, so that a refused import can be seen to leave it
  // alone.
  Write("OUT.IDF", "keep");
  // 100 and 40 are not multiples of 32. 96 x 32 is a fine sheet at scale 1, but --scale 2 asks for
  // cells of 64, which fit neither side.
  for (const auto& [w, h, options] :
       {std::tuple{100, 32, std::vector<std::string>{}}, {96, 40, {}}, {96, 32, {"--scale", "2"}}}) {
    // Opaque white is one of the 16 colours, so the size is the only thing left to refuse.
    WriteRgba("odd.png", w, h, std::vector<uint32_t>(size_t(w * h), 0xFFFFFFFF));
    std::vector<std::string> args{"import", "OUT.IDF", "odd.png"};
    args.insert(args.end(), options.begin(), options.end());
    const IdfResult r = Idf(args);
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("odd.png: a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels; "),
              std::string::npos)
        << r.Err;
    EXPECT_NE(r.Err.find(options.empty() ? "a whole number of 32 x 32 cells" : "cells of 64 x 64 pixels"),
              std::string::npos)
        << r.Err;
    EXPECT_EQ(Read("OUT.IDF"), "keep");
  }
}

TEST_F(IdfTest, TransparentPixelsTakeTheBackgroundAndForeignColoursAreMappedOrDithered) {
  // One opaque colour fills the picture, and only pixels 5 and 6 of the top row are made clear.
  // Pixel 7 then shows that a neighbour keeps its colour, dithering or not.
  std::vector<uint32_t> see(32 * 32, pngio::VgaPalette[12] << 8 | 0xFF);
  see[5] = 0;
  see[6] = 0x12345600;  // clear whatever its colour
  WriteRgba("see.png", 32, 32, see);
  for (const auto& [options, colour] : {std::pair{std::vector<std::string>{}, 0},
                                        {{"--background", "4"}, 4},
                                        {{"--background", "15", "--dither"}, 15}}) {
    std::vector<std::string> args{"import", "OUT.IDF", "see.png"};
    args.insert(args.end(), options.begin(), options.end());
    const IdfResult r = Idf(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const IconPixels icon = SlotPixels(Read("OUT.IDF"), 1);
    EXPECT_EQ(icon[5], colour);
    EXPECT_EQ(icon[6], colour);
    EXPECT_EQ(icon[7], 12);
  }
  // Colours run from 0 to 15, so 16 is a mistake in the command line and not in the picture.
  EXPECT_EQ(Idf({"import", "OUT.IDF", "see.png", "--background", "16"}).Status, 2);

  // A grey between two of the 16: the nearest is one flat colour, dithering a mixture whose mean
  // is near the grey.
  WriteRgba("grey.png", 32, 32, std::vector<uint32_t>(1024, 0x808080FF));
  ASSERT_EQ(Idf({"import", "OUT.IDF", "grey.png", "--nearest"}).Status, 0);
  const IconPixels nearest = SlotPixels(Read("OUT.IDF"), 1);
  // Comparing with the first pixel tests for a flat result without fixing which of the two greys
  // beside 0x80 is taken.
  EXPECT_EQ(std::count(nearest.begin(), nearest.end(), nearest[0]), 1024);
  ASSERT_EQ(Idf({"import", "OUT.IDF", "grey.png", "--dither"}).Status, 0);
  const IconPixels dithered = SlotPixels(Read("OUT.IDF"), 1);
  double sum = 0;
  // The low byte, blue, stands for the brightness of a grey. An even mixture of 0x55 and 0xAA has
  // a mean of 127.5, well within the 4 allowed.
  for (const uint8_t c : dithered) sum += double(pngio::VgaPalette[c] & 0xFF);
  EXPECT_NEAR(sum / 1024, 128.0, 4.0);
  EXPECT_LT(std::count(dithered.begin(), dithered.end(), dithered[0]), 1024);

  // Pictures in the 16 colours come through dithering unchanged.
  std::vector<IconPixels> icons;
  WriteRgba("exact.png", 96, 32, CellPicture(3, 1, 1, icons));
  ASSERT_EQ(Idf({"import", "OUT.IDF", "exact.png", "--dither"}).Status, 0);
  for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(SlotPixels(Read("OUT.IDF"), slot), icons[size_t(slot - 1)]);
}

TEST_F(IdfTest, PalettesForOtherEditorsHoldTheSixteenColoursInOrder) {
  for (const char* name : {"vga.gpl", "vga.pal", "vga.hex", "vga.act", "vga.png"})
    ASSERT_EQ(Idf({"palette", name}).Status, 0) << name;
  const std::string gpl = Read("vga.gpl");
  EXPECT_EQ(gpl.substr(0, 13), "GIMP Palette\n");
  // GIMP's format pads each number to three columns, and a tab comes before the name. The name
  // starts with the colour's number, so the order can be read in the editor.
  EXPECT_NE(gpl.find("\n  0   0   0\t0 black\n  0   0 170\t1 blue\n"), std::string::npos) << gpl;
  EXPECT_NE(gpl.find("\n170  85   0\t6 brown\n"), std::string::npos) << gpl;
  EXPECT_NE(gpl.find("\n255 255 255\t15 white\n"), std::string::npos) << gpl;
  EXPECT_EQ(Read("vga.pal").rfind("JASC-PAL\r\n0100\r\n16\r\n0 0 0\r\n0 0 170\r\n", 0), 0u);
  const std::string hex = Read("vga.hex");
  EXPECT_EQ(hex.substr(0, 14), "000000\n0000aa\n");
  // Sixteen newlines for sixteen colours: the last line is ended too.
  EXPECT_EQ(std::count(hex.begin(), hex.end(), '\n'), 16);
  const std::string act = Read("vga.act");
  // 772 is a table of 256 colours of 3 bytes, whatever number is used, plus 4 bytes at the end.
  ASSERT_EQ(act.size(), 772u);
  EXPECT_EQ(act.substr(18, 3), std::string("\xAA\x55\x00", 3)) << "colour 6";
  // The first two bytes are the number of colours, 16, high byte first.
  EXPECT_EQ(act.substr(768), std::string("\0\x10\xFF\xFF", 4));
  pngio::RgbaImage strip;
  std::string error;
  ASSERT_TRUE(pngio::ReadRgba(At("vga.png"), strip, error)) << error;
  ASSERT_EQ(strip.Width, 16);
  ASSERT_EQ(strip.Height, 1);
  // The strip has one pixel a colour, and the shift drops the alpha byte so that only red, green
  // and blue are compared.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(strip.Pixels[size_t(i)] >> 8, pngio::VgaPalette[size_t(i)]);
}

}  // namespace
