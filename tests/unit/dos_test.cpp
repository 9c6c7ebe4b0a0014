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
#include "platform/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/doshost.h"
#include "platform/dos/dospath.h"

using namespace platform;

namespace {

// A small directory tree with one of everything a listing has to sort out.
class DosTree : public DosScratch {
 protected:
  // The base set-up has to come first, since Write and Host work in the scratch directory. The
  // contents matter as well as the names: later tests count on 5 bytes in ICONS.IDF and 9 in
  // RO.IDF.
  void SetUp() override {
    DosScratch::SetUp();
    Write("ICONS.IDF", "icons");
    Write("other.idf", "other");
    Write("longname1.idf", "long");
    Write("x.idfx", "x");
    Write("readme.txt", "readme");
    Write("RO.IDF", "read only");
    // The mode is lowered only after the contents are written. This is what makes the file show as
    // ReadOnly in a search and refuse a ReadWrite open.
    chmod(Host("RO.IDF").c_str(), 0444);
    Write(".hidden.idf", "hidden");
    std::filesystem::create_directory(Host("SUB"));
    Write("SUB/INNER.IDF", "inner");
    std::filesystem::create_directory(Host("My Icons"));
    Write("My Icons/A.IDF", "a");
    // The target is relative, so the host resolves it from the link's own directory, wherever the
    // scratch directory lies.
    std::filesystem::create_symlink("ICONS.IDF", Host("LINK.IDF"));
    ASSERT_EQ(mkfifo(Host("FIFO.IDF").c_str(), 0644), 0);
    Dos = CurrentDosDirectory();
  }

