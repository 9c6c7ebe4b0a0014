// A file torn by a real kill in the middle of a save that rewrites it in place.
#pragma once

#include <string>

// Writes old to path, which must have a second link (so that a save rewrites it in place), and
// saves fresh over it in a child that ends itself with SIGKILL the moment the first new bytes
// reach the file. Both must be some megabytes long and differ in their first byte. False when
// every try finished before the kill.
bool TearBySave(const std::string& path, const std::string& old, const std::string& fresh);
