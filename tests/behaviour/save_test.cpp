// Saving a set: the name entry box, the name rules, saving again, and a save that fails.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "build_paths.h"
#include "child.h"
#include "replay_run.h"
#include "scratch.h"
#include "screen_map.h"
#include "store/iconimage.h"

namespace fs = std::filesystem;

namespace {

using Tones = std::vector<std::pair<int, int>>;
const std::pair<int, int> Click{2000, 25};
const std::pair<int, int> Alert{800, 50};

const std::string SaveClick = "click 570 378\n";
const std::string OkClick = "click 370 214\n";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in the run's folder, besides what every run leaves there.
std::set<std::string> Written(const ReplayRun& run) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(run.Dir)) {
    const std::string name = entry.path().filename().string();
    if (name != "TESSERA.IDF" && name != "script.txt" && name != "screen.png" && name != "tones.txt" &&
        name != "out.txt" && name != "err.txt" && name.find(".png") == std::string::npos)
      names.insert(name);
  }
  return names;
}

std::string EmptySet() {
  std::string bytes(1, '\0');
  for (int slot = 0; slot < 32; ++slot) bytes.append(BlankImage.begin(), BlankImage.end());
  return bytes;
}

ReplayOptions Preparing(std::function<void(const std::string& dir)> prepare) {
  ReplayOptions options;
  options.Prepare = std::move(prepare);
  return options;
}

// The ink of a text of n characters at x: from its first column into its last character's cell.
void ExpectTextInk(std::pair<int, int> ink, int x, int n) {
  EXPECT_EQ(ink.first, x);
  EXPECT_GT(ink.second, x + (n - 1) * 8);
  EXPECT_LT(ink.second, x + n * 8);
}

TEST(Save, TheFirstSaveAsksForANameAndWritesTheWholeSet) {
  const ReplayRun run =
      Replay(SaveClick + "screenshot entry.png\ntype robot\nscreenshot typed.png\ntype \\n\nmove 100 300\n");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(Written(run), std::set<std::string>{"ROBOT.IDF"});
  EXPECT_EQ(ReadFile(run.Dir + "/ROBOT.IDF"), EmptySet());
  EXPECT_EQ(run.Tones, Tones{Click});

  // The red box with its yellow edge over the "Icon Selection" bar, and a yellow first cursor.
  const std::vector<uint8_t> entry = run.Shot("entry.png");
  EXPECT_EQ(DifferingOutside(entry, StartScreen(), 359, 333, 622, 352), 0);
  EXPECT_EQ(At(entry, 359, 333), 14);
  EXPECT_EQ(At(entry, 622, 352), 14);
  EXPECT_EQ(At(entry, 360, 334), 4);
  EXPECT_EQ(At(entry, 620, 350), 4);
  ExpectTextInk(InkColumns(entry, 14, 361, 339, 498, 346), 369, 16);
  EXPECT_EQ(InkColumns(entry, 14, 499, 339, 620, 347), std::make_pair(499, 506));  // the cursor
  // The name in white, capitals, then a white cursor.
  const std::vector<uint8_t> typed = run.Shot("typed.png");
  EXPECT_EQ(InkColumns(typed, 14, 499, 339, 620, 347).first, -1);
  ExpectTextInk(InkColumns(typed, 15, 499, 339, 620, 347), 499, 6);
  EXPECT_EQ(DifferingOutside(typed, entry, 499, 339, 499 + 6 * 8, 347), 0);

  // The box is gone; only the file bar changed, to show the name.
  EXPECT_EQ(DifferingOutside(run.Screen, StartScreen(), 360, 171, 621, 184), 0);
  ExpectTextInk(InkColumns(run.Screen, 14, 455, 174, 621, 181), 455, 9);
}

TEST(Save, TheNameRules) {
  struct Case {
    const char* Keys;
    const char* File;
  } cases[] = {
      {"robot", "ROBOT.IDF"}, {"a.b", "A-B.IDF"},   {"....", "----.IDF"}, {"abcdefghij", "ABCDEFGH.IDF"},
      {"x.idf", "X-IDF.IDF"}, {"ab\\bc", "AC.IDF"}, {"\\x00;q", "Q.IDF"},  // an extended key's second code never
                                                                           // reaches the name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    const ReplayRun run = Replay(SaveClick + "type " + c.Keys + "\\n\nmove 100 300\n");
    EXPECT_EQ(Written(run), std::set<std::string>{c.File});
    EXPECT_EQ(fs::file_size(run.Dir + "/" + c.File), 16577u);
  }
  // The bar shows the name as saved.
  const ReplayRun dotted = Replay(SaveClick + "type a.b\\n\nmove 100 300\n");
  const ReplayRun dashed = Replay(SaveClick + "type A-B\\n\nmove 100 300\n");
  EXPECT_EQ(DifferingPixels(dotted.Screen, dashed.Screen), 0);
}

