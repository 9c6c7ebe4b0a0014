/*
 * Gives the entries of a host directory unique 8.3 names and matches those names against DOS
 * search patterns. AssignDosNames hands out real short names, then kept aliases, then new numbered
 * ones, and a single set of taken names runs through the three passes so that no name is given
 * twice. Its result is ordered by host name, which the binary search in FindHostName depends on.
 * For searches, ParsePattern and FcbForm bring pattern and name into the same 11-character layout,
 * so MatchesPattern can compare them position by position.
 */
#include "services/platform/dos/dosnames.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace platform {

namespace {

constexpr size_t NameLength = 8;
constexpr size_t ExtLength = 3;
// The largest number makes a tail of seven characters, "~999999", which still leaves room for one
// character of the stem.
constexpr unsigned MaxAliasNumber = 999999;

char UpperChar(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }

bool AllNameChars(std::string_view Part) {
  return std::all_of(Part.begin(), Part.end(), [](char C) { return IsNameChar(UpperChar(C)); });
}

// What the alias keeps of a piece of a host name: DOS characters in capitals, dots and spaces
// dropped, anything else as an underscore.
std::string AliasChars(std::string_view Part, size_t Limit) {
  std::string Out;
  for (char C : Part) {
    // Limit counts the characters kept, so dropped dots and spaces use up none of it.
    if (Out.size() == Limit) break;
    if (C == '.' || C == ' ') continue;
    char U = UpperChar(C);
    Out += IsNameChar(U) ? U : '_';
  }
  return Out;
}

// The short name's stem and extension as they will appear in an alias.
void AliasParts(std::string_view Host, std::string& Stem, std::string& Ext) {
  // Leading dots are the host's mark of a hidden file, not the start of an extension.
  size_t First = Host.find_first_not_of('.');
  std::string_view Rest = First == std::string_view::npos ? std::string_view{} : Host.substr(First);
  // The last dot splits the name and earlier ones vanish from the stem: "archive.tar.gz" gives
  // ARCHIVET and GZ, while ".bashrc" gives BASHRC and no extension.
  size_t Dot = Rest.rfind('.');
  std::string_view NamePart = Dot == std::string_view::npos ? Rest : Rest.substr(0, Dot);
  std::string_view ExtPart = Dot == std::string_view::npos ? std::string_view{} : Rest.substr(Dot + 1);
  Stem = AliasChars(NamePart, NameLength);
  if (Stem.empty()) Stem = "_";
  Ext = AliasChars(ExtPart, ExtLength);
}

std::string ComposeAlias(const std::string& Stem, const std::string& Ext, unsigned Number) {
  std::string Tail = "~" + std::to_string(Number);
  // A longer number pushes out stem characters, so that the part before the dot stays within
  // eight: LONGFILE with HTM becomes LONGFI~1.HTM for 1 and LONGF~10.HTM for 10.
  std::string Out = Stem.substr(0, std::min<size_t>(6, NameLength - Tail.size())) + Tail;
  return Ext.empty() ? Out : Out + "." + Ext;
}

// The blank-padded 11-character form DOS compares names in.
std::array<char, 11> FcbForm(std::string_view DosName) {
  std::array<char, 11> Fcb;
  Fcb.fill(' ');
  // Split at their dot, "." and ".." would both lose their name field, so they go into it whole.
  size_t Dot = (DosName == "." || DosName == "..") ? std::string_view::npos : DosName.find('.');
  std::string_view NamePart = DosName.substr(0, std::min(Dot, DosName.size()));
  std::copy_n(NamePart.begin(), std::min(NamePart.size(), NameLength), Fcb.begin());
  if (Dot != std::string_view::npos) {
    std::string_view ExtPart = DosName.substr(Dot + 1);
    std::copy_n(ExtPart.begin(), std::min(ExtPart.size(), ExtLength), Fcb.begin() + NameLength);
  }
  return Fcb;
}

// One part of a pattern into its field; false when DOS would not take it.
bool FillPatternPart(std::string_view Part, char* Field, size_t Width) {
  size_t At = 0;
  for (char C : Part) {
    if (C == '*') {
      std::fill(Field + At, Field + Width, '?');
      return true;  // DOS ignores whatever follows a star in the same part
    }
    if (At == Width || (C != '?' && !IsNameChar(C))) return false;
    Field[At++] = C;
  }
  return true;
}

}  // namespace

