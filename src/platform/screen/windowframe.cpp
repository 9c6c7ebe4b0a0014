/*
 * Decides which parts of the window are out of date and turns the frame's colour numbers into
 * 32-bit window pixels. Wanted records the state to show, and Differs compares two such records;
 * ChangedAreas and CursorChange then name the areas to redraw, and DrawArea paints them. The
 * cursor is laid over the frame's pixels only while drawing, never stored in the frame, so its
 * moves need areas of their own. Scaling is either by a whole factor or through the tables
 * SharpScaling builds, which WindowSpan and DrawSharp must read alike.
 */
#include "platform/screen/windowframe.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/graph.h"
#include "platform/mousedriver.h"

namespace platform::windowframe {

namespace {

// Rows this close together go in one area: one request to the window system is worth more than
// the few unchanged rows sent with it.
constexpr int JoinRows = 4;
// The same for pixels side by side: the grid and the preview beside it are two areas, the
// characters of a word one.
constexpr int JoinColumns = 24;

// ChangedAreas also ends its scan on x == ScreenWidth, which steps of eight would otherwise jump
// over, reading past the row.
static_assert(ScreenWidth % 8 == 0, "rows are compared eight pixels at a time");

// Copied rather than cast, so pixels needs no alignment.
uint64_t Eight(const uint8_t* pixels) {
  uint64_t eight;
  std::memcpy(&eight, pixels, sizeof eight);
  return eight;
}

// An area wholly off the screen comes out with its ends crossed, so test for emptiness after
// clipping.
Area Clip(Area a) {
  a.X1 = std::max(a.X1, 0);
  a.Y1 = std::max(a.Y1, 0);
  a.X2 = std::min(a.X2, ScreenWidth - 1);
  a.Y2 = std::min(a.Y2, ScreenHeight - 1);
  return a;
}

// Colour a with share (of 256) and b with the rest, byte by byte.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t share) {
  const uint32_t rest = 256 - share;
  // Two bytes are mixed per multiplication, each with eight spare bits above it. The shares add up
  // to 256, so a sum is at most 255 * 256 and cannot spill into its neighbour. For example, 200
  // with share 64 and 100 with the rest give (12800 + 19200) / 256 = 125.
  const uint32_t evens = ((a & 0x00FF00FFu) * share + (b & 0x00FF00FFu) * rest) >> 8;
  const uint32_t odds = ((a >> 8) & 0x00FF00FFu) * share + ((b >> 8) & 0x00FF00FFu) * rest;
  return (evens & 0x00FF00FFu) | (odds & 0xFF00FF00u);
}

// The colour number the user sees at screen pixel (x, y): the frame's, or the cursor's over it.
uint8_t SeenAt(const uint8_t* frame, const Cursor& c, int x, int y) {
  const uint8_t under = frame[static_cast<size_t>(y) * ScreenWidth + x] & 15;
  if (!c.Shown || x < c.X || y < c.Y || x >= c.X + mousedriver::CursorWidth || y >= c.Y + mousedriver::CursorHeight)
    return under;
  return mousedriver::CursorPixel(x - c.X, y - c.Y, under);
}

// Each window pixel mixes at most four screen pixels: first across, then down. The cursor is
// applied before mixing, so its edges are blended like the rest of the picture.
void DrawSharp(const uint8_t* frame, const Area& a, const Cursor& c, const uint32_t (&palette)[16], const Target& t) {
  const SharpAxis& columns = *t.Columns;
  const SharpAxis& rows = *t.Rows;
  const Span across = WindowSpan(a.X1, a.X2, 1, &columns), down = WindowSpan(a.Y1, a.Y2, 1, &rows);
  const int lastX = ScreenWidth - 1, lastY = ScreenHeight - 1;
  for (int wy = down.First; wy < down.First + down.Count; ++wy) {
    const int y = rows.First[static_cast<size_t>(wy)], below = std::min(y + 1, lastY);
    const uint32_t shareY = rows.Share[static_cast<size_t>(wy)];
    uint32_t* out = t.Pixels + static_cast<std::ptrdiff_t>(wy) * t.Pitch;
    for (int wx = across.First; wx < across.First + across.Count; ++wx) {
      const int x = columns.First[static_cast<size_t>(wx)], next = std::min(x + 1, lastX);
      const uint32_t shareX = columns.Share[static_cast<size_t>(wx)];
      uint32_t top = palette[SeenAt(frame, c, x, y)];
      if (shareX < 256) top = Mix(top, palette[SeenAt(frame, c, next, y)], shareX);
      if (shareY < 256) {
        uint32_t bottom = palette[SeenAt(frame, c, x, below)];
        if (shareX < 256) bottom = Mix(bottom, palette[SeenAt(frame, c, next, below)], shareX);
        top = Mix(top, bottom, shareY);
      }
      out[wx] = top;
    }
  }
}

}  // namespace

