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
#include "platform/dos/dos.h"
#include "platform/dos/doshost.h"
#include "platform/dos/dosnames.h"

using namespace platform;

namespace {

// Paths built from pieces that tend to break path code, plus raw bytes of every value.
std::string HostilePath(std::mt19937& random) {
  static const std::vector<std::string> pieces = {"\\",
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
  std::uniform_int_distribution<int> kind(0, 9), count(0, 24), byte(0, 255);
  std::string out;
  int shape = kind(random);
  if (shape == 0) {
    // raw bytes, sometimes past the length limit
    int length = std::uniform_int_distribution<int>(0, 300)(random);
    for (int i = 0; i < length; ++i) out += static_cast<char>(byte(random));
    return out;
  }
  if (shape == 1) out.assign(std::uniform_int_distribution<size_t>(250, 260)(random), 'A');
  for (int i = count(random); i > 0; --i) {
    if (kind(random) < 2)
      out += static_cast<char>(byte(random));
    else
      out += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
  }
  return out;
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

  bool InsideFence(const std::string& path) const {
    std::string expanded = ExpandPath(path);
    return expanded.size() > Fence.size() && expanded.compare(0, Fence.size(), Fence) == 0;
  }

  std::string Fence;
};

void ExerciseReads(const std::string& path) {
  DosFile f;
  OpenFile(f, path, FileAccess::Read);
  if (f.Handle >= 0) {
    char buf[8];
    uint16_t moved;
    ReadBlock(f, buf, sizeof buf, moved);
    CloseFile(f);
  }
  OpenFile(f, path);
  CloseFile(f);
  SearchRecord s;
  FindFirst(path, AnyFile, s);
  for (int i = 0; i < 3 && FindStatus() == 0; ++i) {
    EXPECT_TRUE(IsShortName(s.Name) || s.Name == "." || s.Name == "..") << s.Name;
    FindNext(s);
  }
  EXPECT_LE(ExpandPath(path).size(), 255u);
  std::string dir, name, ext;
  SplitPath(path, dir, name, ext);
  EXPECT_LE(name.size(), 8u);
  EXPECT_LE(ext.size(), 4u);
}

void ExerciseWrites(const std::string& path, bool commit) {
  DosFile f;
  uint16_t moved;
  CreateFile(f, path);
  WriteBlock(f, "z", 1, moved);
  CloseFile(f);
  CreateReplacement(f, path);
  WriteBlock(f, "r", 1, moved);
  if (commit)
    CommitReplacement(f);
  else
    AbandonReplacement(f);
}

std::vector<std::string> Tree(const std::filesystem::path& root) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    out.push_back(entry.path().lexically_relative(root).string());
  return out;
}

TEST_F(DosHostile, RandomPathsNeitherCrashNorEscape) {
  std::vector<std::string> rootBefore;
  for (const auto& entry : std::filesystem::directory_iterator("/")) rootBefore.push_back(entry.path());
  std::mt19937 random(20240521);
  int writes = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string path = HostilePath(random);
    ExerciseReads(path);
    if (InsideFence(path)) ExerciseWrites(path, ++writes % 2 == 0);
    PendingIoError();
  }
  // Enough of the paths stayed inside for the writes to have been tried in earnest.
  EXPECT_GT(writes, 400);
  EXPECT_GT(Tree(Host("FENCE")).size(), 10u);
  std::vector<std::string> beside;
  for (const auto& entry : std::filesystem::directory_iterator(Root)) beside.push_back(entry.path().filename());
  EXPECT_EQ(beside, std::vector<std::string>{"FENCE"});
  std::vector<std::string> rootAfter;
  for (const auto& entry : std::filesystem::directory_iterator("/")) rootAfter.push_back(entry.path());
  std::sort(rootBefore.begin(), rootBefore.end());
  std::sort(rootAfter.begin(), rootAfter.end());
  // With the temporary folder at the root, the other tests' scratch folders come and go there.
  if (std::filesystem::temp_directory_path() != "/") {
    EXPECT_EQ(rootAfter, rootBefore);
  }
  for (const std::string& name : Tree(Root))
    EXPECT_EQ(name.find(".~"), std::string::npos) << "a replacement was left behind: " << name;
}

// The cases a person would try first, each with the code it must give.
TEST_F(DosHostile, NamedHostileOpens) {
  const std::vector<std::pair<std::string, int16_t>> cases = {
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
  for (const auto& [Path, Code] : cases) {
    DosFile f;
    OpenFile(f, Path, FileAccess::Read);
    EXPECT_EQ(PendingIoError(), Code) << Path;
    if (f.Handle >= 0) CloseFile(f);
  }
}

// Every byte value in a name to create: either a file named in capitals is made, or DOS's
// refusal comes back and nothing is made.
TEST_F(DosHostile, EveryByteInANewName) {
  for (int byte = 0; byte < 256; ++byte) {
    std::string name = std::string("A") + static_cast<char>(byte) + ".IDF";
    DosFile f;
    CreateFile(f, name);
    int16_t code = PendingIoError();
    bool valid = IsNameChar(UpperAscii(std::string(1, static_cast<char>(byte)))[0]);
    int16_t expected = byte == ':' ? doserrDriveNotReady : valid ? 0 : doserrPathNotFound;  // "A:" is a drive
    EXPECT_EQ(code, expected) << "byte " << byte;
    if (f.Handle >= 0) CloseFile(f);
  }
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::string name = entry.path().filename();
    if (name != "ICONS.IDF" && name != "longname1.idf" && name != "SUB") made.push_back(name);
  }
  for (const std::string& name : made) EXPECT_TRUE(IsShortName(name) && name == UpperAscii(name)) << name;
  EXPECT_EQ(made.size(), 26u + 10u + 16u);  // letters (either case), digits, the punctuation DOS allows
}

