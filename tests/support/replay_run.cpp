/*
 * Runs the replay program as a child process on a script and turns the files it leaves into values
 * a test can compare. Replay fills a fresh folder, starts the child, then reads back its output,
 * screenshot and tones. The functions after it measure screens held as 640 x 480 bytes, row by
 * row, so pixel (x, y) sits at y * 640 + x. A screenshot that cannot be read is an empty vector.
 */
#include "replay_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "checks.h"
#include "child.h"
#include "platform/dos/doshost.h"
#include "platform/fonts.h"
#include "pngio.h"
#include "scratch.h"

#include "build_paths.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Kept for the whole test program: a test may read a run's files after the run.
std::string NewFolder() {
  static std::vector<std::unique_ptr<ScratchFolder>> folders;
  // An 8.3 name: the program names it in full, and an alias would be numbered among the
  // other tests' folders, which come and go while it runs.
  folders.push_back(std::make_unique<ScratchFolder>("R"));
  return folders.back()->Path;
}

// Colour numbers of a PNG written by the replay (empty if unreadable).
std::vector<uint8_t> ReadScreen(const std::string& path) {
  pngio::RgbaImage image;
  std::string error;
  // Any other size counts as unreadable, so a screen that is not empty can be indexed anywhere in
  // 640 x 480.
  if (!pngio::ReadRgba(path, image, error) || image.Width != 640 || image.Height != 480) return {};
  std::vector<uint8_t> screen(image.Pixels.size());
  for (size_t i = 0; i < screen.size(); ++i) {
    const int c = pngio::ExactColour(image.Pixels[i]);
    screen[i] = static_cast<uint8_t>(c < 0 ? 255 : c);
  }
  return screen;
}

}  // namespace

std::vector<uint8_t> ReplayRun::Shot(const std::string& file) const { return ReadScreen(WorkDir + "/" + file); }

ReplayRun Replay(const std::string& script, const ReplayOptions& options) {
  ReplayRun run;
  run.Dir = NewFolder();
  const fs::path dir = run.Dir;
  if (options.InterfaceIcons) fs::copy_file(fs::path(BinDir()) / "TESSERA.IDF", dir / "TESSERA.IDF");
  if (options.Prepare) options.Prepare(run.Dir);
  run.WorkDir = options.WorkIn.empty() ? run.Dir : (dir / options.WorkIn).string();
  // copy_file makes no folders and throws when the target exists, so Prepare must have made WorkIn
  // by now and left no TESSERA.IDF in it.
  if (!options.WorkIn.empty() && options.InterfaceIcons)
    fs::copy_file(dir / "TESSERA.IDF", fs::path(run.WorkDir) / "TESSERA.IDF");
  // The temporary stream closes at the end of this statement, so the child finds the whole script.
  std::ofstream(dir / "script.txt", std::ios::binary) << script;
  std::vector<std::string> args{"--screen", (dir / "screen.png").string(), "--tones", (dir / "tones.txt").string()};
  if (!options.Cursor) args.push_back("--no-cursor");
  for (const std::string& flag : options.Flags) {
    // Split at blanks: a flag given as "--a 5" reaches the program as two arguments.
    std::istringstream words(flag);
    for (std::string word; words >> word;) args.push_back(word);
  }
  args.push_back((dir / "script.txt").string());
  const ChildResult child = RunProgram(ReplayProgram(), args, {.Dir = run.WorkDir});
  run.Status = child.Status;
  run.Out = child.Out;
  run.Err = child.Err;
  run.Screen = ReadScreen((dir / "screen.png").string());
  std::istringstream tones(ReadAll(dir / "tones.txt"));
  for (int hz, ms; tones >> hz >> ms;) run.Tones.emplace_back(hz, ms);
  // ADD_FAILURE does not stop the test, so the run is still returned.
  if (run.Err.find(replay::BrokenRuleMark) != std::string::npos ||
      run.Err.find(replay::BrokenAtQuitMark) != std::string::npos)
    ADD_FAILURE() << run.Err;
  return run;
}

const std::vector<uint8_t>& StartScreen() {
  static const std::vector<uint8_t> screen = Replay("").Screen;
  return screen;
}

int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Two missing screens are both empty and give 0, not -1.
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

int DifferingOutside(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x1, int y1, int x2, int y2) {
  if (a.size() != b.size() || a.empty()) return -1;
  int n = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (!(x1 <= x && x <= x2 && y1 <= y && y <= y2)) n += a[y * 640 + x] != b[y * 640 + x];
  return n;
}

std::string DosPathOf(const std::string& hostDir) {
  // The current directory belongs to the whole process, so it is put back before returning.
  const fs::path here = fs::current_path();
  fs::current_path(hostDir);
  const std::string dos = platform::CurrentDosDirectory();
  fs::current_path(here);
  return dos;
}

std::pair<int, int> InkColumns(const std::vector<uint8_t>& screen, int c, int x1, int y1, int x2, int y2) {
  int left = -1, right = -1;
  if (screen.size() != 640u * 480u) return {left, right};
  // Columns go left to right, so the first hit fixes left and the last one leaves right.
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y)
      if (screen[y * 640 + x] == c) {
        if (left < 0) left = x;
        right = x;
      }
  return {left, right};
}

int WrongTextPixels(const std::vector<uint8_t>& screen, int x, int y, const std::string& text, int ink, int ground) {
  if (screen.size() != 640u * 480u) return -1;
  int wrong = 0;
  for (size_t i = 0; i < text.size(); ++i)
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column) {
        // The top bit is the leftmost dot: a row byte of 0x81 sets columns 0 and 7. The cast keeps
        // codes above 127 from indexing below zero.
        const bool dot = platform::fonts::DefaultGlyphs[uint8_t(text[i])][row] & (0x80 >> column);
        wrong += screen[(y + row) * 640 + x + 8 * int(i) + column] != (dot ? ink : ground);
      }
  return wrong;
}
