// "Enter a New Path" in the file dialog: a directory typed on the path line, then its listing,
// or an error box and the listing from before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The longest path the user may type; a closing backslash is added to it.
constexpr int16_t MaxTypedPath = 39;

// Reads a path on the path line, black on white, in capitals. True with S ending in a
// backslash; false on Esc or an empty line.
bool EnterPath(std::string& s);
// The click action; always ends with DialogClickState 2.
void NewPathCommand(std::string_view pattern);
// The two error boxes over the right of the window; both end with DialogClickState 2.
void DriveNotReadyBox();
void InvalidPathBox();
