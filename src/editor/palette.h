// The colour palette: two rows of eight swatches and the current colour.
#pragma once

#include <cstdint>

#include "platform/graph.h"
#include "services/clickstate.h"

constexpr platform::Rect PalettePanel{352, 50, 633, 160};
constexpr platform::Rect CurrentColourLabel{498, 55, 622, 75};
constexpr platform::Rect CurrentColourSwatch{500, 57, 620, 73};

// Top-left corner of the 32 x 32 swatch picture of colour k (0..15).
constexpr int16_t SwatchX(int16_t colour) { return static_cast<int16_t>(360 + 33 * (colour % 8)); }
constexpr int16_t SwatchY(int16_t colour) { return static_cast<int16_t>(80 + 40 * (colour / 8)); }

// Makes colour current: the "Current colour" swatch shows it, and the drawing colour and the
// solid fill colour become it.
void SetCurrentColour(int16_t colour);
// Beeps for every click it gets; a click on a swatch makes its colour current.
void PaletteClick();
