// The commands that change sets that exist: add pictures, and copy, move, swap, delete and
// reorder slots. A set's slots in use are 1..count, as the program counts them; a picture put
// into a slot keeps the slot's reserved bytes, as a capture in the editor does, and every other
// byte of the file stays as it was. Each set is written whole, or not at all.
#include <algorithm>
#include <iostream>

#include "formats.h"
#include "hostio.h"
#include "options.h"
#include "setfile.h"
#include "sheets.h"
#include "store/iconstore.h"

namespace {

struct Set {
  std::string Path;
  IconFileImage Bytes{};
  int Count = 0;

  IconImage Block(int slot) const {
    IconImage block;
    std::copy_n(Bytes.begin() + 1 + (slot - 1) * ImageBlockSize, ImageBlockSize, block.begin());
    return block;
  }
  IconPixels Picture(int slot) const { return DecodeIcon(Block(slot)); }
  void Put(int slot, const IconPixels& picture) {
    IconImage block = Block(slot);
    EncodeIcon(picture, block);
    std::copy(block.begin(), block.end(), Bytes.begin() + 1 + (slot - 1) * ImageBlockSize);
  }
  void SetCount(int count) {
    Count = count;
    Bytes[0] = uint8_t(count);
  }
};

// A set as a file that can be changed: 16577 bytes whose blocks in use are pictures.
Set ReadSet(const std::string& path) {
  Set set;
  set.Path = path;
  set.Count = ReadSetBytes(path, set.Bytes);
  for (int slot = 1; slot <= set.Count; ++slot) {
    const IconImage block = set.Block(slot);
    if (block[0] != IconSide - 1 || block[1] != 0 || block[2] != IconSide - 1 || block[3] != 0)
      throw IdfError(hostio::Shown(path) + ": slot " + std::to_string(slot) +
                     " does not hold a 32 x 32 picture; not a well-formed icon data file (see idf info)");
  }
  return set;
}

void Write(const Set& set) { RewriteSetFile(set.Path, set.Bytes.data(), set.Bytes.size()); }

struct SlotName {
  std::string Path;
  int Slot = 0;
};

// FILE:N, the slot after the last colon.
SlotName ParseSlotName(const std::string& text) {
  const size_t colon = text.rfind(':');
  const auto slot = colon == std::string::npos ? std::nullopt : WholeNumber(text.substr(colon + 1), 1, 9999);
  if (!slot || colon == 0)
    throw UsageError("'" + hostio::ShownText(text) + "' is not a slot of a set, such as ROBOT.IDF:3");
  return {text.substr(0, colon), *slot};
}

std::string SlotText(const Set& set, int slot) { return hostio::Shown(set.Path) + ":" + std::to_string(slot); }

void CheckInUse(const Set& set, int slot) {
  if (slot > MaxSlots) throw IdfError(SlotText(set, slot) + ": a set has slots 1 to " + std::to_string(MaxSlots));
  if (slot > set.Count)
    throw IdfError(SlotText(set, slot) + ": not in use; the set holds " + std::to_string(set.Count) + " icons");
}

// A slot to put a picture in: one in use, or the next free one.
void CheckFillable(const Set& set, int slot) {
  if (slot > MaxSlots) throw IdfError(SlotText(set, slot) + ": a set has slots 1 to " + std::to_string(MaxSlots));
  if (slot > set.Count + 1)
    throw IdfError(SlotText(set, slot) + ": past the next free slot, " + std::to_string(set.Count + 1) +
                   "; the slots in use have no gaps");
}

// Puts picture in slot, one in use or the next free one, which then is in use.
void Fill(Set& set, int slot, const IconPixels& picture) {
  CheckFillable(set, slot);
  set.Put(slot, picture);
  if (slot > set.Count) set.SetCount(slot);
}

bool SameSet(const std::string& a, const std::string& b) {
  struct stat first, second;
  return a == b || (hostio::Identify(a, first) && hostio::Identify(b, second) && hostio::SameFile(first, second));
}

// The pictures of set in use, order[i] put in slot i + 1.
void Arrange(Set& set, const std::vector<IconPixels>& order) {
  for (size_t i = 0; i < order.size(); ++i) set.Put(int(i + 1), order[i]);
}

std::vector<IconPixels> InUse(const Set& set) {
  std::vector<IconPixels> pictures;
  for (int slot = 1; slot <= set.Count; ++slot) pictures.push_back(set.Picture(slot));
  return pictures;
}

// Takes out the slots named, those after them moving up; the slots freed at the end are white.
void Remove(Set& set, std::vector<int> slots) {
  std::vector<IconPixels> pictures = InUse(set);
  std::sort(slots.rbegin(), slots.rend());
  for (const int slot : slots) pictures.erase(pictures.begin() + (slot - 1));
  Arrange(set, pictures);
  for (int slot = int(pictures.size()) + 1; slot <= set.Count; ++slot) set.Put(slot, DecodeIcon(BlankImage));
  set.SetCount(int(pictures.size()));
}

std::pair<SlotName, SlotName> TwoSlots(const CommandLine& line, const char* command) {
  if (line.Plain.size() != 2) throw UsageError(std::string(command) + " takes two slots, such as A.IDF:3 B.IDF:7");
  return {ParseSlotName(line.Plain[0]), ParseSlotName(line.Plain[1])};
}

}  // namespace

