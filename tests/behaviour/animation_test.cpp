// tessera-replay --gif: the run as an animated GIF, a frame for each changed screen.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "replay_run.h"

namespace {

struct Played {
  bool Read = false;
  bool Loops = false;
  std::vector<std::vector<uint8_t>> Screens;  // after each frame
  std::vector<int> Delays;                    // hundredths of a second
  std::vector<int> Areas;                     // pixels each frame draws
};

// Plays the GIF as a viewer does, each frame drawn over the ones before.
Played Play(const std::string& path) {
  Played p;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return p;
  if (DGifSlurp(gif) == GIF_OK && gif->SWidth == 640 && gif->SHeight == 480) {
    p.Read = true;
    std::vector<uint8_t> screen(640 * 480, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& image = gif->SavedImages[i];
      const GifImageDesc& d = image.ImageDesc;
      for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x)
          screen[static_cast<size_t>((d.Top + y) * 640 + d.Left + x)] = image.RasterBits[y * d.Width + x];
      for (int e = 0; e < image.ExtensionBlockCount; ++e)
        if (image.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE) p.Loops = true;
      GraphicsControlBlock control;
      DGifSavedExtensionToGCB(gif, i, &control);
      p.Screens.push_back(screen);
      p.Delays.push_back(control.DelayTime);
      p.Areas.push_back(d.Width * d.Height);
    }
    // The palette is the VGA's, so a pixel's index is its colour number.
    const ColorMapObject* colours = gif->SColorMap;
    if (!colours || colours->ColorCount != 16 || colours->Colors[4].Red != 0xAA || colours->Colors[4].Blue != 0)
      p.Read = false;
  }
  DGifCloseFile(gif, &error);
  return p;
}

TEST(Animation, AFrameForEachChangedScreenEndingOnTheLastScreen) {
  // A colour, a stroke of 12 moves, Keep Icon, the quit box opened (a beep's pause) and closed.
  const std::string script =
      "click 508 96\ndrag 60 110 200 300 12\nclick 294 65\nclick 596 451\nclick 590 377\nmove 400 200\n";
  const ReplayRun run = Replay(script, {.Flags = {"--gif anim.gif"}, .Cursor = true});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const Played p = Play(run.WorkDir + "/anim.gif");
  ASSERT_TRUE(p.Read);
  EXPECT_TRUE(p.Loops);
  ASSERT_GE(p.Screens.size(), 20u) << "every move of the stroke is a frame";
  EXPECT_EQ(DifferingPixels(p.Screens.back(), run.Screen), 0) << "the last frame is --screen's picture";
  EXPECT_EQ(p.Areas.front(), 640 * 480);
  for (size_t i = 1; i < p.Screens.size(); ++i) {
    EXPECT_GT(DifferingPixels(p.Screens[i], p.Screens[i - 1]), 0) << "frame " << i << " changes nothing";
    EXPECT_LT(p.Areas[i], 640 * 480 / 2) << "frame " << i << " draws more than what changed";
  }
  for (int delay : p.Delays) EXPECT_GE(delay, 2);
  EXPECT_EQ(p.Delays.back(), 300) << "the last screen stays up before the animation starts again";
}

TEST(Animation, AFileThatCannotBeWrittenFailsTheRun) {
  const ReplayRun run = Replay("move 10 10\n", {.Flags = {"--gif missing/anim.gif"}});
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Err.find("missing/anim.gif: cannot write"), std::string::npos) << run.Err;
  EXPECT_FALSE(std::filesystem::exists(run.WorkDir + "/missing"));
}

}  // namespace
