// The modal "Icon Data Files" dialog: the listing eight rows a page with two arrows to page it,
// a highlight moved with the mouse, "Enter a New Path", "Load" and "Cancel".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graph.h"

// The window with its shadow; the screen beneath is kept while the dialog is open.
constexpr platform::Rect DialogArea{160, 140, 490, 267};
// Where the path is shown and typed.
constexpr platform::Rect PathLine{160, 239, 480, 256};

// A row (1..8) of the list starts at this y.
constexpr int16_t RowTop(int16_t row) { return static_cast<int16_t>(157 + 10 * (row - 1)); }

// 1 while the click may still be taken by an area, 2 once taken.
extern int16_t DialogClickState;

// True when a file was chosen: fileName is then the listed directory followed by its 8.3 name;
// false when cancelled, with fileName empty. The caller sets left/top justification. Puts back
// the screen and the drawing state, and returns with the cursor shown and the default font.
bool FileDialog(std::string& fileName, std::string_view pattern);

// Inside the dialog, each with the cursor hidden.
void DrawDialogWindow();
// The list area and the path line for the last search: the first page, or "( No Files )".
void ShowListing(std::string_view pattern);
// The path line cleared, then ListDirectory and pattern on it, at most shown characters.
void ShowPathLine(std::string_view pattern, size_t shown);
