// Random and hostile paths through every DOS entry point: nothing may crash, and nothing may
// be created anywhere the path does not name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "services/platform/dos.h"
#include "services/platform/doshost.h"
#include "services/platform/dosnames.h"

using namespace platform;

namespace {

// Paths built from pieces that tend to break path code, plus raw bytes of every value.
std::string HostilePath(std::mt19937& Random) {
  static const std::vector<std::string> Pieces = {"\\",
                                                  "/",
                                                  "..",
                                                  ".",
                                                  "A:",
                                                  "B:",
                                                  "C:",
                                                  "c:",
                                                  "Q:",
                                                  ":",
                                                  "*",
                                                  "?",
                                                  " ",
                                                  "~1",
                                                  "SUB",
                                                  "sub",
                                                  "X.IDF",
                                                  "ICONS.IDF",
                                                  "LONGNA~1.IDF",
                                                  "...",
                                                  "\\\\",
                                                  "..\\",
                                                  "../",
                                                  std::string(1, '\0'),
                                                  "\xff",
                                                  "\xe9"};
  std::uniform_int_distribution<int> Kind(0, 9), Count(0, 24), Byte(0, 255);
  std::string Out;
  int Shape = Kind(Random);
  if (Shape == 0) {
    // raw bytes, sometimes past the length limit
    int Length = std::uniform_int_distribution<int>(0, 300)(Random);
    for (int I = 0; I < Length; ++I) Out += static_cast<char>(Byte(Random));
    return Out;
  }
  if (Shape == 1) Out.assign(std::uniform_int_distribution<size_t>(250, 260)(Random), 'A');
  for (int I = Count(Random); I > 0; --I) {
    if (Kind(Random) < 2)
      Out += static_cast<char>(Byte(Random));
    else
      Out += Pieces[std::uniform_int_distribution<size_t>(0, Pieces.size() - 1)(Random)];
  }
  return Out;
}

// A scratch tree Scratch/FENCE/WORK, run in WORK. Creating is only tried for paths whose
// expansion stays under FENCE, so anything that turns up beside FENCE got out.
class DosHostile : public DosScratch {
 protected:
  void SetUp() override {
    DosScratch::SetUp();
    std::filesystem::create_directories(Host("FENCE/WORK/SUB"));
    Write("FENCE/WORK/ICONS.IDF", "icons");
    Write("FENCE/WORK/longname1.idf", "long");
    std::filesystem::current_path(Host("FENCE/WORK"));
    Fence = CurrentDosDirectory();
    Fence.resize(Fence.size() - 5);  // "...\FENCE\"
  }

  bool InsideFence(const std::string& Path) const {
    std::string Expanded = ExpandPath(Path);
    return Expanded.size() > Fence.size() && Expanded.compare(0, Fence.size(), Fence) == 0;
  }

  std::string Fence;
};

void ExerciseReads(const std::string& Path) {
  DosFile F;
  OpenFile(F, Path, FileAccess::ReadOnly);
  if (F.Handle >= 0) {
    char Buf[8];
    uint16_t Moved;
    ReadBlock(F, Buf, sizeof Buf, Moved);
    CloseFile(F);
  }
  OpenFile(F, Path);
  CloseFile(F);
  SearchRecord S;
  FindFirst(Path, AnyFile, S);
  for (int I = 0; I < 3 && FindStatus() == 0; ++I) {
    EXPECT_TRUE(IsShortName(S.Name) || S.Name == "." || S.Name == "..") << S.Name;
    FindNext(S);
  }
  EXPECT_LE(ExpandPath(Path).size(), 255u);
  std::string Dir, Name, Ext;
  SplitPath(Path, Dir, Name, Ext);
  EXPECT_LE(Name.size(), 8u);
  EXPECT_LE(Ext.size(), 4u);
}

void ExerciseWrites(const std::string& Path, bool Commit) {
  DosFile F;
  uint16_t Moved;
  CreateFile(F, Path);
  WriteBlock(F, "z", 1, Moved);
  CloseFile(F);
  CreateReplacement(F, Path);
  WriteBlock(F, "r", 1, Moved);
  if (Commit)
    CommitReplacement(F);
  else
    AbandonReplacement(F);
}

std::vector<std::string> Tree(const std::filesystem::path& Root) {
  std::vector<std::string> Out;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root))
    Out.push_back(Entry.path().lexically_relative(Root).string());
  return Out;
}

