// One saved copy of the drawing colour and fill settings, and the keyboard flush.
#pragma once

// Throws away every key waiting, both codes of an extended key included.
void FlushKeyboard();
// Overwrites the one saved state (not a stack).
void SaveDrawState();
void RestoreDrawState();
