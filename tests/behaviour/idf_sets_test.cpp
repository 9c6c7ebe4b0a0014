// idf's commands on sets that exist and on many sets at once, run as a program: each change
// touches only the blocks it names and keeps the count as the program counts it; a fault
// changes no file; many sets go on past a failure and say so in the exit status.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "idf_fixture.h"

namespace fs = std::filesystem;

namespace {

// A set is one count byte followed by 32 blocks of this size: 1 + 32 * 518 = 16577, the length
// that the error messages quote.
constexpr size_t BlockSize = 518;

// Slots count from 1, so slot 3 starts at byte 1 + 2 * 518 = 1037.
std::string Block(const std::string& set, int slot) { return set.substr(1 + size_t(slot - 1) * BlockSize, BlockSize); }
// The set with the slot's picture (bytes 0..515) taken from block, its reserved bytes kept.
std::string WithPicture(std::string set, int slot, const std::string& block) {
  // Both lengths are 516, so the set keeps its size and the last two bytes of the block stay those
  // of the set, not of the source.
  set.replace(1 + size_t(slot - 1) * BlockSize, BlockSize - 2, block.substr(0, BlockSize - 2));
  return set;
}
// Sets the count byte alone; a case that empties a slot has to blank its picture as well.
std::string WithCount(std::string set, int count) {
  set[0] = char(count);
  return set;
}
// The block of a slot not in use, which is what a slot given up by move or delete must look like.
std::string Blank() { return Block(CanonicalSet(0, 0), 1); }

// Each case runs one command on two fresh sets and compares both files whole, so a stray change to
// an unnamed slot, a reserved byte or the count fails it.
TEST_F(IdfTest, SurgeryChangesOnlyTheSlotsItNames) {
  // Random reserved bytes show which bytes a change keeps.
  const std::string a = RandomSet(5, 11), b = RandomSet(3, 12);
  // Gives each slot the picture of the old slot listed at its place: {4, 1, 2, 3, 5} puts old 4
  // first and shifts 1 to 3 down. Pictures come from set, not out, so one already overwritten is
  // never read back. Slots after the end of a short order keep their old pictures, which is why
  // the cases that shrink a set blank them separately.
  const auto moved = [&](const std::string& set, const std::vector<int>& order) {
    std::string out = set;
    for (size_t i = 0; i < order.size(); ++i) out = WithPicture(out, int(i + 1), Block(set, order[i]));
    return out;
  };
  struct Case {
    std::vector<std::string> Args;
    std::string A, B;
  };
  // Slot 4 of B is the next free one after its three, so a copy there raises the count to 4, while
  // a copy onto slot 1 replaces a picture and leaves the count. A move to the other set closes the
  // gap behind it: A keeps 1, 3, 4, 5 and slot 5 goes blank. Reserved bytes stay with their slot
  // even when pictures change places.
  const Case cases[] = {
      {{"copy", "A.IDF:2", "B.IDF:1"}, a, WithPicture(b, 1, Block(a, 2))},
      {{"copy", "A.IDF:2", "B.IDF:4"}, a, WithCount(WithPicture(b, 4, Block(a, 2)), 4)},
      {{"copy", "A.IDF:5", "A.IDF:1"}, WithPicture(a, 1, Block(a, 5)), b},
      {{"move", "A.IDF:2", "B.IDF:4"},
       WithCount(WithPicture(moved(a, {1, 3, 4, 5}), 5, Blank()), 4),
       WithCount(WithPicture(b, 4, Block(a, 2)), 4)},
      {{"move", "A.IDF:4", "A.IDF:1"}, moved(a, {4, 1, 2, 3, 5}), b},
      {{"move", "A.IDF:1", "A.IDF:3"}, moved(a, {2, 3, 1, 4, 5}), b},
      {{"swap", "A.IDF:1", "B.IDF:3"}, WithPicture(a, 1, Block(b, 3)), WithPicture(b, 3, Block(a, 1))},
      {{"swap", "A.IDF:1", "A.IDF:5"}, moved(a, {5, 2, 3, 4, 1}), b},
      {{"delete", "A.IDF:2", "A.IDF:4"},
       WithCount(WithPicture(WithPicture(moved(a, {1, 3, 5}), 4, Blank()), 5, Blank()), 3),
       b},
      {{"reorder", "A.IDF", "5,4", "3,2,1"}, moved(a, {5, 4, 3, 2, 1}), b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    // Both files are written anew for each case, so no case sees what the one before it did.
    Write("A.IDF", a);
    Write("B.IDF", b);
    const IdfResult r = Idf(c.Args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(Read("A.IDF"), c.A);
    EXPECT_EQ(Read("B.IDF"), c.B);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"A.IDF", "B.IDF"})) << "nothing left beside them";
  }

