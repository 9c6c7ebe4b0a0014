// The blocks and the count behind the store's operations, shared by its two files only: the
// file form (iconstore.cpp) and the screen capture (iconscreen.cpp).
#pragma once

#include <cstdint>

#include "store/iconimage.h"

// Slots 1..SlotCount are in use; any byte a file gave.
extern uint8_t SlotCount;
// The slot's block, or nullptr for a slot outside 1..32 or before AllocateSlots.
IconImage* SlotBlock(int16_t slot);
