// SVG: one square for each pixel, in a view box of the picture's own pixels, drawn without
// smoothing so that it stays crisp at any size. The reader takes an SVG made of rectangles
// filled with #RRGGBB colours on whole pixels, as idf writes them.
#include <cctype>
#include <cstring>
#include <map>

#include "bytes.h"
#include "formats.h"
#include "hostio.h"

namespace {

// The views point into the text given to Tags, so that text must outlive the tags. DecodeSvg meets
// this because its bytes live until it returns.
struct Tag {
  std::string_view Name;
  std::map<std::string_view, std::string_view> Attributes;
};

// The tags of the text in order, their attributes taken apart; comments, declarations and
// closing tags left out.
std::vector<Tag> Tags(std::string_view text, const ByteReader& in) {
  // Walks from one '<' to the next, so text between tags is never looked at. No nesting is
  // recorded: a rectangle inside a group comes out as a plain entry of the list, in document
  // order.
  std::vector<Tag> tags;
  size_t at = 0;
  while ((at = text.find('<', at)) != std::string_view::npos) {
    // Comments are taken first and end only at "-->", so a '<' or '>' inside one is not mistaken
    // for a tag.
    if (text.compare(at, 4, "<!--") == 0) {
      const size_t close = text.find("-->", at);
      if (close == std::string_view::npos) in.Fail("has a comment that does not end");
      at = close + 3;
      continue;
    }
    const size_t close = text.find('>', at);
    if (close == std::string_view::npos) in.Fail("has a tag that does not end");
    std::string_view inside = text.substr(at + 1, close - at - 1);
    at = close + 1;
    if (inside.empty() || inside[0] == '/' || inside[0] == '?' || inside[0] == '!') continue;
    // The slash of a self-closing tag such as <rect .../> goes before the attributes are read;
    // left in, it would look like an attribute without a value and the tag would be refused.
    if (inside.back() == '/') inside.remove_suffix(1);
    Tag tag;
    size_t i = 0;
    while (i < inside.size() && !std::isspace(static_cast<unsigned char>(inside[i]))) ++i;
    tag.Name = inside.substr(0, i);
    for (;;) {
      while (i < inside.size() && std::isspace(static_cast<unsigned char>(inside[i]))) ++i;
      if (i >= inside.size()) break;
      const size_t equals = inside.find('=', i);
      if (equals == std::string_view::npos || equals + 1 >= inside.size() ||
          (inside[equals + 1] != '"' && inside[equals + 1] != '\''))
        in.Fail("has a <" + hostio::ShownText(tag.Name) + "> tag whose attributes idf cannot read");
      // The value ends at the same kind of quote that opened it, so the other kind may stand
      // inside. For x="12", equals is 1 and end is 5, so the value is the 2 characters from
      // position 3.
      const size_t end = inside.find(inside[equals + 1], equals + 2);
      if (end == std::string_view::npos) in.Fail("has an attribute value that does not end");
      std::string_view name = inside.substr(i, equals - i);
      while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
      // An attribute given twice keeps its last value.
      tag.Attributes[name] = inside.substr(equals + 2, end - equals - 2);
      i = end + 1;
    }
    tags.push_back(std::move(tag));
  }
  return tags;
}

// A whole number of pixels, up to limit.
uint64_t Whole(const Tag& tag, std::string_view name, uint64_t limit, const ByteReader& in) {
  // A missing attribute counts as empty text and is refused like a malformed one: nothing defaults
  // to 0, so a rectangle has to state x, y, width and height itself.
  const auto found = tag.Attributes.find(name);
  const std::string_view text = found == tag.Attributes.end() ? std::string_view() : found->second;
  // Nine digits at most and nothing but digits, checked before stoull runs, so that the conversion
  // can neither throw nor overflow; signs, fractions and units such as "10px" are refused.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos ||
      std::stoull(std::string(text)) > limit)
    in.Fail("has a <" + hostio::ShownText(tag.Name) + "> whose " + std::string(name) + " is '" +
            hostio::ShownText(text) + "', not a whole number of pixels up to " + std::to_string(limit));
  return std::stoull(std::string(text));
}

}  // namespace

