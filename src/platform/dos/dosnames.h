// 8.3 names: which names DOS accepts, the short aliases we give host names DOS could not
// show, and DOS's wildcard matching. Pure text work; nothing here touches the host.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// ASCII letters in capitals; every other byte unchanged. We never show non-ASCII names, so
// there is no code page to care about.
std::string UpperAscii(std::string_view text);

// A character DOS allows in a file name (besides letters and digits: ! # $ % & ' ( ) - @ ^ _ ` { } ~).
bool IsNameChar(char c);

// Whether name, in any case, is a valid 8.3 name: 1 to 8 name characters, optionally a dot and
// 1 to 3 more. "." and ".." are directory entries, not names.
bool IsShortName(std::string_view name);

// A name typed by the user, read as DOS reads it: capitals, trailing spaces dropped, and
// "NAME." is "NAME". Anything else (wildcards, bad characters) is left for the caller to refuse.
std::string NormaliseTypedName(std::string_view name);
// The same without the capitals: the name as the user gave it.
std::string TrimTypedName(std::string_view name);
// ASCII letters in lower case.
std::string LowerAscii(std::string_view text);

// The alias a long-name file system would give host as its number-th candidate: the first valid
// characters of the name (dots and spaces dropped, others outside DOS's set become _), ~number,
// and the first three valid characters of the last extension. Always a valid 8.3 name for 1..999999.
std::string MakeAlias(std::string_view host, unsigned number);

struct NamedEntry {
  std::string Host;  // the name on the host
  std::string Dos;   // what DOS shows: the name in capitals, or its alias
  // The directory listing said this is a regular file (not a link), so a search can tell it
  // from a directory without asking the host again.
  bool KnownFile = false;
};

// Gives every host name of one directory its DOS name. The result is sorted by host name. Names
// that are valid 8.3 names keep them (in capitals); of twins that differ only by case, the first
// in byte order keeps the name — that is the all-capitals one when there is one — and the others
// get aliases. Aliases take the lowest free number, in host-name order, so one listing always
// gives the same names. A name that finds no free alias (a million clashes) is left out.
// Kept, when given, holds aliases handed out before (host name -> alias): after the 8.3 names,
// each name keeps its old alias while that is free, and the new aliases are found around them.
using KeptAliases = std::unordered_map<std::string, std::string>;
std::vector<NamedEntry> AssignDosNames(std::vector<std::string> hostNames, const KeptAliases* kept = nullptr);

// The entry with that DOS name (in capitals), or null.
const NamedEntry* FindDosName(const std::vector<NamedEntry>& entries, std::string_view dos);
// The entry with that host name, or null.
const NamedEntry* FindHostName(const std::vector<NamedEntry>& entries, std::string_view host);

// A search pattern in DOS's own form: 8 name and 3 extension characters, blank-padded, where ?
// stands for any character or the blank, and * fills the rest of its part with ?.
struct SearchPattern {
  std::array<char, 11> Fcb{};
};

bool HasWildcards(std::string_view text);
// False when text is no pattern DOS would take (empty, several dots, a part too long, a
// character outside DOS's set). "." and ".." are patterns that find those directory entries.
bool ParsePattern(std::string_view text, SearchPattern& out);
// Whether a DOS name (or "." or "..") matches. Name and extension are matched separately, so
// "*.*" matches every name and "*.IDF" matches X.IDF but neither X nor X.IDFX.
bool MatchesPattern(const SearchPattern& pattern, std::string_view dosName);
// Matching a directory entry. An alias keeps only three characters of a longer extension, and
// "*.IDF" must not find "x.idfx" through its alias X~1.IDF: such an entry needs a pattern
// whose extension ends in a wildcard.
bool MatchesEntry(const SearchPattern& pattern, const NamedEntry& entry);

}  // namespace platform
