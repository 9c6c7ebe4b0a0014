/*
 * Works out which parts of the screen differ between two frames or two cursor states, and paints
 * such a part, magnified, into a buffer of 32-bit pixels. ChangedAreas and CursorChange give
 * rectangles whose corners are both included; DrawArea takes one of these with the frame's palette
 * indexes. The cursor is laid over the target only, not the frame, so its movement needs areas of
 * its own.
 */
#include "services/platform/window/windowframe.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "services/platform/graph.h"
#include "services/platform/mousedriver.h"

namespace platform::windowframe {

namespace {

// Rows this close together go in one area: one request to the window system is worth more than
// the few unchanged rows sent with it.
constexpr int JoinRows = 4;

Area Clip(Area A) {
  A.X1 = std::max(A.X1, 0);
  A.Y1 = std::max(A.Y1, 0);
  A.X2 = std::min(A.X2, ScreenWidth - 1);
  A.Y2 = std::min(A.Y2, ScreenHeight - 1);
  return A;
}

}  // namespace

Area CursorArea(const Cursor& C) {
  if (!C.Shown) return Area{};
  return Clip(Area{C.X, C.Y, C.X + mousedriver::CursorWidth - 1, C.Y + mousedriver::CursorHeight - 1});
}

std::vector<Area> CursorChange(const Cursor& Before, const Cursor& Now) {
  if (Before == Now) return {};
  const Area A = CursorArea(Before), B = CursorArea(Now);
  // A cursor with nothing on the screen needs no painting, so only the other area is returned, if
  // there is one.
  if (A.Empty() || B.Empty()) return B.Empty() ? (A.Empty() ? std::vector<Area>{} : std::vector{A}) : std::vector{B};
  const Area Both{std::min(A.X1, B.X1), std::min(A.Y1, B.Y1), std::max(A.X2, B.X2), std::max(A.Y2, B.Y2)};
  auto Size = [](const Area& R) { return (R.X2 - R.X1 + 1) * (R.Y2 - R.Y1 + 1); };
  // One rectangle is used while it covers at most twice the pixels of the two apart: two 10 by 10
  // areas allow a union of 400.
  if (Size(Both) <= 2 * (Size(A) + Size(B))) return {Both};
  return {A, B};
}

std::vector<Area> ChangedAreas(const uint8_t* Now, const uint8_t* Before) {
  std::vector<Area> Areas;
  for (int y = 0; y < ScreenHeight; ++y) {
    const uint8_t* A = Now + static_cast<size_t>(y) * ScreenWidth;
    const uint8_t* B = Before + static_cast<size_t>(y) * ScreenWidth;
    if (std::memcmp(A, B, ScreenWidth) == 0) continue;
    // The memcmp found a difference in this row, so both scans stop inside it without a bounds
    // test.
    int First = 0, Last = ScreenWidth - 1;
    while (A[First] == B[First]) ++First;
    while (A[Last] == B[Last]) --Last;
    // After row 10, row 14 still joins (14 - 10 = 4) and row 15 starts a new area. Once there are
    // MaxAreas, the last one stretches over later changes, so none is lost.
    if (!Areas.empty() && (y - Areas.back().Y2 <= JoinRows || static_cast<int>(Areas.size()) == MaxAreas)) {
      Area& Run = Areas.back();
      Run.X1 = std::min(Run.X1, First);
      Run.X2 = std::max(Run.X2, Last);
      Run.Y2 = y;
    } else {
      Areas.push_back(Area{First, y, Last, y});
    }
  }
  return Areas;
}

void DrawArea(const uint8_t* Frame, const Area& Where, const Cursor& C, const uint32_t (&Palette)[16],
              const Target& T) {
  const Area A = Clip(Where);
  if (A.Empty()) return;
  const int S = T.Scale;
  const size_t Width = static_cast<size_t>(A.X2 - A.X1 + 1) * S;
  for (int y = A.Y1; y <= A.Y2; ++y) {
    // Pitch counts pixels, not bytes, since it is added to a uint32_t pointer.
    uint32_t* Row = T.Pixels + static_cast<std::ptrdiff_t>(y) * S * T.Pitch + static_cast<std::ptrdiff_t>(A.X1) * S;
    const uint8_t* From = Frame + static_cast<size_t>(y) * ScreenWidth;
    uint32_t* Out = Row;
    for (int x = A.X1; x <= A.X2; ++x) {
      const uint32_t Colour = Palette[From[x] & 15];
      for (int i = 0; i < S; ++i) *Out++ = Colour;
    }
    // The cursor goes into the first magnified row before the copies below are made, so they carry
    // it too.
    const int dy = y - C.Y;
    if (C.Shown && dy >= 0 && dy < mousedriver::CursorHeight) {
      for (int x = std::max(A.X1, C.X); x <= std::min(A.X2, C.X + mousedriver::CursorWidth - 1); ++x) {
        const uint8_t under = From[x] & 15, seen = mousedriver::CursorPixel(x - C.X, dy, under);
        if (seen == under) continue;
        uint32_t* At = Row + static_cast<std::ptrdiff_t>(x - A.X1) * S;
        for (int i = 0; i < S; ++i) At[i] = Palette[seen];
      }
    }
    for (int i = 1; i < S; ++i)
      std::memcpy(Row + static_cast<std::ptrdiff_t>(i) * T.Pitch, Row, Width * sizeof(uint32_t));
  }
}

}  // namespace platform::windowframe
