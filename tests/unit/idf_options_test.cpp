// The one option parser of the idf commands: whole numbers, values and unknown options.
#include "options.h"

#include <gtest/gtest.h>

namespace {

TEST(IdfOptions, WholeNumbersAreDigitsWithinTheirRange) {
  struct Case {
    const char* Text;
    std::optional<int> Value;
  };
  // The neighbours of the range 1 to 64 are refused, as are signs, spaces and trailing letters.
  // Leading zeros do not count towards the length: eighteen characters ending in 12 give 12.
  for (const Case& c : std::initializer_list<Case>{{"1", 1},
                                                   {"64", 64},
                                                   {"0007", 7},
                                                   {"000000000000000012", 12},
                                                   {"0", std::nullopt},
                                                   {"65", std::nullopt},
                                                   {"", std::nullopt},
                                                   {"+3", std::nullopt},
                                                   {"-3", std::nullopt},
                                                   {" 3", std::nullopt},
                                                   {"3x", std::nullopt},
                                                   {"99999999999999999999", std::nullopt}}) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(WholeNumber(c.Text, 1, 64), c.Value);
  }
  // Length decides here, not the range: 2147483647 lies inside 0 to 2147483647 and is still
  // refused, while nine digits pass.
  EXPECT_EQ(WholeNumber("2147483647", 0, 2147483647), std::nullopt) << "ten digits are never taken";
  EXPECT_EQ(WholeNumber("999999999", 0, 999999999), 999999999);
}

TEST(IdfOptions, ACommandLineKeepsPlainArgumentsAndChecksItsOptions) {
  // The numbers after Option::Number are the inclusive range, and an option with a name alone
  // takes no value.
  const std::vector<Option> options{{"--scale", Option::Number, 1, 64}, {"--each", Option::Text}, {"--sheet"}};
  // --scale takes 3 and --each takes --dir whatever it looks like, so neither value ends up among
  // the plain arguments. A lone dash is a plain argument.
  const CommandLine line({"A.IDF", "--scale", "3", "-", "--sheet", "--each", "--dir", "B"}, options);
  EXPECT_EQ(line.Plain, (std::vector<std::string>{"A.IDF", "-", "B"}));
  EXPECT_EQ(line.Number("--scale", 1), 3);
  EXPECT_EQ(line.Text("--each"), "--dir") << "a value may start with a dash";
  EXPECT_TRUE(line.Has("--sheet"));
  // The second argument is the fallback for an option that was not given.
  EXPECT_EQ(CommandLine({}, options).Number("--scale", 9), 9);
  // The first -- ends the options and is dropped, so --scale after it is a name and the second --
  // is kept as one.
  const CommandLine ended({"--sheet", "--", "--scale", "-x.IDF", "--"}, options);
  EXPECT_EQ(ended.Plain, (std::vector<std::string>{"--scale", "-x.IDF", "--"})) << "after --, names alone";
  EXPECT_EQ(ended.Number("--scale", 1), 1);

  struct Bad {
    Arguments Args;
    const char* Message;
  };
  // Whole messages are compared. The escape byte has to come out as the four characters \x1B, so
  // that quoting an argument sends no control sequence to the terminal.
  for (const Bad& b :
       std::initializer_list<Bad>{{{"--scale", "0"}, "--scale takes a whole number from 1 to 64, not '0'"},
                                  {{"--scale", "\x1b[2J"}, "--scale takes a whole number from 1 to 64, not '\\x1B[2J'"},
                                  {{"--scale"}, "--scale needs a value"},
                                  {{"--nearest"}, "unknown option --nearest"}}) {
    try {
      CommandLine(b.Args, options);
      // Reached only when the constructor throws nothing, which would otherwise pass unnoticed.
      ADD_FAILURE() << b.Message;
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), b.Message);
    }
  }
}

}  // namespace
