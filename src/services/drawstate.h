// One saved copy of the drawing colour and fill settings, the screen area a box covers while it is
// open, and the keyboard flush.
#pragma once

#include <cstdint>

#include "platform/graph.h"

// Throws away every key waiting, both codes of an extended key included.
void FlushKeyboard();
// Overwrites the one saved state (not a stack).
void SaveDrawState();
void RestoreDrawState();
// How a handler that saved the drawing state ends: the state put back, and its drawing colour
// made CurrentColour again.
void RestoreDrawStateAndColour();

// The screen beneath a box, in a heap block of the size ImageSize gives for it.
struct SavedArea {
  platform::Rect Area;
  uint32_t Size;
  void* Block;
};
SavedArea SaveArea(const platform::Rect& area);
// Puts it back at its corner in copy mode and gives the block back.
void RestoreArea(const SavedArea& saved);
