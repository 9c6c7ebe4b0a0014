#include "slots/loadsave.h"

std::string SavePath;

// The Save button does not answer yet.
void SaveCommand() {}
