// "Enter a New Path" in the file dialog: a directory typed on the path line, then its listing,
// or an error box and the listing from before.
#pragma once

#include <string_view>

// The click action; always ends with DialogClickState 2.
void NewPathCommand(std::string_view pattern);
// "Error : Invalid Path" over the dialog; expects the cursor hidden and leaves it shown.
void InvalidPathBox();
