/*
 * Watches rules that must hold between main-loop passes, and judges the state a run leaves behind.
 * InstallChecks hooks Report into the main loop; Report asks BrokenRule for the first rule that
 * fails and prints its text. The quick state queries come first and the scan of all grid cells
 * last, with its answer kept until the frame changes. At the end ObservedEndState takes the state
 * and BrokenAtQuit compares it with what a full shutdown leaves.
 */
#include "checks.h"

#include <iostream>
#include <set>

#include "editor/grid.h"
#include "platform/console.h"
#include "platform/dos/dos.h"
#include "platform/graph.h"
#include "platform/mousedriver.h"
#include "services/clickstate.h"
#include "services/mouse.h"
#include "shell/mainloop.h"

using namespace platform;

namespace replay {

namespace {

// Compares each pixel inside a cell with the cell's one preview pixel and returns at the first
// that differs. Columns and rows count from 1, and the interior's bounds are inclusive.
std::string CellsBrokenNow() {
  for (int16_t row = 1; row <= GridCells; ++row)
    for (int16_t col = 1; col <= GridCells; ++col) {
      const GridCell cell = CellAt(col, row);
      const uint16_t colour = GetPixel(cell.PreviewX, cell.PreviewY);
      const Rect inside = CellInterior(cell);
      for (int y = inside.Y1; y <= inside.Y2; ++y)
        for (int x = inside.X1; x <= inside.X2; ++x)
          if (GetPixel(x, y) != colour)
            return "cell (" + std::to_string(col) + "," + std::to_string(row) + ") shows colour " +
                   std::to_string(GetPixel(x, y)) + " at (" + std::to_string(x) + "," + std::to_string(y) +
                   "), its preview pixel " + std::to_string(colour);
    }
  return {};
}

// Between most passes nothing was drawn: the answer for an unchanged frame is the last one.
std::string CellsBroken() {
  // The separate flag makes the first call scan even when the frame version is still 0.
  static uint64_t checkedVersion = 0;
  static bool checked = false;
  static std::string answer;
  if (!checked || FrameVersion() != checkedVersion) {
    answer = CellsBrokenNow();
    checkedVersion = FrameVersion();
    checked = true;
  }
  return answer;
}

// Each distinct text is printed once per run, so a rule that stays broken does not repeat on each
// pass. The texts carry values: the same rule broken with another colour is a new line.
void Report() {
  static std::set<std::string> reported;
  const std::string broken = BrokenRule();
  if (broken.empty() || !reported.insert(broken).second) return;
  std::cerr << BrokenRuleMark << broken << "\n";
}

}  // namespace

// Only the first broken rule is named; a later one shows once the earlier ones hold.
std::string BrokenRule() {
  // In text mode there is no drawing state to check, so nothing counts as broken.
  if (!GraphicsActive()) return {};
  // Added to the colour messages, so they show both the value found and the one expected.
  const std::string current = " (CurrentColour " + std::to_string(CurrentColour) + ")";
  if (GetColor() != CurrentColour) return "drawing colour " + std::to_string(GetColor()) + current;
  FillSettingsType fill;
  GetFillSettings(fill);
  if (fill.Pattern != SolidFill || fill.Color != CurrentColour)
    return "fill " + std::to_string(fill.Pattern) + "/" + std::to_string(fill.Color) + current;
  LineSettingsType line;
  GetLineSettings(line);
  if (line.LineStyle != SolidLn || line.Thickness != NormWidth) return "line style or thickness";
  if (GetWriteMode() != CopyPut) return "write mode";
  TextSettingsType text;
  GetTextSettings(text);
  if (text.Font != DefaultFont || text.CharSize != 1 || text.Direction != HorizDir) return "text style";
  // Together with the font check above, this lets a handler draw text without setting the style
  // first.
  if (text.Horiz != LeftText || text.Vert != TopText) return "text justification";
  // Every handler that hides the cursor to draw shows it again before it returns.
  if (!MouseVisible || !mousedriver::CursorShown()) return "cursor hidden";
  return CellsBroken();
}

// Takes the place of whatever function BetweenPasses held.
void InstallChecks() { BetweenPasses = Report; }

EndState ObservedEndState() {
  // The values follow the order of EndState's fields.
  return {HeapInUse(), GraphicsActive(), CurrentTextMode(), CurrentTextColor(), CurrentTextBackground()};
}

// Heap blocks are reported before graphics, text mode and colours; only the first fault is
// returned.
std::string BrokenAtQuit(const EndState& end) {
  if (end.HeapInUse != 0) return std::to_string(end.HeapInUse) + " heap bytes still in use";
  if (end.Graphics) return "graphics mode still open";
  if (end.TextMode != CO80) return "text mode " + std::to_string(end.TextMode);
  if (end.TextColor != 7 || end.TextBackground != 0)
    return "text colour " + std::to_string(end.TextColor) + " on " + std::to_string(end.TextBackground);
  return {};
}

}  // namespace replay
