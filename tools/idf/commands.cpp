/*
 * Carries out the info, export, import, to-text and from-text commands, each of which parses its
 * own arguments, throws UsageError for a wrong call and IdfError for data it refuses. Work on many
 * files goes through RunEach, where the worker threads share read-only lists and a once_flag, and
 * each fills a FileResult of its own. Going from a set to pictures or text needs only local
 * buffers. The way back goes through the single set held by the icon store: StoreIcons fills it
 * and SaveSetFile writes it, so import and from-text do that on one thread, after all input has
 * been read and checked.
 */
#include "commands.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>

#include "batch.h"
#include "formats.h"
#include "hostio.h"
#include "options.h"
#include "setfile.h"
#include "sheets.h"
#include "store/iconstore.h"
#include "textart.h"

namespace {

// Shared by the commands that can run a batch; export and to-text accept it in their single-file
// forms too, where it has no effect.
const Option Jobs{"--jobs", Option::Number, 1, 1024};

// Low byte first: 1F 00 reads as 31. There is no bounds check, so the caller must know that at + 1
// lies inside bytes.
uint16_t Word(const std::vector<uint8_t>& bytes, size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }

// The header lines of info: whether every block in use reads 31,31. False when one does not.
bool ReportHeaders(std::ostream& out, const std::vector<uint8_t>& bytes, int inUse) {
  // Byte 0 of the file is the slot count and the blocks follow without gaps, so slot 1 starts at
  // offset 1 and slot 2 at 1 + ImageBlockSize.
  bool good = true;
  for (int slot = 1; slot <= inUse; ++slot) {
    const size_t start = 1 + size_t(slot - 1) * ImageBlockSize;
    if (start >= bytes.size()) {
      // One line for all the slots the file does not reach at all.
      out << "  block:   "
          << (slot == inUse ? "slot " + std::to_string(slot) + " lies"
                            : "slots " + std::to_string(slot) + " to " + std::to_string(inUse) + " lie")
          << " past the end of the file\n";
      // Offsets only grow with the slot number, so no later slot can be in the file either.
      return false;
    }
    // Must come before the header is read, or Word could run past the end of bytes. If more slots
    // follow, the next one starts past the end and is told by the branch above.
    if (start + ImageBlockSize > bytes.size()) {
      out << "  block:   slot " << slot << " is cut short by the end of the file\n";
      good = false;
      continue;
    }
    const uint16_t width = Word(bytes, start), height = Word(bytes, start + 2);
    if (width == IconSide - 1 && height == IconSide - 1) continue;
    out << "  header:  slot " << slot << " reads " << width << "," << height << ", not 31,31\n";
    good = false;
  }
  if (good)
    out << "  headers: "
        << (inUse == 0 ? "no blocks in use" : "all " + std::to_string(inUse) + " blocks in use read 31,31") << "\n";
  return good;
}

// A malformed file is a finding, not an exception: the whole report goes to Out, and Failed makes
// RunEach return 1. Each check clears good but lets the later ones run, so one call tells
// everything that is wrong.
void Info(const std::string& file, FileResult& result) {
  std::ostringstream out;
  const std::string path = hostio::Shown(file);
  uint64_t size = 0;
  const std::vector<uint8_t> bytes = ReadHostPrefix(file, IconFileSize, &size);
  bool good = size == IconFileSize;
  out << path << "\n  size:    " << size << " bytes"
      << (good ? " (right for an icon data file)"
               : ", not the " + std::to_string(IconFileSize) + " of an icon data file")
      << "\n";
  if (bytes.empty()) {
    out << "  count:   none, the file is empty\n";
    good = false;
  } else {
    const int count = bytes[0];
    if (count <= MaxSlots) {
      out << "  count:   " << count << " slots in use\n";
    } else {
      // The count is a byte and can exceed the slots there are; the call below caps it at
      // MaxSlots.
      out << "  count:   " << count << ", above " << MaxSlots << ": all " << MaxSlots << " slots count as in use\n";
      good = false;
    }
    // ReportHeaders stands on the left of && so that it runs, and prints its lines, even when good
    // is already false.
    good = ReportHeaders(out, bytes, std::min<int>(count, MaxSlots)) && good;
  }
  result.Out = out.str();
  if (!good) {
    result.Err = "idf: " + path + ": not a well-formed icon data file\n";
    result.Failed = true;
  }
}

// The pictures of a set in use, refusing a set with none: an empty picture, or none, would look
// like a success.
std::vector<IconPixels> PicturesToExport(const std::string& set, FileResult& result) {
  // The warning goes into Err before anything is thrown; RunEach appends the exception's message
  // to the same Err, so both reach the user.
  IconFileImage bytes;
  std::string warning;
  const int count = ReadSetBytes(set, bytes, &warning);
  if (!warning.empty()) result.Err += "idf: " + warning + "\n";
  if (count == 0) throw IdfError(hostio::Shown(set) + ": holds no icons; there is nothing to export");
  return SetPictures(bytes, count);
}

// PNG unless --format names another.
PictureFormat FormatOption(const CommandLine& line) {
  PictureFormat format = PictureFormat::Png;
  if (line.Has("--format") && !FormatOfExtension(line.Text("--format"), format))
    throw UsageError("--format takes one of " + KnownExtensions() + ", not '" +
                     hostio::ShownText(line.Text("--format")) + "'");
  return format;
}

// A set's name in the names of the files made for it: ROBOT for dir/ROBOT.IDF.
std::string Stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// For several sets, each its own output under dir; two sets of one name would write one file.
std::vector<std::string> OutputsIn(const std::string& dir, const std::vector<std::string>& sets,
                                   const std::string& extension, std::vector<std::string>& clashes) {
  // Both lists run parallel to sets. The first set to claim an output path keeps it, since emplace
  // leaves an existing entry alone, and a later one gets a message in clashes. For a/ROBOT.IDF and
  // b/ROBOT.IDF with .png under out, both outputs are out/ROBOT.png, clashes[0] is empty and
  // clashes[1] is set. Callers must test clashes[i] before writing, as two workers could otherwise
  // write the same path at once.
  std::vector<std::string> outputs;
  std::map<std::string, std::string> first;
  clashes.assign(sets.size(), {});
  for (size_t i = 0; i < sets.size(); ++i) {
    outputs.push_back((std::filesystem::path(dir) / (Stem(sets[i]) + extension)).string());
    const auto [at, fresh] = first.emplace(outputs.back(), sets[i]);
    if (!fresh)
      clashes[i] = hostio::Shown(sets[i]) + ": would be written to " + hostio::Shown(outputs.back()) + " as " +
                   hostio::Shown(at->second) + " is; not written";
  }
  return outputs;
}

void MakeDirectory(const std::string& dir) {
  // Whether dir is a directory in the end decides, not what create_directories returned. The probe
  // has its own error code so that ec still holds the reason the creation failed.
  std::error_code ec, probe;
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (dir.empty() || !std::filesystem::is_directory(dir, probe))
    throw IdfError(hostio::Shown(dir) + ": not a directory, and cannot be made one" +
                   (ec ? ": " + hostio::Reason(ec.value()) : std::string()));
}

// Replaces whatever set the store holds; icons[0] becomes slot 1. The size is not checked here, so
// callers must pass at most MaxSlots icons.
void StoreIcons(const std::vector<IconPixels>& icons) {
  StartEmptySet();
  for (size_t i = 0; i < icons.size(); ++i) {
    IconImage block = BlankImage;
    EncodeIcon(icons[i], block);
    PutSlotImage(static_cast<int16_t>(i + 1), block);
  }
  SetSlotCount(static_cast<int16_t>(icons.size()));
}

// The output of import comes first; a picture there is a picture given as the output by mistake.
void CheckNotAPicture(const std::string& path) {
  // The name is tried first, then the first bytes of an existing file, which catches a PNG under
  // another name.
  const std::string name = hostio::Shown(path);
  const std::string hint = ", but the output of import is an icon data file, named first: import OUT.IDF IN.png...";
  PictureFormat format;
  if (FormatOfName(path, format)) {
    std::string kind = ExtensionOf(format);
    // The cast matters because toupper is undefined for a negative char.
    for (char& c : kind) c = char(std::toupper(static_cast<unsigned char>(c)));
    throw IdfError(name + ": named as a" + (format == PictureFormat::Ico || format == PictureFormat::Xpm ? "n " : " ") +
                   kind + " picture" + hint);
  }
  int fd = -1;
  struct stat info;
  if (hostio::OpenInput(path, fd, info) != 0) return;  // nothing to lose there, or the write will say why
  std::vector<uint8_t> start;
  // The result can be ignored: a failed or short read leaves fewer than 8 bytes, which the size
  // test below takes as not a PNG. Without that test an empty file would compare equal.
  hostio::ReadUpTo(fd, 8, start);
  close(fd);
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (start.size() == 8 && std::equal(start.begin(), start.end(), signature))
    throw IdfError(name + ": is a PNG picture" + hint);
}

std::string TextOf(const std::vector<IconPixels>& pictures) {
  std::string text = "# " + std::to_string(pictures.size()) + " icons\n";
  for (size_t i = 0; i < pictures.size(); ++i) {
    char name[16];
    // Two digits at least: icon01, icon12. The 16 bytes hold "icon", any int and the final zero.
    std::snprintf(name, sizeof name, "icon%02d", int(i + 1));
    text += "\n" + FormatTextIcon(int(i + 1), name, pictures[i]);
  }
  return text;
}

}  // namespace

