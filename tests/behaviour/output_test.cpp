// Every program reports output that did not arrive: what they print goes to a device that is always
// full, and each must end with status 1 and the reason, never 0. So does the editor's recording.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "build_paths.h"
#include "child.h"

namespace {

TEST(Output, EveryProgramEndsWithAnErrorWhenItsOutputCannotBeWritten) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "this machine has no /dev/full";
  struct Case {
    std::string Program;
    std::vector<std::string> Args;
  };
  const std::string set = BinDir() + "/TESSERA.IDF", tessera = BinDir() + "/tessera";
  const std::vector<Case> cases = {
      {IdfProgram(), {"--help"}},    {IdfProgram(), {"--version"}},
      {IdfProgram(), {"info", set}}, {IdfProgram(), {"to-text", set}},
      {ReplayProgram(), {"--help"}}, {ReplayProgram(), {"--version"}},
      {tessera, {"--help"}},         {tessera, {"--version"}},
  };
  // Puts the full device in place of descriptor 1. The copy made by dup2 does not inherit
  // close-on-exec, so it stays open in the started program while the first descriptor closes. If
  // open fails, dup2 fails too and the result is 1.
  const auto full = [] { return dup2(open("/dev/full", O_WRONLY | O_CLOEXEC), 1) == 1 ? 0 : 1; };
  for (const Case& c : cases) {
    const std::string what = c.Program.substr(c.Program.rfind('/') + 1) + " " + c.Args[0];
    // The same command must first succeed and print something; otherwise the failure below could
    // have another cause than the full device.
    const ChildResult fine = RunProgram(c.Program, c.Args);
    EXPECT_EQ(fine.Status, 0) << what;
    EXPECT_FALSE(fine.Out.empty()) << what;
    const ChildResult cut = RunProgram(c.Program, c.Args, {.Prepare = full});
    EXPECT_EQ(cut.Status, 1) << what;
    EXPECT_NE(cut.Err.find("standard output: No space left on device"), std::string::npos) << what << ": " << cut.Err;
  }
}

TEST(Output, ARecordingThatCannotBeWrittenIsRefusedWithItsReason) {
  const std::string tessera = BinDir() + "/tessera";
  // An empty name is a usage error with status 2, unlike the write failure below with status 1. It
  // is tested before the skip because it needs no /dev/full.
  const ChildResult unnamed = RunProgram(tessera, {"--record", ""});
  EXPECT_EQ(unnamed.Status, 2);
  // rfind from position 0 matches only at the start, so more text may follow the message.
  EXPECT_EQ(unnamed.Err.rfind("tessera: --record needs a file name\n", 0), 0u) << unnamed.Err;
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "this machine has no /dev/full";
  const ChildResult full = RunProgram(tessera, {"--record", "/dev/full"});
  EXPECT_EQ(full.Status, 1);
  EXPECT_EQ(full.Err, "tessera: cannot record the session: /dev/full: No space left on device\n");
}

}  // namespace
