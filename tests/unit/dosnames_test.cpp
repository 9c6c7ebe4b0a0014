// 8.3 names, aliases and wildcard matching: the pure half of the DOS view.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/dosnames.h"

using namespace platform;

namespace {

TEST(DosNames, ShortNameValidation) {
  // A valid name has one to eight characters, then optionally one dot and one to three more, in
  // either letter case. The entry with a zero byte is built with an explicit length of 3, because
  // a plain literal would end at that byte and test "A", which is valid.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"ICONS.IDF", true},
      {"icons.idf", true},
      {"A", true},
      {"ABCDEFGH.IJK", true},
      {"A~1.X", true},
      {"{}!#$%&'.()-", true},
      {"@^_`~", true},
      {"123", true},
      {"ABCDEFGHI", false},
      {"A.IDFX", false},
      {"A.B.C", false},
      {"A B", false},
      {".IDF", false},
      {"A.", false},
      {"", false},
      {".", false},
      {"..", false},
      {"A+B", false},
      {"A*", false},
      {"A?", false},
      {"CAF\xc3\xa9", false},
      {"A\tB", false},
      {std::string("A\0B", 3), false},
      {"A;B", false},
      {"A,B", false},
      {"A=B", false},
      {"A[B]", false},
  };
  for (const auto& [Name, Valid] : cases) EXPECT_EQ(IsShortName(Name), Valid) << Name;
}

TEST(DosNames, TypedNamesAreReadAsDosReadsThem) {
  EXPECT_EQ(NormaliseTypedName("icons.idf"), "ICONS.IDF");
  EXPECT_EQ(NormaliseTypedName("name.  "), "NAME");
  EXPECT_EQ(NormaliseTypedName("name."), "NAME");
  // The last dot stays when the name has another one: dropping it would turn a wrong name into the
  // valid "A.B".
  EXPECT_EQ(NormaliseTypedName("a.b."), "A.B.");  // still no valid name
  EXPECT_EQ(NormaliseTypedName(".."), "..");
  EXPECT_EQ(NormaliseTypedName("\xe9z"), "\xe9Z");
}

// Each case: the host names of one directory and the DOS name each must get.
struct AliasCase {
  const char* What;
  std::map<std::string, std::string> HostToDos;
};

TEST(DosNames, AliasesForHostNames) {
  // An alias drops spaces and all dots but the last, puts "_" for each byte DOS does not allow,
  // cuts the extension to three characters and the stem to make room for "~1". So
  // "my.icon.set.idf" goes through MYICONSET to MYICON~1.IDF, and the two bytes of the accented
  // letter give two underscores. A leading dot starts no extension. Numbers follow byte order,
  // where capitals come first: "Icons.Idf" gets ~1 and "icons.idf" ~2.
  const std::vector<AliasCase> cases = {
      {"long name", {{"longname1.idf", "LONGNA~1.IDF"}, {"ok.idf", "OK.IDF"}}},
      {"numbered in host-name order", {{"longname2.idf", "LONGNA~2.IDF"}, {"longname1.idf", "LONGNA~1.IDF"}}},
      {"case twins: the capitals keep the name",
       {{"icons.idf", "ICONS~2.IDF"}, {"ICONS.IDF", "ICONS.IDF"}, {"Icons.Idf", "ICONS~1.IDF"}}},
      {"twins without capitals", {{"a.idf", "A~1.IDF"}, {"A.idf", "A.IDF"}}},
      {"several dots", {{"my.icon.set.idf", "MYICON~1.IDF"}}},
      {"spaces", {{"My Icons", "MYICON~1"}, {"a b.i d", "AB~1.ID"}}},
      {"leading dot (hidden)", {{".hidden", "HIDDEN~1"}, {".profile.d", "PROFIL~1.D"}, {".IDF", "IDF~1"}}},
      {"characters DOS does not allow", {{"a+b=c.t;t", "A_B_C~1.T_T"}, {"x[1]", "X_1_~1"}}},
      {"non-ASCII bytes", {{"caf\xc3\xa9.idf", "CAF__~1.IDF"}}},
      {"long extension", {{"archive.tar.gzip", "ARCHIV~1.GZI"}, {"x.idfx", "X~1.IDF"}}},
      {"trailing dot and only dots", {{"abc.", "ABC~1"}, {"...", "_~1"}}},
      {"an alias never takes a real name",
       {{"LONGNA~1.IDF", "LONGNA~1.IDF"}, {"longname1.idf", "LONGNA~2.IDF"}, {"longname2.idf", "LONGNA~3.IDF"}}},
  };
  for (const AliasCase& c : cases) {
    std::vector<std::string> hosts;
    for (const auto& [Host, Dos] : c.HostToDos) hosts.push_back(Host);
    std::vector<NamedEntry> entries = AssignDosNames(hosts);
    ASSERT_EQ(entries.size(), hosts.size()) << c.What;
    for (const NamedEntry& entry : entries) {
      EXPECT_EQ(entry.Dos, c.HostToDos.at(entry.Host)) << c.What;
      EXPECT_TRUE(IsShortName(entry.Dos)) << entry.Dos;
      // Comparing addresses also proves the names distinct: if two entries shared a DOS name, the
      // lookup could not return both, and one of them would fail here.
      EXPECT_EQ(FindDosName(entries, entry.Dos), &entry) << c.What;
      EXPECT_EQ(FindHostName(entries, entry.Host), &entry) << c.What;
    }
  }
}