// A name is a file name in the folder the editor runs in: a drive or a directory typed into it
// would send the set elsewhere, so it fails as a name DOS does not take, and Save asks again.
TEST(Save, ANameWithADriveOrADirectoryFails) {
  std::string script;
  const char* names[] = {"sub\\\\q", "sub/q", "c:sub\\\\q", "c:q"};
  for (const char* name : names) script += SaveClick + "type " + name + "\\n\n" + OkClick;
  const ReplayRun run =
      Replay(script + "move 100 300\n", Preparing([](const std::string& dir) { fs::create_directory(dir + "/SUB"); }));
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(Written(run), std::set<std::string>{"SUB"});
  EXPECT_TRUE(fs::is_empty(run.Dir + "/SUB"));
  EXPECT_EQ(run.Tones, (Tones{Click, Alert, Click, Alert, Click, Alert, Click, Alert}));
  EXPECT_EQ(DifferingPixels(run.Screen, StartScreen()), 0);
}

TEST(Save, EscOrAnEmptyEnterWritesNothingAndTheNextSaveAsksAgain) {
  for (const char* keys : {"ab\\e", "\\e", "\\n", "ab\\b\\b\\n"}) {
    SCOPED_TRACE(keys);
    const ReplayRun run =
        Replay(SaveClick + "type " + keys + "\nscreenshot back.png\n" + SaveClick + "type z\\n\nmove 100 300\n");
    EXPECT_EQ(DifferingPixels(run.Shot("back.png"), StartScreen()), 0);
    EXPECT_EQ(Written(run), std::set<std::string>{"Z.IDF"});  // asked again
    EXPECT_EQ(run.Tones, (Tones{Click, Click}));
  }
}

TEST(Save, SavingAgainWritesTheSameFileWithoutAsking) {
  // Keep Icon puts the blank preview into slot 1 between the saves, so the count byte tells them apart.
  const ReplayRun run = Replay(SaveClick + "type robot\\n\nmove 100 300\nscreenshot first.png\nclick 294 65\n" +
                               SaveClick + "type zz\\n\nmove 100 300\nscreenshot second.png\n");
  EXPECT_EQ(Written(run), std::set<std::string>{"ROBOT.IDF"});  // the keys went to the main screen
  std::string kept = EmptySet();
  kept[0] = 1;
  EXPECT_EQ(ReadFile(run.Dir + "/ROBOT.IDF"), kept);
  // No name box the second time, and the bar still shows the name.
  const std::vector<uint8_t> first = run.Shot("first.png"), second = run.Shot("second.png");
  EXPECT_EQ(DifferingOutside(second, first, 358, 188, 391, 221), 0);
  EXPECT_EQ(run.Tones.size(), 3u);
  EXPECT_EQ(run.Tones.back(), Click);
}

TEST(Save, AnExistingFileIsOverwrittenWithoutAQuestion) {
  const ReplayRun run =
      Replay(SaveClick + "type robot\\n\nmove 100 300\n",
             Preparing([](const std::string& dir) { std::ofstream(dir + "/ROBOT.IDF") << "an older set"; }));
  EXPECT_EQ(ReadFile(run.Dir + "/ROBOT.IDF"), EmptySet());
  EXPECT_EQ(run.Tones, Tones{Click});
}

// A name whose target is a directory cannot be written, as root too.
const ReplayOptions TargetIsADirectory =
    Preparing([](const std::string& dir) { fs::create_directory(dir + "/ROBOT.IDF"); });

