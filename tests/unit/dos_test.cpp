// The DOS view of the host file system: searches, opens, creates, replacements, paths, heap.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "child.h"
#include "dos_fixture.h"
#include "services/platform/console.h"
#include "services/platform/dos/dos.h"
#include "services/platform/dos/doshost.h"
#include "services/platform/dos/dospath.h"

using namespace platform;

namespace {

// A small directory tree with one of everything a listing has to sort out.
class DosTree : public DosScratch {
 protected:
  void SetUp() override {
    DosScratch::SetUp();
    Write("ICONS.IDF", "icons");
    Write("other.idf", "other");
    Write("longname1.idf", "long");
    Write("x.idfx", "x");
    Write("readme.txt", "readme");
    Write("RO.IDF", "read only");
    chmod(Host("RO.IDF").c_str(), 0444);
    Write(".hidden.idf", "hidden");
    std::filesystem::create_directory(Host("SUB"));
    Write("SUB/INNER.IDF", "inner");
    std::filesystem::create_directory(Host("My Icons"));
    Write("My Icons/A.IDF", "a");
    std::filesystem::create_symlink("ICONS.IDF", Host("LINK.IDF"));
    ASSERT_EQ(mkfifo(Host("FIFO.IDF").c_str(), 0644), 0);
    Dos = CurrentDosDirectory();
  }

