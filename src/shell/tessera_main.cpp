// tessera: the icon editor in a window.
#include "services/platform/console.h"
#include "shell/startup.h"

int main() {
  try {
    TesseraMain();
  } catch (const platform::ProgramHalt& halt) {
    return halt.ExitCode;
  }
}