TEST(Save, AFailedSaveSaysSoAndChangesNothing) {
  const ReplayRun run = Replay(SaveClick + "type robot\\n\nscreenshot box.png\nclick 300 170\nmove 100 100\ntype x\n" +
                                   "screenshot still.png\n" + OkClick + "move 100 300\nscreenshot after.png\n" +
                                   SaveClick + "screenshot asks.png\ntype bot\\n\nmove 100 300\n",
                               TargetIsADirectory);
  EXPECT_EQ(run.Status, 0);
  EXPECT_TRUE(fs::is_directory(run.Dir + "/ROBOT.IDF"));
  EXPECT_TRUE(fs::is_empty(run.Dir + "/ROBOT.IDF"));
  EXPECT_EQ(Written(run), (std::set<std::string>{"BOT.IDF", "ROBOT.IDF"}));
  EXPECT_EQ(ReadFile(run.Dir + "/BOT.IDF"), EmptySet());
  EXPECT_EQ(run.Tones, (Tones{Click, Alert, Click}));

  const std::vector<uint8_t> box = run.Shot("box.png");
  EXPECT_EQ(DifferingOutside(box, StartScreen(), 260, 156, 480, 239), 0);
  EXPECT_EQ(At(box, 260, 156), 0);  // black edges
  EXPECT_EQ(At(box, 480, 239), 0);
  EXPECT_EQ(At(box, 265, 160), 12);  // light red
  EXPECT_EQ(At(box, 270, 169), 0);   // the white message field, black edged
  EXPECT_EQ(At(box, 470, 189), 0);
  EXPECT_EQ(At(box, 271, 170), 15);
  EXPECT_EQ(At(box, 469, 188), 15);
  EXPECT_EQ(At(box, 269, 169), 12);
  EXPECT_EQ(At(box, 471, 189), 12);
  ExpectTextInk(InkColumns(box, 9, 271, 170, 469, 188), 280, 22);
  EXPECT_EQ(InkColumns(box, 9, 271, 170, 469, 174).first, -1);  // the text starts at y 175
  EXPECT_EQ(At(box, 320, 206), 0);                              // the yellow OK button
  EXPECT_EQ(At(box, 420, 223), 0);
  EXPECT_EQ(At(box, 321, 207), 14);
  EXPECT_EQ(At(box, 419, 222), 14);
  ExpectTextInk(InkColumns(box, 0, 321, 207, 419, 222), 366, 2);
  // A click elsewhere, or a key with the cursor elsewhere, leaves it open.
  EXPECT_EQ(DifferingPixels(run.Shot("still.png"), box), 0);
  // After OK the screen is as before: no name in the bar.
  EXPECT_EQ(DifferingPixels(run.Shot("after.png"), StartScreen()), 0);
  // And the next Save asks for a name again.
  EXPECT_EQ(At(run.Shot("asks.png"), 360, 334), 4);
}

// A loaded set that cannot be written (read-only here) fails its save; the next Save asks for a
// name, the way out, and saves the set under it in the current directory.
TEST(Save, AfterAFailedSaveOfALoadedSetTheNextSaveAsksForAName) {
  const std::string set = EmptySet().replace(1, 6, "loaded");
  const ReplayRun run = Replay("click 490 378\nclick 345 220\n" + SaveClick + OkClick + "move 100 300\n" + SaveClick +
                                   "screenshot asks.png\ntype copy\\n\nmove 100 300\nscreenshot saved.png\n",
                               Preparing([&](const std::string& dir) {
                                 std::ofstream(dir + "/RO.IDF", std::ios::binary) << set;
                                 fs::permissions(dir + "/RO.IDF", fs::perms::owner_read | fs::perms::group_read);
                               }));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Tones, (Tones{Click, Click, Alert, Click}));
  EXPECT_EQ(At(run.Shot("asks.png"), 360, 334), 4) << "the name box";
  EXPECT_TRUE(ReadFile(run.Dir + "/RO.IDF") == set);
  EXPECT_TRUE(ReadFile(run.Dir + "/COPY.IDF") == set);
  EXPECT_EQ(Written(run), (std::set<std::string>{"COPY.IDF", "RO.IDF"}));
}

