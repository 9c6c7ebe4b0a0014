/*
 * Picks the encoder or decoder for a picture and holds the helpers the formats share. Writing goes
 * by the PictureFormat the caller passes, which can be looked up from a file name, and the canvas
 * is enlarged before it is encoded, except for SVG. Reading ignores the name and goes by the first
 * bytes of the content. CheckPictureSize and MakeImage guard the decoders, so that a header's
 * dimensions are held against the limit before memory is taken for them.
 */
#include "formats.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>

#include "hostio.h"
#include "setfile.h"
#include "store/iconimage.h"

bool Canvas::HasClear() const { return std::find(Pixels.begin(), Pixels.end(), pngio::ClearIndex) != Pixels.end(); }

namespace {

struct Named {
  PictureFormat Format;
  const char* Extension;
};
// Searched in both directions, by extension and by format, and listed in this order in messages. A
// format without a row here would get an empty extension and not be found by name.
constexpr Named Formats[] = {{PictureFormat::Png, "png"}, {PictureFormat::Ico, "ico"}, {PictureFormat::Bmp, "bmp"},
                             {PictureFormat::Gif, "gif"}, {PictureFormat::Xpm, "xpm"}, {PictureFormat::Svg, "svg"}};

std::vector<uint8_t> EncodePng(const Canvas& canvas) {
  std::vector<uint8_t> png;
  std::string error;
  const bool clear = canvas.HasClear();
  // Colours 0 to 15 fit in 4 bits; ClearIndex is a further value, so a canvas with clear pixels is
  // written with 8.
  if (!pngio::EncodeIndexed(canvas.Width, canvas.Height, canvas.Pixels.data(), clear, png, error, clear ? 8 : 4))
    throw IdfError(error);
  return png;
}

bool StartsWith(const std::vector<uint8_t>& bytes, std::string_view start) {
  return bytes.size() >= start.size() && std::memcmp(bytes.data(), start.data(), start.size()) == 0;
}

// The text after any white space and a byte order mark: XPM and SVG are text.
std::string_view TextStart(const std::vector<uint8_t>& bytes) {
  // Only the first 4096 bytes are looked at, which also bounds the search for "<svg" in
  // DecodePicture: a tag that starts later is not found.
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), std::min<size_t>(bytes.size(), 4096));
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  return text;
}

}  // namespace

// Takes the extension with or without its dot. When it returns false, format is left as it was.
bool FormatOfExtension(const std::string& extension, PictureFormat& format) {
  std::string lower = extension;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (!lower.empty() && lower[0] == '.') lower.erase(0, 1);
  for (const Named& n : Formats)
    if (lower == n.Extension) {
      format = n.Format;
      return true;
    }
  return false;
}

bool FormatOfName(const std::string& path, PictureFormat& format) {
  const size_t dot = path.rfind('.'), slash = path.rfind('/');
  // A dot before the last slash belongs to a directory: "out.d/sheet" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return FormatOfExtension(path.substr(dot), format);
}

const char* ExtensionOf(PictureFormat format) {
  for (const Named& n : Formats)
    if (n.Format == format) return n.Extension;
  return "";
}

std::string KnownExtensions() {
  std::string list;
  for (const Named& n : Formats) list += (list.empty() ? "." : ", .") + std::string(n.Extension);
  return list;
}

// The height rounds the rows up, so a last row only partly filled still counts: 20 slots in 8
// columns would be (20 + 7) / 8 = 3 rows. The limit is static, so the reference stays valid.
const pngio::SizeLimit& LargestPicture() {
  static const pngio::SizeLimit limit{SheetColumns * IconSide * MaxScale,
                                      (MaxSlots + SheetColumns - 1) / SheetColumns * IconSide * MaxScale,
                                      "the largest sheet idf writes"};
  return limit;
}

Canvas Scaled(const Canvas& canvas, int scale) {
  if (scale == 1) return canvas;
  Canvas big{canvas.Width * scale, canvas.Height * scale, {}};
  big.Pixels.resize(size_t(big.Width) * size_t(big.Height));
  for (int y = 0; y < big.Height; ++y)
    for (int x = 0; x < big.Width; ++x)
      big.Pixels[size_t(y) * size_t(big.Width) + size_t(x)] =
          canvas.Pixels[size_t(y / scale) * size_t(canvas.Width) + size_t(x / scale)];
  return big;
}

