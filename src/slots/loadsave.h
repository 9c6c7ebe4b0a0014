// The Load and Save buttons: whole sets read through the file dialog and written under their
// file or a typed name.
#pragma once

#include <string>

#include "services/platform/graph.h"

constexpr platform::Rect LoadButton{460, 362, 524, 394};
constexpr platform::Rect SaveButton{540, 362, 604, 394};
// Covers the "Icon Selection" bar while a name is typed.
constexpr platform::Rect NameEntryBox{359, 333, 622, 352};

// The file Save writes while IconFileName is not "< No Name >".
extern std::string SavePath;

// Both are actions of the slot panel. Save writes SavePath, or asks for a name first while the
// set has none; a save that fails says so in an error box and changes nothing. It ends with
// ClickState 3.
void SaveCommand();
void LoadCommand();
