// Icon data files made up for tests.
#pragma once

#include <string>

// The count byte and 32 random picture blocks with the 31, 31 header; reserved bytes random too,
// as a damaged or foreign file may have them.
std::string RandomSet(int count, unsigned seed);
// A set as the program and idf write it: random pictures in slots 1..count, blank slots after,
// reserved bytes 0.
std::string CanonicalSet(int count, unsigned seed);
