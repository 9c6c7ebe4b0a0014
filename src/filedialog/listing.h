// The file dialog's directory listing: which directory is listed, the names of its matching
// files in a fixed table, sorted by character codes. Draws nothing and never changes the
// current drive or directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

constexpr int16_t MaxNames = 512;
// An 8.3 name with its dot.
constexpr size_t MaxNameLength = 12;
// Ordinary, read-only, archive and system files; no directories, hidden files or labels.
constexpr uint8_t SystemFiles = platform::SysFile;

// Entries 1..MaxNames (0 is unused); 1..NameCount are valid once a listing is scanned, and
// entries past NameCount may still hold names of an earlier directory.
extern std::string NameTable[MaxNames + 1];
extern int16_t NameCount;
// Ends in a backslash: the current directory in full, or a path as the user typed it; empty
// when the current directory has gone.
extern std::string ListDirectory;
// The last first search found a matching file; SearchError is its FindStatus (0, 3, 152, 18...).
extern bool FilesFound;
extern int16_t SearchError;

// Empties ListDirectory and every entry; NameCount and FilesFound stay.
void ClearListing();
// Lists the current directory: ListDirectory becomes its full path, then a first search. A
// current directory that is no longer there leaves ListDirectory empty and SearchError 3.
void StartSearch(std::string_view pattern);
// Lists newDir (ending in a backslash) as it is given; a relative one is resolved at each search.
void SearchDirectory(std::string_view newDir, std::string_view pattern);
// Fills and sorts the table from ListDirectory, at most MaxNames names in the order the search
// gives them. Called while FilesFound is true; a directory emptied since the first search
// leaves FilesFound false and NameCount 0.
void ScanDirectory(std::string_view pattern);