TEST(DosNames, AliasNumbersGrowIntoTheStem) {
  std::vector<std::string> hosts;
  // Starting at 1000 keeps the numbers four digits wide, so that text order and counting order
  // agree.
  for (int i = 0; i < 120; ++i) hosts.push_back("longname" + std::to_string(1000 + i) + ".idf");
  std::vector<NamedEntry> entries = AssignDosNames(hosts);
  ASSERT_EQ(entries.size(), 120u);
  EXPECT_EQ(entries[0].Dos, "LONGNA~1.IDF");
  EXPECT_EQ(entries[8].Dos, "LONGNA~9.IDF");
  // Entry 9 carries number 10. Stem, tilde and number share eight characters, so the second digit
  // costs the stem one letter, and the third digit another.
  EXPECT_EQ(entries[9].Dos, "LONGN~10.IDF");
  EXPECT_EQ(entries[99].Dos, "LONG~100.IDF");
  // The same listing in any order gives the same names.
  std::reverse(hosts.begin(), hosts.end());
  std::vector<NamedEntry> again = AssignDosNames(hosts);
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(again[i].Dos, entries[i].Dos);
}

TEST(DosNames, WildcardMatching) {
  struct Case {
    const char* Pattern;
    const char* Name;
    bool Matches;
  };
  // Stem and extension are matched apart, and a missing extension counts as blank. Hence "*.*"
  // takes "X", while "*" has a blank extension and refuses "X.IDF". A "?" also matches the blank
  // after a short name, and whatever follows a "*" in its part is ignored, so "A*B" takes "AXX".
  const std::vector<Case> cases = {
      {"*.*", "X", true},
      {"*.*", "X.IDF", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*.IDF", "X.IDF", true},
      {"*.IDF", "X", false},
      {"*.IDF", "X.ID", false},
      {"*.IDF", "..", false},
      {"*", "X", true},
      {"*", "X.IDF", false},
      {"*.", "X", true},
      {"A?.IDF", "A.IDF", true},
      {"A?.IDF", "AB.IDF", true},
      {"A?.IDF", "ABC.IDF", false},
      {"*.I*", "X.IDF", true},
      {"*.I*", "X", false},
      {"A*B.IDF", "AXX.IDF", true},
      {"icons.idf", "ICONS.IDF", true},
      {"ICONS.IDF", "ICONS.ID", false},
      {"????????.???", "ABCDEFGH.IJK", true},
      {"..", "..", true},
      {"..", ".", false},
      {".", ".", true},
  };
  for (const Case& c : cases) {
    SearchPattern p;
    ASSERT_TRUE(ParsePattern(c.Pattern, p)) << c.Pattern;
    EXPECT_EQ(MatchesPattern(p, c.Name), c.Matches) << c.Pattern << " vs " << c.Name;
  }
  SearchPattern p;
  for (const char* bad : {"", "A.B.C", "ABCDEFGHI", "A+B", "*.IDFX", ".IDF", "A B", "\\", "A:B"})
    EXPECT_FALSE(ParsePattern(bad, p)) << bad;
}

TEST(DosNames, AliasOfALongExtensionNeedsAWildcardExtension) {
  // The alias X~1.IDF looks like an IDF file, but its host extension is longer. MatchesEntry
  // therefore needs the whole entry, not just the DOS name. The results come in host-name order,
  // capitals first, not in the order given here.
  std::vector<NamedEntry> entries = AssignDosNames({"x.idfx", "longname1.idf", "Y.IDF"});
  auto matching = [&](const char* pattern) {
    SearchPattern p;
    EXPECT_TRUE(ParsePattern(pattern, p));
    std::vector<std::string> out;
    for (const NamedEntry& e : entries)
      if (MatchesEntry(p, e)) out.push_back(e.Dos);
    return out;
  };
  EXPECT_EQ(matching("*.IDF"), (std::vector<std::string>{"Y.IDF", "LONGNA~1.IDF"}));
  EXPECT_EQ(matching("*.*"), (std::vector<std::string>{"Y.IDF", "LONGNA~1.IDF", "X~1.IDF"}));
  EXPECT_EQ(matching("X~1.I*"), (std::vector<std::string>{"X~1.IDF"}));
}

}  // namespace
