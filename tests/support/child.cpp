/*
 * Runs a piece of a test or a program in a forked child and collects its exit status, standard
 * output and standard error. RunChild and RunProgram both go through Start, which prepares the
 * child, waits for it and reads its output back from memory files. When the tests run as root, the
 * other helpers find out whether the user nobody can reach a path, make a program reachable or
 * hand a file over.
 */
#include "child.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "scratch.h"

namespace fs = std::filesystem;

namespace {

// The groups go first and the user last: once setuid has given up root, the other two calls would
// be refused.
bool BecomePlainUser() {
  if (geteuid() != 0) return true;
  const passwd* nobody = getpwnam("nobody");
  return nobody && setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0;
}

// Takes over fd and closes it. The child shares the file offset, which its writing left at the
// end, hence the seek to the start.
std::string ReadBack(int fd) {
  std::string text;
  char buffer[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
  close(fd);
  return text;
}

// Everything a child is started with, after fork: its streams, its folder, its user.
ChildResult Start(const std::function<int()>& body, const ChildOptions& options) {
  // In memory, so that neither a full disk nor a folder the child cannot write stops them.
  const int out = memfd_create("child-out", 0), err = memfd_create("child-err", 0);
  ChildResult result;
  if (out < 0 || err < 0) {
    result.Err = "no memory file for the child's output";
    return result;
  }
  // Text still buffered here would be duplicated by fork, and a flush in the child would mix it
  // into the collected output.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(out, 1);
    dup2(err, 2);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, 0);
    // Set in the child because fork does not pass timers on, and before the steps below so that
    // they count towards the limit too.
    if (options.Timeout.count() > 0) {
      const auto micro = options.Timeout.count();
      // 2500000 microseconds become 2 s and 500000 us; the zero interval makes the timer fire
      // once.
      const itimerval once{{0, 0}, {static_cast<time_t>(micro / 1000000), static_cast<suseconds_t>(micro % 1000000)}};
      setitimer(ITIMER_REAL, &once, nullptr);
    }
    // Entered before the user changes, so a root test can start the child in a folder that nobody
    // could not enter.
    if (!options.Dir.empty() && chdir(options.Dir.c_str()) != 0) _exit(ChildNoProgram);
    if (options.Prepare)
      if (const int failed = options.Prepare()) _exit(failed);
    if (options.PlainUser && !BecomePlainUser()) _exit(ChildNoPlainUser);
    // _exit skips the exit handlers and stream buffers copied from the parent.
    _exit(body());
  }
  result.Pid = child;
  int raw = 0;
  if (child < 0 || waitpid(child, &raw, 0) != child) {
    result.Status = -100;
  } else {
    // An exit with 3 gives 3, a death by SIGALRM gives -14; -100 means there was no result to
    // read.
    result.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? -WTERMSIG(raw) : -100;
  }
  result.Out = ReadBack(out);
  result.Err = ReadBack(err);
  return result;
}

}  // namespace

ChildResult RunChild(const std::function<int()>& body, const ChildOptions& options) { return Start(body, options); }

ChildResult RunProgram(const std::string& program, const std::vector<std::string>& args, const ChildOptions& options) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return Start(
      [&] {
        execv(program.c_str(), argv.data());
        // Reached only when execv fails, since on success it does not return.
        return ChildNoProgram;
      },
      options);
}

int Say(const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    // write may take only part of the text, so the loop goes on from what was accepted.
    const ssize_t put = write(1, text.data() + done, text.size() - done);
    if (put <= 0) return 1;
    done += static_cast<size_t>(put);
  }
  return 0;
}

std::string NoPlainUserFor(const std::string& path) {
  if (geteuid() != 0) return {};
  if (!getpwnam("nobody")) return "the tests run as root and there is no user nobody to try this as";
  struct stat info {};
  const bool folder = stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  const int status = RunChild(
                         [&] {
                           // Tried as nobody rather than worked out from the mode bits, because
                           // every folder on the way has to let the user through.
                           const bool reached = folder ? chdir(path.c_str()) == 0 : access(path.c_str(), R_OK) == 0;
                           return reached ? 0 : 1;
                         },
                         {.PlainUser = true})
                         .Status;
  if (status == ChildNoPlainUser) return "the tests run as root and cannot become the user nobody here";
  if (status != 0)
    return "the user nobody cannot reach " + path + ": a folder on the way is closed to others (the temporary folder?)";
  return {};
}

// Copies each program once and remembers it for later calls. If the folder or the copy cannot be
// made, the original path is returned.
std::string ReachableCopy(const std::string& program) {
  if (geteuid() != 0) return program;
  static std::unique_ptr<ScratchFolder> folder;
  static std::map<std::string, std::string> copies;
  if (const auto found = copies.find(program); found != copies.end()) return found->second;
  if (!folder) {
    folder = std::make_unique<ScratchFolder>("tessera-programs");
    if (!folder->Made()) return program;
    fs::permissions(folder->Path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  }
  const std::string copy = folder->At(fs::path(program).filename().string());
  std::error_code failed;
  fs::copy_file(program, copy, fs::copy_options::overwrite_existing, failed);
  if (failed) return program;
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  return copies[program] = copy;
}

void GiveToPlainUser(const std::string& name) {
  if (geteuid() != 0) return;
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  // A failed ASSERT returns from this function only; the calling test goes on unless it checks for
  // the failure.
  ASSERT_EQ(chown(name.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
}
