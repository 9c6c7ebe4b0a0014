// The idf commands. Each takes the command's own arguments and returns the exit status;
// faults in the input are thrown as IdfError, mistakes on the command line as UsageError.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using Arguments = std::vector<std::string>;

int CommandInfo(const Arguments& args);
int CommandExport(const Arguments& args);
int CommandImport(const Arguments& args);
int CommandToText(const Arguments& args);
int CommandFromText(const Arguments& args);
int CommandThumbnail(const Arguments& args);
