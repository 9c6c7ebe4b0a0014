// The canvas: the 640 x 480 framebuffer scaled by whole numbers into the canvas's device pixels,
// letter-boxed (or in the sharp mode, ?scale=sharp or F11, as large as fits, by a fraction), with the mouse cursor
// drawn over it as the mouse driver drew it. Only the areas that changed since the last present are drawn and handed to
// the canvas; the browser shows them with its next frame.
#include <emscripten.h>

#include <cstring>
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
// Hands an area of the pixels to the canvas.
EM_JS(void, PutArea, (const uint32_t* pixels, int width, int height, int x, int y, int w, int h),
      { Module.web.putArea(HEAPU8, pixels, width, height, x, y, w, h); });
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
std::vector<uint32_t> Pixels;  // the canvas's, RGBA in memory order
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
  target.Pitch = Width;
  target.Scale = View.Scale;
  if (View.Width) {
    target.Columns = &Columns;
    target.Rows = &Rows;
  }
  target.Pixels = Pixels.data() + static_cast<std::ptrdiff_t>(View.Y) * Width + View.X;
  return target;
}

void Put(const Area& area) {
  const windowframe::Span across =
      windowframe::WindowSpan(area.X1, area.X2, View.Scale, View.Width ? &Columns : nullptr);
  const windowframe::Span down = windowframe::WindowSpan(area.Y1, area.Y2, View.Scale, View.Width ? &Rows : nullptr);
  PutArea(Pixels.data(), Width, Height, View.X + across.First, View.Y + down.First, across.Count, down.Count);
}

void DrawAll(const Shown& wanted) {
  std::fill(Pixels.begin(), Pixels.end(), Palette[0]);
  std::memcpy(ShownFrame, FrameBuffer(), sizeof ShownFrame);
  windowframe::DrawArea(ShownFrame, Area{0, 0, ScreenWidth - 1, ScreenHeight - 1}, wanted.Pointer, Palette, Into());
  PutArea(Pixels.data(), Width, Height, 0, 0, Width, Height);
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
  if (cleared || width != Width || height != Height || SharpChanged) {
    Width = width;
    Height = height;
    Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    View = windowinput::ViewportFor(Width, Height, Sharp);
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
