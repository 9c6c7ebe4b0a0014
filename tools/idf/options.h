// The command line of an idf command: its plain arguments and the options it declares, each a
// flag, a text or a whole number within a range, checked once here for every command.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"

// A decimal whole number within min..max, written with digits only, or nothing.
std::optional<int> WholeNumber(std::string_view text, int min, int max);

struct Option {
  enum Kind { Flag, Text, Number };
  std::string_view Name;  // "--scale"
  Kind Takes = Flag;
  int Min = 0, Max = 0;  // for a Number
};

class CommandLine {
 public:
  // Throws UsageError for an option the command does not declare or one without its value.
  // Arguments after "--" are all plain.
  CommandLine(const Arguments& args, const std::vector<Option>& options);

  std::vector<std::string> Plain;
  bool Has(std::string_view name) const { return Values.count(std::string(name)) != 0; }
  // The text given, or fallback.
  std::string Text(std::string_view name, const std::string& fallback = {}) const;
  int Number(std::string_view name, int fallback) const;

 private:
  std::map<std::string, std::string> Values;
  std::map<std::string, int> Numbers;
};
