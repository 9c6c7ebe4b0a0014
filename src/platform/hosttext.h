// Text from the host (a file name, an argument, a variable of the environment) made fit for a
// message on a terminal, and the end of what a program writes there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Bytes other than printable ASCII, and the backslash, as \xNN, so that no name can send control
// codes to the terminal; past about limit characters cut short with "...".
std::string PrintableHostText(std::string_view text, size_t limit = 4096);

// Flushes and closes standard output at the end of a run: 0, or why what was written to it did
// not all arrive (an errno value: a full disk, /dev/full, a closed pipe).
int CloseStandardOutput();

}  // namespace platform