// Each window pixel gets the screen pixel it starts in and that pixel's share of 256; the
// remainder belongs to the next one. From 640 to 960, window pixel 1 covers 0.83 to 1.17 and gets
// First 0, Share 128, while pixel 0 covers 0.17 to 0.5 and gets the full 256. The last screen
// pixel has no neighbour, so its share is always 256.
SharpAxis SharpScaling(int screenPixels, int windowPixels) {
  SharpAxis axis;
  axis.First.resize(static_cast<size_t>(windowPixels));
  axis.Share.resize(static_cast<size_t>(windowPixels));
  const double perWindowPixel = static_cast<double>(screenPixels) / windowPixels;
  for (int w = 0; w < windowPixels; ++w) {
    // The middle half of window pixel w, in screen pixels.
    const double from = (w + 0.25) * perWindowPixel, to = (w + 0.75) * perWindowPixel;
    const int first = std::min(static_cast<int>(from), screenPixels - 1);
    const double edge = first + 1;
    const auto i = static_cast<size_t>(w);
    axis.First[i] = first;
    axis.Share[i] = to <= edge || first == screenPixels - 1
                        ? uint16_t{256}
                        : static_cast<uint16_t>(std::lround(256 * (edge - from) / (to - from)));
  }
  return axis;
}

// Without tables, pixels 3 to 5 at scale 2 become six window pixels from 6. With tables, First
// must be in ascending order for the binary searches.
Span WindowSpan(int first, int last, int scale, const SharpAxis* sharp) {
  if (!sharp) return Span{first * scale, (last - first + 1) * scale};
  // Window pixels showing first - 1 with a share of first, up to those showing last.
  const auto begin = std::lower_bound(sharp->First.begin(), sharp->First.end(), first - 1);
  const auto end = std::upper_bound(begin, sharp->First.end(), last);
  // Full-share pixels of first - 1 show nothing of first and are skipped. From 640 to 960, screen
  // pixel 1 alone gives window pixels 1 and 2: 0 is skipped, 1 is half of it.
  auto from = begin;
  while (from != end && *from == first - 1 && sharp->Share[static_cast<size_t>(from - sharp->First.begin())] == 256)
    ++from;
  return Span{static_cast<int>(from - sharp->First.begin()), static_cast<int>(end - from)};
}

Area CursorArea(const Cursor& c) {
  if (!c.Shown) return Area{};
  return Clip(Area{c.X, c.Y, c.X + mousedriver::CursorWidth - 1, c.Y + mousedriver::CursorHeight - 1});
}

std::vector<Area> CursorChange(const Cursor& before, const Cursor& now) {
  if (before == now) return {};
  // The old place is redrawn to bring the frame back, the new one to show the arrow.
  const Area a = CursorArea(before), b = CursorArea(now);
  if (a.Empty() || b.Empty()) return b.Empty() ? (a.Empty() ? std::vector<Area>{} : std::vector{a}) : std::vector{b};
  const Area both{std::min(a.X1, b.X1), std::min(a.Y1, b.Y1), std::max(a.X2, b.X2), std::max(a.Y2, b.Y2)};
  auto size = [](const Area& r) { return (r.X2 - r.X1 + 1) * (r.Y2 - r.Y1 + 1); };
  // Two whole arrows cover 352 pixels, so the limit is 704: a move of 5 to the right needs 16 x 16
  // = 256 and gives one area, a move of 100 needs 111 x 16 = 1776 and gives two.
  if (size(both) <= 2 * (size(a) + size(b))) return {both};
  return {a, b};
}

