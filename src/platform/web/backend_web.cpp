// The canvas: the 640 x 480 framebuffer scaled by whole numbers into the canvas's device pixels,
// letter-boxed (or in the sharp mode, ?scale=sharp or F11, as large as fits, by a fraction), with the mouse cursor
// drawn over it as the mouse driver drew it. Only the areas that changed since the last present are drawn and handed to
// the canvas; the browser shows them with its next frame.
#include <emscripten.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/graph.h"
#include "platform/mousedriver.h"
#include "platform/screen/windowframe.h"
#include "platform/screen/windowinput.h"
#include "platform/vga.h"
#include "platform/web/backend_web_internal.h"

namespace platform::web {

namespace {

using windowframe::Area;
using windowframe::Cursor;
using windowframe::Differs;
using windowframe::OnlyCursorHidden;
using windowframe::Shown;
using windowframe::Wanted;

// Sizes the canvas's pixels to its place on the page (never below the screen's size); true when
// they changed, which clears them.
EM_JS(int, FitCanvas, (int* width, int* height), { return Module.web.fitCanvas(HEAP32, width, height); });
// Hands an area of the picture's pixels (width x height) to the canvas, enlarged Scale times, the picture's top left
// corner at left, top.
EM_JS(void, PutArea,
      (const uint32_t* pixels, int width, int height, int left, int top, int x, int y, int w, int h, int scale),
      { Module.web.putArea(HEAPU8, pixels, width, height, left, top, x, y, w, h, scale); });
// Fills the canvas around the picture with an RGBA colour.
EM_JS(void, FillAround, (int left, int top, int width, int height, uint32_t rgba),
      { Module.web.fillAround(left, top, width, height, rgba); });
EM_JS(void, Presented, (), { Module.web.presented(); });
// Whether the page's address asks for the sharp mode.
EM_JS(int, AskedSharp, (), { return Module.web.askedSharp() ? 1 : 0; });
// The canvas's pixel under a point of the page.
EM_JS(void, CanvasPoint, (double clientX, double clientY, int* x, int* y),
      { Module.web.canvasPoint(HEAP32, clientX, clientY, x, y); });
EM_JS(int, HasCanvas, (), { return Module.web && Module.web.hasCanvas() ? 1 : 0; });
EM_JS(void, ShowTitle, (const char* name), { Module.web.title(UTF8ToString(name)); });

bool Open = false;
int Width = 0, Height = 0;
// The picture's, RGBA in memory order: at a whole-number scale the screen's, one pixel each, which
// the canvas enlarges (the same pixels, a quarter of the work at scale 2 or less); in the sharp mode
// the picture's own. Left as allocated: every pixel is drawn before it is shown.
std::unique_ptr<uint32_t[]> Pixels;
int PixelsWidth = 0, PixelsHeight = 0;
// The canvas's pixels were just reset, which leaves them opaque black: the colour around the picture.
bool CanvasCleared = false;
windowinput::Viewport View;
bool Sharp = false, SharpChanged = false;
windowframe::SharpAxis Columns, Rows;  // for View, in the sharp mode
uint32_t Palette[16];

Shown OnScreen;
uint8_t ShownFrame[ScreenHeight * ScreenWidth];

void MapPalette() {
  for (int i = 0; i < 16; ++i) {
    Palette[i] = 0xFF000000u | static_cast<uint32_t>(vga::Blue(i)) << 16 | static_cast<uint32_t>(vga::Green(i)) << 8 |
                 static_cast<uint32_t>(vga::Red(i));
  }
}

windowframe::Target Into() {
  windowframe::Target target;
  target.Pitch = PixelsWidth;
  target.Scale = View.Width ? View.Scale : 1;
  if (View.Width) {
    target.Columns = &Columns;
    target.Rows = &Rows;
  }
  target.Pixels = Pixels.get();
  return target;
}

void Put(const Area& area) {
  if (!View.Width) {
    PutArea(Pixels.get(), PixelsWidth, PixelsHeight, View.X, View.Y, area.X1, area.Y1, area.X2 - area.X1 + 1,
            area.Y2 - area.Y1 + 1, View.Scale);
    return;
  }
  const windowframe::Span across =
      windowframe::WindowSpan(area.X1, area.X2, View.Scale, View.Width ? &Columns : nullptr);
  const windowframe::Span down = windowframe::WindowSpan(area.Y1, area.Y2, View.Scale, View.Width ? &Rows : nullptr);
  PutArea(Pixels.get(), PixelsWidth, PixelsHeight, View.X, View.Y, across.First, down.First, across.Count, down.Count,
          1);
}

void DrawAll(const Shown& wanted) {
  if (!CanvasCleared || Palette[0] != 0xFF000000u)
    FillAround(View.X, View.Y, windowinput::PictureWidth(View), windowinput::PictureHeight(View), Palette[0]);
  CanvasCleared = false;
  std::memcpy(ShownFrame, FrameBuffer(), sizeof ShownFrame);
  windowframe::DrawArea(ShownFrame, Area{0, 0, ScreenWidth - 1, ScreenHeight - 1}, wanted.Pointer, Palette, Into());
  PutArea(Pixels.get(), PixelsWidth, PixelsHeight, View.X, View.Y, 0, 0, PixelsWidth, PixelsHeight,
          View.Width ? 1 : View.Scale);
}

void DrawChanges(const Shown& wanted) {
  std::vector<Area> areas;
  if (wanted.FrameVersion != OnScreen.FrameVersion) {
    areas = windowframe::ChangedAreas(FrameBuffer(), ShownFrame);
    std::memcpy(ShownFrame, FrameBuffer(), sizeof ShownFrame);
  }
  for (const Area& area : windowframe::CursorChange(OnScreen.Pointer, wanted.Pointer)) areas.push_back(area);
  const windowframe::Target target = Into();
  for (const Area& area : areas) {
    windowframe::DrawArea(ShownFrame, area, wanted.Pointer, Palette, target);
    Put(area);
  }
}

// The canvas as it is now on the page.
void Measure() {
  int width = 0, height = 0;
  const bool cleared = FitCanvas(&width, &height);
  CanvasCleared = CanvasCleared || cleared;
  if (cleared || width != Width || height != Height || SharpChanged) {
    Width = width;
    Height = height;
    View = windowinput::ViewportFor(Width, Height, Sharp);
    const int pixelsWidth = View.Width ? View.Width : ScreenWidth;
    const int pixelsHeight = View.Width ? View.Height : ScreenHeight;
    if (pixelsWidth != PixelsWidth || pixelsHeight != PixelsHeight) {
      PixelsWidth = pixelsWidth;
      PixelsHeight = pixelsHeight;
      Pixels.reset(new uint32_t[static_cast<size_t>(PixelsWidth) * static_cast<size_t>(PixelsHeight)]);
    }
    if (View.Width) {
      Columns = windowframe::SharpScaling(ScreenWidth, View.Width);
      Rows = windowframe::SharpScaling(ScreenHeight, View.Height);
    }
    SharpChanged = false;
    OnScreen.Valid = false;
  }
}

}  // namespace

void Present() {
  if (!Open || !GraphicsActive()) return;
  Measure();
  const Shown wanted = Wanted();
  if (!Differs(wanted, OnScreen)) return;
  if (OnScreen.Valid) {
    DrawChanges(wanted);
  } else {
    DrawAll(wanted);
  }
  OnScreen = wanted;
  Presented();
}

bool Unshown() {
  const Shown wanted = Wanted();
  return Open && GraphicsActive() && Differs(wanted, OnScreen) && !OnlyCursorHidden(wanted, OnScreen);
}

void ToggleSharp() {
  Sharp = !Sharp;
  SharpChanged = true;
}

bool ScreenPoint(double clientX, double clientY, int& x, int& y) {
  if (!Width) Measure();
  int canvasX = 0, canvasY = 0;
  CanvasPoint(clientX, clientY, &canvasX, &canvasY);
  windowinput::ToScreen(View, canvasX, canvasY, x, y);
  return windowinput::InPicture(View, canvasX, canvasY);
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
  Sharp = AskedSharp() != 0;
  SharpChanged = true;
  Measure();
  return grOk;
}

void CloseGraphics() {
  Present();
  Open = false;
  StopListeningToMouse();
}

// The page has the icon of its own files.
void ShowAppIcon(const uint8_t*) {}

// In the page's title, as a window shows it in its own.
void ShowSetName(std::string_view name) {
  std::string shown;
  for (char c : name) shown += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  ShowTitle(shown.c_str());
}

// A page cannot move the user's pointer; the driver's cursor has moved all the same.
void WarpPointer(int, int) {}

}  // namespace platform::backend
