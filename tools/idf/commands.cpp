#include "commands.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>

#include "hostio.h"
#include "options.h"
#include "setfile.h"
#include "sheets.h"
#include "store/iconstore.h"
#include "textart.h"

namespace {

uint16_t Word(const std::vector<uint8_t>& bytes, size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }

// The header lines of info: whether every block in use reads 31,31. False when one does not.
bool ReportHeaders(const std::vector<uint8_t>& bytes, int inUse) {
  bool good = true;
  for (int slot = 1; slot <= inUse; ++slot) {
    const size_t start = 1 + size_t(slot - 1) * ImageBlockSize;
    if (start >= bytes.size()) {
      // One line for all the slots the file does not reach at all.
      std::cout << "  block:   "
                << (slot == inUse ? "slot " + std::to_string(slot) + " lies"
                                  : "slots " + std::to_string(slot) + " to " + std::to_string(inUse) + " lie")
                << " past the end of the file\n";
      return false;
    }
    if (start + ImageBlockSize > bytes.size()) {
      std::cout << "  block:   slot " << slot << " is cut short by the end of the file\n";
      good = false;
      continue;
    }
    const uint16_t width = Word(bytes, start), height = Word(bytes, start + 2);
    if (width == IconSide - 1 && height == IconSide - 1) continue;
    std::cout << "  header:  slot " << slot << " reads " << width << "," << height << ", not 31,31\n";
    good = false;
  }
  if (good)
    std::cout << "  headers: "
              << (inUse == 0 ? "no blocks in use" : "all " + std::to_string(inUse) + " blocks in use read 31,31")
              << "\n";
  return good;
}

void StoreIcons(const std::vector<IconPixels>& icons) {
  StartEmptySet();
  for (size_t i = 0; i < icons.size(); ++i) {
    IconImage block = BlankImage;
    EncodeIcon(icons[i], block);
    PutSlotImage(static_cast<int16_t>(i + 1), block);
  }
  SetSlotCount(static_cast<int16_t>(icons.size()));
}

// The output of import comes first; a PNG there is a picture given as the output by mistake.
void CheckNotAPicture(const std::string& path) {
  const std::string name = hostio::Shown(path);
  const std::string hint = ", but the output of import is an icon data file, named first: import OUT.IDF IN.png...";
  std::string tail = path.substr(path.size() < 4 ? 0 : path.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
  if (tail == ".png") throw IdfError(name + ": named as a PNG picture" + hint);
  int fd = -1;
  struct stat info;
  if (hostio::OpenInput(path, fd, info) != 0) return;  // nothing to lose there, or the write will say why
  std::vector<uint8_t> start;
  hostio::ReadUpTo(fd, 8, start);
  close(fd);
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (start.size() == 8 && std::equal(start.begin(), start.end(), signature))
    throw IdfError(name + ": is a PNG picture" + hint);
}

}  // namespace

int CommandInfo(const Arguments& args) {
  const CommandLine line(args, {});
  if (line.Plain.size() != 1) throw UsageError("info takes one file");
  const std::string path = hostio::Shown(line.Plain[0]);
  uint64_t size = 0;
  const std::vector<uint8_t> bytes = ReadHostPrefix(line.Plain[0], IconFileSize, &size);
  bool good = size == IconFileSize;
  std::cout << path << "\n  size:    " << size << " bytes"
            << (good ? " (right for an icon data file)"
                     : ", not the " + std::to_string(IconFileSize) + " of an icon data file")
            << "\n";
  if (bytes.empty()) {
    std::cout << "  count:   none, the file is empty\n";
    good = false;
  } else {
    const int count = bytes[0];
    if (count <= MaxSlots) {
      std::cout << "  count:   " << count << " slots in use\n";
    } else {
      std::cout << "  count:   " << count << ", above " << MaxSlots << ": all " << MaxSlots
                << " slots count as in use\n";
      good = false;
    }
    good = ReportHeaders(bytes, std::min<int>(count, MaxSlots)) && good;
  }
  if (!good) std::cerr << "idf: " << path << ": not a well-formed icon data file\n";
  return good ? 0 : 1;
}

int CommandExport(const Arguments& args) {
  const CommandLine line(args, {{"--scale", Option::Number, 1, MaxScale}, {"--each", Option::Text}});
  const int scale = line.Number("--scale", 1);
  const bool each = line.Has("--each");
  if (line.Plain.size() != (each ? 1u : 2u))
    throw UsageError(each ? "export --each takes one file and a directory" : "export takes a file and a PNG name");
  const int count = LoadSetFile(line.Plain[0]);
  // An empty picture, or none, would look like a success.
  if (count == 0) throw IdfError(hostio::Shown(line.Plain[0]) + ": holds no icons; there is nothing to export");
  if (each)
    ExportEach(line.Text("--each"), count, scale);
  else
    ExportSheet(line.Plain[1], count, scale);
  return 0;
}

int CommandImport(const Arguments& args) {
  const CommandLine line(args, {{"--nearest"}, {"--sheet"}});
  if (line.Plain.size() < 2) throw UsageError("import takes an output file and one or more PNG files");
  CheckNotAPicture(line.Plain[0]);
  std::vector<IconPixels> icons;
  for (size_t i = 1; i < line.Plain.size(); ++i)
    ImportPicture(line.Plain[i], line.Has("--sheet"), line.Has("--nearest"), icons);
  if (icons.size() > size_t(MaxSlots))
    throw IdfError(std::to_string(icons.size()) + " icons given; a set holds at most " + std::to_string(MaxSlots));
  StoreIcons(icons);
  SaveSetFile(line.Plain[0]);
  return 0;
}

int CommandToText(const Arguments& args) {
  const CommandLine line(args, {{"-o", Option::Text}});
  if (line.Plain.size() != 1) throw UsageError("to-text takes one file");
  const int count = LoadSetFile(line.Plain[0]);
  std::string text = "# " + std::to_string(count) + " icons\n";
  for (int slot = 1; slot <= count; ++slot) {
    char name[16];
    std::snprintf(name, sizeof name, "icon%02d", slot);
    text += "\n" + FormatTextIcon(slot, name, DecodeIcon(SlotImage(static_cast<int16_t>(slot))));
  }
  if (line.Has("-o"))
    WriteHostFile(line.Text("-o"), text.data(), text.size());
  else
    std::cout << text;
  return 0;
}

int CommandFromText(const Arguments& args) {
  const CommandLine line(args, {{"-o", Option::Text}});
  if (line.Plain.empty() || !line.Has("-o")) throw UsageError("from-text takes text files and -o OUT.IDF");
  std::vector<TextIcon> slots(MaxSlots + 1);
  int count = 0;
  for (const std::string& path : line.Plain) {
    const std::vector<uint8_t> bytes = ReadHostFile(path);
    for (TextIcon& icon :
         ParseTextArt(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
      if (!slots[icon.Slot].Where.empty())
        throw IdfError(icon.Where + ": slot " + std::to_string(icon.Slot) + " is given twice; first at " +
                       slots[icon.Slot].Where);
      count = std::max(count, icon.Slot);
      slots[icon.Slot] = std::move(icon);
    }
  }
  // Slots below the highest one given that no file gives stay white.
  std::vector<IconPixels> icons(count);
  for (int slot = 1; slot <= count; ++slot)
    icons[slot - 1] = slots[slot].Where.empty() ? DecodeIcon(BlankImage) : slots[slot].Pixels;
  StoreIcons(icons);
  SaveSetFile(line.Text("-o"));
  return 0;
}