// A host directory holding everything a host can hold: every byte in a name, the longest name,
// case twins, names that look like the aliases we make, device names, fifos, sockets, dangling
// links and link loops. Each regular file holds its own host name.
class DosHostileHost : public DosScratch {
 protected:
  void SetUp() override {
    DosScratch::SetUp();
    for (int byte = 1; byte < 256; ++byte)
      if (byte != '/') Plant("n" + std::string(1, static_cast<char>(byte)) + ".idf");
    Plant(std::string(251, 'l') + ".idf");
    for (const char* name : {"twin.idf", "TWIN.IDF", "Twin.idf", "LONGNA~1.IDF", "longname1.idf", "longname2.idf",
                             "CON", "nul.idf", "PRN.IDF", "N~1.IDF"})
      Plant(name);
    ASSERT_EQ(mkfifo(Host("fifo.idf").c_str(), 0666), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Relative to the scratch folder, the current directory, so that any temporary folder's path fits.
    const std::string socketPath = "sock.idf";
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(sock);
    std::filesystem::create_symlink("/dev/null", Host("dev.idf"));
    std::filesystem::create_symlink("nowhere.idf", Host("dangle.idf"));
    std::filesystem::create_symlink("loop2.idf", Host("loop1.idf"));
    std::filesystem::create_symlink("loop1.idf", Host("loop2.idf"));
    std::filesystem::create_symlink("self.idf", Host("self.idf"));
  }

  void Plant(const std::string& name) {
    Write(name, name);
    Files.insert(name);
  }

  std::set<std::string> Files;
};

TEST_F(DosHostileHost, EveryFileIsReachedByExactlyOneDosNameAndNothingElseOpens) {
  const std::set<std::string> notFiles = {"fifo.idf", "sock.idf", "dev.idf"};
  std::set<std::string> listed, reached;
  SearchRecord s;
  for (FindFirst("*.*", AnyFile, s); FindStatus() == 0; FindNext(s)) {
    EXPECT_TRUE(IsShortName(s.Name) || s.Name == "." || s.Name == "..") << s.Name;
    EXPECT_TRUE(listed.insert(s.Name).second) << "listed twice: " << s.Name;
    if (s.Attr & Directory) continue;
    DosFile f;
    OpenFile(f, s.Name, FileAccess::Read);
    ASSERT_EQ(PendingIoError(), 0) << s.Name;
    char buf[300];
    uint16_t moved = 0;
    ReadBlock(f, buf, sizeof buf, moved);
    CloseFile(f);
    const std::string content(buf, moved);
    EXPECT_TRUE(Files.count(content)) << s.Name << " reads " << content;
    EXPECT_TRUE(reached.insert(content).second) << "two DOS names for " << content;
    EXPECT_EQ(s.Size, content.size());
  }
  EXPECT_EQ(reached, Files);
  // ".", "..", the files, and the fifo, socket and device link as directories; dangling links
  // and loops lead nowhere and are not listed.
  EXPECT_EQ(listed.size(), 2 + Files.size() + notFiles.size());

  // The plain names go to the files that own them, whatever looks like an alias.
  const std::vector<std::pair<std::string, std::string>> owners = {
      {"twin.idf", "TWIN.IDF"}, {"LONGNA~1.IDF", "LONGNA~1.IDF"}, {"con", "CON"}, {"N~1.IDF", "N~1.IDF"}};
  for (const auto& [Typed, Owner] : owners) {
    DosFile f;
    OpenFile(f, Typed, FileAccess::Read);
    char buf[32];
    uint16_t moved = 0;
    ReadBlock(f, buf, sizeof buf, moved);
    CloseFile(f);
    EXPECT_EQ(std::string(buf, moved), Owner) << Typed;
  }

  // Nothing that is no regular file opens, is created over or replaced, and no link is followed.
  for (const char* name : {"FIFO.IDF", "SOCK.IDF", "DEV.IDF", "DANGLE.IDF", "LOOP1.IDF", "SELF.IDF"}) {
    DosFile f;
    OpenFile(f, name, FileAccess::Read);
    EXPECT_NE(PendingIoError(), 0) << name;
    CreateFile(f, name);
    EXPECT_EQ(PendingIoError(), doserrAccessDenied) << name;
    CreateReplacement(f, name);
    EXPECT_EQ(PendingIoError(), doserrAccessDenied) << name;
    EXPECT_LT(f.Handle, 0) << name;
  }
  EXPECT_FALSE(Exists("nowhere.idf"));
  EXPECT_FALSE(Exists("NOWHERE.IDF"));
  EXPECT_TRUE(std::filesystem::is_fifo(Host("fifo.idf")));
  EXPECT_TRUE(std::filesystem::is_socket(Host("sock.idf")));
}

// A directory that may be entered but not listed (mode 0111, for its owner too): the names in it
// are asked for directly, so what the host would open still opens; a pattern finds nothing there,
// as in an empty folder, and is no path that is not there.
TEST_F(DosScratch, ADirectoryThatCannotBeListedStillOpensItsFiles) {
  std::filesystem::create_directories(Host("locked/inner"));
  std::filesystem::create_directories(Host("sealed"));
  Write("locked/TESSERA.IDF", "interface");
  Write("locked/lower.idf", "lower");
  Write("locked/Mixed.idf", "mixed");
  Write("locked/inner/deep.idf", "deep");
  Write("sealed/X.IDF", "x");
  for (const char* file : {"locked/TESSERA.IDF", "locked/lower.idf", "locked/Mixed.idf", "locked/inner/deep.idf"})
    chmod(Host(file).c_str(), 0644);
  chmod(Root.c_str(), 0755);
  SKIP_WITHOUT_PLAIN_USER(Root);
  chmod(Host("locked/inner").c_str(), 0755);
  chmod(Host("locked").c_str(), 0111);
  chmod(Host("sealed").c_str(), 0);
  const std::string locked = Host("locked");
  const ChildResult child = RunChild(
      [&] {
        if (chdir(locked.c_str()) != 0) return Say("no chdir");
        std::string out;
        for (const char* path : {"TESSERA.IDF", "tessera.idf", "LOWER.IDF", "Mixed.idf", "MIXED.IDF", "inner\\DEEP.IDF",
                                 "NOPE.IDF", "..\\sealed\\X.IDF", "..\\LOCKED\\TESSERA.IDF"}) {
          DosFile f;
          OpenFile(f, path, FileAccess::Read);
          int16_t code = PendingIoError();
          char buf[16];
          uint16_t moved = 0;
          if (code == 0) ReadBlock(f, buf, sizeof buf, moved), CloseFile(f);
          out += std::string(path) + "=" + std::to_string(code) + ":" + std::string(buf, moved) + "\n";
        }
        SearchRecord s;
        FindFirst("TESSERA.IDF", SysFile, s);
        out += "find TESSERA.IDF=" + std::to_string(FindStatus()) + ":" + s.Name + "\n";
        FindFirst("*.IDF", SysFile, s);
        out += "find *.IDF=" + std::to_string(FindStatus()) + "\n";
        std::string here = CurrentDosDirectory();
        out += "here=" + here.substr(here.size() - 8) + "\n";
        return Say(out);
      },
      {.PlainUser = true});
  chmod(Host("locked").c_str(), 0755);
  chmod(Host("sealed").c_str(), 0755);
  EXPECT_EQ(child.Out,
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
  SKIP_WITHOUT_PLAIN_USER(Root);
  chmod(Host("locked/My Icons").c_str(), 0777);
  chmod(Host("locked/My Icons/A.IDF").c_str(), 0666);
  chmod(Host("locked").c_str(), 0111);
  const std::string here = Host("locked/My Icons");
  const ChildResult child = RunChild(
      [&] {
        if (chdir(here.c_str()) != 0) return Say("no chdir");
        const std::string dos = CurrentDosDirectory();
        std::string out = "here=" + dos.substr(dos.size() - 17) + "\n";
        SearchRecord s;
        FindFirst(dos + "*.IDF", SysFile, s);
        out += "find=" + std::to_string(FindStatus()) + ":" + s.Name + "\n";
        for (const std::string& path :
             {dos + "A.IDF", std::string("..\\MYICON~1\\A.IDF"), std::string("..\\OTHERI~1\\B.IDF")}) {
          DosFile f;
          OpenFile(f, path, FileAccess::Read);
          const int16_t code = PendingIoError();
          if (code == 0) CloseFile(f);
          out += path.substr(path.size() - 14) + "=" + std::to_string(code) + "\n";
        }
        DosFile f;
        CreateReplacement(f, dos + "NEW.IDF");
        uint16_t moved = 0;
        WriteBlock(f, "new", 3, moved);
        out += "save=" + std::to_string(CommitReplacement(f)) + "\n";
        return Say(out);
      },
      {.PlainUser = true});
  chmod(Host("locked").c_str(), 0755);
  EXPECT_EQ(child.Out,
            "here=\\LOCKED\\MYICON~1\\\n"
            "find=0:A.IDF\n"
            "MYICON~1\\A.IDF=0\n"
            "MYICON~1\\A.IDF=0\n"
            "OTHERI~1\\B.IDF=" +
                std::to_string(doserrPathNotFound) + "\n" + "save=1\n");
  EXPECT_EQ(Read("locked/My Icons/NEW.IDF"), "new");
}

}  // namespace
