/*
 * Turns the two folders fixed at build time into program paths.
 */
#include "build_paths.h"

std::string BinDir() { return TESSERA_BIN_DIR; }
std::string SourceDir() { return TESSERA_SOURCE_DIR; }
std::string ReplayProgram() { return BinDir() + "/tessera-replay"; }
std::string IdfProgram() { return BinDir() + "/idf"; }
