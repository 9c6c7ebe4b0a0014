// The window: the 640 x 480 framebuffer shown in a resizable window, scaled by whole numbers and
// letter-boxed, with the mouse cursor drawn over a copy of the frame.
//
// SDL's default renderer loads a software OpenGL into the process (tens of megabytes, dozens of
// threads) only to copy one small picture a frame; the plain software renderer does the same job
// in a fraction of that, so that is the one we ask for.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "services/platform/backend.h"
#include "services/platform/backend_sdl_internal.h"
#include "services/platform/graph.h"
#include "services/platform/mousedriver.h"
#include "services/platform/vga.h"

namespace platform::sdl {

namespace {

SDL_Window* Window = nullptr;
SDL_Renderer* Renderer = nullptr;
SDL_Texture* Texture = nullptr;
Uint32 Palette[16];

// What the window shows now, so that an unchanged frame is not shown again.
struct Shown {
  uint64_t FrameVersion = ~uint64_t{0};
  bool Cursor = false;
  int CursorX = 0, CursorY = 0;
  bool Valid = false;  // false: the window needs drawing whatever changed
};
Shown OnScreen;
Uint64 LastPresent = 0;   // performance counter
Uint64 RefreshTicks = 0;  // one display refresh in performance counter ticks

// The arrow cursor, hot spot at its tip (top left): '#' black outline, '.' white.
constexpr int ArrowWidth = 11;
constexpr const char* Arrow[] = {
    "#          ", "##         ", "#.#        ", "#..#       ", "#...#      ", "#....#     ",
    "#.....#    ", "#......#   ", "#.......#  ", "#........# ", "#.....#####", "#..#..#    ",
    "#.# #..#   ", "##  #..#   ", "#    #..#  ", "     #..#  ", "      ##   ",
};

bool IsRealDisplay(const char* Driver) {
  // With no display to reach SDL quietly falls back to drivers that show nothing.
  return Driver && std::strcmp(Driver, "offscreen") != 0 && std::strcmp(Driver, "dummy") != 0;
}

void SetHints() {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_APP_NAME, "Tessera");
  // Interrupt and terminate signals end the program as they end any other; SDL would turn them
  // into close requests, which here only open the quit box.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The close request reaches us as SDL_QUIT, whatever the environment says.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "1");
  // A small editor window has no business switching off the desktop's compositor, nor keeping
  // the screen saver away while the user is elsewhere.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

// The largest whole-number scale at which the window fits the usable part of the display,
// leaving room for a title bar.
int InitialScale() {
  constexpr int TitleBarRoom = 32;
  SDL_Rect Usable;
  if (SDL_GetDisplayUsableBounds(0, &Usable) != 0) return 1;
  int Scale = std::min(Usable.w / ScreenWidth, (Usable.h - TitleBarRoom) / ScreenHeight);
  return std::max(Scale, 1);
}

void MeasureRefresh() {
  SDL_DisplayMode Mode;
  int Hz = SDL_GetCurrentDisplayMode(0, &Mode) == 0 && Mode.refresh_rate > 0 ? Mode.refresh_rate : 60;
  RefreshTicks = SDL_GetPerformanceFrequency() / static_cast<Uint64>(Hz);
}

void MapPalette(Uint32 Format) {
  SDL_PixelFormat* Pixels = SDL_AllocFormat(Format);
  for (int i = 0; i < 16; ++i) {
    Palette[i] = Pixels ? SDL_MapRGB(Pixels, vga::Red(i), vga::Green(i), vga::Blue(i)) : 0xFF000000u | vga::Palette[i];
  }
  SDL_FreeFormat(Pixels);
}

// The texture in the window's own pixel format, so showing it is a plain copy.
Uint32 TextureFormat() {
  Uint32 Format = SDL_GetWindowPixelFormat(Window);
  bool Plain32 = Format != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(Format) == 4 &&
                 !SDL_ISPIXELFORMAT_INDEXED(Format) && !SDL_ISPIXELFORMAT_FOURCC(Format);
  return Plain32 ? Format : Uint32{SDL_PIXELFORMAT_ARGB8888};
}

void CopyFrame(Uint32* Pixels, int Pitch) {
  const uint8_t* Frame = FrameBuffer();
  for (int y = 0; y < ScreenHeight; ++y) {
    Uint32* Row = Pixels + static_cast<size_t>(y) * (Pitch / 4);
    const uint8_t* From = Frame + static_cast<size_t>(y) * ScreenWidth;
    for (int x = 0; x < ScreenWidth; ++x) Row[x] = Palette[From[x] & 15];
  }
}

void DrawCursor(Uint32* Pixels, int Pitch, int HotX, int HotY) {
  int Rows = static_cast<int>(std::size(Arrow));
  for (int dy = 0; dy < Rows; ++dy) {
    int y = HotY + dy;
    if (y >= ScreenHeight) break;
    Uint32* Row = Pixels + static_cast<size_t>(y) * (Pitch / 4);
    for (int dx = 0; dx < ArrowWidth && HotX + dx < ScreenWidth; ++dx) {
      char Dot = Arrow[dy][dx];
      if (Dot != ' ') Row[HotX + dx] = Palette[Dot == '#' ? 0 : 15];
    }
  }
}

Shown Wanted() {
  Shown W;
  W.FrameVersion = FrameVersion();
  W.Cursor = mousedriver::CursorShown();
  W.CursorX = W.Cursor ? mousedriver::CursorX() : 0;
  W.CursorY = W.Cursor ? mousedriver::CursorY() : 0;
  W.Valid = true;
  return W;
}

bool Differs(const Shown& A, const Shown& B) {
  return !A.Valid || !B.Valid || A.FrameVersion != B.FrameVersion || A.Cursor != B.Cursor || A.CursorX != B.CursorX ||
         A.CursorY != B.CursorY;
}

// The program hides the cursor before it draws: a cursor that has only gone away is not worth
// a present of its own, the drawing that follows is.
bool OnlyCursorHidden(const Shown& Now, const Shown& Before) {
  return Now.Valid && Before.Valid && Now.FrameVersion == Before.FrameVersion && !Now.Cursor && Before.Cursor;
}

// The picture fills the window: no letter-box bars to clear.
bool FillsWindow() {
  int Width, Height;
  if (SDL_GetRendererOutputSize(Renderer, &Width, &Height) != 0) return false;
  int Scale = std::max(1, std::min(Width / ScreenWidth, Height / ScreenHeight));
  return Width == ScreenWidth * Scale && Height == ScreenHeight * Scale;
}

void Draw(const Shown& W) {
  void* Locked;
  int Pitch;
  if (SDL_LockTexture(Texture, nullptr, &Locked, &Pitch) != 0) return;
  auto* Pixels = static_cast<Uint32*>(Locked);
  CopyFrame(Pixels, Pitch);
  if (W.Cursor) DrawCursor(Pixels, Pitch, W.CursorX, W.CursorY);
  SDL_UnlockTexture(Texture);
  if (!FillsWindow()) {
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);  // the letter-box bars
    SDL_RenderClear(Renderer);
  }
  SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
  SDL_RenderPresent(Renderer);
}

void Show(const Shown& W) {
  Draw(W);
  OnScreen = W;
  LastPresent = SDL_GetPerformanceCounter();
  TracePresent(W.FrameVersion);
}

void DestroyWindow() {
  if (Texture) SDL_DestroyTexture(Texture);
  if (Renderer) SDL_DestroyRenderer(Renderer);
  if (Window) SDL_DestroyWindow(Window);
  Texture = nullptr;
  Renderer = nullptr;
  Window = nullptr;
  OnScreen = Shown{};
}

}  // namespace