// Both frames hold one byte per pixel without gaps between rows. Rows are taken from top to
// bottom, which is why an area can grow by just moving its Y2 down. Grown areas are not merged
// with each other and may overlap.
std::vector<Area> ChangedAreas(const uint8_t* now, const uint8_t* before) {
  std::vector<Area> areas;
  // A piece of a row joins an area that ended a few rows above and lies beside it.
  auto add = [&areas](const Area& piece) {
    for (Area& run : areas) {
      if (piece.Y1 - run.Y2 > JoinRows || piece.X1 > run.X2 + JoinColumns || piece.X2 < run.X1 - JoinColumns) continue;
      run.X1 = std::min(run.X1, piece.X1);
      run.X2 = std::max(run.X2, piece.X2);
      run.Y2 = piece.Y2;
      return;
    }
    if (static_cast<int>(areas.size()) < MaxAreas) {
      areas.push_back(piece);
      return;
    }
    // With the list full, the last area stretches over the piece, so no change is lost, though
    // unchanged pixels may be included.
    Area& last = areas.back();
    last = Area{std::min(last.X1, piece.X1), last.Y1, std::max(last.X2, piece.X2), piece.Y2};
  };
  for (int y = 0; y < ScreenHeight; ++y) {
    const uint8_t* a = now + static_cast<size_t>(y) * ScreenWidth;
    const uint8_t* b = before + static_cast<size_t>(y) * ScreenWidth;
    if (std::memcmp(a, b, ScreenWidth) == 0) continue;
    // The row's changes in pieces, split where JoinColumns or more pixels in a row are the same;
    // looked at eight pixels at a time, the ends exact.
    int x = 0;
    for (;;) {
      while (x < ScreenWidth && Eight(a + x) == Eight(b + x)) x += 8;
      if (x == ScreenWidth) break;
      // This scan needs no bound, as the block of eight is known to differ; the same holds for the
      // one back from last.
      int first = x;
      while (a[first] == b[first]) ++first;
      int lastEight = x, same = 0;
      // Only whole equal blocks count: three in a row reach 24 and end the piece, and x already
      // stands beyond them.
      for (x += 8; x < ScreenWidth && same < JoinColumns; x += 8) {
        if (Eight(a + x) != Eight(b + x)) {
          lastEight = x;
          same = 0;
        } else {
          same += 8;
        }
      }
      int last = lastEight + 7;
      while (a[last] == b[last]) --last;
      add(Area{first, y, last, y});
    }
  }
  return areas;
}

void DrawArea(const uint8_t* frame, const Area& where, const Cursor& c, const uint32_t (&palette)[16],
              const Target& t) {
  const Area a = Clip(where);
  if (a.Empty()) return;
  // Scale is not used when both tables are given.
  if (t.Columns && t.Rows) {
    DrawSharp(frame, a, c, palette, t);
    return;
  }
  const int s = t.Scale;
  const size_t width = static_cast<size_t>(a.X2 - a.X1 + 1) * s;
  for (int y = a.Y1; y <= a.Y2; ++y) {
    uint32_t* row = t.Pixels + static_cast<std::ptrdiff_t>(y) * s * t.Pitch + static_cast<std::ptrdiff_t>(a.X1) * s;
    const uint8_t* from = frame + static_cast<size_t>(y) * ScreenWidth;
    uint32_t* out = row;
    for (int x = a.X1; x <= a.X2; ++x) {
      const uint32_t colour = palette[from[x] & 15];
      for (int i = 0; i < s; ++i) *out++ = colour;
    }
    // The cursor has to go into the first window row before that row is copied for the rest of the
    // scale.
    const int dy = y - c.Y;
    if (c.Shown && dy >= 0 && dy < mousedriver::CursorHeight) {
      for (int x = std::max(a.X1, c.X); x <= std::min(a.X2, c.X + mousedriver::CursorWidth - 1); ++x) {
        const uint8_t under = from[x] & 15, seen = mousedriver::CursorPixel(x - c.X, dy, under);
        if (seen == under) continue;
        uint32_t* at = row + static_cast<std::ptrdiff_t>(x - a.X1) * s;
        for (int i = 0; i < s; ++i) at[i] = palette[seen];
      }
    }
    for (int i = 1; i < s; ++i)
      std::memcpy(row + static_cast<std::ptrdiff_t>(i) * t.Pitch, row, width * sizeof(uint32_t));
  }
}

Shown Wanted() {
  Shown wanted;
  wanted.FrameVersion = FrameVersion();
  wanted.Pointer.Shown = mousedriver::CursorShown();
  // A hidden pointer is recorded at 0, 0, so moving it while hidden does not make two records
  // differ.
  wanted.Pointer.X = wanted.Pointer.Shown ? mousedriver::CursorX() : 0;
  wanted.Pointer.Y = wanted.Pointer.Shown ? mousedriver::CursorY() : 0;
  wanted.Valid = true;
  return wanted;
}

// A record that is not valid differs from everything, itself included, which forces a redraw.
bool Differs(const Shown& a, const Shown& b) {
  return !a.Valid || !b.Valid || a.FrameVersion != b.FrameVersion || !(a.Pointer == b.Pointer);
}

// True only for the step from shown to hidden over an unchanged frame; a cursor that moved, or was
// hidden already, does not count.
bool OnlyCursorHidden(const Shown& now, const Shown& before) {
  return now.Valid && before.Valid && now.FrameVersion == before.FrameVersion && !now.Pointer.Shown &&
         before.Pointer.Shown;
}

}  // namespace platform::windowframe