  // Pictures added go after the last icon in use.
  Write("A.IDF", a);
  Write("B.IDF", b);
  // The sheet carries all five icons of A, so the three in B become 8 and the new ones land in
  // slots 4 to 8.
  ASSERT_EQ(Idf({"export", "A.IDF", "a.gif"}).Status, 0);
  ASSERT_EQ(Idf({"add", "B.IDF", "a.gif"}).Status, 0);
  const std::string added = Read("B.IDF");
  EXPECT_EQ(uint8_t(added[0]), 8);
  // The first 1 + 3 * 518 = 1555 bytes hold the count and the three old blocks, reserved bytes
  // included; only the count may differ.
  EXPECT_EQ(added.substr(0, 1 + 3 * BlockSize), b.substr(0, 1 + 3 * BlockSize).replace(0, 1, 1, char(8)));
  // Only pixels are compared for the added slots; what their reserved bytes hold is not checked
  // here.
  for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(SlotPixels(added, slot + 3), SlotPixels(a, slot));
}

// The files are written once and shared by all the cases, which works only because every command
// here must fail without touching them.
TEST_F(IdfTest, SurgeryThatCannotBeDoneChangesNoFile) {
  const std::string full = CanonicalSet(32, 1), a = CanonicalSet(5, 2);
  std::string damaged = a;
  // The first byte of a block is the width less one, so 32 here stands where a good block has 31.
  damaged[1 + 2 * BlockSize] = 0x20;  // slot 3 reads 32,31
  Write("FULL.IDF", full);
  Write("A.IDF", a);
  Write("BAD.IDF", damaged);
  // Slot 2 covers bytes 519 to 1036, so a file of 1000 bytes ends inside it.
  Write("SHORT.IDF", a.substr(0, 1000));
  // A good picture of five icons, so that adding it to the full set fails for want of room and not
  // for a fault in the picture.
  ASSERT_EQ(Idf({"export", "A.IDF", "a.png"}).Status, 0);
  // Says has to appear somewhere in the error output. Status 2 is for arguments such as slot 0, a
  // slot named twice or a set given where a slot is needed.
  struct Case {
    std::vector<std::string> Args;
    std::string Says;
    int Status = 1;
  };
  // The order 1,2,2,4,5 has the right length, so it is the missing slot 3 that gives it away;
  // 1,2,3,4,5,5 is refused for its length.
  const Case cases[] = {
      {{"add", "FULL.IDF", "a.png"}, "FULL.IDF: holds 32 icons; 5 more would pass the 32 a set holds"},
      {{"copy", "A.IDF:1", "FULL.IDF:33"}, "FULL.IDF:33: a set has slots 1 to 32"},
      {{"copy", "A.IDF:6", "FULL.IDF:1"}, "A.IDF:6: not in use; the set holds 5 icons"},
      {{"copy", "FULL.IDF:1", "A.IDF:7"}, "A.IDF:7: past the next free slot, 6"},
      {{"move", "A.IDF:1", "A.IDF:6"}, "A.IDF:6: not in use"},
      {{"swap", "A.IDF:1", "FULL.IDF:40"}, "FULL.IDF:40: a set has slots 1 to 32"},
      {{"delete", "A.IDF:0"}, "'A.IDF:0' is not a slot of a set", 2},
      {{"delete", "A.IDF:2", "A.IDF:2"}, "slot 2 is named twice", 2},
      {{"delete", "A.IDF:1", "FULL.IDF:1"}, "delete takes slots of one set", 2},
      {{"reorder", "A.IDF", "1,2,3,4"}, "A.IDF: the new order names each of the slots 1 to 5 once; slot 5 is missing"},
      {{"reorder", "A.IDF", "1,2,2,4,5"}, "slot 3 is missing"},
      {{"reorder", "A.IDF", "1,2,3,4,5,5"}, "the new order names 6 slots; the set holds 5"},
      {{"copy", "BAD.IDF:1", "A.IDF:1"}, "BAD.IDF: slot 3 does not hold a 32 x 32 picture"},
      {{"copy", "SHORT.IDF:1", "A.IDF:1"}, "SHORT.IDF: 1000 bytes; an icon data file has 16577"},
      {{"copy", "a.png:1", "A.IDF:1"}, "a.png: "},
      {{"add", "MISSING.IDF", "a.png"}, "MISSING.IDF: No such file or directory"},
      {{"copy", "A.IDF", "FULL.IDF:1"}, "'A.IDF' is not a slot of a set", 2},
  };
  // Taken once every input exists, so a temporary left behind, or a MISSING.IDF created by add,
  // shows as a difference.
  const std::vector<std::string> listing = Listing();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    const IdfResult r = Idf(c.Args);
    EXPECT_EQ(r.Status, c.Status);
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_EQ(Read("FULL.IDF"), full);
    EXPECT_EQ(Read("A.IDF"), a);
    EXPECT_EQ(Listing(), listing);
  }
}

