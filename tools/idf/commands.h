// The idf commands. Each takes the command's own arguments and returns the exit status;
// faults in the input are thrown as IdfError, mistakes on the command line as UsageError.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "store/iconimage.h"

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using Arguments = std::vector<std::string>;

// A row of the command table (idf_main.cpp): what idf NAME runs, and what --help says of it.
struct IdfCommand {
  std::string_view Name;
  std::string_view Usage;    // the arguments, a line for each form
  std::string_view Example;  // a line for each
  int (*Run)(const Arguments& args);
};

struct Option;
class CommandLine;
// The options that say how pictures are read, and the reading of the pictures named from the
// plain argument First on, as import and add take them.
const std::vector<Option>& ImportOptionList();
void ReadPictures(const CommandLine& line, size_t first, std::vector<IconPixels>& icons);

int CommandInfo(const Arguments& args);
int CommandExport(const Arguments& args);
int CommandImport(const Arguments& args);
int CommandToText(const Arguments& args);
int CommandFromText(const Arguments& args);
int CommandAdd(const Arguments& args);
int CommandCopy(const Arguments& args);
int CommandMove(const Arguments& args);
int CommandSwap(const Arguments& args);
int CommandDelete(const Arguments& args);
int CommandReorder(const Arguments& args);
int CommandPalette(const Arguments& args);
int CommandThumbnail(const Arguments& args);
