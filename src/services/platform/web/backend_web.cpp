// The canvas: the 640 x 480 framebuffer scaled by whole numbers into the canvas's device pixels,
// letter-boxed, with the mouse cursor drawn over it as the mouse driver drew it. Only the areas
// that changed since the last present are drawn and handed to the canvas; the browser shows them
// with its next frame.
#include <emscripten.h>

#include <cstring>
#include <vector>

#include "services/platform/backend.h"
#include "services/platform/graph.h"
#include "services/platform/mousedriver.h"
#include "services/platform/vga.h"
#include "services/platform/web/backend_web_internal.h"
#include "services/platform/window/windowframe.h"
#include "services/platform/window/windowinput.h"

namespace platform::web {

namespace {

using windowframe::Area;
using windowframe::Cursor;

// Sizes the canvas's pixels to its place on the page (never below the screen's size); true when
// they changed, which clears them.
EM_JS(int, FitCanvas, (int* width, int* height), { return Module.web.fitCanvas(HEAP32, width, height); });
// Hands an area of the pixels to the canvas.
EM_JS(void, PutArea, (const uint32_t* pixels, int width, int height, int x, int y, int w, int h),
      { Module.web.putArea(HEAPU8, pixels, width, height, x, y, w, h); });
EM_JS(void, Presented, (), { Module.web.presented(); });
// The canvas's pixel under a point of the page.
EM_JS(void, CanvasPoint, (double clientX, double clientY, int* x, int* y),
      { Module.web.canvasPoint(HEAP32, clientX, clientY, x, y); });
EM_JS(int, HasCanvas, (), { return Module.web && Module.web.hasCanvas() ? 1 : 0; });

bool Open = false;
int Width = 0, Height = 0;
std::vector<uint32_t> Pixels;  // the canvas's, RGBA in memory order
windowinput::Viewport View;
uint32_t Palette[16];

struct Shown {
  uint64_t FrameVersion = 0;
  Cursor Pointer;
  bool Valid = false;  // false: the whole canvas needs drawing
};
Shown OnScreen;
uint8_t ShownFrame[ScreenHeight * ScreenWidth];

void MapPalette() {
  for (int i = 0; i < 16; ++i) {
    Palette[i] = 0xFF000000u | static_cast<uint32_t>(vga::Blue(i)) << 16 | static_cast<uint32_t>(vga::Green(i)) << 8 |
                 static_cast<uint32_t>(vga::Red(i));
  }
}

Shown Wanted() {
  Shown W;
  W.FrameVersion = FrameVersion();
  W.Pointer.Shown = mousedriver::CursorShown();
  W.Pointer.X = W.Pointer.Shown ? mousedriver::CursorX() : 0;
  W.Pointer.Y = W.Pointer.Shown ? mousedriver::CursorY() : 0;
  W.Valid = true;
  return W;
}

bool Differs(const Shown& A, const Shown& B) {
  return !A.Valid || !B.Valid || A.FrameVersion != B.FrameVersion || !(A.Pointer == B.Pointer);
}

windowframe::Target Into() {
  windowframe::Target T;
  T.Pitch = Width;
  T.Scale = View.Scale;
  T.Pixels = Pixels.data() + static_cast<std::ptrdiff_t>(View.Y) * Width + View.X;
  return T;
}

void Put(const Area& A) {
  PutArea(Pixels.data(), Width, Height, View.X + A.X1 * View.Scale, View.Y + A.Y1 * View.Scale,
          (A.X2 - A.X1 + 1) * View.Scale, (A.Y2 - A.Y1 + 1) * View.Scale);
}

void DrawAll(const Shown& W) {
  std::fill(Pixels.begin(), Pixels.end(), Palette[0]);
  std::memcpy(ShownFrame, FrameBuffer(), sizeof ShownFrame);
  windowframe::DrawArea(ShownFrame, Area{0, 0, ScreenWidth - 1, ScreenHeight - 1}, W.Pointer, Palette, Into());
  PutArea(Pixels.data(), Width, Height, 0, 0, Width, Height);
}

void DrawChanges(const Shown& W) {
  std::vector<Area> Areas;
  if (W.FrameVersion != OnScreen.FrameVersion) {
    Areas = windowframe::ChangedAreas(FrameBuffer(), ShownFrame);
    std::memcpy(ShownFrame, FrameBuffer(), sizeof ShownFrame);
  }
  for (const Area& A : windowframe::CursorChange(OnScreen.Pointer, W.Pointer)) Areas.push_back(A);
  const windowframe::Target T = Into();
  for (const Area& A : Areas) {
    windowframe::DrawArea(ShownFrame, A, W.Pointer, Palette, T);
    Put(A);
  }
}

// The canvas as it is now on the page.
void Measure() {
  int W = 0, H = 0;
  const bool Cleared = FitCanvas(&W, &H);
  if (Cleared || W != Width || H != Height) {
    Width = W;
    Height = H;
    Pixels.assign(static_cast<size_t>(W) * static_cast<size_t>(H), Palette[0]);
    View = windowinput::ViewportFor(Width, Height);
    OnScreen.Valid = false;
  }
}

}  // namespace

void Present() {
  if (!Open || !GraphicsActive()) return;
  Measure();
  const Shown W = Wanted();
  if (!Differs(W, OnScreen)) return;
  if (OnScreen.Valid) {
    DrawChanges(W);
  } else {
    DrawAll(W);
  }
  OnScreen = W;
  Presented();
}

bool ScreenPoint(double ClientX, double ClientY, int& X, int& Y) {
  if (!Width) Measure();
  int CanvasX = 0, CanvasY = 0;
  CanvasPoint(ClientX, ClientY, &CanvasX, &CanvasY);
  windowinput::ToScreen(View, CanvasX, CanvasY, X, Y);
  return windowinput::InPicture(View, CanvasX, CanvasY);
}

}  // namespace platform::web

namespace platform::backend {

using namespace platform::web;

bool VideoPresent() { return HasCanvas(); }

int16_t OpenGraphics() {
  if (!VideoPresent()) return grNotDetected;
  MapPalette();
  ListenForInput();
  Open = true;
  OnScreen = Shown{};
  Measure();
  return grOk;
}

void CloseGraphics() {
  Present();
  Open = false;
}

bool MousePresent() { return true; }

// A page cannot move the user's pointer; the driver's cursor has moved all the same.
void WarpPointer(int, int) {}

}  // namespace platform::backend
