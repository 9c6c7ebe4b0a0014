// The state of the click being dispatched, shared by the main loop and the handlers that
// consume a click: the slot panel, clearing the set, the quit and about boxes.
#pragma once

#include <cstdint>

// 1 at the start of every pass; a region is offered the click only while it is 1. Any other
// value means the click is consumed (2; 3 after a save).
extern int16_t ClickState;
