// tessera-replay: the program on the headless backend, driven by a script.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "animation.h"
#include "checks.h"
#include "hostio.h"
#include "platform/console.h"
#include "platform/dos/dos.h"
#include "platform/graph.h"
#include "platform/headless/backend_headless.h"
#include "platform/mousedriver.h"
#include "pngio.h"
#include "script.h"
#include "shell/mainloop.h"
#include "shell/startup.h"

namespace {

namespace headless = platform::headless;

// An empty file name means that output was not asked for.
struct Arguments {
  std::string Screen, Tones, Script, Gif;
  bool Cursor = true;  // screens show the mouse cursor, as the user sees them
  headless::Options Options;
  long long HeapSize = -1;  // the emulated heap's size; unlimited when not given
};

constexpr const char* Usage =
    "usage: tessera-replay [--screen FILE.png] [--gif FILE.gif] [--no-cursor] [--tones FILE] [--no-vga]\n"
    "                      [--graph-error N] [--no-mouse] [--heap BYTES] SCRIPT\n"
    "\n"
    "The icon editor driven by a script, without a window. SCRIPT is a file, or - for standard input.\n"
    "\n"
    "  --screen FILE.png  write the last screen as an indexed PNG (index = colour number), as the user\n"
    "                     sees it: the mouse cursor over it where the driver shows it (screenshot steps too)\n"
    "  --gif FILE.gif     write the run as an animated GIF that loops: a frame for each changed screen,\n"
    "                     shown until the next (each input event takes 10 ms, the program's pauses\n"
    "                     their own length); its last frame is the last screen\n"
    "  --no-cursor        leave the cursor out of the screens: the screen as the program drew it\n"
    "  --tones FILE       write the tones the speaker played, one 'HZ MS' a line\n"
    "  --no-vga           run as on a PC without a VGA card\n"
    "  --graph-error N    run as if the graphics driver failed with error code N\n"
    "  --no-mouse         run as on a PC without a mouse driver\n"
    "  --heap BYTES       give the program a heap of that size\n"
    "  --help             show this and end\n"
    "  --version          show the version and end\n"
    "\n"
    "A quit the user confirmed must leave no heap block taken and the text screen as it was;\n"
    "otherwise the run ends with status 3. A script that runs out after the quit is confirmed but\n"
    "before the program has ended (the quit box waits until every button is up) ends as a run still\n"
    "waiting does: status 0, or 124 when its last step is `end`. A bad script or command line ends\n"
    "it with status 2.\n";

// What ParseArguments found.
enum class Parsed { Run, Help, Version, Bad };

// Works from left to right and stops at the first help, version or fault: "--help --heap x" shows
// the help, while "--heap x --help" is a bad command line. Faults are explained here on standard
// error; main adds the usage. The fields of a are complete only when Run is returned.
Parsed ParseArguments(int argc, char** argv, Arguments& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return Parsed::Help;
    if (arg == "--version") return Parsed::Version;
    // Moves the loop's own index past the value. The next argument is taken whatever it looks
    // like, so "--screen --gif" names a picture file "--gif".
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        std::cerr << "tessera-replay: " << arg << " needs a value\n";
        return false;
      }
      out = argv[++i];
      return true;
    };
    if (arg == "--screen") {
      if (!value(a.Screen)) return Parsed::Bad;
    } else if (arg == "--gif") {
      if (!value(a.Gif)) return Parsed::Bad;
    } else if (arg == "--no-cursor") {
      a.Cursor = false;
    } else if (arg == "--tones") {
      if (!value(a.Tones)) return Parsed::Bad;
    } else if (arg == "--no-vga") {
      a.Options.NoVga = true;
    } else if (arg == "--no-mouse") {
      a.Options.NoMouse = true;
    } else if (arg == "--graph-error") {
      std::string n;
      if (!value(n)) return Parsed::Bad;
      char* end = nullptr;
      const long code = std::strtol(n.c_str(), &end, 10);
      // The whole text must be a number: *end is non-zero when something follows the digits. The
      // bounds are those of int16_t, which the option is stored in; strtol caps larger numbers at
      // the limits of long, so they are refused as well.
      if (n.empty() || *end != '\0' || code == 0 || code < -32768 || code > 32767) {
        std::cerr << "tessera-replay: --graph-error needs a non-zero number, not '" << hostio::ShownText(n) << "'\n";
        return Parsed::Bad;
      }
      a.Options.GraphError = static_cast<int16_t>(code);
    } else if (arg == "--heap") {
      std::string n;
      if (!value(n)) return Parsed::Bad;
      char* end = nullptr;
      const long long bytes = std::strtoll(n.c_str(), &end, 10);
      // The test for an empty text matters here: it would read as 0, and 0 is a valid size, unlike
      // the -1 that stands for no limit.
      if (n.empty() || *end != '\0' || bytes < 0) {
        std::cerr << "tessera-replay: --heap needs a number of bytes, not '" << hostio::ShownText(n) << "'\n";
        return Parsed::Bad;
      }
      a.HeapSize = bytes;
    } else if (arg == "-" || arg.empty() || arg[0] != '-') {
      // A lone "-" is a script name, not an option. An empty argument also comes here and leaves
      // Script empty, so it ends in the "no SCRIPT" message below.
      if (!a.Script.empty()) {
        std::cerr << "tessera-replay: one SCRIPT only\n";
        return Parsed::Bad;
      }
      a.Script = arg;
    } else {
      std::cerr << "tessera-replay: unknown option '" << hostio::ShownText(arg) << "'\n";
      return Parsed::Bad;
    }
  }
  if (a.Script.empty()) {
    std::cerr << "tessera-replay: no SCRIPT given\n";
    return Parsed::Bad;
  }
  return Parsed::Run;
}