  std::string Dos;  // the scratch directory as DOS names it, with its closing backslash
};

struct Found {
  std::vector<std::string> Names;
  int16_t Status = 0;  // of the FindFirst
};

Found Search(const std::string& Pattern, uint8_t Attr) {
  Found Out;
  SearchRecord S;
  FindFirst(Pattern, Attr, S);
  Out.Status = FindStatus();
  for (; FindStatus() == 0; FindNext(S)) Out.Names.push_back(S.Name);
  EXPECT_EQ(FindStatus(), Out.Status ? Out.Status : doserrNoMoreFiles);
  return Out;
}

using Names = std::vector<std::string>;

TEST_F(DosTree, SearchMasksPickTheEntriesDosWould) {
  // A link to a file is that file; the fifo is no file.
  const Names Files = {"ICONS.IDF", "LINK.IDF", "RO.IDF", "LONGNA~1.IDF", "OTHER.IDF", "README.TXT", "X~1.IDF"};
  EXPECT_EQ(Search("*.*", SysFile).Names, Files);
  EXPECT_EQ(Search("*.IDF", SysFile).Names, (Names{"ICONS.IDF", "LINK.IDF", "RO.IDF", "LONGNA~1.IDF", "OTHER.IDF"}));
  EXPECT_EQ(Search("*.idf", SysFile | Hidden).Names,
            (Names{"HIDDEN~1.IDF", "ICONS.IDF", "LINK.IDF", "RO.IDF", "LONGNA~1.IDF", "OTHER.IDF"}));
  EXPECT_EQ(Search("*.*", Directory).Names, (Names{".", "..", "FIFO.IDF", "ICONS.IDF", "LINK.IDF", "MYICON~1", "RO.IDF",
                                                   "SUB", "LONGNA~1.IDF", "OTHER.IDF", "README.TXT", "X~1.IDF"}));
  EXPECT_EQ(Search("*.*", AnyFile).Names.size(), 13u);
  EXPECT_EQ(Search("*", SysFile).Names, Names{});
  EXPECT_EQ(Search("SUB\\*.IDF", SysFile).Names, Names{"INNER.IDF"});
  EXPECT_EQ(Search("sub/*.*", SysFile).Names, Names{"INNER.IDF"});
  EXPECT_EQ(Search("MYICON~1\\*.IDF", SysFile).Names, Names{"A.IDF"});
  EXPECT_EQ(Search(Dos + "SUB\\..\\RO.IDF", SysFile).Names, Names{"RO.IDF"});
}

TEST_F(DosTree, SearchRecordsCarryAttributesAndSizes) {
  SearchRecord S;
  FindFirst("RO.IDF", SysFile, S);
  ASSERT_EQ(FindStatus(), 0);
  EXPECT_EQ(S.Attr, ReadOnly | Archive);
  EXPECT_EQ(S.Size, 9u);
  EXPECT_GE(S.Time >> 25, 40u);  // a date after 2020
  FindFirst("icons.idf", SysFile, S);
  EXPECT_EQ(S.Attr, Archive);
  EXPECT_EQ(S.Size, 5u);
  FindFirst("SUB", Directory, S);
  EXPECT_EQ(S.Name, "SUB");
  EXPECT_EQ(S.Attr, Directory);
  FindFirst("*.IDF", Hidden, S);
  EXPECT_EQ(S.Name, "HIDDEN~1.IDF");
  EXPECT_EQ(S.Attr, Hidden | Archive);
}

TEST_F(DosTree, ASearchTakesEachMatchAsItIsWhenItsTurnComes) {
  // ICONS.IDF, LINK.IDF, RO.IDF, LONGNA~1.IDF, OTHER.IDF: the next two change after the first.
  SearchRecord S;
  FindFirst("*.IDF", SysFile, S);
  ASSERT_EQ(S.Name, "ICONS.IDF");
  std::filesystem::remove(Host("LINK.IDF"));
  chmod(Host("RO.IDF").c_str(), 0644);
  FindNext(S);
  EXPECT_EQ(S.Name, "RO.IDF");
  EXPECT_EQ(S.Attr, Archive);
  // Nothing left that still exists ends the search as usual.
  std::filesystem::remove(Host("longname1.idf"));
  std::filesystem::remove(Host("other.idf"));
  FindNext(S);
  EXPECT_EQ(FindStatus(), doserrNoMoreFiles);
}

TEST_F(DosTree, SearchFailuresGiveDosCodes) {
  const std::vector<std::pair<std::string, int16_t>> Cases = {
      {"*.BAK", doserrNoMoreFiles},
      {"NOPE.IDF", doserrFileNotFound},
      {"SUB", doserrFileNotFound},  // a directory, not asked for
      {"NOPE\\*.*", doserrPathNotFound},
      {"ICONS.IDF\\*.*", doserrPathNotFound},
      {"LONGNAME1.IDF\\*.*", doserrPathNotFound},
      {"A:\\*.*", doserrDriveNotReady},
      {"b:*.IDF", doserrDriveNotReady},
      {"Q:\\*.*", doserrPathNotFound},
      {"1:*.*", doserrPathNotFound},
      {"C:\\..\\*.*", doserrPathNotFound},
      {"SUB\\", doserrPathNotFound},
      {"*.IDF.X", doserrPathNotFound},
      {"MY ICONS\\*.IDF", doserrPathNotFound},
      {std::string(256, 'A'), doserrPathNotFound},
  };
  for (const auto& [Pattern, Status] : Cases) EXPECT_EQ(Search(Pattern, SysFile).Status, Status) << Pattern;
}

TEST_F(DosTree, RootListsNoDotEntries) {
  Names Root = Search("C:\\*.*", Directory).Names;
  ASSERT_FALSE(Root.empty());
  EXPECT_NE(Root.front(), ".");
  EXPECT_EQ(Search("c:/../*.*", Directory).Status, doserrPathNotFound);
}

TEST_F(DosTree, ListingDirectoryFollowsTheDialogsSteps) {
  SearchRecord S;
  std::string Dir, Name, Ext;
  FindFirst("*.*", SysFile, S);
  SplitPath(ExpandPath(S.Name), Dir, Name, Ext);
  EXPECT_EQ(Dir, Dos);
  EXPECT_EQ(Search(Dir + "*.IDF", SysFile).Names.size(), 5u);

  std::filesystem::current_path(Host("My Icons"));
  FindFirst("*.*", SysFile, S);
  SplitPath(ExpandPath(S.Name), Dir, Name, Ext);
  EXPECT_EQ(Dir, Dos + "MYICON~1\\");
  EXPECT_EQ(CurrentDosDirectory(), Dir);
  EXPECT_EQ(Search(Dir + "*.IDF", SysFile).Names, Names{"A.IDF"});
  EXPECT_EQ(Search("..\\RO.IDF", SysFile).Names, Names{"RO.IDF"});
}

// Opening a file: each case is a path, the access asked for and the code the open leaves.
TEST_F(DosTree, OpenFileResolvesOnlyThroughDosNames) {
  // One ".." more than there are folders above, however deep the temporary folder lies.
  std::string Deep;
  for (auto I = std::count(Dos.begin(), Dos.end(), '\\'); I >= 0; --I) Deep += "..\\";
  std::string Long255;
  for (int I = 0; I < 123; ++I) Long255 += ".\\";
  Long255 += "ICONS.IDF";
  struct Case {
    std::string Path;
    FileAccess Access;
    int16_t Code;
  };
  const std::vector<Case> Cases = {
      {"ICONS.IDF", FileAccess::ReadWrite, 0},
      {"icons.idf", FileAccess::ReadWrite, 0},
      {"ICONS.IDF  ", FileAccess::ReadWrite, 0},
      {"OTHER.IDF", FileAccess::ReadWrite, 0},
      {"LONGNA~1.IDF", FileAccess::ReadWrite, 0},
      {".\\SUB\\..\\ICONS.IDF", FileAccess::ReadWrite, 0},
      {"sub/inner.idf", FileAccess::ReadWrite, 0},
      {Dos + "MYICON~1\\A.IDF", FileAccess::ReadWrite, 0},
      {"RO.IDF", FileAccess::ReadOnly, 0},
      {"RO.IDF", FileAccess::ReadWrite, doserrAccessDenied},
      {"SUB", FileAccess::ReadOnly, doserrAccessDenied},
      {"LINK.IDF", FileAccess::ReadOnly, 0},
      {"FIFO.IDF", FileAccess::ReadOnly, doserrAccessDenied},
      {"NOPE.IDF", FileAccess::ReadOnly, doserrFileNotFound},
      {"HIDDEN~1.IDF", FileAccess::ReadOnly, 0},
      {"NOPE\\X.IDF", FileAccess::ReadOnly, doserrPathNotFound},
      {"ICONS.IDF\\X.IDF", FileAccess::ReadOnly, doserrPathNotFound},
      {"longname1.idf", FileAccess::ReadOnly, doserrPathNotFound},
      {"My Icons\\A.IDF", FileAccess::ReadOnly, doserrPathNotFound},
      {"*.IDF", FileAccess::ReadOnly, doserrPathNotFound},
      {"", FileAccess::ReadOnly, doserrPathNotFound},
      {"ICONS.IDF.", FileAccess::ReadOnly, doserrPathNotFound},
      {"A:\\X.IDF", FileAccess::ReadOnly, doserrDriveNotReady},
      {"Q:X.IDF", FileAccess::ReadOnly, doserrPathNotFound},
      {Deep + "ICONS.IDF", FileAccess::ReadOnly, doserrPathNotFound},
      {Long255, FileAccess::ReadOnly, 0},
      {Long255 + " ", FileAccess::ReadOnly, doserrPathNotFound},  // fine but for its length
  };
  ASSERT_EQ(Long255.size(), 255u);
  for (const Case& C : Cases) {
    DosFile F;
    OpenFile(F, C.Path, C.Access);
    EXPECT_EQ(PendingIoError(), C.Code) << C.Path;
    EXPECT_EQ(F.Handle >= 0, C.Code == 0) << C.Path;
    if (F.Handle >= 0) CloseFile(F);
  }
}

TEST_F(DosTree, BlockTransfersAndTheirCodes) {
  DosFile F;
  OpenFile(F, "ICONS.IDF", FileAccess::ReadOnly);
  char Buf[16] = {};
  uint16_t Moved = 99;
  ReadBlock(F, Buf, 16, Moved);  // short: not an error
  EXPECT_EQ(Moved, 5);
  EXPECT_EQ(std::string(Buf, 5), "icons");
  WriteBlock(F, "x", 1, Moved);  // opened for reading only
  EXPECT_EQ(Moved, 0);
  EXPECT_EQ(PendingIoError(), doserrDiskWrite);
  EXPECT_EQ(PendingIoError(), 0);
  CloseFile(F);
  EXPECT_EQ(PendingIoError(), 0);

  // Every operation on a file that is not open fails with 103; each failure overwrites the last.
  ReadBlock(F, Buf, 4, Moved);
  EXPECT_EQ(Moved, 0);
  EXPECT_EQ(PendingIoError(), doserrFileNotOpen);
  OpenFile(F, "NOPE.IDF");
  WriteBlock(F, Buf, 4, Moved);
  EXPECT_EQ(PendingIoError(), doserrFileNotOpen);
  OpenFile(F, "NOPE.IDF");
  OpenFile(F, "RO.IDF");
  EXPECT_EQ(PendingIoError(), doserrAccessDenied);
  CloseFile(F);
  EXPECT_EQ(PendingIoError(), doserrFileNotOpen);
}

TEST_F(DosTree, CreateTruncatesWhatMatchesAndMakesTheRestInCapitals) {
  const std::vector<std::pair<std::string, std::string>> Truncated = {{"icons.idf", "ICONS.IDF"},
                                                                      {"Other.Idf", "other.idf"},
                                                                      {"LONGNA~1.IDF", "longname1.idf"},
                                                                      {"HIDDEN~1.IDF", ".hidden.idf"},
                                                                      {"sub\\inner.idf", "SUB/INNER.IDF"}};
  for (const auto& [Path, HostName] : Truncated) {
    DosFile F;
    CreateFile(F, Path);
    ASSERT_GE(F.Handle, 0) << Path;
    uint16_t Moved;
    WriteBlock(F, "new", 3, Moved);
    CloseFile(F);
    EXPECT_EQ(PendingIoError(), 0) << Path;
    EXPECT_EQ(Read(HostName), "new") << Path;
  }
  DosFile F;
  CreateFile(F, "fresh.idf ");
  CloseFile(F);
  EXPECT_EQ(PendingIoError(), 0);
  EXPECT_TRUE(Exists("FRESH.IDF"));
  EXPECT_FALSE(Exists("fresh.idf"));
  EXPECT_EQ(Search("*.*", SysFile).Names.size(), 8u);  // only FRESH.IDF is new
}

TEST_F(DosTree, CreateRefusesWhatDosWould) {
  const std::vector<std::pair<std::string, int16_t>> Cases = {
      {"SUB", doserrAccessDenied},
      {"RO.IDF", doserrAccessDenied},
      {"FIFO.IDF", doserrAccessDenied},
      {"A*.IDF", doserrPathNotFound},
      {"A?.IDF", doserrPathNotFound},
      {"A+B.IDF", doserrPathNotFound},
      {"A B.IDF", doserrPathNotFound},
      {"", doserrPathNotFound},
      {"SUB\\", doserrPathNotFound},
      {"NOPE\\X.IDF", doserrPathNotFound},
      {"ICONS.IDF\\X.IDF", doserrPathNotFound},
      {"..", doserrPathNotFound},
      {"A:X.IDF", doserrDriveNotReady},
      {"Z:\\X.IDF", doserrPathNotFound},
      {"TOOLONGNAME.IDF", doserrPathNotFound},
  };
  for (const auto& [Path, Code] : Cases) {
    DosFile F;
    CreateFile(F, Path);
    EXPECT_EQ(PendingIoError(), Code) << Path;
    EXPECT_LT(F.Handle, 0) << Path;
  }
  EXPECT_EQ(Read("ICONS.IDF"), "icons");  // the link was not followed
  EXPECT_EQ(Read("RO.IDF"), "read only");
}

std::vector<std::string> HostEntries(const std::filesystem::path& Dir) {
  std::vector<std::string> Out;
  for (const auto& Entry : std::filesystem::directory_iterator(Dir)) Out.push_back(Entry.path().filename());
  std::sort(Out.begin(), Out.end());
  return Out;
}

bool ReplaceWith(const std::string& Path, const std::string& Bytes) {
  DosFile F;
  CreateReplacement(F, Path);
  if (F.Handle < 0) return false;
  uint16_t Moved;
  WriteBlock(F, Bytes.data(), static_cast<uint16_t>(Bytes.size()), Moved);
  return CommitReplacement(F);
}

TEST_F(DosTree, ReplacementTakesThePlaceOfTheOldFileOnlyWhenCommitted) {
  std::vector<std::string> Before = HostEntries(Root);
  chmod(Host("ICONS.IDF").c_str(), 0640);
  bool AsRoot = geteuid() == 0;
  if (AsRoot) {
    ASSERT_EQ(chown(Host("ICONS.IDF").c_str(), 1234, 1235), 0);
  }
  DosFile F;
  CreateReplacement(F, "icons.idf");
  ASSERT_GE(F.Handle, 0);
  uint16_t Moved;
  WriteBlock(F, "replaced", 8, Moved);
  EXPECT_EQ(Read("ICONS.IDF"), "icons");               // untouched until the commit
  EXPECT_EQ(Search("*.*", SysFile).Names.size(), 7u);  // the new file is hidden meanwhile
  EXPECT_TRUE(CommitReplacement(F));
  EXPECT_LT(F.Handle, 0);
  EXPECT_EQ(Read("ICONS.IDF"), "replaced");
  struct stat Info;
  ASSERT_EQ(stat(Host("ICONS.IDF").c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 07777, 0640u);
  if (AsRoot) {
    EXPECT_EQ(Info.st_uid, 1234u);
    EXPECT_EQ(Info.st_gid, 1235u);
  }

  EXPECT_TRUE(ReplaceWith("OTHER.IDF", "o2"));
  EXPECT_EQ(Read("other.idf"), "o2");
  EXPECT_TRUE(ReplaceWith("LONGNA~1.IDF", "l2"));
  EXPECT_EQ(Read("longname1.idf"), "l2");
  EXPECT_EQ(HostEntries(Root), Before);  // no new names, no leftovers

  EXPECT_TRUE(ReplaceWith("sub\\new.idf", "n"));
  EXPECT_EQ(Read("SUB/NEW.IDF"), "n");
  EXPECT_EQ(PendingIoError(), 0);

  // Saving through a link replaces the file it points at; the link stays a link.
  EXPECT_TRUE(ReplaceWith("LINK.IDF", "via link"));
  EXPECT_EQ(Read("ICONS.IDF"), "via link");
  EXPECT_TRUE(std::filesystem::is_symlink(Host("LINK.IDF")));
}

TEST_F(DosTree, FailedOrAbandonedReplacementLeavesTheOldFile) {
  std::vector<std::string> Before = HostEntries(Root);
  const std::vector<std::pair<std::string, int16_t>> Refused = {{"RO.IDF", doserrAccessDenied},
                                                                {"SUB", doserrAccessDenied},
                                                                {"ICONS.IDF\\X.IDF", doserrPathNotFound},
                                                                {"A:\\ICONS.IDF", doserrDriveNotReady},
                                                                {"*.IDF", doserrPathNotFound}};
  for (const auto& [Path, Code] : Refused) {
    EXPECT_FALSE(ReplaceWith(Path, "bad")) << Path;
    EXPECT_EQ(PendingIoError(), Code) << Path;
  }
  // A directory where nothing may be created.
  EXPECT_FALSE(ReplaceWith("C:\\PROC\\ICONS.IDF", "bad"));
  EXPECT_NE(PendingIoError(), 0);

  DosFile F;
  CreateReplacement(F, "ICONS.IDF");
  uint16_t Moved;
  WriteBlock(F, "abandoned", 9, Moved);
  AbandonReplacement(F);
  EXPECT_LT(F.Handle, 0);

  // The place is taken by a directory before the commit: the rename fails, the new file goes.
  CreateReplacement(F, "LATE.IDF");
  ASSERT_GE(F.Handle, 0);
  std::filesystem::create_directory(Host("LATE.IDF"));
  std::filesystem::create_directory(Host("LATE.IDF/X"));
  EXPECT_FALSE(CommitReplacement(F));
  EXPECT_NE(PendingIoError(), 0);
  std::filesystem::remove_all(Host("LATE.IDF"));
  EXPECT_FALSE(CommitReplacement(F));
  EXPECT_EQ(PendingIoError(), doserrFileNotOpen);

  EXPECT_EQ(Read("ICONS.IDF"), "icons");
  EXPECT_EQ(Read("RO.IDF"), "read only");
  EXPECT_EQ(HostEntries(Root), Before);
}

// A long name keeps the alias it was shown with for the rest of the run: a file that arrives
// later and sorts before it takes the next free alias, so saving the set loaded as LONGNA~1.IDF
// still writes the file it came from.
TEST_F(DosTree, AnAliasStaysWithItsFileWhenANewNameSortsBeforeIt) {
  EXPECT_EQ(Search("LONGNA~?.IDF", SysFile).Names, Names{"LONGNA~1.IDF"});
  Write("longname0.idf", "newcomer");
  Names Both = Search("LONGNA~?.IDF", SysFile).Names;
  std::sort(Both.begin(), Both.end());
  EXPECT_EQ(Both, (Names{"LONGNA~1.IDF", "LONGNA~2.IDF"}));
  EXPECT_TRUE(ReplaceWith("LONGNA~1.IDF", "saved"));
  EXPECT_EQ(Read("longname1.idf"), "saved");
  EXPECT_EQ(Read("longname0.idf"), "newcomer");
}

// The host may limit how large a file a process writes. Past the limit the save must fail as
// any failed write does, not end the program, and the old set must stay whole: also where it is
// rewritten in place (a file with a second hard link).
TEST_F(DosTree, ASaveBeyondTheHostsFileSizeLimitFailsAndKeepsTheOldFile) {
  const std::string Old(16577, 'o'), New(16577, 'n');
  Write("BIG.IDF", Old);
  Write("LINKED.IDF", Old);
  ASSERT_EQ(link(Host("LINKED.IDF").c_str(), Host("TWIN").c_str()), 0);
  for (const std::string Name : {"BIG.IDF", "LINKED.IDF", "FRESH.IDF"}) {
    const int Status = RunChild([&] {
                         const struct rlimit Limit = {8192, 8192};
                         if (setrlimit(RLIMIT_FSIZE, &Limit) != 0) return 10;
                         if (ReplaceWith(Name, New)) return 11;
                         return PendingIoError() != 0 ? 0 : 12;
                       }).Status;
    EXPECT_EQ(Status, 0) << Name;
  }
  EXPECT_EQ(Read("BIG.IDF"), Old);
  EXPECT_EQ(Read("LINKED.IDF"), Old);
  EXPECT_FALSE(Exists("FRESH.IDF"));
  EXPECT_TRUE(ReplaceWith("LINKED.IDF", New));  // without the limit
  EXPECT_EQ(Read("TWIN"), New);
}

// ExpandPath's text work, with C:\HOME\ANN\ as the current directory.
TEST(DosPaths, ExpandPath) {
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"ICONS.IDF", "C:\\HOME\\ANN\\ICONS.IDF"},
      {"icons.idf", "C:\\HOME\\ANN\\ICONS.IDF"},
      {"", "C:\\HOME\\ANN\\"},
      {".", "C:\\HOME\\ANN"},
      {"..", "C:\\HOME"},
      {"..\\", "C:\\HOME\\"},
      {"..\\bob\\x.idf", "C:\\HOME\\BOB\\X.IDF"},
      {"..\\..\\..\\..\\X", "C:\\X"},
      {"sub/./../x", "C:\\HOME\\ANN\\X"},
      {"sub\\\\x", "C:\\HOME\\ANN\\SUB\\X"},
      {"C:\\", "C:\\"},
      {"C:", "C:\\HOME\\ANN\\"},
      {"c:x", "C:\\HOME\\ANN\\X"},
      {"\\X.IDF", "C:\\X.IDF"},
      {"/", "C:\\"},
      {"A:X", "A:\\X"},
      {"a:", "A:\\"},
      {"d:\\icons\\", "D:\\ICONS\\"},
      {"d:..\\..", "D:\\"},
      {"caf\xe9", "C:\\HOME\\ANN\\CAF\xe9"},
  };
  for (const auto& [Path, Expanded] : Cases) EXPECT_EQ(ExpandPathFrom(Path, "C:\\HOME\\ANN\\"), Expanded) << Path;
  EXPECT_EQ(ExpandPathFrom("X", "C:\\"), "C:\\X");
  EXPECT_EQ(ExpandPathFrom("..", "C:\\"), "C:\\");
  EXPECT_EQ(ExpandPathFrom("", "C:\\"), "C:\\");
  EXPECT_EQ(ExpandPathFrom(std::string(300, 'a'), "C:\\HOME\\").size(), 255u);
}

