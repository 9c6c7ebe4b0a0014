// The main screen, drawn once at start-up from the interface pictures in the icon store.
#pragma once

// Expects the cursor hidden and the graphics defaults; leaves CurrentColour 0, drawing colour
// black, solid white fill, the default font and left/top justification.
void DrawMainScreen();
