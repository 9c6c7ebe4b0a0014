// The state shared by the main loop and the handlers: the click being dispatched, and the
// colour the tools, the fills and the boxes put back when they are done.
#pragma once

#include <cstdint>

// 1 at the start of every pass; a region is offered the click only while it is 1. Any other
// value means the click is consumed (2; 3 after a save).
extern int16_t ClickState;

// The colour of the tools and fills. Between handlers the drawing colour and the solid fill
// colour both equal it.
extern int16_t CurrentColour;
