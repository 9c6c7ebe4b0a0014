/*
 * Sorts a command's arguments, in one pass, into plain ones and the options it declares, and
 * answers look-ups from the result. Each option given leaves its text in Values, which Has reads,
 * and a numeric one also leaves its checked value in Numbers. Mistakes throw UsageError from the
 * constructor, so a command that has its CommandLine needs no further check of ranges.
 */
#include "options.h"

#include <algorithm>

#include "hostio.h"

std::optional<int> WholeNumber(std::string_view text, int min, int max) {
  // Leading zeros aside, more than nine digits cannot be an int in range.
  const size_t first = std::min(text.find_first_not_of('0'), text.size() ? text.size() - 1 : 0);
  // For "000" first is 2, so one zero stays and the value is 0; "007" gives 7. Nine digits reach
  // 999999999 at most, so the sum below cannot overflow an int. A sign is not a digit and is
  // refused.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos || text.size() - first > 9)
    return std::nullopt;
  int value = 0;
  for (const char c : text.substr(first)) value = value * 10 + (c - '0');
  if (value < min || value > max) return std::nullopt;
  return value;
}

CommandLine::CommandLine(const Arguments& args, const std::vector<Option>& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After "--" every argument is plain, a name that starts with "-" too.
    if (arg == "--") {
      Plain.insert(Plain.end(), args.begin() + long(i) + 1, args.end());
      return;
    }
    const auto option = std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.Name == arg; });
    if (option == options.end()) {
      if (arg.size() > 1 && arg[0] == '-') throw UsageError("unknown option " + hostio::ShownText(arg));
      Plain.push_back(arg);
      continue;
    }
    if (option->Takes == Option::Flag) {
      // Makes an empty entry, enough for Has to find the flag.
      Values[arg];
      continue;
    }
    if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
    // The next argument is the value whatever it looks like, even "--" or an option's name. An
    // option given twice keeps its last value.
    const std::string& value = args[++i];
    Values[arg] = value;
    if (option->Takes != Option::Number) continue;
    const std::optional<int> number = WholeNumber(value, option->Min, option->Max);
    if (!number)
      throw UsageError(arg + " takes a whole number from " + std::to_string(option->Min) + " to " +
                       std::to_string(option->Max) + ", not '" + hostio::ShownText(value) + "'");
    Numbers[arg] = *number;
  }
}

std::string CommandLine::Text(std::string_view name, const std::string& fallback) const {
  const auto found = Values.find(std::string(name));
  return found == Values.end() ? fallback : found->second;
}

int CommandLine::Number(std::string_view name, int fallback) const {
  const auto found = Numbers.find(std::string(name));
  return found == Numbers.end() ? fallback : found->second;
}
