// Random and hostile paths through every DOS entry point: nothing may crash, and nothing may
// be created anywhere the path does not name.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "services/platform/dos/dos.h"
#include "services/platform/dos/doshost.h"
#include "services/platform/dos/dosnames.h"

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

// A host directory holding everything a host can hold: every byte in a name, the longest name,
// case twins, names that look like the aliases we make, device names, fifos, sockets, dangling
// links and link loops. Each regular file holds its own host name.
class DosHostileHost : public DosScratch {
 protected:
  void SetUp() override {
    DosScratch::SetUp();
    for (int Byte = 1; Byte < 256; ++Byte)
      if (Byte != '/') Plant("n" + std::string(1, static_cast<char>(Byte)) + ".idf");
    Plant(std::string(251, 'l') + ".idf");
    for (const char* Name : {"twin.idf", "TWIN.IDF", "Twin.idf", "LONGNA~1.IDF", "longname1.idf", "longname2.idf",
                             "CON", "nul.idf", "PRN.IDF", "N~1.IDF"})
      Plant(Name);
    ASSERT_EQ(mkfifo(Host("fifo.idf").c_str(), 0666), 0);
    int Socket = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    std::string SocketPath = Host("sock.idf");
    ASSERT_LT(SocketPath.size(), sizeof Address.sun_path);
    std::copy(SocketPath.begin(), SocketPath.end(), Address.sun_path);
    ASSERT_EQ(bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
    close(Socket);
    std::filesystem::create_symlink("/dev/null", Host("dev.idf"));
    std::filesystem::create_symlink("nowhere.idf", Host("dangle.idf"));
    std::filesystem::create_symlink("loop2.idf", Host("loop1.idf"));
    std::filesystem::create_symlink("loop1.idf", Host("loop2.idf"));
    std::filesystem::create_symlink("self.idf", Host("self.idf"));
  }

  void Plant(const std::string& Name) {
    Write(Name, Name);
    Files.insert(Name);
  }

  std::set<std::string> Files;
};

TEST_F(DosHostileHost, EveryFileIsReachedByExactlyOneDosNameAndNothingElseOpens) {
  const std::set<std::string> NotFiles = {"fifo.idf", "sock.idf", "dev.idf"};
  std::set<std::string> Listed, Reached;
  SearchRecord S;
  for (FindFirst("*.*", AnyFile, S); FindStatus() == 0; FindNext(S)) {
    EXPECT_TRUE(IsShortName(S.Name) || S.Name == "." || S.Name == "..") << S.Name;
    EXPECT_TRUE(Listed.insert(S.Name).second) << "listed twice: " << S.Name;
    if (S.Attr & Directory) continue;
    DosFile F;
    OpenFile(F, S.Name, FileAccess::ReadOnly);
    ASSERT_EQ(PendingIoError(), 0) << S.Name;
    char Buf[300];
    uint16_t Moved = 0;
    ReadBlock(F, Buf, sizeof Buf, Moved);
    CloseFile(F);
    const std::string Content(Buf, Moved);
    EXPECT_TRUE(Files.count(Content)) << S.Name << " reads " << Content;
    EXPECT_TRUE(Reached.insert(Content).second) << "two DOS names for " << Content;
    EXPECT_EQ(S.Size, Content.size());
  }
  EXPECT_EQ(Reached, Files);
  // ".", "..", the files, and the fifo, socket and device link as directories; dangling links
  // and loops lead nowhere and are not listed.
  EXPECT_EQ(Listed.size(), 2 + Files.size() + NotFiles.size());

  // The plain names go to the files that own them, whatever looks like an alias.
  const std::vector<std::pair<std::string, std::string>> Owners = {
      {"twin.idf", "TWIN.IDF"}, {"LONGNA~1.IDF", "LONGNA~1.IDF"}, {"con", "CON"}, {"N~1.IDF", "N~1.IDF"}};
  for (const auto& [Typed, Owner] : Owners) {
    DosFile F;
    OpenFile(F, Typed, FileAccess::ReadOnly);
    char Buf[32];
    uint16_t Moved = 0;
    ReadBlock(F, Buf, sizeof Buf, Moved);
    CloseFile(F);
    EXPECT_EQ(std::string(Buf, Moved), Owner) << Typed;
  }

  // Nothing that is no regular file opens, is created over or replaced, and no link is followed.
  for (const char* Name : {"FIFO.IDF", "SOCK.IDF", "DEV.IDF", "DANGLE.IDF", "LOOP1.IDF", "SELF.IDF"}) {
    DosFile F;
    OpenFile(F, Name, FileAccess::ReadOnly);
    EXPECT_NE(PendingIoError(), 0) << Name;
    CreateFile(F, Name);
    EXPECT_EQ(PendingIoError(), doserrAccessDenied) << Name;
    CreateReplacement(F, Name);
    EXPECT_EQ(PendingIoError(), doserrAccessDenied) << Name;
    EXPECT_LT(F.Handle, 0) << Name;
  }
  EXPECT_FALSE(Exists("nowhere.idf"));
  EXPECT_FALSE(Exists("NOWHERE.IDF"));
  EXPECT_TRUE(std::filesystem::is_fifo(Host("fifo.idf")));
  EXPECT_TRUE(std::filesystem::is_socket(Host("sock.idf")));
}

// A directory that may be entered but not listed (mode 0711): the names in it are asked for
// directly, so what the host would open still opens; a pattern finds nothing there, as in an
// empty folder, and is no path that is not there.
TEST_F(DosScratch, ADirectoryThatCannotBeListedStillOpensItsFiles) {
  std::filesystem::create_directories(Host("locked/inner"));
  std::filesystem::create_directories(Host("sealed"));
  Write("locked/TESSERA.IDF", "interface");
  Write("locked/lower.idf", "lower");
  Write("locked/Mixed.idf", "mixed");
  Write("locked/inner/deep.idf", "deep");
  Write("sealed/X.IDF", "x");
  for (const char* File : {"locked/TESSERA.IDF", "locked/lower.idf", "locked/Mixed.idf", "locked/inner/deep.idf"})
    chmod(Host(File).c_str(), 0644);
  chmod(Root.c_str(), 0755);
  chmod(Host("locked/inner").c_str(), 0755);
  chmod(Host("locked").c_str(), 0711);
  chmod(Host("sealed").c_str(), 0700);
  if (geteuid() != 0) chmod(Host("sealed").c_str(), 0);
  const std::string Locked = Host("locked");
  const std::string Results = AsPlainUser([&] {
    if (chdir(Locked.c_str()) != 0) return std::string("no chdir");
    std::string Out;
    for (const char* Path : {"TESSERA.IDF", "tessera.idf", "LOWER.IDF", "Mixed.idf", "MIXED.IDF", "inner\\DEEP.IDF",
                             "NOPE.IDF", "..\\sealed\\X.IDF", "..\\LOCKED\\TESSERA.IDF"}) {
      DosFile F;
      OpenFile(F, Path, FileAccess::ReadOnly);
      int16_t Code = PendingIoError();
      char Buf[16];
      uint16_t Moved = 0;
      if (Code == 0) ReadBlock(F, Buf, sizeof Buf, Moved), CloseFile(F);
      Out += std::string(Path) + "=" + std::to_string(Code) + ":" + std::string(Buf, Moved) + "\n";
    }
    SearchRecord S;
    FindFirst("TESSERA.IDF", SysFile, S);
    Out += "find TESSERA.IDF=" + std::to_string(FindStatus()) + ":" + S.Name + "\n";
    FindFirst("*.IDF", SysFile, S);
    Out += "find *.IDF=" + std::to_string(FindStatus()) + "\n";
    std::string Here = CurrentDosDirectory();
    Out += "here=" + Here.substr(Here.size() - 8) + "\n";
    return Out;
  });
  chmod(Host("locked").c_str(), 0755);
  chmod(Host("sealed").c_str(), 0755);
  EXPECT_EQ(Results,
            "TESSERA.IDF=0:interface\n"
            "tessera.idf=0:interface\n"
            "LOWER.IDF=0:lower\n"
            "Mixed.idf=0:mixed\n"
            "MIXED.IDF=" +
                std::to_string(doserrFileNotFound) +
                ":\n"
                "inner\\DEEP.IDF=0:deep\n"
                "NOPE.IDF=" +
                std::to_string(doserrFileNotFound) +
                ":\n"
                "..\\sealed\\X.IDF=" +
                std::to_string(doserrPathNotFound) +
                ":\n"
                "..\\LOCKED\\TESSERA.IDF=0:interface\n"
                "find TESSERA.IDF=0:TESSERA.IDF\n"
                "find *.IDF=" +
                std::to_string(doserrNoMoreFiles) +
                "\n"
                "here=\\LOCKED\\\n");
}

// Running in a folder with a long name inside one that cannot be listed: no alias can be looked
// up there, yet the folder's own DOS name, as the current directory shows it, still leads to it,
// so the dialog lists, loads and saves there. Other long names in that folder stay out of reach.
TEST_F(DosScratch, TheCurrentDirectorysAliasLeadsThereThroughAFolderThatCannotBeListed) {
  std::filesystem::create_directories(Host("locked/My Icons"));
  std::filesystem::create_directories(Host("locked/Other Icons"));
  Write("locked/My Icons/A.IDF", "a");
  Write("locked/Other Icons/B.IDF", "b");
  chmod(Root.c_str(), 0755);
  chmod(Host("locked/My Icons").c_str(), 0777);
  chmod(Host("locked/My Icons/A.IDF").c_str(), 0666);
  chmod(Host("locked").c_str(), 0711);
  const std::string Here = Host("locked/My Icons");
  const std::string Results = AsPlainUser([&] {
    if (chdir(Here.c_str()) != 0) return std::string("no chdir");
    const std::string Dos = CurrentDosDirectory();
    std::string Out = "here=" + Dos.substr(Dos.size() - 17) + "\n";
    SearchRecord S;
    FindFirst(Dos + "*.IDF", SysFile, S);
    Out += "find=" + std::to_string(FindStatus()) + ":" + S.Name + "\n";
    for (const std::string& Path :
         {Dos + "A.IDF", std::string("..\\MYICON~1\\A.IDF"), std::string("..\\OTHERI~1\\B.IDF")}) {
      DosFile F;
      OpenFile(F, Path, FileAccess::ReadOnly);
      const int16_t Code = PendingIoError();
      if (Code == 0) CloseFile(F);
      Out += Path.substr(Path.size() - 14) + "=" + std::to_string(Code) + "\n";
    }
    DosFile F;
    CreateReplacement(F, Dos + "NEW.IDF");
    uint16_t Moved = 0;
    WriteBlock(F, "new", 3, Moved);
    Out += "save=" + std::to_string(CommitReplacement(F)) + "\n";
    return Out;
  });
  chmod(Host("locked").c_str(), 0755);
  EXPECT_EQ(Results,
            "here=\\LOCKED\\MYICON~1\\\n"
            "find=0:A.IDF\n"
            "MYICON~1\\A.IDF=0\n"
            "MYICON~1\\A.IDF=0\n"
            "OTHERI~1\\B.IDF=" +
                std::to_string(doserrPathNotFound) + "\n" + "save=1\n");
  EXPECT_EQ(Read("locked/My Icons/NEW.IDF"), "new");
}

}  // namespace
