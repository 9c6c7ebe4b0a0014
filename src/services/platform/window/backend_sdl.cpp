// The window: the 640 x 480 framebuffer shown in a resizable window, scaled by whole numbers and
// letter-boxed, with the mouse cursor drawn over it, as the mouse driver drew it.
//
// We draw straight into the window's own pixels and send the window system only the areas that
// changed since the last present: when only the cursor moved, that is the cursor's old and new
// box, and no more often than the display refreshes. A renderer would send the whole scaled
// window each time (and SDL's default one loads a software OpenGL into the process to do it).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "services/platform/backend.h"
#include "services/platform/window/backend_sdl_internal.h"
#include "services/platform/graph.h"
#include "services/platform/mousedriver.h"
#include "services/platform/vga.h"
#include "services/platform/window/desktop.h"
#include "services/platform/window/recording.h"
#include "services/platform/window/windowframe.h"

namespace platform::sdl {

namespace {

using windowframe::Area;
using windowframe::Cursor;

SDL_Window* Window = nullptr;
desktop::Options Asked;  // by the command line
std::string SetName;     // the set's name for the title, empty for none
// The window's pixels when they are not 32-bit: we draw here and SDL converts.
SDL_Surface* Between = nullptr;
windowinput::Viewport View;         // where the screen lies in the window's pixels
windowinput::Viewport PointerView;  // the same in the window's coordinates, which pointer events use
uint32_t Palette[16];

// What the window shows now, so that only what changed is drawn again.
struct Shown {
  uint64_t FrameVersion = 0;
  Cursor Pointer;
  bool Valid = false;  // false: the whole window needs drawing
};
Shown OnScreen;
uint8_t ShownFrame[ScreenHeight * ScreenWidth];
SDL_Surface* ShownSurface = nullptr;  // the window surface the last present drew into
Uint64 LastPresent = 0;               // performance counter
Uint64 RefreshTicks = 0;              // one display refresh in performance counter ticks

bool IsRealDisplay(const char* Driver) {
  // With no display to reach SDL quietly falls back to drivers that show nothing.
  return Driver && std::strcmp(Driver, "offscreen") != 0 && std::strcmp(Driver, "dummy") != 0;
}

void SetHints() {
  // The window's pixels in plain memory shared with the X server, not behind a renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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

// The scale asked for, or the largest whole-number one at which the window fits the usable part
// of the display; a scale asked for that does not fit is said.
int InitialScale() {
  SDL_Rect Usable;
  if (SDL_GetDisplayUsableBounds(0, &Usable) != 0) return Asked.Scale > 0 ? Asked.Scale : 1;
  const int scale = windowinput::OpeningScale(Usable.w, Usable.h, Asked.Scale);
  if (Asked.Scale > scale)
    std::fprintf(stderr, "tessera: scale %d does not fit the display; the window opens at scale %d\n", Asked.Scale,
                 scale);
  return scale;
}

void MeasureRefresh() {
  SDL_DisplayMode Mode;
  int Hz = SDL_GetCurrentDisplayMode(0, &Mode) == 0 && Mode.refresh_rate > 0 ? Mode.refresh_rate : 60;
  RefreshTicks = SDL_GetPerformanceFrequency() / static_cast<Uint64>(Hz);
}

void MapPalette(const SDL_PixelFormat* Format) {
  for (int i = 0; i < 16; ++i) Palette[i] = SDL_MapRGB(Format, vga::Red(i), vga::Green(i), vga::Blue(i));
}

bool Plain32(const SDL_Surface* S) {
  return S->format->BytesPerPixel == 4 && !SDL_ISPIXELFORMAT_INDEXED(S->format->format) &&
         !SDL_ISPIXELFORMAT_FOURCC(S->format->format);
}

// The surface we draw into: the window's own, or the 32-bit one in between.
SDL_Surface* Canvas(SDL_Surface* Surface) {
  if (Plain32(Surface)) {
    if (Between) SDL_FreeSurface(Between);
    Between = nullptr;
    return Surface;
  }
  if (!Between || Between->w != Surface->w || Between->h != Surface->h) {
    if (Between) SDL_FreeSurface(Between);
    Between = SDL_CreateRGBSurfaceWithFormat(0, Surface->w, Surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
  }
  return Between;
}

windowframe::Target TargetIn(SDL_Surface* S) {
  windowframe::Target T;
  T.Pitch = S->pitch / 4;
  T.Scale = View.Scale;
  T.Pixels = static_cast<uint32_t*>(S->pixels) + static_cast<std::ptrdiff_t>(View.Y) * T.Pitch + View.X;
  return T;
}

SDL_Rect WindowRect(const Area& A) {
  return SDL_Rect{View.X + A.X1 * View.Scale, View.Y + A.Y1 * View.Scale, (A.X2 - A.X1 + 1) * View.Scale,
                  (A.Y2 - A.Y1 + 1) * View.Scale};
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

// The program hides the cursor before it draws: a cursor that has only gone away is not worth
// a present of its own, the drawing that follows is.
bool OnlyCursorHidden(const Shown& Now, const Shown& Before) {
  return Now.Valid && Before.Valid && Now.FrameVersion == Before.FrameVersion && !Now.Pointer.Shown &&
         Before.Pointer.Shown;
}

// A pointer moving faster than the display refreshes gets no more presents than the display can
// show: each costs the X server a request of its own.
bool OnlyCursorMoved(const Shown& Now, const Shown& Before) {
  return Now.Valid && Before.Valid && Now.FrameVersion == Before.FrameVersion && Now.Pointer.Shown &&
         Before.Pointer.Shown;
}

// Everything, letter-box bars included. The window pixels sent.
uint64_t DrawAll(SDL_Surface* Surface, SDL_Surface* Into, const Shown& W) {
  View = windowinput::ViewportFor(Surface->w, Surface->h);
  MapPalette(Into->format);
  SDL_FillRect(Into, nullptr, SDL_MapRGB(Into->format, 0, 0, 0));
  std::memcpy(ShownFrame, FrameBuffer(), sizeof ShownFrame);
  windowframe::DrawArea(ShownFrame, Area{0, 0, ScreenWidth - 1, ScreenHeight - 1}, W.Pointer, Palette, TargetIn(Into));
  if (Into != Surface) SDL_BlitSurface(Into, nullptr, Surface, nullptr);
  SDL_UpdateWindowSurface(Window);
  return static_cast<uint64_t>(Surface->w) * static_cast<uint64_t>(Surface->h);
}

// What changed since the last present: the frame's changed areas and the cursor's old and new box.
// The window pixels sent.
uint64_t DrawChanges(SDL_Surface* Surface, SDL_Surface* Into, const Shown& W) {
  std::vector<Area> Areas;
  if (W.FrameVersion != OnScreen.FrameVersion) {
    Areas = windowframe::ChangedAreas(FrameBuffer(), ShownFrame);
    std::memcpy(ShownFrame, FrameBuffer(), sizeof ShownFrame);
  }
  for (const Area& A : windowframe::CursorChange(OnScreen.Pointer, W.Pointer)) Areas.push_back(A);
  if (Areas.empty()) return 0;
  std::vector<SDL_Rect> Rects;
  uint64_t Sent = 0;
  const windowframe::Target T = TargetIn(Into);
  for (const Area& A : Areas) {
    windowframe::DrawArea(ShownFrame, A, W.Pointer, Palette, T);
    Rects.push_back(WindowRect(A));
    Sent += static_cast<uint64_t>(Rects.back().w) * static_cast<uint64_t>(Rects.back().h);
    if (Into != Surface) SDL_BlitSurface(Into, &Rects.back(), Surface, &Rects.back());
  }
  SDL_UpdateWindowSurfaceRects(Window, Rects.data(), static_cast<int>(Rects.size()));
  return Sent;
}

void Show(const Shown& W) {
  // The window system may hand us new pixels at any time (a resize does); then all is drawn anew.
  SDL_Surface* Surface = SDL_GetWindowSurface(Window);
  SDL_Surface* Into = Surface ? Canvas(Surface) : nullptr;
  if (!Into) return;
  if (SDL_MUSTLOCK(Into) && SDL_LockSurface(Into) != 0) return;
  const bool Anew =
      !OnScreen.Valid || Surface != ShownSurface || !(View == windowinput::ViewportFor(Surface->w, Surface->h));
  const uint64_t Sent = Anew ? DrawAll(Surface, Into, W) : DrawChanges(Surface, Into, W);
  if (SDL_MUSTLOCK(Into)) SDL_UnlockSurface(Into);
  ShownSurface = Surface;
  OnScreen = W;
  LastPresent = SDL_GetPerformanceCounter();
  TracePresent(W.FrameVersion, Sent);
}

void MeasureWindow() {
  int Width, Height;
  SDL_GetWindowSize(Window, &Width, &Height);
  PointerView = windowinput::ViewportFor(Width, Height);
}

// "Tessera – NAME", with an en dash where the title can have one.
void ShowTitle() {
  if (!Window) return;
  std::string name;
  for (char c : SetName) name += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  const std::string plain = name.empty() ? "Tessera" : "Tessera - " + name;
  SDL_SetWindowTitle(Window, plain.c_str());
  if (!name.empty()) {
    const std::string dashed = "Tessera \xE2\x80\x93 " + name;
    if (!SetUtf8Title(Window, dashed)) SDL_SetWindowTitle(Window, dashed.c_str());
  }
}

void DestroyWindow() {
  if (Between) SDL_FreeSurface(Between);
  if (Window) SDL_DestroyWindow(Window);
  Between = nullptr;
  Window = nullptr;
  ShownSurface = nullptr;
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

int PresentBeforeWait() {
  if (!Window || !GraphicsActive()) return -1;
  Shown W = Wanted();
  if (!Differs(W, OnScreen)) return -1;
  if (OnlyCursorMoved(W, OnScreen)) {
    const Uint64 Since = SDL_GetPerformanceCounter() - LastPresent;
    if (Since < RefreshTicks) {
      const Uint64 Left = RefreshTicks - Since, PerMs = SDL_GetPerformanceFrequency() / 1000;
      return static_cast<int>((Left + PerMs - 1) / PerMs);
    }
  }
  Show(W);
  return -1;
}

void PresentIfDue() {
  if (Window && SDL_GetPerformanceCounter() - LastPresent >= RefreshTicks) PresentDrawing();
}

void Invalidate() {
  OnScreen.Valid = false;
  if (Window) MeasureWindow();
}

SDL_Window* TheWindow() { return Window; }

// The desktop's full screen at its own resolution: the screen letter-boxed at a whole scale, as in
// a window of that size.
void ToggleFullScreen() {
  if (!Window) return;
  const bool full = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(SDL_DISABLE);
  Invalidate();
}

void ScreenPoint(int WindowX, int WindowY, int& ScreenX, int& ScreenY) {
  windowinput::ToScreen(PointerView, WindowX, WindowY, ScreenX, ScreenY);
}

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
  // Xlib ends the program when the display goes away, running this.
  std::atexit([] {
    if (!DisplayLost()) SDL_Quit();
  });
  Answer = 1;
  return true;
}

// A window that cannot be had is a general graphics error (grError); pixels for it that cannot
// be had are the driver lacking memory for its screen (grNoLoadMem).
int16_t OpenGraphics() {
  if (!VideoPresent()) return grNotDetected;
  int Scale = InitialScale();
  const Uint32 flags = SDL_WINDOW_RESIZABLE | (Asked.FullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  Window = SDL_CreateWindow("Tessera", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * Scale,
                            ScreenHeight * Scale, flags);
  if (!Window) return grError;
  if (!SDL_GetWindowSurface(Window)) {
    DestroyWindow();
    return grNoLoadMem;
  }
  SDL_SetWindowMinimumSize(Window, ScreenWidth, ScreenHeight);
  NoteDisplay(Window);
  ShowTitle();
  SDL_ShowCursor(SDL_DISABLE);  // ours is drawn into the picture, as the mouse driver's was
  SDL_StartTextInput();
  MeasureRefresh();
  MeasureWindow();
  // The first present waits until the program has drawn its screen, or for one refresh.
  LastPresent = SDL_GetPerformanceCounter();
  return grOk;
}

void CloseGraphics() {
  Present();
  DestroyWindow();
}

void ShowSetName(std::string_view Name) {
  SetName = Name;
  ShowTitle();
}

// Only while the pointer is over our window: moving it elsewhere would take it from whatever the
// user is doing in another window. The driver's position has moved in any case.
void WarpPointer(int x, int y) {
  if (!Window || SDL_GetMouseFocus() != Window) return;
  int WindowX, WindowY;
  // The middle of the screen pixel, so that the position read back is the same one.
  windowinput::ToWindow(PointerView, x, y, WindowX, WindowY);
  SDL_WarpMouseInWindow(Window, WindowX, WindowY);
}

}  // namespace platform::backend

namespace platform::desktop {

bool Prepare(const Options& wanted, std::string& error) {
  sdl::Asked = wanted;
  return wanted.RecordFile.empty() || sdl::StartRecording(wanted.RecordFile, recording::Header(TESSERA_VERSION), error);
}

void Finish() { sdl::FinishRecording(); }

}  // namespace platform::desktop