int CommandAdd(const Arguments& args) {
  const CommandLine line(args, ImportOptionList());
  if (line.Plain.size() < 2) throw UsageError("add takes a set and one or more pictures");
  Set set = ReadSet(line.Plain[0]);
  std::vector<IconPixels> icons;
  ReadPictures(line, 1, icons);
  if (set.Count + int(icons.size()) > MaxSlots)
    throw IdfError(hostio::Shown(set.Path) + ": holds " + std::to_string(set.Count) + " icons; " +
                   std::to_string(icons.size()) + " more would pass the " + std::to_string(MaxSlots) + " a set holds");
  for (size_t i = 0; i < icons.size(); ++i) set.Put(set.Count + int(i) + 1, icons[i]);
  set.SetCount(set.Count + int(icons.size()));
  Write(set);
  return 0;
}

int CommandCopy(const Arguments& args) {
  const CommandLine line(args, {});
  const auto [from, to] = TwoSlots(line, "copy");
  const Set source = ReadSet(from.Path);
  CheckInUse(source, from.Slot);
  Set target = SameSet(from.Path, to.Path) ? source : ReadSet(to.Path);
  target.Path = to.Path;
  Fill(target, to.Slot, source.Picture(from.Slot));
  Write(target);
  return 0;
}

int CommandMove(const Arguments& args) {
  const CommandLine line(args, {});
  const auto [from, to] = TwoSlots(line, "move");
  Set source = ReadSet(from.Path);
  CheckInUse(source, from.Slot);
  if (SameSet(from.Path, to.Path)) {
    // Within a set: the icon takes its new place, those between move up or down one.
    CheckInUse(source, to.Slot);
    std::vector<IconPixels> pictures = InUse(source);
    const IconPixels moved = pictures[size_t(from.Slot - 1)];
    pictures.erase(pictures.begin() + (from.Slot - 1));
    pictures.insert(pictures.begin() + (to.Slot - 1), moved);
    Arrange(source, pictures);
    Write(source);
    return 0;
  }
  Set target = ReadSet(to.Path);
  Fill(target, to.Slot, source.Picture(from.Slot));
  Remove(source, {from.Slot});
  // The icon is in the target before it leaves the source, so that no failure loses it.
  Write(target);
  try {
    Write(source);
  } catch (const IdfError& e) {
    throw IdfError(std::string(e.what()) + "; the icon was copied to " + SlotText(target, to.Slot) +
                   " and is still in " + SlotText(source, from.Slot));
  }
  return 0;
}

int CommandSwap(const Arguments& args) {
  const CommandLine line(args, {});
  const auto [a, b] = TwoSlots(line, "swap");
  Set first = ReadSet(a.Path);
  CheckInUse(first, a.Slot);
  if (SameSet(a.Path, b.Path)) {
    CheckInUse(first, b.Slot);
    const IconPixels picture = first.Picture(a.Slot);
    first.Put(a.Slot, first.Picture(b.Slot));
    first.Put(b.Slot, picture);
    Write(first);
    return 0;
  }
  Set second = ReadSet(b.Path);
  CheckInUse(second, b.Slot);
  const IconPixels picture = first.Picture(a.Slot);
  first.Put(a.Slot, second.Picture(b.Slot));
  second.Put(b.Slot, picture);
  Write(second);
  try {
    Write(first);
  } catch (const IdfError& e) {
    throw IdfError(std::string(e.what()) + "; " + SlotText(second, b.Slot) + " now holds a copy of " +
                   SlotText(first, a.Slot) + ", which is as it was");
  }
  return 0;
}

int CommandDelete(const Arguments& args) {
  const CommandLine line(args, {});
  if (line.Plain.empty()) throw UsageError("delete takes one or more slots of a set, such as ROBOT.IDF:3");
  std::vector<SlotName> names;
  for (const std::string& text : line.Plain) names.push_back(ParseSlotName(text));
  Set set = ReadSet(names[0].Path);
  std::vector<int> slots;
  for (const SlotName& name : names) {
    if (!SameSet(name.Path, set.Path)) throw UsageError("delete takes slots of one set");
    CheckInUse(set, name.Slot);
    if (std::find(slots.begin(), slots.end(), name.Slot) != slots.end())
      throw UsageError("slot " + std::to_string(name.Slot) + " is named twice");
    slots.push_back(name.Slot);
  }
  Remove(set, slots);
  Write(set);
  return 0;
}

int CommandReorder(const Arguments& args) {
  const CommandLine line(args, {});
  if (line.Plain.size() < 2) throw UsageError("reorder takes a set and its slots in their new order, such as 3,1,2");
  Set set = ReadSet(line.Plain[0]);
  std::vector<int> order;
  for (size_t i = 1; i < line.Plain.size(); ++i) {
    std::string_view list = line.Plain[i];
    while (!list.empty()) {
      const size_t comma = std::min(list.find(','), list.size());
      const auto slot = WholeNumber(list.substr(0, comma), 1, 9999);
      if (!slot) throw UsageError("'" + hostio::ShownText(list.substr(0, comma)) + "' is not a slot number");
      CheckInUse(set, *slot);
      order.push_back(*slot);
      list.remove_prefix(std::min(comma + 1, list.size()));
    }
  }
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (int slot = 1; slot <= set.Count; ++slot)
    if (size_t(slot) > sorted.size() || sorted[size_t(slot - 1)] != slot)
      throw IdfError(hostio::Shown(set.Path) + ": the new order names each of the slots 1 to " +
                     std::to_string(set.Count) + " once; slot " + std::to_string(slot) + " is " +
                     (std::count(order.begin(), order.end(), slot) > 1 ? "named twice" : "missing"));
  if (order.size() != size_t(set.Count))
    throw IdfError(hostio::Shown(set.Path) + ": the new order names " + std::to_string(order.size()) +
                   " slots; the set holds " + std::to_string(set.Count));
  std::vector<IconPixels> pictures;
  for (const int slot : order) pictures.push_back(set.Picture(slot));
  Arrange(set, pictures);
  Write(set);
  return 0;
}
