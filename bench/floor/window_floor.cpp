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
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
}

// The same choice as tessera's: the largest whole scale that fits, leaving room for a title bar.
int InitialScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return std::max(1, std::min(usable.w / ScreenWidth, (usable.h - 32) / ScreenHeight));
}

void Paint(SDL_Renderer* renderer, std::FILE* trace) {
  SDL_SetRenderDrawColor(renderer, 0, 170, 170, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  if (trace) std::fprintf(trace, "present %" PRIu64 " 1\n", NowMicros());
}

}  // namespace

int main() {
  std::FILE* trace = nullptr;
  if (const char* name = std::getenv("TESSERA_TRACE"); name && *name) {
    trace = std::fopen(name, "a");
    if (trace) std::setvbuf(trace, nullptr, _IOLBF, 0);
  }
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "window_floor: %s\n", SDL_GetError());
    return 1;
  }
  int scale = InitialScale();
  SDL_Window* window = SDL_CreateWindow("Tessera floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        ScreenWidth * scale, ScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "window_floor: %s\n", SDL_GetError());
    return 1;
  }
  Paint(renderer, trace);
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) Paint(renderer, trace);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