const std::vector<Option>& ImportOptionList() {
  static const std::vector<Option> options{{"--nearest"},
                                           {"--dither"},
                                           {"--sheet"},
                                           {"--background", Option::Number, 0, 15},
                                           {"--scale", Option::Number, 1, MaxScale}};
  return options;
}

// first is the index in Plain of the first picture; import passes 1 because Plain[0] is its
// output. The icons of all pictures gather in one list, in the order of the arguments.
void ReadPictures(const CommandLine& line, size_t first, std::vector<IconPixels>& icons) {
  ImportOptions options;
  options.Sheet = line.Has("--sheet");
  options.Nearest = line.Has("--nearest");
  options.Dither = line.Has("--dither");
  options.Background = line.Number("--background", 0);
  // 0 is outside the option's range of 1 to MaxScale, so it can stand for no scale given.
  options.Scale = line.Number("--scale", 0);
  for (size_t i = first; i < line.Plain.size(); ++i) ImportPicture(line.Plain[i], options, icons);
}

int CommandInfo(const Arguments& args) {
  const CommandLine line(args, {Jobs});
  if (line.Plain.empty()) throw UsageError("info takes one or more files");
  // The lambda may hold line by reference because RunEach joins its threads before it returns.
  return RunEach(line.Plain.size(), line.Number("--jobs", DefaultJobs()), "looked at",
                 [&](size_t i, FileResult& r) { Info(line.Plain[i], r); });
}