// "-" is standard input; anything else must be a regular file, so that a fifo is refused rather
// than waited on. 0 or the reason it cannot be read.
int ReadScript(const std::string& name, std::string& text) {
  if (name == "-") {
    // Stream buffer iterators keep spaces and line ends, which a formatted read would skip.
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
    return std::cin.bad() ? EIO : 0;
  }
  int fd = -1;
  struct stat info;
  if (const int error = hostio::OpenInput(name, fd, info)) return error;
  std::vector<uint8_t> bytes;
  // SIZE_MAX sets no limit on the length. The error is returned only after the file is closed, and
  // text may hold part of the script then, so callers look at the result first.
  const int error = hostio::ReadUpTo(fd, SIZE_MAX, bytes);
  close(fd);
  text.assign(bytes.begin(), bytes.end());
  return error;
}

// The screen as the user sees it: the frame with the mouse cursor over it while the driver shows it.
std::vector<uint8_t> SeenScreen(bool withCursor) {
  // A copy, so that drawing the cursor leaves the program's own frame buffer as it was.
  std::vector<uint8_t> screen(platform::FrameBuffer(),
                              platform::FrameBuffer() + size_t{platform::ScreenWidth} * platform::ScreenHeight);
  if (withCursor) platform::mousedriver::DrawCursorOver(screen.data());
  return screen;
}

// Serves both the screenshot steps and --screen. It prints the reason itself, so callers only need
// to remember that an output failed.
bool WriteScreen(const std::string& file, bool withCursor) {
  const std::vector<uint8_t> screen = SeenScreen(withCursor);
  std::string error;
  if (pngio::WriteIndexed(file, platform::ScreenWidth, platform::ScreenHeight, screen.data(), error)) return true;
  std::cerr << "tessera-replay: " << error << "\n";
  return false;
}

// The text is put together first and written in one go; a run without tones gives an empty file.
bool WriteTones(const std::string& file) {
  std::ostringstream out;
  for (const auto& t : headless::Tones()) out << t.Hz << ' ' << t.Ms << '\n';
  const std::string text = out.str();
  const int error = hostio::WriteOutput(file, text.data(), text.size());
  if (error == 0) return true;
  std::cerr << "tessera-replay: " << hostio::CannotWrite(file, error) << "\n";
  return false;
}

}  // namespace

