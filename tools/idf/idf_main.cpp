// idf: icon data files on the host. The commands are the rows of Commands below.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <string>

#include "commands.h"
#include "hostio.h"
#include "setfile.h"

namespace {

const IdfCommand Commands[] = {
    {"info", "FILE", "idf info ROBOT.IDF", CommandInfo},
    {"export", "FILE OUT.png [--scale N]\nFILE --each DIR [--scale N]", "idf export ROBOT.IDF robot.png --scale 4",
     CommandExport},
    {"import", "OUT.IDF IN.png... [--nearest] [--sheet]", "idf import NEW.IDF sheet.png", CommandImport},
    {"to-text", "FILE [-o OUT.txt]", "idf to-text ROBOT.IDF -o robot.txt", CommandToText},
    {"from-text", "IN.txt... -o OUT.IDF", "idf from-text robot.txt -o ROBOT.IDF", CommandFromText},
    {"thumbnail", "[--size N] [--] FILE OUT.png", "idf thumbnail --size 256 ROBOT.IDF thumb.png", CommandThumbnail},
};

const char* const About =
    "Converts icon data files to and from PNG pictures and text art.\n"
    "\n"
    "A sheet is 8 icons across, 256N x 32N pixels a row at scale N; cells after the last\n"
    "icon are transparent. import reads a picture 8 cells across as a sheet and a square one\n"
    "as one icon; --sheet reads a square one as a sheet too.\n"
    "Text art: 'icon SLOT [NAME]', then 32 rows of 32 characters 0-9 A-F.\n"
    "thumbnail shows the icons in use at the largest whole scale that fits N x N (default 128),\n"
    "as many as fit; anything but a whole icon data file is refused and nothing is written.\n";

// The usage lines, and with Full all that --help says.
std::string Usage(bool full) {
  std::string text;
  for (const IdfCommand& c : Commands) {
    std::string_view forms = c.Usage;
    while (!forms.empty()) {
      const size_t end = std::min(forms.find('\n'), forms.size());
      text += (text.empty() ? "usage: idf " : "       idf ") + std::string(c.Name) + " " +
              std::string(forms.substr(0, end)) + "\n";
      forms.remove_prefix(std::min(end + 1, forms.size()));
    }
  }
  text += "       idf --help | --version\n";
  if (!full) return text + "Run 'idf --help' for more.\n";
  text += "\n";
  text += About;
  text += "\nExamples:\n";
  for (const IdfCommand& c : Commands) text += "  " + std::string(c.Example) + "\n";
  return text;
}

int Run(const std::string& command, const Arguments& args) {
  for (const IdfCommand& c : Commands)
    if (command == c.Name) return c.Run(args);
  if (command == "help" || command == "--help" || command == "-h") {
    std::cout << Usage(true);
    return 0;
  }
  if (command == "--version") {
    std::cout << "idf " << TESSERA_VERSION << "\n";
    return 0;
  }
  if (command.size() > 1 && command[0] == '-') throw UsageError("unknown option " + hostio::ShownText(command));
  throw UsageError("unknown command '" + hostio::ShownText(command) + "'");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << Usage(false);
    return 2;
  }
  try {
    return Run(argv[1], Arguments(argv + 2, argv + argc));
  } catch (const UsageError& e) {
    std::cerr << "idf: " << e.what() << "\n" << Usage(false);
    return 2;
  } catch (const std::bad_alloc&) {
    std::cerr << "idf: " << std::strerror(ENOMEM) << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "idf: " << e.what() << "\n";
    return 1;
  }
}
