// The modal "Icon Data Files" dialog: the listing eight rows a page with two arrows to page it,
// a highlight moved with the mouse, "Enter a New Path", "Load" and "Cancel".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/platform/graph.h"

// The window with its shadow; the screen beneath is kept while the dialog is open.
constexpr platform::Rect DialogArea{160, 140, 490, 267};
constexpr platform::Rect DialogWindow{160, 140, 480, 256};
constexpr platform::Rect ShadowBelow{170, 257, 490, 267};
constexpr platform::Rect ShadowRight{481, 150, 490, 256};
constexpr platform::Rect TitlePlate{240, 140, 400, 156};
constexpr platform::Rect ListArea{160, 156, 260, 239};
constexpr platform::Rect ArrowColumn{260, 156, 300, 239};
// Where the path is shown and typed.
constexpr platform::Rect PathLine{160, 239, 480, 256};

// The areas clicks are offered to, in this order; neighbours share edges, and a click on a
// shared edge is taken by both.
constexpr platform::Rect UpArrowArea{260, 156, 300, 197};
constexpr platform::Rect DownArrowArea{260, 199, 300, 240};
constexpr platform::Rect ListClickArea{160, 156, 260, 240};
constexpr platform::Rect NewPathArea{300, 156, 480, 197};
constexpr platform::Rect CancelArea{391, 197, 479, 238};
constexpr platform::Rect LoadArea{301, 197, 390, 238};

constexpr int16_t RowsPerPage = 8;
// Row r (1..8): the area a click picks it by, and the highlight bar, one pixel taller.
constexpr int16_t RowTop(int16_t row) { return static_cast<int16_t>(157 + 10 * (row - 1)); }
constexpr platform::Rect RowArea(int16_t row) {
  return {161, RowTop(row), 259, static_cast<int16_t>(RowTop(row) + 10)};
}
constexpr platform::Rect HighlightBar(int16_t top) { return {161, top, 259, static_cast<int16_t>(top + 11)}; }

// The page: NameTable index of row 1 (1, 9, 17...), rows filled, whether the last name is on it,
// and whether ShowPreviousPage is drawing it.
extern int16_t TopEntry, RowsShown;
extern bool EndShown, PagingBack;
// The highlighted row, the top of its bar, and its NameTable index (TopEntry + HighlightRow - 1).
extern int16_t HighlightRow, HighlightTop, ChosenEntry;
// 1 while the click may still be taken by an area, 2 once taken.
extern int16_t DialogClickState;
extern bool CancelChosen, LoadChosen;

// True when a file was chosen: FileName is then the listed directory followed by its 8.3 name;
// false when cancelled, with FileName empty. The caller sets left/top justification. Puts back
// the screen and the drawing state, and returns with the cursor shown and the default font.
bool FileDialog(std::string& fileName, std::string_view pattern);

// Inside the dialog, each with the cursor hidden.
void DrawDialogWindow();
// The list area and the path line for the last search: the first page, or "( No Files )".
void ShowListing(std::string_view pattern);
// The path line cleared, then ListDirectory and Pattern on it, at most Shown characters.
void ShowPathLine(std::string_view pattern, size_t shown);
void ShowFirstPage();
void ShowNextPage();
void ShowPreviousPage();
void PickRow();
void DialogLoop(std::string_view pattern);