// Reads and parses the script, sets up the headless backend, runs the program and then writes the
// outputs asked for. Status 2 stands for a bad command line, a bad script or a failed output;
// otherwise the program's own status is returned, or BrokenAtQuitStatus.
int main(int argc, char** argv) {
  Arguments args;
  switch (ParseArguments(argc, argv, args)) {
    case Parsed::Help:
      std::cout << Usage;
      return hostio::EndWithOutput("tessera-replay", 0);
    case Parsed::Version:
      std::cout << "tessera-replay " << TESSERA_VERSION << "\n";
      return hostio::EndWithOutput("tessera-replay", 0);
    case Parsed::Bad:
      std::cerr << Usage;
      return 2;
    case Parsed::Run:
      break;
  }
  std::string text;
  if (const int error = ReadScript(args.Script, text)) {
    std::cerr << "tessera-replay: cannot read " << hostio::Shown(args.Script) << ": " << hostio::Reason(error) << "\n";
    return 2;
  }
  std::vector<headless::Step> steps;
  replay::ScriptError error;
  // The script is parsed whole before the program starts, so a fault in its last line still means
  // that no step has run.
  if (!replay::ParseScript(text, steps, error)) {
    std::cerr << "tessera-replay: " << hostio::Shown(args.Script) << ":" << error.Line << ": " << error.Message << "\n";
    return 2;
  }

  // Once false it stays false. The write stands on the left of && wherever this is updated, so a
  // later output is still tried after an earlier one failed.
  bool outputsOk = true;
  // The handlers hold references to main's locals, which outlive the run.
  headless::SetScreenshotHandler(
      [&](const std::string& file) { outputsOk = WriteScreen(file, args.Cursor) && outputsOk; });
  // The animation's clock: the program's pauses, and each query that took input events as
  // EventMs more.
  constexpr uint64_t eventMs = 10;
  replay::Animation animation;
  uint64_t events = 0;
  // Below zero, so that the first event is not taken for part of a query already counted.
  long eventQuery = -1;
  // Pauses of 250 ms and 3 queries with events make 280 ms.
  auto seenAt = [&] { return headless::ElapsedMs() + eventMs * events; };
  if (!args.Gif.empty()) {
    // Set only for --gif, as it copies and compares the whole screen each time.
    headless::SetSeenHandler([&](bool event) {
      // The frame is taken before the event is counted, so it carries the time before that event;
      // the next one is at least 10 ms later.
      animation.Frame(SeenScreen(args.Cursor).data(), seenAt());
      // Several events taken in the same query advance the clock by 10 ms once, not once each.
      if (event && headless::QueryCount() != eventQuery) {
        ++events;
        eventQuery = headless::QueryCount();
      }
    });
  }
  // The handlers are in place before this call. The steps are moved into the backend and must not
  // be used here afterwards.
  headless::Start(args.Options, std::move(steps));
  replay::InstallChecks();
  // A size of 0 is passed on; only the default of -1 leaves the heap unlimited.
  if (args.HeapSize >= 0) platform::SetHeapSize(static_cast<size_t>(args.HeapSize));
  int status = 0;
  // A halt inside the program arrives as an exception. Catching it here lets the checks and
  // outputs below run after it; a plain return leaves status 0.
  try {
    TesseraMain();
  } catch (const platform::ProgramHalt& halt) {
    status = halt.ExitCode;
  }
  // Puts out what is still in the C output buffer before the messages below go to standard error.
  std::fflush(stdout);
  // Only a quit the user confirmed runs the whole shutdown; the other ends stop where they stand.
  // A script may run out after the quit is confirmed but before the program gets to its
  // shutdown (the quit box waits until every button is up): that run is still waiting, and
  // ends as any other such run does.
  if (QuitRequested && headless::ScriptRanOut()) {
    // The shutdown was not reached, so the end state is not judged and the status stays as it is.
    std::cerr << replay::QuitNotReachedNote << "\n";
  } else if (QuitRequested) {
    const std::string broken = replay::BrokenAtQuit(replay::ObservedEndState());
    if (!broken.empty()) {
      std::cerr << replay::BrokenAtQuitMark << broken << "\n";
      // Replaces the program's own exit code, so a broken end is noticed even when the program
      // reported success.
      status = replay::BrokenAtQuitStatus;
    }
  }
  if (!args.Screen.empty()) outputsOk = WriteScreen(args.Screen, args.Cursor) && outputsOk;
  if (!args.Gif.empty()) {
    // The screen may have changed since the handler last ran. Frame drops this one if it did not,
    // so the call costs no double frame, and it gives even a run without events one picture.
    animation.Frame(SeenScreen(args.Cursor).data(), seenAt());
    std::string why;
    if (!animation.Write(args.Gif, why)) {
      std::cerr << "tessera-replay: " << why << "\n";
      outputsOk = false;
    }
  }
  if (!args.Tones.empty()) outputsOk = WriteTones(args.Tones) && outputsOk;
  // A failed output outranks the other results: the status is 2 even where the quit check had set
  // 3.
  return hostio::EndWithOutput("tessera-replay", outputsOk ? status : 2);
}
