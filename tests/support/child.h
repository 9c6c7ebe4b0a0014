// Children of the tests, started one way: a piece of the test forked off, or a program run without
// a shell, either as the test's own user or as a plain one. Tests run as root may read and write
// anything, so what a plain user meets is tried as the user nobody; tests run as a plain user try it
// as themselves.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct ChildOptions {
  bool PlainUser = false;  // as nobody when the tests run as root
  std::string Dir = {};    // where it runs; the test's own current directory when empty
  // Ended by SIGALRM this long after it started (kept across exec), with no chance to tidy up:
  // a hanging program, or a save cut short on purpose. Zero: never.
  std::chrono::microseconds Timeout{0};
  // Run in the child before it becomes the plain user: limits, mounts. Its non-zero result is the
  // child's exit status.
  std::function<int()> Prepare = {};
};

struct ChildResult {
  int Status = -1;  // the exit status, or -signal when it was killed
  pid_t Pid = -1;   // the child's process id, no longer in use by it
  std::string Out, Err;
};

// Statuses of a child that never got to its body or program.
constexpr int ChildNoPlainUser = 125;
constexpr int ChildNoProgram = 127;

// The body's result is the child's exit status; what it writes on its standard streams is collected.
ChildResult RunChild(const std::function<int()>& body, const ChildOptions& options = {});
// A program with its arguments (argv[0] is the program).
ChildResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                       const ChildOptions& options = {});

// A body's way to hand results back: text on its standard output, unbuffered. Gives 0.
int Say(const std::string& text);

// Empty when a plain user can be had who reaches path (a folder, entered; or a file, read): the
// tests' own user when not root. Otherwise why not, for GTEST_SKIP.
std::string NoPlainUserFor(const std::string& path);
// The program itself when the tests are not root; else a copy of it that every user may run, in a
// folder of the temporary folder kept for the test program's life.
std::string ReachableCopy(const std::string& program);
// Hands a file to nobody when running as root, so that the plain user may change it.
void GiveToPlainUser(const std::string& name);

// For tests that need a plain user who reaches path.
#define SKIP_WITHOUT_PLAIN_USER(path)                                                                            \
  do {                                                                                                           \
    if (const std::string noPlainUser = NoPlainUserFor(path); !noPlainUser.empty()) GTEST_SKIP() << noPlainUser; \
  } while (false)
