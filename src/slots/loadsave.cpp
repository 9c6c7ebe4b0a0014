#include "slots/loadsave.h"

std::string SavePath;

// Neither button answers yet.
void SaveCommand() {}
void LoadCommand() {}
