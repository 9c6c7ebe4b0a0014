// The floor for the window benchmark: the least an SDL program can do with a window like ours. It
// opens a window of the size tessera opens, with the software renderer, paints it once and waits
// in SDL_WaitEvent, repainting only when the window system asks. Whatever tessera costs above
// this is ours.
//
// With TESSERA_TRACE set it writes "present <us> 1" for each paint, as tessera's trace does.
#include <SDL.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

uint64_t NowMicros() {
  timespec T;
  clock_gettime(CLOCK_MONOTONIC, &T);
  return static_cast<uint64_t>(T.tv_sec) * 1000000u + static_cast<uint64_t>(T.tv_nsec) / 1000u;
}

// The same choice as tessera's: the largest whole scale that fits, leaving room for a title bar.
int InitialScale() {
  SDL_Rect Usable;
  if (SDL_GetDisplayUsableBounds(0, &Usable) != 0) return 1;
  return std::max(1, std::min(Usable.w / ScreenWidth, (Usable.h - 32) / ScreenHeight));
}

void Paint(SDL_Renderer* Renderer, std::FILE* Trace) {
  SDL_SetRenderDrawColor(Renderer, 0, 170, 170, 255);
  SDL_RenderClear(Renderer);
  SDL_RenderPresent(Renderer);
  if (Trace) std::fprintf(Trace, "present %" PRIu64 " 1\n", NowMicros());
}

}  // namespace

int main() {
  std::FILE* Trace = nullptr;
  if (const char* Name = std::getenv("TESSERA_TRACE"); Name && *Name) {
    Trace = std::fopen(Name, "a");
    if (Trace) std::setvbuf(Trace, nullptr, _IOLBF, 0);
  }
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "window_floor: %s\n", SDL_GetError());
    return 1;
  }
  int Scale = InitialScale();
  SDL_Window* Window = SDL_CreateWindow("Tessera floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        ScreenWidth * Scale, ScreenHeight * Scale, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* Renderer = Window ? SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!Renderer) {
    std::fprintf(stderr, "window_floor: %s\n", SDL_GetError());
    return 1;
  }
  Paint(Renderer, Trace);
  SDL_Event E;
  while (SDL_WaitEvent(&E)) {
    if (E.type == SDL_QUIT) break;
    if (E.type == SDL_WINDOWEVENT && E.window.event == SDL_WINDOWEVENT_EXPOSED) Paint(Renderer, Trace);
  }
  SDL_DestroyRenderer(Renderer);
  SDL_DestroyWindow(Window);
  SDL_Quit();
  return 0;
}
