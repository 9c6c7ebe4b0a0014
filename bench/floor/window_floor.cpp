// The floor for the window benchmark: the least an SDL program can do with a window like ours and
// tessera's job. It opens a window of the size tessera opens and draws as tessera's window does:
// a 640 x 480 screen at a whole scale, letter-boxed, straight into the window's own pixels, sending
// the window system only the rectangles it changed. With the left button down it paints the grid
// cell under the pointer (tessera's grid: cells 10 pixels apart, 9 x 9 inside) in light magenta on
// the press and on every motion event; every release turns a block at the preview's place black or
// white (on the quit button's place or inside the quit box's, an area as large as the box red or
// grey); an expose or a resize draws everything again. Between events it waits in SDL_WaitEvent.
// Its cursor is the mouse driver's arrow as an X cursor at the window's scale, as tessera's is.
// Whatever tessera costs above this is ours.
//
// usage: window_floor [--scale N] [--fullscreen]      (as tessera's)
//
// With TESSERA_TRACE set it writes the lines of tessera's trace that the benchmark reads:
// "in <us> move|down|up" for each pointer event, "present <us> <version> <window pixels sent>" for
// each update of the window, the version counting the screens whose pixels changed.
#include <SDL.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/window/hostcursor.h"

namespace {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

// Colour numbers of the 16-colour palette.
constexpr uint8_t Black = 0, Red = 4, LightGrey = 7, LightMagenta = 13, White = 15;
constexpr uint32_t Palette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A rectangle of the screen, both corners included, as tessera writes them.
struct Rect {
  int X1, Y1, X2, Y2;
  bool Contains(int x, int y) const { return x >= X1 && x <= X2 && y >= Y1 && y <= Y2; }
};

constexpr Rect WholeScreen{0, 0, ScreenWidth - 1, ScreenHeight - 1};
constexpr Rect EditGrid{14, 80, 334, 400};
constexpr Rect Block{366, 362, 397, 393};
// A release on tessera's quit button turns an area of its quit box's size and place instead, after
// a pause as long as the box's beep, and one inside that area turns it at once: the box opening
// and closing are timed against frames as large as their own, drawn after the same pause.
constexpr int BeepMs = 25;
constexpr Rect QuitButton{581, 435, 613, 467};
constexpr Rect Box{359, 355, 623, 399};
constexpr int GridCells = 32;

uint8_t Screen[ScreenHeight][ScreenWidth];
uint64_t Version = 1;
std::FILE* Trace = nullptr;

SDL_Window* Window = nullptr;
int WindowScale = 1, OffsetX = 0, OffsetY = 0;     // where the screen lies in the window's pixels
int PointerScale = 1, PointerX = 0, PointerY = 0;  // the same in the window's coordinates

uint64_t NowMicros() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
}

void TraceInput(const char* kind) {
  if (Trace) std::fprintf(Trace, "in %" PRIu64 " %s\n", NowMicros(), kind);
}

// The same choice as tessera's: the largest whole scale that fits, leaving room for a title bar.
int InitialScale(int wanted) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  const int fits = std::max(1, std::min(usable.w / ScreenWidth, (usable.h - 32) / ScreenHeight));
  return wanted > 0 ? std::min(wanted, fits) : fits;
}

SDL_Cursor* Arrow = nullptr;
int ArrowScale = 0;

void FitArrow() {
  if (Arrow && ArrowScale == WindowScale) return;
  const platform::hostcursor::Bitmaps b = platform::hostcursor::Arrow(WindowScale);
  SDL_Cursor* made = SDL_CreateCursor(b.Data.data(), b.Mask.data(), b.Width, b.Height, b.HotX, b.HotY);
  if (!made) return;
  SDL_SetCursor(made);
  if (Arrow) SDL_FreeCursor(Arrow);
  Arrow = made;
  ArrowScale = WindowScale;
}

void Fit(int width, int height, int& scale, int& x, int& y) {
  scale = std::max(1, std::min(width / ScreenWidth, height / ScreenHeight));
  x = std::max(0, (width - ScreenWidth * scale) / 2);
  y = std::max(0, (height - ScreenHeight * scale) / 2);
}

// False when nothing changes.
bool Fill(const Rect& r, uint8_t colour) {
  bool changed = false;
  for (int y = r.Y1; y <= r.Y2; ++y)
    for (int x = r.X1; x <= r.X2; ++x) {
      changed = changed || Screen[y][x] != colour;
      Screen[y][x] = colour;
    }
  return changed;
}

void DrawStartingScreen() {
  Fill(WholeScreen, LightGrey);
  Fill(EditGrid, Black);
  for (int row = 0; row < GridCells; ++row)
    for (int col = 0; col < GridCells; ++col) {
      const int left = EditGrid.X1 + 10 * col + 1, top = EditGrid.Y1 + 10 * row + 1;
      Fill(Rect{left, top, left + 8, top + 8}, White);
    }
  Fill(Block, Black);
}

