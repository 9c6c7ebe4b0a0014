// The file dialog opened after the folder the editor was started in has been removed: no folder is
// claimed for the empty listing, the root least of all, and a typed path lists under its own line.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "filedialog/filedialog.h"
#include "platform/graph.h"
#include "platform/headless/backend_headless.h"
#include "replay_run.h"
#include "script.h"
#include "services/mouse.h"
#include "sets.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

using Screen = std::vector<uint8_t>;

class RemovedStartFolder : public DosScratch {
 protected:
  // Runs the dialog over a fresh screen with the script's steps; its screenshots by name.
  std::map<std::string, Screen> RunDialog(const std::string& script) {
    std::vector<headless::Step> steps;
    replay::ScriptError error;
    EXPECT_TRUE(replay::ParseScript(script, steps, error)) << error.Message;
    std::map<std::string, Screen> shots;
    headless::SetScreenshotHandler(
        [&shots](const std::string& file) { shots[file].assign(FrameBuffer(), FrameBuffer() + 640 * 480); });
    headless::Start({}, std::move(steps));
    int16_t driver = VGA, mode = VGAHi;
    InitGraph(driver, mode, "");
    MouseInit();
    std::string chosen;
    FileDialog(chosen, "*.IDF");
    headless::SetScreenshotHandler(nullptr);
    CloseGraph();
    return shots;
  }
};

bool InvalidPathBoxShown(const Screen& s) {
  // The red box with its OK button, and the narrow white field of "Error : Invalid Path".
  return s.size() == 640u * 480u && s[160 * 640 + 265] == 12 && s[215 * 640 + 330] == 14 && s[180 * 640 + 272] == 12 &&
         s[180 * 640 + 285] == 15;
}

TEST_F(RemovedStartFolder, IsAFolderThatIsNotThere) {
  Write("HOUSE.IDF", CanonicalSet(3, 7));
  const std::string dosRoot = DosPathOf(Root.string());
  // The path line shows 38 characters: a deeper scratch folder (a long TMPDIR, as in CI) leaves nothing to check.
  if ((dosRoot + "*.IDF").size() > 38u) GTEST_SKIP() << "a scratch folder this deep cuts the path line: " << dosRoot;
  fs::create_directory(Root / "GONE");
  fs::current_path(Root / "GONE");
  fs::remove(Root / "GONE");

  std::string typedRoot;  // as a script types it
  for (char c : dosRoot) typedRoot += c == '\\' ? std::string("\\\\") : std::string(1, c);
  auto shots = RunDialog("screenshot box\nclick 370 215\nscreenshot empty\nclick 390 170\ntype " + typedRoot +
                         "\\n\nscreenshot typed\nclick 435 220\n");
  EXPECT_TRUE(InvalidPathBoxShown(shots["box"]));
  const Screen& empty = shots["empty"];
  EXPECT_FALSE(InvalidPathBoxShown(empty)) << "OK closes the box";
  EXPECT_EQ(WrongTextPixels(empty, 164, 245, "*.IDF   ", 0, 15), 0) << "the path line names no folder";
  EXPECT_EQ(WrongTextPixels(empty, 163, 160, "( No Files )", 0, 15), 0);
  const Screen& typed = shots["typed"];
  EXPECT_EQ(WrongTextPixels(typed, 164, 245, dosRoot + "*.IDF", 0, 15), 0);
  EXPECT_EQ(WrongTextPixels(typed, 163, 160, "HOUSE.IDF", 15, 0), 0) << "the typed folder's set, highlighted";
}

}  // namespace
