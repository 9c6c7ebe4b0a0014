#include "slots/loadsave.h"

std::string SavePath;

// Load does not answer yet.
void LoadCommand() {}