// Draws r of the screen into the window's pixels and sends it; the whole window, letter-box bars
// included, when all is true.
void Show(const Rect& r, bool all) {
  SDL_Surface* surface = SDL_GetWindowSurface(Window);
  if (!surface) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (all) {
    Fit(surface->w, surface->h, WindowScale, OffsetX, OffsetY);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  }
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = SDL_MapRGB(surface->format, static_cast<Uint8>(Palette[i] >> 16), static_cast<Uint8>(Palette[i] >> 8),
                            static_cast<Uint8>(Palette[i]));
  const bool plain32 = surface->format->BytesPerPixel == 4;
  for (int y = r.Y1; y <= r.Y2; ++y)
    for (int x = r.X1; x <= r.X2; ++x) {
      const uint32_t colour = colours[Screen[y][x] & 15];
      if (!plain32) {
        SDL_Rect px{OffsetX + x * WindowScale, OffsetY + y * WindowScale, WindowScale, WindowScale};
        SDL_FillRect(surface, &px, colour);
        continue;
      }
      for (int dy = 0; dy < WindowScale; ++dy) {
        auto* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                        static_cast<ptrdiff_t>(OffsetY + y * WindowScale + dy) * surface->pitch);
        std::fill_n(row + OffsetX + x * WindowScale, WindowScale, colour);
      }
    }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_Rect sent{OffsetX + r.X1 * WindowScale, OffsetY + r.Y1 * WindowScale, (r.X2 - r.X1 + 1) * WindowScale,
                (r.Y2 - r.Y1 + 1) * WindowScale};
  if (all) sent = SDL_Rect{0, 0, surface->w, surface->h};
  SDL_UpdateWindowSurfaceRects(Window, &sent, 1);
  if (all) FitArrow();
  if (Trace)
    std::fprintf(Trace, "present %" PRIu64 " %" PRIu64 " %" PRIu64 "\n", NowMicros(), Version,
                 static_cast<uint64_t>(sent.w) * static_cast<uint64_t>(sent.h));
}

void Measure() {
  int width, height;
  SDL_GetWindowSize(Window, &width, &height);
  Fit(width, height, PointerScale, PointerX, PointerY);
}

void Change(const Rect& r, uint8_t colour) {
  if (!Fill(r, colour)) return;
  ++Version;
  Show(r, false);
}

// The cell under a pointer position in the window, as tessera's pencil finds it; nothing outside
// the grid.
void PaintCellAt(int windowX, int windowY) {
  const int x = (windowX - PointerX) / PointerScale, y = (windowY - PointerY) / PointerScale;
  if (windowX < PointerX || windowY < PointerY || !EditGrid.Contains(x, y)) return;
  const int col = std::clamp((x - EditGrid.X1) / 10, 0, GridCells - 1);
  const int row = std::clamp((y - EditGrid.Y1) / 10, 0, GridCells - 1);
  const int left = EditGrid.X1 + 10 * col + 1, top = EditGrid.Y1 + 10 * row + 1;
  Change(Rect{left, top, left + 8, top + 8}, LightMagenta);
}

void ChangeAt(int windowX, int windowY) {
  const int x = (windowX - PointerX) / PointerScale, y = (windowY - PointerY) / PointerScale;
  const bool inside = windowX >= PointerX && windowY >= PointerY;
  if (inside && QuitButton.Contains(x, y)) {
    if (Trace) std::fprintf(Trace, "sleep %" PRIu64 " %d\n", NowMicros(), BeepMs);
    SDL_Delay(BeepMs);
  }
  if (inside && (QuitButton.Contains(x, y) || Box.Contains(x, y))) {
    Change(Box, Screen[Box.Y1][Box.X1] == Red ? LightGrey : Red);
  } else {
    Change(Block, Screen[Block.Y1][Block.X1] == Black ? White : Black);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int wanted = 0;
  bool fullScreen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--scale" && i + 1 < argc) {
      wanted = std::atoi(argv[++i]);
    } else if (arg == "--fullscreen") {
      fullScreen = true;
    } else {
      std::fprintf(stderr, "usage: window_floor [--scale N] [--fullscreen]\n");
      return 2;
    }
  }
  if (const char* name = std::getenv("TESSERA_TRACE"); name && *name) {
    Trace = std::fopen(name, "a");
    if (Trace) std::setvbuf(Trace, nullptr, _IOLBF, 0);
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "window_floor: %s\n", SDL_GetError());
    return 1;
  }
  const int scale = InitialScale(wanted);
  Window =
      SDL_CreateWindow("Tessera floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                       ScreenHeight * scale, SDL_WINDOW_RESIZABLE | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!Window || !SDL_GetWindowSurface(Window)) {
    std::fprintf(stderr, "window_floor: %s\n", SDL_GetError());
    return 1;
  }
  DrawStartingScreen();
  Measure();
  Show(WholeScreen, true);
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        SDL_DestroyWindow(Window);
        SDL_Quit();
        return 0;
      case SDL_MOUSEMOTION:
        TraceInput("move");
        if (e.motion.state & SDL_BUTTON_LMASK) PaintCellAt(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
        TraceInput("down");
        if (e.button.button == SDL_BUTTON_LEFT) PaintCellAt(e.button.x, e.button.y);
        break;
      case SDL_MOUSEBUTTONUP:
        TraceInput("up");
        ChangeAt(e.button.x, e.button.y);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          Measure();
          Show(WholeScreen, true);
        }
        break;
      default:
        break;
    }
  }
  return 1;
}