std::vector<uint8_t> EncodePicture(PictureFormat format, const Canvas& canvas, int scale, const std::string& name) {
  switch (format) {
    case PictureFormat::Png:
      return EncodePng(Scaled(canvas, scale));
    case PictureFormat::Ico:
      // EncodeIco's bound of 256 applies after scaling: a 32-pixel canvas passes at scale 8 and is
      // refused at 9.
      return EncodeIco({Scaled(canvas, scale)});
    case PictureFormat::Bmp:
      return EncodeBmp(Scaled(canvas, scale));
    case PictureFormat::Gif:
      return EncodeGif(Scaled(canvas, scale));
    case PictureFormat::Xpm:
      return EncodeXpm(Scaled(canvas, scale), name);
    case PictureFormat::Svg:
      // The one format handed the canvas unscaled, as the scale becomes the size of its units.
      return EncodeSvg(canvas, scale);
  }
  return {};
}

std::vector<pngio::RgbaImage> DecodePicture(const std::vector<uint8_t>& bytes, const std::string& name,
                                            const pngio::SizeLimit& limit) {
  const std::string shown = hostio::Shown(name);
  if (StartsWith(bytes, "\x89PNG\r\n\x1A\n")) {
    std::vector<pngio::RgbaImage> images(1);
    std::string error;
    if (!pngio::DecodeRgba(bytes.data(), bytes.size(), name, limit, images[0], error)) throw IdfError(error);
    return images;
  }
  if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")) return {DecodeGif(bytes, shown, limit)};
  if (StartsWith(bytes, "BM")) return {DecodeBmp(bytes, shown, limit)};
  // The length is given because the signature begins with a zero byte; taken as a plain C string
  // it would be empty and match any file.
  if (StartsWith(bytes, std::string_view("\0\0\1\0", 4))) return DecodeIco(bytes, shown, limit);
  const std::string_view text = TextStart(bytes);
  if (text.substr(0, 9) == "/* XPM */") return {DecodeXpm(bytes, shown, limit)};
  // The tag may come after an XML declaration or comments, so it is searched for rather than
  // expected first.
  if (text.substr(0, 1) == "<" && text.find("<svg") != std::string_view::npos) return {DecodeSvg(bytes, shown, limit)};
  throw IdfError(shown + ": not a picture idf reads (PNG, ICO, BMP, GIF, XPM or SVG)");
}

namespace {

std::string SizeText(uint64_t width, uint64_t height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

}  // namespace

// Each side is held against its own bound, not the area. The 64-bit parameters let callers pass
// header values before narrowing them.
void CheckPictureSize(uint64_t width, uint64_t height, const std::string& what, const pngio::SizeLimit& limit) {
  if (width == 0 || height == 0) throw IdfError(what + ": a picture of " + SizeText(width, height) + " holds nothing");
  if (width > uint64_t(limit.Width) || height > uint64_t(limit.Height))
    throw IdfError(what + ": a picture of " + SizeText(width, height) + ", larger than " + limit.What + " (" +
                   SizeText(uint64_t(limit.Width), uint64_t(limit.Height)) + ")");
}

pngio::RgbaImage MakeImage(uint64_t width, uint64_t height, const std::string& what, const pngio::SizeLimit& limit) {
  // Has to precede the casts to int and the multiplication below, which rely on dimensions within
  // limit.
  CheckPictureSize(width, height, what, limit);
  pngio::RgbaImage image;
  image.Width = static_cast<int>(width);
  image.Height = static_cast<int>(height);
  try {
    // Zero is a fully transparent pixel, so whatever a reader leaves unpainted, such as the screen
    // around a smaller GIF image, stays clear.
    image.Pixels.assign(width * height, 0);
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported as an IdfError naming the file, like other faults in the
    // input.
    throw IdfError(what + ": a picture of " + SizeText(width, height) + ": " + std::strerror(ENOMEM));
  }
  return image;
}
