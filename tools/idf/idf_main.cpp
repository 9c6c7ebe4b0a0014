// idf: icon data files on the host. The commands are the rows of Commands below.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "hostio.h"
#include "setfile.h"

namespace {

// Run finds a command here by its exact name, and Usage prints the rows in this order. A newline
// inside a usage or example string starts another line of the help, so export shows three usage
// lines, each with the command's name put before it.
const IdfCommand Commands[] = {
    {"info", "SET...", "idf info ROBOT.IDF", CommandInfo},
    {"export",
     "SET OUT.EXT [--scale N]\n"
     "SET... --to DIR [--format EXT] [--scale N] [--jobs N]\n"
     "SET... --each DIR [--format EXT] [--scale N] [--jobs N]",
     "idf export ROBOT.IDF robot.ico\nidf export *.IDF --to icons --format gif", CommandExport},
    {"import", "OUT.IDF PICTURE... [--nearest | --dither] [--background N] [--sheet] [--scale N]",
     "idf import NEW.IDF strip.png", CommandImport},
    {"add", "SET PICTURE... [--nearest | --dither] [--background N] [--sheet] [--scale N]",
     "idf add ROBOT.IDF arrow.xpm", CommandAdd},
    {"copy", "FROM.IDF:N TO.IDF:M", "idf copy ROBOT.IDF:3 HOUSE.IDF:7", CommandCopy},
    {"move", "FROM.IDF:N TO.IDF:M", "idf move ROBOT.IDF:3 ROBOT.IDF:1", CommandMove},
    {"swap", "A.IDF:N B.IDF:M", "idf swap ROBOT.IDF:1 ROBOT.IDF:2", CommandSwap},
    {"delete", "SET:N...", "idf delete ROBOT.IDF:4", CommandDelete},
    {"reorder", "SET N,N,...", "idf reorder ROBOT.IDF 3,1,2", CommandReorder},
    {"to-text", "SET [-o OUT.txt]\nSET... --to DIR [--jobs N]", "idf to-text ROBOT.IDF -o robot.txt", CommandToText},
    {"from-text", "IN.txt... -o OUT.IDF", "idf from-text robot.txt -o ROBOT.IDF", CommandFromText},
    {"palette", "OUT.gpl | OUT.pal | OUT.hex | OUT.act | OUT.png", "idf palette vga16.gpl", CommandPalette},
    {"thumbnail", "[--size N] [--] FILE OUT.png", "idf thumbnail --size 256 ROBOT.IDF thumb.png", CommandThumbnail},
};

// Printed only by the full help. The text ends its own last line, so the newline before
// "Examples:" in Usage makes the blank line between them.
const char* const About =
    "Converts icon data files to and from pictures and text art, and changes the sets that exist.\n"
    "\n"
    "Pictures: .png, .ico, .bmp, .gif, .xpm and .svg, written by the name's extension and read by\n"
    "their content. A sheet is 8 icons across, 256N x 32N pixels a row at scale N; cells after the\n"
    "last icon are transparent. A BMP holds the icons in one row, an ICO one image for each icon.\n"
    "--each writes one picture per icon, ICON01.EXT ..., in DIR (DIR/SET/ for several sets);\n"
    "--to writes one picture per set, DIR/SET.EXT.\n"
    "import and add read a square picture as one icon (--sheet: as a sheet), one 8 cells across\n"
    "as a sheet, and any other whose sides are whole cells of 32N pixels (--scale N) as a strip\n"
    "or sheet, in reading order. Colours must be the 16 VGA colours; --nearest takes the nearest\n"
    "of them, --dither spreads the difference over the next pixels (Floyd-Steinberg). A\n"
    "transparent pixel becomes colour 0, or the colour --background N names.\n"
    "\n"
    "Slots are SET:N. copy puts a copy in slot M, which is in use or the next free one; move does\n"
    "the same and takes the icon out of its set (within one set it moves the icons between);\n"
    "delete takes icons out, those after them moving up; reorder names every slot in use in its\n"
    "new order. A set is written whole or not at all.\n"
    "Commands that read sets take several, a thread per core (--jobs N), and go on past a\n"
    "failure; the exit status is 1 when any failed.\n"
    "Text art: 'icon SLOT [NAME]', then 32 rows of 32 characters 0-9 A-F.\n"
    "palette writes the 16 colours for other editors: GIMP, JASC, hex, Photoshop or a 16 x 1 PNG.\n"
    "thumbnail shows the icons in use at the largest whole scale that fits N x N (default 128),\n"
    "as many as fit; anything but a whole icon data file is refused and nothing is written.\n";

// Splits text at each newline, which is dropped. "a\nb" and "a\nb\n" both give "a" and "b", a
// blank line in the middle stays as an empty view, and empty text gives no lines. The views point
// into the caller's text, which must outlive them; the strings of Commands do.
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    // With no newline left, find gives npos and the minimum turns it into the rest of the text.
    const size_t end = std::min(text.find('\n'), text.size());
    lines.push_back(text.substr(0, end));
    // Dropping more than the view holds is undefined, so the step past the newline is capped: for
    // a last line "ab", end is 2 and end + 1 would be 3, one too many.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// The usage lines, and with full all that --help says.
std::string Usage(bool full) {
  std::string text;
  // Text is empty only before the very first form, which gets "usage:"; the later ones get spaces
  // of the same width, so the command names line up.
  for (const IdfCommand& c : Commands)
    for (const std::string_view form : LinesOf(c.Usage))
      text += (text.empty() ? "usage: idf " : "       idf ") + std::string(c.Name) + " " + std::string(form) + "\n";
  text += "       idf --help | --version\n";
  // The short form stops here; main prints it to the error stream after a mistake on the command
  // line.
  if (!full) return text + "Run 'idf --help' for more.\n";
  text += "\n";
  text += About;
  text += "\nExamples:\n";
  for (const IdfCommand& c : Commands)
    for (const std::string_view example : LinesOf(c.Example)) text += "  " + std::string(example) + "\n";
  return text;
}

// Gives the exit status of the command that ran. The table is searched first, so a row named like
// one of the words below would hide it. An unknown name leaves by UsageError, which main turns
// into status 2.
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
  // A lone "-" and an empty name are reported as unknown commands, not as options.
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
    // Arguments leaves out the program and command names, and is empty when argc is 2. Run has
    // returned before EndWithOutput is called with its status, and both are inside the try.
    return hostio::EndWithOutput("idf", Run(argv[1], Arguments(argv + 2, argv + argc)));
  } catch (const UsageError& e) {
    std::cerr << "idf: " << e.what() << "\n" << Usage(false);
    return 2;
  } catch (const std::bad_alloc&) {
    // This handler must stand before the one for std::exception, the base of bad_alloc, which
    // would otherwise catch it and print what() in place of the system's own words for lack of
    // memory.
    std::cerr << "idf: " << std::strerror(ENOMEM) << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "idf: " << e.what() << "\n";
    return 1;
  }
}