TEST_F(DosScratch, ExpandPathUsesTheHostsCurrentDirectory) {
  std::filesystem::create_directories(Host("Long Directory Name/sub"));
  std::filesystem::current_path(Host("Long Directory Name/sub"));
  std::string Current = CurrentDosDirectory();
  EXPECT_EQ(Current.substr(0, 3), "C:\\");
  EXPECT_EQ(Current.substr(Current.size() - 14), "\\LONGDI~1\\SUB\\");
  EXPECT_EQ(ExpandPath("x.idf"), Current + "X.IDF");
  EXPECT_EQ(ExpandPath(""), Current);
  // and the DOS name leads back to the same host directory
  Write("Long Directory Name/sub/HERE.IDF", "");
  EXPECT_EQ(Search(Current + "*.IDF", SysFile).Names, Names{"HERE.IDF"});

  // Of two directories that differ only by case, the second goes by its alias, both ways.
  std::filesystem::create_directories(Host("TWIN"));
  std::filesystem::create_directories(Host("Twin"));
  Write("Twin/INSIDE.IDF", "");
  std::filesystem::current_path(Host("Twin"));
  Current = CurrentDosDirectory();
  EXPECT_EQ(Current.substr(Current.size() - 8), "\\TWIN~1\\");
  EXPECT_EQ(Search(Current + "*.IDF", SysFile).Names, Names{"INSIDE.IDF"});
  EXPECT_EQ(Search("..\\TWIN\\*.*", SysFile).Status, doserrNoMoreFiles);
}

