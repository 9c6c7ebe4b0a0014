// 8.3 names, aliases and wildcard matching: the pure half of the DOS view.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "services/platform/dos/dosnames.h"

using namespace platform;

namespace {

TEST(DosNames, ShortNameValidation) {
  const std::vector<std::pair<std::string, bool>> Cases = {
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
  for (const auto& [Name, Valid] : Cases) EXPECT_EQ(IsShortName(Name), Valid) << Name;
}

TEST(DosNames, TypedNamesAreReadAsDosReadsThem) {
  EXPECT_EQ(NormaliseTypedName("icons.idf"), "ICONS.IDF");
  EXPECT_EQ(NormaliseTypedName("name.  "), "NAME");
  EXPECT_EQ(NormaliseTypedName("name."), "NAME");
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
  const std::vector<AliasCase> Cases = {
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
  for (const AliasCase& Case : Cases) {
    std::vector<std::string> Hosts;
    for (const auto& [Host, Dos] : Case.HostToDos) Hosts.push_back(Host);
    std::vector<NamedEntry> Entries = AssignDosNames(Hosts);
    ASSERT_EQ(Entries.size(), Hosts.size()) << Case.What;
    for (const NamedEntry& Entry : Entries) {
      EXPECT_EQ(Entry.Dos, Case.HostToDos.at(Entry.Host)) << Case.What;
      EXPECT_TRUE(IsShortName(Entry.Dos)) << Entry.Dos;
      EXPECT_EQ(FindDosName(Entries, Entry.Dos), &Entry) << Case.What;
      EXPECT_EQ(FindHostName(Entries, Entry.Host), &Entry) << Case.What;
    }
  }
}

TEST(DosNames, AliasNumbersGrowIntoTheStem) {
  std::vector<std::string> Hosts;
  for (int I = 0; I < 120; ++I) Hosts.push_back("longname" + std::to_string(1000 + I) + ".idf");
  std::vector<NamedEntry> Entries = AssignDosNames(Hosts);
  ASSERT_EQ(Entries.size(), 120u);
  EXPECT_EQ(Entries[0].Dos, "LONGNA~1.IDF");
  EXPECT_EQ(Entries[8].Dos, "LONGNA~9.IDF");
  EXPECT_EQ(Entries[9].Dos, "LONGN~10.IDF");
  EXPECT_EQ(Entries[99].Dos, "LONG~100.IDF");
  // The same listing in any order gives the same names.
  std::reverse(Hosts.begin(), Hosts.end());
  std::vector<NamedEntry> Again = AssignDosNames(Hosts);
  for (size_t I = 0; I < Entries.size(); ++I) EXPECT_EQ(Again[I].Dos, Entries[I].Dos);
}

TEST(DosNames, WildcardMatching) {
  struct Case {
    const char* Pattern;
    const char* Name;
    bool Matches;
  };
  const std::vector<Case> Cases = {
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
  for (const Case& C : Cases) {
    SearchPattern P;
    ASSERT_TRUE(ParsePattern(C.Pattern, P)) << C.Pattern;
    EXPECT_EQ(MatchesPattern(P, C.Name), C.Matches) << C.Pattern << " vs " << C.Name;
  }
  SearchPattern P;
  for (const char* Bad : {"", "A.B.C", "ABCDEFGHI", "A+B", "*.IDFX", ".IDF", "A B", "\\", "A:B"})
    EXPECT_FALSE(ParsePattern(Bad, P)) << Bad;
}

TEST(DosNames, AliasOfALongExtensionNeedsAWildcardExtension) {
  std::vector<NamedEntry> Entries = AssignDosNames({"x.idfx", "longname1.idf", "Y.IDF"});
  auto Matching = [&](const char* Pattern) {
    SearchPattern P;
    EXPECT_TRUE(ParsePattern(Pattern, P));
    std::vector<std::string> Out;
    for (const NamedEntry& E : Entries)
      if (MatchesEntry(P, E)) Out.push_back(E.Dos);
    return Out;
  };
  EXPECT_EQ(Matching("*.IDF"), (std::vector<std::string>{"Y.IDF", "LONGNA~1.IDF"}));
  EXPECT_EQ(Matching("*.*"), (std::vector<std::string>{"Y.IDF", "LONGNA~1.IDF", "X~1.IDF"}));
  EXPECT_EQ(Matching("X~1.I*"), (std::vector<std::string>{"X~1.IDF"}));
}

}  // namespace