// The scale touches only the shown width and height. A 32 x 32 canvas at scale 4 says 128 x 128
// but keeps the view box 0 0 32 32, which is where DecodeSvg takes the size from, so the picture
// reads back at its own size whatever the scale.
std::vector<uint8_t> EncodeSvg(const Canvas& canvas, int scale) {
  const std::string w = std::to_string(canvas.Width), h = std::to_string(canvas.Height);
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                     std::to_string(canvas.Width * scale) + "\" height=\"" + std::to_string(canvas.Height * scale) +
                     "\" viewBox=\"0 0 " + w + " " + h + "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < canvas.Height; ++y)
    for (int x = 0; x < canvas.Width; ++x) {
      const uint8_t p = canvas.Pixels[size_t(y) * size_t(canvas.Width) + size_t(x)];
      // A clear pixel is written as no rectangle at all, so whatever lies behind the picture shows
      // there.
      if (p == pngio::ClearIndex) continue;
      // The fixed text and the colour take 54 characters; two coordinates of at most 11 each and
      // the closing zero make 77, so the line is never cut short.
      char rect[96];
      std::snprintf(rect, sizeof rect, "<rect x=\"%d\" y=\"%d\" width=\"1\" height=\"1\" fill=\"#%06X\"/>\n", x, y,
                    unsigned(pngio::VgaPalette[p & 15]));
      text += rect;
    }
  text += "</svg>\n";
  return {text.begin(), text.end()};
}

// Takes the size from the view box, then paints the rectangles in document order over the image
// from MakeImage, a later one replacing what lies under it. Pixels that no rectangle covers stay
// as MakeImage left them.
pngio::RgbaImage DecodeSvg(const std::vector<uint8_t>& bytes, const std::string& what, const pngio::SizeLimit& limit) {
  ByteReader in(bytes.data(), bytes.size(), what + ": an SVG that");
  const auto tags = Tags(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), in);
  if (tags.empty() || tags[0].Name != "svg") in.Fail("does not start with an <svg> tag");
  // The view box gives the pixels; width and height only the size it is shown at.
  const auto box = tags[0].Attributes.find("viewBox");
  if (box == tags[0].Attributes.end()) in.Fail("has no viewBox");
  // The four numbers of the view box are put into a made-up tag, so that Whole checks them by the
  // same rules as real attributes and its messages speak of <svg>.
  Tag sizes{"svg", {}};
  {
    std::string_view rest = box->second;
    const char* names[] = {"x", "y", "width", "height"};
    for (const char* name : names) {
      // Spaces and commas both separate the numbers, so "0 0 32 32" and "0,0,32,32" read the same.
      // When numbers run out, the remaining names get empty text, which Whole refuses.
      while (!rest.empty() && (std::isspace(static_cast<unsigned char>(rest[0])) || rest[0] == ','))
        rest.remove_prefix(1);
      size_t end = 0;
      while (end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[end])) && rest[end] != ',') ++end;
      sizes.Attributes[name] = rest.substr(0, end);
      rest.remove_prefix(end);
    }
  }
  if (Whole(sizes, "x", 0, in) != 0 || Whole(sizes, "y", 0, in) != 0)
    in.Fail("has a viewBox that does not start at 0 0");
  // Both sides are held to the caller's limit before the image is made, so a huge view box is
  // refused first.
  const uint64_t width = Whole(sizes, "width", uint64_t(limit.Width), in);
  const uint64_t height = Whole(sizes, "height", uint64_t(limit.Height), in);
  pngio::RgbaImage image = MakeImage(width, height, what, limit);
  // Rectangles may not overlap so much that painting them costs more than a few pictures' worth.
  uint64_t painted = 0;
  // Starts at 1, as tag 0 is the <svg> itself.
  for (size_t t = 1; t < tags.size(); ++t) {
    const Tag& tag = tags[t];
    if (tag.Name == "g" || tag.Name == "title" || tag.Name == "desc" || tag.Name == "metadata") continue;
    if (tag.Name != "rect")
      in.Fail("holds a <" + hostio::ShownText(tag.Name) + ">; idf reads an SVG made of rectangles");
    // The limits keep the whole rectangle inside the image: with width 32, x = 30 allows a width
    // of 2 at most. The painting loop below relies on this, having no bounds check of its own.
    const uint64_t x = Whole(tag, "x", width - 1, in), y = Whole(tag, "y", height - 1, in);
    const uint64_t w = Whole(tag, "width", width - x, in), h = Whole(tag, "height", height - y, in);
    const auto fill = tag.Attributes.find("fill");
    const std::string_view colour = fill == tag.Attributes.end() ? std::string_view() : fill->second;
    if (colour.size() != 7 || colour[0] != '#' ||
        colour.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string_view::npos)
      in.Fail("has a rectangle filled with '" + hostio::ShownText(colour) + "', not #RRGGBB");
    // Counted before painting, so the rectangle that passes the limit costs nothing. For a 32 x 32
    // picture the limit is 4096 painted pixels.
    painted += w * h;
    if (painted > 4 * width * height) in.Fail("paints its pixels over and over");
    // Red is in the top byte and full opacity in the lowest: #AA5500 becomes 0xAA5500FF.
    const uint32_t rgba = uint32_t(std::stoul(std::string(colour.substr(1)), nullptr, 16)) << 8 | 0xFF;
    for (uint64_t row = y; row < y + h; ++row)
      for (uint64_t col = x; col < x + w; ++col) image.Pixels[row * width + col] = rgba;
  }
  return image;
}
