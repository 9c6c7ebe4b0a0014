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
std::vector<uint8_t> ReadScreen(const std::string& Path) {
  pngio::RgbaImage image;
  std::string error;
  if (!pngio::ReadRgba(Path, image, error) || image.Width != 640 || image.Height != 480) return {};
  std::vector<uint8_t> screen(image.Pixels.size());
  for (size_t i = 0; i < screen.size(); ++i) {
    const int c = pngio::ExactColour(image.Pixels[i]);
    screen[i] = static_cast<uint8_t>(c < 0 ? 255 : c);
  }
  return screen;
}

}  // namespace

std::vector<uint8_t> ReplayRun::Shot(const std::string& file) const { return ReadScreen(WorkDir + "/" + file); }

ReplayRun Replay(const std::string& Script, const ReplayOptions& Options) {
  ReplayRun run;
  run.Dir = NewFolder();
  const fs::path dir = run.Dir;
  if (Options.InterfaceIcons) fs::copy_file(fs::path(TESSERA_BIN_DIR) / "TESSERA.IDF", dir / "TESSERA.IDF");
  if (Options.Prepare) Options.Prepare(run.Dir);
  run.WorkDir = Options.WorkIn.empty() ? run.Dir : (dir / Options.WorkIn).string();
  if (!Options.WorkIn.empty() && Options.InterfaceIcons)
    fs::copy_file(dir / "TESSERA.IDF", fs::path(run.WorkDir) / "TESSERA.IDF");
  std::ofstream(dir / "script.txt", std::ios::binary) << Script;
  const std::string at = "'" + run.Dir + "/";
  std::string command =
      "cd '" + run.WorkDir + "' && '" TESSERA_REPLAY "' --screen " + at + "screen.png' --tones " + at + "tones.txt'";
  for (const std::string& flag : Options.Flags) command += " " + flag;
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

int DifferingPixels(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
  if (A.size() != B.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < A.size(); ++i) n += A[i] != B[i];
  return n;
}

std::pair<int, int> InkColumns(const std::vector<uint8_t>& Screen, int C, int X1, int Y1, int X2, int Y2) {
  int left = -1, right = -1;
  if (Screen.size() != 640u * 480u) return {left, right};
  for (int x = X1; x <= X2; ++x)
    for (int y = Y1; y <= Y2; ++y)
      if (Screen[y * 640 + x] == C) {
        if (left < 0) left = x;
        right = x;
      }
  return {left, right};
}

int WrongTextPixels(const std::vector<uint8_t>& Screen, int X, int Y, const std::string& Text, int Ink, int Ground) {
  if (Screen.size() != 640u * 480u) return -1;
  int wrong = 0;
  for (size_t i = 0; i < Text.size(); ++i)
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column) {
        const bool dot = platform::fonts::DefaultGlyphs[uint8_t(Text[i])][row] & (0x80 >> column);
        wrong += Screen[(Y + row) * 640 + X + 8 * int(i) + column] != (dot ? Ink : Ground);
      }
  return wrong;
}
