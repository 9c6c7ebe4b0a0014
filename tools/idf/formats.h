// Pictures as idf writes and reads them, apart from their file formats.
//
// A Canvas is what idf writes: colour numbers 0..15 and ClearIndex for "nothing here" (the cells
// of a sheet after its last icon). An RgbaImage (pngio.h) is what every reader gives: any colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pngio.h"
#include "sheets.h"
#include "store/iconstore.h"

struct Canvas {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // row by row
  bool HasClear() const;
};

// The largest picture idf reads in any format, checked against a file's header before any
// pixel is decoded: 32 icons at the largest scale in one row or sheet.
const pngio::SizeLimit& LargestPicture();

// The formats by their file name extensions, in the order the messages list them.
enum class PictureFormat { Png, Ico, Bmp, Gif, Xpm, Svg };
// By the extension of path, lower or upper case; false for one idf does not write.
bool FormatOfName(const std::string& path, PictureFormat& format);
bool FormatOfExtension(const std::string& extension, PictureFormat& format);
const char* ExtensionOf(PictureFormat format);
// ".png, .ico, .bmp, .gif, .xpm, .svg"
std::string KnownExtensions();

// The canvas with every pixel an N x N square.
Canvas Scaled(const Canvas& canvas, int scale);

// A file in format holding the canvas at a scale: every pixel an N x N square, or in an SVG a
// square of N units. name is the output's name, for XPM's array name.
std::vector<uint8_t> EncodePicture(PictureFormat format, const Canvas& canvas, int scale, const std::string& name);
// An ICO holding one image for each of the canvases (already scaled), each square and at most
// 256 pixels a side.
std::vector<uint8_t> EncodeIco(const std::vector<Canvas>& images);

// Reads a picture file's bytes, whatever its format, found from the content: a PNG, an ICO (all
// its images), a BMP, a GIF (its first image), an XPM or an SVG as idf writes them. Throws
// IdfError naming the file for what is not one of them, is damaged, or is larger than limit.
std::vector<pngio::RgbaImage> DecodePicture(const std::vector<uint8_t>& bytes, const std::string& name,
                                            const pngio::SizeLimit& limit);

// Each format's own writer and reader. A reader's What names the file in its messages.
std::vector<uint8_t> EncodeBmp(const Canvas& canvas);
std::vector<uint8_t> EncodeGif(const Canvas& canvas);
std::vector<uint8_t> EncodeXpm(const Canvas& canvas, const std::string& name);
std::vector<uint8_t> EncodeSvg(const Canvas& canvas, int scale);
pngio::RgbaImage DecodeBmp(const std::vector<uint8_t>& bytes, const std::string& what, const pngio::SizeLimit& limit);
std::vector<pngio::RgbaImage> DecodeIco(const std::vector<uint8_t>& bytes, const std::string& what,
                                        const pngio::SizeLimit& limit);
pngio::RgbaImage DecodeGif(const std::vector<uint8_t>& bytes, const std::string& what, const pngio::SizeLimit& limit);
pngio::RgbaImage DecodeXpm(const std::vector<uint8_t>& bytes, const std::string& what, const pngio::SizeLimit& limit);
pngio::RgbaImage DecodeSvg(const std::vector<uint8_t>& bytes, const std::string& what, const pngio::SizeLimit& limit);

// Refuses a picture of no pixels or one beyond limit, as its header gives it.
void CheckPictureSize(uint64_t width, uint64_t height, const std::string& what, const pngio::SizeLimit& limit);
// Room for width x height RGBA pixels, refused beyond limit before anything is taken.
pngio::RgbaImage MakeImage(uint64_t width, uint64_t height, const std::string& what, const pngio::SizeLimit& limit);
