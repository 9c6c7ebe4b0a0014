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

void FirstSearch(std::string_view path) {
  FindFirst(path, SystemFiles, Found);
  SearchError = FindStatus();
  FilesFound = SearchError == 0;
}

std::string Entry(const SearchRecord& s) { return s.Name.substr(0, MaxNameLength); }

// Character codes compared as unsigned bytes; a name that begins another comes first.
bool Before(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

}  // namespace

void ClearListing() {
  ListDirectory.clear();
  for (std::string& name : NameTable) name.clear();
}

void StartSearch(std::string_view pattern) {
  NameCount = 0;
  // Any name of this directory, expanded, gives the directory in full with capitals and its
  // closing backslash; the pattern serves as well as a name found by searching for one, and
  // costs no look at every entry.
  std::string name, ext;
  SplitPath(ExpandPath(pattern), ListDirectory, name, ext);
  FirstSearch(pattern);
  // The directory was removed under us: none is listed, and none named, least of all the root,
  // which is all ExpandPath can give for it.
  if (SearchError == doserrPathNotFound) ListDirectory.clear();
}

void SearchDirectory(std::string_view newDir, std::string_view pattern) {
  NameCount = 0;
  ListDirectory = newDir;
  FirstSearch(ListDirectory + std::string(pattern));
}

void ScanDirectory(std::string_view pattern) {
  FindFirst(ListDirectory + std::string(pattern), SystemFiles, Found);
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