TEST_F(IdfTest, ManySetsAreDoneAtOnceAndAFailureStopsOnlyItsOwn) {
  std::vector<std::string> args{"export"};
  for (int i = 1; i <= 12; ++i) {
    const std::string name = "S" + std::to_string(i) + ".IDF";
    Write(name, CanonicalSet(i, unsigned(i)));
    args.push_back(name);
  }
  Write("BAD.IDF", "not a set");
  // After this and the next insertion the order is S1, S2, S3, BAD, S4, EMPTY, S5 and on, so good
  // sets stand before, between and after the failures.
  args.insert(args.begin() + 4, "BAD.IDF");
  args.insert(args.begin() + 6, "EMPTY.IDF");
  Write("EMPTY.IDF", CanonicalSet(0, 0));
  // One job and four must give the same messages in the same order, whichever set is finished
  // first.
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("jobs ") + jobs);
    // Without this the second pass could succeed on files left by the first.
    fs::remove_all(At("out"));
    std::vector<std::string> run = args;
    run.insert(run.end(), {"--to", "out", "--format", "ico", "--jobs", jobs});
    const IdfResult r = Idf(run);
    EXPECT_EQ(r.Status, 1);
    // Only the failures, in the order the sets were named; no progress when not on a terminal.
    EXPECT_EQ(r.Err,
              "idf: BAD.IDF: 9 bytes; an icon data file has 16577\n"
              "idf: EMPTY.IDF: holds no icons; there is nothing to export\n");
    for (int i = 1; i <= 12; ++i) {
      ASSERT_EQ(Idf({"import", "BACK.IDF", "out/S" + std::to_string(i) + ".ico"}).Status, 0);
      EXPECT_EQ(Read("BACK.IDF"), Read("S" + std::to_string(i) + ".IDF"));
    }
    // Twelve files for fourteen sets named: the two that failed leave nothing in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(At("out")), {}), 12);
  }

  // Each icon of each set, in a folder of the set's name; two sets of one name do not write one file.
  fs::create_directory(At("sub"));
  // Shares the name S1 with the set beside it, so both would go to icons/S1; the later one is
  // refused and the others are still written.
  Write("sub/S1.IDF", CanonicalSet(2, 99));
  const IdfResult each = Idf({"export", "S1.IDF", "S2.IDF", "sub/S1.IDF", "--each", "icons", "--format", "xpm"});
  EXPECT_EQ(each.Status, 1);
  EXPECT_EQ(each.Err, "idf: sub/S1.IDF: would be written to icons/S1 as S1.IDF is; not written\n");
  EXPECT_TRUE(fs::exists(At("icons/S1/ICON01.xpm")));
  EXPECT_TRUE(fs::exists(At("icons/S2/ICON02.xpm")));

  // info and to-text take many too, their reports in the order given.
  const IdfResult info = Idf({"info", "S2.IDF", "BAD.IDF", "S1.IDF"});
  EXPECT_EQ(info.Status, 1);
  // The damaged set has its place among the reports on standard output too, besides its message on
  // standard error.
  EXPECT_LT(info.Out.find("S2.IDF\n"), info.Out.find("BAD.IDF\n"));
  EXPECT_LT(info.Out.find("BAD.IDF\n"), info.Out.find("S1.IDF\n"));
  EXPECT_EQ(info.Err, "idf: BAD.IDF: not a well-formed icon data file\n");
  ASSERT_EQ(Idf({"to-text", "S1.IDF", "S3.IDF", "--to", "text"}).Status, 0);
  EXPECT_EQ(Read("text/S3.txt"), Idf({"to-text", "S3.IDF"}).Out);
}

// On a terminal a line counts the sets done, rewritten in place and cleared at the end, so that
// what is left on the screen is the failures alone.
TEST_F(IdfTest, ProgressIsShownOnATerminalAndClearedAfter) {
  // The program's path comes first because it serves both as argv[0] and as the file to run.
  std::vector<std::string> args{IdfProgram(), "export", "--to", "out", "BAD.IDF"};
  for (int i = 0; i < 400; ++i) {
    const std::string name = "S" + std::to_string(i) + ".IDF";
    // The count runs from 1 to 32 and is never 0, so BAD.IDF is the only one of the 401 sets to
    // fail.
    Write(name, CanonicalSet(i % 32 + 1, unsigned(i)));
    args.push_back(name);
  }
  Write("BAD.IDF", "x");
  int terminal = -1;
  // The child gets the new terminal as its standard input, output and error, so both streams
  // arrive mixed in what is read below.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  // The child leaves by _exit on every failure; returning would run the rest of the tests a second
  // time in the copy.
  if (child == 0) {
    if (chdir(Dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay unchanged until execv has taken
    // them.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::string seen;
  char chunk[4096];
  // Reading comes before waitpid: a child with a full terminal buffer would block and never exit.
  // The loop ends when read gives 0 or, as on Linux once the child's side is closed, an error.
  for (ssize_t got; (got = read(terminal, chunk, sizeof chunk)) > 0;) seen.append(chunk, size_t(got));
  close(terminal);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(seen.find(" of 401 exported"), std::string::npos) << seen;
  // Matched without its line end, since a terminal by default turns a newline into a carriage
  // return and a newline.
  EXPECT_NE(seen.find("idf: BAD.IDF: 1 bytes; an icon data file has 16577"), std::string::npos) << seen;
  EXPECT_EQ(seen.substr(seen.size() - 4), "\r\x1b[K") << "the count cleared at the end";
  EXPECT_EQ(std::distance(fs::directory_iterator(At("out")), {}), 400);
}

}  // namespace
