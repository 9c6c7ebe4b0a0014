#include "filedialog/filedialog.h"

#include <algorithm>

#include "filedialog/listing.h"
#include "filedialog/pathentry.h"
#include "services/beeps.h"
#include "services/box.h"
#include "services/drawstate.h"
#include "services/mouse.h"

using namespace platform;

int16_t DialogClickState = 1;

namespace {

constexpr Rect DialogWindow{160, 140, 480, 256};
constexpr Rect ShadowBelow{170, 257, 490, 267};
constexpr Rect ShadowRight{481, 150, 490, 256};
constexpr Rect TitlePlate{240, 140, 400, 156};
constexpr Rect ListArea{160, 156, 260, 239};
constexpr Rect ArrowColumn{260, 156, 300, 239};

// The areas clicks are offered to, in this order; neighbours share edges, and a click on a
// shared edge is taken by both.
constexpr Rect UpArrowArea{260, 156, 300, 197};
constexpr Rect DownArrowArea{260, 199, 300, 240};
constexpr Rect ListClickArea{160, 156, 260, 240};
constexpr Rect NewPathArea{300, 156, 480, 197};
constexpr Rect CancelArea{391, 197, 479, 238};
constexpr Rect LoadArea{301, 197, 390, 238};

constexpr int16_t RowsPerPage = 8;
// A row (1..8): the area a click picks it by, and the highlight bar, one pixel taller.
constexpr Rect RowArea(int16_t row) { return {161, RowTop(row), 259, static_cast<int16_t>(RowTop(row) + 10)}; }
constexpr Rect HighlightBar(int16_t top) { return {161, top, 259, static_cast<int16_t>(top + 11)}; }

// The page: NameTable index of row 1 (1, 9, 17...), rows filled, whether the last name is on it,
// and whether ShowPreviousPage is drawing it.
int16_t TopEntry = 1, RowsShown = 0;
bool EndShown = false, PagingBack = false;
// The highlighted row, the top of its bar, and its NameTable index (TopEntry + HighlightRow - 1).
int16_t HighlightRow = 1, HighlightTop = RowTop(1), ChosenEntry = 1;
bool CancelChosen = false, LoadChosen = false;

// A listing shows this much of its path; putting the line back after a path entry shows one more.
constexpr size_t ListingPathShown = 38;

// Held only while the dialog is open.
SavedArea DialogBackground{};

void SaveDialogBackground() {
  MouseHide();
  DialogBackground = SaveArea(DialogArea);
  MouseShow();
}

void RestoreDialogBackground() {
  MouseHide();
  RestoreArea(DialogBackground);
  DialogBackground = {};
  MouseShow();
}

void ClearListArea() {
  SetColor(0);
  SetFillStyle(SolidFill, 15);
  Bar3D(ListArea, 0, true);
}

// A name stands three pixels into its row, on the page and on the highlight bar alike.
int16_t RowTextY(int16_t row) { return static_cast<int16_t>(RowTop(row) + 3); }

void DrawRows() {
  SetColor(0);
  for (int16_t row = 1; row <= RowsPerPage; ++row) {
    const int16_t entry = static_cast<int16_t>(TopEntry + row - 1);
    if (entry > NameCount) break;
    OutTextXY(163, RowTextY(row), NameTable[entry]);
    RowsShown = row;
    if (entry == NameCount) EndShown = true;
  }
}

// A black bar with the name in white; leaves the drawing colour white and the fill solid white.
void DrawHighlight() {
  SetColor(0);
  SetFillStyle(SolidFill, 0);
  Bar3D(HighlightBar(HighlightTop), 0, false);
  SetColor(15);
  OutTextXY(163, HighlightTop + 3, NameTable[ChosenEntry]);
  SetFillStyle(SolidFill, 15);
}

// The page at TopEntry, moved on by 8 unless ShowPreviousPage has moved it already.
void TurnPage() {
  ClearListArea();
  if (!PagingBack) TopEntry = static_cast<int16_t>(TopEntry + RowsPerPage);
  DrawRows();
  if (HighlightRow > RowsShown) {
    HighlightRow = 1;
    HighlightTop = RowTop(1);
  }
  ChosenEntry = static_cast<int16_t>(TopEntry + HighlightRow - 1);
  DrawHighlight();
}

void ShowFirstPage() {
  TopEntry = 1;
  RowsShown = 0;
  EndShown = false;
  PagingBack = false;
  DrawRows();
  HighlightRow = 1;
  HighlightTop = RowTop(1);
  ChosenEntry = 1;
  DrawHighlight();
}

void ShowNextPage() {
  if (NameCount <= RowsPerPage || EndShown) {
    RefuseBeep();
    return;
  }
  MouseHide();
  TurnPage();
  MouseShow();
}

void ShowPreviousPage() {
  if (NameCount <= RowsPerPage || TopEntry <= 1) {
    RefuseBeep();
    return;
  }
  MouseHide();
  EndShown = false;
  PagingBack = true;
  TopEntry = static_cast<int16_t>(std::max(1, TopEntry - RowsPerPage));
  TurnPage();
  PagingBack = false;
  MouseShow();
}

// Rows are tried from the top and every hit acts, so on the line two rows share the lower wins.
void PickRow() {
  MouseHide();
  for (int16_t row = 1; row <= RowsShown; ++row) {
    if (!MouseInRect(RowArea(row))) continue;
    SetColor(15);
    SetFillStyle(SolidFill, 15);
    Bar3D(HighlightBar(HighlightTop), 0, false);
    SetColor(0);
    OutTextXY(163, HighlightTop + 3, NameTable[ChosenEntry]);
    HighlightTop = RowTop(row);
    ChosenEntry = static_cast<int16_t>(TopEntry + row - 1);
    HighlightRow = row;
    DrawHighlight();
  }
  MouseShow();
}

// The actions of the click areas; each takes the dialog's pattern.
void UpArrowClick(std::string_view) { ShowPreviousPage(); }
void DownArrowClick(std::string_view) { ShowNextPage(); }
void ListClick(std::string_view) {
  if (FilesFound) PickRow();
}
void CancelClick(std::string_view) { CancelChosen = true; }
void LoadClick(std::string_view) {
  if (!FilesFound) RefuseBeep();
  LoadChosen = FilesFound;
}

struct ClickArea {
  const Rect& Where;
  void (*Action)(std::string_view pattern);
};

// In the order a click is offered; every area whose test passes acts while the click is untaken.
const ClickArea ClickAreas[] = {
    {UpArrowArea, UpArrowClick},   {DownArrowArea, DownArrowClick}, {ListClickArea, ListClick},
    {NewPathArea, NewPathCommand}, {CancelArea, CancelClick},       {LoadArea, LoadClick},
};

void WaitForLeftPress() {
  do {
    FlushKeyboard();
  } while (MouseButtons() != 1);
}

void DialogLoop(std::string_view pattern) {
  StartSearch(pattern);
  MouseHide();
  ShowListing(pattern);
  // A start folder removed since is a folder that is not there, as if typed.
  if (SearchError == doserrPathNotFound)
    InvalidPathBox();
  else
    MouseShow();
  CancelChosen = false;
  LoadChosen = false;
  do {
    DialogClickState = 1;
    WaitForLeftPress();
    WaitForAllUpFlushingKeys();
    for (const ClickArea& area : ClickAreas)
      if (DialogClickState == 1 && MouseInRect(area.Where)) area.Action(pattern);
  } while (!CancelChosen && !(LoadChosen && FilesFound));
}

}  // namespace