  std::string Dos;  // the scratch directory as DOS names it, with its closing backslash
};

// What a whole search gave. The status of the first call is kept apart because the later calls
// replace what FindStatus returns.
struct Found {
  std::vector<std::string> Names;
  int16_t Status = 0;  // of the FindFirst
};

// Runs a search to its end and collects the names in the order they come. A search that fails at
// once gives no names and its code in Status; one that finds something has Status 0.
Found Search(const std::string& pattern, uint8_t attr) {
  Found out;
  SearchRecord s;
  FindFirst(pattern, attr, s);
  out.Status = FindStatus();
  for (; FindStatus() == 0; FindNext(s)) out.Names.push_back(s.Name);
  // If the first call failed, the loop never ran and its code must still stand. Otherwise the loop
  // can only have ended by running out of matches.
  EXPECT_EQ(FindStatus(), out.Status ? out.Status : doserrNoMoreFiles);
  return out;
}

using Names = std::vector<std::string>;

// The expected order is the byte order of the host names, not of the aliases: capitals sort before
// small letters, so RO.IDF comes before longname1.idf, which is shown as LONGNA~1.IDF. A leading
// dot sorts before both, which puts HIDDEN~1.IDF first.
TEST_F(DosTree, SearchMasksPickTheEntriesDosWould) {
  // A link to a file is that file; the fifo is no file.
  const Names files = {"ICONS.IDF", "LINK.IDF", "RO.IDF", "LONGNA~1.IDF", "OTHER.IDF", "README.TXT", "X~1.IDF"};
  EXPECT_EQ(Search("*.*", SysFile).Names, files);
  // The file x.idfx is left out although its alias X~1.IDF ends in .IDF.
  EXPECT_EQ(Search("*.IDF", SysFile).Names, (Names{"ICONS.IDF", "LINK.IDF", "RO.IDF", "LONGNA~1.IDF", "OTHER.IDF"}));
  EXPECT_EQ(Search("*.idf", SysFile | Hidden).Names,
            (Names{"HIDDEN~1.IDF", "ICONS.IDF", "LINK.IDF", "RO.IDF", "LONGNA~1.IDF", "OTHER.IDF"}));
  // Directory adds directories to the plain files, with the two dot entries in front. The fifo is
  // listed here too, though SysFile alone leaves it out.
  EXPECT_EQ(Search("*.*", Directory).Names, (Names{".", "..", "FIFO.IDF", "ICONS.IDF", "LINK.IDF", "MYICON~1", "RO.IDF",
                                                   "SUB", "LONGNA~1.IDF", "OTHER.IDF", "README.TXT", "X~1.IDF"}));
  // The twelve entries of the search before, and HIDDEN~1.IDF.
  EXPECT_EQ(Search("*.*", AnyFile).Names.size(), 13u);
  // A mask without a dot asks for names without an extension. SUB and MYICON~1 have none, but
  // directories are not asked for here.
  EXPECT_EQ(Search("*", SysFile).Names, Names{});
  EXPECT_EQ(Search("SUB\\*.IDF", SysFile).Names, Names{"INNER.IDF"});
  EXPECT_EQ(Search("sub/*.*", SysFile).Names, Names{"INNER.IDF"});
  EXPECT_EQ(Search("MYICON~1\\*.IDF", SysFile).Names, Names{"A.IDF"});
  EXPECT_EQ(Search(Dos + "SUB\\..\\RO.IDF", SysFile).Names, Names{"RO.IDF"});
}

TEST_F(DosTree, SearchRecordsCarryAttributesAndSizes) {
  SearchRecord s;
  FindFirst("RO.IDF", SysFile, s);
  ASSERT_EQ(FindStatus(), 0);
  EXPECT_EQ(s.Attr, ReadOnly | Archive);
  EXPECT_EQ(s.Size, 9u);
  // The top seven bits of a packed DOS time count the years from 1980, so 40 stands for 2020.
  EXPECT_GE(s.Time >> 25, 40u);  // a date after 2020
  FindFirst("icons.idf", SysFile, s);
  EXPECT_EQ(s.Attr, Archive);
  EXPECT_EQ(s.Size, 5u);
  FindFirst("SUB", Directory, s);
  EXPECT_EQ(s.Name, "SUB");
  EXPECT_EQ(s.Attr, Directory);
  // Hidden widens the search and does not narrow it to hidden files. The dot file is the first
  // match only because its host name sorts first.
  FindFirst("*.IDF", Hidden, s);
  EXPECT_EQ(s.Name, "HIDDEN~1.IDF");
  EXPECT_EQ(s.Attr, Hidden | Archive);
}

TEST_F(DosTree, ASearchTakesEachMatchAsItIsWhenItsTurnComes) {
  // ICONS.IDF, LINK.IDF, RO.IDF, LONGNA~1.IDF, OTHER.IDF: the next two change after the first.
  SearchRecord s;
  FindFirst("*.IDF", SysFile, s);
  ASSERT_EQ(s.Name, "ICONS.IDF");
  // One coming match vanishes and the next loses its read-only mode. FindNext must pass over the
  // first and report the second with its present attributes, so the record cannot be filled from
  // what FindFirst saw.
  std::filesystem::remove(Host("LINK.IDF"));
  chmod(Host("RO.IDF").c_str(), 0644);
  FindNext(s);
  EXPECT_EQ(s.Name, "RO.IDF");
  EXPECT_EQ(s.Attr, Archive);
  // Nothing left that still exists ends the search as usual.
  std::filesystem::remove(Host("longname1.idf"));
  std::filesystem::remove(Host("other.idf"));
  FindNext(s);
  EXPECT_EQ(FindStatus(), doserrNoMoreFiles);
}

TEST_F(DosTree, SearchFailuresGiveDosCodes) {
  // Three kinds of failure are kept apart. A mask without a match in a good directory gives
  // doserrNoMoreFiles, a plain name without a match doserrFileNotFound, and a directory part that
  // leads nowhere or a name that is not valid DOS gives doserrPathNotFound. LONGNAME1.IDF is of
  // the last kind, as its stem has nine characters; only its alias would do. The 256 letters are
  // one more than a path may have.
  const std::vector<std::pair<std::string, int16_t>> cases = {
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
  for (const auto& [Pattern, Status] : cases) EXPECT_EQ(Search(Pattern, SysFile).Status, Status) << Pattern;
}

TEST_F(DosTree, RootListsNoDotEntries) {
  Names root = Search("C:\\*.*", Directory).Names;
  // Calling front on an empty vector is undefined, so the test has to stop here if the root gave
  // nothing.
  ASSERT_FALSE(root.empty());
  EXPECT_NE(root.front(), ".");
  EXPECT_EQ(Search("c:/../*.*", Directory).Status, doserrPathNotFound);
}

TEST_F(DosTree, ListingDirectoryFollowsTheDialogsSteps) {
  SearchRecord s;
  std::string dir, name, ext;
  // Whichever name comes first will do: it is expanded to a full path only to get the directory
  // part, which then starts the next mask.
  FindFirst("*.*", SysFile, s);
  SplitPath(ExpandPath(s.Name), dir, name, ext);
  EXPECT_EQ(dir, Dos);
  EXPECT_EQ(Search(dir + "*.IDF", SysFile).Names.size(), 5u);

  // Relative masks and CurrentDosDirectory follow the current directory of the process, so moving
  // it is enough to change what the same steps list.
  std::filesystem::current_path(Host("My Icons"));
  FindFirst("*.*", SysFile, s);
  SplitPath(ExpandPath(s.Name), dir, name, ext);
  EXPECT_EQ(dir, Dos + "MYICON~1\\");
  EXPECT_EQ(CurrentDosDirectory(), dir);
  EXPECT_EQ(Search(dir + "*.IDF", SysFile).Names, Names{"A.IDF"});
  EXPECT_EQ(Search("..\\RO.IDF", SysFile).Names, Names{"RO.IDF"});
}

// Opening a file: each case is a path, the access asked for and the code the open leaves.
TEST_F(DosTree, OpenFileResolvesOnlyThroughDosNames) {
  // One ".." more than there are folders above, however deep the temporary folder lies.
  std::string deep;
  for (auto i = std::count(Dos.begin(), Dos.end(), '\\'); i >= 0; --i) deep += "..\\";
  std::string long255;
  // 123 times two characters is 246, and the nine of ICONS.IDF make 255, the longest path
  // accepted.
  for (int i = 0; i < 123; ++i) long255 += ".\\";
  long255 += "ICONS.IDF";
  struct Case {
    std::string Path;
    FileAccess Access;
    int16_t Code;
  };
  // Host names that are not DOS names, such as longname1.idf and My Icons, are refused although
  // they exist; their aliases open. Trailing spaces are ignored but a trailing dot is not. A plain
  // host open of a fifo for reading waits for a writer, so a mistake in the FIFO.IDF case may show
  // as a test that hangs.
  const std::vector<Case> cases = {
      {"ICONS.IDF", FileAccess::ReadWrite, 0},
      {"icons.idf", FileAccess::ReadWrite, 0},
      {"ICONS.IDF  ", FileAccess::ReadWrite, 0},
      {"OTHER.IDF", FileAccess::ReadWrite, 0},
      {"LONGNA~1.IDF", FileAccess::ReadWrite, 0},
      {".\\SUB\\..\\ICONS.IDF", FileAccess::ReadWrite, 0},
      {"sub/inner.idf", FileAccess::ReadWrite, 0},
      {Dos + "MYICON~1\\A.IDF", FileAccess::ReadWrite, 0},
      {"RO.IDF", FileAccess::Read, 0},
      {"RO.IDF", FileAccess::ReadWrite, doserrAccessDenied},
      {"SUB", FileAccess::Read, doserrAccessDenied},
      {"LINK.IDF", FileAccess::Read, 0},
      {"FIFO.IDF", FileAccess::Read, doserrAccessDenied},
      {"NOPE.IDF", FileAccess::Read, doserrFileNotFound},
      {"HIDDEN~1.IDF", FileAccess::Read, 0},
      {"NOPE\\X.IDF", FileAccess::Read, doserrPathNotFound},
      {"ICONS.IDF\\X.IDF", FileAccess::Read, doserrPathNotFound},
      {"longname1.idf", FileAccess::Read, doserrPathNotFound},
      {"My Icons\\A.IDF", FileAccess::Read, doserrPathNotFound},
      {"*.IDF", FileAccess::Read, doserrPathNotFound},
      {"", FileAccess::Read, doserrPathNotFound},
      {"ICONS.IDF.", FileAccess::Read, doserrPathNotFound},
      {"A:\\X.IDF", FileAccess::Read, doserrDriveNotReady},
      {"Q:X.IDF", FileAccess::Read, doserrPathNotFound},
      {deep + "ICONS.IDF", FileAccess::Read, doserrPathNotFound},
      {long255, FileAccess::Read, 0},
      {long255 + " ", FileAccess::Read, doserrPathNotFound},  // fine but for its length
  };
  ASSERT_EQ(long255.size(), 255u);
  for (const Case& c : cases) {
    DosFile f;
    OpenFile(f, c.Path, c.Access);
    // Reading the code also clears it, so it is read once for each case and nothing is carried
    // into the next.
    EXPECT_EQ(PendingIoError(), c.Code) << c.Path;
    EXPECT_EQ(f.Handle >= 0, c.Code == 0) << c.Path;
    // Closing a file that is not open would itself leave an error, which the next case would then
    // see.
    if (f.Handle >= 0) CloseFile(f);
  }
}

TEST_F(DosTree, BlockTransfersAndTheirCodes) {
  DosFile f;
  OpenFile(f, "ICONS.IDF", FileAccess::Read);
  char buf[16] = {};
  // A value no call here should give, so that a count left unset shows.
  uint16_t moved = 99;
  ReadBlock(f, buf, 16, moved);  // short: not an error
  EXPECT_EQ(moved, 5);
  EXPECT_EQ(std::string(buf, 5), "icons");
  WriteBlock(f, "x", 1, moved);  // opened for reading only
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(PendingIoError(), doserrDiskWrite);
  // The code was handed out by the line before, and that reset it to 0.
  EXPECT_EQ(PendingIoError(), 0);
  CloseFile(f);
  EXPECT_EQ(PendingIoError(), 0);

  // Every operation on a file that is not open fails with 103; each failure overwrites the last.
  ReadBlock(f, buf, 4, moved);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(PendingIoError(), doserrFileNotOpen);
  OpenFile(f, "NOPE.IDF");
  WriteBlock(f, buf, 4, moved);
  EXPECT_EQ(PendingIoError(), doserrFileNotOpen);
  // Two failures follow each other without the code being read between them; the second one's must
  // be the one that stands. It also shows that an open without a stated access asks for writing,
  // since RO.IDF can be opened for reading.
  OpenFile(f, "NOPE.IDF");
  OpenFile(f, "RO.IDF");
  EXPECT_EQ(PendingIoError(), doserrAccessDenied);
  CloseFile(f);
  EXPECT_EQ(PendingIoError(), doserrFileNotOpen);
}

TEST_F(DosTree, CreateTruncatesWhatMatchesAndMakesTheRestInCapitals) {
  // Each pair is the DOS path given and the host file that must end up with the new contents. A
  // match keeps its host spelling: creating Other.Idf writes other.idf and makes no second file.
  const std::vector<std::pair<std::string, std::string>> truncated = {{"icons.idf", "ICONS.IDF"},
                                                                      {"Other.Idf", "other.idf"},
                                                                      {"LONGNA~1.IDF", "longname1.idf"},
                                                                      {"HIDDEN~1.IDF", ".hidden.idf"},
                                                                      {"sub\\inner.idf", "SUB/INNER.IDF"}};
  for (const auto& [Path, HostName] : truncated) {
    DosFile f;
    CreateFile(f, Path);
    ASSERT_GE(f.Handle, 0) << Path;
    uint16_t moved;
    WriteBlock(f, "new", 3, moved);
    CloseFile(f);
    EXPECT_EQ(PendingIoError(), 0) << Path;
    EXPECT_EQ(Read(HostName), "new") << Path;
  }
  DosFile f;
  // The trailing space is dropped and, as nothing matches, the new host file gets its name in
  // capitals.
  CreateFile(f, "fresh.idf ");
  CloseFile(f);
  EXPECT_EQ(PendingIoError(), 0);
  EXPECT_TRUE(Exists("FRESH.IDF"));
  EXPECT_FALSE(Exists("fresh.idf"));
  EXPECT_EQ(Search("*.*", SysFile).Names.size(), 8u);  // only FRESH.IDF is new
}

TEST_F(DosTree, CreateRefusesWhatDosWould) {
  // Something that exists but may not be overwritten gives doserrAccessDenied. A name that could
  // not be made, through a wildcard, a bad character, a stem over eight characters or a missing
  // directory, gives doserrPathNotFound.
  const std::vector<std::pair<std::string, int16_t>> cases = {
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
  for (const auto& [Path, Code] : cases) {
    DosFile f;
    CreateFile(f, Path);
    EXPECT_EQ(PendingIoError(), Code) << Path;
    EXPECT_LT(f.Handle, 0) << Path;
  }
  EXPECT_EQ(Read("ICONS.IDF"), "icons");  // the link was not followed
  EXPECT_EQ(Read("RO.IDF"), "read only");
}

// The names a host directory really holds, hidden ones included, so a temporary file left behind
// shows up. They are sorted because directory_iterator promises no order, and two lists are
// compared as a whole.
std::vector<std::string> HostEntries(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) out.push_back(entry.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

// Saves bytes as a replacement of path in one go. If the replacement cannot be begun, the error is
// left pending for the caller. The count written is not looked at here, so the commit has to
// answer for a failed write. The length goes through 16 bits, so bytes may hold at most 65535.
bool ReplaceWith(const std::string& path, const std::string& bytes) {
  DosFile f;
  CreateReplacement(f, path);
  if (f.Handle < 0) return false;
  uint16_t moved;
  WriteBlock(f, bytes.data(), static_cast<uint16_t>(bytes.size()), moved);
  return CommitReplacement(f);
}

TEST_F(DosTree, ReplacementTakesThePlaceOfTheOldFileOnlyWhenCommitted) {
  std::vector<std::string> before = HostEntries(Root);
  chmod(Host("ICONS.IDF").c_str(), 0640);
  // Only root may give a file to another user, so the check that the owner is kept runs only then.
  // The two numbers differ, so a mix-up of user and group would show.
  bool asRoot = geteuid() == 0;
  if (asRoot) {
    ASSERT_EQ(chown(Host("ICONS.IDF").c_str(), 1234, 1235), 0);
  }
  DosFile f;
  CreateReplacement(f, "icons.idf");
  ASSERT_GE(f.Handle, 0);
  uint16_t moved;
  WriteBlock(f, "replaced", 8, moved);
  EXPECT_EQ(Read("ICONS.IDF"), "icons");               // untouched until the commit
  EXPECT_EQ(Search("*.*", SysFile).Names.size(), 7u);  // the new file is hidden meanwhile
  EXPECT_TRUE(CommitReplacement(f));
  EXPECT_LT(f.Handle, 0);
  EXPECT_EQ(Read("ICONS.IDF"), "replaced");
  struct stat info;
  ASSERT_EQ(stat(Host("ICONS.IDF").c_str(), &info), 0);
  // The new file must take over the mode of the old one, not the one a fresh file would get.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (asRoot) {
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 1235u);
  }

  EXPECT_TRUE(ReplaceWith("OTHER.IDF", "o2"));
  EXPECT_EQ(Read("other.idf"), "o2");
  EXPECT_TRUE(ReplaceWith("LONGNA~1.IDF", "l2"));
  EXPECT_EQ(Read("longname1.idf"), "l2");
  EXPECT_EQ(HostEntries(Root), before);  // no new names, no leftovers

  // Nothing matches here, so the replacement simply makes a new file, in capitals. It comes after
  // the comparison with the earlier listing and lies in SUB.
  EXPECT_TRUE(ReplaceWith("sub\\new.idf", "n"));
  EXPECT_EQ(Read("SUB/NEW.IDF"), "n");
  EXPECT_EQ(PendingIoError(), 0);

  // Saving through a link replaces the file it points at; the link stays a link.
  EXPECT_TRUE(ReplaceWith("LINK.IDF", "via link"));
  EXPECT_EQ(Read("ICONS.IDF"), "via link");
  EXPECT_TRUE(std::filesystem::is_symlink(Host("LINK.IDF")));
}

TEST_F(DosTree, FailedOrAbandonedReplacementLeavesTheOldFile) {
  std::vector<std::string> before = HostEntries(Root);
  const std::vector<std::pair<std::string, int16_t>> refused = {{"RO.IDF", doserrAccessDenied},
                                                                {"SUB", doserrAccessDenied},
                                                                {"ICONS.IDF\\X.IDF", doserrPathNotFound},
                                                                {"A:\\ICONS.IDF", doserrDriveNotReady},
                                                                {"*.IDF", doserrPathNotFound}};
  // Each path is refused before anything is written, and the reason must still be pending after
  // ReplaceWith returns.
  for (const auto& [Path, Code] : refused) {
    EXPECT_FALSE(ReplaceWith(Path, "bad")) << Path;
    EXPECT_EQ(PendingIoError(), Code) << Path;
  }
  // A directory where nothing may be created.
  EXPECT_FALSE(ReplaceWith("C:\\PROC\\ICONS.IDF", "bad"));
  // Only the presence of an error is checked, since the code depends on how the host refuses.
  EXPECT_NE(PendingIoError(), 0);

  DosFile f;
  CreateReplacement(f, "ICONS.IDF");
  uint16_t moved;
  WriteBlock(f, "abandoned", 9, moved);
  AbandonReplacement(f);
  EXPECT_LT(f.Handle, 0);

  // The place is taken by a directory before the commit: the rename fails, the new file goes.
  CreateReplacement(f, "LATE.IDF");
  ASSERT_GE(f.Handle, 0);
  std::filesystem::create_directory(Host("LATE.IDF"));
  // With an entry inside, the directory cannot be replaced or removed as an empty one could.
  std::filesystem::create_directory(Host("LATE.IDF/X"));
  EXPECT_FALSE(CommitReplacement(f));
  EXPECT_NE(PendingIoError(), 0);
  std::filesystem::remove_all(Host("LATE.IDF"));
  // The failed commit has already given up the file, so a second one finds nothing open.
  EXPECT_FALSE(CommitReplacement(f));
  EXPECT_EQ(PendingIoError(), doserrFileNotOpen);

  EXPECT_EQ(Read("ICONS.IDF"), "icons");
  EXPECT_EQ(Read("RO.IDF"), "read only");
  EXPECT_EQ(HostEntries(Root), before);
}

// A long name keeps the alias it was shown with for the rest of the run: a file that arrives
// later and sorts before it takes the next free alias, so saving the set loaded as LONGNA~1.IDF
// still writes the file it came from.
TEST_F(DosTree, AnAliasStaysWithItsFileWhenANewNameSortsBeforeIt) {
  // This search has to come before the new file is written: it shows longname1.idf under its
  // alias, and that is what ties the two together.
  EXPECT_EQ(Search("LONGNA~?.IDF", SysFile).Names, Names{"LONGNA~1.IDF"});
  Write("longname0.idf", "newcomer");
  Names both = Search("LONGNA~?.IDF", SysFile).Names;
  // The test is about which aliases exist, not their order, so the names are sorted before they
  // are compared.
  std::sort(both.begin(), both.end());
  EXPECT_EQ(both, (Names{"LONGNA~1.IDF", "LONGNA~2.IDF"}));
  EXPECT_TRUE(ReplaceWith("LONGNA~1.IDF", "saved"));
  EXPECT_EQ(Read("longname1.idf"), "saved");
  EXPECT_EQ(Read("longname0.idf"), "newcomer");
}

// The host may limit how large a file a process writes. Past the limit the save must fail as
// any failed write does, not end the program, and the old set must stay whole: also where it is
// rewritten in place (a file with a second hard link).
TEST_F(DosTree, ASaveBeyondTheHostsFileSizeLimitFailsAndKeepsTheOldFile) {
  // About twice the 8192 bytes the child may write, so the limit is reached partway through the
  // data.
  const std::string old(16577, 'o'), fresh(16577, 'n');
  Write("BIG.IDF", old);
  Write("LINKED.IDF", old);
  // A rename would put a new file under LINKED.IDF and leave TWIN with the old one. Such a file is
  // therefore rewritten in place, and a failure halfway must still give back the old contents.
  ASSERT_EQ(link(Host("LINKED.IDF").c_str(), Host("TWIN").c_str()), 0);
  for (const std::string name : {"BIG.IDF", "LINKED.IDF", "FRESH.IDF"}) {
    // The limit is set in a child, because an ordinary process cannot raise its hard limit again
    // and the tests that follow would keep it. The result tells what went wrong: 10 if the limit
    // could not be set, 11 if the save claimed success, 12 if it failed without an error code, 0
    // if all is right.
    const int status = RunChild([&] {
                         const struct rlimit limit = {8192, 8192};
                         if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
                         if (ReplaceWith(name, fresh)) return 11;
                         return PendingIoError() != 0 ? 0 : 12;
                       }).Status;
    EXPECT_EQ(status, 0) << name;
  }
  EXPECT_EQ(Read("BIG.IDF"), old);
  EXPECT_EQ(Read("LINKED.IDF"), old);
  // This name had no old file, so after the failure there must be none, not even a partial one.
  EXPECT_FALSE(Exists("FRESH.IDF"));
  EXPECT_TRUE(ReplaceWith("LINKED.IDF", fresh));  // without the limit
  // Both names still lead to one file, which shows that the save wrote in place.
  EXPECT_EQ(Read("TWIN"), fresh);
}

// ExpandPath's text work, with C:\HOME\ANN\ as the current directory.
TEST(DosPaths, ExpandPath) {
  // A closing backslash is kept where the path has one, so "." and ".\" would differ. Too many
  // ".." stop at the root. A path on another drive starts from that drive's root: A:X becomes
  // A:\X. Only the letters a to z are put in capitals; the byte E9 stays as it is.
  const std::vector<std::pair<std::string, std::string>> cases = {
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
  for (const auto& [Path, Expanded] : cases) EXPECT_EQ(ExpandPathFrom(Path, "C:\\HOME\\ANN\\"), Expanded) << Path;
  EXPECT_EQ(ExpandPathFrom("X", "C:\\"), "C:\\X");
  EXPECT_EQ(ExpandPathFrom("..", "C:\\"), "C:\\");
  EXPECT_EQ(ExpandPathFrom("", "C:\\"), "C:\\");
  // The full text would be 8 characters of directory and 300 of name; it is cut to 255.
  EXPECT_EQ(ExpandPathFrom(std::string(300, 'a'), "C:\\HOME\\").size(), 255u);
}

// The editor opened on a set in a folder of the user's takes its pictures from the installed copy,
// and nothing of that copy shows in the folder or is written there.
TEST_F(DosScratch, AStandInIsReadOnlyWhereTheStartFolderLacksTheFile) {
  ScratchFolder installed{"I"};
  ASSERT_TRUE(installed.Made());
  const std::string copy = installed.Path + "/TESSERA.IDF";
  std::ofstream(copy, std::ios::binary) << "installed";
  ASSERT_TRUE(ProvideStandIn("TESSERA.IDF", copy));
  struct Cleared {
    ~Cleared() { ProvideStandIn("TESSERA.IDF", ""); }
  } cleared;

  // Gives the contents, or the error as text, so that one comparison covers both outcomes. The
  // code is kept in a variable because reading it clears it.
  auto readAll = [](std::string_view name) {
    DosFile f;
    OpenFile(f, name, FileAccess::Read);
    if (const int16_t error = PendingIoError()) return "error " + std::to_string(error);
    char buf[32] = {};
    uint16_t moved = 0;
    ReadBlock(f, buf, sizeof buf, moved);
    CloseFile(f);
    return std::string(buf, moved);
  };
  EXPECT_EQ(readAll("TESSERA.IDF"), "installed");
  EXPECT_EQ(readAll("tessera.idf"), "installed");
  EXPECT_EQ(readAll("OTHER.IDF"), "error 2");
  DosFile f;
  OpenFile(f, "TESSERA.IDF");  // for writing: no stand-in
  EXPECT_EQ(PendingIoError(), doserrFileNotFound);
  SearchRecord search;
  FindFirst("*.IDF", AnyFile, search);
  EXPECT_EQ(FindStatus(), doserrNoMoreFiles) << "no listing shows it";
  std::filesystem::create_directory(Host("SUB"));
  EXPECT_EQ(readAll("SUB\\TESSERA.IDF"), "error 2") << "only the start folder's";

  // A set saved under the name is the folder's own from then on; the copy stays as it was.
  Write("TESSERA.IDF", "saved");
  EXPECT_EQ(readAll("TESSERA.IDF"), "saved");
  EXPECT_EQ(Read("TESSERA.IDF"), "saved");
  std::ifstream in(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "installed");
  EXPECT_FALSE(ProvideStandIn("TESSERA.IDF", installed.Path + "/MISSING.IDF"));
}

TEST_F(DosScratch, ExpandPathUsesTheHostsCurrentDirectory) {
  std::filesystem::create_directories(Host("Long Directory Name/sub"));
  std::filesystem::current_path(Host("Long Directory Name/sub"));
  std::string current = CurrentDosDirectory();
  EXPECT_EQ(current.substr(0, 3), "C:\\");
  // The expected ending has 14 characters: the eight of the alias, the three of SUB and three
  // backslashes.
  EXPECT_EQ(current.substr(current.size() - 14), "\\LONGDI~1\\SUB\\");
  EXPECT_EQ(ExpandPath("x.idf"), current + "X.IDF");
  EXPECT_EQ(ExpandPath(""), current);
  // and the DOS name leads back to the same host directory
  Write("Long Directory Name/sub/HERE.IDF", "");
  EXPECT_EQ(Search(current + "*.IDF", SysFile).Names, Names{"HERE.IDF"});

  // Of two directories that differ only by case, the second goes by its alias, both ways.
  std::filesystem::create_directories(Host("TWIN"));
  // This needs a host that tells capitals from small letters in names. TWIN is a DOS name as it
  // stands and keeps it, so the other one needs an alias.
  std::filesystem::create_directories(Host("Twin"));
  Write("Twin/INSIDE.IDF", "");
  std::filesystem::current_path(Host("Twin"));
  current = CurrentDosDirectory();
  EXPECT_EQ(current.substr(current.size() - 8), "\\TWIN~1\\");
  EXPECT_EQ(Search(current + "*.IDF", SysFile).Names, Names{"INSIDE.IDF"});
  // The plain name leads to the other directory, which is empty. A wrong path would have given
  // doserrPathNotFound instead.
  EXPECT_EQ(Search("..\\TWIN\\*.*", SysFile).Status, doserrNoMoreFiles);
}

TEST(DosPaths, SplitPath) {
  struct Case {
    std::string Path, Dir, Name, Ext;
  };
  const std::string longDir = "C:\\" + std::string(200, 'D') + "\\";
  // The directory ends after the last slash, backslash or colon, and the name ends at the first
  // dot after that. So C:\A.B.C gives the name A and the extension .B.C, while the dot in DIR.X
  // has no effect. The name is cut to eight characters and the extension to four with its dot; the
  // directory of 204 characters stays whole.
  const std::vector<Case> cases = {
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
      {longDir + "X.IDF", longDir, "X", ".IDF"},
  };
  for (const Case& c : cases) {
    // The old contents make sure that parts which come out empty are really written.
    std::string dir = "junk", name = "junk", ext = "junk";
    SplitPath(c.Path, dir, name, ext);
    EXPECT_EQ(dir, c.Dir) << c.Path;
    EXPECT_EQ(name, c.Name) << c.Path;
    EXPECT_EQ(ext, c.Ext) << c.Path;
  }
}

TEST(DosHeap, BlocksAreCounted) {
  // Counts are compared with this starting value, since other blocks may already be in use.
  size_t start = HeapInUse();
  void* a = GetMem(518);
  void* b = GetMem(1000);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(HeapInUse(), start + 1518);
  FreeMem(a, 518);
  // Freeing a null pointer must leave the count alone, whatever size is given.
  FreeMem(nullptr, 1000);
  EXPECT_EQ(HeapInUse(), start + 1000);
  FreeMem(b, 1000);
  EXPECT_EQ(HeapInUse(), start);
}

TEST(DosHeap, AHeapOfAGivenSizeGivesNoMoreThanItHolds) {
  const size_t start = HeapInUse();
  // The size covers what is already in use, so start has to be added to leave exactly 1000 free.
  SetHeapSize(start + 1000);
  EXPECT_EQ(MaxAvail(), 1000u);
  void* a = GetMem(600);
  EXPECT_EQ(MaxAvail(), 400u);
  int code = -1;
  try {
    // One byte more than is left. The request must halt without taking anything, as the 400 bytes
    // asked for next still have to fit.
    GetMem(401);
  } catch (const ProgramHalt& halt) {
    code = halt.ExitCode;
  }
  EXPECT_EQ(code, 203);
  void* b = GetMem(400);
  EXPECT_EQ(MaxAvail(), 0u);
  FreeMem(a, 600);
  FreeMem(b, 400);
  EXPECT_EQ(MaxAvail(), 1000u);
  void* c = GetMem(10);
  // In use are start + 10 bytes against a size of start + 5. A plain unsigned subtraction would
  // give a huge number here.
  SetHeapSize(start + 5);  // more in use than that already: nothing left, no wrap-around
  EXPECT_EQ(MaxAvail(), 0u);
  FreeMem(c, 10);
  // Lifts the limit again; the size is shared by the whole process and would hold for later tests.
  SetHeapSize(SIZE_MAX);
}

TEST(DosHeap, ExhaustionEndsTheProgramWith203) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitiser stops on an impossible allocation by itself";
#else
  try {
    GetMem(SIZE_MAX / 2);
    // Reached only if GetMem returns at all, even with a null pointer.
    FAIL() << "no halt";
  } catch (const ProgramHalt& halt) {
    EXPECT_EQ(halt.ExitCode, 203);
  }
#endif
}

}  // namespace
