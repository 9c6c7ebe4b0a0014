#include "replay_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "checks.h"
#include "pngio.h"
#include "scratch.h"
#include "services/platform/fonts.h"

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
  if (options.InterfaceIcons) fs::copy_file(fs::path(TESSERA_BIN_DIR) / "TESSERA.IDF", dir / "TESSERA.IDF");
  if (options.Prepare) options.Prepare(run.Dir);
  run.WorkDir = options.WorkIn.empty() ? run.Dir : (dir / options.WorkIn).string();
  if (!options.WorkIn.empty() && options.InterfaceIcons)
    fs::copy_file(dir / "TESSERA.IDF", fs::path(run.WorkDir) / "TESSERA.IDF");
  std::ofstream(dir / "script.txt", std::ios::binary) << script;
  const std::string at = "'" + run.Dir + "/";
  std::string command =
      "cd '" + run.WorkDir + "' && '" TESSERA_REPLAY "' --screen " + at + "screen.png' --tones " + at + "tones.txt'";
  if (!options.Cursor) command += " --no-cursor";
  for (const std::string& flag : options.Flags) command += " " + flag;
  command += " " + at + "script.txt' > " + at + "out.txt' 2> " + at + "err.txt'";
  const int raw = std::system(command.c_str());
  run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.Out = ReadAll(dir / "out.txt");
  run.Err = ReadAll(dir / "err.txt");
  run.Screen = ReadScreen((dir / "screen.png").string());
  std::istringstream tones(ReadAll(dir / "tones.txt"));
  for (int hz, ms; tones >> hz >> ms;) run.Tones.emplace_back(hz, ms);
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
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

std::pair<int, int> InkColumns(const std::vector<uint8_t>& screen, int c, int x1, int y1, int x2, int y2) {
  int left = -1, right = -1;
  if (screen.size() != 640u * 480u) return {left, right};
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
        const bool dot = platform::fonts::DefaultGlyphs[uint8_t(text[i])][row] & (0x80 >> column);
        wrong += screen[(y + row) * 640 + x + 8 * int(i) + column] != (dot ? ink : ground);
      }
  return wrong;
}
