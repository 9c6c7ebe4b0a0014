// tessera: the icon editor in a window. The command line is the window's: the program itself
// takes no arguments, as it never did.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/dos/dos.h"
#include "platform/hosttext.h"
#include "platform/window/desktop.h"
#include "shell/startup.h"

namespace {

// One text serves both ways out: --help sends it to standard output, a usage error sends it to
// standard error.
constexpr const char* Usage =
    "usage: tessera [--scale N|sharp] [--fullscreen] [--record FILE] [--screenshot-scale N] [--icons FILE]\n"
    "\n"
    "The icon editor, in a window. It runs in the current directory, which must hold TESSERA.IDF.\n"
    "\n"
    "  --scale N      open the window at N times 640 x 480 (at most what fits the display)\n"
    "  --scale sharp  fill the window or screen, each pixel with a solid core and soft edges;\n"
    "                 F11 switches between that and whole-number scaling\n"
    "  --fullscreen   start on the whole screen; Alt+Enter switches between full screen and window\n"
    "  --record FILE  write the session to FILE as it runs, as a tessera-replay script\n"
    "  --screenshot-scale N\n"
    "                 F12's pictures at N times 640 x 480 (1 to 8; 1 by default)\n"
    "  --icons FILE   take the editor's own pictures from FILE when the current directory has no\n"
    "                 TESSERA.IDF; nothing is written there for them\n"
    "  --help         show this and end\n"
    "  --version      show the version and end\n";

// Returns its status so that the parser can report and give up in one statement. An empty message
// prints the usage text alone. Status 2 sets a bad command line apart from the 1 of a failure.
int UsageError(const std::string& message) {
  if (!message.empty()) std::fprintf(stderr, "tessera: %s\n", message.c_str());
  std::fputs(Usage, stderr);
  return 2;
}

// What --help and --version wrote must have arrived.
int EndOfTextOutput() {
  // Standard output is buffered, so a full disk or a broken pipe may show only at the close.
  // Nothing can be printed there afterwards, which is fine because both callers end the program.
  if (const int error = platform::CloseStandardOutput()) {
    std::fprintf(stderr, "tessera: standard output: %s\n", std::strerror(error));
    return 1;
  }
  return 0;
}

// 0 when the program is to run, or the exit status to end with at once (-1 for 0).
int ParseArguments(int argc, char** argv, platform::desktop::Options& options, std::string& icons) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return EndOfTextOutput() != 0 ? 1 : -1;
    }
    if (arg == "--version") {
      std::printf("tessera %s\n", TESSERA_VERSION);
      return EndOfTextOutput() != 0 ? 1 : -1;
    }
    if (arg == "--fullscreen") {
      options.FullScreen = true;
    } else if (arg == "--scale" || arg == "--record" || arg == "--screenshot-scale" || arg == "--icons") {
      if (i + 1 >= argc) return UsageError(std::string(arg) + " needs a value");
      // Stepping i here keeps the loop from reading the value as an option. The value is taken
      // whatever it looks like: "--record --fullscreen" records to a file named --fullscreen.
      const std::string value = argv[++i];
      if (arg == "--record" || arg == "--icons") {
        if (value.empty()) return UsageError(std::string(arg) + " needs a file name");
        (arg == "--record" ? options.RecordFile : icons) = value;
        continue;
      }
      if (arg == "--scale" && value == "sharp") {
        options.Sharp = true;
        continue;
      }
      // Two digits at most keep atoi between 0 and 99. Everything else, such as "", "-1", "2x" or
      // "100", becomes 0, which both range checks below refuse; "08" counts as 8.
      const bool digits = !value.empty() && value.size() <= 2 && value.find_first_not_of("0123456789") == value.npos;
      const int n = digits ? std::atoi(value.c_str()) : 0;
      if (arg == "--screenshot-scale") {
        if (n < 1 || n > 8)
          return UsageError("--screenshot-scale needs a whole number from 1 to 8, not '" +
                            platform::PrintableHostText(value) + "'");
        options.ScreenshotScale = n;
        continue;
      }
      options.Scale = n;
      if (options.Scale < 1)
        return UsageError("--scale needs a whole number from 1 to 99, not '" + platform::PrintableHostText(value) +
                          "'");
    } else {
      return UsageError("unknown option '" + platform::PrintableHostText(arg) + "'");
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::desktop::Options options;
  std::string icons;
  // Status 0 carries on; -1, from --help or --version, becomes exit status 0, and 1 or 2 is passed
  // on as it is.
  if (const int status = ParseArguments(argc, argv, options, icons)) return status < 0 ? 0 : status;
  // icons is still empty here when --icons was not given.
  if (!platform::ProvideStandIn("TESSERA.IDF", icons)) {
    std::fprintf(stderr, "tessera: --icons: cannot find '%s'\n", platform::PrintableHostText(icons).c_str());
    return 1;
  }
  std::string error;
  // Options must be complete by now, and this comes before the editor starts. A failure returns
  // without reaching Finish.
  if (!platform::desktop::Prepare(options, error)) {
    std::fprintf(stderr, "tessera: cannot record the session: %s\n", error.c_str());
    return 1;
  }
  int status = 0;
  try {
    // The editor can end by returning, which leaves status 0, or by throwing ProgramHalt from any
    // depth. Catching the halt here instead of letting it leave main means Finish runs in both
    // cases.
    TesseraMain();
  } catch (const platform::ProgramHalt& halt) {
    status = halt.ExitCode;
  }
  platform::desktop::Finish();
  return status;
}
