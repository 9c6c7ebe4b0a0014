// The colour palette and the current colour.
#pragma once

#include <cstdint>

// The colour of the tools and fills. Between handlers the drawing colour and the solid fill
// colour both equal it.
extern int16_t CurrentColour;

// Makes Colour current: the "Current Colour" swatch shows it, and the drawing colour and the
// solid fill colour become it.
void SetCurrentColour(int16_t Colour);
