// Running a piece of a test in a child process, as an unprivileged user where the tests run as
// root (who may read and write anything).
#pragma once

#include <functional>
#include <string>

// In a child process: drops to the user nobody when running as root; false when that failed.
bool BecomePlainUser();
// Body's exit status, or -signal when the child was killed.
int InChild(const std::function<int()>& body, bool unprivileged);
// Runs Body as the user nobody and gives what it returned, or a note of how the child failed.
std::string AsPlainUser(const std::function<std::string()>& body);
// Hands a file to nobody when running as root, so that a plain user may change it.
void GiveToNobody(const std::string& name);
