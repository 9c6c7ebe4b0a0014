#include <gtest/gtest.h>

#include <functional>

#include "dialog_steps.h"
#include "editor_picture.h"
#include "replay_run.h"
#include "store/iconimage.h"
#include "store/iconstore.h"

namespace {

using Source = std::function<int(const Picture&, int col, int row)>;

// What every operation makes of a picture, with the colour of the fills; cells as (col, row).
struct Operation {
  const char* Name;
  int Button;
  Source Result;
};

constexpr int Yellow = 14;  // current after the lopsided picture is drawn

const Operation Operations[] = {
    {"fill", FillButton, [](const Picture&, int, int) { return Yellow; }},
    {"border", BorderButton,
     [](const Picture& p, int c, int r) { return c == 1 || c == 32 || r == 1 || r == 32 ? Yellow : p.At(c, r); }},
    {"checker", CheckerButton, [](const Picture& p, int c, int r) { return (c + r) % 2 ? Yellow : p.At(c, r); }},
    {"mirror left to right", MirrorLeftToRightButton,
     [](const Picture& p, int c, int r) { return p.At(c <= 16 ? c : 33 - c, r); }},
    {"mirror top to bottom", MirrorTopToBottomButton,
     [](const Picture& p, int c, int r) { return p.At(c, r <= 16 ? r : 33 - r); }},
    // The old top row becomes the right-hand column: (1,1) goes to (32,1), (32,1) to (32,32).
    {"rotate clockwise", RotateButton, [](const Picture& p, int c, int r) { return p.At(r, 33 - c); }},
    {"scroll left", ScrollLeftButton, [](const Picture& p, int c, int r) { return p.At(c == 32 ? 1 : c + 1, r); }},
    {"scroll right", ScrollRightButton, [](const Picture& p, int c, int r) { return p.At(c == 1 ? 32 : c - 1, r); }},
    {"scroll up", ScrollUpButton, [](const Picture& p, int c, int r) { return p.At(c, r == 32 ? 1 : r + 1); }},
    {"scroll down", ScrollDownButton, [](const Picture& p, int c, int r) { return p.At(c, r == 1 ? 32 : r - 1); }},
};

TEST(WholeIcon, EachOperationChangesThePictureAsItShouldAndUndoBringsItBack) {
  const Picture before = Lopsided();
  ASSERT_NE(before.Mapped(Operations[3].Result), before);  // no mirror symmetry to hide a fault
  for (const Operation& op : Operations) {
    SCOPED_TRACE(op.Name);
    const ReplayRun run =
        Replay(DrawLopsided() + "screenshot before.png\n" + ClickButton(op.Button) + "screenshot after.png\n" +
               ClickButton(UndoButton) + "screenshot undone.png\n" + ClickButton(UndoButton));
    EXPECT_EQ(PreviewOf(run.Shot("before.png")), before) << PreviewOf(run.Shot("before.png")).Text();
    const Picture after = PreviewOf(run.Shot("after.png"));
    EXPECT_EQ(after, before.Mapped(op.Result)) << after.Text();
    EXPECT_EQ(PreviewOf(run.Shot("undone.png")), before);
    EXPECT_EQ(PreviewOf(run.Screen), before);  // undo twice: the same picture
    EXPECT_EQ(CurrentColourOf(run.Screen), Yellow);
    EXPECT_EQ(run.Tones.size(), LopsidedParts().size());  // the swatches beeped, the operations not
  }
}

TEST(WholeIcon, RepeatedOperationsComeBackToThePictureTheyStartedFrom) {
  // Again and again without moving: each operation leaves the cursor on its button.
  auto times = [](int button, int n) {
    std::string s = ClickButton(button);
    for (int i = 1; i < n; ++i) s += "down\nup\n";
    return s;
  };
  struct Case {
    const char* Name;
    std::string Script;
  } cases[] = {
      {"four turns", times(RotateButton, 4)},
      {"32 scrolls left", times(ScrollLeftButton, 32)},
      {"32 scrolls right", times(ScrollRightButton, 32)},
      {"32 scrolls up", times(ScrollUpButton, 32)},
      {"32 scrolls down", times(ScrollDownButton, 32)},
      {"left then right", ClickButton(ScrollLeftButton) + ClickButton(ScrollRightButton)},
      {"up then down", ClickButton(ScrollUpButton) + ClickButton(ScrollDownButton)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReplayRun run = Replay(DrawLopsided() + c.Script);
    EXPECT_EQ(PreviewOf(run.Screen), Lopsided()) << PreviewOf(run.Screen).Text();
  }
  // And a few steps short of the way round, the picture has moved by as many.
  const ReplayRun three = Replay(DrawLopsided() + times(ScrollRightButton, 3));
  const Picture expected = Lopsided().Mapped([](const Picture& p, int c, int r) { return p.At((c + 28) % 32 + 1, r); });
  EXPECT_EQ(PreviewOf(three.Screen), expected);
  // Checker and mirrors a second time change nothing further.
  for (int button : {CheckerButton, MirrorLeftToRightButton, MirrorTopToBottomButton}) {
    SCOPED_TRACE(button);
    const ReplayRun once = Replay(DrawLopsided() + times(button, 1));
    const ReplayRun twice = Replay(DrawLopsided() + times(button, 2));
    EXPECT_EQ(DifferingPixels(once.Screen, twice.Screen), 0);
  }
}

// The lopsided picture as it was before its last part, the yellow box, was drawn.
Picture BeforeYellow() {
  Picture p = Lopsided();
  const Rectangles& yellow = LopsidedParts().back();
  for (int row = yellow.Row1; row <= yellow.Row2; ++row)
    for (int col = yellow.Col1; col <= yellow.Col2; ++col) p.At(col, row) = 15;
  return p;
}

TEST(WholeIcon, GridLinesTakeTheCurrentColourAndLeaveThePictureAndTheUndoCopy) {
  const ReplayRun run =
      Replay(DrawLopsided() + ChooseColour(15) + ClickButton(GridLinesButton) + "screenshot white.png\n" +
             ClickButton(UndoButton) + "screenshot undone.png\n" + ChooseColour(0) + ClickButton(GridLinesButton));
  const std::vector<uint8_t> white = run.Shot("white.png"), undone = run.Shot("undone.png");
  ASSERT_FALSE(white.empty());
  EXPECT_EQ(GridLinePixelsNotIn(white, 15), 0);
  EXPECT_EQ(PreviewOf(white), Lopsided());
  // The undo copy is still the one the yellow box took, and rebuilding the cells keeps the lines.
  EXPECT_EQ(PreviewOf(undone), BeforeYellow());
  EXPECT_EQ(GridLinePixelsNotIn(undone, 15), 0);
  EXPECT_EQ(GridLinePixelsNotIn(run.Screen, 0), 0);
}

// Start-up copies the blank preview, and a load takes no copy: undo after it gives white.
TEST(WholeIcon, UndoBeforeAnyEditBringsBackTheBlankPicture) {
  const ReplayOptions set{.Prepare = [](const std::string& dir) { dialog::WriteSet(dir + "/THREE.IDF", 3); }};
  const ReplayRun run =
      Replay(dialog::Open + dialog::Row(2) + dialog::Load + "screenshot loaded.png\n" + ClickButton(UndoButton), set);
  ASSERT_NE(PreviewOf(run.Shot("loaded.png")), Picture{});
  EXPECT_EQ(PreviewOf(run.Screen), Picture{}) << PreviewOf(run.Screen).Text();
}

TEST(WholeIcon, TheToolBarFromButton17OnIsNotItsOwn) {
  for (int x : {548, 560, 579}) {
    SCOPED_TRACE(x);
    const ReplayRun run = Replay(DrawLopsided() + "screenshot before.png\nclick " + std::to_string(x) + " 451\n");
    EXPECT_EQ(DifferingPixels(run.Screen, run.Shot("before.png")), 0);
    EXPECT_EQ(run.Tones.size(), LopsidedParts().size());
  }
}

// Startup takes the slots and the undo copy from the heap; give the scrolls all but a byte of
// a block, or just enough.
TEST(WholeIcon, AScrollWithoutRoomForItsBlockLeavesThePictureAndTheUndoCopy) {
  const size_t taken = (MaxSlots + 1) * ImageBlockSize;
  const int sideways = ImageBlockSize, upright = 6 + 4 * 31 * 4;  // 31 columns of 32 rows, 31 rows of 32
  struct Case {
    int Button;
    int Room;
    bool Moves;
  } cases[] = {
      {ScrollLeftButton, sideways - 1, false}, {ScrollRightButton, sideways - 1, false},
      {ScrollUpButton, upright - 1, false},    {ScrollDownButton, upright - 1, false},
      {ScrollLeftButton, sideways, true},      {ScrollUpButton, upright, true},
      {ScrollDownButton, sideways - 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Button) + " with " + std::to_string(c.Room) + " bytes");
    const ReplayRun run =
        Replay(DrawLopsided() + ClickButton(c.Button) + "screenshot after.png\n" + ClickButton(UndoButton),
               {.Flags = {"--heap " + std::to_string(taken + c.Room)}});
    EXPECT_EQ(run.Status, 0) << run.Out;
    EXPECT_EQ(PreviewOf(run.Shot("after.png")) == Lopsided(), !c.Moves);
    // A scroll that moved took the copy; one that could not left the yellow box's copy.
    EXPECT_EQ(PreviewOf(run.Screen), c.Moves ? Lopsided() : BeforeYellow());
  }
}

}  // namespace
