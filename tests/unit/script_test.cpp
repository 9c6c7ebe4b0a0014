/*
 * Checks how script text becomes a list of input steps, and how two rule checks word what they
 * find wrong. The parser tests mostly flatten the parsed steps into a short string, so one
 * comparison covers kind, order, coordinates, codes and query counts. The test of BrokenRule
 * spoils one piece of screen or drawing state at a time and mends it before the next case, since
 * the cases share that state. The test of BrokenAtQuit passes plain values instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks.h"
#include "graph_fixture.h"
#include "script.h"
#include "services/clickstate.h"
#include "services/mouse.h"

namespace {

using platform::headless::Step;
using Kind = Step::Kind;

// A parse failure is recorded with its line and message but does not stop the test, so the caller
// still gets whatever steps were filled in.
std::vector<Step> Parse(const std::string& text) {
  std::vector<Step> steps;
  replay::ScriptError error{};
  EXPECT_TRUE(replay::ParseScript(text, steps, error)) << error.Line << ": " << error.Message;
  return steps;
}

// One letter a step: m move, d/u button down/up (L or R after it), k key, x extended key, c close,
// s screenshot, e end; with the numbers that matter.
std::string Describe(const std::vector<Step>& steps) {
  std::string out;
  for (const Step& s : steps) {
    // The count is shown only where it differs from the default, so an expected string without @
    // also asserts the default.
    if (s.After != platform::headless::QueriesPerEvent) out += "@" + std::to_string(s.After);
    switch (s.What) {
      case Kind::Move:
        out += "m" + std::to_string(s.X) + "," + std::to_string(s.Y) + " ";
        break;
      case Kind::Button:
        out += std::string(s.Down ? "d" : "u") + (s.Button == 0 ? "L " : s.Button == 1 ? "R " : "M ");
        break;
      case Kind::Key:
        out += "k" + std::to_string(s.Code) + " ";
        break;
      case Kind::ExtendedKey:
        out += "x" + std::to_string(s.Code) + " ";
        break;
      case Kind::Close:
        out += "c ";
        break;
      case Kind::Screenshot:
        out += "s:" + s.File + " ";
        break;
      case Kind::End:
        out += "e ";
        break;
    }
  }
  return out;
}

// Drag points are even fractions of the way: 0 0 to 10 20 in 2 moves gives 5,10 and then 10,20.
// The press comes after the move to the start, the release after the last move.
TEST(ScriptParser, EachStepBecomesItsEvents) {
  struct Case {
    const char* Script;
    const char* Events;
  } cases[] = {
      {"move 3 4\n", "m3,4 "},
      {"click 10 20\n", "m10,20 dL uL "},
      {"click 10 20 right\n", "m10,20 dR uR "},
      {"down\nup right\n", "dL uR "},
      {"drag 0 0 10 20 2\n", "m0,0 dL m5,10 m10,20 uL "},
      {"drag 0 0 3 0 3\n", "m0,0 dL m1,0 m2,0 m3,0 uL "},
      {"drag 5 5 5 5 1\n", "m5,5 dL m5,5 uL "},
      {"key up\nkey F10\nkey PgDn\n", "x72 x68 x81 "},
      {"close\nscreenshot a.png\nend\n", "c s:a.png e "},
      {"  # only a comment\n\n\r\nmove 1 1 # and a comment after\r\n", "m1,1 "},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(Parse(c.Script)), c.Events) << c.Script;
}

TEST(ScriptParser, DragWithoutNMovesTenTimes) {
  const std::vector<Step> steps = Parse("drag 0 0 100 50\n");
  // One move to the start, the press, ten moves and the release make 13. The moves are steps 2 to
  // 11, the first a tenth of the way at 10,5. A wrong size must stop the test here, before the
  // indexing below.
  ASSERT_EQ(steps.size(), 13u);
  EXPECT_EQ(steps[2].X, 10);
  EXPECT_EQ(steps[2].Y, 5);
  EXPECT_EQ(steps[11].X, 100);
  EXPECT_EQ(steps[11].Y, 50);
}

// Only the one space after the word type is a separator: with two spaces, the second is typed as
// k32. A # is typed too, and \xff must give 255, not a negative code.
TEST(ScriptParser, TypeTakesTheRestOfTheLineWithItsEscapes) {
  struct Case {
    const char* Script;
    const char* Events;
  } cases[] = {
      {"type ab\n", "k97 k98 "},
      {"type a b\n", "k97 k32 k98 "},
      {"type \\n\\e\\b\\t\\\\\n", "k13 k27 k8 k9 k92 "},
      {"type \\x00\\xff\\x4A\n", "k0 k255 k74 "},
      {"type #not a comment\n", "k35 k110 k111 k116 k32 k97 k32 k99 k111 k109 k109 k101 k110 k116 "},
      {"type  \n", "k32 "},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(Parse(c.Script)), c.Events) << c.Script;
}

// A recorded session: each event after the queries the window saw before it, a run of moves on one line.
TEST(ScriptParser, AtNSetsTheQueriesBeforeAStepsFirstEvent) {
  struct Case {
    const char* Script;
    const char* Events;
  } cases[] = {
      {"@5 move 3 4\n", "@5m3,4 "},
      {"@0 down middle\n@1 up middle\n", "@0dM @1uM "},
      {"@300 move 1 2 @0 3 4 5 6 @7 7 8\n", "@300m1,2 @0m3,4 m5,6 @7m7,8 "},
      {"@2 click 10 20\n", "@2m10,20 dL uL "},
      {"@12 type ab\n@0 key Up\n@9 close\n", "@12k97 k98 @0x72 @9c "},
      {"screenshot a.png\n@3 move 1 1\n", "s:a.png @3m1,1 "},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(Parse(c.Script)), c.Events) << c.Script;

  // A prefix needs a number that is not negative and an event to delay, so a screenshot or end
  // cannot carry one. Moves need whole pairs of coordinates.
  for (const char* bad : {"@ move 1 1\n", "@-1 move 1 1\n", "@5\n", "@5 screenshot a.png\n", "@5 end\n", "move 1 2 3\n",
                          "move 1 2 @x 3 4\n", "move 1 2 @5\n", "@5 @6 move 1 1\n"}) {
    std::vector<Step> steps;
    // Starts at zero for each script, so the line number 1 below must come from the parser.
    replay::ScriptError error{};
    EXPECT_FALSE(replay::ParseScript(bad, steps, error)) << bad;
    EXPECT_EQ(error.Line, 1) << bad;
  }
}

// Lines count from 1, with comments and blank lines included. Step 3 is the release of the click,
// so the last event of a step carries its line too.
TEST(ScriptParser, StepsRememberTheirLine) {
  const std::vector<Step> steps = Parse("# one\nmove 1 1\n\nclick 2 2\n");
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].Line, 2);
  EXPECT_EQ(steps[3].Line, 4);
}

class BetweenPasses : public GraphTest {};

TEST_F(BetweenPasses, TheCheckNamesEachBrokenRule) {
  using namespace platform;
  // A white grid over a white preview, as the main screen starts, and the cursor shown.
  MouseInit();
  SetFillStyle(SolidFill, 15);
  Bar(14, 80, 334, 400);
  Bar(366, 362, 397, 393);
  // Brings drawing and fill colour back to CurrentColour, which must therefore be set first.
  const auto settle = [] {
    SetColor(CurrentColour);
    SetFillStyle(SolidFill, CurrentColour);
  };
  CurrentColour = 4;
  settle();
  EXPECT_EQ(replay::BrokenRule(), "");

  struct Case {
    const char* Name;
    void (*BreakIt)();
    const char* Says;
  } cases[] = {
      {"colour", [] { SetColor(5); }, "drawing colour 5"},
      {"fill", [] { SetFillStyle(SolidFill, 6); }, "fill 1/6"},
      {"line", [] { SetLineStyle(SolidLn, 0, ThickWidth); }, "line style"},
      {"xor", [] { SetWriteMode(XORPut); }, "write mode"},
      {"font", [] { SetTextStyle(SmallFont, HorizDir, 6); }, "text style"},
      {"justify", [] { SetTextJustify(CenterText, CenterText); }, "text justification"},
      {"cursor", [] { MouseHide(); }, "cursor hidden"},
      {"cell", [] { PutPixel(20, 85, 3); }, "cell (1,1) shows colour 3"},
      {"preview", [] { PutPixel(397, 393, 0); }, "cell (32,32) shows colour 15"},
  };
  // The pixel cases follow from the bars: the grid has ten pixels a cell, so 20,85 lies in cell
  // (1,1); the preview has one, so 397,393 is cell (32,32). That message gives 15, the colour
  // still in the grid.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.BreakIt();
    EXPECT_NE(replay::BrokenRule().find(c.Says), std::string::npos) << replay::BrokenRule();
    // mend it again for the next case
    SetLineStyle(SolidLn, 0, NormWidth);
    SetWriteMode(CopyPut);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, TopText);
    // Runs after every case, hidden cursor or not, so the cursor case relies on one MouseHide
    // being enough after six extra shows.
    MouseShow();
    PutPixel(20, 85, 15);
    PutPixel(397, 393, 15);
    settle();
    // Proves the mending worked, so that the next message can only come from its own case.
    EXPECT_EQ(replay::BrokenRule(), "");
  }
}

// Each case changes one field of the clean state. The whole message is compared, so a second
// complaint would fail it.
TEST(AtQuit, EachLeftoverOfTheRunIsNamed) {
  const replay::EndState clean{0, false, 3, 7, 0};
  EXPECT_EQ(replay::BrokenAtQuit(clean), "");
  struct Case {
    const char* Name;
    replay::EndState End;
    const char* Says;
  } cases[] = {
      {"a block still taken", {518, false, 3, 7, 0}, "518 heap bytes still in use"},
      {"graphics left open", {0, true, 3, 7, 0}, "graphics mode still open"},
      {"another text mode", {0, false, 1, 7, 0}, "text mode 1"},
      {"another text colour", {0, false, 3, 14, 0}, "text colour 14 on 0"},
      {"another background", {0, false, 3, 7, 1}, "text colour 7 on 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(replay::BrokenAtQuit(c.End), c.Says) << c.Name;
}

}  // namespace
