// The file dialog's directory listing: which names are listed, the cap, the sort, the directory.
#include "filedialog/listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "platform/dos/dos.h"
#include "platform/dos/doshost.h"

using namespace platform;

namespace {

using Names = std::vector<std::string>;

// The table counts from 1, and only entries up to NameCount belong to the listing. Later ones may
// hold names of an earlier search.
Names Listed() {
  Names out;
  for (int16_t i = 1; i <= NameCount; ++i) out.push_back(NameTable[i]);
  return out;
}

// Lists the current directory as the dialog does when it opens.
void OpenListing(const char* pattern = "*.IDF") {
  // The order matters: StartSearch sets ListDirectory, FilesFound and SearchError but collects no
  // names, and ScanDirectory then fills and sorts the table. It runs only when there was a first
  // match.
  ClearListing();
  StartSearch(pattern);
  if (FilesFound) ScanDirectory(pattern);
}

// Four digits with leading zeros make the names sort in the order of their numbers.
std::string Numbered(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "F%04d.IDF", n);
  return name;
}

// The name in lower case with its first letter replaced.
std::string Lower(std::string name, char first) {
  // The letter is replaced before the change of case, so F0598.IDF with 'A' becomes a0598.idf.
  name[0] = first;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

class Listing : public DosScratch {};

TEST_F(Listing, SortsByCharacterCodes) {
  for (const char* name : {"ZEBRA.IDF", "_A.IDF", "9.IDF", "10.IDF", "BA.IDF", "B.IDF", "A1.IDF", "AZ.IDF"})
    Write(name, "x");
  OpenListing();
  EXPECT_TRUE(FilesFound);
  EXPECT_EQ(SearchError, 0);
  // Names compare character by character: "10" comes before "9" because '1' is below '9', B.IDF
  // before BA.IDF because the dot is below the letters, and the underscore comes after Z.
  EXPECT_EQ(Listed(), (Names{"10.IDF", "9.IDF", "A1.IDF", "AZ.IDF", "B.IDF", "BA.IDF", "ZEBRA.IDF", "_A.IDF"}));
}

TEST_F(Listing, ListsOnlyVisibleMatchingFilesUnderTheirDosNames) {
  Write("PLAIN.IDF", "x");
  Write("lower.idf", "x");
  // Nine characters before the dot are one too many for a DOS name, so this one is listed under an
  // alias.
  Write("longname1.idf", "x");
  Write("RO.IDF", "x");
  chmod(Host("RO.IDF").c_str(), 0444);
  Write(".hidden.idf", "x");
  Write("OTHER.TXT", "x");
  Write("NOEXT", "x");
  // Three names that match the pattern without being plain files: a directory is left out, a link
  // to a file is listed under its own name, and a link to nothing is left out.
  std::filesystem::create_directory(Host("DIR.IDF"));
  std::filesystem::create_symlink("PLAIN.IDF", Host("LINK.IDF"));
  std::filesystem::create_symlink("GONE.IDF", Host("DANGLE.IDF"));
  OpenListing();
  EXPECT_EQ(Listed(), (Names{"LINK.IDF", "LONGNA~1.IDF", "LOWER.IDF", "PLAIN.IDF", "RO.IDF"}));
  // An alias loads as the host file it stands for.
  DosFile file;
  // ListDirectory ends in a backslash, so a listed name can be appended as it is.
  OpenFile(file, ListDirectory + "LONGNA~1.IDF", FileAccess::Read);
  EXPECT_EQ(PendingIoError(), 0);
  CloseFile(file);
}

TEST_F(Listing, ListDirectoryIsTheCurrentDirectoryInFullWithOneBackslash) {
  Write("A.IDF", "x");
  std::filesystem::create_directory(Host("SUB"));
  std::filesystem::current_path(Host("SUB"));
  OpenListing();  // nothing matches here
  EXPECT_EQ(ListDirectory, CurrentDosDirectory());
  EXPECT_EQ(ListDirectory.back(), '\\');
  EXPECT_EQ(ListDirectory.find("\\\\"), std::string::npos);
  EXPECT_FALSE(FilesFound);

  // The root already ends in a separator, so adding another would give two.
  std::filesystem::current_path("/");
  OpenListing("*.*");
  EXPECT_EQ(ListDirectory, "C:\\");
}

TEST_F(Listing, AnEmptyDirectoryStillNamesItself) {
  std::filesystem::create_directory(Host("EMPTY"));
  std::filesystem::current_path(Host("EMPTY"));
  OpenListing();
  EXPECT_EQ(ListDirectory, CurrentDosDirectory());
  EXPECT_FALSE(FilesFound);
  // An empty directory is told apart from a missing one by this code, since FilesFound is false
  // for both.
  EXPECT_EQ(SearchError, doserrNoMoreFiles);
}

TEST_F(Listing, NoMatchLeavesTheTableAsItWas) {
  Write("ONE.IDF", "x");
  OpenListing();
  ASSERT_EQ(Listed(), Names{"ONE.IDF"});
  StartSearch("*.XYZ");
  EXPECT_FALSE(FilesFound);
  // StartSearch sets the count to 0 but leaves the old names in place, so the table must not be
  // read past NameCount.
  EXPECT_EQ(NameCount, 0);
  EXPECT_EQ(NameTable[1], "ONE.IDF");
}

TEST_F(Listing, TypedDirectoriesAreSearchedAsTyped) {
  std::filesystem::create_directory(Host("SUB"));
  Write("SUB/INNER.IDF", "x");
  std::filesystem::create_directory(Host("NONE"));
  // Error separates a directory without matches, one that does not exist and a drive that is not
  // ready. A file used as a directory counts as a path not found.
  struct Case {
    const char* Dir;
    int16_t Error;
    bool Found;
  } cases[] = {
      {"SUB\\", 0, true},
      {"sub/", 0, true},  // the platform takes either separator and case
      {".\\SUB\\", 0, true},
      {"NONE\\", doserrNoMoreFiles, false},
      {"MISSING\\", doserrPathNotFound, false},
      {"A:\\", doserrDriveNotReady, false},
      {"B:", doserrDriveNotReady, false},
      {"Q:\\", doserrPathNotFound, false},
      {"SUB\\INNER.IDF\\", doserrPathNotFound, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Dir);
    // The typed text is kept unchanged, even "B:" without a backslash. The count stays 0 until
    // ScanDirectory runs.
    SearchDirectory(c.Dir, "*.IDF");
    EXPECT_EQ(ListDirectory, c.Dir);
    EXPECT_EQ(SearchError, c.Error);
    EXPECT_EQ(FilesFound, c.Found);
    EXPECT_EQ(NameCount, 0);
    if (c.Found) {
      ScanDirectory("*.IDF");
      EXPECT_EQ(Listed(), Names{"INNER.IDF"});
    }
  }
}

TEST_F(Listing, KeepsTheFirstFiveHundredTwelveTheSearchGives) {
  // Upper-case host names come before lower-case ones in the search, but the DOS names of the
  // lower-case ones sort first: the cut is made in search order, before the sort.
  for (int n : {1, 511, 512, 513, 600}) {
    SCOPED_TRACE(n);
    std::filesystem::remove_all(Host("MANY"));
    std::filesystem::create_directory(Host("MANY"));
    // Odd numbers give upper-case host names such as F0001.IDF, even ones lower-case names such as
    // a0000.idf, which is listed as A0000.IDF.
    for (int i = 0; i < n; ++i) Write("MANY/" + (i % 2 ? Numbered(i) : Lower(Numbered(i), 'A')), "x");
    std::filesystem::current_path(Host("MANY"));
    Names searchOrder;
    SearchRecord s;
    // The expected list comes from the same kind of search, so the test does not depend on how the
    // host orders names.
    for (FindFirst("*.IDF", SystemFiles, s); FindStatus() == 0; FindNext(s)) searchOrder.push_back(s.Name);
    ASSERT_EQ(searchOrder.size(), size_t(n));
    OpenListing();
    // Cutting before sorting is the point: sorting first would keep a different set of names once
    // n exceeds MaxNames.
    Names expected(searchOrder.begin(), searchOrder.begin() + std::min(n, int(MaxNames)));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listed(), expected);
    if (n == 600) {
      // Of 600 files the 300 upper-case ones come first in the search, which leaves 212 places for
      // the 300 lower-case ones. So F0599 stays although it sorts last, and A0598 is lost although
      // it sorts before every F name.
      EXPECT_EQ(expected.front(), "A0000.IDF");
      EXPECT_EQ(std::count(expected.begin(), expected.end(), "F0599.IDF"), 1);
      EXPECT_EQ(std::count(expected.begin(), expected.end(), "A0598.IDF"), 0);
    }
    // Leaves MANY, so that the next round does not delete the directory it is standing in.
    std::filesystem::current_path(Root);
  }
}

TEST_F(Listing, ADirectoryEmptiedBeforeTheScanListsNothing) {
  Write("ONE.IDF", "x");
  ClearListing();
  StartSearch("*.IDF");
  ASSERT_TRUE(FilesFound);
  // The file goes between the two calls, so ScanDirectory must not rely on the earlier match and
  // has to take FilesFound back.
  std::filesystem::remove(Host("ONE.IDF"));
  ScanDirectory("*.IDF");
  EXPECT_FALSE(FilesFound);
  EXPECT_EQ(NameCount, 0);
}

TEST_F(Listing, ClearListingEmptiesEveryEntryButKeepsTheCounts) {
  Write("ONE.IDF", "x");
  OpenListing();
  ClearListing();
  EXPECT_EQ(ListDirectory, "");
  // After ClearListing the count and FilesFound still describe the old listing while the names are
  // empty. They become right again with the next StartSearch.
  EXPECT_EQ(NameCount, 1);
  EXPECT_TRUE(FilesFound);
  EXPECT_TRUE(std::all_of(std::begin(NameTable), std::end(NameTable), [](auto& s) { return s.empty(); }));
}

}  // namespace
