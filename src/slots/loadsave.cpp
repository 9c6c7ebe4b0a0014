/*
 * Defines the one SavePath that start-up clears and loading and saving set.
 */
#include "slots/loadsave.h"

std::string SavePath;
