/*
 * Gives the names of one host directory unique DOS names and matches DOS names against search
 * patterns. AssignDosNames reserves names in one shared set, going from real 8.3 names to kept
 * aliases to freshly numbered ones, and returns the entries in host-name order, which
 * FindHostName's binary search depends on. Patterns and names are brought into the same
 * blank-padded 11 characters, so that matching is a comparison position by position.
 */
#include "platform/dos/dosnames.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace platform {

namespace {

constexpr size_t NameLength = 8;
constexpr size_t ExtLength = 3;
// The tail ~999999 takes seven of the eight name characters and leaves one for the stem; a tail
// longer than eight would make the subtraction in ComposeAlias wrap around.
constexpr unsigned MaxAliasNumber = 999999;

char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool AllNameChars(std::string_view part) {
  return std::all_of(part.begin(), part.end(), [](char c) { return IsNameChar(UpperChar(c)); });
}

// What the alias keeps of a piece of a host name: DOS characters in capitals, dots and spaces
// dropped, anything else as an underscore.
std::string AliasChars(std::string_view part, size_t limit) {
  std::string out;
  for (char c : part) {
    // The limit counts characters kept, not read, so dropped dots and spaces use up no room. Each
    // byte is judged alone: a two-byte UTF-8 letter becomes two underscores.
    if (out.size() == limit) break;
    if (c == '.' || c == ' ') continue;
    char u = UpperChar(c);
    out += IsNameChar(u) ? u : '_';
  }
  return out;
}

// The short name's stem and extension as they will appear in an alias.
void AliasParts(std::string_view host, std::string& stem, std::string& ext) {
  // Leading dots are the host's mark of a hidden file, not the start of an extension.
  size_t first = host.find_first_not_of('.');
  std::string_view rest = first == std::string_view::npos ? std::string_view{} : host.substr(first);
  // The last dot divides, and earlier ones vanish in AliasChars: "a.b.txt" gives AB and TXT, while
  // ".profile" has no dot left and gives PROFILE without an extension.
  size_t dot = rest.rfind('.');
  std::string_view namePart = dot == std::string_view::npos ? rest : rest.substr(0, dot);
  std::string_view extPart = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
  stem = AliasChars(namePart, NameLength);
  if (stem.empty()) stem = "_";
  ext = AliasChars(extPart, ExtLength);
}

std::string ComposeAlias(const std::string& stem, const std::string& ext, unsigned number) {
  std::string tail = "~" + std::to_string(number);
  // The stem shrinks as the number grows, so that the name part stays within eight: LONGNAME gives
  // LONGNA~1, but LONGN~10.
  std::string out = stem.substr(0, std::min<size_t>(6, NameLength - tail.size())) + tail;
  return ext.empty() ? out : out + "." + ext;
}

// The blank-padded 11-character form DOS compares names in.
std::array<char, 11> FcbForm(std::string_view dosName) {
  std::array<char, 11> fcb;
  fcb.fill(' ');
  // These two keep their dots in the name field; split at the dot, "." would come out as eleven
  // blanks.
  size_t dot = (dosName == "." || dosName == "..") ? std::string_view::npos : dosName.find('.');
  std::string_view namePart = dosName.substr(0, std::min(dot, dosName.size()));
  std::copy_n(namePart.begin(), std::min(namePart.size(), NameLength), fcb.begin());
  if (dot != std::string_view::npos) {
    std::string_view extPart = dosName.substr(dot + 1);
    std::copy_n(extPart.begin(), std::min(extPart.size(), ExtLength), fcb.begin() + NameLength);
  }
  return fcb;
}

// One part of a pattern into its field; false when DOS would not take it.
bool FillPatternPart(std::string_view part, char* field, size_t width) {
  size_t at = 0;
  for (char c : part) {
    if (c == '*') {
      std::fill(field + at, field + width, '?');
      return true;  // DOS ignores whatever follows a star in the same part
    }
    // The width is checked before the write, so a ninth name character refuses the pattern instead
    // of running into the extension field. A star after exactly eight is still accepted and fills
    // nothing.
    if (at == width || (c != '?' && !IsNameChar(c))) return false;
    field[at++] = c;
  }
  return true;
}

}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), UpperChar);
  return out;
}

bool IsNameChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

bool IsShortName(std::string_view name) {
  if (name == "." || name == "..") return false;
  size_t dot = name.find('.');
  std::string_view namePart = name.substr(0, std::min(dot, name.size()));
  if (namePart.empty() || namePart.size() > NameLength || !AllNameChars(namePart)) return false;
  if (dot == std::string_view::npos) return true;
  std::string_view extPart = name.substr(dot + 1);
  return !extPart.empty() && extPart.size() <= ExtLength && AllNameChars(extPart);
}

std::string NormaliseTypedName(std::string_view name) { return UpperAscii(TrimTypedName(name)); }

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string TrimTypedName(std::string_view name) {
  std::string out(name);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // Only a sole dot at the end goes: "NAME." loses it, while ".", ".." and "A.B." stay as they
  // are.
  if (out.size() > 1 && out.back() == '.' && out.find('.') == out.size() - 1) out.pop_back();
  return out;
}

