// A modal box over the main screen: the screen it covers kept and put back, what opening and
// closing one takes, and the question box with "Yes" and "No" that asks before quitting or clearing
// the set.
#pragma once

#include <cstdint>

#include "platform/graph.h"

// The screen beneath a box, in a heap block of the size ImageSize gives for it.
struct SavedArea {
  platform::Rect Area;
  uint32_t Size;
  void* Block;
};
SavedArea SaveArea(const platform::Rect& area);
// Puts it back at its corner in copy mode and gives the block back.
void RestoreArea(const SavedArea& saved);

// Hides the cursor, beeps, saves the drawing state and the screen beneath area.
SavedArea OpenBox(const platform::Rect& area);
// Puts back the screen beneath and the drawing state with its colour, shows the cursor and
// consumes the click (ClickState 2). Expects the cursor hidden.
void CloseBox(const SavedArea& beneath);

// A box in Fill with yellow outlines and texts on one row at TextY: the question at TextX, then
// "Yes" on its button at YesX and "No" at NoX.
struct Question {
  platform::Rect Box, Yes;
  int16_t Fill;
  const char* Text;
  int16_t TextX, YesX, NoX, TextY;
};
// Opens the box over q.Box, draws it and shows the cursor for the answer; the caller waits for
// it and closes the box.
SavedArea AskQuestion(const Question& q);