std::string UpperAscii(std::string_view Text) {
  std::string Out(Text);
  std::transform(Out.begin(), Out.end(), Out.begin(), UpperChar);
  return Out;
}

// Lower-case letters fail here, so text has to be put in capitals before it is checked.
bool IsNameChar(char C) {
  if ((C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(C) != std::string_view::npos;
}

bool IsShortName(std::string_view Name) {
  if (Name == "." || Name == "..") return false;
  // Splitting at the first dot leaves a second one in the extension, where it fails as a name
  // character: "A.B.C" is refused, and so is "ABC." for its empty extension.
  size_t Dot = Name.find('.');
  std::string_view NamePart = Name.substr(0, std::min(Dot, Name.size()));
  if (NamePart.empty() || NamePart.size() > NameLength || !AllNameChars(NamePart)) return false;
  if (Dot == std::string_view::npos) return true;
  std::string_view ExtPart = Name.substr(Dot + 1);
  return !ExtPart.empty() && ExtPart.size() <= ExtLength && AllNameChars(ExtPart);
}

std::string NormaliseTypedName(std::string_view Name) { return UpperAscii(TrimTypedName(Name)); }

std::string LowerAscii(std::string_view Text) {
  std::string Out(Text);
  for (char& C : Out)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Out;
}

std::string TrimTypedName(std::string_view Name) {
  std::string Out(Name);
  while (!Out.empty() && Out.back() == ' ') Out.pop_back();
  // A closing dot goes only when it is the sole dot, so "NAME." becomes "NAME" while ".." and
  // "A.B." stay. The size test keeps "." itself.
  if (Out.size() > 1 && Out.back() == '.' && Out.find('.') == Out.size() - 1) Out.pop_back();
  return Out;
}

std::string MakeAlias(std::string_view Host, unsigned Number) {
  std::string Stem, Ext;
  AliasParts(Host, Stem, Ext);
  return ComposeAlias(Stem, Ext, Number);
}

std::vector<NamedEntry> AssignDosNames(std::vector<std::string> HostNames, const KeptAliases* Kept) {
  std::sort(HostNames.begin(), HostNames.end());
  HostNames.erase(std::unique(HostNames.begin(), HostNames.end()), HostNames.end());
  std::vector<NamedEntry> Entries;
  Entries.reserve(HostNames.size());
  std::unordered_set<std::string> Taken;
  // Real 8.3 names first, so that no alias can take a name a file already has.
  for (std::string& Host : HostNames) {
    std::string Dos = IsShortName(Host) ? UpperAscii(Host) : std::string();
    // Capitals sort before small letters, so of README and readme the first keeps the name README
    // and the second goes on to get an alias such as README~1.
    if (!Dos.empty() && !Taken.insert(Dos).second) Dos.clear();
    Entries.push_back({std::move(Host), std::move(Dos)});
  }
  if (Kept != nullptr)
    for (NamedEntry& Entry : Entries) {
      if (!Entry.Dos.empty()) continue;
      const auto Old = Kept->find(Entry.Host);
      // A kept alias that is already taken is passed over, and the entry gets a new number below.
      if (Old != Kept->end() && Taken.insert(Old->second).second) Entry.Dos = Old->second;
    }
  // Where to start counting for a stem, so that a directory of many similar names stays fast.
  std::unordered_map<std::string, unsigned> NextNumber;
  for (NamedEntry& Entry : Entries) {
    if (!Entry.Dos.empty()) continue;
    std::string Stem, Ext;
    AliasParts(Entry.Host, Stem, Ext);
    // The key is the alias numbered 1, so stems that agree in six characters and the extension
    // share a counter. It is only a starting point: ABCDEF and ABCDEG count separately yet both
    // reach ABCDE~10, and Taken settles who gets it.
    unsigned& Number = NextNumber.try_emplace(ComposeAlias(Stem, Ext, 1), 1).first->second;
    for (; Number <= MaxAliasNumber && Entry.Dos.empty(); ++Number) {
      std::string Alias = ComposeAlias(Stem, Ext, Number);
      if (Taken.insert(Alias).second) Entry.Dos = std::move(Alias);
    }
  }
  // An entry whose numbers ran out has no DOS name and is left out of the result.
  std::erase_if(Entries, [](const NamedEntry& Entry) { return Entry.Dos.empty(); });
  return Entries;
}

// The pointer leads into Entries, so it lasts only until that vector is changed or destroyed.
const NamedEntry* FindDosName(const std::vector<NamedEntry>& Entries, std::string_view Dos) {
  auto It = std::find_if(Entries.begin(), Entries.end(), [&](const NamedEntry& E) { return E.Dos == Dos; });
  return It == Entries.end() ? nullptr : &*It;
}

const NamedEntry* FindHostName(const std::vector<NamedEntry>& Entries, std::string_view Host) {
  auto It = std::lower_bound(Entries.begin(), Entries.end(), Host,
                             [](const NamedEntry& E, std::string_view H) { return E.Host < H; });
  return (It == Entries.end() || It->Host != Host) ? nullptr : &*It;
}

bool HasWildcards(std::string_view Text) { return Text.find_first_of("*?") != std::string_view::npos; }

bool ParsePattern(std::string_view Text, SearchPattern& Out) {
  std::string Name = NormaliseTypedName(Text);
  Out.Fcb.fill(' ');
  if (Name == "." || Name == "..") {
    Out.Fcb = FcbForm(Name);
    return true;
  }
  size_t Dot = Name.find('.');
  std::string_view View = Name;
  std::string_view NamePart = View.substr(0, std::min(Dot, View.size()));
  std::string_view ExtPart = Dot == std::string::npos ? std::string_view{} : View.substr(Dot + 1);
  // An empty name part, as in ".TXT", is refused, and so is a second dot. On false, Out may be
  // partly filled.
  if (NamePart.empty() || ExtPart.find('.') != std::string_view::npos) return false;
  return FillPatternPart(NamePart, Out.Fcb.data(), NameLength) &&
         FillPatternPart(ExtPart, Out.Fcb.data() + NameLength, ExtLength);
}

// A question mark also matches the blank padding, so "A?" finds both A and AB. A pattern without
// an extension, such as "*", has blanks there and finds only names that have none.
bool MatchesPattern(const SearchPattern& Pattern, std::string_view DosName) {
  std::array<char, 11> Fcb = FcbForm(DosName);
  for (size_t I = 0; I < Fcb.size(); ++I)
    if (Pattern.Fcb[I] != '?' && Pattern.Fcb[I] != Fcb[I]) return false;
  return true;
}

bool MatchesEntry(const SearchPattern& Pattern, const NamedEntry& Entry) {
  if (!MatchesPattern(Pattern, Entry.Dos)) return false;
  if (Entry.Dos == UpperAscii(Entry.Host)) return true;
  std::string_view Host = Entry.Host;
  size_t First = Host.find_first_not_of('.');
  size_t Dot = Host.rfind('.');
  bool LongExt = First != std::string_view::npos && Dot != std::string_view::npos && Dot > First &&
                 AliasChars(Host.substr(Dot + 1), ExtLength + 1).size() > ExtLength;
  // An alias cut from a longer extension matches only if the pattern leaves the last extension
  // character open: "page.html" as PAGE~1.HTM is found by "*.*" but not by "*.HTM".
  return !LongExt || Pattern.Fcb[NameLength + ExtLength - 1] == '?';
}

}  // namespace platform
