// One-click operations on the whole picture, run from the tool bar. Each reads the cursor
// first, hides it while it works, and puts it back where it was; none beeps.
#pragma once

// The grid lines again, in CurrentColour; the picture is not touched and no copy is taken.
void DrawGridLines();
// Every cell in CurrentColour.
void FillIcon();
// The outermost ring of cells in CurrentColour.
void BorderIcon();
// The cells whose column + row is odd in CurrentColour; (1,1) keeps its colour.
void CheckerIcon();
// The right half becomes the mirror image of the left half.
void MirrorLeftToRight();
// The bottom half becomes the mirror image of the top half.
void MirrorTopToBottom();
// A quarter turn clockwise.
void RotateClockwise();
// One pixel, the line pushed off one edge coming back at the other. A scroll for which the
// heap has no room for its temporary block leaves the picture and the undo copy alone.
void ScrollLeft();
void ScrollRight();
void ScrollUp();
void ScrollDown();
