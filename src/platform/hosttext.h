// Text from the host (a file name, an argument, a variable of the environment) made fit for a
// message on a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Bytes other than printable ASCII, and the backslash, as \xNN, so that no name can send control
// codes to the terminal; past about limit characters cut short with "...".
std::string PrintableHostText(std::string_view text, size_t limit = 4096);

}  // namespace platform
