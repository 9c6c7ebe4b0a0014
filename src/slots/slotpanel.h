// The icon slot panel: which slot "Keep Icon" stores into, and its red frame.
#pragma once

#include <cstdint>

// The slot 1..32 that "Keep Icon" stores into.
extern int16_t SelectedSlot;
// Top-left corner of the red frame on the selected slot's box edge.
extern int16_t SelectionFrameX, SelectionFrameY;

// Slot 1 selected, its frame drawn in light red.
void SelectFirstSlot();