void Present() {
  if (!Window || !GraphicsActive()) return;
  Shown W = Wanted();
  if (Differs(W, OnScreen)) Show(W);
}

void PresentDrawing() {
  if (!Window || !GraphicsActive()) return;
  Shown W = Wanted();
  if (Differs(W, OnScreen) && !OnlyCursorHidden(W, OnScreen)) Show(W);
}

void PresentIfDue() {
  if (Window && SDL_GetPerformanceCounter() - LastPresent >= RefreshTicks) PresentDrawing();
}

void Invalidate() { OnScreen.Valid = false; }

}  // namespace platform::sdl

namespace platform::backend {

using namespace platform::sdl;

bool VideoPresent() {
  static int Answer = -1;
  if (Answer >= 0) return Answer == 1;
  OpenTrace();
  SetHints();
  Answer = 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  if (!IsRealDisplay(SDL_GetCurrentVideoDriver())) {
    SDL_Quit();
    return false;
  }
  std::atexit(SDL_Quit);
  Answer = 1;
  return true;
}

// A window or renderer that cannot be had is a general graphics error (grError); a screen
// texture that cannot be had is the driver lacking memory for its screen (grNoLoadMem).
int16_t OpenGraphics() {
  if (!VideoPresent()) return grNotDetected;
  int Scale = InitialScale();
  Window = SDL_CreateWindow("Tessera", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * Scale,
                            ScreenHeight * Scale, SDL_WINDOW_RESIZABLE);
  if (Window) Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
  if (!Renderer) {
    DestroyWindow();
    return grError;
  }
  Uint32 Format = TextureFormat();
  Texture = SDL_CreateTexture(Renderer, Format, SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight);
  if (!Texture) {
    DestroyWindow();
    return grNoLoadMem;
  }
  SDL_SetWindowMinimumSize(Window, ScreenWidth, ScreenHeight);
  SDL_RenderSetLogicalSize(Renderer, ScreenWidth, ScreenHeight);
  SDL_RenderSetIntegerScale(Renderer, SDL_TRUE);
  SDL_ShowCursor(SDL_DISABLE);  // ours is drawn into the frame, as the mouse driver's was
  SDL_StartTextInput();
  MapPalette(Format);
  MeasureRefresh();
  // Black at once, rather than whatever the window system leaves in a new window.
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Renderer);
  SDL_RenderPresent(Renderer);
  return grOk;
}

void CloseGraphics() {
  Present();
  DestroyWindow();
}

bool MousePresent() { return true; }

// Only while the pointer is over our window: moving it elsewhere would take it from whatever the
// user is doing in another window. The driver's position has moved in any case.
void WarpPointer(int x, int y) {
  if (!Window || SDL_GetMouseFocus() != Window) return;
  int WindowX, WindowY;
  // Aim at the middle of the logical pixel, so that the position read back is the same one.
  SDL_RenderLogicalToWindow(Renderer, x + 0.5f, y + 0.5f, &WindowX, &WindowY);
  SDL_WarpMouseInWindow(Window, WindowX, WindowY);
}

}  // namespace platform::backend
