// The text entry line: one line typed straight onto the graphics screen at the current
// position, with an underscore for a cursor, and the three drawing steps it is made of, each a
// text over a filled bar. A bar reaches one pixel past the text's width and height, since both
// of its corners are included.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The most a line holds.
constexpr int16_t MaxLineLength = 255;

// At the current position: a bar in bg, then s in fg with OutText, which moves the current
// position right by s's width. Leaves drawing colour fg and fill solid bg.
void OutTextOnBar(std::string_view s, int16_t fg, int16_t bg);
void OutCharOnBar(char ch, int16_t fg, int16_t bg);
// At (x, y): a bar in bg, then s in the drawing colour, which stays; the current position does
// not move. Leaves the fill solid bg.
void OutTextXYOnBar(int x, int y, int16_t bg, std::string_view s);

// Edits s (emptied first) at the current position, up to maxLen characters, letters in capitals.
// True when Enter ends a non-empty line; false on Esc or an empty Enter, and s is then empty.
// Expects the cursor hidden, the text style and left/top justification set and the drawing colour
// chosen for the first cursor; leaves the fill solid bg and the current position right of the
// last character shown. Esc leaves what was typed on the screen for the caller to repaint.
bool ReadLine(std::string& s, int16_t maxLen, int16_t fg, int16_t bg);
