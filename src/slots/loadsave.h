// The Load and Save buttons: whole sets read through the file dialog and written under their
// file or a typed name.
#pragma once

#include <string>

#include "platform/graph.h"

constexpr platform::Rect LoadButton{460, 362, 524, 394};
constexpr platform::Rect SaveButton{540, 362, 604, 394};
// Covers the "Icon Selection" bar while a name is typed.
constexpr platform::Rect NameEntryBox{359, 333, 622, 352};

// The DOS path of the set's file while IconFileName is not "< No Name >". Save writes the host file
// it named when the set was loaded or saved (ResaveIconFile), which an alias cannot move.
extern std::string SavePath;

// Both are actions of the slot panel. Save writes the set's file, or asks for a name first while
// the set has none or its last save failed; a save that fails says so in an error box and changes
// nothing else. It ends with ClickState 3.
void SaveCommand();
void LoadCommand();