TEST_F(DosHostile, RandomPathsNeitherCrashNorEscape) {
  std::vector<std::string> RootBefore;
  for (const auto& Entry : std::filesystem::directory_iterator("/")) RootBefore.push_back(Entry.path());
  std::mt19937 Random(20240521);
  int Writes = 0;
  for (int Round = 0; Round < 4000; ++Round) {
    std::string Path = HostilePath(Random);
    ExerciseReads(Path);
    if (InsideFence(Path)) ExerciseWrites(Path, ++Writes % 2 == 0);
    PendingIoError();
  }
  // Enough of the paths stayed inside for the writes to have been tried in earnest.
  EXPECT_GT(Writes, 400);
  EXPECT_GT(Tree(Host("FENCE")).size(), 10u);
  std::vector<std::string> Beside;
  for (const auto& Entry : std::filesystem::directory_iterator(Root)) Beside.push_back(Entry.path().filename());
  EXPECT_EQ(Beside, std::vector<std::string>{"FENCE"});
  std::vector<std::string> RootAfter;
  for (const auto& Entry : std::filesystem::directory_iterator("/")) RootAfter.push_back(Entry.path());
  std::sort(RootBefore.begin(), RootBefore.end());
  std::sort(RootAfter.begin(), RootAfter.end());
  EXPECT_EQ(RootAfter, RootBefore);
  for (const std::string& Name : Tree(Root))
    EXPECT_EQ(Name.find(".~"), std::string::npos) << "a replacement was left behind: " << Name;
}

// The cases a person would try first, each with the code it must give.
TEST_F(DosHostile, NamedHostileOpens) {
  const std::vector<std::pair<std::string, int16_t>> Cases = {
      {"..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\ETC\\PASSWD", doserrPathNotFound},
      {"C:\\..\\ETC\\PASSWD", doserrPathNotFound},
      {std::string("ICONS.IDF\0X", 11), doserrPathNotFound},
      {"ICONS.IDF\\..\\ICONS.IDF", doserrPathNotFound},
      {"SUB\\..\\..\\WORK\\ICONS.IDF", 0},
      {"\\\\?\\C:\\X", doserrPathNotFound},
      {"CON", doserrFileNotFound},
      {"ICONS.ID?", doserrPathNotFound},
      {"   ", doserrPathNotFound},
  };
  for (const auto& [Path, Code] : Cases) {
    DosFile F;
    OpenFile(F, Path, FileAccess::ReadOnly);
    EXPECT_EQ(PendingIoError(), Code) << Path;
    if (F.Handle >= 0) CloseFile(F);
  }
}

// Every byte value in a name to create: either a file named in capitals is made, or DOS's
// refusal comes back and nothing is made.
TEST_F(DosHostile, EveryByteInANewName) {
  for (int Byte = 0; Byte < 256; ++Byte) {
    std::string Name = std::string("A") + static_cast<char>(Byte) + ".IDF";
    DosFile F;
    CreateFile(F, Name);
    int16_t Code = PendingIoError();
    bool Valid = IsNameChar(UpperAscii(std::string(1, static_cast<char>(Byte)))[0]);
    int16_t Expected = Byte == ':' ? doserrDriveNotReady : Valid ? 0 : doserrPathNotFound;  // "A:" is a drive
    EXPECT_EQ(Code, Expected) << "byte " << Byte;
    if (F.Handle >= 0) CloseFile(F);
  }
  std::vector<std::string> Made;
  for (const auto& Entry : std::filesystem::directory_iterator(".")) {
    std::string Name = Entry.path().filename();
    if (Name != "ICONS.IDF" && Name != "longname1.idf" && Name != "SUB") Made.push_back(Name);
  }
  for (const std::string& Name : Made) EXPECT_TRUE(IsShortName(Name) && Name == UpperAscii(Name)) << Name;
  EXPECT_EQ(Made.size(), 26u + 10u + 16u);  // letters (either case), digits, the punctuation DOS allows
}

}  // namespace