bool FileDialog(std::string& fileName, std::string_view pattern) {
  std::string upper(pattern);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  SaveDrawState();
  ClearListing();
  SaveDialogBackground();
  MouseHide();
  DrawDialogWindow();
  DialogLoop(upper);
  if (FilesFound) fileName = ListDirectory + NameTable[ChosenEntry];
  if (CancelChosen) fileName.clear();
  const bool chosen = !fileName.empty();
  RestoreDialogBackground();
  RestoreDrawState();
  return chosen;
}

void DrawDialogWindow() {
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(0);
  SetFillStyle(SolidFill, 15);
  Bar3D(DialogWindow, 0, true);
  Line(160, 156, 480, 156);
  Line(160, 239, 480, 239);
  Bar3D(ArrowColumn, 0, true);
  Line(260, 197, 480, 197);
  Line(268, 189, 293, 189);  // up arrow
  Line(293, 189, 280, 164);
  Line(280, 164, 268, 189);
  Line(268, 205, 293, 205);  // down arrow
  Line(293, 205, 280, 230);
  Line(280, 230, 268, 205);
  Line(390, 239, 390, 197);  // between "Load" and "Cancel"
  for (int y = 143; y <= 155; y += 3) Line(161, y, 479, y);
  Bar3D(TitlePlate, 0, true);
  SetColor(12);
  OutTextXY(260, 145, "Icon Data Files");
  SetColor(9);
  SetTextStyle(SmallFont, HorizDir, 6);
  OutTextXY(314, 166, "Enter a New Path");
  OutTextXY(323, 208, "Load");
  OutTextXY(408, 208, "Cancel");
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(0);
  SetFillStyle(SolidFill, 0);
  Bar(ShadowBelow);
  Bar(ShadowRight);
  SetFillStyle(SolidFill, 15);
}

void ShowPathLine(std::string_view pattern, size_t shown) {
  SetColor(0);
  SetFillStyle(SolidFill, 15);
  Bar3D(PathLine, 0, true);
  const std::string text = ListDirectory + std::string(pattern);
  OutTextXY(164, 245, std::string_view(text).substr(0, shown));
}

void ShowListing(std::string_view pattern) {
  if (FilesFound) ScanDirectory(pattern);
  ClearListArea();
  if (!FilesFound) OutTextXY(163, 160, "( No Files )");
  ShowPathLine(pattern, ListingPathShown);
  if (FilesFound) ShowFirstPage();
}
