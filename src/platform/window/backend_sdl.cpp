// The window: the 640 x 480 framebuffer shown in a resizable window, scaled by whole numbers and
// letter-boxed, with the mouse driver's arrow as the window system's cursor.
//
// We draw straight into the window's own pixels and send the window system only the areas that
// changed since the last present, no more often than the display refreshes. A renderer would send
// the whole scaled window each time (and SDL's default one loads a software OpenGL into the
// process to do it). The arrow is an X cursor made from the driver's masks: the server moves it
// with the pointer at once, where an arrow drawn into the picture waits for the next present; it
// is shown and hidden with the presents, as the driver shows and hides its own.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/graph.h"
#include "platform/hosttext.h"
#include "platform/mousedriver.h"
#include "platform/screen/windowframe.h"
#include "platform/vga.h"
#include "platform/window/backend_sdl_internal.h"
#include "platform/window/desktop.h"
#include "platform/window/hostcursor.h"
#include "platform/window/recording.h"
#include "platform/window/screenshot.h"

namespace platform::sdl {

namespace {

using windowframe::Area;
using windowframe::Cursor;
using windowframe::Differs;
using windowframe::OnlyCursorHidden;
using windowframe::Shown;

SDL_Window* Window = nullptr;
desktop::Options Asked;  // by the command line
std::string SetName;     // the set's name for the title, empty for none
std::string TitleNote;   // said in the title for a moment, instead of the set's name
Uint64 TitleNoteUntil = 0;
// The window's pixels when they are not 32-bit: we draw here and SDL converts.
SDL_Surface* Between = nullptr;
windowinput::Viewport View;            // where the screen lies in the window's pixels
windowinput::Viewport PointerView;     // the same in the window's coordinates, which pointer events use
bool Sharp = false;                    // sharp scaling, by a fraction, instead of whole numbers
windowframe::SharpAxis Columns, Rows;  // for View, in the sharp mode
uint32_t Palette[16];

Shown OnScreen;
uint8_t ShownFrame[ScreenHeight * ScreenWidth];
SDL_Surface* ShownSurface = nullptr;  // the window surface the last present drew into
Uint64 LastPresent = 0;               // performance counter
Uint64 RefreshTicks = 0;              // one display refresh in performance counter ticks

SDL_Cursor* Arrow = nullptr;  // the driver's arrow for a picture ArrowScale window pixels wide
int ArrowScale = 0;
int ArrowShown = -1;  // as the window shows it: 1 shown, 0 hidden, -1 not yet told

bool IsRealDisplay(const char* driver) {
  // With no display to reach SDL quietly falls back to drivers that show nothing.
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// The program tells the user it needs a VGA; this line, after it on standard error, says what the
// host lacks.
std::string NoDisplayReason;

void TellNoDisplayReason() {
  if (!NoDisplayReason.empty()) std::fprintf(stderr, "tessera: %s\n", NoDisplayReason.c_str());
}

// why: SDL's own words when it gave up, none when it fell back to a driver that shows nothing.
void NoteNoDisplay(const char* why) {
  if (!Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) {
    NoDisplayReason = "no display to open a window on: DISPLAY is not set";
  } else {
    const char* display = Named("DISPLAY") ? std::getenv("DISPLAY") : std::getenv("WAYLAND_DISPLAY");
    NoDisplayReason = "the display " + PrintableHostText(display) + " could not be opened";
    if (why && *why) NoDisplayReason += std::string(" (") + PrintableHostText(why) + ")";
  }
  std::atexit(TellNoDisplayReason);
}

// A display that opened but gives no window, or no pixels for it, the program can use (one of 8
// bits, say): the host's words and the display's depth.
void NoteUnusableDisplay() {
  const char* display = Named("DISPLAY") ? std::getenv("DISPLAY") : std::getenv("WAYLAND_DISPLAY");
  std::string why = PrintableHostText(SDL_GetError());
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && SDL_BITSPERPIXEL(mode.format) > 0)
    why += std::string(why.empty() ? "" : "; ") + "it shows " + std::to_string(SDL_BITSPERPIXEL(mode.format)) +
           " bits a pixel";
  NoDisplayReason = "the display " + PrintableHostText(display ? display : "") + " cannot be used";
  if (!why.empty()) NoDisplayReason += " (" + why + ")";
  std::atexit(TellNoDisplayReason);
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
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return Asked.Scale > 0 ? Asked.Scale : 1;
  const int scale = windowinput::OpeningScale(usable.w, usable.h, Asked.Scale);
  if (Asked.Scale > scale)
    std::fprintf(stderr, "tessera: scale %d does not fit the display; the window opens at scale %d\n", Asked.Scale,
                 scale);
  return scale;
}

void MeasureRefresh() {
  SDL_DisplayMode mode;
  int hz = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  RefreshTicks = SDL_GetPerformanceFrequency() / static_cast<Uint64>(hz);
}

void MapPalette(const SDL_PixelFormat* format) {
  for (int i = 0; i < 16; ++i) Palette[i] = SDL_MapRGB(format, vga::Red(i), vga::Green(i), vga::Blue(i));
}

bool Plain32(const SDL_Surface* s) {
  return s->format->BytesPerPixel == 4 && !SDL_ISPIXELFORMAT_INDEXED(s->format->format) &&
         !SDL_ISPIXELFORMAT_FOURCC(s->format->format);
}

// The surface we draw into: the window's own, or the 32-bit one in between.
SDL_Surface* Canvas(SDL_Surface* surface) {
  if (Plain32(surface)) {
    if (Between) SDL_FreeSurface(Between);
    Between = nullptr;
    return surface;
  }
  if (!Between || Between->w != surface->w || Between->h != surface->h) {
    if (Between) SDL_FreeSurface(Between);
    Between = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
  }
  return Between;
}

// The window's pixels for the screen at View.
void Measure(int width, int height) {
  View = windowinput::ViewportFor(width, height, Sharp);
  if (!View.Width) return;
  Columns = windowframe::SharpScaling(ScreenWidth, View.Width);
  Rows = windowframe::SharpScaling(ScreenHeight, View.Height);
}

windowframe::Target TargetIn(SDL_Surface* s) {
  windowframe::Target t;
  t.Pitch = s->pitch / 4;
  t.Scale = View.Scale;
  if (View.Width) {
    t.Columns = &Columns;
    t.Rows = &Rows;
  }
  t.Pixels = static_cast<uint32_t*>(s->pixels) + static_cast<std::ptrdiff_t>(View.Y) * t.Pitch + View.X;
  return t;
}

SDL_Rect WindowRect(const Area& a) {
  const windowframe::SharpAxis* columns = View.Width ? &Columns : nullptr;
  const windowframe::SharpAxis* rows = View.Width ? &Rows : nullptr;
  const windowframe::Span across = windowframe::WindowSpan(a.X1, a.X2, View.Scale, columns);
  const windowframe::Span down = windowframe::WindowSpan(a.Y1, a.Y2, View.Scale, rows);
  return SDL_Rect{View.X + across.First, View.Y + down.First, across.Count, down.Count};
}

// What the window should show: the frame, and whether the arrow is; where it is, is the pointer's.
Shown Wanted() {
  Shown w = windowframe::Wanted();
  w.Pointer.X = w.Pointer.Y = 0;
  return w;
}

// The arrow at the window's scale, made again when the scale changes.
void FitArrow() {
  const int size = windowinput::PictureWidth(View);
  if (Arrow && ArrowScale == size) return;
  const hostcursor::Bitmaps b = hostcursor::Arrow(static_cast<double>(size) / ScreenWidth);
  SDL_Cursor* made = SDL_CreateCursor(b.Data.data(), b.Mask.data(), b.Width, b.Height, b.HotX, b.HotY);
  if (!made) return;
  SDL_SetCursor(made);
  if (Arrow) SDL_FreeCursor(Arrow);
  Arrow = made;
  ArrowScale = size;
}

void ShowArrow(bool shown) {
  if (ArrowShown == static_cast<int>(shown)) return;
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
  ArrowShown = shown;
}

// Everything, letter-box bars included. The window pixels sent.
uint64_t DrawAll(SDL_Surface* surface, SDL_Surface* into) {
  Measure(surface->w, surface->h);
  MapPalette(into->format);
  SDL_FillRect(into, nullptr, SDL_MapRGB(into->format, 0, 0, 0));
  std::memcpy(ShownFrame, FrameBuffer(), sizeof ShownFrame);
  windowframe::DrawArea(ShownFrame, Area{0, 0, ScreenWidth - 1, ScreenHeight - 1}, Cursor{}, Palette, TargetIn(into));
  if (into != surface) SDL_BlitSurface(into, nullptr, surface, nullptr);
  SDL_UpdateWindowSurface(Window);
  return static_cast<uint64_t>(surface->w) * static_cast<uint64_t>(surface->h);
}

// What changed since the last present: the frame's changed areas. The window pixels sent.
uint64_t DrawChanges(SDL_Surface* surface, SDL_Surface* into, const Shown& w) {
  std::vector<Area> areas;
  if (w.FrameVersion != OnScreen.FrameVersion) {
    areas = windowframe::ChangedAreas(FrameBuffer(), ShownFrame);
    std::memcpy(ShownFrame, FrameBuffer(), sizeof ShownFrame);
  }
  if (areas.empty()) return 0;
  std::vector<SDL_Rect> rects;
  uint64_t sent = 0;
  const windowframe::Target t = TargetIn(into);
  for (const Area& a : areas) {
    windowframe::DrawArea(ShownFrame, a, Cursor{}, Palette, t);
    rects.push_back(WindowRect(a));
    sent += static_cast<uint64_t>(rects.back().w) * static_cast<uint64_t>(rects.back().h);
    if (into != surface) SDL_BlitSurface(into, &rects.back(), surface, &rects.back());
  }
  SDL_UpdateWindowSurfaceRects(Window, rects.data(), static_cast<int>(rects.size()));
  return sent;
}

void Show(const Shown& w) {
  // The window system may hand us new pixels at any time (a resize does); then all is drawn anew.
  SDL_Surface* surface = SDL_GetWindowSurface(Window);
  SDL_Surface* into = surface ? Canvas(surface) : nullptr;
  if (!into) return;
  if (SDL_MUSTLOCK(into) && SDL_LockSurface(into) != 0) return;
  const bool anew =
      !OnScreen.Valid || surface != ShownSurface || !(View == windowinput::ViewportFor(surface->w, surface->h, Sharp));
  const uint64_t sent = anew ? DrawAll(surface, into) : DrawChanges(surface, into, w);
  if (SDL_MUSTLOCK(into)) SDL_UnlockSurface(into);
  FitArrow();
  ShowArrow(w.Pointer.Shown);
  ShownSurface = surface;
  OnScreen = w;
  LastPresent = SDL_GetPerformanceCounter();
  TracePresent(w.FrameVersion, sent);
}

void MeasureWindow() {
  int width, height;
  SDL_GetWindowSize(Window, &width, &height);
  PointerView = windowinput::ViewportFor(width, height, Sharp);
}

// "Tessera – NAME", with an en dash where the title can have one.
void ShowTitle() {
  if (!Window) return;
  std::string name;
  for (char c : TitleNote.empty() ? SetName : TitleNote) name += static_cast<unsigned char>(c) < 0x80 ? c : '?';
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
  if (Arrow) SDL_FreeCursor(Arrow);
  Arrow = nullptr;
  ArrowScale = 0;
  ArrowShown = -1;
  Between = nullptr;
  Window = nullptr;
  ShownSurface = nullptr;
  OnScreen = Shown{};
}

}  // namespace

void Present() {
  if (!Window || !GraphicsActive()) return;
  Shown w = Wanted();
  if (Differs(w, OnScreen)) Show(w);
}

void PresentDrawing() {
  if (!Window || !GraphicsActive()) return;
  Shown w = Wanted();
  if (Differs(w, OnScreen) && !OnlyCursorHidden(w, OnScreen)) Show(w);
}

void PresentIfDue() {
  if (Window && SDL_GetPerformanceCounter() - LastPresent >= RefreshTicks) PresentDrawing();
}

void Invalidate() {
  OnScreen.Valid = false;
  if (Window) MeasureWindow();
}

SDL_Window* TheWindow() { return Window; }

void TakeScreenshot() {
  if (!Window || !GraphicsActive()) return;
  std::vector<uint8_t> screen(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
  mousedriver::DrawCursorOver(screen.data());
  const std::time_t now = std::time(nullptr);
  std::tm when{};
  localtime_r(&now, &when);
  std::string path, error;
  const std::string folder = screenshot::Folder(std::getenv("XDG_PICTURES_DIR"), std::getenv("HOME"));
  if (screenshot::Save(screen.data(), Asked.ScreenshotScale, folder, when, path, error)) {
    std::fprintf(stderr, "tessera: screenshot saved as %s\n", PrintableHostText(path).c_str());
    TitleNote = "screenshot saved";
  } else {
    std::fprintf(stderr, "tessera: no screenshot: %s\n", error.c_str());
    TitleNote = "screenshot not saved";
  }
  TitleNoteUntil = SDL_GetPerformanceCounter() + 3 * SDL_GetPerformanceFrequency();
  ShowTitle();
}

int TitleNoteDue() {
  if (TitleNote.empty()) return -1;
  const Uint64 now = SDL_GetPerformanceCounter();
  if (now < TitleNoteUntil) {
    const Uint64 perMs = SDL_GetPerformanceFrequency() / 1000;
    return static_cast<int>((TitleNoteUntil - now + perMs - 1) / perMs);
  }
  TitleNote.clear();
  ShowTitle();
  return -1;
}

windowinput::Event ButtonEventAt(int button, bool down, int windowX, int windowY) {
  return windowinput::ButtonAt(PointerView, button, down, windowX, windowY);
}

// The desktop's full screen at its own resolution: the screen letter-boxed at a whole scale, as in
// a window of that size.
void ToggleFullScreen() {
  if (!Window) return;
  const bool full = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  ArrowShown = -1;  // told again with the next present
  Invalidate();
}

void ToggleSharp() {
  Sharp = !Sharp;
  Invalidate();
}

void ScreenPoint(int windowX, int windowY, int& screenX, int& screenY) {
  windowinput::ToScreen(PointerView, windowX, windowY, screenX, screenY);
}

}  // namespace platform::sdl

namespace platform::backend {

using namespace platform::sdl;

bool VideoPresent() {
  static int answer = -1;
  if (answer >= 0) return answer == 1;
  OpenTrace();
  SetHints();
  answer = 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    NoteNoDisplay(SDL_GetError());
    return false;
  }
  if (!IsRealDisplay(SDL_GetCurrentVideoDriver())) {
    NoteNoDisplay(nullptr);
    SDL_Quit();
    return false;
  }
  // Xlib ends the program when the display goes away, running this.
  std::atexit([] {
    if (!DisplayLost()) SDL_Quit();
  });
  answer = 1;
  return true;
}

// A window that cannot be had is a general graphics error (grError); pixels for it that cannot
// be had are the driver lacking memory for its screen (grNoLoadMem).
int16_t OpenGraphics() {
  if (!VideoPresent()) return grNotDetected;
  int scale = InitialScale();
  const Uint32 flags = SDL_WINDOW_RESIZABLE | (Asked.FullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  Window = SDL_CreateWindow("Tessera", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                            ScreenHeight * scale, flags);
  if (!Window) {
    NoteUnusableDisplay();
    return grError;
  }
  if (!SDL_GetWindowSurface(Window)) {
    NoteUnusableDisplay();
    DestroyWindow();
    return grNoLoadMem;
  }
  SDL_SetWindowMinimumSize(Window, ScreenWidth, ScreenHeight);
  NoteDisplay(Window);
  ShowTitle();
  SDL_ShowCursor(SDL_DISABLE);  // until the program shows the driver's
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

void ShowSetName(std::string_view name) {
  SetName = name;
  ShowTitle();
}

// At twice its size: task bars scale it down better than up.
void ShowAppIcon(const uint8_t* picture) {
  constexpr int size = 2 * AppIconSize;
  SDL_Surface* icon = Window ? SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
  if (!icon) return;
  for (int y = 0; y < size; ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(icon->pixels) + static_cast<ptrdiff_t>(y) * icon->pitch);
    for (int x = 0; x < size; ++x) row[x] = 0xFF000000u | vga::Palette[picture[(y / 2) * AppIconSize + x / 2] & 15];
  }
  SDL_SetWindowIcon(Window, icon);
  SDL_FreeSurface(icon);
}

// Only while the pointer is over our window: moving it elsewhere would take it from whatever the
// user is doing in another window. The driver's position has moved in any case. The warp waits
// for the X server to answer: what the program drew before it (an operation's result, which puts
// the cursor back) is shown first, if it is due.
void WarpPointer(int x, int y) {
  if (!Window || SDL_GetMouseFocus() != Window) return;
  PresentIfDue();
  int windowX, windowY;
  // The middle of the screen pixel, so that the position read back is the same one.
  windowinput::ToWindow(PointerView, x, y, windowX, windowY);
  SDL_WarpMouseInWindow(Window, windowX, windowY);
}

}  // namespace platform::backend

namespace platform::desktop {

bool Prepare(const Options& wanted, std::string& error) {
  sdl::Asked = wanted;
  sdl::Sharp = wanted.Sharp;
  return wanted.RecordFile.empty() || sdl::StartRecording(wanted.RecordFile, recording::Header(TESSERA_VERSION), error);
}

void Finish() { sdl::FinishRecording(); }

}  // namespace platform::desktop
