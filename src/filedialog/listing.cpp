#include "filedialog/listing.h"

#include <utility>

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
bool Greater(const std::string& A, const std::string& B) {
  const size_t common = std::min(A.size(), B.size());
  for (size_t i = 0; i < common; ++i) {
    const auto a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[i]);
    if (a != b) return a > b;
  }
  return A.size() > B.size();
}

// Each pass carries the smallest remaining name down to position I - 1.
void SortNames() {
  for (int16_t i = 2; i <= NameCount; ++i)
    for (int16_t j = NameCount; j >= i; --j)
      if (Greater(NameTable[j - 1], NameTable[j])) std::swap(NameTable[j - 1], NameTable[j]);
}

}  // namespace

void ClearListing() {
  ListDirectory.clear();
  for (std::string& name : NameTable) name.clear();
}

void StartSearch(std::string_view Pattern) {
  NameCount = 0;
  ListDirectory.clear();
  FindFirst("*.*", SystemFiles, Found);
  // Expanding a name found here gives this directory in full, capitals and closing backslash
  // included. A directory that never yielded a name gets the pattern expanded instead, which
  // has the same directory part.
  const std::string expanded = ExpandPath(Found.Name.empty() ? std::string_view("*.*") : Found.Name);
  std::string name, ext;
  SplitPath(expanded, ListDirectory, name, ext);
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
  SortNames();
}
