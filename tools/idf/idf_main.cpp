// idf: icon data files on the host. See Usage below.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <string>

#include "commands.h"
#include "hostio.h"
#include "setfile.h"

namespace {

const char* const Usage =
    "usage: idf info FILE\n"
    "       idf export FILE OUT.png [--scale N]\n"
    "       idf export FILE --each DIR [--scale N]\n"
    "       idf import OUT.IDF IN.png... [--nearest] [--sheet]\n"
    "       idf to-text FILE [-o OUT.txt]\n"
    "       idf from-text IN.txt... -o OUT.IDF\n"
    "       idf thumbnail [--size N] [--] FILE OUT.png\n"
    "       idf --help | --version\n"
    "\n"
    "Converts icon data files to and from PNG pictures and text art.\n"
    "\n"
    "A sheet is 8 icons across, 256N x 32N pixels a row at scale N; cells after the last\n"
    "icon are transparent. import reads a picture 8 cells across as a sheet and a square one\n"
    "as one icon; --sheet reads a square one as a sheet too.\n"
    "Text art: 'icon SLOT [NAME]', then 32 rows of 32 characters 0-9 A-F.\n"
    "thumbnail shows the icons in use at the largest whole scale that fits N x N (default 128),\n"
    "as many as fit; anything but a whole icon data file is refused and nothing is written.\n";

int Run(const std::string& command, const Arguments& args) {
  if (command == "info") return CommandInfo(args);
  if (command == "export") return CommandExport(args);
  if (command == "import") return CommandImport(args);
  if (command == "to-text") return CommandToText(args);
  if (command == "from-text") return CommandFromText(args);
  if (command == "thumbnail") return CommandThumbnail(args);
  if (command == "help" || command == "--help" || command == "-h") {
    std::cout << Usage;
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
    std::cerr << Usage;
    return 2;
  }
  try {
    return Run(argv[1], Arguments(argv + 2, argv + argc));
  } catch (const UsageError& e) {
    std::cerr << "idf: " << e.what() << "\n" << Usage;
    return 2;
  } catch (const std::bad_alloc&) {
    std::cerr << "idf: " << std::strerror(ENOMEM) << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "idf: " << e.what() << "\n";
    return 1;
  }
}