TEST(Save, AFolderThatCannotBeWrittenFailsTheSave) {
  // Run as a plain user, in a folder they may read but not write; the tones come out elsewhere.
  ScratchFolder top("tessera-save");
  ASSERT_TRUE(top.Made());
  const std::string dir = top.At("run"), out = top.At("out");
  fs::create_directory(dir);
  fs::create_directory(out);
  fs::copy_file(fs::path(BinDir()) / "TESSERA.IDF", dir + "/TESSERA.IDF");
  std::ofstream(out + "/script.txt") << SaveClick + "type robot\\n\n" + OkClick + SaveClick + "type \\e\n";
  GiveToPlainUser(out);
  fs::permissions(top.Path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  SKIP_WITHOUT_PLAIN_USER(dir);

  const ChildResult child =
      RunProgram(ReachableCopy(ReplayProgram()), {"--tones", out + "/tones.txt", out + "/script.txt"},
                 {.PlainUser = true, .Dir = dir});
  const std::string result = std::to_string(child.Status) + "\n" + ReadFile(out + "/tones.txt");
  // The click, the alert, and the click of the next Save, which asks again.
  EXPECT_EQ(result, "0\n2000 25\n800 50\n2000 25\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"TESSERA.IDF"});
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);  // so that it can be removed
}

// A host may cap the size of the files a program writes. A save past the cap must fail as any
// other failed save, and the editor, with the set in it, must go on.
TEST(Save, ASavePastTheHostsFileSizeLimitFailsAndTheEditorGoesOn) {
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const std::string kept = EmptySet().replace(1, 4, "kept");
  const ReplayRun run =
      Replay(SaveClick + "type keep\\n\n" + OkClick + SaveClick + "type fresh\\n\n" + OkClick + ConfirmQuit,
             Preparing([&](const std::string& dir) {
               std::ofstream(dir + "/KEEP.IDF", std::ios::binary) << kept;
               const struct rlimit cap = {16000, before.rlim_max};
               ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cap), 0);
             }));
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(ReadFile(run.Dir + "/KEEP.IDF"), kept);
  EXPECT_EQ(Written(run), (std::set<std::string>{"KEEP.IDF"}));
  EXPECT_EQ(run.Tones, (Tones{Click, Alert, Click, Alert, Click, Click}));
}

TEST(Save, AKeyWithTheCursorOnOkClosesTheErrorBox) {
  const ReplayRun run = Replay(SaveClick + "type robot\\n\nmove 370 214\ntype x\nmove 100 300\nscreenshot after.png\n",
                               TargetIsADirectory);
  EXPECT_EQ(DifferingPixels(run.Shot("after.png"), StartScreen()), 0);
  EXPECT_EQ(run.Tones, (Tones{Click, Alert}));
}

TEST(Save, TheCursorGoesBackWhereSaveWasClicked) {
  // A click where the cursor then rests is another Save.
  const ReplayRun named = Replay(SaveClick + "move 100 100\ntype ab\\n\ndown\nup\nmove 100 300\n");
  EXPECT_EQ(named.Tones, (Tones{Click, Click}));
  EXPECT_EQ(DifferingOutside(named.Screen, StartScreen(), 360, 171, 621, 184), 0);  // no pencil dot
  const ReplayRun failed = Replay(SaveClick + "type robot\\n\n" + OkClick + "down\nup\n", TargetIsADirectory);
  EXPECT_EQ(failed.Tones, (Tones{Click, Alert, Click}));
  EXPECT_EQ(At(failed.Screen, 360, 334), 4);  // asks for a name again
}

// Every key code typed as a name: names DOS takes are saved, the others fail with the error box.
TEST(Save, EveryKeyCodeAsAName) {
  const std::string allowed = "!#$%&'()-@^_`{}~";
  std::string failing;
  int failures = 0;
  for (int code = 1; code <= 255; ++code) {
    if (code == 8 || code == 13 || code == 27) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", code);
    char shown = static_cast<char>(code >= 'a' && code <= 'z' ? code - 32 : code);
    if (shown == '.') shown = '-';
    const bool valid =
        (shown >= 'A' && shown <= 'Z') || (shown >= '0' && shown <= '9') || allowed.find(shown) != std::string::npos;
    if (valid) {
      SCOPED_TRACE(code);
      const ReplayRun run = Replay(SaveClick + "type " + hex + "\\n\nmove 100 300\n");
      EXPECT_EQ(Written(run), std::set<std::string>{std::string(1, shown) + ".IDF"});
      EXPECT_EQ(run.Tones, (Tones{Click}));
    } else {
      // Each failed save asks again next time, so one run takes them all.
      failing += SaveClick + "type " + hex + "\\n\n" + OkClick;
      ++failures;
    }
  }
  const ReplayRun run = Replay(failing + "move 100 300\n");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(Written(run), std::set<std::string>{});
  int alerts = 0;
  for (const auto& tone : run.Tones) alerts += tone == Alert;
  EXPECT_EQ(alerts, failures);
  EXPECT_EQ(DifferingPixels(run.Screen, StartScreen()), 0);
}

}  // namespace