int CommandExport(const Arguments& args) {
  const CommandLine line(args, {{"--scale", Option::Number, 1, MaxScale},
                                {"--each", Option::Text},
                                {"--to", Option::Text},
                                {"--format", Option::Text},
                                Jobs});
  const int scale = line.Number("--scale", 1);
  const bool each = line.Has("--each"), to = line.Has("--to");
  if (each && to) throw UsageError("export takes --each DIR or --to DIR, not both");
  const std::vector<std::string>& plain = line.Plain;
  if (!each && !to) {
    // Here the picture's extension chooses the format, so --format is refused.
    if (plain.size() != 2 || line.Has("--format"))
      throw UsageError("export takes a file and a picture name, or files and --each DIR or --to DIR");
    PictureFormat format;
    if (!FormatOfName(plain[1], format))
      throw UsageError(hostio::Shown(plain[1]) + ": not a kind of picture idf writes; the name ends in one of " +
                       KnownExtensions());
    FileResult r;
    const std::vector<IconPixels> pictures = PicturesToExport(plain[0], r);
    std::cerr << r.Err;
    // The picture is complete in memory before the output is touched, so a failure to encode costs
    // no existing file.
    const std::vector<uint8_t> bytes = EncodeSet(pictures, format, scale, plain[1]);
    WriteHostFile(plain[1], bytes.data(), bytes.size());
    return 0;
  }
  if (plain.empty()) throw UsageError("export takes one or more files before --each DIR or --to DIR");
  const PictureFormat format = FormatOption(line);
  // Checked ahead of the batch so that it is told once, as a usage error, not once for each set.
  if (format == PictureFormat::Ico && scale > MaxIcoScale)
    throw UsageError("an ICO's images are at most 256 pixels a side: --scale up to " + std::to_string(MaxIcoScale));
  const std::string dir = line.Text(each ? "--each" : "--to");
  std::vector<std::string> clashes;
  // With --each a set's output is a directory, so it has no extension.
  const std::vector<std::string> outputs =
      OutputsIn(dir, plain, each ? "" : std::string(".") + ExtensionOf(format), clashes);
  std::once_flag made;
  return RunEach(plain.size(), line.Number("--jobs", DefaultJobs()), "exported", [&](size_t i, FileResult& r) {
    // Thrown inside the work, so only the clashing set fails and the others are still exported.
    if (!clashes[i].empty()) throw IdfError(clashes[i]);
    const std::vector<IconPixels> pictures = PicturesToExport(plain[i], r);
    // Made only once there is something to put in it; tried again by the next set if it fails.
    std::call_once(made, MakeDirectory, dir);
    if (each) {
      // A lone set goes straight into dir; with several, each gets its own directory, such as
      // dir/ROBOT.
      ExportEach(plain.size() == 1 ? dir : outputs[i], pictures, format, scale);
      return;
    }
    const std::vector<uint8_t> bytes = EncodeSet(pictures, format, scale, outputs[i]);
    WriteHostFile(outputs[i], bytes.data(), bytes.size());
  });
}

