// Where the program's own copy of a file it needs in the current directory lies, for the line that
// tells the user where to get one: beside the program (a build's bin/) or in its install's
// share/tessera.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The user's hint for name missing from the current directory: where a copy lies, or only that it
// must be there when the program knows none.
std::string MissingFileHint(std::string_view name);

}  // namespace platform
