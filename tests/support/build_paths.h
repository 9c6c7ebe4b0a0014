// Where this build put the programs, and where the sources are. The build tells only
// build_paths.cpp, so that every other test file compiles the same in any clone (and a second
// clone's build takes them from the compiler cache).
#pragma once

#include <string>

std::string BinDir();     // the programs and TESSERA.IDF
std::string SourceDir();  // the top of the sources
std::string ReplayProgram();
std::string IdfProgram();