TEST(DosPaths, SplitPath) {
  struct Case {
    std::string Path, Dir, Name, Ext;
  };
  const std::string LongDir = "C:\\" + std::string(200, 'D') + "\\";
  const std::vector<Case> Cases = {
      {"C:\\HOME\\ANN\\ICONS.IDF", "C:\\HOME\\ANN\\", "ICONS", ".IDF"},
      {"C:\\ICONS.IDF", "C:\\", "ICONS", ".IDF"},
      {"C:\\", "C:\\", "", ""},
      {"A:X", "A:", "X", ""},
      {"NAME", "", "NAME", ""},
      {"LONGFILENAME.EXTRA", "", "LONGFILE", ".EXT"},
      {"C:\\DIR.X\\FILE", "C:\\DIR.X\\", "FILE", ""},
      {"C:\\A.B.C", "C:\\", "A", ".B.C"},
      {".IDF", "", "", ".IDF"},
      {"C:/X/Y.IDF", "C:/X/", "Y", ".IDF"},
      {"", "", "", ""},
      {LongDir + "X.IDF", LongDir, "X", ".IDF"},
  };
  for (const Case& C : Cases) {
    std::string Dir = "junk", Name = "junk", Ext = "junk";
    SplitPath(C.Path, Dir, Name, Ext);
    EXPECT_EQ(Dir, C.Dir) << C.Path;
    EXPECT_EQ(Name, C.Name) << C.Path;
    EXPECT_EQ(Ext, C.Ext) << C.Path;
  }
}

