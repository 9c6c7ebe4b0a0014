#include "filedialog/listing.h"

#include <algorithm>

using namespace platform;

std::string NameTable[MaxNames + 1];
int16_t NameCount = 0;
std::string ListDirectory;
bool FilesFound = false;
int16_t SearchError = 0;

namespace {

// Shared by every search of the listing.
SearchRecord Found;

void FirstSearch(std::string_view Path) {
  FindFirst(Path, SystemFiles, Found);
  SearchError = FindStatus();
  FilesFound = SearchError == 0;
}

std::string Entry(const SearchRecord& S) { return S.Name.substr(0, MaxNameLength); }

// Character codes compared as unsigned bytes; a name that begins another comes first.
bool Before(const std::string& A, const std::string& B) {
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char a, char b) {
    return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
  });
}

}  // namespace

void ClearListing() {
  ListDirectory.clear();
  for (std::string& name : NameTable) name.clear();
}

void StartSearch(std::string_view Pattern) {
  NameCount = 0;
  // Any name of this directory, expanded, gives the directory in full with capitals and its
  // closing backslash; the pattern serves as well as a name found by searching for one, and
  // costs no look at every entry.
  std::string name, ext;
  SplitPath(ExpandPath(Pattern), ListDirectory, name, ext);
  FirstSearch(Pattern);
}

void SearchDirectory(std::string_view NewDir, std::string_view Pattern) {
  NameCount = 0;
  ListDirectory = NewDir;
  FirstSearch(ListDirectory + std::string(Pattern));
}

void ScanDirectory(std::string_view Pattern) {
  FindFirst(ListDirectory + std::string(Pattern), SystemFiles, Found);
  if (FindStatus() != 0) {
    // Emptied since the first search: nothing to list, rather than a stale name.
    NameCount = 0;
    FilesFound = false;
    return;
  }
  NameCount = 1;
  NameTable[1] = Entry(Found);
  while (NameCount < MaxNames) {
    FindNext(Found);
    if (FindStatus() != 0) break;
    ++NameCount;
    NameTable[NameCount] = Entry(Found);
  }
  std::sort(NameTable + 1, NameTable + 1 + NameCount, Before);
}