int CommandImport(const Arguments& args) {
  const CommandLine line(args, ImportOptionList());
  if (line.Plain.size() < 2) throw UsageError("import takes an output file and one or more pictures");
  CheckNotAPicture(line.Plain[0]);
  std::vector<IconPixels> icons;
  ReadPictures(line, 1, icons);
  // Counts icons over all the pictures, not pictures, and comes before the store or the output
  // file is touched.
  if (icons.size() > size_t(MaxSlots))
    throw IdfError(std::to_string(icons.size()) + " icons given; a set holds at most " + std::to_string(MaxSlots));
  StoreIcons(icons);
  SaveSetFile(line.Plain[0]);
  return 0;
}

int CommandToText(const Arguments& args) {
  const CommandLine line(args, {{"-o", Option::Text}, {"--to", Option::Text}, Jobs});
  if (line.Plain.empty() || (line.Plain.size() > 1 && !line.Has("--to")) || (line.Has("-o") && line.Has("--to")))
    throw UsageError("to-text takes one file [-o OUT.txt], or files and --to DIR");
  if (!line.Has("--to")) {
    IconFileImage bytes;
    std::string warning;
    // Unlike export, a set with no icons is accepted here and gives just the heading "# 0 icons".
    const int count = ReadSetBytes(line.Plain[0], bytes, &warning);
    if (!warning.empty()) std::cerr << "idf: " << warning << "\n";
    const std::string text = TextOf(SetPictures(bytes, count));
    if (line.Has("-o"))
      WriteHostFile(line.Text("-o"), text.data(), text.size());
    else
      std::cout << text;
    return 0;
  }
  const std::string dir = line.Text("--to");
  std::vector<std::string> clashes;
  const std::vector<std::string> outputs = OutputsIn(dir, line.Plain, ".txt", clashes);
  std::once_flag made;
  return RunEach(line.Plain.size(), line.Number("--jobs", DefaultJobs()), "written as text",
                 [&](size_t i, FileResult& r) {
                   if (!clashes[i].empty()) throw IdfError(clashes[i]);
                   IconFileImage bytes;
                   std::string warning;
                   const int count = ReadSetBytes(line.Plain[i], bytes, &warning);
                   if (!warning.empty()) r.Err += "idf: " + warning + "\n";
                   const std::string text = TextOf(SetPictures(bytes, count));
                   // Reached only after this set has been read and turned into text, so a batch in
                   // which every set fails to read makes no directory.
                   std::call_once(made, MakeDirectory, dir);
                   WriteHostFile(outputs[i], text.data(), text.size());
                 });
}

int CommandFromText(const Arguments& args) {
  const CommandLine line(args, {{"-o", Option::Text}});
  if (line.Plain.empty() || !line.Has("-o")) throw UsageError("from-text takes text files and -o OUT.IDF");
  // Indexed by slot number, hence one entry more than MaxSlots. An empty Where marks a slot that
  // nothing has filled yet.
  std::vector<TextIcon> slots(MaxSlots + 1);
  int count = 0;
  for (const std::string& path : line.Plain) {
    const std::vector<uint8_t> bytes = ReadHostFile(path);
    for (TextIcon& icon :
         ParseTextArt(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
      // slots outlives the loop over the files, so this finds a slot repeated within one file or
      // across two.
      if (!slots[size_t(icon.Slot)].Where.empty())
        throw IdfError(icon.Where + ": slot " + std::to_string(icon.Slot) + " is given twice; first at " +
                       slots[size_t(icon.Slot)].Where);
      // The highest slot number, not how many were given: slots 2 and 5 alone make a count of 5,
      // with 1, 3 and 4 white.
      count = std::max(count, icon.Slot);
      slots[size_t(icon.Slot)] = std::move(icon);
    }
  }
  // Slots below the highest one given that no file gives stay white.
  std::vector<IconPixels> icons(static_cast<size_t>(count));
  for (int slot = 1; slot <= count; ++slot)
    icons[size_t(slot - 1)] = slots[size_t(slot)].Where.empty() ? DecodeIcon(BlankImage) : slots[size_t(slot)].Pixels;
  StoreIcons(icons);
  SaveSetFile(line.Text("-o"));
  return 0;
}
