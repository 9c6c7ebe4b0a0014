// The main screen, drawn once at start-up from the interface pictures in the icon store.
#pragma once

#include <cstdint>

// Top-left pixel of slot k's picture area (k = 1..32) in the slot panel.
int16_t SlotOriginX(int16_t Slot);
int16_t SlotOriginY(int16_t Slot);

// Expects the cursor hidden and the graphics defaults; leaves CurrentColour 0, drawing colour
// black, solid white fill, the default font and left/top justification.
void DrawMainScreen();
// All 32 slot boxes empty with their numbers; leaves the drawing colour at CurrentColour
// and the fill solid white.
void DrawSlotBoxes();
