// tessera in a browser page: the page starts it (page.js) and is told when it ends. A page has no
// command line.
#include "platform/console.h"
#include "shell/startup.h"

int main() {
  try {
    TesseraMain();
  } catch (const platform::ProgramHalt& halt) {
    return halt.ExitCode;
  }
  return 0;
}
