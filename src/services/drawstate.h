// One saved copy of the drawing colour and fill settings.
#pragma once

// Overwrites the one saved state (not a stack).
void SaveDrawState();
void RestoreDrawState();
// How a handler that saved the drawing state ends: the state put back, and its drawing colour
// made CurrentColour again.
void RestoreDrawStateAndColour();
