// Every tab is a process of its own to the program, so that a save's cleanup tells the hidden
// files of a save cut short (its tab closed) from those of a save going on in another tab. A
// page's process number would be the same in every tab.
#include <emscripten.h>
#include <errno.h>
#include <signal.h>
#include <unistd.h>

namespace {

EM_JS(int, TabNumber, (), { return Module.web.tabNumber(); });
EM_ASYNC_JS(int, TabOpen, (int number), { return await Module.web.tabOpen(number); });

}  // namespace

extern "C" {

pid_t getpid() {
  static const pid_t number = TabNumber();
  return number;
}

// Only the probe: is that tab open?
int kill(pid_t pid, int signal) {
  if (signal != 0 || pid <= 0) {
    errno = EPERM;
    return -1;
  }
  if (pid == getpid() || TabOpen(pid)) return 0;
  errno = ESRCH;
  return -1;
}

}  // extern "C"