std::string MakeAlias(std::string_view host, unsigned number) {
  std::string stem, ext;
  AliasParts(host, stem, ext);
  return ComposeAlias(stem, ext, number);
}

std::vector<NamedEntry> AssignDosNames(std::vector<std::string> hostNames, const KeptAliases* kept) {
  // Byte order brings equal names together for unique and puts capitals ahead of small letters, so
  // README is met before readme and claims the name.
  std::sort(hostNames.begin(), hostNames.end());
  hostNames.erase(std::unique(hostNames.begin(), hostNames.end()), hostNames.end());
  std::vector<NamedEntry> entries;
  entries.reserve(hostNames.size());
  std::unordered_set<std::string> taken;
  // Real 8.3 names first, so that no alias can take a name a file already has.
  for (std::string& host : hostNames) {
    std::string dos = IsShortName(host) ? UpperAscii(host) : std::string();
    // A failed insert means a case twin has the name already; an empty Dos marks the entry for the
    // alias passes below.
    if (!dos.empty() && !taken.insert(dos).second) dos.clear();
    entries.push_back({std::move(host), std::move(dos)});
  }
  if (kept != nullptr)
    for (NamedEntry& entry : entries) {
      if (!entry.Dos.empty()) continue;
      const auto old = kept->find(entry.Host);
      // The insert both tests and reserves the old alias. When it is taken, the entry stays empty
      // and gets a new number below.
      if (old != kept->end() && taken.insert(old->second).second) entry.Dos = old->second;
    }
  // Where to start counting for a stem, so that a directory of many similar names stays fast.
  std::unordered_map<std::string, unsigned> nextNumber;
  for (NamedEntry& entry : entries) {
    if (!entry.Dos.empty()) continue;
    std::string stem, ext;
    AliasParts(entry.Host, stem, ext);
    // The key is the alias numbered 1, so names with the same first six stem characters and
    // extension share a counter, which the loop leaves one past the number used. From ~10 on,
    // different keys can still meet, as LONGNA and LONGNB both give LONGN~10; the taken set
    // settles that.
    unsigned& number = nextNumber.try_emplace(ComposeAlias(stem, ext, 1), 1).first->second;
    for (; number <= MaxAliasNumber && entry.Dos.empty(); ++number) {
      std::string alias = ComposeAlias(stem, ext, number);
      if (taken.insert(alias).second) entry.Dos = std::move(alias);
    }
  }
  std::erase_if(entries, [](const NamedEntry& entry) { return entry.Dos.empty(); });
  return entries;
}

const NamedEntry* FindDosName(const std::vector<NamedEntry>& entries, std::string_view dos) {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const NamedEntry& e) { return e.Dos == dos; });
  // Points into entries, so it lasts only while the vector is left unchanged.
  return it == entries.end() ? nullptr : &*it;
}

const NamedEntry* FindHostName(const std::vector<NamedEntry>& entries, std::string_view host) {
  auto it = std::lower_bound(entries.begin(), entries.end(), host,
                             [](const NamedEntry& e, std::string_view h) { return e.Host < h; });
  return (it == entries.end() || it->Host != host) ? nullptr : &*it;
}

bool HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool ParsePattern(std::string_view text, SearchPattern& out) {
  std::string name = NormaliseTypedName(text);
  out.Fcb.fill(' ');
  if (name == "." || name == "..") {
    out.Fcb = FcbForm(name);
    return true;
  }
  size_t dot = name.find('.');
  std::string_view view = name;
  std::string_view namePart = view.substr(0, std::min(dot, view.size()));
  std::string_view extPart = dot == std::string::npos ? std::string_view{} : view.substr(dot + 1);
  // An empty extension is fine and leaves blanks: "*." is trimmed to "*" and finds just the DOS
  // names without one. The name part is required, so ".TXT" is refused.
  if (namePart.empty() || extPart.find('.') != std::string_view::npos) return false;
  return FillPatternPart(namePart, out.Fcb.data(), NameLength) &&
         FillPatternPart(extPart, out.Fcb.data() + NameLength, ExtLength);
}

bool MatchesPattern(const SearchPattern& pattern, std::string_view dosName) {
  std::array<char, 11> fcb = FcbForm(dosName);
  for (size_t i = 0; i < fcb.size(); ++i)
    if (pattern.Fcb[i] != '?' && pattern.Fcb[i] != fcb[i]) return false;
  return true;
}

bool MatchesEntry(const SearchPattern& pattern, const NamedEntry& entry) {
  if (!MatchesPattern(pattern, entry.Dos)) return false;
  if (entry.Dos == UpperAscii(entry.Host)) return true;
  std::string_view host = entry.Host;
  size_t first = host.find_first_not_of('.');
  size_t dot = host.rfind('.');
  // One character beyond the limit is enough to tell a cut extension. Leading dots do not count,
  // as in AliasParts, so ".idfx" has no extension here.
  bool longExt = first != std::string_view::npos && dot != std::string_view::npos && dot > first &&
                 AliasChars(host.substr(dot + 1), ExtLength + 1).size() > ExtLength;
  // A star in the extension part always fills this last position: "*.ID*" is held as ID? and
  // passes, "*.IDF" does not.
  return !longExt || pattern.Fcb[NameLength + ExtLength - 1] == '?';
}

}  // namespace platform
