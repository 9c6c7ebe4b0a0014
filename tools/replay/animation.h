// A replay as an animated GIF: a frame for each screen that differs from the one before, each
// shown for the time until the next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace replay {

class Animation {
 public:
  // The screen (ScreenWidth x ScreenHeight colour numbers) as the user sees it at atMs; nothing
  // when it is the screen before.
  void Frame(const uint8_t* screen, uint64_t atMs);
  // The frames so far, the last shown for LastFrameMs, as a GIF that loops, written whole
  // through the tools' safe replacement; false with the reason in error.
  bool Write(const std::string& path, std::string& error) const;
  size_t Frames() const { return Changes.size(); }

  // The last frame stays up this long before the animation starts again.
  static constexpr uint64_t LastFrameMs = 3000;

 private:
  struct Change {
    int X, Y, Width, Height;      // the area that differs from the frame before (all of the first)
    std::vector<uint8_t> Pixels;  // its colour numbers, row by row
    uint64_t AtMs;
  };
  std::vector<Change> Changes;
  std::vector<uint8_t> Last;  // the screen of the last frame
};

}  // namespace replay
