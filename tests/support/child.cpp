#include "child.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

bool BecomePlainUser() {
  if (geteuid() != 0) return true;
  const passwd* nobody = getpwnam("nobody");
  return nobody && setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0;
}

namespace {

int ExitStatus(pid_t child) {
  int raw = 0;
  waitpid(child, &raw, 0);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? -WTERMSIG(raw) : -100;
}

}  // namespace

int InChild(const std::function<int()>& body, bool unprivileged) {
  const pid_t child = fork();
  if (child == 0) {
    if (unprivileged && !BecomePlainUser()) _exit(99);
    _exit(body());
  }
  return ExitStatus(child);
}

std::string AsPlainUser(const std::function<std::string()>& body) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    if (!BecomePlainUser()) _exit(99);
    const std::string out = body();
    if (write(pipeEnds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) _exit(98);
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(got));
  close(pipeEnds[0]);
  const int status = ExitStatus(child);
  if (status != 0) return "child failed: " + std::to_string(status);
  return out;
}

void GiveToNobody(const std::string& name) {
  if (geteuid() != 0) return;
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  ASSERT_EQ(chown(name.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
}