TEST(DosHeap, BlocksAreCounted) {
  size_t Start = HeapInUse();
  void* A = GetMem(518);
  void* B = GetMem(1000);
  ASSERT_NE(A, nullptr);
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(HeapInUse(), Start + 1518);
  FreeMem(A, 518);
  FreeMem(nullptr, 1000);
  EXPECT_EQ(HeapInUse(), Start + 1000);
  FreeMem(B, 1000);
  EXPECT_EQ(HeapInUse(), Start);
}

TEST(DosHeap, AHeapOfAGivenSizeGivesNoMoreThanItHolds) {
  const size_t start = HeapInUse();
  SetHeapSize(start + 1000);
  EXPECT_EQ(MaxAvail(), 1000u);
  void* A = GetMem(600);
  EXPECT_EQ(MaxAvail(), 400u);
  int code = -1;
  try {
    GetMem(401);
  } catch (const ProgramHalt& Halt) {
    code = Halt.ExitCode;
  }
  EXPECT_EQ(code, 203);
  void* B = GetMem(400);
  EXPECT_EQ(MaxAvail(), 0u);
  FreeMem(A, 600);
  FreeMem(B, 400);
  EXPECT_EQ(MaxAvail(), 1000u);
  void* C = GetMem(10);
  SetHeapSize(start + 5);  // more in use than that already: nothing left, no wrap-around
  EXPECT_EQ(MaxAvail(), 0u);
  FreeMem(C, 10);
  SetHeapSize(SIZE_MAX);
}

TEST(DosHeap, ExhaustionEndsTheProgramWith203) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitiser stops on an impossible allocation by itself";
#else
  try {
    GetMem(SIZE_MAX / 2);
    FAIL() << "no halt";
  } catch (const ProgramHalt& Halt) {
    EXPECT_EQ(Halt.ExitCode, 203);
  }
#endif
}

}  // namespace
